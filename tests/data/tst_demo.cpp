/*
 * Checks the demo data set end to end. initTestCase builds a fresh accounting database, loads the
 * demo vouchers into it with loadDemoData, times the load and opens a vehicles database. The four
 * test slots after it only read. Each slot either counts offending rows through SQL and expects
 * zero, or walks a result set and compares it with sets and hashes it built itself. The vehicles
 * slot ties both databases together by NIT, plate and voucher number, and both connections live
 * until cleanupTestCase releases them.
 */
#include "Database.h"
#include "Demo.h"
#include "DigitoVerificacion.h"
#include "TestDb.h"
#include "VehiclesDemo.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QtTest>

#include <memory>

// The demo data set: a year of vouchers that follow the posting rules, master
// data they rely on, and a vehicles database that agrees with the ledger.
class TstDemo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void vouchersBalanceAndCoverTheYear();
    void linesFollowThePostingRules();
    void masterData();
    void vehiclesAgreeWithTheLedger();

private:
    // Accounting connection; m_accounting is null before initTestCase runs, so this is usable only
    // once that slot has created it.
    QSqlDatabase db() const { return m_accounting->db(); }
    // Vehicles database, opened after the demo load; vehiclesAgreeWithTheLedger is the only slot
    // that reads it.
    QSqlDatabase vdb() const { return m_vehicles->db(); }
    // Number of rows a counting query returns in its first column.
    int count(const QString &sql, const QVariantList &values = {}) const
    {
        // Always queries the accounting database; checks on the vehicles database call Db::scalar
        // on vdb() directly. Most callers pass a COUNT query and expect 0 offending rows.
        return Db::scalar(db(), sql, values).toInt();
    }
    // Owned here and reset in cleanupTestCase.
    std::unique_ptr<TestDb::Connection> m_accounting;
    std::unique_ptr<TestDb::Connection> m_vehicles;
};

// A QFAIL in this slot stops every slot in the class, so the checks never run against a
// half-loaded database.
void TstDemo::initTestCase()
{
    // Build the accounting database without demo rows and load them here, so
    // that a refusal shows its message and the load can be timed.
    m_accounting = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("demo.fdb"), false));
    // The timer covers only loadDemoData, not the creation of the database above.
    QElapsedTimer timer;
    timer.start();
    try {
        loadDemoData(db());
    } catch (const Db::DbError &e) {
        QFAIL(qPrintable(e.message()));
    }
    // Reported with qInfo, so the load time shows in the test log without affecting pass or fail.
    qInfo("loadDemoData: %lld ms", timer.elapsed());
    // Opened only after the accounting load has succeeded.
    m_vehicles = std::make_unique<TestDb::Connection>(TestDb::newVehicles(QStringLiteral("vehiculos.fdb"), true));
}

void TstDemo::cleanupTestCase()
{
    // Releases the vehicles connection first, then the accounting one, the reverse of their
    // creation.
    m_vehicles.reset();
    m_accounting.reset();
}

