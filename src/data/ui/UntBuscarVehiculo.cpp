#include "UntBuscarVehiculo.h"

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

QString PlacaSeleccionada;
int VehiculoSeleccionado = 0;
double PropietarioSeleccionado = 0;

namespace {
enum Col { Placa, Marca, Modelo, Propietario, Numero };
}

TFrmBuscarVehiculo::TFrmBuscarVehiculo(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Buscar Vehiculos"));
    setObjectName(QStringLiteral("FrmBuscarVehiculo"));
    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("EdBuscar"));
    m_orden = new QComboBox(this);
    m_orden->setObjectName(QStringLiteral("CbSeleccion"));
    m_orden->addItems({QStringLiteral("Numero Interno"), QStringLiteral("Placa")});
    m_modelo = new QStandardItemModel(0, 5, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Placa"), QStringLiteral("Marca"), QStringLiteral("Modelo"),
                                         QStringLiteral("Cedula Propietario"), QStringLiteral("Numero Interno")});
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setModel(m_modelo);
    prepararGridBusqueda(m_grid);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_grid, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(m_busqueda, &QLineEdit::textEdited, this, &TFrmBuscarVehiculo::buscar);
    connect(m_busqueda, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(m_orden, &QComboBox::currentIndexChanged, this, [this] {
        m_busqueda->clear();
        cargar();
    });
    armarVentanaBusqueda(this, m_busqueda, m_orden, m_grid, botones);
    resize(640, 460);
    cargar();
    // Back on the last chosen vehicle.
    for (int r = 0; r < m_modelo->rowCount(); ++r)
        if (m_modelo->item(r, Numero)->data(Qt::UserRole).toInt() == VehiculoSeleccionado) {
            m_grid->setCurrentIndex(m_modelo->index(r, 0));
            m_grid->scrollTo(m_modelo->index(r, 0));
            break;
        }
}

void TFrmBuscarVehiculo::cargar()
{
    m_modelo->removeRows(0, m_modelo->rowCount());
    const QString orden = m_orden->currentIndex() == 1 ? QStringLiteral("PLACA") : QStringLiteral("NUMEROVEHICULO, PLACA");
    QSqlDatabase db = Db::database(Db::kVehicles);
    if (!db.isOpen()) {
        m_busqueda->setPlaceholderText(QStringLiteral("La base de datos de vehículos no está abierta"));
        return;
    }
    try {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT PLACA, MARCA, MODELO, PROPIETARIODOCUMENTO, NUMEROVEHICULO "
                                                  "FROM VEHICULOS ORDER BY ") + orden);
        while (Db::next(q)) {
            QList<QStandardItem *> fila;
            fila << new QStandardItem(Db::text(q, 0)) << new QStandardItem(Db::text(q, 1))
                 << new QStandardItem(Db::valueText(q.value(2)));
            auto *dueno = new QStandardItem(QString::number(qint64(q.value(3).toDouble())));
            dueno->setData(q.value(3).toDouble(), Qt::UserRole);
            auto *numero = new QStandardItem(Db::valueText(q.value(4)));
            numero->setData(q.value(4).toInt(), Qt::UserRole);
            fila << dueno << numero;
            m_modelo->appendRow(fila);
        }
    } catch (const Db::DbError &e) {
        m_busqueda->setToolTip(Db::userMessage(e));
    }
    if (m_modelo->rowCount() > 0)
        m_grid->setCurrentIndex(m_modelo->index(0, 0));
}

QString TFrmBuscarVehiculo::placaActual() const
{
    const int r = m_grid->currentIndex().row();
    return r >= 0 ? m_modelo->item(r, Placa)->text() : QString();
}

void TFrmBuscarVehiculo::buscar(const QString &texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty() || m_modelo->rowCount() == 0)
        return;
    const bool porPlaca = m_orden->currentIndex() == 1;
    int fila = m_modelo->rowCount() - 1;
    for (int r = 0; r < m_modelo->rowCount(); ++r) {
        const bool llega = porPlaca ? m_modelo->item(r, Placa)->text().toUpper() >= t
                                    : m_modelo->item(r, Numero)->data(Qt::UserRole).toInt() >= t.toInt();
        if (llega) {
            fila = r;
            break;
        }
    }
    m_grid->setCurrentIndex(m_modelo->index(fila, 0));
    m_grid->scrollTo(m_modelo->index(fila, 0));
}

void TFrmBuscarVehiculo::done(int result)
{
    const int r = m_grid->currentIndex().row();
    if (r >= 0) {
        PlacaSeleccionada = m_modelo->item(r, Placa)->text();
        VehiculoSeleccionado = m_modelo->item(r, Numero)->data(Qt::UserRole).toInt();
        PropietarioSeleccionado = m_modelo->item(r, Propietario)->data(Qt::UserRole).toDouble();
    }
    QDialog::done(result);
}
