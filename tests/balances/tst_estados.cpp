/*
 * Tests the financial statements engine on the fixture database: monto sums an account or prefix
 * with its opening balance, and procesar computes and stores a statement's lines. lineas and
 * ultimoProceso read back the stored figures and the last run, while porcentaje, lineasImpresas
 * and informe shape the printout. guardarLineas validates edited definitions, and corvela-cli runs
 * the closing and prints statements. initTestCase fills the fixture once and defines BGA and BGP;
 * definir later replaces whole statements, so the slots share one database and rely on running in
 * declared order. The demo and CLI slots build databases of their own instead.
 */
#include "BalanceFixture.h"
#include "CliRunner.h"
#include "Database.h"
#include "Engine.h"
#include "EstadosFinancieros.h"
#include "PeriodoBalance.h"
#include "PreparacionBalance.h"
#include "Sinks.h"
#include "TestDb.h"
#include "Workbook.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using BalanceFixture::kCompania;
using namespace EstadosFinancieros;

namespace {

// The fixture's balances at 31 December 2015 (fiscal lines, closing voucher
// not taken): 110505 1,500; 111005 2,800; 130505 1,800; 281505 -3,800;
// 413505 -2,500; 4140 -150; 510505 300; 613505 50.
// At 28 February 2015: 110505 1,700; 111005 4,000; 130505 1,800; 281505 -5,000;
// 413505 -2,500.

struct L
{
    // Line number; other lines name it in suma to add into it.
    int linea;
    const char *titulo;
    // Number of the line this one adds into; 0 adds into nothing.
    int suma;
    // 'T' title, 'D' detail taking its accounts, 'S' sum of the lines that add into it.
    char tipo;
    // Account codes or prefixes; each becomes one LINEASCUENTAS row, numbered from 1 within the
    // line.
    QStringList cuentas;
    // Line of another statement this one reads, with origen choosing which: 'A' a BGA line and 'P'
    // a BGP line, as the CSF and FLC definitions below use.
    int ext = 0;
    char origen = ' ';
};

// Replaces the whole definition of a statement code: its accounts, lines and stored figures are
// deleted first, so a second call with the same code leaves only the second set. Every line, and
// the fixture company's stored row for it, gets 7 in all three figure columns, so a check can tell
// a line no run touched (still 7) from one a run wrote.
void definir(const QSqlDatabase &db, const QString &codigo, const QVector<L> &ls)
{
    Db::exec(db, QStringLiteral("DELETE FROM LINEASCUENTAS WHERE CODIGO = ?"), {codigo});
    Db::exec(db, QStringLiteral("DELETE FROM LINEASINFORMES WHERE CODIGO = ?"), {codigo});
    Db::exec(db, QStringLiteral("DELETE FROM VALORESINFORMES WHERE CODIGO = ?"), {codigo});
    for (const L &l : ls) {
        Db::exec(db, QStringLiteral("INSERT INTO LINEASINFORMES (CODIGO, LINEA, TITULO, LINEASUMA, TIPO, VALOR, "
                                    "VALORCOMPARATIVO, VALORC, LINEASUMAEXT, ORIGENEXTERNA) "
                                    "VALUES (?, ?, ?, ?, ?, 7, 7, 7, ?, ?)"),
                 {codigo, l.linea, QString::fromLatin1(l.titulo), l.suma, QString(QLatin1Char(l.tipo)), l.ext,
                  QString(QLatin1Char(l.origen))});
        // The fixture company's figures of an earlier run.
        Db::exec(db, QStringLiteral("INSERT INTO VALORESINFORMES (CODIGOCOMPANIA, CODIGO, LINEA, VALOR, VALORCOMPARATIVO, "
                                    "VALORC) VALUES (?, ?, ?, 7, 7, 7)"),
                 {kCompania, codigo, l.linea});
        int item = 0;
        for (const QString &c : l.cuentas)
            Db::exec(db, QStringLiteral("INSERT INTO LINEASCUENTAS (CODIGO, LINEA, ITEM, CUENTA) VALUES (?, ?, ?, ?)"),
                     {codigo, l.linea, ++item, c});
    }
}

// Linear search by line number; an absent line yields a default-constructed Linea, so a check on a
// missing line compares against its defaults instead of failing here.
Linea linea(const QVector<Linea> &ls, int n)
{
    for (const Linea &l : ls)
        if (l.linea == n)
            return l;
    return {};
}

// Options for the fixture company; an invalid comparacion asks for no comparative column, and
// ultimoProceso then reports the comparison as an invalid date.
Opciones opciones(const QString &codigo, const QDate &final, const QDate &comparacion = {})
{
    Opciones o;
    o.compania = kCompania;
    o.codigo = codigo;
    o.final = final;
    o.comparacion = comparacion;
    return o;
}

// A render failure is only logged; the text gathered so far is still returned, so the caller's
// contains() checks are what fail.
QString texto(BalanceReports::Informe inf)
{
    Rpt::TextSink sink;
    const Rpt::RenderResult r = Rpt::render(inf.report, *inf.fuente, sink);
    if (!r.ok)
        qWarning() << r.error;
    return sink.text();
}

// The two cut-off dates whose account balances the comment above lists.
const QDate kFin(2015, 12, 31);
const QDate kFebrero(2015, 2, 28);

} // namespace

