/*
 * Builds a company K1 of its own in a fresh accounting database, with two voucher types, four
 * movement accounts, twelve cost centres and vouchers in February, March and April 2015, then
 * checks the InformesCostos results for the March options built by marzo(). initTestCase must run
 * first: every slot reads that data through the shared connection, and each expected figure is
 * traced from those vouchers. demoIgualAlBalance instead runs the command-line tool on the demo
 * company 01 and checks its state of results against a direct sum of the ledger.
 */
#include "CliRunner.h"
#include "Database.h"
#include "Engine.h"
#include "InformesCostos.h"
#include "Sinks.h"
#include "TestDb.h"
#include "VoucherWriter.h"
#include "Workbook.h"

#include <QtTest>

#include <cmath>

// The reports by cost centre: the matrix of accounts against the slots
// (prefixes, the remainder column, an empty slot), its text file, the level
// that fills the slots, the cost balance and the state of results, and the
// demo's state of results against the ledger.
namespace {

// A company apart from the demo's 01, so the demo's own movements never enter the March figures.
const QString kCia = QStringLiteral("K1");
const QString kGasto = QStringLiteral("51059981");
const QString kQuieto = QStringLiteral("51059982");   // no movement
const QString kIngreso = QStringLiteral("41359981");
const QString kBanco = QStringLiteral("11100581");

// Takes the line by value and returns the copy with its cost centre set, so each voucher's lines
// stay one brace list.
VoucherLine conCentro(VoucherLine l, const QString &centro)
{
    l.centroCosto = centro;
    return l;
}

// The range kGasto to kQuieto holds only the two expense accounts, so the matrix has two rows; the
// income account 41359981 and the bank 11100581 fall outside it.
InformesCostos::Opciones marzo()
{
    InformesCostos::Opciones o;
    o.compania = kCia;
    o.cuentaDe = kGasto;
    o.cuentaA = kQuieto;
    o.desde = QDate(2015, 3, 1);
    o.hasta = QDate(2015, 3, 31);
    o.columnas[2].codigo.clear();   // an empty slot
    return o;
}

} // namespace

class TstCostos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void matriz_data();
    void matriz();
    void columnasPorNivel_data();
    void columnasPorNivel();
    void archivoPlano();
    void informeMatriz();
    void balancePorCentro();
    void hojaResultados();
    void demoIgualAlBalance();

private:
    QSqlDatabase db() const { return m_c->db(); }
    void asiento(const QString &tipo, const QDate &fecha, const QVector<VoucherLine> &lineas);
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
};

// Each voucher is written for company K1 at midnight of its date; in every call below the debits
// equal the credits.
void TstCostos::asiento(const QString &tipo, const QDate &fecha, const QVector<VoucherLine> &lineas)
{
    Voucher v;
    v.compania = kCia;
    v.tipo = tipo;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    v.lineas = lineas;
    VoucherWriter(db(), 1).crear(v);
}

