#include "BalanceFixture.h"
#include "BalanceReports.h"
#include "Database.h"
#include "DiarioOficial.h"
#include "Engine.h"
#include "PreparacionBalance.h"
#include "Sinks.h"
#include "TestDb.h"
#include "Workbook.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using BalanceFixture::kCompania;
using namespace BalanceReports;

namespace {

// The text of a laid-out report, its lines without blank runs.
QString texto(Informe inf)
{
    Rpt::TextSink sink;
    const Rpt::RenderResult r = Rpt::render(inf.report, *inf.fuente, sink);
    if (!r.ok)
        qWarning() << r.error;
    return sink.text();
}

QStringList lineas(const QString &t)
{
    QStringList out;
    for (QString l : t.split(QLatin1Char('\n'))) {
        l = l.simplified();
        if (!l.isEmpty())
            out << l;
    }
    return out;
}

// The lines that begin with an account code, as "code name amounts...".
QStringList filasDeCuentas(const QString &t)
{
    static const QRegularExpression cuenta(QStringLiteral("^\\d+ CUENTA "));
    QStringList out;
    for (const QString &l : lineas(t))
        if (cuenta.match(l).hasMatch())
            out << l;
    return out;
}

QString totales(const QString &t)
{
    for (const QString &l : lineas(t))
        if (l.startsWith(QStringLiteral("T O T A L E S")))
            return l;
    return {};
}

} // namespace

class TstBalanceReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_c.reset(); }
    void reglaDelSaldoActual_data();
    void reglaDelSaldoActual();
    void balancePruebaCompleto();
    void nivelCortaLaProfundidad_data();
    void nivelCortaLaProfundidad();
    void balancePorClase();
    void detalleDeTerceros();
    void cuentaFueraDelPlan();
    void estadosCuadran();
    void mayorYBalances();
    void paginaDelGrafico();
    void graficoAgrupaLasPequenas();
    void planoSeparadoPorAsteriscos();
    void hojaSeLeeDeNuevo();
    void diarioOficial();
    void cliEscribePdf();

private:
    QSqlDatabase db() const { return m_c->db(); }
    Opciones opciones(int nivel = 9) const
    {
        Opciones o;
        o.compania = kCompania;
        o.nivel = nivel;
        return o;
    }
    std::unique_ptr<TestDb::Connection> m_c;
    QString m_path;
    QTemporaryDir m_dir;
};

void TstBalanceReports::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("reportes.fdb"));
    m_c = std::make_unique<TestDb::Connection>(m_path);
    BalanceFixture::llenar(db());
    // The company's own third party row gives the check digit; 800 is a
    // known third party of the detail, 900 is not.
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, RAZONSOCIAL) VALUES (800100200, '7', 'EMPRESA DE PRUEBA')"));
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, RAZONSOCIAL) VALUES (800, '1', 'CLIENTE OCHOCIENTOS')"));
    PreparacionBalance p(db());
    p.preparar(kCompania, PeriodoBalance::deCompania(db(), kCompania, 1, 12));
}

void TstBalanceReports::reglaDelSaldoActual_data()
{
    QTest::addColumn<double>("saldo");
    QTest::addColumn<double>("mostrado");
    QTest::newRow("cero") << 0.0 << 0.0;
    QTest::newRow("medio positivo") << 0.5 << 0.0;
    QTest::newRow("casi uno") << 0.99 << 0.0;
    QTest::newRow("uno") << 1.0 << 1.0;
    QTest::newRow("medio negativo") << -0.5 << -0.5;
    QTest::newRow("menos un centavo") << -0.01 << -0.01;
    QTest::newRow("menos medio centavo") << -0.005 << 0.0;
}

void TstBalanceReports::reglaDelSaldoActual()
{
    QFETCH(double, saldo);
    QFETCH(double, mostrado);
    QCOMPARE(saldoMostrado(saldo), mostrado);
}

