/*
 * Tests the budget module against a throwaway accounting database. initTestCase builds company P1
 * with two voucher types, three movement accounts, two cost centres and a fixed set of vouchers,
 * saves budgets for 2015 and 2014, and refreshes the 2015 actuals. Every later slot reads that
 * shared state, so slot order matters. guardarRechazaSinEscribir expects the four 2015 rows from
 * initTestCase, and informeEjecucion expects the actuals written there. lineaDeComandos zeroes
 * March and lets the command line write it back. demo reads company 01's own data instead of P1's.
 */
#include "CliRunner.h"
#include "Database.h"
#include "Presupuesto.h"
#include "PresupuestoReport.h"
#include "Sinks.h"
#include "Engine.h"
#include "TestDb.h"
#include "VoucherWriter.h"
#include "Workbook.h"

#include <QtTest>

// The budget: distributing an amount, the actuals taken from the ledger
// (cost-centre rows, account-wide rows, IFRS-only types left out), saving
// in one piece, the execution report to a month, and the command line.
namespace {

// Company code used only by these tests. The three accounts below become movement accounts in
// initTestCase, and only the expense and income accounts accept a cost centre.
const QString kCia = QStringLiteral("P1");
const QString kGasto = QStringLiteral("51059971");
const QString kIngreso = QStringLiteral("41359971");
const QString kBanco = QStringLiteral("11100571");

// Builds a budget row with the same amount in every month. The description "LINEA " plus the
// centre is what the report prints after the centre code, giving "T1  LINEA T1".
Presupuesto::Fila fila(const QString &cuenta, const QString &centro, double mensual)
{
    Presupuesto::Fila f;
    f.cuenta = cuenta;
    f.centroCosto = centro;
    f.descripcion = QStringLiteral("LINEA ") + centro;
    // Every month gets mensual, so fila(kGasto, "T1", 100) budgets 1.200 for the year, which is
    // the year figure the execution report shows for T1.
    f.presupuesto.fill(mensual);
    return f;
}

} // namespace

// QtTest runs these slots in the order declared, and each one sees what initTestCase and the
// earlier slots left in the database.
class TstPresupuesto : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void distribuir_data();
    void distribuir();
    void actualizar_data();
    void actualizar();
    void otraVigenciaNoSeToca();
    void guardarRechazaSinEscribir_data();
    void guardarRechazaSinEscribir();
    void informeEjecucion();
    void lineaDeComandos();
    void demo();

private:
    // Valid only after initTestCase has created m_c.
    QSqlDatabase db() const { return m_c->db(); }
    void asiento(const QString &tipo, const QDate &fecha, const QVector<VoucherLine> &lineas);
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
};

// Posts one voucher for company P1, of the given type, dated at midnight of fecha, through
// VoucherWriter.
void TstPresupuesto::asiento(const QString &tipo, const QDate &fecha, const QVector<VoucherLine> &lineas)
{
    Voucher v;
    v.compania = kCia;
    v.tipo = tipo;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    v.lineas = lineas;
    VoucherWriter(db(), 1).crear(v);
}

// Takes the line by value and returns the changed copy, so a VoucherLine::debito or ::credito
// result can be tagged with a centre inline.
static VoucherLine conCentro(VoucherLine l, const QString &centro)
{
    l.centroCosto = centro;
    return l;
}