class TstEstados : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_c.reset(); }
    void cuentaOPrefijo_data();
    void cuentaOPrefijo();
    void saldoContable_data();
    void saldoContable();
    void lineasDeSumaEnOrden();
    void comparativoLlegaALosTotales();
    void corridaSinComparativoLimpiaTodo();
    void cadaCompaniaConservaSusCifras();
    void mensualTomaSoloElMes();
    void mensualConservaLaApertura();
    void porCentroDeCosto();
    void mayorYBalancesSumaTresColumnas();
    void patrimonioDebitosYCreditos();
    void cambiosExigenBalanceComparativo();
    void cambiosYFlujoDeCaja();
    void porcentajes_data();
    void porcentajes();
    void impresionTitulosYCeros();
    void guardarLineasRechaza_data();
    void guardarLineasRechaza();
    void guardarLineasConservaCifras();
    void demoCuadraConElBalanceDePrueba();
    void resultadosDelAnoCerrado();
    void demoCerradoConservaElResultado();
    void cliEscribePdfYHoja();

private:
    QSqlDatabase db() const { return m_c->db(); }
    std::unique_ptr<TestDb::Connection> m_c;
    // Holds the CLI slot's PDF and workbook; it is deleted with the test object.
    QTemporaryDir m_dir;
};

void TstEstados::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("estados.fdb")));
    BalanceFixture::llenar(db());
    // The fresh database has no statement lines, so the statements below are exactly what definir
    // writes.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM LINEASINFORMES")).toInt(), 0);
    // BGA tests the order of sums: 10 and 20 feed 50, while 70 feeds 40 although 40 comes first;
    // 30 names class 12, which has no accounts, and 5 is a title.
    definir(db(), QStringLiteral("BGA"),
            {{5, "ACTIVO", 0, 'T', {}},
             {10, "CAJA", 50, 'D', {QStringLiteral("1105")}},
             {20, "BANCOS", 50, 'D', {QStringLiteral("111005")}},
             {30, "INVERSIONES", 100, 'D', {QStringLiteral("12")}},
             {40, "SUBTOTAL TEMPRANO", 100, 'S', {}},
             {50, "DISPONIBLE", 100, 'S', {}},
             {60, "DEUDORES", 100, 'D', {QStringLiteral("13")}},
             {70, "BANCOS TARDIO", 40, 'D', {QStringLiteral("1110")}},
             {100, "TOTAL ACTIVO", 0, 'S', {}}});
    definir(db(), QStringLiteral("BGP"),
            {{10, "OTROS PASIVOS", 100, 'D', {QStringLiteral("28")}},
             {100, "TOTAL PASIVO", 300, 'S', {}},
             {200, "RESULTADO", 300, 'D', {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}},
             {300, "PASIVO Y PATRIMONIO", 0, 'S', {}}});
}

void TstEstados::cuentaOPrefijo_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<double>("valor");
    QTest::newRow("cuenta de movimiento exacta") << QStringLiteral("110505") << 1500.0;
    // 1,500 of 110505 plus 2,800 of 111005; the class adds 130505's 1,800 for 6,100.
    QTest::newRow("grupo: todas las de debajo") << QStringLiteral("11") << 4300.0;
    QTest::newRow("clase") << QStringLiteral("1") << 6100.0;
    QTest::newRow("cuenta resumen con lineas propias") << QStringLiteral("4140") << -150.0;
    QTest::newRow("sin lineas NIIF") << QStringLiteral("5") << 300.0;
    QTest::newRow("deudores sin la nota NIIF") << QStringLiteral("130505") << 1800.0;
    // Class 3 stays 0 because the closing voucher is not taken while the year is open.
    QTest::newRow("sin cierre del ano en curso") << QStringLiteral("3") << 0.0;
    QTest::newRow("codigo sin cuentas") << QStringLiteral("12") << 0.0;
}

void TstEstados::cuentaOPrefijo()
{
    QFETCH(QString, cuenta);
    QFETCH(double, valor);
    QCOMPARE(monto(db(), kCompania, cuenta, {}, kFin, 2015).valor(), valor);
}

void TstEstados::saldoContable_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("centro");
    QTest::addColumn<int>("ano");
    QTest::addColumn<double>("apertura");
    QTest::addColumn<double>("valor");
    // An opening of 500 debit less 200 credit is 300, added to the year's 1,500 for 1,800.
    QTest::newRow("cuenta, D menos C del ano") << QStringLiteral("110505") << QString() << 2015 << 300.0 << 1800.0;
    // The same 300 opening plus group 11's 4,300.
    QTest::newRow("prefijo") << QStringLiteral("11") << QString() << 2015 << 300.0 << 4600.0;
    // Only the 2014 row opens that year: 1,000 plus 1,500.
    QTest::newRow("otro ano") << QStringLiteral("110505") << QString() << 2014 << 1000.0 << 2500.0;
    // Credits of 100 and 40 open at -140; adding 413505's -2,500 and 4140's -150 gives -2,790.
    QTest::newRow("todos los centros") << QStringLiteral("41") << QString() << 2015 << -140.0 << -2790.0;
    // Only centre 01's -100 opening and 413505's -2,500; 4140's -150 falls outside centre 01.
    QTest::newRow("un centro") << QStringLiteral("41") << QStringLiteral("01") << 2015 << -100.0 << -2600.0;
    // Year 0 matches no opening row, leaving the bare 1,500.
    QTest::newRow("sin apertura") << QStringLiteral("110505") << QString() << 0 << 0.0 << 1500.0;
}

