/*
 * Checks the comparison of two balance snapshots, a cut and a versus cut, each a year and month
 * stored in BALANCEHISTORICO. It also checks the month-by-month tables over a half-year or a year,
 * through the row results, the printed text, an xlsx sheet read back and the command line.
 * initTestCase writes hand-made snapshots for March and February 2015, plus rows that must not be
 * picked up, so every expected figure can be traced by hand. Each row carries the cut's value a,
 * the versus value c, their difference d() = a - c, and the shares pa, pc and pd of that figure
 * within the account's class. The last slot prepares January through PreparacionBalance and must
 * stay last, because sinPrepararSeNombra expects January to be unprepared.
 */
#include "BalanceFixture.h"
#include "CliRunner.h"
#include "ComparativosReport.h"
#include "Database.h"
#include "Engine.h"
#include "PreparacionBalance.h"
#include "Sinks.h"
#include "TestDb.h"
#include "Workbook.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using BalanceFixture::kCompania;
using namespace Comparativos;

namespace {

// Two snapshots written by hand (the chart's levels: "1" 1, "11" 2, "1105" 3,
// "110505" 4). Class 1 of March holds 6,350 with a net movement of -1,150;
// of February 7,500 with none. Columns: account, level, MM, SALDO.
struct Renglon
{
    const char *cuenta;
    int nivel;
    double mm, saldo;
};
// In March, class 1 is the sum of groups 11 and 13 (4,350 + 2,000 = 6,350). Class 5 appears only
// here and class 4 only in February, so each side has an account the other lacks.
const Renglon kMarzo[] = {
    {"1", 1, -1150, 6350},   {"11", 2, -1350, 4350},  {"1105", 3, -150, 1550},  {"110505", 4, -150, 1550},
    {"1110", 3, -1200, 2800}, {"111005", 4, -1200, 2800}, {"13", 2, 200, 2000},  {"130505", 4, 200, 2000},
    {"2", 1, 1200, -3800},   {"281505", 4, 1200, -3800}, {"5", 1, 300, 300},    {"510505", 4, 300, 300},
};
// In February the groups move by 700 and -700, but class 1 nets 0 movement, so in the movement
// rows the class divisor for February is zero.
const Renglon kFebrero[] = {
    {"1", 1, 0, 7500},      {"11", 2, 700, 5700},    {"1105", 3, 700, 1700},  {"110505", 4, 700, 1700},
    {"1110", 3, 0, 4000},   {"111005", 4, 0, 4000},  {"13", 2, -700, 1800},   {"130505", 4, -700, 1800},
    {"2", 1, 0, -5000},     {"281505", 4, 0, -5000}, {"4", 1, 0, -2500},      {"413505", 4, 0, -2500},
};

// Writes one snapshot row with MOVIMIENTO 'N', SALDOI, MD and MC at zero, and the level written as
// text; only MM and SALDO carry figures.
void guardar(const QSqlDatabase &db, const QString &compania, const char *ano, const char *periodo,
             const Renglon &r)
{
    Db::exec(db, QStringLiteral("INSERT INTO BALANCEHISTORICO (CODIGOCOMPANIA, CUENTA, ANO, PERIODO, MOVIMIENTO, "
                                "NIVEL, SALDOI, MD, MC, MM, SALDO) VALUES (?, ?, ?, ?, 'N', ?, 0, 0, 0, ?, ?)"),
             {compania, QString::fromLatin1(r.cuenta), QString::fromLatin1(ano), QString::fromLatin1(periodo),
              QString::number(r.nivel), r.mm, r.saldo});
}

// The cut is fixed at March 2015; versus defaults to February 2015, and the level and mode come
// from the caller.
Opciones opciones(int nivel, bool movimiento, Corte versus = {2015, 2})
{
    Opciones o;
    o.compania = kCompania;
    o.corte = {2015, 3};
    o.versus = versus;
    o.nivel = nivel;
    o.movimiento = movimiento;
    return o;
}

// Linear search by account code; returns null when the account is absent, and the pointer is valid
// only while fs lives.
const Fila *fila(const QVector<Fila> &fs, const QString &cuenta)
{
    for (const Fila &f : fs)
        if (f.cuenta == cuenta)
            return &f;
    return nullptr;
}

// Rounds to four decimals so that computed shares compare equal to literals; for example,
// 24.40944… becomes 24.4094.
double cuatro(double p) { return std::round(p * 10000) / 10000; }

// Renders a report to plain text. A render failure is only logged, so it shows up as a failed
// contains check on whatever text the sink holds.
QString texto(BalanceReports::Informe inf)
{
    Rpt::TextSink sink;
    const Rpt::RenderResult r = Rpt::render(inf.report, *inf.fuente, sink);
    if (!r.ok)
        qWarning() << r.error;
    return sink.text();
}

} // namespace