void TstPresupuesto::initTestCase()
{
    // The path is kept so lineaDeComandos can hand it to the command line and demo can open a
    // second connection on the same file.
    m_path = TestDb::newAccounting(QStringLiteral("presupuesto.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // Reuses company 01's NIT, city and officer ids so P1 needs no rows of its own for them. Its
    // ANO is 2015.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                  "CEDULAREVISOR, CEDULACONTADOR, ANO) SELECT ?, NIT, 'PRUEBA DE PRESUPUESTO', "
                                  "CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR, '2015' FROM COMPANIA "
                                  "WHERE CODIGOCOMPANIA = '01'"),
             {kCia});
    // ZZ is the ordinary voucher type that every actual comes from.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'ZZ', 'DIARIO', '0')"), {kCia});
    // NX is the IFRS-only type. Its 1000 debit on T1 must stay out of every actual.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'NX', 'SOLO NIIF', 'X')"), {kCia});
    TestDb::cuentasDeMovimiento(db(), {kGasto, kIngreso, kBanco});
    // The bank account is left without cost centres, so only the expense and income lines carry T1
    // or T2.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET RECIBECENTROCOSTO = 'S' WHERE CUENTA IN (?, ?)"),
             {kGasto, kIngreso});
    TestDb::centrosDeCosto(db(), {QStringLiteral("T1"), QStringLiteral("T2")});
    // March: T1 debits 500 and credits 200, T2 debits 70; an IFRS-only
    // voucher on T1 that must not count; April: income credited 800.
    asiento(QStringLiteral("ZZ"), QDate(2015, 3, 10),
            {conCentro(VoucherLine::debito(kGasto, 500), QStringLiteral("T1")), VoucherLine::credito(kBanco, 500)});
    asiento(QStringLiteral("ZZ"), QDate(2015, 3, 31),
            {VoucherLine::debito(kBanco, 200), conCentro(VoucherLine::credito(kGasto, 200), QStringLiteral("T1"))});
    asiento(QStringLiteral("ZZ"), QDate(2015, 3, 20),
            {conCentro(VoucherLine::debito(kGasto, 70), QStringLiteral("T2")), VoucherLine::credito(kBanco, 70)});
    asiento(QStringLiteral("NX"), QDate(2015, 3, 21),
            {conCentro(VoucherLine::debito(kGasto, 1000), QStringLiteral("T1")), VoucherLine::credito(kBanco, 1000)});
    // This credit of 800 is read as -800 for the income row, whose centre ZZZ is not T2; the row
    // takes the whole account.
    asiento(QStringLiteral("ZZ"), QDate(2015, 4, 2),
            {VoucherLine::debito(kBanco, 800), conCentro(VoucherLine::credito(kIngreso, 800), QStringLiteral("T2"))});
    // A line of the year before and of the year after: outside the budget's year.
    asiento(QStringLiteral("ZZ"), QDate(2015, 1, 1),
            {conCentro(VoucherLine::debito(kGasto, 9), QStringLiteral("T1")), VoucherLine::credito(kBanco, 9)});

    Presupuesto p(db());
    // The 2015 budget: T1 100 a month, T2 10, SUMA 120 for the whole expense account, and income
    // -50 under ZZZ. SUMA and ZZZ are not registered cost centres.
    p.guardar(kCia, QStringLiteral("2015"),
              {fila(kGasto, QStringLiteral("T1"), 100), fila(kGasto, QStringLiteral("T2"), 10),
               fila(kGasto, QStringLiteral("SUMA"), 120), fila(kIngreso, QStringLiteral("ZZZ"), -50)});
    // A 2014 row of 7 a month lets otraVigenciaNoSeToca check that refreshing 2015 leaves other
    // years alone.
    p.guardar(kCia, QStringLiteral("2014"), {fila(kGasto, QStringLiteral("T1"), 7)});
    // actualizar returns the number of rows it refreshed: the four 2015 rows.
    QCOMPARE(p.actualizar(kCia, QStringLiteral("2015")), 4);
}

void TstPresupuesto::distribuir_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("mes");
    // 1.000.000 / 12 = 83333.33…; QCOMPARE on doubles compares fuzzily, so the rounded repeating
    // decimal still matches.
    QTest::newRow("un millón") << 1000000.0 << 83333.333333333333;
    QTest::newRow("doce") << 12.0 << 1.0;
    QTest::newRow("cero") << 0.0 << 0.0;
    // A negative amount spreads as negative months: -600 / 12 = -50.
    QTest::newRow("negativo") << -600.0 << -50.0;
}

void TstPresupuesto::distribuir()
{
    QFETCH(double, valor);
    QFETCH(double, mes);
    const std::array<double, 12> m = Presupuesto::distribuir(valor);
    for (double x : m)
        QCOMPARE(x, mes);
}

