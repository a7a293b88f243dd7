#include "BuscarLugar.h"

#include "BuscaGrid.h"

#include "ProtegerBd.h"
#include "AjusteGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TFrmBuscarLugar::TFrmBuscarLugar(const QString &titulo, const QStringList &columnas, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(titulo);
    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("EdBuscar"));
    m_busqueda->setPlaceholderText(QStringLiteral("Nombre"));
    m_busqueda->installEventFilter(this);
    connect(m_busqueda, &QLineEdit::textEdited, this, &TFrmBuscarLugar::filtrar);

    m_modelo = new QStandardItemModel(this);
    m_modelo->setHorizontalHeaderLabels(columnas);
    m_grid = new QTableView(this);
    m_grid->setModel(m_modelo);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    ajustarColumnas(m_grid);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_busqueda);
    layout->addWidget(m_grid, 1);
    resize(560, 480);
}

int TFrmBuscarLugar::filas() const
{
    return m_modelo->rowCount();
}

int TFrmBuscarLugar::filaActual() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

void TFrmBuscarLugar::filtrar(const QString &prefijo)
{
    m_modelo->removeRows(0, m_modelo->rowCount());
    m_claves.clear();
    QList<Fila> leidas;
    protegerBd([&] { leidas = leer(prefijo); });
    for (const Fila &f : leidas) {
        QList<QStandardItem *> items;
        for (const QString &t : f.textos)
            items << new QStandardItem(t);
        m_modelo->appendRow(items);
        m_claves << f.clave;
    }
    if (m_modelo->rowCount() > 0)
        m_grid->selectRow(0);
}

bool TFrmBuscarLugar::eventFilter(QObject *watched, QEvent *event)
{
    return teclaBusqueda(this, watched, event, m_busqueda, m_grid) || QDialog::eventFilter(watched, event);
}

void TFrmBuscarLugar::done(int result)
{
    const int row = filaActual();
    devolver(row >= 0 ? m_claves.at(row) : QVariantList());
    QDialog::done(result);
}