class TstComparativos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_c.reset(); }
    void nombres();
    void figuras_data();
    void figuras();
    void nivelFiltra_data();
    void nivelFiltra();
    void corteAusenteEsCero();
    void sinPrepararSeNombra();
    void rechazos_data();
    void rechazos();
    void meses_data();
    void meses();
    void informeImpreso();
    void hojaReleida();
    void hojaMesesReleida();
    void cli();
    void preparacionDeUnMesEsComparable();

private:
    // Valid only after initTestCase has created m_c.
    QSqlDatabase db() const { return m_c->db(); }
    QString m_base;
    std::unique_ptr<TestDb::Connection> m_c;
    // Holds the xlsx and pdf outputs and is removed with the test object.
    QTemporaryDir m_dir;
};

void TstComparativos::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // m_base keeps the path so that the cli slot can hand the same database to the command line.
    m_base = TestDb::newAccounting(QStringLiteral("comparativos.fdb"));
    m_c = std::make_unique<TestDb::Connection>(m_base);
    BalanceFixture::llenar(db());
    for (const Renglon &r : kMarzo)
        guardar(db(), kCompania, "2015", "03", r);
    for (const Renglon &r : kFebrero)
        guardar(db(), kCompania, "2015", "02", r);
    // Neither compared: another month, another company.
    guardar(db(), kCompania, "2015", "04", {"9", 1, 1, 1});
    guardar(db(), QStringLiteral("02"), "2015", "03", {"6", 1, 99, 99});
    // A snapshot of the year before.
    guardar(db(), kCompania, "2014", "12", {"1", 1, 0, 5000});
}

void TstComparativos::nombres()
{
    QCOMPARE(versus({2015, 3}, {2014, 12}), QStringLiteral("[2015-03] VERSUS [2014-12]"));
    QCOMPARE(titulo(Tramo::Anual), QStringLiteral("A N U A L E S "));
    QCOMPARE(titulo(Tramo::SegundoSemestre), QStringLiteral("Segundo Semestre"));
    QCOMPARE(nombreColumna(9), QStringLiteral("SEPTIEMBRE"));
}