void TstBalanceReports::balancePruebaCompleto()
{
    const QString t = texto(balancePrueba(db(), opciones()));
    QVERIFY2(t.contains(QStringLiteral("EMPRESA DE PRUEBA")), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("NIT 800.100.200-7")));
    QVERIFY(t.contains(QStringLiteral("BALANCE DE PRUEBA")));
    QVERIFY(t.contains(QStringLiteral("Periodo: Enero A Diciembre De 2015")));
    // Every account with figures, in account order; 3 and 9 have none (the
    // closing voucher does not count without "con cierre").
    const QStringList f = filasDeCuentas(t);
    const QStringList esperadas{
        "1 CUENTA 1 5,000.00 3,350.00 2,250.00 6,100.00",
        "11 CUENTA 11 5,000.00 850.00 1,550.00 4,300.00",
        "1105 CUENTA 1105 1,000.00 850.00 350.00 1,500.00",
        "110505 CUENTA 110505 1,000.00 850.00 350.00 1,500.00",
        "1110 CUENTA 1110 4,000.00 0.00 1,200.00 2,800.00",
        "111005 CUENTA 111005 4,000.00 0.00 1,200.00 2,800.00",
        "13 CUENTA 13 0.00 2,500.00 700.00 1,800.00",
        "1305 CUENTA 1305 0.00 2,500.00 700.00 1,800.00",
        "130505 CUENTA 130505 0.00 2,500.00 700.00 1,800.00",
        "2 CUENTA 2 -5,000.00 1,200.00 0.00 -3,800.00",
        "28 CUENTA 28 -5,000.00 1,200.00 0.00 -3,800.00",
        "2815 CUENTA 2815 -5,000.00 1,200.00 0.00 -3,800.00",
        "281505 CUENTA 281505 -5,000.00 1,200.00 0.00 -3,800.00",
        "4 CUENTA 4 0.00 0.00 2,650.00 -2,650.00",
        "41 CUENTA 41 0.00 0.00 2,650.00 -2,650.00",
        "4135 CUENTA 4135 0.00 0.00 2,500.00 -2,500.00",
        "413505 CUENTA 413505 0.00 0.00 2,500.00 -2,500.00",
        "4140 CUENTA 4140 0.00 0.00 150.00 -150.00",
        "5 CUENTA 5 0.00 300.00 0.00 300.00",
        "51 CUENTA 51 0.00 300.00 0.00 300.00",
        "5105 CUENTA 5105 0.00 300.00 0.00 300.00",
        "510505 CUENTA 510505 0.00 300.00 0.00 300.00",
        "6 CUENTA 6 0.00 50.00 0.00 50.00",
        "61 CUENTA 61 0.00 50.00 0.00 50.00",
        "6135 CUENTA 6135 0.00 50.00 0.00 50.00",
        "613505 CUENTA 613505 0.00 50.00 0.00 50.00",
    };
    QCOMPARE(f, esperadas);
    QCOMPARE(totales(t), QStringLiteral("T O T A L E S............................... 0.00 4,900.00 4,900.00 0.00"));
    // Without "Detallado" no detail block.
    QVERIFY(!t.contains(QStringLiteral("Detalle de Terceros")));
}

void TstBalanceReports::nivelCortaLaProfundidad_data()
{
    QTest::addColumn<int>("nivel");
    QTest::addColumn<int>("filas");
    QTest::addColumn<QString>("ultima");
    QTest::newRow("1") << 1 << 5 << QStringLiteral("6 CUENTA 6 0.00 50.00 0.00 50.00");
    QTest::newRow("2") << 2 << 11 << QStringLiteral("61 CUENTA 61 0.00 50.00 0.00 50.00");
    QTest::newRow("3") << 3 << 19 << QStringLiteral("6135 CUENTA 6135 0.00 50.00 0.00 50.00");
}