void TstCostos::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("costos.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // K1 takes its NIT, city and officers from company 01's row, with year 2015 to match the
    // vouchers.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                  "CEDULAREVISOR, CEDULACONTADOR, ANO) SELECT ?, NIT, 'PRUEBA DE COSTOS', "
                                  "CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR, '2015' FROM COMPANIA "
                                  "WHERE CODIGOCOMPANIA = '01'"),
             {kCia});
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'ZZ', 'DIARIO', '0')"), {kCia});
    // The 500 posted on 1105 with type X appears in no expected figure below.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'NX', 'SOLO NIIF', 'X')"), {kCia});
    TestDb::cuentasDeMovimiento(db(), {kGasto, kQuieto, kIngreso, kBanco});
    // The bank account takes no cost centre, and no voucher gives it one.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET RECIBECENTROCOSTO = 'S' WHERE CUENTA IN (?, ?, ?)"),
             {kGasto, kQuieto, kIngreso});
    QStringList centros{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("21")};
    // Adds 1105 to 1113, nine four-character centres, one more than the eight report slots.
    for (int c = 1105; c <= 1113; ++c)
        centros << QString::number(c);
    TestDb::centrosDeCosto(db(), centros);
    // February: 1,000 on "11" (before the period) and income 50 on "12".
    asiento(QStringLiteral("ZZ"), QDate(2015, 2, 10),
            {conCentro(VoucherLine::debito(kGasto, 1000), QStringLiteral("11")),
             conCentro(VoucherLine::credito(kIngreso, 50), QStringLiteral("12")), VoucherLine::credito(kBanco, 950)});
    // March: 100 - 10 on "1105", 7 on "12", 40 on "21", 3 without centre; income 300 on "12".
    asiento(QStringLiteral("ZZ"), QDate(2015, 3, 5),
            {conCentro(VoucherLine::debito(kGasto, 100), QStringLiteral("1105")),
             conCentro(VoucherLine::debito(kGasto, 7), QStringLiteral("12")),
             conCentro(VoucherLine::debito(kGasto, 40), QStringLiteral("21")), VoucherLine::debito(kGasto, 3),
             VoucherLine::credito(kBanco, 150)});
    // Bank 310 against 10 back on 1105 and 300 of income on 12, so 1105 nets 100 - 10 = 90 in
    // March.
    asiento(QStringLiteral("ZZ"), QDate(2015, 3, 31),
            {VoucherLine::debito(kBanco, 310), conCentro(VoucherLine::credito(kGasto, 10), QStringLiteral("1105")),
             conCentro(VoucherLine::credito(kIngreso, 300), QStringLiteral("12"))});
    // IFRS only: never counts.
    asiento(QStringLiteral("NX"), QDate(2015, 3, 6),
            {conCentro(VoucherLine::debito(kGasto, 500), QStringLiteral("1105")), VoucherLine::credito(kBanco, 500)});
    // April: after the period.
    asiento(QStringLiteral("ZZ"), QDate(2015, 4, 1),
            {conCentro(VoucherLine::debito(kGasto, 66), QStringLiteral("12")), VoucherLine::credito(kBanco, 66)});
}

// For kGasto over March: 1105 nets 90, centre 12 has 7, the cleared third slot stays 0, and the
// eighth column holds 43 = 40 on 21 + 3 without centre. The total, 97, is 90 + 7; the movement,
// 140, is every March line on the account netted (100 - 10 + 7 + 40 + 3); the prior balance is
// February's 1,000. The NX 500 and the April 66 appear nowhere.
void TstCostos::matriz_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QList<double>>("columnas");   // eight columns, total, S, T
    QTest::newRow("1105 en la 1, 21 solo en la 8, ranura vacía en cero")
        << kGasto << QList<double>{90, 7, 0, 0, 0, 0, 0, 43, 97, 1000, 140};
    QTest::newRow("sin movimiento: ceros") << kQuieto << QList<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void TstCostos::matriz()
{
    QFETCH(QString, cuenta);
    QFETCH(QList<double>, columnas);
    const QVector<InformesCostos::FilaMatriz> filas = InformesCostos::matriz(db(), marzo());
    QCOMPARE(filas.size(), 2);
    // Rows are found by account, so their order is not part of the check.
    const auto it = std::find_if(filas.begin(), filas.end(), [&](const auto &f) { return f.cuenta == cuenta; });
    QVERIFY(it != filas.end());
    for (int k = 0; k < 8; ++k)
        QCOMPARE(it->columnas[k], columnas[k]);
    QCOMPARE(it->total, columnas[8]);
    QCOMPARE(it->saldoAnterior, columnas[9]);
    QCOMPARE(it->movimiento, columnas[10]);
}

// At level 4 the slots take the four-character centres in order, 1105 to 1112, leaving 1113
// without a slot; no centre has five characters, so level 5 leaves all eight slots empty.
void TstCostos::columnasPorNivel_data()
{
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QStringList>("codigos");
    QTest::newRow("4") << 4 << QStringList{"1105", "1106", "1107", "1108", "1109", "1110", "1111", "1112"};
    QTest::newRow("5: ninguno") << 5 << QStringList{"", "", "", "", "", "", "", ""};
}