void TstComparativos::figuras_data()
{
    // Each row names one account and its expected a, c, d and shares. A share is the account's
    // figure divided by its class row's figure, times 100. It is set to 0 when it exceeds 100 or
    // when the class figure is 0, and it is kept when negative.
    QTest::addColumn<bool>("movimiento");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("pa");
    QTest::addColumn<double>("pc");
    QTest::addColumn<double>("pd");
    // Shares of the class: 6,350 / 7,500 / -1,150 (balances).
    QTest::newRow("la clase es el 100") << false << "1" << 6350.0 << 7500.0 << -1150.0 << 100.0 << 100.0 << 100.0;
    // For group 11, 4,350 / 6,350 = 68.5039 and 5,700 / 7,500 = 76. But -1,350 / -1,150 = 117.39
    // is above 100, so pd is 0.
    QTest::newRow("grupo; su diferencia pasa de 100: 0")
        << false << "11" << 4350.0 << 5700.0 << -1350.0 << 68.5039 << 76.0 << 0.0;
    QTest::newRow("cuenta de nivel 3") << false << "1105" << 1550.0 << 1700.0 << -150.0 << 24.4094 << 22.6667 << 13.0435;
    // -1,200 / -1,150 = 104.35, which is above 100, so pd is 0.
    QTest::newRow("diferencia de 104 %: 0") << false << "1110" << 2800.0 << 4000.0 << -1200.0 << 44.0945 << 53.3333 << 0.0;
    // 200 / -1,150 = -17.3913; a negative share is kept.
    QTest::newRow("diferencia de signo contrario")
        << false << "13" << 2000.0 << 1800.0 << 200.0 << 31.4961 << 24.0 << -17.3913;
    // Class 2 holds only this account, so every share is 100; d = -3,800 - (-5,000) = 1,200.
    QTest::newRow("pasivo, su propia clase") << false << "281505" << -3800.0 << -5000.0 << 1200.0 << 100.0 << 100.0 << 100.0;
    // The account is missing from March, so a is 0 and pa is 0 over class 4's zero. d = 0 -
    // (-2,500) = 2,500, which is all of class 4's difference.
    QTest::newRow("solo en el corte comparado") << false << "413505" << 0.0 << -2500.0 << 2500.0 << 0.0 << 100.0 << 100.0;
    // The account exists only in March and is all of class 5, so pa and pd are 100 and pc is 0.
    QTest::newRow("solo en el primer corte") << false << "510505" << 300.0 << 0.0 << 300.0 << 100.0 << 0.0 << 100.0;
    // Movements: the class moved -1,150 in March and nothing in February.
    QTest::newRow("movimiento: clase sin movimiento da 0")
        << true << "11" << -1350.0 << 700.0 << -2050.0 << 0.0 << 0.0 << 0.0;
    // In every movement row pc is 0, because February's class movement is 0. For 11, both -1,350 /
    // -1,150 and -2,050 / -1,150 exceed 100, so pa and pd are 0. For 1105, -150 / -1,150 =
    // 13.0435, and d = -850 gives 73.913.
    QTest::newRow("movimiento de una cuenta") << true << "1105" << -150.0 << 700.0 << -850.0 << 13.0435 << 0.0 << 73.913;
    // 200 / -1,150 = -17.3913 and 900 / -1,150 = -78.2609; both stay negative.
    QTest::newRow("movimiento de signo contrario")
        << true << "13" << 200.0 << -700.0 << 900.0 << -17.3913 << 0.0 << -78.2609;
}

void TstComparativos::figuras()
{
    QFETCH(bool, movimiento);
    QFETCH(QString, cuenta);
    QFETCH(double, a);
    QFETCH(double, c);
    QFETCH(double, d);
    QFETCH(double, pa);
    QFETCH(double, pc);
    QFETCH(double, pd);
    // Level 9 keeps every account of both snapshots.
    const QVector<Fila> fs = comparar(db(), opciones(9, movimiento));
    const Fila *f = fila(fs, cuenta);
    QVERIFY(f);
    QCOMPARE(f->a, a);
    QCOMPARE(f->c, c);
    QCOMPARE(f->d(), d);
    QCOMPARE(cuatro(f->pa), pa);
    QCOMPARE(cuatro(f->pc), pc);
    QCOMPARE(cuatro(f->pd), pd);
    // The snapshot rows written here carry no name, so this name is read from outside
    // BALANCEHISTORICO.
    QCOMPARE(fila(fs, QStringLiteral("1105"))->nombre, QStringLiteral("CUENTA 1105"));
}