void TstBalanceReports::nivelCortaLaProfundidad()
{
    QFETCH(int, nivel);
    QFETCH(int, filas);
    QFETCH(QString, ultima);
    const QString t = texto(balancePrueba(db(), opciones(nivel)));
    const QStringList f = filasDeCuentas(t);
    QCOMPARE(f.size(), filas);
    QCOMPARE(f.last(), ultima);
    // The totals add the level-1 rows only: the same at any level.
    QCOMPARE(totales(t), QStringLiteral("T O T A L E S............................... 0.00 4,900.00 4,900.00 0.00"));
}

void TstBalanceReports::balancePorClase()
{
    Opciones o = opciones();
    o.clase = Clase::Pasivo;
    o.cuentaInicial = QStringLiteral("5");   // the range does not apply to a class
    const QString t = texto(balancePrueba(db(), o));
    QVERIFY(t.contains(QStringLiteral("P A S I V O")));
    const QStringList f = filasDeCuentas(t);
    QCOMPARE(f.size(), 4);
    for (const QString &l : f)
        QVERIFY2(l.startsWith(QLatin1Char('2')), qPrintable(l));

    // A range of the whole balance.
    o = opciones();
    o.cuentaInicial = QStringLiteral("4");
    o.cuentaFinal = QStringLiteral("5105");
    const QStringList r = filasDeCuentas(texto(balancePrueba(db(), o)));
    QCOMPARE(r.first(), QStringLiteral("4 CUENTA 4 0.00 0.00 2,650.00 -2,650.00"));
    QCOMPARE(r.last(), QStringLiteral("5105 CUENTA 5105 0.00 300.00 0.00 300.00"));
    const QDir tarvo(QFile::decodeName(qgetenv("TARVO_DIR")));
    QCOMPARE(archivoPlano(Clase::Todos, QStringLiteral("Enero A Marzo De 2015")),
             tarvo.filePath(QStringLiteral("BalanceEnero A Marzo De 2015.Txt")));
    QCOMPARE(archivoPlano(Clase::Pasivo, QStringLiteral("Diciembre De 2015")),
             tarvo.filePath(QStringLiteral("BlcPsvo Diciembre De 2015.Txt")));
}

void TstBalanceReports::detalleDeTerceros()
{
    Opciones o = opciones();
    o.detallado = true;
    const QStringList l = lineas(texto(balancePrueba(db(), o)));
    // 130505: third party 800 by name; 281505 (vehicles): third parties with
    // plate, 900 unknown -> "Sin Descripcion"; 413505: cost centre 01.
    const int i130 = int(l.indexOf(QRegularExpression(QStringLiteral("^130505 .*"))));
    QVERIFY2(i130 >= 0, qPrintable(l.join(QLatin1Char('\n'))));
    QCOMPARE(l.at(i130 + 1), QStringLiteral("Detalle de Terceros"));
    QVERIFY2(l.at(i130 + 2).startsWith(QStringLiteral("800 CLIENTE OCHOCIENTOS .00 2,500.00 700.00 1,800.00")),
             qPrintable(l.at(i130 + 2)));
    const int i281 = int(l.indexOf(QRegularExpression(QStringLiteral("^281505 .*"))));
    QCOMPARE(l.at(i281 + 1), QStringLiteral("Detalle de Terceros"));
    QVERIFY2(l.mid(i281 + 2, 2).join(QLatin1Char('|')).contains(QStringLiteral("900 ABC123 Sin Descripcion -5,000.00")),
             qPrintable(l.mid(i281, 4).join(QLatin1Char('|'))));
    const int i4135 = int(l.indexOf(QRegularExpression(QStringLiteral("^413505 .*"))));
    QCOMPARE(l.at(i4135 + 1), QStringLiteral("Detalle Por Centros de Costos"));
    QVERIFY2(l.at(i4135 + 2).startsWith(QStringLiteral("01 ")), qPrintable(l.at(i4135 + 2)));
}

