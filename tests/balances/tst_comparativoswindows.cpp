/*
 * Drives the comparative, half-yearly and yearly balance windows offscreen against one database
 * that initTestCase fills with the fixture and prepares for February and March 2015. Each slot
 * builds a window and swaps its avisar and mostrar callbacks for lambdas that collect warnings and
 * the rendered report text. It then clicks buttons with QTest and checks that text, the cells of
 * the saved workbook and the status bar. The connection is opened once and dropped in
 * cleanupTestCase, so every slot reads the same two stored snapshots.
 */
#include "BalanceFixture.h"
#include "BalancePrograms.h"
#include "Database.h"
#include "Engine.h"
#include "GuiHelper.h"
#include "PreparacionBalance.h"
#include "Sinks.h"
#include "TestDb.h"
#include "UntBalancePrueba.h"
#include "UntBalancePruebaAnuales.h"
#include "UntBalancePruebaComparativos.h"
#include "Workbook.h"

#include <QtTest>

using BalanceFixture::kCompania;

// The comparative, half-yearly and yearly windows offscreen, over the
// snapshots that preparing February and March 2015 alone stores:
// class 1 holds 7,500 in February and 6,150 in March (110505 1,550,
// 111005 2,800, 130505 1,800); group 11 5,700 and 4,350.
namespace {

// Renders the report through its own data source into a text sink, so the checks can search the
// printed page as one string; inf.fuente is dereferenced, so any Informe handed to mostrar must
// carry a source.
QString texto(BalanceReports::Informe &inf)
{
    Rpt::TextSink sink;
    Rpt::render(inf.report, *inf.fuente, sink);
    return sink.text();
}

} // namespace

class TstComparativosWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_c.reset(); }
    void botonesDeLaPreparacionAbren_data();
    void botonesDeLaPreparacionAbren();
    void comparativoImprimeYEnviaAHoja();
    void companiaInexistenteSeAvisa();
    void semestresYAnual();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Created once in initTestCase and shared by every slot, so all windows read the same two
    // prepared snapshots.
    std::unique_ptr<TestDb::Connection> m_c;
};

void TstComparativosWindows::initTestCase()
{
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("comparativosw.fdb")));
    BalanceFixture::llenar(db());
    PreparacionBalance prep(db());
    // Initial and final month are the same in each call, so each stores a one-month snapshot;
    // preparing 2 before 3 makes March the newest, which the comparative window offers by default.
    prep.preparar(kCompania, PeriodoBalance::calcular(2015, 2, 2));
    prep.preparar(kCompania, PeriodoBalance::calcular(2015, 3, 3));
}

void TstComparativosWindows::botonesDeLaPreparacionAbren_data()
{
    QTest::addColumn<int>("boton");
    QTest::addColumn<QString>("titulo");
    // The int indexes the button list built in the test, so rows must keep the order Comparativos,
    // Semestrales, Anuales; titles are compared exactly, the trailing space of the yearly one
    // included.
    QTest::newRow("Comprativos") << 0 << QStringLiteral("C O M P A R A T I V O S");
    QTest::newRow("Semestrales") << 1 << QStringLiteral("Semestrales");
    QTest::newRow("Anuales") << 2 << QStringLiteral("A N U A L E S ");
}

void TstComparativosWindows::botonesDeLaPreparacionAbren()
{
    QFETCH(int, boton);
    QFETCH(QString, titulo);
    registerBalancePrograms();
    TFrmBalancePrueba w(db(), nullptr);
    w.CbCompania->setCurrentIndex(w.CbCompania->findData(kCompania));
    QPushButton *b = QList<QPushButton *>{w.BtnComparativos, w.BtnSemestrales, w.BtnAnuales}.at(boton);
    QVERIFY(b->isEnabled());
    QString abierto, compania;
    // The hook receives the dialog the click opens, records its title and the text of its first
    // QLabel, then closes it so that b->click() returns and the comparisons can run.
    GuiHelper::onNextModal([&](QWidget *m) {
        abierto = m->windowTitle();
        if (auto *l = m->findChild<QLabel *>())
            compania = l->text();
        m->close();
    });
    b->click();
    QCOMPARE(abierto, titulo);
    QVERIFY2(compania.startsWith(QStringLiteral("EMPRESA DE PRUEBA")), qPrintable(compania));
}