void TstCostos::columnasPorNivel()
{
    QFETCH(int, nivel);
    QFETCH(QStringList, codigos);
    const InformesCostos::Columnas c = InformesCostos::columnasPorNivel(db(), nivel);
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(c[k].codigo, codigos[k]);
        QCOMPARE(c[k].titulo, codigos[k].isEmpty() ? QString() : QStringLiteral("CENTRO ") + codigos[k]);
    }
}

void TstCostos::archivoPlano()
{
    const QString path = TestDb::tarvoDir() + QStringLiteral("/Acumulado.Text");
    InformesCostos::Opciones o = marzo();
    o.conSaldo = true;
    QString error;
    QVERIFY2(InformesCostos::escribirPlano(db(), o, path, &error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Fields are star-separated: account, name, the 1.000 prior balance with dot thousands, the
    // eight columns, the total 97, and 860, which equals 1,000 less the 140 movement.
    QVERIFY2(lineas.contains(QStringLiteral("51059981*CUENTA 51059981*1.000*90*7*0*0*0*0*0*43*97*860")),
             qPrintable(lineas.join(QLatin1Char('\n'))));
    QVERIFY(lineas.contains(QStringLiteral("51059982*CUENTA 51059982*0*0*0*0*0*0*0*0*0*0*0")));
    // The first level opens first and closes last with the totals of both accounts.
    QCOMPARE(lineas.first(), QStringLiteral("5*GASTOS"));
    QCOMPARE(lineas.last(), QStringLiteral(" *TOTAL  GASTOS*1.000*90*7*0*0*0*0*0*43*97*860"));
    QCOMPARE(lineas.size(), 4 + 2 + 4);   // four level headers, two accounts, four footers
    // Run again: the file is written anew, not appended.
    QVERIFY(InformesCostos::escribirPlano(db(), o, path, &error));
    QFile g(path);
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(g.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), lineas.size());
}

void TstCostos::informeMatriz()
{
    // The same matrix as a report; its printed account row shows the eight columns and the total
    // but neither the prior balance nor the movement.
    BalanceReports::Informe inf = InformesCostos::informeMatriz(db(), marzo());
    QCOMPARE(inf.report.title(), QStringLiteral("Informe de Movimiento Presupuestal"));   // the preview's title
    Rpt::TextSink sink;
    QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
    const QString t = sink.text();
    QVERIFY2(t.contains(QStringLiteral("MOVIMIENTO DE CENTRO DE COSTOS")), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("Periodo : 01/03/2015 - 31/03/2015")));
    QVERIFY(t.contains(QStringLiteral("ADMINISTRACIÓN")));
    QVERIFY(t.contains(QStringLiteral("TOTAL GENERAL")));
    bool linea = false;
    // simplified() collapses the column padding to single spaces, and any one of the lines naming
    // the account may match.
    for (const QString &l : t.split(QLatin1Char('\n')))
        if (l.contains(QStringLiteral("CUENTA 51059981")))
            linea = linea || l.simplified() == QStringLiteral("51059981 CUENTA 51059981 90 7 0 0 0 0 0 43 97");
    QVERIFY2(linea, qPrintable(t));
}