void TstBalanceReports::cuentaFueraDelPlan()
{
    // A balance line whose account is no longer in the chart, with a third
    // party and a cost centre that are not on file either.
    auto borrar = qScopeGuard([this] {
        for (const char *t : {"BALANCES", "BALANCESDETALLADOT", "BALANCESDETALLADOC"})
            Db::exec(db(), QStringLiteral("DELETE FROM %1 WHERE CODIGOCOMPANIA = ? AND CUENTA = '139999'")
                               .arg(QString::fromLatin1(t)),
                     {kCompania});
    });
    Db::exec(db(), QStringLiteral("INSERT INTO BALANCES (CODIGOCOMPANIA, CUENTA, SALDOINICIAL, MOVIMIENTODEBITO, "
                                  "MOVIMIENTOCREDITO, MOVIMIENTO, NIVEL, SALDO) VALUES (?, '139999', 0, 70, 0, 'S', '4', 70)"),
             {kCompania});
    Db::exec(db(), QStringLiteral("INSERT INTO BALANCESDETALLADOT (CODIGOCOMPANIA, CUENTA, NIT, SALDOINICIAL, "
                                  "MOVIMIENTODEBITO, MOVIMIENTOCREDITO, SALDOFINAL) VALUES (?, '139999', 777, 0, 70, 0, 70)"),
             {kCompania});
    Db::exec(db(), QStringLiteral("INSERT INTO BALANCESDETALLADOC (CODIGOCOMPANIA, CUENTA, CODIGOCENTROCOSTO, "
                                  "SALDOINICIAL, MOVIMIENTODEBITO, MOVIMIENTOCREDITO, SALDOFINAL) "
                                  "VALUES (?, '139999', 'ZZ', 0, 70, 0, 70)"),
             {kCompania});
    Opciones o = opciones();
    o.detallado = true;
    const QStringList l = lineas(texto(balancePrueba(db(), o)));
    const QString todo = l.join(QLatin1Char('\n'));
    const int i = int(l.indexOf(QRegularExpression(QStringLiteral("^139999 .*"))));
    QVERIFY2(i >= 0, qPrintable(todo));
    QVERIFY2(l.at(i).startsWith(QStringLiteral("139999 Sin Descripcion ")), qPrintable(l.at(i)));
    QCOMPARE(l.at(i + 1), QStringLiteral("Detalle de Terceros"));
    QVERIFY2(l.at(i + 2).startsWith(QStringLiteral("777 Sin Descripcion ")), qPrintable(l.at(i + 2)));
    const int c = int(l.indexOf(QStringLiteral("Detalle Por Centros de Costos"), i));
    QVERIFY2(c > i && l.at(c + 1).startsWith(QStringLiteral("ZZ Sin Descripcion ")), qPrintable(todo));
}

void TstBalanceReports::estadosCuadran()
{
    const Opciones o = opciones();
    const double general = resultadoEstado(filasEstados(db(), o, true), o);
    const double resultados = resultadoEstado(filasEstados(db(), o, false), o);
    // Assets 6,100 = liabilities 3,800 + result 2,300 (equity has no figures).
    QCOMPARE(general, 2300.0);
    QCOMPARE(resultados, -2300.0);
    QCOMPARE(general + resultados, 0.0);
    const QString tg = texto(balanceGeneral(db(), o));
    QVERIFY(tg.contains(QStringLiteral("BALANCE GENERAL")));
    QVERIFY(lineas(tg).contains(QStringLiteral("ACTIVO = (PASIVO + PATRIMONIO) 2,300.00")));
    QVERIFY(!tg.contains(QStringLiteral("CUENTA 41 ")));
    const QString tr = texto(estadoResultados(db(), o));
    QVERIFY2(lineas(tr).contains(QStringLiteral("Utilidad en el Periodo -2,300.00")), qPrintable(tr));
    QVERIFY(!tr.contains(QStringLiteral("CUENTA 11 ")));
    // "? Movimiento del periodo": debit - credit; the balance sheet then
    // leaves out the opening of 5,000 and -5,000.
    Opciones m = o;
    m.soloMovimiento = true;
    QCOMPARE(resultadoEstado(filasEstados(db(), m, true), m), 2300.0);
    // Signatures.
    m.firmado = true;
    const QString tf = texto(balanceGeneral(db(), m));
    QVERIFY(tf.contains(QStringLiteral("REPRESENTANTE LEGAL")));
    QVERIFY(tf.contains(QStringLiteral("RESPONSABLE DE CONTABILIDAD")));
}