void TstEstados::saldoContable()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, centro);
    QFETCH(int, ano);
    QFETCH(double, apertura);
    QFETCH(double, valor);
    // Opening balances not recorded as vouchers; only this test has them.
    const auto limpiar = qScopeGuard([this] { Db::exec(db(), QStringLiteral("DELETE FROM SALDOCONTABLE")); });
    // The 130505 row lies outside every account and prefix the rows ask for, so it must never show
    // up in their sums.
    const struct
    {
        const char *cuenta, *tipo;
        double valor;
        const char *centro, *ano;
    } filas[] = {{"110505", "D", 500, nullptr, "2015"}, {"110505", "C", 200, nullptr, "2015"},
                 {"110505", "D", 1000, nullptr, "2014"}, {"413505", "C", 100, "01", "2015"},
                 {"413505", "C", 40, "02", "2015"},       {"130505", "D", 999, nullptr, "2015"}};
    for (const auto &f : filas)
        Db::exec(db(), QStringLiteral("INSERT INTO SALDOCONTABLE (CODIGOCOMPANIA, CUENTA, TIPO, VALOR, "
                                      "CODIGOCENTROCOSTO, ANO) VALUES (?, ?, ?, ?, ?, ?)"),
                 {kCompania, QString::fromLatin1(f.cuenta), QString::fromLatin1(f.tipo), f.valor,
                  f.centro ? QVariant(QString::fromLatin1(f.centro)) : QVariant(QMetaType(QMetaType::QString)),
                  QString::fromLatin1(f.ano)});
    const Monto m = monto(db(), kCompania, cuenta, {}, kFin, ano, centro);
    QCOMPARE(m.apertura, apertura);
    QCOMPARE(m.valor(), valor);
}

void TstEstados::lineasDeSumaEnOrden()
{
    const QVector<Linea> ls = procesar(db(), opciones(QStringLiteral("BGA"), kFin));
    QCOMPARE(linea(ls, 10).valor, 1500.0);
    QCOMPARE(linea(ls, 20).valor, 2800.0);
    QCOMPARE(linea(ls, 30).valor, 0.0);
    QCOMPARE(linea(ls, 50).valor, 4300.0);   // its two detail lines
    QCOMPARE(linea(ls, 60).valor, 1800.0);
    // Line 70 feeds line 40, whose turn came before it: 40 holds the figure
    // but passed nothing on to the total.
    QCOMPARE(linea(ls, 40).valor, 2800.0);
    // 50's 4,300 plus 60's 1,800; 30 added 0, and 40 added nothing.
    QCOMPARE(linea(ls, 100).valor, 6100.0);
    // A title line carries no figure.
    QCOMPARE(linea(ls, 5).valor, 0.0);
    // What was stored is what was computed.
    const QVector<Linea> guardadas = lineas(db(), QStringLiteral("BGA"), kCompania);
    QCOMPARE(linea(guardadas, 100).valor, 6100.0);
    // A run without comparison stores 0 in the comparative column, not definir's 7.
    QCOMPARE(linea(guardadas, 100).valorComparativo, 0.0);
    const Proceso p = ultimoProceso(db(), kCompania, QStringLiteral("BGA"));
    QVERIFY(p.existe);
    QCOMPARE(p.final, kFin);
    QVERIFY(!p.comparacion.isValid());
}

void TstEstados::comparativoLlegaALosTotales()
{
    const QVector<Linea> ls = procesar(db(), opciones(QStringLiteral("BGA"), kFin, kFebrero));
    QCOMPARE(linea(ls, 10).valorComparativo, 1700.0);
    QCOMPARE(linea(ls, 20).valorComparativo, 4000.0);
    // February's 1,700 plus 4,000.
    QCOMPARE(linea(ls, 50).valorComparativo, 5700.0);
    QCOMPARE(linea(ls, 100).valorComparativo, 7500.0);   // through the sum line
    QCOMPARE(linea(ls, 100).valor, 6100.0);
    QCOMPARE(ultimoProceso(db(), kCompania, QStringLiteral("BGA")).comparacion, kFebrero);
}

void TstEstados::corridaSinComparativoLimpiaTodo()
{
    // The first run stores a comparison; the second, without one, must wipe the comparative and
    // credit columns of every stored line rather than leave February's figures behind.
    procesar(db(), opciones(QStringLiteral("BGA"), kFin, kFebrero));
    const QVector<Linea> ls = procesar(db(), opciones(QStringLiteral("BGA"), kFin));
    for (const Linea &l : lineas(db(), QStringLiteral("BGA"), kCompania)) {
        QCOMPARE(l.valorComparativo, 0.0);
        QCOMPARE(l.valorC, 0.0);
    }
    QCOMPARE(linea(ls, 100).valor, 6100.0);
    QVERIFY(!ultimoProceso(db(), kCompania, QStringLiteral("BGA")).comparacion.isValid());
}

