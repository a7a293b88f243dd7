/*
 * Registers the PRESUPUESTO table with the schema registry, together with a demo loader. The
 * loader fills the first company's open year from its ledger, and only while that year has no
 * budget yet.
 */
#include "BudgetSchema.h"

#include "Database.h"
#include "Presupuesto.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>

namespace {

// The demo's budget for its open year (a budget of expenses: its report
// compares debit-nature actuals): the expense and cost accounts the year
// moved most, each budgeted per cost centre it used (a tenth above
// what was posted, rounded to thousands and spread evenly), one row for the
// whole account ("SUMA", no cost centre) and the actuals taken from the
// ledger, as a bookkeeper would leave them.
void cargarDemoPresupuesto(QSqlDatabase db)
{
    // The lowest company code is used; a database with no company gets no demo budget.
    const QString cia = Db::valueText(Db::scalar(db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    if (cia.isEmpty())
        return;
    Presupuesto p(db);
    const QString ano = p.vigencia(cia);
    // The year must have four characters, and an existing budget for it stops the loader, so
    // running it again adds nothing.
    if (ano.size() != 4 || !p.leer(cia, ano).isEmpty())
        return;
    // Half-open range [1 January, next 1 January), so every time on 31 December is included.
    const QDateTime inicio(QDate(ano.toInt(), 1, 1), QTime(0, 0)), fin(QDate(ano.toInt() + 1, 1, 1), QTime(0, 0));
    QVector<Presupuesto::Fila> filas;
    // At most 24 account and cost-centre pairs from classes 5, 6 and 7, most-posted first. The
    // inner JOIN drops movements whose cost centre is not in CENTROCOSTO.
    QSqlQuery q = Db::exec(db, QStringLiteral(
        "SELECT FIRST 24 M.CUENTA, M.CODIGOCENTROCOSTO, MAX(C.DESCRIPCION), "
        "SUM(COALESCE(M.VALORDEBITO, 0)) - SUM(COALESCE(M.VALORCREDITO, 0)) "
        "FROM MOVIMIENTOFISCAL M JOIN CENTROCOSTO C ON (C.CODIGOCENTROCOSTO = M.CODIGOCENTROCOSTO) "
        "WHERE M.CODIGOCOMPANIA = ? AND M.FECHA >= ? AND M.FECHA < ? "
        "AND (M.CUENTA STARTING WITH '5' OR M.CUENTA STARTING WITH '6' OR M.CUENTA STARTING WITH '7') "
        "GROUP BY M.CUENTA, M.CODIGOCENTROCOSTO ORDER BY COUNT(*) DESC, M.CUENTA, M.CODIGOCENTROCOSTO"),
        {cia, inicio, fin});
    QString sumaCuenta;
    double sumaValor = 0;
    while (Db::next(q)) {
        Presupuesto::Fila f;
        f.cuenta = Db::text(q, 0);
        f.centroCosto = Db::text(q, 1);
        // Cut to fit DESCRIPCION VARCHAR(40).
        f.descripcion = Db::text(q, 2).left(40);
        // Example: a net of -123,456 gives abs 123456 × 1.1 = 135801.6, then 135.8016 thousands
        // rounds to 136, so the annual budget is 136,000. Taking abs makes credit balances budget
        // positive too.
        const double anual = std::round(std::abs(Db::number(q, 3)) * 1.1 / 1000) * 1000;
        f.presupuesto = Presupuesto::distribuir(anual);
        // The first class-5 row in query order, the most-posted one, gives the account for the
        // SUMA row.
        if (sumaCuenta.isEmpty() && f.cuenta.startsWith(QLatin1Char('5'))) {
            sumaCuenta = f.cuenta;
            sumaValor = anual;
        }
        filas.append(f);
    }
    // No qualifying movements means no budget is stored.
    if (filas.isEmpty())
        return;
    if (!sumaCuenta.isEmpty()) {
        Presupuesto::Fila s;
        s.cuenta = sumaCuenta;
        s.centroCosto = QStringLiteral("SUMA");
        s.descripcion = QStringLiteral("TOTAL DE LA CUENTA");
        // The whole-account row gets twice the annual figure of that account's first row.
        s.presupuesto = Presupuesto::distribuir(sumaValor * 2);
        filas.append(s);
    }
    p.guardar(cia, ano, filas);
    p.actualizar(cia, ano);
}

} // namespace

void registerBudgetSchema(Db::SchemaRegistry &r)
{
    // One row per company, year, account and cost-centre code. CODIGOCOSTOS also holds "SUMA" for
    // whole-account rows, and each row has twelve budget and twelve actual month columns.
    r.addTable(QStringLiteral("PRESUPUESTO"), QStringLiteral(
        "CREATE TABLE PRESUPUESTO (\n"
        "  CODIGOCOMPANIA VARCHAR(5) NOT NULL,\n"
        "  VIGENCIA VARCHAR(4) NOT NULL,\n"
        "  CUENTA VARCHAR(16) NOT NULL,\n"
        "  CODIGOCOSTOS VARCHAR(6) NOT NULL,\n"
        "  DESCRIPCION VARCHAR(40),\n"
        "  ENEROPPTO DOUBLE PRECISION,\n"
        "  FEBREROPPTO DOUBLE PRECISION,\n"
        "  MARZOPPTO DOUBLE PRECISION,\n"
        "  ABRILPPTO DOUBLE PRECISION,\n"
        "  MAYOPPTO DOUBLE PRECISION,\n"
        "  JUNIOPPTO DOUBLE PRECISION,\n"
        "  JULIOPPTO DOUBLE PRECISION,\n"
        "  AGOSTOPPTO DOUBLE PRECISION,\n"
        "  SEPTIEMBREPPTO DOUBLE PRECISION,\n"
        "  OCTUBREPPTO DOUBLE PRECISION,\n"
        "  NOVIEMBREPPTO DOUBLE PRECISION,\n"
        "  DICIEMBREPPTO DOUBLE PRECISION,\n"
        "  ENEROREAL DOUBLE PRECISION,\n"
        "  FEBREROREAL DOUBLE PRECISION,\n"
        "  MARZOREAL DOUBLE PRECISION,\n"
        "  ABRILREAL DOUBLE PRECISION,\n"
        "  MAYOREAL DOUBLE PRECISION,\n"
        "  JUNIOREAL DOUBLE PRECISION,\n"
        "  JULIOREAL DOUBLE PRECISION,\n"
        "  AGOSTOREAL DOUBLE PRECISION,\n"
        "  SEPTIEMBREREAL DOUBLE PRECISION,\n"
        "  OCTUBREREAL DOUBLE PRECISION,\n"
        "  NOVIEMBREREAL DOUBLE PRECISION,\n"
        "  DICIEMBREREAL DOUBLE PRECISION,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, VIGENCIA, CUENTA, CODIGOCOSTOS))"));
    r.addDemo(cargarDemoPresupuesto);
}