void TstPresupuesto::actualizar_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("centro");
    QTest::addColumn<int>("mes");
    QTest::addColumn<double>("real");
    // 500 debit minus 200 credit on T1 in March gives 300. The NX voucher of 1000 is not counted.
    QTest::newRow("marzo T1: 500 - 200, sin la NIIF") << kGasto << "T1" << 3 << 300.0;
    QTest::newRow("enero T1") << kGasto << "T1" << 1 << 9.0;
    QTest::newRow("marzo T2") << kGasto << "T2" << 3 << 70.0;
    // SUMA takes every line of the account in March, whatever its centre: 500 - 200 + 70 = 370,
    // still without NX.
    QTest::newRow("SUMA: toda la cuenta") << kGasto << "SUMA" << 3 << 370.0;
    // Credits count negative, so April's 800 credit gives -800.
    QTest::newRow("ingreso: negativo, toda la cuenta") << kIngreso << "ZZZ" << 4 << -800.0;
    // A month with no lines still reads 0, not NULL.
    QTest::newRow("mes sin movimiento") << kGasto << "T1" << 2 << 0.0;
}

void TstPresupuesto::actualizar()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, centro);
    QFETCH(int, mes);
    QFETCH(double, real);
    // columnaMes gives the column prefix for a month, and REAL is appended to it, so month 3 reads
    // MARZOREAL, the column lineaDeComandos uses.
    const QVariant v = Db::scalar(db(),
                                  QStringLiteral("SELECT %1REAL FROM PRESUPUESTO WHERE CODIGOCOMPANIA = ? AND "
                                                 "VIGENCIA = '2015' AND CUENTA = ? AND CODIGOCOSTOS = ?")
                                      .arg(Presupuesto::columnaMes(mes)),
                                  {kCia, cuenta, centro});
    // An invalid value means no row matched the company, year, account and centre.
    QVERIFY(v.isValid());
    QCOMPARE(v.toDouble(), real);
}

void TstPresupuesto::otraVigenciaNoSeToca()
{
    // Reads 2014 after the 2015 refresh. Its only row still has no March… January actual, and its
    // December budget (index 11) is still 7.
    const QVector<Presupuesto::Fila> f = Presupuesto(db()).leer(kCia, QStringLiteral("2014"));
    QCOMPARE(f.size(), 1);
    QCOMPARE(f.at(0).real[0], 0.0);
    QCOMPARE(f.at(0).presupuesto[11], 7.0);
}

void TstPresupuesto::guardarRechazaSinEscribir_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("centro");
    QTest::addColumn<QString>("mensaje");
    // Row 1 is valid, so the refusal comes from row 2, and messages number rows from 1.
    QTest::newRow("cuenta que no es de movimiento") << "5105" << "T1" << "Fila 2: la cuenta 5105 no es una cuenta de movimiento";
    QTest::newRow("sin centro") << kIngreso << "" << "Fila 2: falta el centro de costo (C Costo)";
    // Row 2 repeats row 1's account and centre.
    QTest::newRow("repetida") << kGasto << "T1" << "Fila 2: la cuenta 51059971 con el centro de costo T1 está repetida";
    // Seven characters, one over the six that a cost-centre code allows.
    QTest::newRow("centro largo") << kGasto << "ABCDEFG" << "Fila 2: el centro de costo admite hasta 6 caracteres: ABCDEFG";
}

void TstPresupuesto::guardarRechazaSinEscribir()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, centro);
    QFETCH(QString, mensaje);
    try {
        // Row 1 alone would save; the test expects the bad row 2 to leave the whole save
        // unwritten.
        Presupuesto(db()).guardar(kCia, QStringLiteral("2015"), {fila(kGasto, QStringLiteral("T1"), 1), fila(cuenta, centro, 1)});
        QFAIL("debía rechazarse");
    } catch (const PresupuestoError &e) {
        QCOMPARE(e.mensaje, mensaje);
    }
    // The budget saved before is whole.
    const QVector<Presupuesto::Fila> f = Presupuesto(db()).leer(kCia, QStringLiteral("2015"));
    // The four rows from initTestCase are still there, read back in order with income first.
    QCOMPARE(f.size(), 4);
    QCOMPARE(f.at(0).presupuesto[0], -50.0);   // the income row sorts first
    QCOMPARE(f.at(1).real[2], 370.0);          // SUMA keeps its actual
}