// In every join and GROUP BY of this slot a voucher is identified by company, type, number and
// date together, so two vouchers that share a number but differ in date count separately.
void TstDemo::vouchersBalanceAndCoverTheYear()
{
    // No voucher whose debits and credits differ.
    QSqlQuery q = Db::exec(db(), QStringLiteral(
        "SELECT CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE FROM MOVIMIENTOCONTABLE "
        "GROUP BY CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA "
        "HAVING SUM(VALORDEBITO) <> SUM(VALORCREDITO)"));
    // Only the first unbalanced voucher is reported; one is enough to fail.
    if (q.next())
        QFAIL(qPrintable(QStringLiteral("Descuadrado: ") + Db::text(q, 0) + QLatin1Char(' ') + Db::text(q, 1)));

    // Headers and lines match one to one, and the header totals are the lines'.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM COMPROBANTECONTABLE C WHERE NOT EXISTS (SELECT 1 FROM MOVIMIENTOCONTABLE M "
                 "WHERE M.CODIGOCOMPANIA = C.CODIGOCOMPANIA AND M.CODIGOTIPOCOMPROBANTE = C.CODIGOTIPOCOMPROBANTE "
                 "AND M.NUMEROCOMPROBANTE = C.NUMEROCOMPROBANTE AND M.FECHA = C.FECHA)")),
             0);
    // The reverse direction: lines whose header is missing.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM MOVIMIENTOCONTABLE M WHERE NOT EXISTS (SELECT 1 FROM COMPROBANTECONTABLE C "
                 "WHERE M.CODIGOCOMPANIA = C.CODIGOCOMPANIA AND M.CODIGOTIPOCOMPROBANTE = C.CODIGOTIPOCOMPROBANTE "
                 "AND M.NUMEROCOMPROBANTE = C.NUMEROCOMPROBANTE AND M.FECHA = C.FECHA)")),
             0);
    // A header without lines gives a NULL sum, which makes the first comparison unknown, so that
    // header escapes this count unless its credit total differs; the first check above is what
    // catches it. The second condition ties the header's credit total to its debit total.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM COMPROBANTECONTABLE C WHERE C.VALORDB <> (SELECT SUM(M.VALORDEBITO) "
                 "FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = C.CODIGOCOMPANIA "
                 "AND M.CODIGOTIPOCOMPROBANTE = C.CODIGOTIPOCOMPROBANTE "
                 "AND M.NUMEROCOMPROBANTE = C.NUMEROCOMPROBANTE AND M.FECHA = C.FECHA) OR C.VALORCR <> C.VALORDB")),
             0);

    // A year of movements: every month of the open year, nothing outside it.
    // The open year is the one the demo was built in, fixed for the process
    // whatever the clock says afterwards.
    q = Db::exec(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {QStringLiteral("01")});
    // Company 01 must exist; its ANO is read as text and converted to int.
    QVERIFY(q.next());
    const int year = Db::text(q, 0).toInt();
    QCOMPARE(year, DemoData::demoYear());
    q = Db::exec(db(), QStringLiteral(
        "SELECT EXTRACT(MONTH FROM FECHA), COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? "
        "GROUP BY 1 ORDER BY 1"), {QStringLiteral("01")});
    // Months come back in ascending order, so comparing the list with 1..12 also proves that no
    // month is missing or repeated.
    QList<int> months;
    while (q.next()) {
        months << q.value(0).toInt();
        // At least 50 vouchers in each month; the failure message names the month.
        QVERIFY2(q.value(1).toInt() >= 50, qPrintable(QStringLiteral("mes %1").arg(q.value(0).toInt())));
    }
    QCOMPARE(months, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // Half-open range from 00:00 on 1 January of the year up to, but not including, 00:00 on 1
    // January of the next, so a voucher on 31 December at any hour passes.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE FECHA < ? OR FECHA >= ?"),
                   {QDateTime(QDate(year, 1, 1), QTime(0, 0)), QDateTime(QDate(year + 1, 1, 1), QTime(0, 0))}),
             0);
    const int lines = count(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE"));
    // The line total must fall between 6000 and 9000; the actual count is printed on failure.
    QVERIFY2(lines >= 6000 && lines <= 9000, qPrintable(QString::number(lines)));

    // Numbers run from 1 without gaps per type, and the type's counter holds the last.
    q = Db::exec(db(), QStringLiteral(
        "SELECT C.CODIGOTIPOCOMPROBANTE, MIN(C.NUMEROCOMPROBANTE), MAX(C.NUMEROCOMPROBANTE), COUNT(*), "
        "MAX(T.CONSECUTIVO) FROM COMPROBANTECONTABLE C JOIN TIPOCOMPROBANTE T "
        "ON T.CODIGOCOMPANIA = C.CODIGOCOMPANIA AND T.CODIGOTIPOCOMPROBANTE = C.CODIGOTIPOCOMPROBANTE "
        "GROUP BY C.CODIGOTIPOCOMPROBANTE"));
    // MAX(T.CONSECUTIVO) is there only because the counter column is not in the GROUP BY.
    int types = 0;
    while (q.next()) {
        ++types;
        const QString type = Db::text(q, 0);
        // Smallest number 1 and largest equal to the count: a type with 40 distinct numbers must
        // then use exactly 1 to 40, and any gap would push MAX above COUNT.
        QVERIFY2(q.value(1).toInt() == 1, qPrintable(type));
        QVERIFY2(q.value(2).toInt() == q.value(3).toInt(), qPrintable(type));
        QVERIFY2(q.value(4).toInt() == q.value(2).toInt(), qPrintable(type));
    }
    // At least ten voucher types must have vouchers.
    QVERIFY(types >= 10);
    // Every voucher's date agrees with its type's numbering order.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM COMPROBANTECONTABLE A JOIN COMPROBANTECONTABLE B "
                 "ON A.CODIGOCOMPANIA = B.CODIGOCOMPANIA AND A.CODIGOTIPOCOMPROBANTE = B.CODIGOTIPOCOMPROBANTE "
                 "AND B.NUMEROCOMPROBANTE = A.NUMEROCOMPROBANTE + 1 WHERE B.FECHA < A.FECHA")),
             0);
}

