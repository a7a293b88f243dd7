#include "UntPaises.h"

#include "Database.h"
#include "UserMessage.h"
#include "AjusteGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QTableView *grid(QWidget *parent, QAbstractItemModel *model)
{
    auto *g = new QTableView(parent);
    g->setModel(model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    ajustarColumnas(g);
    return g;
}

QPushButton *boton(QWidget *parent, const QString &texto)
{
    auto *b = new QPushButton(texto, parent);
    b->setAutoDefault(false);
    return b;
}

int mayor(const QAbstractItemModel *m, int column, const std::function<bool(int)> &incluir = {})
{
    int max = 0;
    for (int r = 0; r < m->rowCount(); ++r)
        if (!incluir || incluir(r))
            max = std::max(max, m->index(r, column).data().toInt());
    return max;
}

} // namespace

TFrmPaises::TFrmPaises(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Paises y Ciudades"));
    setObjectName(QStringLiteral("FrmPaises"));
    mostrar = [](QWidget *p, const QString &m) { QMessageBox::warning(p, QStringLiteral("Paises"), m); };
    const QSqlDatabase db = Db::database(Db::kMain);

    m_paises = new QSqlTableModel(this, db);
    m_paises->setTable(QStringLiteral("PAISES"));
    m_paises->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_paises->setSort(m_paises->fieldIndex(QStringLiteral("NOMBRE")), Qt::AscendingOrder);
    m_paises->setHeaderData(m_paises->fieldIndex(QStringLiteral("PAIS")), Qt::Horizontal, QStringLiteral("Pais"));
    m_paises->setHeaderData(m_paises->fieldIndex(QStringLiteral("NOMBRE")), Qt::Horizontal, QStringLiteral("Nombre"));
    m_paises->setHeaderData(m_paises->fieldIndex(QStringLiteral("CONTINENTE")), Qt::Horizontal,
                            QStringLiteral("Continente"));
    m_paises->select();
    while (m_paises->canFetchMore())
        m_paises->fetchMore();

    m_ciudades = new QSqlTableModel(this, db);
    m_ciudades->setTable(QStringLiteral("CIUDADESPAISES"));
    m_ciudades->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_ciudades->setSort(m_ciudades->fieldIndex(QStringLiteral("NOMBRE")), Qt::AscendingOrder);
    m_ciudades->setHeaderData(m_ciudades->fieldIndex(QStringLiteral("CIUDAD")), Qt::Horizontal, QStringLiteral("Ciudad"));
    m_ciudades->setHeaderData(m_ciudades->fieldIndex(QStringLiteral("NOMBRE")), Qt::Horizontal, QStringLiteral("Nombre"));
    m_ciudades->select();
    while (m_ciudades->canFetchMore())
        m_ciudades->fetchMore();
    // The cities of the current country are picked here rather than by a
    // filter text in the query.
    m_ciudadesDelPais = new QSortFilterProxyModel(this);
    m_ciudadesDelPais->setSourceModel(m_ciudades);
    m_ciudadesDelPais->setFilterKeyColumn(m_ciudades->fieldIndex(QStringLiteral("PAIS")));

    m_gridPaises = grid(this, m_paises);
    m_gridCiudades = grid(this, m_ciudadesDelPais);
    m_gridCiudades->hideColumn(m_ciudades->fieldIndex(QStringLiteral("PAIS")));
    connect(m_gridPaises->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmPaises::seguirPais);

    auto *nuevoP = boton(this, QStringLiteral("Nuevo País"));
    auto *borrarP = boton(this, QStringLiteral("Borrar País"));
    auto *nuevaC = boton(this, QStringLiteral("Nueva Ciudad"));
    auto *borrarC = boton(this, QStringLiteral("Borrar Ciudad"));
    auto *grabarB = boton(this, QStringLiteral("Grabar"));
    auto *cancelarB = boton(this, QStringLiteral("Cancelar"));
    connect(nuevoP, &QPushButton::clicked, this, &TFrmPaises::nuevoPais);
    connect(borrarP, &QPushButton::clicked, this, &TFrmPaises::borrarPais);
    connect(nuevaC, &QPushButton::clicked, this, &TFrmPaises::nuevaCiudad);
    connect(borrarC, &QPushButton::clicked, this, &TFrmPaises::borrarCiudad);
    connect(grabarB, &QPushButton::clicked, this, [this] { grabar(); });
    connect(cancelarB, &QPushButton::clicked, this, &TFrmPaises::cancelar);

    auto *izquierda = new QVBoxLayout;
    izquierda->addWidget(new QLabel(QStringLiteral("Paises"), this));
    izquierda->addWidget(m_gridPaises, 1);
    auto *botonesP = new QHBoxLayout;
    botonesP->addWidget(nuevoP);
    botonesP->addWidget(borrarP);
    izquierda->addLayout(botonesP);
    auto *derecha = new QVBoxLayout;
    derecha->addWidget(new QLabel(QStringLiteral("Ciudades"), this));
    derecha->addWidget(m_gridCiudades, 1);
    auto *botonesC = new QHBoxLayout;
    botonesC->addWidget(nuevaC);
    botonesC->addWidget(borrarC);
    derecha->addLayout(botonesC);
    auto *grids = new QHBoxLayout;
    grids->addLayout(izquierda, 1);
    grids->addLayout(derecha, 1);
    auto *pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(grabarB);
    pie->addWidget(cancelarB);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addLayout(pie);
    resize(760, 480);

    if (m_paises->rowCount() > 0)
        m_gridPaises->selectRow(0);
    seguirPais();
}

