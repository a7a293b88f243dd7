#include "UntBuscarCentroCosto.h"

#include "BuscaGrid.h"
#include "Database.h"
#include "UserMessage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

QString CentroCostoSeleccionado;

TFrmBuscarCentroCosto::TFrmBuscarCentroCosto(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Buscar Centros de Costo"));
    setObjectName(QStringLiteral("FrmBuscarCentroCosto"));
    CentroCostoSeleccionado.clear();
    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("EdBuscar"));
    m_orden = new QComboBox(this);
    m_orden->setObjectName(QStringLiteral("CbSeleccion"));
    m_orden->addItems({QStringLiteral("Codigo"), QStringLiteral("Descripciòn")});
    m_modelo = new QStandardItemModel(0, 2, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Descripciòn")});
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setModel(m_modelo);
    prepararGridBusqueda(m_grid);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    connect(botones, &QDialogButtonBox::accepted, this, &TFrmBuscarCentroCosto::elegir);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_grid, &QTableView::doubleClicked, this, &TFrmBuscarCentroCosto::elegir);
    connect(m_busqueda, &QLineEdit::textEdited, this, &TFrmBuscarCentroCosto::buscar);
    connect(m_busqueda, &QLineEdit::returnPressed, this, &TFrmBuscarCentroCosto::elegir);
    connect(m_orden, &QComboBox::currentIndexChanged, this, [this] {
        m_busqueda->clear();
        cargar();
    });
    armarVentanaBusqueda(this, m_busqueda, m_orden, m_grid, botones);
    resize(520, 460);
    cargar();
}

void TFrmBuscarCentroCosto::cargar()
{
    m_modelo->removeRows(0, m_modelo->rowCount());
    const QString orden = m_orden->currentIndex() == 1 ? QStringLiteral("DESCRIPCION, CODIGOCENTROCOSTO")
                                                       : QStringLiteral("CODIGOCENTROCOSTO");
    try {
        QSqlQuery q = Db::exec(Db::database(Db::kMain),
                               QStringLiteral("SELECT CODIGOCENTROCOSTO, DESCRIPCION FROM CENTROCOSTO ORDER BY ") + orden);
        while (Db::next(q))
            m_modelo->appendRow({new QStandardItem(Db::text(q, 0)), new QStandardItem(Db::text(q, 1))});
    } catch (const Db::DbError &e) {
        m_busqueda->setToolTip(Db::userMessage(e));
    }
    if (m_modelo->rowCount() > 0)
        m_grid->setCurrentIndex(m_modelo->index(0, 0));
}

QString TFrmBuscarCentroCosto::codigoActual() const
{
    const int r = m_grid->currentIndex().row();
    return r >= 0 ? m_modelo->item(r, 0)->text() : QString();
}

void TFrmBuscarCentroCosto::buscar(const QString &texto)
{
    const int col = m_orden->currentIndex() == 1 ? 1 : 0;
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty() || m_modelo->rowCount() == 0)
        return;
    int fila = m_modelo->rowCount() - 1;
    for (int r = 0; r < m_modelo->rowCount(); ++r)
        if (m_modelo->item(r, col)->text().toUpper() >= t) {
            fila = r;
            break;
        }
    m_grid->setCurrentIndex(m_modelo->index(fila, 0));
    m_grid->scrollTo(m_modelo->index(fila, 0));
}

void TFrmBuscarCentroCosto::elegir()
{
    CentroCostoSeleccionado = codigoActual();
    accept();
}