// Each check counts the lines that break one rule and expects zero, so a failure names the rule
// but not the offending line.
void TstDemo::linesFollowThePostingRules()
{
    // Only posting accounts of the chart take lines.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM MOVIMIENTOCONTABLE M LEFT JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA "
                 "WHERE P.CUENTA IS NULL OR P.MOVIMIENTO <> 'S'")),
             0);
    // Amount and side: positive whole pesos, mirrored in the debit and credit columns.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE VALOR IS NULL OR VALOR <= 0 "
                 "OR VALOR <> ROUND(VALOR, 0) OR TIPO NOT IN ('D', 'C') "
                 "OR (TIPO = 'D' AND (VALORDEBITO <> VALOR OR VALORCREDITO <> 0)) "
                 "OR (TIPO = 'C' AND (VALORCREDITO <> VALOR OR VALORDEBITO <> 0))")),
             0);
    // Currency "1", the recording user, items 1..n.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOMONEDA <> '1' OR M.FECHAGRABACION IS NULL "
                 "OR NOT EXISTS (SELECT 1 FROM USUARIOS U WHERE U.CODIGO = M.CODIGOUSUARIO)")),
             0);
    // Within each voucher ITEM starts at 1 and its maximum equals the number of lines, e.g. five
    // lines numbered 1 to 5.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM (SELECT CODIGOTIPOCOMPROBANTE FROM MOVIMIENTOCONTABLE "
                 "GROUP BY CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA "
                 "HAVING MIN(ITEM) <> 1 OR MAX(ITEM) <> COUNT(*))")),
             0);
    // Third party, cost centre and document where the account asks for them.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM MOVIMIENTOCONTABLE M JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA "
                 "WHERE P.RECIBETERCERO = 'S' AND NOT EXISTS (SELECT 1 FROM TERCEROS T WHERE T.NIT = M.NIT)")),
             0);
    // A line on an account flagged for cost centres needs a code found in CENTROCOSTO; a NULL code
    // fails, because NOT EXISTS finds no match for it.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM MOVIMIENTOCONTABLE M JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA "
                 "WHERE P.RECIBECENTROCOSTO = 'S' AND NOT EXISTS "
                 "(SELECT 1 FROM CENTROCOSTO C WHERE C.CODIGOCENTROCOSTO = M.CODIGOCENTROCOSTO)")),
             0);
    // Accounts with TIPOAUXILIAR A or B need a non-empty DOCUMENTO, which the open-balance checks
    // below group by.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM MOVIMIENTOCONTABLE M JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA "
                 "WHERE P.TIPOAUXILIAR IN ('A', 'B') AND (M.DOCUMENTO IS NULL OR M.DOCUMENTO = '')")),
             0);
    // Plates only on vehicle accounts, blank everywhere else.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM MOVIMIENTOCONTABLE M JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA "
                 "WHERE (P.ADMINISTRAVEHICULOS = 'S') <> (TRIM(M.PLACA) <> '')")),
             0);
    // Every NIT on a line is a third party; the lines use them widely.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM MOVIMIENTOCONTABLE M WHERE M.NIT IS NOT NULL "
                 "AND NOT EXISTS (SELECT 1 FROM TERCEROS T WHERE T.NIT = M.NIT)")),
             0);
    // At least 50 distinct NITs appear on lines; COUNT(DISTINCT) skips NULLs.
    QVERIFY(count(QStringLiteral("SELECT COUNT(DISTINCT NIT) FROM MOVIMIENTOCONTABLE")) >= 50);

    // Open receivables and payables net to what the documents left open:
    // no document is over-collected or over-paid.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM (SELECT M.CUENTA FROM MOVIMIENTOCONTABLE M JOIN PLANUNICOCUENTAS P "
                 "ON P.CUENTA = M.CUENTA WHERE P.TIPOAUXILIAR = 'B' GROUP BY M.CUENTA, M.NIT, M.DOCUMENTO "
                 "HAVING SUM(M.VALORDEBITO) - SUM(M.VALORCREDITO) < 0)")),
             0);
    // Type A accounts use the opposite sign: per account, NIT and document, credits minus debits
    // may not go negative, while type B above uses debits minus credits.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM (SELECT M.CUENTA FROM MOVIMIENTOCONTABLE M JOIN PLANUNICOCUENTAS P "
                 "ON P.CUENTA = M.CUENTA WHERE P.TIPOAUXILIAR = 'A' GROUP BY M.CUENTA, M.NIT, M.DOCUMENTO "
                 "HAVING SUM(M.VALORCREDITO) - SUM(M.VALORDEBITO) < 0)")),
             0);
    // Cash and banks never end a month overdrawn.
    for (int month = 1; month <= 12; ++month) {
        // Exclusive end of the month, midnight on the first of the next month; for December
        // addMonths rolls into 1 January of the following year. The query has no start date, so
        // each balance is cumulative from the first movement.
        const QDateTime end(QDate(DemoData::demoYear(), month, 1).addMonths(1), QTime(0, 0));
        QSqlQuery q = Db::exec(db(), QStringLiteral(
            "SELECT CUENTA, SUM(VALORDEBITO) - SUM(VALORCREDITO) FROM MOVIMIENTOCONTABLE "
            "WHERE CUENTA STARTING WITH '11' AND FECHA < ? GROUP BY CUENTA"), {end});
        // Each account starting with 11 is checked on its own; the message gives the account, the
        // month and the balance rounded to whole pesos.
        while (q.next())
            QVERIFY2(q.value(1).toDouble() >= 0, qPrintable(QStringLiteral("%1 mes %2: %3")
                                                                .arg(Db::text(q, 0)).arg(month).arg(q.value(1).toDouble(), 0, 'f', 0)));
    }
}