void TstBalanceReports::mayorYBalances()
{
    const QStringList l = lineas(texto(mayorBalances(db(), opciones())));
    QVERIFY(l.contains(QStringLiteral("M A Y O R Y B A L A N C E S")));
    // 2815: opening -5,000 in CREDITO, movement, current -3,800 in CREDITO.
    QVERIFY(l.contains(QStringLiteral("2815 CUENTA 2815 5,000.00 1,200.00 0.00 3,800.00")));
    // Totals of the level-3 rows, column by column.
    bool hallado = false;
    for (const QString &x : l)
        if (x.startsWith(QStringLiteral("T O T A L E S"))) {
            QCOMPARE(x, QStringLiteral("T O T A L E S.................... 5,000.00 5,000.00 4,900.00 4,900.00 "
                                       "6,450.00 6,450.00"));
            hallado = true;
        }
    QVERIFY(hallado);
}

void TstBalanceReports::paginaDelGrafico()
{
    // A painter that keeps what it was asked to draw.
    QVector<Rpt::ChartData> pedidos;
    Opciones o = opciones(3);
    o.grafico = [&pedidos](const Rpt::ChartData &d) {
        pedidos.append(d);
        return Rpt::PaintFn([](QPainter &, const QRectF &) {});
    };
    auto paginas = [](Informe inf) {
        Rpt::TextSink sink;
        return Rpt::render(inf.report, *inf.fuente, sink).pages;
    };
    // Each statement gets one more page, with the page heading but without
    // the statement's column heading.
    QCOMPARE(paginas(estadoResultados(db(), o)), paginas(estadoResultados(db(), opciones(3))) + 1);
    Informe er = estadoResultados(db(), o);
    Rpt::TextSink sink;
    Rpt::render(er.report, *er.fuente, sink);
    const QString ultima = sink.pages().last();
    QVERIFY2(ultima.contains(QStringLiteral("ESTADO DE RESULTADOS")), qPrintable(ultima));
    QVERIFY2(!ultima.contains(QStringLiteral("DENOMINACIÓN")), qPrintable(ultima));

    // The rows of level 3 with the value the statement prints: the income
    // statement of the fixture's year has 4135 -2,500 (CG-1), 4140 -150
    // (CG-5), 5105 300 (CG-3; the IFRS-only NI-1 stays out) and 6135 50 (CG-6).
    pedidos.clear();
    paginas(estadoResultados(db(), o));
    QCOMPARE(pedidos.size(), 1);
    const Rpt::ChartData &d = pedidos.first();
    QCOMPARE(d.kind, Rpt::ChartData::HorizontalBar);
    QVERIFY(d.title.startsWith(QStringLiteral("ESTADO DE RESULTADOS - Nivel 3")));
    QStringList codigos;
    for (const QString &l : d.labels)
        codigos << l.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(codigos, (QStringList{"4135", "4140", "5105", "6135"}));
    QCOMPARE(d.values, (QVector<double>{-2500, -150, 300, 50}));

    // Level 9 has no rows: the chart goes down to the deepest level printed.
    pedidos.clear();
    Opciones nueve = o;
    nueve.nivel = 9;
    paginas(balanceGeneral(db(), nueve));
    QCOMPARE(pedidos.size(), 1);
    int hondo = 0;
    for (const Fila &f : filasEstados(db(), nueve, true))
        hondo = std::max(hondo, f.nivel);
    QVERIFY(pedidos.first().title.contains(QStringLiteral("Nivel %1").arg(hondo)));
    QVERIFY(!pedidos.first().labels.isEmpty());

    // The ledger-and-balances book too; the trial balance has no chart page.
    pedidos.clear();
    paginas(mayorBalances(db(), o));
    paginas(balancePrueba(db(), o));
    QCOMPARE(pedidos.size(), 1);
    QVERIFY(pedidos.first().title.startsWith(QStringLiteral("MAYOR Y BALANCES")));
}