void TstEstados::cadaCompaniaConservaSusCifras()
{
    // A second company without movement runs the same statement after the
    // fixture's company: each keeps and prints its own figures and dates.
    const QString otra = QStringLiteral("E2");
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                  "CEDULAREVISOR, CEDULACONTADOR, ANO) VALUES (?, 800100300, 'OTRA EMPRESA', '11001', 0, "
                                  "0, 0, '2015')"),
             {otra});
    auto quitar = qScopeGuard([&] {
        Db::exec(db(), QStringLiteral("DELETE FROM VALORESINFORMES WHERE CODIGOCOMPANIA = ?"), {otra});
        Db::exec(db(), QStringLiteral("DELETE FROM PROCESOSINFORMES WHERE CODIGOCOMPANIA = ?"), {otra});
        Db::exec(db(), QStringLiteral("DELETE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {otra});
    });
    // The fixture company runs first, so the checks below show that the second company's run
    // overwrote neither its stored figures nor its date.
    procesar(db(), opciones(QStringLiteral("BGA"), kFin));
    Opciones o = opciones(QStringLiteral("BGA"), kFebrero);
    o.compania = otra;
    // E2 has no movement, so its total is 0.
    QCOMPARE(linea(procesar(db(), o), 100).valor, 0.0);

    QCOMPARE(linea(lineas(db(), QStringLiteral("BGA"), kCompania), 100).valor, 6100.0);
    QCOMPARE(linea(lineas(db(), QStringLiteral("BGA"), otra), 100).valor, 0.0);
    QCOMPARE(ultimoProceso(db(), kCompania, QStringLiteral("BGA")).final, kFin);
    QCOMPARE(ultimoProceso(db(), otra, QStringLiteral("BGA")).final, kFebrero);
    // informe prints the fixture company: its name, the month and year of kFin and the stored
    // 6,100 total.
    const QString t = texto(informe(db(), opciones(QStringLiteral("BGA"), kFin)));
    QVERIFY2(t.contains(QStringLiteral("EMPRESA DE PRUEBA")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("A Diciembre - 2015")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("6,100.00")), qPrintable(t));
}

void TstEstados::mensualTomaSoloElMes()
{
    Opciones o = opciones(QStringLiteral("BGA"), QDate(2015, 3, 31), kFebrero);
    // mensual makes each column the movement within its own month rather than the balance to date.
    o.mensual = true;
    const QVector<Linea> ls = procesar(db(), o);
    QCOMPARE(linea(ls, 10).valor, -150.0);              // March: +150 -300
    QCOMPARE(linea(ls, 20).valor, -1200.0);
    QCOMPARE(linea(ls, 10).valorComparativo, 700.0);    // February
    QCOMPARE(linea(ls, 60).valorComparativo, -700.0);
    // February's 700 into cash and -700 out of debtors cancel, so the total's comparative is 0.
    QCOMPARE(linea(ls, 100).valorComparativo, 0.0);
}

// The opening balance outside vouchers (SALDOCONTABLE) of the year also
// opens a monthly run.
void TstEstados::mensualConservaLaApertura()
{
    // Cleared even if a check fails, so no other slot sees this opening.
    const auto limpiar = qScopeGuard([this] { Db::exec(db(), QStringLiteral("DELETE FROM SALDOCONTABLE")); });
    Db::exec(db(), QStringLiteral("INSERT INTO SALDOCONTABLE (CODIGOCOMPANIA, CUENTA, TIPO, VALOR, ANO) "
                                  "VALUES (?, '110505', 'D', 500, '2015')"),
             {kCompania});
    Opciones o = opciones(QStringLiteral("BGA"), QDate(2015, 3, 31), kFebrero);
    o.mensual = true;
    const QVector<Linea> ls = procesar(db(), o);
    QCOMPARE(linea(ls, 10).valor, 350.0);               // 500 - 150 of March
    QCOMPARE(linea(ls, 10).valorComparativo, 1200.0);   // 500 + 700 of February
}

void TstEstados::porCentroDeCosto()
{
    Opciones o = opciones(QStringLiteral("BGP"), kFin);
    QCOMPARE(linea(procesar(db(), o), 200).valor, -2300.0);   // -2,500 -150 +300 +50
    o.centroCosto = QStringLiteral("01");
    const QVector<Linea> ls = procesar(db(), o);
    QCOMPARE(linea(ls, 200).valor, -2500.0);                 // only the income of centre 01
    QCOMPARE(linea(ls, 10).valor, 0.0);
    // The centre is stored with the run.
    QCOMPARE(ultimoProceso(db(), kCompania, QStringLiteral("BGP")).centroCosto, QStringLiteral("01"));
}

void TstEstados::mayorYBalancesSumaTresColumnas()
{
    definir(db(), QStringLiteral("MB"),
            {{10, "CAJA", 100, 'D', {QStringLiteral("110505")}},
             {20, "INGRESOS", 100, 'D', {QStringLiteral("4")}},
             {100, "SUMAS", 200, 'S', {}},
             {200, "GRAN TOTAL", 0, 'S', {}}});
    Opciones o = opciones(QStringLiteral("MB"), QDate(2015, 3, 31));
    // With inicial set, MB's columns become March debits (valor), March credits (valorC) and the
    // balance before 1 March (valorComparativo).
    o.inicial = QDate(2015, 3, 1);
    const QVector<Linea> ls = procesar(db(), o);
    QCOMPARE(linea(ls, 10).valor, 150.0);              // debits of March
    QCOMPARE(linea(ls, 10).valorC, 300.0);             // credits
    QCOMPARE(linea(ls, 10).valorComparativo, 1700.0);  // balance before 1 March
    // Income: 150 credited in March, on a -2,500 balance before it.
    QCOMPARE(linea(ls, 20).valorC, 150.0);
    QCOMPARE(linea(ls, 20).valorComparativo, -2500.0);
    // Every column travels up both sum lines.
    QCOMPARE(linea(ls, 200).valor, 150.0);
    // Credits 300 + 150; the comparative below is 1,700 - 2,500.
    QCOMPARE(linea(ls, 200).valorC, 450.0);
    QCOMPARE(linea(ls, 200).valorComparativo, -800.0);
}

void TstEstados::patrimonioDebitosYCreditos()
{
    definir(db(), QStringLiteral("CPA"),
            {{10, "PASIVOS", 100, 'D', {QStringLiteral("28")}},
             {100, "TOTAL", 0, 'S', {}}});
    const QVector<Linea> ls = procesar(db(), opciones(QStringLiteral("CPA"), kFin));
    QCOMPARE(linea(ls, 10).valorComparativo, 1200.0);   // debits
    QCOMPARE(linea(ls, 10).valorC, 5000.0);             // credits
    QCOMPARE(linea(ls, 10).valor, 3800.0);              // credits - debits
    // The sum line carries valor and valorC alike.
    QCOMPARE(linea(ls, 100).valor, 3800.0);
    QCOMPARE(linea(ls, 100).valorC, 5000.0);
}

void TstEstados::cambiosExigenBalanceComparativo()
{
    definir(db(), QStringLiteral("CSF"), {{10, "CAJA", 100, 'D', {}, 10, 'A'}, {100, "TOTAL", 0, 'S', {}}});
    // Both balance sheets run without comparison, the state the checks below must refuse.
    procesar(db(), opciones(QStringLiteral("BGA"), kFin));
    procesar(db(), opciones(QStringLiteral("BGP"), kFin));
    Opciones o = opciones(QStringLiteral("CSF"), kFin);
    // Not confirmed: nothing computed.
    try {
        // Without balanceConfirmado the run is refused before anything is computed.
        procesar(db(), o);
        QFAIL("processed without the confirmation");
    } catch (const Rechazo &r) {
        QVERIFY2(r.mensaje().contains(QStringLiteral("no se calculó nada")), qPrintable(r.mensaje()));
    }
    // Confirmed, but the balance sheet's last run had no comparison.
    o.balanceConfirmado = true;
    // CSF and FLC both need the balance sheets' last runs to carry a comparison.
    for (const QString &codigo : {QStringLiteral("CSF"), QStringLiteral("FLC")}) {
        o.codigo = codigo;
        try {
            procesar(db(), o);
            QFAIL("used a comparison that was not computed");
        } catch (const Rechazo &r) {
            QVERIFY2(r.mensaje().contains(QStringLiteral("comparativo")), qPrintable(r.mensaje()));
        }
    }
    // Still definir's 7: the refused runs wrote nothing.
    QCOMPARE(linea(lineas(db(), QStringLiteral("CSF"), kCompania), 10).valor, 7.0);   // untouched
    // Only one side comparative: refused too.
    procesar(db(), opciones(QStringLiteral("BGA"), kFin, kFebrero));
    o.codigo = QStringLiteral("CSF");
    QVERIFY_THROWS_EXCEPTION(Rechazo, procesar(db(), o));
}

void TstEstados::cambiosYFlujoDeCaja()
{
    definir(db(), QStringLiteral("CSF"),
            {{10, "CAJA", 100, 'D', {}, 10, 'A'},
             {20, "DEUDORES", 100, 'D', {}, 60, 'A'},
             {30, "PASIVOS", 100, 'D', {}, 10, 'P'},
             {100, "TOTAL", 0, 'S', {}}});
    definir(db(), QStringLiteral("FLC"),
            {{10, "CAJA", 100, 'D', {}, 10, 'A'},
             {20, "PASIVOS", 100, 'D', {}, 10, 'P'},
             {30, "SIN ORIGEN", 100, 'D', {QStringLiteral("11")}},
             {100, "EFECTO", 0, 'S', {}}});
    // Both sheets are compared against February, so each external line takes the balance at kFin
    // minus the balance at February.
    procesar(db(), opciones(QStringLiteral("BGA"), kFin, kFebrero));
    procesar(db(), opciones(QStringLiteral("BGP"), kFin, kFebrero));
    Opciones o = opciones(QStringLiteral("CSF"), kFin);
    o.balanceConfirmado = true;
    QVector<Linea> ls = procesar(db(), o);
    QCOMPARE(linea(ls, 10).valor, -200.0);    // 1,500 - 1,700
    QCOMPARE(linea(ls, 20).valor, 0.0);       // 1,800 - 1,800
    QCOMPARE(linea(ls, 30).valor, 1200.0);    // -3,800 - -5,000
    // -200 + 0 + 1,200.
    QCOMPARE(linea(ls, 100).valor, 1000.0);
    o.codigo = QStringLiteral("FLC");
    ls = procesar(db(), o);
    QCOMPARE(linea(ls, 10).valor, 200.0);     // cash effect: the opposite
    QCOMPARE(linea(ls, 20).valor, -1200.0);
    QCOMPARE(linea(ls, 30).valor, 0.0);       // a detail line takes no accounts here
    QCOMPARE(linea(ls, 100).valor, -1000.0);
}

void TstEstados::porcentajes_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("esperado");
    // porcentaje gives valor as a percentage of base: 50 of 100 is 50.
    QTest::newRow("mitad") << 50.0 << 100.0 << 50.0;
    QTest::newRow("todo") << 100.0 << 100.0 << 100.0;
    // A ratio beyond 100 in either direction gives 0, as 150 and -150 of 100 show; a zero base
    // also gives 0 instead of dividing.
    QTest::newRow("mas que su clase") << 150.0 << 100.0 << 0.0;
    QTest::newRow("negativo grande") << -150.0 << 100.0 << 0.0;
    QTest::newRow("negativo") << -30.0 << 100.0 << -30.0;
    QTest::newRow("base cero") << 5.0 << 0.0 << 0.0;
}