int TFrmPaises::paisActual() const
{
    const QModelIndex i = m_gridPaises->currentIndex();
    return i.isValid() ? m_paises->index(i.row(), m_paises->fieldIndex(QStringLiteral("PAIS"))).data().toInt() : -1;
}

void TFrmPaises::seguirPais()
{
    const int pais = paisActual();
    m_ciudadesDelPais->setFilterRegularExpression(
        QRegularExpression(QStringLiteral("^%1$").arg(pais < 0 ? QStringLiteral("-") : QString::number(pais))));
}

void TFrmPaises::nuevoPais()
{
    const int row = m_paises->rowCount();
    QSqlRecord r = m_paises->record();
    r.setValue(QStringLiteral("PAIS"), mayor(m_paises, m_paises->fieldIndex(QStringLiteral("PAIS"))) + 1);
    m_paises->insertRecord(row, r);
    m_gridPaises->selectRow(row);
    m_gridPaises->edit(m_paises->index(row, m_paises->fieldIndex(QStringLiteral("NOMBRE"))));
}

void TFrmPaises::nuevaCiudad()
{
    const int pais = paisActual();
    if (pais < 0) {
        mostrar(this, QStringLiteral("Escoja primero el país de la ciudad"));
        return;
    }
    const int paisColumn = m_ciudades->fieldIndex(QStringLiteral("PAIS"));
    const int ciudad = mayor(m_ciudades, m_ciudades->fieldIndex(QStringLiteral("CIUDAD")), [&](int r) {
                           return m_ciudades->index(r, paisColumn).data().toInt() == pais;
                       }) + 1;
    QSqlRecord r = m_ciudades->record();
    r.setValue(QStringLiteral("PAIS"), pais);
    r.setValue(QStringLiteral("CIUDAD"), ciudad);
    m_ciudades->insertRecord(-1, r);
    const QModelIndex last = m_ciudadesDelPais->index(m_ciudadesDelPais->rowCount() - 1,
                                                      m_ciudades->fieldIndex(QStringLiteral("NOMBRE")));
    m_gridCiudades->setCurrentIndex(last);
    m_gridCiudades->edit(last);
}

void TFrmPaises::borrarPais()
{
    const QModelIndex i = m_gridPaises->currentIndex();
    if (!i.isValid())
        return;
    if (m_ciudadesDelPais->rowCount() > 0) {
        mostrar(this, QStringLiteral("El país tiene ciudades: bórrelas y grabe antes de borrar el país"));
        return;
    }
    m_paises->removeRow(i.row());
}

void TFrmPaises::borrarCiudad()
{
    const QModelIndex i = m_gridCiudades->currentIndex();
    if (i.isValid())
        m_ciudades->removeRow(m_ciudadesDelPais->mapToSource(i).row());
}

// Countries first (a new city needs its country), cities after, in one
// transaction: a refusal of either (a city left without its country, a
// repeated code, another user's change) leaves the database as it was, and
// the window shows again what the database holds.
bool TFrmPaises::grabar()
{
    if (!m_paises->isDirty() && !m_ciudades->isDirty())
        return true;
    const int pais = paisActual();
    QString fallo;
    try {
        Db::Transaction tr(m_paises->database());
        if (!m_paises->submitAll())
            fallo = QStringLiteral("No se pudieron grabar los países (¿un país con ciudades o un código repetido?)\n%1")
                        .arg(Db::userMessage(m_paises->lastError()));
        else if (!m_ciudades->submitAll())
            fallo = QStringLiteral("No se pudieron grabar las ciudades (¿un código repetido?)\n%1")
                        .arg(Db::userMessage(m_ciudades->lastError()));
        else
            tr.commit();
    } catch (const Db::DbError &e) {
        fallo = Db::userMessage(e);
    }
    if (!fallo.isEmpty()) {
        m_paises->revertAll();
        m_ciudades->revertAll();
    }
    // Read again after the commit (it closes the open cursors) or the rollback.
    m_paises->select();
    m_ciudades->select();
    const int paisColumn = m_paises->fieldIndex(QStringLiteral("PAIS"));
    for (int r = 0; r < m_paises->rowCount(); ++r) {
        if (m_paises->index(r, paisColumn).data().toInt() == pais) {
            m_gridPaises->selectRow(r);
            break;
        }
    }
    seguirPais();
    if (!fallo.isEmpty()) {
        mostrar(this, fallo + QStringLiteral("\nNo se grabó ningún cambio de países ni de ciudades."));
        return false;
    }
    return true;
}

void TFrmPaises::cancelar()
{
    m_paises->revertAll();
    m_ciudades->revertAll();
    seguirPais();
}

void TFrmPaises::done(int result)
{
    if (!grabar())
        return;
    QDialog::done(result);
}