void TstBalanceReports::graficoAgrupaLasPequenas()
{
    // 30 accounts of level 4: the 19 largest keep their bars, in account
    // order; the other eleven add up under "Otras cuentas".
    QVector<Fila> filas;
    double resto = 0;
    for (int i = 0; i < 30; ++i) {
        Fila f;
        f.cuenta = QStringLiteral("51%1").arg(10 + i);
        f.nombre = QStringLiteral("GASTO %1").arg(i);
        f.nivel = 4;
        f.debito = (i % 2 ? 1000.0 : -1000.0) * (i + 1);   // sizes 1,000 .. 30,000, signs alternating
        filas.append(f);
        if (i < 11)
            resto += f.debito;
    }
    Opciones o = opciones(4);
    const Rpt::ChartData d = datosGrafico(filas, o, QStringLiteral("GASTOS"), true);
    QCOMPARE(d.labels.size(), kBarrasGrafico);
    QCOMPARE(d.labels.first(), QStringLiteral("5121 GASTO 11"));
    QCOMPARE(d.labels.last(), QStringLiteral("Otras cuentas"));
    QCOMPARE(d.values.last(), resto);
    QVERIFY(d.title.endsWith(QStringLiteral("(pesos)")));
    // Large figures go in millions, rounded to one decimal.
    filas.first().debito = -123456789;
    const Rpt::ChartData m = datosGrafico(filas, o, QStringLiteral("GASTOS"), true);
    QVERIFY(m.title.endsWith(QStringLiteral("(millones de pesos)")));
    QCOMPARE(m.values.first(), -123.5);
    QCOMPARE(m.labels.first(), QStringLiteral("5110 GASTO 0"));
    // A statement without figures ends at its summary: no empty chart page.
    QVERIFY(datosGrafico({}, o, QStringLiteral("GASTOS"), true).values.isEmpty());
    Opciones otra = opciones(3);
    otra.compania = QStringLiteral("99");
    otra.grafico = [](const Rpt::ChartData &) { return Rpt::PaintFn([](QPainter &, const QRectF &) {}); };
    QVERIFY(estadoResultados(db(), otra).report.closingBands().empty());
}