void TstComparativos::nivelFiltra_data()
{
    // The result holds the rows up to the given level from both snapshots, ordered by account
    // code; April's 9 and company 02's 6 never appear.
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QStringList>("cuentas");
    QTest::newRow("clases") << 1 << QStringList{"1", "2", "4", "5"};
    // Level 2 adds groups 11 and 13; classes 2, 4 and 5 have no level-2 rows.
    QTest::newRow("grupos") << 2 << QStringList{"1", "11", "13", "2", "4", "5"};
    QTest::newRow("todas") << 9
                           << QStringList{"1",  "11",     "1105", "110505", "1110",   "111005", "13",
                                          "130505", "2", "281505", "4",    "413505", "5",      "510505"};
}

void TstComparativos::nivelFiltra()
{
    QFETCH(int, nivel);
    QFETCH(QStringList, cuentas);
    QStringList vistas;
    for (const Fila &f : comparar(db(), opciones(nivel, false)))
        vistas << f.cuenta;
    QCOMPARE(vistas, cuentas);
}

void TstComparativos::corteAusenteEsCero()
{
    // May was never prepared: its side is zero. Against December of the
    // year before only the class 1 row exists there.
    const QVector<Fila> mayo = comparar(db(), opciones(1, false, {2015, 5}));
    // At level 1 with May empty, only the three March classes 1, 2 and 5 remain, each with c at 0
    // and d equal to a.
    QCOMPARE(mayo.size(), 3);
    QCOMPARE(fila(mayo, QStringLiteral("1"))->c, 0.0);
    QCOMPARE(fila(mayo, QStringLiteral("1"))->pc, 0.0);
    QCOMPARE(fila(mayo, QStringLiteral("1"))->d(), 6350.0);
    const QVector<Fila> anterior = comparar(db(), opciones(1, false, {2014, 12}));
    QCOMPARE(fila(anterior, QStringLiteral("1"))->c, 5000.0);
    // 6,350 - 5,000 = 1,350; class 2 has no December row, so it reads 0.
    QCOMPARE(fila(anterior, QStringLiteral("1"))->d(), 1350.0);
    QCOMPARE(fila(anterior, QStringLiteral("2"))->c, 0.0);
}

void TstComparativos::sinPrepararSeNombra()
{
    // Neither May nor June was prepared: the user is told which months to
    // prepare instead of a report of "0 cuentas".
    try {
        Opciones o = opciones(2, false, {2015, 5});
        o.corte = {2015, 6};
        // Both cuts are empty, so the call is refused; the message names the cut before the
        // versus.
        comparar(db(), o);
        QFAIL("no refusal");
    } catch (const BalanceError &e) {
        QCOMPARE(e.mensaje, QStringLiteral("Prepare primero el balance de [2015-06] y [2015-05]: en la preparación del "
                                           "balance elija cada mes como \"Periodo Incial\" y \"Periodo Final\" y pulse "
                                           "\">> Preparar \"; cada mes preparado así queda guardado para comparar."));
    }
    OpcionesMeses m;
    m.compania = kCompania;
    m.ano = 2015;
    m.tramo = Tramo::SegundoSemestre;
    try {
        // The second half of 2015 has no snapshot at all.
        Comparativos::meses(db(), m);
        QFAIL("no refusal");
    } catch (const BalanceError &e) {
        QVERIFY2(e.mensaje.startsWith(QStringLiteral("Prepare primero el balance de [2015-07], [2015-08], [2015-09], "
                                                     "[2015-10], [2015-11] y [2015-12]: ")),
                 qPrintable(e.mensaje));
    }
    // Part of the span prepared: the report prints and names the months read as 0.
    m.tramo = Tramo::PrimerSemestre;
    // In the first half-year, February, March and April are stored, so January, May and June print
    // as zero and are named.
    const QString t = texto(informeMeses(db(), m));
    QVERIFY2(t.contains(QStringLiteral("Meses sin preparar (en cero): [2015-01], [2015-05], [2015-06]")), qPrintable(t));
    // Against May, only that month is named.
    const QString mayo = texto(informe(db(), opciones(1, false, {2015, 5})));
    QVERIFY2(mayo.contains(QStringLiteral("Meses sin preparar (en cero): [2015-05]")), qPrintable(mayo));
}