void TstCostos::balancePorCentro()
{
    // Rows come grouped by cost centre, the no-centre group first, then by account; unlike the
    // matrix, the income account 41359981 appears even though it lies outside marzo()'s account
    // range.
    const QVector<InformesCostos::FilaBalance> filas = InformesCostos::balance(db(), marzo(), InformesCostos::Agrupar::CentroCosto);
    struct Esperado { const char *grupo, *cuenta; double anterior, debe, haber; };
    // Centre 11 has only February's 1,000 and no March movement; 1105 shows 100 debit and 10
    // credit with the NX 500 left out; centre 12's income starts at -50, February's credit.
    const Esperado esperados[] = {
        {"", "51059981", 0, 3, 0},        {"11", "51059981", 1000, 0, 0}, {"1105", "51059981", 0, 100, 10},
        {"12", "41359981", -50, 0, 300}, {"12", "51059981", 0, 7, 0},   {"21", "51059981", 0, 40, 0},
    };
    QCOMPARE(filas.size(), int(std::size(esperados)));
    for (int i = 0; i < filas.size(); ++i) {
        QCOMPARE(filas[i].grupo, QString::fromLatin1(esperados[i].grupo));
        QCOMPARE(filas[i].cuenta, QString::fromLatin1(esperados[i].cuenta));
        QCOMPARE(filas[i].saldoAnterior, esperados[i].anterior);
        QCOMPARE(filas[i].debe, esperados[i].debe);
        QCOMPARE(filas[i].haber, esperados[i].haber);
    }
    QCOMPARE(filas[3].ingreso(), true);
    QCOMPARE(filas[3].nombreGrupo, QStringLiteral("CENTRO 12"));
    const QVector<InformesCostos::FilaBalance> uno =
        InformesCostos::balance(db(), marzo(), InformesCostos::Agrupar::CentroCosto, QStringLiteral("12"));
    QCOMPARE(uno.size(), 2);
    BalanceReports::Informe inf = InformesCostos::informeBalance(db(), marzo(), InformesCostos::Agrupar::CentroCosto,
                                                                QStringLiteral("12"));
    Rpt::TextSink sink;
    QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
    const QString t = sink.text();
    QVERIFY2(t.contains(QStringLiteral("Periodo 01 mar 2015 Hasta 31 mar 2015")), qPrintable(t));
    // Income 350 (sign reversed), costs 7, profit 343; in the period 300, 7, 293.
    for (const QString &s : {QStringLiteral("350,00"), QStringLiteral("343,00"), QStringLiteral("293,00")})
        QVERIFY2(t.contains(s), qPrintable(s));
    QVERIFY(t.contains(QStringLiteral("Utillidad Periodo")));
}

void TstCostos::hojaResultados()
{
    // Sheet rows and columns count from 1. Column 2 carries the accumulated income (350), column 3
    // the costs (7) and column 4 the period figure (300 for income, 293 for profit), so the income
    // line leaves column 3 empty.
    Xlsx::Workbook libro;
    InformesCostos::llenarHojaResultados(libro.addSheet(), db(), marzo(), true, QStringLiteral("12"));
    const Xlsx::Sheet &h = libro.sheet(1);
    QCOMPARE(h.text(1, 1), QStringLiteral("ESTADO DE RESULTADOS POR CENTRO DE COSTOS"));
    QCOMPARE(h.text(3, 1), QStringLiteral("Periodo 01 mar 2015 Hasta 31 mar 2015"));
    QCOMPARE(h.text(5, 1), QStringLiteral("CENTRO 12"));
    QCOMPARE(h.text(5, 2), QStringLiteral("Ingresos Acumulados"));
    QCOMPARE(h.text(6, 1), QStringLiteral("41359981  CUENTA 41359981"));
    QCOMPARE(h.value(6, 2).number(), 350.0);   // income column
    QCOMPARE(h.value(6, 4).number(), 300.0);
    QVERIFY(h.text(6, 3).isEmpty());
    // Its period line in columns 6 to 11.
    QCOMPARE(h.text(7, 6), QStringLiteral("ZZ-3-3"));
    QCOMPARE(h.text(7, 7), QStringLiteral("31 mar 2015"));
    QCOMPARE(h.value(7, 11).number(), 300.0);
    QCOMPARE(h.text(8, 1), QStringLiteral("51059981  CUENTA 51059981"));
    QCOMPARE(h.value(8, 3).number(), 7.0);    // cost column
    QCOMPARE(h.text(10, 1), QStringLiteral("Total CENTRO 12"));
    // 343 = 350 - 7 accumulated and 293 = 300 - 7 for the period; with only one centre, the grand
    // total equals it.
    QCOMPARE(h.text(11, 1), QStringLiteral("Ganancia Acumulada"));
    QCOMPARE(h.value(11, 2).number(), 343.0);
    QCOMPARE(h.value(11, 4).number(), 293.0);
    QCOMPARE(h.text(13, 1), QStringLiteral("TOTAL GENERAL"));
    QCOMPARE(h.text(14, 1), QStringLiteral("Ganancia Acumulado"));
    QCOMPARE(h.value(14, 2).number(), 343.0);
}