void TstPresupuesto::informeEjecucion()
{
    // Period 3 is March: the report shows March alone and the accumulation from January to March.
    BalanceReports::Informe inf = PresupuestoReport::ejecucion(db(), kCia, QStringLiteral("2015"), 3);
    Rpt::TextSink sink;
    QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
    const QString t = sink.text();
    QVERIFY2(t.contains(QStringLiteral("PRESUPUESTO DE GASTOS PERIODO De :Marzo")), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("<-------- Periodo de Marzo ------>")));
    QVERIFY(t.contains(QStringLiteral("<--------------------- Acumulado------------------------->")));
    QVERIFY(t.contains(QStringLiteral("Vigencia 2015")));
    QVERIFY(t.contains(QStringLiteral("T1  LINEA T1")));
    // The SUMA row prints no centre text, so the word never appears.
    QVERIFY(!t.contains(QStringLiteral("SUMA")));   // the SUMA row has no cost-centre text
    const QStringList lineas = t.split(QLatin1Char('\n'));
    // Returns the first report line holding both texts, with its spacing collapsed, or an empty
    // string if none does.
    auto lineaCon = [&](const QString &a, const QString &b) {
        for (const QString &l : lineas)
            if (l.contains(a) && l.contains(b))
                return l.simplified();
        return QString();
    };
    // T1 to March: budget 300, executed 9 + 300, balance -9, year 1.200;
    // March: 100, 300, -200.
    QCOMPARE(lineaCon(QStringLiteral("T1  LINEA T1"), kGasto),
             QStringLiteral("T1 LINEA T1 51059971 CUENTA 51059971 300 309 -9 1.200 100 300 -200"));
    // SUMA, the whole account: 360 budgeted, 9 + 370 executed; counts in the totals.
    QCOMPARE(lineaCon(QStringLiteral("360"), kGasto), QStringLiteral("51059971 CUENTA 51059971 360 379 -19 1.440 120 370 -250"));
    // Totals of BA, EA, BA-EA, then the period's three (the year total is not summed):
    // BA 300+30+360-150 = 540; EA 309+70+379+0 = 758; March 100+10+120-50 = 180, 300+70+370 = 740.
    QCOMPARE(lineaCon(QStringLiteral("TOTALES"), QString()), QStringLiteral("TOTALES 540 758 -218 180 740 -560"));
    // A period beyond 12 raises PresupuestoError instead of producing a report.
    QVERIFY_THROWS_EXCEPTION(PresupuestoError, PresupuestoReport::ejecucion(db(), kCia, QStringLiteral("2015"), 13));
}