void TstBalanceReports::planoSeparadoPorAsteriscos()
{
    const QString path = m_dir.filePath(QStringLiteral("plano.txt"));
    Opciones o = opciones(1);
    QVERIFY(escribirPlano(db(), o, path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList l = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(l.size(), 4 + 5 + 1);
    QCOMPARE(l.at(0), QStringLiteral("EMPRESA DE PRUEBA"));
    QCOMPARE(l.at(1), QStringLiteral("**800.100.200-7"));
    QCOMPARE(l.at(4), QStringLiteral("1*CUENTA 1*5.000,00*3.350,00*2.250,00*6.100,00"));
    QCOMPARE(l.last(), QStringLiteral("T O T A L E S...............................**0,00*4.900,00*4.900,00*0,00"));
}

void TstBalanceReports::hojaSeLeeDeNuevo()
{
    const QString path = m_dir.filePath(QStringLiteral("balance.xlsx"));
    Xlsx::Workbook libro;
    Opciones o = opciones(2);
    llenarHoja(libro.addSheet(QStringLiteral("Balance")), db(), o, Hoja::BalancePrueba);
    llenarHoja(libro.addSheet(QStringLiteral("General")), db(), o, Hoja::BalanceGeneral);
    QVERIFY(libro.save(path));
    auto leido = Xlsx::Workbook::load(path);
    QVERIFY(leido.has_value());
    const Xlsx::Sheet &h = leido->sheet(1);
    QCOMPARE(h.text(1, 2), QStringLiteral("EMPRESA DE PRUEBA"));
    QCOMPARE(h.text(2, 2), QStringLiteral("800.100.200-7"));
    QCOMPARE(h.text(6, 3), QStringLiteral("Saldo Anterior"));
    QCOMPARE(h.text(7, 1), QStringLiteral("1"));
    QCOMPARE(h.value(7, 6).number(), 6100.0);
    QCOMPARE(h.text(8, 1), QStringLiteral("11"));
    QCOMPARE(h.value(8, 4).number(), 850.0);
    // 11 rows of level <= 2, then the totals.
    QCOMPARE(h.text(18, 2), QStringLiteral("T O T A L E S..............................."));
    QCOMPARE(h.value(18, 4).number(), 4900.0);
    const Xlsx::Sheet &g = leido->sheet(2);
    QCOMPARE(g.text(6, 3), QStringLiteral("Saldo"));
    const int ultima = g.lastRow();
    QCOMPARE(g.text(ultima, 2), QStringLiteral("ACTIVO = ( PASIVO + PATRIMONIO )"));
    QCOMPARE(g.value(ultima, 3).number(), 2300.0);
}

void TstBalanceReports::diarioOficial()
{
    const auto p = DiarioOficial::periodo(2015, 1, 3);
    QCOMPARE(p.inicio, QDate(2015, 1, 1));
    QCOMPARE(p.fin, QDate(2015, 3, 31));
    QCOMPARE(p.texto, QStringLiteral("Enero A Marzo Del Año 2015"));
    QCOMPARE(DiarioOficial::periodo(2015, 12, 12).fin, QDate(2015, 12, 31));
    QVERIFY(DiarioOficial::periodo(2015, 5, 2).fin < DiarioOficial::periodo(2015, 5, 2).inicio);
    // Level 1 over January-March: classes 1, 2, 4 and 5 from the CG vouchers;
    // the IFRS-only NI-1 (510505 / 130505, 100) is not a fiscal movement.
    QCOMPARE(DiarioOficial::preparar(db(), kCompania, p, 1), 4);
    const QString t = texto(DiarioOficial::informe(db(), kCompania, p));
    const QStringList l = lineas(t);
    QVERIFY(l.contains(QStringLiteral("LIBRO DIARIO OFICIAL")));
    const int i1 = int(l.indexOf(QStringLiteral("1 CUENTA 1")));
    QVERIFY2(i1 >= 0, qPrintable(t));
    QCOMPARE(l.at(i1 + 1), QStringLiteral("CG CG 3.350,00 2.200,00"));
    QCOMPARE(l.at(i1 + 2), QStringLiteral("TOTAL CUENTA 3.350,00 2.200,00"));
    const int i5 = int(l.indexOf(QStringLiteral("5 CUENTA 5")));
    QVERIFY2(i5 >= 0, qPrintable(t));
    QCOMPARE(l.at(i5 + 1), QStringLiteral("CG CG 300,00 0,00"));
    QCOMPARE(l.at(i5 + 2), QStringLiteral("TOTAL CUENTA 300,00 0,00"));
    QVERIFY2(l.contains(QStringLiteral("TOTAL PERIODO 4.850,00 4.850,00")), qPrintable(t));
    QVERIFY(!t.contains(QStringLiteral("NI NI")));
    QVERIFY(!t.contains(QStringLiteral("CUENTA 6")));   // April's movement is outside
    // Without heading.
    const QString s = texto(DiarioOficial::informe(db(), kCompania, p, false));
    QVERIFY(!s.contains(QStringLiteral("LIBRO DIARIO OFICIAL")));
    QVERIFY(s.contains(QStringLiteral("TOTAL PERIODO")));
    // The table remembers its period: printing January-February over the
    // January-March rows is refused, whoever prepared them and when.
    const auto febrero = DiarioOficial::periodo(2015, 1, 2);
    try {
        DiarioOficial::informe(db(), kCompania, febrero);
        QFAIL("se imprimió el diario de otro período");
    } catch (const BalanceError &e) {
        QVERIFY2(e.mensaje.contains(QStringLiteral("otro período")), qPrintable(e.mensaje));
    }
    // An empty period leaves no rows, yet it is the period prepared: March's
    // figures are gone and the empty period prints (empty).
    const auto vacio = DiarioOficial::periodo(2015, 5, 2);
    QCOMPARE(DiarioOficial::preparar(db(), kCompania, vacio, 4), 0);
    QVERIFY(!texto(DiarioOficial::informe(db(), kCompania, vacio)).contains(QStringLiteral("TOTAL PERIODO 4.850,00")));
    QVERIFY_THROWS_EXCEPTION(BalanceError, DiarioOficial::informe(db(), kCompania, p));
    // A company never prepared has nothing to print.
    QVERIFY_THROWS_EXCEPTION(BalanceError, DiarioOficial::informe(db(), QStringLiteral("99"), p));
}

void TstBalanceReports::cliEscribePdf()
{
    m_c.reset();   // the command opens the file itself
    const QString pdf = m_dir.filePath(QStringLiteral("balance.pdf"));
    QProcess p;
    p.start(qEnvironmentVariable("CORVELA_BIN_DIR") + QStringLiteral("/corvela-cli"),
            {QStringLiteral("informe"), QStringLiteral("balance-prueba"), m_path, QStringLiteral("--compania"), kCompania,
             QStringLiteral("--nivel"), QStringLiteral("2"), QStringLiteral("--salida"), pdf});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QProcess t;
    t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(t.waitForFinished(30000));
    const QString texto = QString::fromUtf8(t.readAllStandardOutput());
    QVERIFY2(texto.contains(QStringLiteral("BALANCE DE PRUEBA")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("NIT 800.100.200-7")));
    QVERIFY(texto.contains(QStringLiteral("CUENTA 61")));
    QVERIFY(!texto.contains(QStringLiteral("CUENTA 6135")));
    QVERIFY(texto.contains(QStringLiteral("4,900.00")));

    // The income statement ends with its chart: a drawn page whose text is
    // the chart's own (title, account labels, axis).
    const QString er = m_dir.filePath(QStringLiteral("resultados.pdf"));
    QProcess g;
    g.start(qEnvironmentVariable("CORVELA_BIN_DIR") + QStringLiteral("/corvela-cli"),
            {QStringLiteral("informe"), QStringLiteral("estado-resultados"), m_path, QStringLiteral("--compania"),
             kCompania, QStringLiteral("--nivel"), QStringLiteral("3"), QStringLiteral("--salida"), er});
    QVERIFY(g.waitForFinished(60000));
    QVERIFY2(g.exitCode() == 0, g.readAllStandardError().constData());
    QProcess gt;
    gt.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-layout"), er,
                                           QStringLiteral("-")});
    QVERIFY(gt.waitForFinished(30000));
    const QString grafico = QString::fromUtf8(gt.readAllStandardOutput());
    QVERIFY2(grafico.contains(QStringLiteral("ESTADO DE RESULTADOS - Nivel 3 (pesos)")), qPrintable(grafico));
    QVERIFY(grafico.contains(QStringLiteral("4135 CUENTA 4135")));
    QVERIFY(grafico.contains(QStringLiteral("Pagina : 2 de 2")));

    QProcess e;
    e.start(qEnvironmentVariable("CORVELA_BIN_DIR") + QStringLiteral("/corvela-cli"),
            {QStringLiteral("informe"), QStringLiteral("mayor-balances"), m_path, QStringLiteral("--compania"), kCompania,
             QStringLiteral("--salida"), m_dir.filePath(QStringLiteral("x.xlsx"))});
    QVERIFY(e.waitForFinished(60000));
    QVERIFY(e.exitCode() != 0);
    QVERIFY(QString::fromUtf8(e.readAllStandardError()).contains(QStringLiteral("no tiene salida .xlsx")));
    m_c = std::make_unique<TestDb::Connection>(m_path);
}

QTEST_MAIN(TstBalanceReports)
#include "tst_balancereports.moc"