void TstComparativos::rechazos_data()
{
    QTest::addColumn<QString>("compania");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("mensaje");
    // The period must be 1 to 12 and the level 1 to 9, and the company must exist; each refusal
    // carries its own message.
    QTest::newRow("nivel 0") << QString(kCompania) << 0 << 3 << QStringLiteral("El nivel debe estar entre 1 y 9, no 0");
    QTest::newRow("mes 13") << QString(kCompania) << 9 << 13 << QStringLiteral("El periodo debe estar entre 01 y 12, no 13");
    QTest::newRow("compania") << QStringLiteral("77") << 9 << 3 << QStringLiteral("No existe la compañía 77");
}

void TstComparativos::rechazos()
{
    QFETCH(QString, compania);
    QFETCH(int, nivel);
    QFETCH(int, mes);
    QFETCH(QString, mensaje);
    Opciones o = opciones(nivel, false, {2015, mes});
    o.compania = compania;
    try {
        comparar(db(), o);
        QFAIL("no refusal");
    } catch (const BalanceError &e) {
        QCOMPARE(e.mensaje, mensaje);
    }
}

void TstComparativos::meses_data()
{
    QTest::addColumn<int>("tramo");
    QTest::addColumn<int>("ano");
    QTest::addColumn<bool>("movimiento");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QVector<double>>("valores");
    QTest::addColumn<int>("filas");
    // Each value list holds one figure per month of the span, January first. The first half-year
    // at level 2 yields 7 rows: 1, 11, 13, 2, 4 and 5 from February and March, plus 9 from April.
    QTest::newRow("primer semestre, saldos")
        << int(Tramo::PrimerSemestre) << 2015 << false << "1" << QVector<double>{0, 7500, 6350, 0, 0, 0} << 7;
    QTest::newRow("primer semestre, movimiento")
        << int(Tramo::PrimerSemestre) << 2015 << true << "11" << QVector<double>{0, 700, -1350, 0, 0, 0} << 7;
    QTest::newRow("otro mes guardado") << int(Tramo::PrimerSemestre) << 2015 << false << "9"
                                       << QVector<double>{0, 0, 0, 1, 0, 0} << 7;
    // The year 2014 has only December's class 1 row, so there is one row with 5,000 in the twelfth
    // place.
    QTest::newRow("anual del ano anterior")
        << int(Tramo::Anual) << 2014 << false << "1" << QVector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5000} << 1;
}

void TstComparativos::meses()
{
    QFETCH(int, tramo);
    QFETCH(int, ano);
    QFETCH(bool, movimiento);
    QFETCH(QString, cuenta);
    QFETCH(QVector<double>, valores);
    QFETCH(int, filas);
    OpcionesMeses o;
    o.compania = kCompania;
    o.ano = ano;
    o.tramo = Tramo(tramo);
    o.nivel = 2;
    o.movimiento = movimiento;
    // The row count covers every account up to level 2 in any month of the span.
    const QVector<FilaMeses> fs = Comparativos::meses(db(), o);
    QCOMPARE(fs.size(), filas);
    for (const FilaMeses &f : fs)
        if (f.cuenta == cuenta)
            QCOMPARE(f.valores, valores);
}

