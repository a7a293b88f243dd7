/*
 * Maps each ActualizacionSaldos::Tabla to its summary table, its source view and a display name,
 * and rebuilds the chosen tables one after another. refrescar builds the column list of a table,
 * then deletes every row and copies the view into it inside one Db::Transaction, reporting
 * progress before each statement. actualizar walks the five tables in enum order and records which
 * were refreshed and which were skipped. It stops at the first failure that is not on the product
 * or plate table.
 */
#include "ActualizacionSaldos.h"

#include "Database.h"
#include "UserMessage.h"

namespace {

// One row per enum value: the summary table, the view it is copied from, the name used in the
// progress texts, and the extra key column.
struct Definicion
{
    const char *tabla;
    const char *vista;
    const char *nombre;    // for the status texts
    const char *columna;   // the grain's own column, or nullptr
};

// Indexed by the Tabla value, so this order must stay the same as the enum's.
const Definicion kTablas[] = {
    {"SUMATORIAPORCUENTA", "SUMAPORCUENTA", "Cuenta", nullptr},
    {"SUMATORIAPORNIT", "SUMAPORCUENTANIT", "Cuenta Nit", "NIT"},
    {"SUMATORIAPORCOSTOS", "SUMAPORCUENTACOSTOS", "Centro de Costos", "CODIGOCENTROCOSTO"},
    {"SUMATORIAPORPRODUCTO", "SUMAPORCUENTAPRODUCTO", "Producto", "CODIGOPRODUCTO"},
    {"SUMATORIAPORPLACA", "SUMAPORCUENTAPLACA", "Placa", "PLACA"},
};

} // namespace

ActualizacionSaldos::ActualizacionSaldos(QSqlDatabase db) : m_db(db) {}

QString ActualizacionSaldos::tabla(Tabla t) { return QString::fromLatin1(kTablas[t].tabla); }
QString ActualizacionSaldos::vista(Tabla t) { return QString::fromLatin1(kTablas[t].vista); }

void ActualizacionSaldos::refrescar(Tabla t)
{
    const Definicion &d = kTablas[t];
    const QString nombre = QString::fromLatin1(d.nombre);
    // For the NIT table this gives "CODIGOCOMPANIA, CUENTA, NIT, FECHA, TIPO, VALOR, VALOROTRA".
    // For the account table the extra column is left out. The same list names the insert columns
    // and the select columns.
    QString columnas = QStringLiteral("CODIGOCOMPANIA, CUENTA, ");
    if (d.columna)
        columnas += QString::fromLatin1(d.columna) + QStringLiteral(", ");
    columnas += QStringLiteral("FECHA, TIPO, VALOR, VALOROTRA");

    Db::Transaction tr(m_db);
    if (progreso)
        progreso(QStringLiteral("Borra sumatoria por ") + nombre);
    Db::exec(m_db, QStringLiteral("DELETE FROM %1").arg(tabla(t)));
    if (progreso)
        progreso(QStringLiteral("Sumatoria por ") + nombre);
    Db::exec(m_db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(tabla(t), columnas, vista(t)));
    tr.commit();
}

ActualizacionSaldos::Resultado ActualizacionSaldos::actualizar(const Seleccion &s)
{
    // Resetting here means hecho() and fallida() only ever describe the latest run.
    m_hecho = {};
    m_fallida.clear();
    // The flags are listed in enum order, so Tabla(i) names the table each flag chooses.
    const bool elegidas[] = {s.cuenta, s.cuentaNit, s.centroCosto, s.producto, s.placa};
    for (int i = 0; i < 5; ++i) {
        if (!elegidas[i])
            continue;
        const Tabla t = Tabla(i);
        try {
            refrescar(t);
            m_hecho.actualizadas << tabla(t);
        } catch (const Db::DbError &e) {
            // The first three tables rethrow with fallida set, and m_hecho keeps what was done
            // before them. Product and plate failures are recorded with the user-facing message
            // and the loop goes on.
            if (t != Producto && t != Placa) {
                m_fallida = tabla(t);
                throw;
            }
            m_hecho.ignoradas << tabla(t);
            m_hecho.motivos << Db::userMessage(e);
        }
    }
    return m_hecho;
}
