#include "DmContabilidad.h"

#include "Database.h"
#include "ErrorDisplay.h"
#include "Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

TDmContabilidad *DmContabilidad = nullptr;

TDmContabilidad::TDmContabilidad(QObject *parent)
    : QObject(parent)
{
    if (!DmContabilidad)
        DmContabilidad = this;
}

TDmContabilidad::~TDmContabilidad()
{
    if (DmContabilidad == this)
        DmContabilidad = nullptr;
}

bool TDmContabilidad::open()
{
    QSqlDatabase db = Db::database(Db::kMain);
    static const char *const order[] = {
        "CENTROCOSTO", "CIUDADES", "DEPARTAMENTO", "TERCEROS", "CONCEPTO", "COMPANIA", "MONEDA",
        "PLANUNICOCUENTAS", "TIPOCOMPROBANTE", "PARAMETRO", "MOVIMIENTOCONTABLE", "CAPITALIZACION",
        "PUCM", "DISTRIBUICIONCAPITALIZACION", "INFORMECAPITALIZACION", "LINEASCUENTAS", "LINEASINFORMES",
        "BALANCEDETALLADO", "DIARIOOFICIAL", "CONSECUTIVO", "AMORTIZACION", "COMPROBANTECONTABLE", "BALANCES",
    };
    if (!db.isOpen()) {
        ErrorDisplay::show(QStringLiteral("La base de datos de contabilidad no está abierta"));
        return false;
    }
    Db::SelfRepair probe(db);
    for (const char *entry : order) {
        const QString name = QString::fromLatin1(entry);
        if (name == QLatin1String("TIPOCOMPROBANTE")) {
            TabTipoComprobante = new QSqlQueryModel(this);
            continue;   // filled for the selected company below
        }
        // Tables that belong to programs not installed in this database are
        // created by start-up once those programs register them.
        if (!probe.relationExists(name == QLatin1String("PUCM") ? QStringLiteral("PLANUNICOCUENTAS") : name))
            continue;
        auto *model = new QSqlTableModel(this, db);
        if (name == QLatin1String("PUCM")) {
            model->setTable(QStringLiteral("PLANUNICOCUENTAS"));
            model->setFilter(QStringLiteral("(MOVIMIENTO='S')"));
            TabPucM = model;
        } else {
            model->setTable(name);
            m_tables.insert(name, model);
        }
        model->setEditStrategy(QSqlTableModel::OnManualSubmit);
        if (!model->select()) {
            ErrorDisplay::show(model->lastError().text());
            return false;
        }
    }
    TabCompania = m_tables.value(QStringLiteral("COMPANIA"));
    if (!TabCompania)
        return false;
    TabCompania->setSort(TabCompania->fieldIndex(QStringLiteral("CODIGOCOMPANIA")), Qt::AscendingOrder);
    TabCompania->select();
    seleccionarFilaCompania(0);
    return true;
}

void TDmContabilidad::seleccionarFilaCompania(int row)
{
    QString code;
    if (TabCompania && row >= 0 && row < TabCompania->rowCount())
        code = Db::valueText(TabCompania->record(row).value(QStringLiteral("CODIGOCOMPANIA")));
    if (code == m_company && TabTipoComprobante && TabTipoComprobante->query().isActive())
        return;
    m_company = code;
    refreshTipos();
    emit companiaCambiada(m_company);
}

bool TDmContabilidad::seleccionarCompania(const QString &codigo)
{
    if (!TabCompania)
        return false;
    for (int row = 0; row < TabCompania->rowCount(); ++row) {
        if (Db::valueText(TabCompania->record(row).value(QStringLiteral("CODIGOCOMPANIA"))) == codigo) {
            seleccionarFilaCompania(row);
            return true;
        }
    }
    return false;
}

void TDmContabilidad::refreshTipos()
{
    if (!TabTipoComprobante)
        return;
    try {
        QSqlQuery q = Db::exec(Db::database(Db::kMain),
                               QStringLiteral("SELECT * FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? "
                                              "ORDER BY CODIGOCOMPANIA, DESCRIPCION"),
                               {m_company});
        TabTipoComprobante->setQuery(std::move(q));
    } catch (const Db::DbError &e) {
        ErrorDisplay::show(e.message());
    }
}