void TstComparativos::informeImpreso()
{
    // Level 2 balances: the text shows the class total, group 11's 68.5039 share and its -1,350
    // difference.
    const QString t = texto(informe(db(), opciones(2, false)));
    QVERIFY2(t.contains(kTituloComparativo), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("[2015-03] VERSUS [2015-02]")));
    QVERIFY(t.contains(QStringLiteral("Saldos - Nivel 2")));
    QVERIFY(t.contains(QStringLiteral("6,350.00")));
    QVERIFY(t.contains(QStringLiteral("68.5039")));
    QVERIFY(t.contains(QStringLiteral("-1,350.00")));
    QVERIFY(!t.contains(QStringLiteral("117.")));   // a share above 100 prints as 0.0000
    // Account 1105 is level 3, so it is filtered out.
    QVERIFY(!t.contains(QStringLiteral("CUENTA 1105")));

    OpcionesMeses m;
    m.compania = kCompania;
    m.ano = 2015;
    m.tramo = Tramo::Anual;
    const QString anual = texto(informeMeses(db(), m));
    QVERIFY2(anual.contains(QStringLiteral("A N U A L E S")), qPrintable(anual));
    QVERIFY(anual.contains(QStringLiteral("DICIEMBRE")));
    // The monthly report prints amounts without decimals, unlike the comparative.
    QVERIFY(anual.contains(QStringLiteral("7,500")));
    QVERIFY(!anual.contains(QStringLiteral("7,500.00")));
}

void TstComparativos::hojaReleida()
{
    const QString ruta = m_dir.filePath(QStringLiteral("comparativo.xlsx"));
    {
        Xlsx::Workbook libro;
        // The sheet is filled from the same comparison as the report and saved before the scope
        // ends, then reloaded below to check what was actually written.
        llenarHoja(libro.addSheet(QStringLiteral("Comparativos")), db(), opciones(2, false));
        QVERIFY(libro.save(ruta));
    }
    QString error;
    const std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(ruta, &error);
    QVERIFY2(libro.has_value(), qPrintable(error));
    const Xlsx::Sheet &h = libro->sheet(1);
    QCOMPARE(h.text(1, 2), QStringLiteral("EMPRESA DE PRUEBA"));
    QCOMPARE(h.text(3, 2), QStringLiteral("C O M P A R A T I V O S"));
    QCOMPARE(h.text(4, 2), QStringLiteral("[2015-03] VERSUS [2015-02]"));
    QCOMPARE(h.text(kFilaTitulos, 3), QStringLiteral("[2015-03]"));
    QCOMPARE(h.text(kFilaTitulos, 5), QStringLiteral("[2015-02]"));
    // Six level-2 rows sit below the heading row: 1, 11, 13, 2, 4 and 5. Group 11 is the second of
    // them, in row 8, so kFilaTitulos is 6.
    QCOMPARE(h.lastRow(), kFilaTitulos + 6);
    // Row of group 11: 4,350 | 68.5039 | 5,700 | 76 | -1,350 | 0
    QCOMPARE(h.text(8, 1), QStringLiteral("11"));
    // Columns 3 to 8 hold a, pa, c, pc, d and pd.
    QCOMPARE(h.value(8, 3).number(), 4350.0);
    // The share is stored rounded to four decimals; QCOMPARE on doubles tolerates only the last
    // digits, so the raw 68.50393… would not match.
    QCOMPARE(h.value(8, 4).number(), 68.5039);
    QCOMPARE(h.value(8, 5).number(), 5700.0);
    QCOMPARE(h.value(8, 6).number(), 76.0);
    QCOMPARE(h.value(8, 7).number(), -1350.0);
    QCOMPARE(h.value(8, 8).number(), 0.0);
    // Shares are formatted with four decimals.
    QCOMPARE(h.style(8, 4).numFmt, QStringLiteral("#,##0.0000"));
}