void TstCostos::demoIgualAlBalance()
{
    // A second connection of its own to the same database file, separate from m_c.
    const QString path = m_path;
    TestDb::Connection c(path);
    // The demo company's fiscal year sets the June-to-November dates passed to the tool.
    const int ano = Db::valueText(Db::scalar(c.db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"))).toInt();
    const QString salida = TestDb::tarvoDir() + QStringLiteral("/costos.xlsx");
    // Runs the tool's cost report for company 01 from June 1 to November 30 at level 2 into an
    // xlsx workbook, whose last row carries the accumulated profit.
    const CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("costos"), path, QStringLiteral("--compania"),
                                    QStringLiteral("01"), QStringLiteral("--desde"), QStringLiteral("%1-06-01").arg(ano),
                                    QStringLiteral("--hasta"), QStringLiteral("%1-11-30").arg(ano), QStringLiteral("--nivel"),
                                    QStringLiteral("2"), QStringLiteral("--salida"), salida});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QString error;
    const std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(salida, &error);
    QVERIFY2(libro.has_value(), qPrintable(error));
    const Xlsx::Sheet &h = libro->sheet(1);
    QCOMPARE(h.text(1, 1), QStringLiteral("ESTADO DE RESULTADOS POR CENTRO DE COSTOS"));
    const int ultima = h.lastRow();
    QCOMPARE(h.text(ultima, 1), QStringLiteral("Ganancia Acumulado"));
    // The trial balance's classes 4 to 7 from 1 January to 30 November, fiscal lines.
    QSqlQuery q = Db::exec(c.db(), QStringLiteral(
        "SELECT SUM(M.VALORDEBITO) - SUM(M.VALORCREDITO), "
        "SUM(CASE WHEN M.FECHA >= ? THEN M.VALORDEBITO - M.VALORCREDITO ELSE 0 END) FROM MOVIMIENTOCONTABLE M "
        "JOIN TIPOCOMPROBANTE T ON (T.CODIGOCOMPANIA = M.CODIGOCOMPANIA AND T.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE) "
        "WHERE M.CODIGOCOMPANIA = '01' AND T.TIPO <> 'X' AND SUBSTRING(M.CUENTA FROM 1 FOR 1) IN ('4', '5', '6', '7') "
        "AND M.FECHA >= ? AND M.FECHA < ?"),
        {QDateTime(QDate(ano, 6, 1), QTime(0, 0)), QDateTime(QDate(ano, 1, 1), QTime(0, 0)),
         QDateTime(QDate(ano, 12, 1), QTime(0, 0))});
    QVERIFY(Db::next(q));
    // acumulado is debits minus credits from 1 January, and periodo is the part from June 1 on.
    // The parameters bind in order: June 1 for the CASE, then the 1 January lower bound and the
    // exclusive 1 December upper bound, which keeps every time on November 30.
    const double acumulado = q.value(0).toDouble(), periodo = q.value(1).toDouble();
    // A sum above 1,000 in size stops the comparison from passing on two zeros.
    QVERIFY(std::abs(acumulado) > 1000);
    // The sheet shows profit, credits minus debits, so the ledger sums are negated; both sides are
    // rounded to cents before comparing.
    QCOMPARE(std::round(h.value(ultima, 2).number() * 100) / 100, std::round(-acumulado * 100) / 100);
    QCOMPARE(std::round(h.value(ultima, 4).number() * 100) / 100, std::round(-periodo * 100) / 100);
    // The same run to .pdf: the matrix with the level's columns.
    const QString pdf = TestDb::tarvoDir() + QStringLiteral("/costos.pdf");
    // The same dates without --nivel, written as a PDF; only its size is checked.
    const CliRun p = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("costos"), path, QStringLiteral("--compania"),
                                    QStringLiteral("01"), QStringLiteral("--desde"), QStringLiteral("%1-06-01").arg(ano),
                                    QStringLiteral("--hasta"), QStringLiteral("%1-11-30").arg(ano), QStringLiteral("--salida"), pdf});
    QVERIFY2(p.status == 0, qPrintable(p.err));
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

QTEST_MAIN(TstCostos)
#include "tst_costos.moc"