void TstPresupuesto::lineaDeComandos()
{
    // Zeroes March's actuals so the command-line refresh has to write them back.
    Db::exec(db(), QStringLiteral("UPDATE PRESUPUESTO SET MARZOREAL = 0 WHERE CODIGOCOMPANIA = ?"), {kCia});
    CliRun r = runCorvelaCli({QStringLiteral("presupuesto"), QStringLiteral("actualizar"), m_path, QStringLiteral("--compania"),
                              kCia, QStringLiteral("--ano"), QStringLiteral("2015")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The command prints the year and the number of rows it refreshed.
    QCOMPARE(r.out, QStringLiteral("Presupuesto 2015 actualizado: 4 filas\n"));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT MARZOREAL FROM PRESUPUESTO WHERE CODIGOCOMPANIA = ? AND VIGENCIA = '2015' "
                                             "AND CODIGOCOSTOS = 'T1'"), {kCia}).toDouble(),
             300.0);
    const QString salida = TestDb::tarvoDir() + QStringLiteral("/ejecucion.xlsx");
    // The execution report for March goes to an xlsx file, which is then loaded and checked cell
    // by cell.
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("presupuesto"), m_path, QStringLiteral("--compania"), kCia,
                       QStringLiteral("--ano"), QStringLiteral("2015"), QStringLiteral("--periodo"), QStringLiteral("3"),
                       QStringLiteral("--salida"), salida});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QString error;
    const std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(salida, &error);
    QVERIFY2(libro.has_value(), qPrintable(error));
    // Cell (9,1) holds the T1 line, (9,4) and (9,5) its accumulated budget 300 and executed 309,
    // and row 11 the totals, with executed 758 in column 5.
    const Xlsx::Sheet &h = libro->sheet(1);
    QCOMPARE(h.text(3, 1), QStringLiteral("PRESUPUESTO DE GASTOS PERIODO De :Marzo"));
    QCOMPARE(h.text(9, 1), QStringLiteral("T1  LINEA T1"));
    QCOMPARE(h.value(9, 4).number(), 300.0);
    QCOMPARE(h.value(9, 5).number(), 309.0);
    QCOMPARE(h.text(11, 3), QStringLiteral("TOTALES"));
    QCOMPARE(h.value(11, 5).number(), 758.0);
    // Refusals: a period out of range, an unknown company.
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("presupuesto"), m_path, QStringLiteral("--compania"), kCia,
                       QStringLiteral("--ano"), QStringLiteral("2015"), QStringLiteral("--periodo"), QStringLiteral("13"),
                       QStringLiteral("--salida"), salida});
    // Period 13 is refused with a non-zero exit status.
    QVERIFY(r.status != 0);
    r = runCorvelaCli({QStringLiteral("presupuesto"), QStringLiteral("actualizar"), m_path, QStringLiteral("--compania"),
                       QStringLiteral("QQ"), QStringLiteral("--ano"), QStringLiteral("2015")});
    // An unknown company fails, and the message names it.
    QVERIFY(r.status != 0);
    QVERIFY2(r.err.contains(QStringLiteral("No existe la compañía QQ")), qPrintable(r.err));
}

void TstPresupuesto::demo()
{
    // A separate connection on the same file reads company 01's own budget for the year stored in
    // its ANO.
    TestDb::Connection c(m_path);
    const QString ano = Db::valueText(Db::scalar(c.db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")));
    const QVector<Presupuesto::Fila> filas = Presupuesto(c.db()).leer(QStringLiteral("01"), ano);
    // The demo budget is expected to have at least ten rows, exactly one SUMA row and every other
    // row on a registered cost centre, each with a non-zero budget.
    QVERIFY(filas.size() >= 10);
    int conCentro = 0, suma = 0;
    double real = 0;
    for (const Presupuesto::Fila &f : filas) {
        if (f.centroCosto == QLatin1String("SUMA"))
            ++suma;
        else if (Db::scalar(c.db(), QStringLiteral("SELECT 1 FROM CENTROCOSTO WHERE CODIGOCENTROCOSTO = ?"), {f.centroCosto}).isValid())
            ++conCentro;
        QVERIFY(f.totalPresupuesto() != 0);
        // The absolute value keeps positive and negative actuals from cancelling, so any movement
        // over the year makes the sum positive.
        real += std::abs(f.realAcumulado(12));
    }
    QCOMPARE(suma, 1);
    QCOMPARE(conCentro, int(filas.size()) - 1);
    QVERIFY(real > 0);
    // Period 12 reports the whole year.
    BalanceReports::Informe inf = PresupuestoReport::ejecucion(c.db(), QStringLiteral("01"), ano, 12);
    Rpt::TextSink sink;
    QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
    QVERIFY(sink.text().contains(QStringLiteral("TOTALES")));
}

// QTEST_MAIN creates the application object and runs the slots in their declared order.
QTEST_MAIN(TstPresupuesto)
#include "tst_presupuesto.moc"