void TstComparativos::hojaMesesReleida()
{
    const QString ruta = m_dir.filePath(QStringLiteral("semestre.xlsx"));
    OpcionesMeses o;
    o.compania = kCompania;
    o.ano = 2015;
    o.tramo = Tramo::PrimerSemestre;
    o.nivel = 1;
    {
        Xlsx::Workbook libro;
        llenarHojaMeses(libro.addSheet(QStringLiteral("Semestre")), db(), o);
        QVERIFY(libro.save(ruta));
    }
    const std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(ruta);
    QVERIFY(libro.has_value());
    const Xlsx::Sheet &h = libro->sheet(1);
    // Row 3 names the span; columns 3 to 8 are January to June, one per month.
    QCOMPARE(h.text(3, 2), QStringLiteral("Primer Semestre"));
    QCOMPARE(h.text(kFilaTitulos, 3), QStringLiteral("ENERO"));
    QCOMPARE(h.text(kFilaTitulos, 8), QStringLiteral("JUNIO"));
    QCOMPARE(h.lastColumn(), 8);
    QCOMPARE(h.text(kFilaTitulos + 1, 1), QStringLiteral("1"));
    // For class 1, January is 0 in column 3, then February is 7,500 and March is 6,350.
    QCOMPARE(h.value(kFilaTitulos + 1, 4).number(), 7500.0);
    QCOMPARE(h.value(kFilaTitulos + 1, 5).number(), 6350.0);
}

void TstComparativos::cli()
{
    const QString xlsx = m_dir.filePath(QStringLiteral("cli.xlsx"));
    // Runs the command line on the same database file; --versus-periodo accepts 2 without a
    // leading zero.
    CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("comparativo"), m_base,
                              QStringLiteral("--compania"), kCompania, QStringLiteral("--anio"), QStringLiteral("2015"),
                              QStringLiteral("--periodo"), QStringLiteral("03"), QStringLiteral("--versus-anio"),
                              QStringLiteral("2015"), QStringLiteral("--versus-periodo"), QStringLiteral("2"),
                              QStringLiteral("--nivel"), QStringLiteral("1"), QStringLiteral("--movimiento"),
                              QStringLiteral("--salida"), xlsx});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("[2015-03] VERSUS [2015-02]")), qPrintable(r.out));
    const std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(xlsx);
    QVERIFY(libro.has_value());
    // --movimiento at level 1 puts class 1's March movement, -1,150, in the first data row.
    QCOMPARE(libro->sheet(1).text(5, 2), QStringLiteral("Movimiento - Nivel 1"));
    QCOMPARE(libro->sheet(1).value(kFilaTitulos + 1, 3).number(), -1150.0);

    const QString pdf = m_dir.filePath(QStringLiteral("anual.pdf"));
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("anual"), m_base, QStringLiteral("--compania"),
                       kCompania, QStringLiteral("--anio"), QStringLiteral("2015"), QStringLiteral("--salida"), pdf});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // Only checks that a non-empty PDF was written.
    QVERIFY(QFileInfo(pdf).size() > 0);

    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("semestral"), m_base, QStringLiteral("--compania"),
                       kCompania, QStringLiteral("--anio"), QStringLiteral("2015"), QStringLiteral("--semestre"),
                       QStringLiteral("3"), QStringLiteral("--salida"), pdf});
    // Semester 3 is refused, and the error names the option.
    QVERIFY(r.status != 0);
    QVERIFY2(r.err.contains(QStringLiteral("--semestre")), qPrintable(r.err));
}

void TstComparativos::preparacionDeUnMesEsComparable()
{
    // Preparing January alone stores its snapshot; the comparison reads it:
    // 130505 holds 2,500 after the sale of 15 January, class 1 7,500.
    PreparacionBalance(db()).preparar(kCompania, PeriodoBalance::calcular(2015, 1, 1));
    // January is cut against the default versus, February: 130505 shows 2,500 against 1,800, and
    // 2,500 / 7,500 = 33.3333 of class 1.
    Opciones o = opciones(9, false);
    o.corte = {2015, 1};
    const QVector<Fila> fs = comparar(db(), o);
    QCOMPARE(fila(fs, QStringLiteral("130505"))->a, 2500.0);
    QCOMPARE(fila(fs, QStringLiteral("130505"))->c, 1800.0);
    QCOMPARE(fila(fs, QStringLiteral("1"))->a, 7500.0);
    QCOMPARE(cuatro(fila(fs, QStringLiteral("130505"))->pa), 33.3333);
}

QTEST_MAIN(TstComparativos)
#include "tst_comparativos.moc"