void TstEstados::porcentajes()
{
    QFETCH(double, valor);
    QFETCH(double, base);
    QFETCH(double, esperado);
    QCOMPARE(porcentaje(valor, base), esperado);
}

void TstEstados::impresionTitulosYCeros()
{
    definir(db(), QStringLiteral("BGA"),
            {{5, "ACTIVO", 0, 'T', {}},
             {10, "CAJA", 100, 'D', {QStringLiteral("1105")}},
             {20, "INVERSIONES", 100, 'D', {QStringLiteral("12")}},
             {30, "DEUDORES", 100, 'D', {QStringLiteral("13")}},
             {40, "GRANDE", 100, 'D', {QStringLiteral("1110")}},
             {100, "TOTAL ACTIVO", 0, 'S', {}}});
    // GRANDE: banks 2,800 and liabilities -3,800.
    Db::exec(db(), QStringLiteral("INSERT INTO LINEASCUENTAS (CODIGO, LINEA, ITEM, CUENTA) VALUES ('BGA', 40, 2, '28')"));
    const QVector<Linea> ls = procesar(db(), opciones(QStringLiteral("BGA"), kFin));
    QCOMPARE(linea(ls, 40).valor, -1000.0);   // 2,800 - 3,800
    // 1,500 + 0 + 1,800 - 1,000.
    QCOMPARE(linea(ls, 100).valor, 2300.0);
    // lineasImpresas drops INVERSIONES, a detail line at zero, but keeps the ACTIVO title; the
    // rest stay in line order.
    const QVector<Linea> impresas = lineasImpresas(ls, QStringLiteral("BGA"), false);
    QStringList titulos;
    for (const Linea &l : impresas)
        titulos << l.titulo;
    QCOMPARE(titulos, (QStringList{QStringLiteral("ACTIVO"), QStringLiteral("CAJA"), QStringLiteral("DEUDORES"),
                                   QStringLiteral("GRANDE"), QStringLiteral("TOTAL ACTIVO")}));
    // informe runs BGA again and prints it with the company name, 'A Diciembre - 2015' for kFin,
    // and each line's share of the 2,300 total.
    const QString t = texto(informe(db(), opciones(QStringLiteral("BGA"), kFin)));
    QVERIFY2(t.contains(QStringLiteral("BALANCE GENERAL - ACTIVO")), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("EMPRESA DE PRUEBA")));
    QVERIFY(t.contains(QStringLiteral("A Diciembre - 2015")));
    QVERIFY(t.contains(QStringLiteral("ACTIVO")));
    QVERIFY(!t.contains(QStringLiteral("INVERSIONES")));
    QVERIFY(t.contains(QStringLiteral("1,500.00")));
    QVERIFY(t.contains(QStringLiteral("65.2174")));     // 1,500 of 2,300
    QVERIFY(t.contains(QStringLiteral("-43.4783")));    // -1,000 of 2,300
    QVERIFY(t.contains(QStringLiteral("78.2609")));     // 1,800 of 2,300
    // The total line's own share.
    QVERIFY(t.contains(QStringLiteral("100.0000")));
    // With the income accounts under DEUDORES the total falls to -350: every
    // line is then larger than its total and prints 0.0000.
    Db::exec(db(), QStringLiteral("UPDATE LINEASCUENTAS SET CUENTA = '13' WHERE CODIGO = 'BGA' AND LINEA = 30"));
    // Class 4 adds -2,650 to DEUDORES.
    Db::exec(db(), QStringLiteral("INSERT INTO LINEASCUENTAS (CODIGO, LINEA, ITEM, CUENTA) VALUES ('BGA', 30, 2, '4')"));
    const QVector<Linea> otra = procesar(db(), opciones(QStringLiteral("BGA"), kFin));
    QCOMPARE(linea(otra, 30).valor, -850.0);   // 1,800 - 2,650
    QCOMPARE(linea(otra, 100).valor, -350.0);
    const QString t2 = texto(informe(db(), opciones(QStringLiteral("BGA"), kFin)));
    QVERIFY2(t2.contains(QStringLiteral("0.0000")), qPrintable(t2));
    QVERIFY(!t2.contains(QStringLiteral("-428.5714")));
}