// Reads the company row once and uses column positions: 1 is the DV, 2 the twelve monthly closing
// flags joined together, 3 to 5 three identity numbers, 6 to 19 fourteen voucher-type codes and 20
// the city.
void TstDemo::masterData()
{
    // The company.
    QSqlQuery q = Db::exec(db(), QStringLiteral(
        "SELECT NIT, DV, CIERREENERO || CIERREFEBRERO || CIERREMARZO || CIERREABRIL || CIERREMAYO || CIERREJUNIO "
        "|| CIERREJULIO || CIERREAGOSTO || CIERRESEPTIEMBRE || CIERREOCTUBRE || CIERRENOVIEMBRE || CIERREDICIEMBRE, "
        "CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR, TIPUENTASXPAGAR, TIPCUENTASXCOBRAR, TIPRECIBOSCAJA, "
        "TIPSOLICITUDCHEQUE, TIPFACTURAVENTA, TIPNOTADEBITO, TIPNOTACREDITO, TIPCAPITALIZACION, TIPAMORTIZACION, "
        "TIPCIERRE, TIPAJUSTEI, TIPDEPRESIACION, TIPSALDOSINICIALES, TIPEGRESOS, CODIGOCIUDAD "
        "FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"));
    QVERIFY(q.next());
    // The stored DV must equal the digit computed from the stored NIT with the double overload.
    QCOMPARE(Db::text(q, 1), QString::number(DigitoVerificacion(q.value(0).toDouble())));
    // All twelve closing flags are N, so no month of the demo year is closed.
    QCOMPARE(Db::text(q, 2), QString(12, QLatin1Char('N')));
    // Each of the three identity numbers must match exactly one third party.
    for (int c = 3; c <= 5; ++c)
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE NIT = ?"), {q.value(c)}), 1);
    // Every voucher type the company names in a role column must exist for company 01.
    for (int c = 6; c <= 19; ++c)
        QVERIFY2(count(QStringLiteral("SELECT COUNT(*) FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = '01' "
                                      "AND CODIGOTIPOCOMPROBANTE = ?"), {Db::text(q, c)}) == 1,
                 qPrintable(Db::text(q, c)));
    // CODIGOCIUDAD is read as text and compared as an integer against CIUDADES.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CIUDADES WHERE CIUDAD = ?"), {Db::text(q, 20).toInt()}), 1);

    // Voucher types of every kind.
    QSet<QString> kinds;
    q = Db::exec(db(), QStringLiteral("SELECT DISTINCT TIPO FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = '01'"));
    while (q.next())
        kinds.insert(Db::text(q, 0));
    // Exactly these eight TIPO values, no more and no fewer.
    QCOMPARE(kinds, (QSet<QString>{"0", "1", "2", "3", "4", "5", "9", "X"}));

    // The chart: parents present, posting accounts exactly the leaves, levels by length.
    QHash<QString, QString> posting;   // code -> MOVIMIENTO
    // One pass loads every account into posting and checks its level and NIIF code; the parent and
    // leaf checks need the whole map, so they run afterwards.
    q = Db::exec(db(), QStringLiteral("SELECT CUENTA, MOVIMIENTO, NIVEL, CUENTANIIF FROM PLANUNICOCUENTAS"));
    while (q.next()) {
        const QString code = Db::text(q, 0);
        posting.insert(code, Db::text(q, 1));
        const int n = int(code.size());
        // Level by code length: 1 gives 1, 2 gives 2, 3 or 4 gives 3, 5 or 6 gives 4, longer gives
        // 5; e.g. 1105 gets level 3 and 11050501 gets level 5.
        QCOMPARE(Db::text(q, 2), QString::number(n <= 1 ? 1 : n <= 2 ? 2 : n <= 4 ? 3 : n <= 6 ? 4 : 5));
        QVERIFY(!Db::text(q, 3).isEmpty());
    }
    // The chart must hold between 150 and 350 accounts.
    QVERIFY2(posting.size() >= 150 && posting.size() <= 350, qPrintable(QString::number(posting.size())));
    // All nine one-digit classes, 1 to 9, must be present.
    for (char c = '1'; c <= '9'; ++c)
        QVERIFY(posting.contains(QString(QLatin1Char(c))));
    for (auto it = posting.cbegin(); it != posting.cend(); ++it) {
        const QString &code = it.key();
        // Parents are the prefixes of length 1, 2, 4 and 6 that are shorter than the code; 110505
        // needs 1, 11 and 1105.
        for (int len : {1, 2, 4, 6})
            if (len < code.size())
                QVERIFY2(posting.contains(code.left(len)), qPrintable(code));
        // An account is a leaf when no longer code starts with it; the inner loop stops at the
        // first child it finds. The check is quadratic in the chart size, which stays at 350 or
        // fewer.
        bool leaf = true;
        for (auto other = posting.cbegin(); other != posting.cend() && leaf; ++other)
            leaf = !(other.key().size() > code.size() && other.key().startsWith(code));
        // MOVIMIENTO must be S exactly on the leaves: a parent marked S, or a leaf marked
        // otherwise, fails with its code.
        QVERIFY2((it.value() == QLatin1String("S")) == leaf, qPrintable(code));
    }
    // The withholding families the tax windows look for.
    for (const char *prefix : {"2365", "2367", "2368", "2408", "41", "51", "52", "8", "9"})
        QVERIFY2(count(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CUENTA STARTING WITH ?"),
                       {QString::fromLatin1(prefix)}) > 0, prefix);

    // Third parties with their check digits, in Colombian cities.
    int people = 0, companies = 0;
    // Each third party's DV must match the computed digit and its PAIS must be 169; TIPODOC 13
    // counts as a person and any other value as a company.
    q = Db::exec(db(), QStringLiteral("SELECT NIT, DV, TIPODOC, PAIS, CODIGOCIUDAD FROM TERCEROS"));
    while (q.next()) {
        QCOMPARE(Db::text(q, 1), QString::number(DigitoVerificacion(q.value(0).toDouble())));
        QCOMPARE(q.value(3).toInt(), 169);
        (Db::text(q, 2) == QLatin1String("13") ? people : companies)++;
    }
    // At least 60 third parties in total.
    QVERIFY2(people + companies >= 60, qPrintable(QString::number(people + companies)));
    // At least 20 of each kind.
    QVERIFY(people >= 20 && companies >= 20);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TERCEROS T WHERE NOT EXISTS "
                                  "(SELECT 1 FROM CIUDADES C WHERE C.CIUDAD = T.CODIGOCIUDAD)")),
             0);
    // At least eight cost centres.
    QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM CENTROCOSTO")) >= 8);
}

