#include "UntBuscaDatos.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "AjusteGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QTableView *tabla(QWidget *parent, QStandardItemModel *m, const QString &nombre)
{
    auto *v = new QTableView(parent);
    v->setObjectName(nombre);
    v->setModel(m);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->verticalHeader()->hide();
    ajustarColumnas(v);
    return v;
}

QStandardItem *importe(double v)
{
    auto *i = new QStandardItem(Fmt::formatFloat(QStringLiteral("#,##0.00"), v));
    i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}
} // namespace

TFrmBuscaDatos::TFrmBuscaDatos(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Buscar Datos"));
    setObjectName(QStringLiteral("FrmBuscaDatos"));
    m_tipos = new QComboBox(this);
    m_tipos->setObjectName(QStringLiteral("CbTipo"));
    m_numero = new QLineEdit(this);
    m_numero->setObjectName(QStringLiteral("EdNumero"));
    auto *ir = new QPushButton(QStringLiteral("Buscar Numero"), this);
    ir->setObjectName(QStringLiteral("BtnBuscarNumero"));
    m_cabeceras = new QStandardItemModel(0, 5, this);
    m_cabeceras->setHorizontalHeaderLabels({QStringLiteral("Numero"), QStringLiteral("Fecha"), QStringLiteral("Debito"),
                                            QStringLiteral("Credito"), QStringLiteral("Descipcion")});
    m_lineas = new QStandardItemModel(0, 7, this);
    m_lineas->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Cuenta"), QStringLiteral("Documento"),
                                         QStringLiteral("Detalle"), QStringLiteral("Tipo"), QStringLiteral("Valor"),
                                         QStringLiteral("Nit")});
    m_comprobantes = tabla(this, m_cabeceras, QStringLiteral("GridComprobantes"));
    m_movimiento = tabla(this, m_lineas, QStringLiteral("GridMovimiento"));
    m_comprobantes->setColumnWidth(2, 120);
    m_comprobantes->setColumnWidth(3, 120);
    connect(m_tipos, &QComboBox::currentIndexChanged, this, &TFrmBuscaDatos::cargarComprobantes);
    connect(m_comprobantes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmBuscaDatos::cargarMovimiento);
    connect(ir, &QPushButton::clicked, this, [this] { buscarNumero(m_numero->text().toInt()); });
    connect(m_numero, &QLineEdit::returnPressed, this, [this] { buscarNumero(m_numero->text().toInt()); });
    if (DmContabilidad)
        connect(DmContabilidad, &TDmContabilidad::companiaCambiada, this, &TFrmBuscaDatos::cargarTipos);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tipo"), this));
    top->addWidget(m_tipos, 1);
    top->addWidget(m_numero);
    top->addWidget(ir);
    auto *g1 = new QGroupBox(QStringLiteral("Comprobantes"), this);
    (new QVBoxLayout(g1))->addWidget(m_comprobantes);
    auto *g2 = new QGroupBox(QStringLiteral("Movimiento"), this);
    (new QVBoxLayout(g2))->addWidget(m_movimiento);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(g1, 1);
    l->addWidget(g2, 1);
    resize(820, 640);
    cargarTipos();
}

void TFrmBuscaDatos::cargarTipos()
{
    QSignalBlocker block(m_tipos);
    m_tipos->clear();
    const QString compania = DmContabilidad ? DmContabilidad->companiaActual() : QString();
    try {
        QSqlQuery q = Db::exec(Db::database(Db::kMain),
                               QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, DESCRIPCION FROM TIPOCOMPROBANTE "
                                              "WHERE CODIGOCOMPANIA = ? ORDER BY DESCRIPCION"),
                               {compania});
        while (Db::next(q))
            m_tipos->addItem(Db::text(q, 0) + QStringLiteral(" - ") + Db::text(q, 1), Db::text(q, 0));
    } catch (const Db::DbError &) {
    }
    cargarComprobantes();
}