void TstEstados::guardarLineasRechaza_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("origen");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("mensaje");
    // Each row breaks one rule, and the expected text is a fragment of the refusal: a line above
    // zero, a unique line number (10 repeats the good line), a known type, a title of at most 40
    // characters, an origin of A or P, and an account of at most 15 characters.
    QTest::newRow("linea cero") << 0 << "D" << "X" << "" << "11" << "mayor que cero";
    QTest::newRow("linea repetida") << 10 << "D" << "X" << "" << "11" << "repetida";
    QTest::newRow("tipo desconocido") << 30 << "Z" << "X" << "" << "11" << "D (detalle)";
    QTest::newRow("titulo largo") << 30 << "D" << QString(41, QLatin1Char('A')) << "" << "11" << "40 caracteres";
    QTest::newRow("origen desconocido") << 30 << "D" << "X" << "Q" << "11" << "A (activo) o P";
    QTest::newRow("cuenta larga") << 30 << "D" << "X" << "" << "1234567890123456" << "15 caracteres";
}

void TstEstados::guardarLineasRechaza()
{
    QFETCH(int, numero);
    QFETCH(QString, tipo);
    QFETCH(QString, titulo);
    QFETCH(QString, origen);
    QFETCH(QString, cuenta);
    QFETCH(QString, mensaje);
    // The stored CPA line with account 31 is what a refused save must leave intact.
    definir(db(), QStringLiteral("CPA"), {{10, "UNA", 0, 'D', {QStringLiteral("31")}}});
    Linea buena;
    buena.linea = 10;
    buena.titulo = QStringLiteral("UNA");
    buena.tipo = QLatin1Char('D');
    Linea mala;
    mala.linea = numero;
    mala.titulo = titulo;
    mala.tipo = tipo.at(0);
    // An empty origin becomes a blank, the value that lines without an external origin carry.
    mala.origenExterna = origen.isEmpty() ? QLatin1Char(' ') : origen.at(0);
    mala.cuentas = {cuenta};
    try {
        // The valid line comes first, so the stored state below shows that the refusal stops the
        // whole list, not just the bad line.
        guardarLineas(db(), QStringLiteral("CPA"), {buena, mala});
        QFAIL("saved");
    } catch (const Rechazo &r) {
        QVERIFY2(r.mensaje().contains(mensaje), qPrintable(r.mensaje()));
    }
    // Nothing written: the stored line keeps its account.
    const QVector<Linea> ls = lineas(db(), QStringLiteral("CPA"), kCompania);
    QCOMPARE(ls.size(), 1);
    QCOMPARE(ls.first().cuentas, QStringList{QStringLiteral("31")});
}

