#include "UntBuscaCuentas.h"

#include "Database.h"
#include "UserMessage.h"
#include "AjusteGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

QString CuentaSeleccionada;

TFrmBuscaCuentas::TFrmBuscaCuentas(QWidget *parent, PlanCuentas::Filtro::Clase clase)
    : QDialog(parent), m_clase(clase)
{
    setWindowTitle(QStringLiteral("Cuentas Contables"));
    setObjectName(QStringLiteral("FrmBuscaCuentas"));
    CuentaSeleccionada.clear();
    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("EdBuscar"));
    m_busqueda->installEventFilter(this);
    m_modelo = new QStandardItemModel(0, 2, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Codigo Contable"), QStringLiteral("Descripción Cuenta")});
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setModel(m_modelo);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ajustarColumnas(m_grid);
    m_grid->installEventFilter(this);
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    cancelar->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TFrmBuscaCuentas::elegir);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableView::doubleClicked, this, &TFrmBuscaCuentas::elegir);
    connect(m_grid, &QTableView::clicked, this, [this] { m_busqueda->setText(cuentaActual()); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { alMoverse(); });
    connect(m_busqueda, &QLineEdit::textEdited, this, &TFrmBuscaCuentas::filtrar);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Número de Cuenta"), this));
    top->addWidget(m_busqueda, 1);
    m_extra = new QVBoxLayout;
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(cancelar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(m_grid, 1);
    l->addLayout(m_extra);
    l->addLayout(bottom);
    resize(620, 520);
    filtrar({});
}

PlanCuentas::Filtro TFrmBuscaCuentas::filtroBase() const
{
    PlanCuentas::Filtro f;
    f.clase = m_clase;
    return f;
}

void TFrmBuscaCuentas::filtrar(const QString &prefijo)
{
    PlanCuentas::Filtro f = filtroBase();
    f.prefijo = prefijo.trimmed();
    try {
        QSqlDatabase db = Db::database(Db::kMain);
        QVector<PlanCuentas::Cuenta> filas = PlanCuentas::listar(db, f);
        if (filas.isEmpty() && !f.prefijo.isEmpty()) {
            // Nothing begins with it: the whole list, at the nearest code.
            f.prefijo.clear();
            filas = PlanCuentas::listar(db, f);
            cargar(filas);
            int fila = int(filas.size()) - 1;
            for (int i = 0; i < filas.size(); ++i)
                if (filas.at(i).cuenta > prefijo.trimmed()) {
                    fila = i;
                    break;
                }
            irA(fila, false);
            return;
        }
        cargar(filas);
        irA(0, false);
    } catch (const Db::DbError &e) {
        m_modelo->removeRows(0, m_modelo->rowCount());
        m_busqueda->setToolTip(Db::userMessage(e));
    }
}

void TFrmBuscaCuentas::cargar(const QVector<PlanCuentas::Cuenta> &cuentas)
{
    m_cuentas = cuentas;
    m_modelo->removeRows(0, m_modelo->rowCount());
    m_modelo->setRowCount(int(cuentas.size()));
    for (int i = 0; i < cuentas.size(); ++i) {
        auto *codigo = new QStandardItem(cuentas.at(i).cuenta);
        auto *nombre = new QStandardItem(cuentas.at(i).descripcion);
        if (!cuentas.at(i).movimiento) {
            codigo->setForeground(Qt::blue);
            nombre->setForeground(Qt::blue);
        }
        m_modelo->setItem(i, 0, codigo);
        m_modelo->setItem(i, 1, nombre);
    }
}

void TFrmBuscaCuentas::irA(int fila, bool copiar)
{
    if (fila < 0 || fila >= cantidad())
        return;
    m_grid->setCurrentIndex(m_modelo->index(fila, 0));
    m_grid->scrollTo(m_modelo->index(fila, 0));
    if (copiar)
        m_busqueda->setText(cuentaActual());
    alMoverse();
}

int TFrmBuscaCuentas::cantidad() const { return m_modelo->rowCount(); }

QString TFrmBuscaCuentas::cuentaActual() const
{
    const int r = m_grid->currentIndex().row();
    return r >= 0 && r < m_cuentas.size() ? m_cuentas.at(r).cuenta : QString();
}

bool TFrmBuscaCuentas::actualEsResumen() const
{
    const int r = m_grid->currentIndex().row();
    return r >= 0 && r < m_cuentas.size() && !m_cuentas.at(r).movimiento;
}

bool TFrmBuscaCuentas::elegir()
{
    const QString c = cuentaActual();
    if (c.isEmpty() || (actualEsResumen() && !puedeElegirResumen()))
        return false;
    alElegir(c);
    accept();
    return true;
}

void TFrmBuscaCuentas::alElegir(const QString &cuenta) { CuentaSeleccionada = cuenta; }

bool TFrmBuscaCuentas::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    if (watched == m_busqueda) {
        switch (k->key()) {
        case Qt::Key_Up: irA(m_grid->currentIndex().row() - 1, true); return true;
        case Qt::Key_Down: irA(m_grid->currentIndex().row() + 1, true); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: elegir(); return true;   // the highlighted account; a summary one is refused
        default: break;
        }
    } else if (watched == m_grid) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            elegir();
            return true;
        }
        // A key typed in the grid goes on in the search box.
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint()) {
            m_busqueda->setText(m_busqueda->text() + t);
            m_busqueda->setFocus();
            filtrar(m_busqueda->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