void TFrmBuscaDatos::cargarComprobantes()
{
    m_cabeceras->removeRows(0, m_cabeceras->rowCount());
    const QString compania = DmContabilidad ? DmContabilidad->companiaActual() : QString();
    const QString tipo = m_tipos->currentData().toString();
    try {
        const QString suma = QStringLiteral(
            "(SELECT COALESCE(SUM(M.VALOR), 0) FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = C.CODIGOCOMPANIA "
            "AND M.CODIGOTIPOCOMPROBANTE = C.CODIGOTIPOCOMPROBANTE AND M.NUMEROCOMPROBANTE = C.NUMEROCOMPROBANTE "
            "AND M.FECHA = C.FECHA AND M.TIPO = '%1')");
        QSqlQuery q = Db::exec(Db::database(Db::kMain),
                               QStringLiteral("SELECT C.NUMEROCOMPROBANTE, C.FECHA, %1, %2, C.DESCRIPCION "
                                              "FROM COMPROBANTECONTABLE C WHERE C.CODIGOCOMPANIA = ? "
                                              "AND C.CODIGOTIPOCOMPROBANTE = ? ORDER BY C.NUMEROCOMPROBANTE, C.FECHA")
                                   .arg(suma.arg(QLatin1Char('D')), suma.arg(QLatin1Char('C'))),
                               {compania, tipo});
        while (Db::next(q)) {
            auto *numero = new QStandardItem(QString::number(q.value(0).toInt()));
            numero->setData(q.value(0).toInt(), Qt::UserRole);
            auto *fecha = new QStandardItem(q.value(1).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
            fecha->setData(q.value(1).toDateTime().date(), Qt::UserRole);
            fecha->setData(q.value(1).toDateTime(), Qt::UserRole + 1);   // the key as stored
            m_cabeceras->appendRow({numero, fecha, importe(q.value(2).toDouble()), importe(q.value(3).toDouble()),
                                    new QStandardItem(Db::blobText(q, 4).simplified())});
        }
    } catch (const Db::DbError &) {
    }
    if (m_cabeceras->rowCount() > 0)
        m_comprobantes->setCurrentIndex(m_cabeceras->index(0, 0));
    else
        cargarMovimiento();
}

void TFrmBuscaDatos::cargarMovimiento()
{
    m_lineas->removeRows(0, m_lineas->rowCount());
    if (m_comprobantes->currentIndex().row() < 0)
        return;
    try {
        QSqlQuery q = Db::exec(Db::database(Db::kMain),
                               QStringLiteral("SELECT ITEM, CUENTA, DOCUMENTO, DETALLE, TIPO, VALOR, NIT FROM MOVIMIENTOCONTABLE "
                                              "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? "
                                              "AND NUMEROCOMPROBANTE = ? AND FECHA = ? ORDER BY ITEM"),
                               {DmContabilidad ? DmContabilidad->companiaActual() : QString(),
                                m_tipos->currentData().toString(), numeroActual(),
                                m_cabeceras->item(m_comprobantes->currentIndex().row(), 1)->data(Qt::UserRole + 1)});
        while (Db::next(q))
            m_lineas->appendRow({new QStandardItem(Db::valueText(q.value(0))), new QStandardItem(Db::text(q, 1)),
                                 new QStandardItem(Db::text(q, 2)), new QStandardItem(Db::text(q, 3)),
                                 new QStandardItem(Db::text(q, 4)), importe(q.value(5).toDouble()),
                                 new QStandardItem(q.value(6).isNull() ? QString()
                                                                       : QString::number(qint64(q.value(6).toDouble())))});
    } catch (const Db::DbError &) {
    }
}

int TFrmBuscaDatos::numeroActual() const
{
    const int r = m_comprobantes->currentIndex().row();
    return r >= 0 ? m_cabeceras->item(r, 0)->data(Qt::UserRole).toInt() : 0;
}

QDate TFrmBuscaDatos::fechaActual() const
{
    const int r = m_comprobantes->currentIndex().row();
    return r >= 0 ? m_cabeceras->item(r, 1)->data(Qt::UserRole).toDate() : QDate();
}

bool TFrmBuscaDatos::buscarNumero(int numero)
{
    for (int r = 0; r < m_cabeceras->rowCount(); ++r)
        if (m_cabeceras->item(r, 0)->data(Qt::UserRole).toInt() >= numero) {
            m_comprobantes->setCurrentIndex(m_cabeceras->index(r, 0));
            m_comprobantes->scrollTo(m_cabeceras->index(r, 0));
            return m_cabeceras->item(r, 0)->data(Qt::UserRole).toInt() == numero;
        }
    return false;
}