void TstComparativosWindows::comparativoImprimeYEnviaAHoja()
{
    TFrmBalancePruebaComparativos w(db(), kCompania);
    QStringList avisos;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    QString impreso;
    w.mostrar = [&impreso](BalanceReports::Informe &inf) { impreso = texto(inf); };
    // The newest snapshot against the one before.
    QCOMPARE(w.CbAno->currentText(), QStringLiteral("2015"));
    QCOMPARE(w.CbPeriodo->currentText(), QStringLiteral("03"));
    QCOMPARE(w.CbPeriodoVersus->currentText(), QStringLiteral("02"));
    // Level 2 stops at groups, so the printout shows class 1 and group 11 but no six-digit
    // account, which the last check below relies on.
    w.CbNivel->setCurrentIndex(w.CbNivel->findData(2));
    w.show();
    GuiHelper::keepScreenshot(&w, QStringLiteral("comparativos"));
    QTest::mouseClick(w.BtnImprimir, Qt::LeftButton);
    QVERIFY(avisos.isEmpty());
    QVERIFY2(impreso.contains(QStringLiteral("[2015-03] VERSUS [2015-02]")), qPrintable(impreso));
    QVERIFY(impreso.contains(QStringLiteral("6,150.00")));
    QVERIFY(impreso.contains(QStringLiteral("70.7317")));   // 4,350 of 6,150
    QVERIFY(!impreso.contains(QStringLiteral("CUENTA 110505")));

    QTest::mouseClick(w.BtnExcel, Qt::LeftButton);
    QVERIFY(avisos.isEmpty());
    const std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(w.ultimaHoja());
    QVERIFY(libro.has_value());
    const Xlsx::Sheet &h = libro->sheet(1);
    // Cells are addressed as row, column: row 7 holds class 1, column 3 the current period (March)
    // and column 5 the period compared against (February).
    QCOMPARE(h.text(4, 2), QStringLiteral("[2015-03] VERSUS [2015-02]"));
    QCOMPARE(h.text(7, 1), QStringLiteral("1"));
    QCOMPARE(h.value(7, 3).number(), 6150.0);
    QCOMPARE(h.value(7, 5).number(), 7500.0);
    QVERIFY(w.Estado->currentMessage().startsWith(QStringLiteral("Hoja guardada en ")));
    // The workbook is a real file on disk, so it is removed once read.
    QFile::remove(w.ultimaHoja());
}

void TstComparativosWindows::companiaInexistenteSeAvisa()
{
    // The fixture has no company 77: printing must only warn, never call mostrar, and leave the
    // window open.
    TFrmBalancePruebaComparativos w(db(), QStringLiteral("77"));
    QStringList avisos;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    bool mostrado = false;
    w.mostrar = [&mostrado](BalanceReports::Informe &) { mostrado = true; };
    w.show();
    QTest::mouseClick(w.BtnImprimir, Qt::LeftButton);
    QCOMPARE(avisos, QStringList{QStringLiteral("No existe la compañía 77")});
    QVERIFY(!mostrado);
    QVERIFY(w.isVisible());
}

void TstComparativosWindows::semestresYAnual()
{
    TFrmBalancePruebaSemestrales s(db(), kCompania);
    QString impreso;
    s.mostrar = [&impreso](BalanceReports::Informe &inf) { impreso = texto(inf); };
    QCOMPARE(s.LbTitulo->text(), QStringLiteral("Primer Semestre"));
    // Level 1 keeps only classes, so the two class 1 balances (7,500 in February, 6,150 in March)
    // appear under the first half's month headings, which run up to JUNIO.
    s.CbNivel->setCurrentIndex(s.CbNivel->findData(1));
    s.show();
    GuiHelper::keepScreenshot(&s, QStringLiteral("semestrales"));
    QTest::mouseClick(s.BtnImprimir, Qt::LeftButton);
    QVERIFY2(impreso.contains(QStringLiteral("JUNIO")), qPrintable(impreso));
    QVERIFY(impreso.contains(QStringLiteral("7,500")));
    QVERIFY(impreso.contains(QStringLiteral("6,150")));
    // No month of the second half was prepared: the user is told which
    // months to prepare instead of an empty report.
    QStringList avisosSemestre;
    s.avisar = [&avisosSemestre](const QString &t) { avisosSemestre << t; };
    s.RbSegundo->setChecked(true);
    QCOMPARE(s.LbTitulo->text(), QStringLiteral("Segundo Semestre"));
    impreso.clear();
    QTest::mouseClick(s.BtnImprimir, Qt::LeftButton);
    QVERIFY(impreso.isEmpty());
    QCOMPARE(avisosSemestre.size(), 1);
    QVERIFY2(avisosSemestre.at(0).startsWith(QStringLiteral("Prepare primero el balance de [")), qPrintable(avisosSemestre.at(0)));
    QVERIFY2(avisosSemestre.at(0).contains(QStringLiteral("-11] y [")), qPrintable(avisosSemestre.at(0)));
    QVERIFY2(avisosSemestre.at(0).contains(QStringLiteral("-12]: en la preparación del balance elija cada mes como "
                                                          "\"Periodo Incial\" y \"Periodo Final\"")),
             qPrintable(avisosSemestre.at(0)));

    TFrmBalancePruebaAnuales a(db(), kCompania);
    QStringList avisos;
    a.avisar = [&avisos](const QString &t) { avisos << t; };
    a.ChkMovimiento->setChecked(true);
    a.show();
    GuiHelper::keepScreenshot(&a, QStringLiteral("anuales"));
    QTest::mouseClick(a.BtnExcel, Qt::LeftButton);
    QVERIFY(avisos.isEmpty());
    const std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(a.ultimaHoja());
    QVERIFY(libro.has_value());
    const Xlsx::Sheet &h = libro->sheet(1);
    QCOMPARE(h.text(3, 2), QStringLiteral("A N U A L E S "));
    // Column 14 is December, so months start at column 3 (January) and February and March sit in
    // columns 4 and 5, as the two checks below use.
    QCOMPARE(h.text(6, 14), QStringLiteral("DICIEMBRE"));
    // Class 1 moved nothing in February (700 in, 700 out) and -1,350 in March.
    QCOMPARE(h.text(7, 1), QStringLiteral("1"));
    QCOMPARE(h.value(7, 4).number(), 0.0);
    QCOMPARE(h.value(7, 5).number(), -1350.0);
    QFile::remove(a.ultimaHoja());
}

QTEST_MAIN(TstComparativosWindows)
#include "tst_comparativoswindows.moc"