void TstEstados::guardarLineasConservaCifras()
{
    definir(db(), QStringLiteral("CPA"), {{10, "UNA", 0, 'D', {QStringLiteral("31")}}});   // figures 7
    QVector<Linea> ls = lineas(db(), QStringLiteral("CPA"), kCompania);
    ls[0].titulo = QStringLiteral("CAMBIADA");
    ls[0].cuentas = {QStringLiteral("3105"), QStringLiteral("3305")};
    Linea nueva;
    nueva.linea = 20;
    nueva.titulo = QStringLiteral("NUEVA");
    nueva.tipo = QLatin1Char('S');
    ls.append(nueva);
    guardarLineas(db(), QStringLiteral("CPA"), ls);
    const QVector<Linea> guardadas = lineas(db(), QStringLiteral("CPA"), kCompania);
    QCOMPARE(guardadas.size(), 2);
    QCOMPARE(guardadas[0].titulo, QStringLiteral("CAMBIADA"));
    QCOMPARE(guardadas[0].valor, 7.0);
    QCOMPARE(guardadas[0].cuentas, (QStringList{QStringLiteral("3105"), QStringLiteral("3305")}));
    // A line new to the statement starts with 0 figures.
    QCOMPARE(guardadas[1].valor, 0.0);
    QCOMPARE(guardadas[1].tipo, QLatin1Char('S'));
}