// Reads both databases. The NIT set and the plate map are built first because every later check
// looks values up in them.
void TstDemo::vehiclesAgreeWithTheLedger()
{
    // NITs are held as doubles, so the lookups below compare numbers rather than text.
    QSet<double> thirdParties;
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT NIT FROM TERCEROS"));
    while (q.next())
        thirdParties.insert(q.value(0).toDouble());

    // Vehicles, joined to holder, modality and make as the statement does.
    QHash<QString, int> numberOfPlate;
    // The inner joins drop any vehicle that lacks a holder, modality or make in the vehicles
    // database; the count check below turns such a drop into a failure.
    q = Db::exec(vdb(), QStringLiteral(
        "SELECT V.PLACA, V.NUMEROVEHICULO, V.TENEDORDOCUMENTO, V.PROPIETARIODOCUMENTO FROM VEHICULOS V "
        "JOIN TERCEROS T ON T.NIT = V.TENEDORDOCUMENTO JOIN VEHICULOSMODALIDAD M ON M.MODALIDAD = V.MODALIDAD "
        "JOIN MARCAS K ON K.MARCA = V.MARCA"));
    while (q.next()) {
        numberOfPlate.insert(Db::text(q, 0), q.value(1).toInt());
        // Holder and owner must both be third parties of the accounting database, not only of the
        // vehicles one.
        QVERIFY2(thirdParties.contains(q.value(2).toDouble()), qPrintable(Db::text(q, 0)));
        QVERIFY2(thirdParties.contains(q.value(3).toDouble()), qPrintable(Db::text(q, 0)));
    }
    // Equal sizes mean no vehicle was lost to the joins and no plate repeats, since a repeated
    // plate would overwrite its hash entry.
    QCOMPARE(numberOfPlate.size(), Db::scalar(vdb(), QStringLiteral("SELECT COUNT(*) FROM VEHICULOS")).toInt());
    // At least 25 vehicles.
    QVERIFY(numberOfPlate.size() >= 25);

    // Trip sheets: several hundred, customers known to the ledger, some waiting to be invoiced.
    q = Db::exec(vdb(), QStringLiteral("SELECT P.NIT, P.PLACA FROM PLANILLAS P"));
    // Each trip sheet must name a customer NIT known to the ledger and a plate present in the
    // vehicle map.
    int sheets = 0;
    while (q.next()) {
        ++sheets;
        QVERIFY(thirdParties.contains(q.value(0).toDouble()));
        QVERIFY(numberOfPlate.contains(Db::text(q, 1)));
    }
    QVERIFY2(sheets >= 300, qPrintable(QString::number(sheets)));
    // Pending means no invoice number (NULL or below 1) but a positive invoice value; at least one
    // sheet must be pending and at least one must not.
    const int pending = Db::scalar(vdb(), QStringLiteral(
        "SELECT COUNT(*) FROM PLANILLAS WHERE ((FACTURA IS NULL) OR (FACTURA < 1)) AND VALORFACTURA > 0")).toInt();
    QVERIFY(pending > 0 && pending < sheets);

    // Plates on ledger lines are vehicles, with their internal numbers.
    q = Db::exec(db(), QStringLiteral(
        "SELECT DISTINCT PLACA, NUMEROVH FROM MOVIMIENTOCONTABLE WHERE TRIM(PLACA) <> ''"));
    // Each distinct pair of plate and vehicle number on the ledger must match the vehicle map; a
    // plate that is not in the map yields -1.
    int plates = 0;
    while (q.next()) {
        ++plates;
        QVERIFY2(numberOfPlate.value(Db::text(q, 0), -1) == q.value(1).toInt(), qPrintable(Db::text(q, 0)));
    }
    // At least one ledger line must carry a plate.
    QVERIFY(plates > 0);

    // Each dispatch voucher has its trip, collects passengers and parcels, and
    // deducts item by item on the deduction accounts.
    QHash<int, double> tripValue;
    // Trip value per dispatch, keyed by DESPACHO, which the ledger check below matches against the
    // NUMEROCOMPROBANTE of the dispatch voucher type.
    q = Db::exec(vdb(), QStringLiteral(
        "SELECT DESPACHO, VALORPASAJES + VALORENCOMIENDAS FROM TQVIAJEOTRASOFICINAS WHERE CODIGOTIPOCOMPROBANTE = ?"),
        {QString::fromLatin1(DemoData::kDispatchType)});
    while (q.next())
        tripValue.insert(q.value(0).toInt(), q.value(1).toDouble());
    QSet<QString> deductionAccounts;
    q = Db::exec(vdb(), QStringLiteral("SELECT ITEM, CUENTA FROM TARVODESCUENTOSPRODUCIDO ORDER BY ITEM"));
    while (q.next())
        deductionAccounts.insert(Db::text(q, 1));
    // Exactly four distinct deduction accounts, each required to be a posting account flagged for
    // vehicles.
    QCOMPARE(deductionAccounts.size(), 4);
    for (const QString &account : deductionAccounts)
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PLANUNICOCUENTAS WHERE CUENTA = ? AND MOVIMIENTO = 'S' "
                                      "AND ADMINISTRAVEHICULOS = 'S'"), {account}), 1);
    // Debits on cash and bank accounts (prefix 11) summed per dispatch voucher must equal
    // passengers plus parcels for that trip. The doubles are compared exactly; the posting-rule
    // check requires whole-peso line values.
    q = Db::exec(db(), QStringLiteral(
        "SELECT NUMEROCOMPROBANTE, SUM(VALORDEBITO) FROM MOVIMIENTOCONTABLE "
        "WHERE CODIGOTIPOCOMPROBANTE = ? AND CUENTA STARTING WITH '11' GROUP BY NUMEROCOMPROBANTE"),
        {QString::fromLatin1(DemoData::kDispatchType)});
    int dispatches = 0;
    while (q.next()) {
        ++dispatches;
        const int number = q.value(0).toInt();
        QVERIFY2(tripValue.contains(number), qPrintable(QString::number(number)));
        QCOMPARE(q.value(1).toDouble(), tripValue.value(number));
    }
    // Together with the lookup above, this makes dispatch vouchers and trips one to one.
    QCOMPARE(dispatches, tripValue.size());
    // More than 100 dispatches.
    QVERIFY(dispatches > 100);
    // Each deduction account carries as many credit lines on dispatch vouchers as there are
    // dispatches; e.g. 120 dispatches need 120 credits on each of the four accounts.
    for (const QString &account : deductionAccounts)
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOTIPOCOMPROBANTE = ? "
                                     "AND CUENTA = ? AND TIPO = 'C'"),
                      {QString::fromLatin1(DemoData::kDispatchType), account}) == dispatches);
}

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TstDemo)
#include "tst_demo.moc"