void TstEstados::demoCuadraConElBalanceDePrueba()
{
    // A separate database, so the statements earlier slots redefined don't affect it; its company
    // and year are read from it.
    TestDb::Connection demo(TestDb::newAccounting(QStringLiteral("demo-estados.fdb"), true));
    const QSqlDatabase d = demo.db();
    const QString compania = Db::valueText(Db::scalar(d, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    const int ano = Db::scalar(d, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}).toInt();
    QVERIFY(ano > 2000);
    // Every statement has its lines; no opening balances outside vouchers.
    for (const Estado &e : estados())
        QVERIFY2(!lineas(d, QString::fromLatin1(e.codigo)).isEmpty(), e.codigo);
    QCOMPARE(Db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM SALDOCONTABLE")).toInt(), 0);

    PreparacionBalance p(d);
    // Preparing months 1 to 12 fills BALANCES, whose class rows clase reads rounded to cents.
    p.preparar(compania, PeriodoBalance::deCompania(d, compania, 1, 12));
    auto clase = [&](const char *c) {
        return Fmt::Round2(Db::scalar(d, QStringLiteral("SELECT SALDO FROM BALANCES WHERE CODIGOCOMPANIA = ? AND CUENTA = ?"),
                                      {compania, QString::fromLatin1(c)})
                               .toDouble());
    };
    Opciones o;
    o.compania = compania;
    o.final = QDate(ano, 12, 31);
    o.codigo = QStringLiteral("BGA");
    const QVector<Linea> activo = procesar(d, o);
    o.codigo = QStringLiteral("BGP");
    const QVector<Linea> pasivo = procesar(d, o);
    // Rounded to cents, so that sums of doubles compare exactly.
    const double totalActivo = Fmt::Round2(linea(activo, 100).valor);
    QVERIFY(totalActivo > 0);
    QCOMPARE(totalActivo, clase("1"));
    QCOMPARE(Fmt::Round2(linea(pasivo, 100).valor), clase("2"));
    QCOMPARE(Fmt::Round2(linea(pasivo, 200).valor),
             Fmt::Round2(clase("3") + clase("4") + clase("5") + clase("6") + clase("7")));
    // Assets = liabilities + equity + the year's result.
    QCOMPARE(Fmt::Round2(linea(activo, 100).valor + linea(pasivo, 300).valor), 0.0);
    // The income statement's net result is the year's result of the balance sheet.
    o.codigo = QStringLiteral("GyP");
    const QVector<Linea> resultados = procesar(d, o);
    QCOMPARE(Fmt::Round2(linea(resultados, 200).valor), Fmt::Round2(linea(pasivo, 160).valor));
}

// After the closing (CIERRE = ANO) the balance takes the closing voucher of
// 2015; the income statement and the equity changes still read the year.
void TstEstados::resultadosDelAnoCerrado()
{
    // Marks 2015 as closed; the guard sets CIERRE back to NULL even if a check fails.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERRE = '2015' WHERE CODIGOCOMPANIA = ?"), {kCompania});
    const auto reabrir = qScopeGuard([this] {
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERRE = NULL WHERE CODIGOCOMPANIA = ?"), {kCompania});
    });
    definir(db(), QStringLiteral("GyP"),
            {{10, "INGRESOS", 100, 'D', {QStringLiteral("4")}},
             {20, "GASTOS", 100, 'D', {QStringLiteral("5"), QStringLiteral("6")}},
             {100, "UTILIDAD", 0, 'S', {}}});
    // Compared with 30 June, a date before the closing.
    QVector<Linea> ls = procesar(db(), opciones(QStringLiteral("GyP"), kFin, QDate(2015, 6, 30)));
    // Income: -2,500 - 150; expenses below: 300 + 50.
    QCOMPARE(linea(ls, 10).valor, -2650.0);
    QCOMPARE(linea(ls, 20).valor, 350.0);
    QCOMPARE(linea(ls, 100).valor, -2300.0);
    QCOMPARE(linea(ls, 100).valorComparativo, -2300.0);   // June: before the closing anyway
    // The balance sheet of the closed year does take the closing.
    QCOMPARE(linea(procesar(db(), opciones(QStringLiteral("BGP"), kFin)), 200).valor, 50.0);

    definir(db(), QStringLiteral("CPA"),
            {{30, "RESULTADOS DEL EJERCICIO", 100, 'D',
              {QStringLiteral("36"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}},
             {100, "TOTAL PATRIMONIO", 0, 'S', {}}});
    // 2,650 of credits less 350 of debits gives 2,300, the income statement's -2,300 with the sign
    // turned.
    ls = procesar(db(), opciones(QStringLiteral("CPA"), kFin));
    QCOMPARE(linea(ls, 30).valorComparativo, 350.0);    // expenses of the year
    QCOMPARE(linea(ls, 30).valorC, 2650.0);             // income of the year
    QCOMPARE(linea(ls, 30).valor, 2300.0);
    QCOMPARE(linea(ls, 100).valor, 2300.0);
}

// The demo year, closed with corvela-cli: the statements of the year show
// the same result as before the closing.
void TstEstados::demoCerradoConservaElResultado()
{
    const QString base = TestDb::newAccounting(QStringLiteral("demo-cierre-estados.fdb"), true);
    QString compania;
    int ano = 0;
    {
        TestDb::Connection c(base);
        compania = Db::valueText(Db::scalar(c.db(), QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
        ano = Db::scalar(c.db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}).toInt();
    }
    // Opens a new connection on every call, so the second call reads what the CLI process wrote to
    // the file.
    auto cifras = [&]() {
        TestDb::Connection c(base);
        Opciones o;
        o.compania = compania;
        o.final = QDate(ano, 12, 31);
        o.codigo = QStringLiteral("GyP");
        const double gyp = Fmt::Round2(linea(procesar(c.db(), o), 200).valor);
        o.codigo = QStringLiteral("CPA");
        const double cpa = Fmt::Round2(linea(procesar(c.db(), o), 30).valor);
        o.codigo = QStringLiteral("BGP");
        const QVector<Linea> bgp = procesar(c.db(), o);
        const double balance = Fmt::Round2(linea(bgp, 140).valor + linea(bgp, 160).valor);
        return std::tuple{gyp, cpa, balance};
    };
    const auto [gypAntes, cpaAntes, balanceAntes] = cifras();
    // Before the closing the three agree up to sign, with CPA credit-positive.
    QCOMPARE(gypAntes, -232514968.0);
    QCOMPARE(cpaAntes, 232514968.0);
    QCOMPARE(balanceAntes, -232514968.0);
    // Runs the CLI closing as a separate process for the company on 31 December of its year; a
    // nonzero status fails and shows its stderr.
    const CliRun r = runCorvelaCli({QStringLiteral("cierre"), base, QStringLiteral("--compania"), compania,
                                    QStringLiteral("--fecha"), QStringLiteral("%1-12-31").arg(ano)});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The same three figures after the closing.
    const auto [gyp, cpa, balance] = cifras();
    QCOMPARE(gyp, -232514968.0);
    QCOMPARE(cpa, 232514968.0);
    QCOMPARE(balance, -232514968.0);
}

void TstEstados::cliEscribePdfYHoja()
{
    const QString base = TestDb::newAccounting(QStringLiteral("cli-estados.fdb"), true);
    int ano = 0;
    {
        TestDb::Connection c(base);
        // The earliest year in the demo; the company code 01 is passed on the command line.
        ano = Db::scalar(c.db(), QStringLiteral("SELECT MIN(ANO) FROM COMPANIA")).toInt();
    }
    const QString hasta = QStringLiteral("%1-12-31").arg(ano);
    const QString pdf = m_dir.filePath(QStringLiteral("bga.pdf"));
    CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("estado"), base, QStringLiteral("--compania"),
                              QStringLiteral("01"), QStringLiteral("--codigo"), QStringLiteral("BGA"),
                              QStringLiteral("--hasta"), hasta, QStringLiteral("--salida"), pdf});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // Only the PDF's presence and non-zero size are checked.
    QVERIFY(QFileInfo(pdf).size() > 0);

    // The cash flow without a comparison: refused, nothing written.
    const QString flc = m_dir.filePath(QStringLiteral("flc.xlsx"));
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("estado"), base, QStringLiteral("--compania"),
                       QStringLiteral("01"), QStringLiteral("--codigo"), QStringLiteral("FLC"), QStringLiteral("--hasta"),
                       hasta, QStringLiteral("--salida"), flc});
    QVERIFY(r.status != 0);
    QVERIFY2(r.err.contains(QStringLiteral("comparativo")), qPrintable(r.err));
    // A refused run must not leave a workbook behind.
    QVERIFY(!QFileInfo::exists(flc));

    // With one, the balance sheet is processed first and the workbook written.
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("estado"), base, QStringLiteral("--compania"),
                       QStringLiteral("01"), QStringLiteral("--codigo"), QStringLiteral("flc"), QStringLiteral("--hasta"),
                       hasta, QStringLiteral("--comparar"), QStringLiteral("%1-06-30").arg(ano),
                       QStringLiteral("--salida"), flc});
    // The code was given in lowercase and still accepted; the sheet's title cell and a column
    // header are checked.
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QString error;
    const std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(flc, &error);
    QVERIFY2(libro.has_value(), qPrintable(error));
    QCOMPARE(libro->sheet(1).text(3, 1), QStringLiteral("FLUJO DE CAJA"));
    QCOMPARE(libro->sheet(1).text(6, 2), QStringLiteral("Concepto"));

    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("estado"), base, QStringLiteral("--compania"),
                       QStringLiteral("01"), QStringLiteral("--codigo"), QStringLiteral("XX"), QStringLiteral("--hasta"),
                       hasta, QStringLiteral("--salida"), pdf});
    // An unknown code fails, and the error lists the valid codes, starting with BGA, BGP.
    QVERIFY(r.status != 0);
    QVERIFY(r.err.contains(QStringLiteral("BGA, BGP")));
}

QTEST_MAIN(TstEstados)
#include "tst_estados.moc"
