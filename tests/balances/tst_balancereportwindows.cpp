/*
 * Exercises the balance report windows, the IFRS variant and the official journal window against
 * one accounting database that is filled and prepared once, for January to March, in initTestCase.
 * Each test builds a window, swaps its `mostrar` preview hook and its `avisar` warning hook for
 * capturing lambdas, clicks buttons, and checks the text that the text sink laid out, the plain
 * files, the spreadsheet or the PNG pages produced. Reports are compared line by line after
 * whitespace is collapsed, so expected strings use single spaces. The slots run in declaration
 * order and share the prepared tables, and the temporary directory holds every file that is
 * written.
 */
#include "BalanceFixture.h"
#include "BalanceReports.h"
#include "ConversionNiif.h"
#include "Database.h"
#include "Engine.h"
#include "GuiHelper.h"
#include "PreparacionBalance.h"
#include "Sinks.h"
#include "TestDb.h"
#include "UntBalancePruebaReportes.h"
#include "UntDiarioOficial.h"
#include "Workbook.h"

#include <QTemporaryDir>
#include <QScrollArea>
#include <QtTest>

using BalanceFixture::kCompania;
using namespace BalanceReports;

namespace {

// The lines of a report as the text sink lays them out, without blank runs.
QStringList lineas(Informe &inf)
{
    // Renders the report through the text sink rather than a preview, so the test can read plain
    // lines.
    Rpt::TextSink sink;
    const Rpt::RenderResult r = Rpt::render(inf.report, *inf.fuente, sink);
    // A failed render is only logged; whatever the sink holds is still returned, and the callers'
    // content checks report the failure.
    if (!r.ok)
        qWarning() << r.error;
    QStringList out;
    // Each line is collapsed to single spaces and blank lines are dropped, so adjacent entries in
    // the result are adjacent non-blank report lines, which index arithmetic such as i1 + 1 relies
    // on.
    for (QString l : sink.text().split(QLatin1Char('\n'))) {
        l = l.simplified();
        if (!l.isEmpty())
            out << l;
    }
    return out;
}

// Keeps what a window would have previewed, already laid out as text.
struct Captura
{
    // Number of times the hook ran, so a test can tell a shown report from one that was refused.
    int veces = 0;
    // Holds only the most recent report, because each hook call replaces it.
    QStringList texto;
    // Filled only when aviso() is installed as the window's warning hook.
    QStringList avisos;
    // Returns a lambda that captures this, so the Captura must outlive the window that holds the
    // lambda.
    std::function<void(const QString &)> aviso()
    {
        return [this](const QString &t) { avisos << t; };
    }
    std::function<void(Informe &)> hook()
    {
        return [this](Informe &inf) {
            ++veces;
            texto = lineas(inf);
        };
    }
};

// Returns an empty list when the file cannot be opened, so a missing file fails on size or content
// checks instead of throwing. Because of SkipEmptyParts, blank lines are not counted.
QStringList leerLineas(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TstBalanceReportWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_c.reset(); }
    void abreSobreElBalancePreparado();
    void botonesDeReporte_data();
    void botonesDeReporte();
    void rangoDeCuentas();
    void planoUnaVezPorCorrida();
    void hojaDeExcel();
    void reportesNiif_data();
    void reportesNiif();
    void vistaPreviaPorDefecto();
    void integrarOtraCompania();
    void estadosConPaginaDeGrafico();
    void diarioOficial();

private:
    // Every test and the fixture use this same connection, so data written in initTestCase is what
    // each window reads.
    QSqlDatabase db() const { return m_c->db(); }
    // Created in initTestCase and released in cleanupTestCase.
    std::unique_ptr<TestDb::Connection> m_c;
    // Receives the plain files and PNG pages; QTemporaryDir removes it on destruction by default.
    QTemporaryDir m_dir;
};

void TstBalanceReportWindows::initTestCase()
{
    // Stops the whole run early if no scratch directory could be made, since later tests write
    // into it.
    QVERIFY(m_dir.isValid());
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("reportesventana.fdb")));
    // Fills the fixture accounts and vouchers before the third parties are added and the balance
    // is prepared.
    BalanceFixture::llenar(db());
    // This third party supplies the company heading that the tests expect, shown with its NIT as
    // "800.100.200-7".
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, RAZONSOCIAL) VALUES (800100200, '7', 'EMPRESA DE PRUEBA')"));
    // The third party with NIT 800 is the one the detailed reports list under "Detalle de
    // Terceros".
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, RAZONSOCIAL) VALUES (800, '1', 'CLIENTE OCHOCIENTOS')"));
    // January to March: April's voucher CG-6 stays out of every report.
    PreparacionBalance p(db());
    // Preparation must come before the IFRS conversion and before any window opens, because the
    // windows read the prepared period and the IFRS tables.
    p.preparar(kCompania, PeriodoBalance::deCompania(db(), kCompania, 1, 3));
    ConversionNiif(db()).convertir(kCompania);
}

void TstBalanceReportWindows::abreSobreElBalancePreparado()
{
    // Opening the window must pick up the prepared period, the company label and a proposed output
    // file without any clicks.
    TFrmBalancePruebaReportes w(db(), kCompania);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Reportes de Balances"));
    QCOMPARE(w.LbCompania->text(), QStringLiteral("EMPRESA DE PRUEBA   NIT 800.100.200-7"));
    QCOMPARE(w.LbPeriodo->text(), QStringLiteral("Balance preparado: Enero A Marzo De 2015"));
    // Level 9, the deepest, is the default.
    QCOMPARE(w.CbNivel->currentText(), QStringLiteral("9"));
    // The proposed file name is built from the period text inside the directory given by
    // TestDb::tarvoDir().
    QCOMPARE(w.EdArchivo->text(), QDir(TestDb::tarvoDir()).filePath(QStringLiteral("BalanceEnero A Marzo De 2015.Txt")));
    QCOMPARE(w.Estado->currentMessage(), w.EdArchivo->text());
    // Choosing a class proposes its own file.
    w.CbClase->setCurrentIndex(int(Clase::Pasivo));
    // Choosing Pasivo replaces the proposed name with that class's own prefix, still followed by
    // the period text.
    QCOMPARE(w.EdArchivo->text(), QDir(TestDb::tarvoDir()).filePath(QStringLiteral("BlcPsvo Enero A Marzo De 2015.Txt")));
    const Opciones o = w.opciones();
    QCOMPARE(o.compania, kCompania);
    QCOMPARE(o.clase, Clase::Pasivo);
    QCOMPARE(o.nivel, 9);
    QVERIFY(!o.niif);
    // Resets to the first class so that the screenshot shows the default state.
    w.CbClase->setCurrentIndex(0);
    QCoreApplication::processEvents();
    GuiHelper::keepScreenshot(&w, QStringLiteral("reportes-balances"));
    // Tab 1 holds the spreadsheet buttons and gets its own screenshot.
    w.Paginas->setCurrentIndex(1);
    QCoreApplication::processEvents();
    GuiHelper::keepScreenshot(&w, QStringLiteral("reportes-balances-excel"));
}

void TstBalanceReportWindows::botonesDeReporte_data()
{
    // Index into the button list built in botonesDeReporte, from 0 for the trial balance to 6 for
    // the detailed inventory.
    QTest::addColumn<int>("boton");
    // Account level; the combo index is this value minus one.
    QTest::addColumn<int>("nivel");
    QTest::addColumn<bool>("detallado");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("esperadas");   // lines that must appear, in this order

    // Class 1 over January-March: 110505 (1000, 850, 300) + 111005 (4000, 0, 1200)
    // + 130505 (0, 2500, 700).
    QTest::newRow("prueba nivel 1") << 0 << 1 << false << QStringLiteral("BALANCE DE PRUEBA")
                                    << QStringList{"1 CUENTA 1 5,000.00 3,350.00 2,200.00 6,150.00",
                                                   "2 CUENTA 2 -5,000.00 1,200.00 0.00 -3,800.00",
                                                   "4 CUENTA 4 0.00 0.00 2,650.00 -2,650.00",
                                                   "5 CUENTA 5 0.00 300.00 0.00 300.00",
                                                   "T O T A L E S............................... 0.00 4,850.00 "
                                                   "4,850.00 0.00"};
    // Worked example for level 1: class 1 starts at 1000 + 4000 + 0 = 5000, takes 850 + 0 + 2500 =
    // 3350 in debits and 300 + 1200 + 700 = 2200 in credits, and ends at 5000 + 3350 − 2200 =
    // 6150.
    QTest::newRow("prueba nivel 9") << 0 << 9 << false << QStringLiteral("BALANCE DE PRUEBA")
                                    << QStringList{"110505 CUENTA 110505 1,000.00 850.00 300.00 1,550.00",
                                                   "111005 CUENTA 111005 4,000.00 0.00 1,200.00 2,800.00",
                                                   "510505 CUENTA 510505 0.00 300.00 0.00 300.00"};
    // Assets 6150 plus liabilities −3800 give 2350, the gap that the balance line shows.
    QTest::newRow("general") << 1 << 9 << false << QStringLiteral("BALANCE GENERAL")
                             << QStringList{"1 CUENTA 1 6,150.00", "2 CUENTA 2 -3,800.00",
                                            "ACTIVO = (PASIVO + PATRIMONIO) 2,350.00"};
    // Income −2650 plus expenses 300 give −2350, the mirror of the balance sheet gap.
    QTest::newRow("resultados") << 2 << 9 << false << QStringLiteral("ESTADO DE RESULTADOS")
                                << QStringList{"4 CUENTA 4 -2,650.00", "5 CUENTA 5 300.00",
                                               "Utilidad en el Periodo -2,350.00"};
    // Here class 2 is shown with positive amounts, with separate debit and credit columns for the
    // opening, movement and closing totals.
    QTest::newRow("mayor") << 3 << 9 << false << QStringLiteral("M A Y O R Y B A L A N C E S")
                          << QStringList{"2 CUENTA 2 5,000.00 1,200.00 0.00 3,800.00",
                                         "T O T A L E S.................... 5,000.00 5,000.00 4,850.00 4,850.00 "
                                         "6,450.00 6,450.00"};
    QTest::newRow("inventario") << 4 << 9 << false << QStringLiteral("LIBRO INVENTARIO Y BALANCES")
                                << QStringList{"413505 CUENTA 413505 0.00 0.00 2,500.00 -2,500.00",
                                               "T O T A L E S............................... 0.00 4,850.00 "
                                               "4,850.00 0.00"};
    // Detailed reports need the "detallado" box checked, and they add per-third-party and
    // per-cost-center sections below each account.
    QTest::newRow("detallado") << 5 << 9 << true << QStringLiteral("B A L A N C E D E T A L L A D O")
                               << QStringList{"130505 CUENTA 130505 0.00 2,500.00 700.00 1,800.00", "Detalle de Terceros",
                                              "800 CLIENTE OCHOCIENTOS .00 2,500.00 700.00 1,800.00",
                                              "Detalle Por Centros de Costos"};
    QTest::newRow("inventario detallado") << 6 << 9 << true << QStringLiteral("INVENTARIO DETALLADO")
                                          << QStringList{"Detalle de Terceros", "Detalle Por Centros de Costos",
                                                         "01 CENTRO 01 .00 .00 2,500.00 -2,500.00"};
}

void TstBalanceReportWindows::botonesDeReporte()
{
    QFETCH(int, boton);
    QFETCH(int, nivel);
    QFETCH(bool, detallado);
    QFETCH(QString, titulo);
    QFETCH(QStringList, esperadas);

    // Each row builds a fresh window, so the plain-file flag and the class choice from other tests
    // do not carry over.
    TFrmBalancePruebaReportes w(db(), kCompania);
    Captura c;
    w.mostrar = c.hook();
    QStringList avisos;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    // Index 0 is level 1 and index 8 is level 9.
    w.CbNivel->setCurrentIndex(nivel - 1);
    w.ChkDetallado->setChecked(detallado);
    const QList<QPushButton *> botones{w.BtnBalancePrueba, w.BtnBalanceGeneral, w.BtnEstadoResultados, w.BtnMayor,
                                       w.BtnInventario,   w.BtnDetallado,      w.BtnInventarioDetallado};
    w.show();
    // The detailed buttons sit on tab 2 and the rest on tab 0, so the matching tab is shown before
    // the click.
    w.Paginas->setCurrentIndex(boton >= 5 ? 2 : 0);
    QTest::mouseClick(botones.at(boton), Qt::LeftButton);
    // Any warning means the report was refused or failed; the messages are printed as the failure
    // text.
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(QLatin1Char('\n'))));
    // Exactly one report per click.
    QCOMPARE(c.veces, 1);
    const QString todo = c.texto.join(QLatin1Char('\n'));
    QVERIFY2(c.texto.contains(QStringLiteral("EMPRESA DE PRUEBA")), qPrintable(todo));
    QVERIFY2(todo.contains(titulo), qPrintable(todo));
    QVERIFY2(todo.contains(QStringLiteral("Enero A Marzo De 2015")), qPrintable(todo));
    // April's expense account (613505) never shows.
    QVERIFY2(!todo.contains(QStringLiteral("613505")), qPrintable(todo));
    // Each expected line must match a whole report line found after the previous match, which
    // checks both presence and order.
    qsizetype desde = 0;
    for (const QString &e : esperadas) {
        const qsizetype i = c.texto.indexOf(e, desde);
        QVERIFY2(i >= 0, qPrintable(QStringLiteral("falta «%1» en:\n%2").arg(e, todo)));
        desde = i + 1;
    }
    // At level 1 no two-digit account such as 11 may appear; the trailing space keeps codes like
    // 110505 from matching.
    if (nivel == 1)
        QVERIFY2(!todo.contains(QStringLiteral("CUENTA 11 ")), qPrintable(todo));
    // Nothing was written without "Generar Plano ?".
    QVERIFY(!QFile::exists(QStringLiteral("Balance03.Txt")));
}

// An account range of 4 to 5 at level 1 must limit the trial balance to those two classes.
void TstBalanceReportWindows::rangoDeCuentas()
{
    TFrmBalancePruebaReportes w(db(), kCompania);
    Captura c;
    w.mostrar = c.hook();
    // Here any warning fails the test at once instead of being collected.
    w.avisar = [](const QString &t) { QFAIL(qPrintable(t)); };
    w.CbNivel->setCurrentIndex(0);
    w.EdCuentaInicial->setText(QStringLiteral("4"));
    w.EdCuentaFinal->setText(QStringLiteral("5"));
    QTest::mouseClick(w.BtnBalancePrueba, Qt::LeftButton);
    QStringList cuentas;
    // Account rows are the lines that start with a digit and contain " CUENTA "; their first
    // space-separated field is the account code.
    for (const QString &l : c.texto)
        if (l.contains(QStringLiteral(" CUENTA ")) && l.at(0).isDigit())
            cuentas << l.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(cuentas, (QStringList{"4", "5"}));
}

void TstBalanceReportWindows::planoUnaVezPorCorrida()
{
    // The plain file must be written only on the first trial balance run after it is armed, while
    // the preview is still shown on every run.
    TFrmBalancePruebaReportes w(db(), kCompania);
    Captura c;
    w.mostrar = c.hook();
    QStringList avisos;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    const QString ruta = m_dir.filePath(QStringLiteral("Balance03.Txt"));
    w.CbNivel->setCurrentIndex(0);
    // "Generar Plano ?" is what arms the plain output; without it, botonesDeReporte shows that
    // nothing is written.
    w.ChkPlano->setChecked(true);
    w.EdArchivo->setText(ruta);
    QTest::mouseClick(w.BtnBalancePrueba, Qt::LeftButton);
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(QLatin1Char('\n'))));
    QCOMPARE(c.veces, 1);   // the report is still shown
    QCOMPARE(w.Estado->currentMessage(), QStringLiteral("Plano generado: ") + ruta);
    const QStringList l = leerLineas(ruta);
    // Nine non-blank lines at level 1: four heading lines, one line for each of accounts 1, 2, 4
    // and 5, and the totals.
    QVERIFY2(l.size() == 4 + 4 + 1, qPrintable(l.join(QLatin1Char('\n'))));
    QCOMPARE(l.at(0), QStringLiteral("EMPRESA DE PRUEBA"));
    QCOMPARE(l.at(1), QStringLiteral("**800.100.200-7"));
    // The plain format separates fields with '*' and uses a dot for thousands and a comma for
    // decimals, unlike the text report.
    QCOMPARE(l.at(4), QStringLiteral("1*CUENTA 1*5.000,00*3.350,00*2.200,00*6.150,00"));
    QCOMPARE(l.at(7), QStringLiteral("5*CUENTA 5*0,00*300,00*0,00*300,00"));
    QCOMPARE(l.last(), QStringLiteral("T O T A L E S...............................**0,00*4.850,00*4.850,00*0,00"));
    // A second run of the same window does not write it again...
    QVERIFY(QFile::remove(ruta));
    QTest::mouseClick(w.BtnBalancePrueba, Qt::LeftButton);
    QCOMPARE(c.veces, 2);
    QVERIFY(!QFile::exists(ruta));
    // ...nor do the other reports; a new class proposes a new file and arms it again.
    QTest::mouseClick(w.BtnBalanceGeneral, Qt::LeftButton);
    QVERIFY(!QFile::exists(ruta));
    // Changing the class proposes a new name and arms the plain output again.
    w.CbClase->setCurrentIndex(int(Clase::Activo));
    QCOMPARE(w.EdArchivo->text(), QDir(TestDb::tarvoDir()).filePath(QStringLiteral("BlcActvo Enero A Marzo De 2015.Txt")));
    const QString activo = m_dir.filePath(QStringLiteral("BlcActvo 03.Txt"));
    w.EdArchivo->setText(activo);
    QTest::mouseClick(w.BtnBalancePrueba, Qt::LeftButton);
    const QStringList a = leerLineas(activo);
    // With the Activo class chosen, the file holds class 1 and no class 2 line.
    QVERIFY2(a.contains(QStringLiteral("1*CUENTA 1*5.000,00*3.350,00*2.200,00*6.150,00")), qPrintable(a.join('\n')));
    QVERIFY(!a.join('\n').contains(QStringLiteral("CUENTA 2*")));
    QVERIFY(avisos.isEmpty());
}

void TstBalanceReportWindows::hojaDeExcel()
{
    // The spreadsheet export reports the saved path in the status bar instead of calling the
    // preview hook.
    TFrmBalancePruebaReportes w(db(), kCompania);
    QStringList avisos;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    // Index 1 selects level 2.
    w.CbNivel->setCurrentIndex(1);
    // The range of the "En Reporte" tab does not reach the spreadsheet.
    w.EdCuentaInicial->setText(QStringLiteral("4"));
    w.Paginas->setCurrentIndex(1);
    QTest::mouseClick(w.BtnExcelPrueba, Qt::LeftButton);
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(QLatin1Char('\n'))));
    const QString prefijo = QStringLiteral("Hoja guardada en ");
    QVERIFY2(w.Estado->currentMessage().startsWith(prefijo), qPrintable(w.Estado->currentMessage()));
    // The saved path is whatever follows the prefix in the status message.
    const QString archivo = w.Estado->currentMessage().mid(prefijo.size());
    auto libro = Xlsx::Workbook::load(archivo);
    QVERIFY(libro.has_value());
    const Xlsx::Sheet &h = libro->sheet(1);
    QCOMPARE(h.text(1, 2), QStringLiteral("EMPRESA DE PRUEBA"));
    // The data starts at row 7 with class 1 even though the report tab's range starts at 4, which
    // shows that the range was ignored.
    QCOMPARE(h.text(7, 1), QStringLiteral("1"));
    QCOMPARE(h.value(7, 6).number(), 6150.0);
    // Row 8 is level-2 account 11, which adds 110505 and 111005: debits 850 + 0 = 850.
    QCOMPARE(h.text(8, 1), QStringLiteral("11"));
    QCOMPARE(h.value(8, 4).number(), 850.0);
    // The last row holds the totals, with 4850 in the debit column, the same as in the text trial
    // balance.
    QCOMPARE(h.text(h.lastRow(), 2), QStringLiteral("T O T A L E S..............................."));
    QCOMPARE(h.value(h.lastRow(), 4).number(), 4850.0);
}

void TstBalanceReportWindows::reportesNiif_data()
{
    QTest::addColumn<int>("boton");
    QTest::addColumn<QString>("titulo");
    // Compared as a line suffix, so only the amounts and labels have to match.
    QTest::addColumn<QString>("esperada");
    // BALANCESNIIF class 1: 5000, 3350, 2300 (NI-1 credits 130505 with 100), 6050.
    QTest::newRow("prueba") << 0 << QStringLiteral("BALANCE DE PRUEBA")
                            << QStringLiteral("5,000.00 3,350.00 2,300.00 6,050.00");
    // Assets 6050 against liabilities -3800: the period's profit of 2250 is still open.
    QTest::newRow("situacion") << 1 << QStringLiteral("ESTADO DE LA SITUACION FINANCIERA")
                               << QStringLiteral("ACTIVO = (PASIVO + PATRIMONIO) 2,250.00");
    // The mirror of the situation statement's 2250 gap, with the sign reversed.
    QTest::newRow("resultados") << 2 << QStringLiteral("ESTADO DE RESULTADOS INTEGRAL")
                                << QStringLiteral("Utilidad en el Periodo -2,250.00");
}

void TstBalanceReportWindows::reportesNiif()
{
    QFETCH(int, boton);
    QFETCH(QString, titulo);
    QFETCH(QString, esperada);
    // The IFRS window is a separate class that reads the converted tables; its options carry niif
    // set to true.
    TFrmBalancePruebaReportesNiif w(db(), kCompania);
    Captura c;
    w.mostrar = c.hook();
    QStringList avisos;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Reportes de Balances NIIF"));
    QCOMPARE(w.LbPeriodo->text(), QStringLiteral("Periodo Preparado: Enero A Marzo De 2015"));
    QVERIFY(w.opciones().niif);
    // Level 1 keeps each expected figure on a single class line.
    w.CbNivel->setCurrentIndex(0);
    if (boton == 0)
        GuiHelper::keepScreenshot(&w, QStringLiteral("reportes-balances-niif"));
    const QList<QPushButton *> botones{w.BtnBalancePrueba, w.BtnSituacion, w.BtnResultados};
    QTest::mouseClick(botones.at(boton), Qt::LeftButton);
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(QLatin1Char('\n'))));
    QCOMPARE(c.veces, 1);
    const QString todo = c.texto.join(QLatin1Char('\n'));
    QVERIFY2(todo.contains(QStringLiteral("EMPRESA DE PRUEBA")), qPrintable(todo));
    QVERIFY2(todo.contains(titulo), qPrintable(todo));
    // IFRS names, never the fiscal ones.
    QVERIFY2(!todo.contains(QStringLiteral("CUENTA 1")), qPrintable(todo));
    bool hallada = false;
    // Scans every line for one that ends with the expected amounts.
    for (const QString &l : c.texto)
        hallada = hallada || l.endsWith(esperada);
    QVERIFY2(hallada, qPrintable(todo));
}

void TstBalanceReportWindows::vistaPreviaPorDefecto()
{
    // Without a replacement the report goes to the modal preview.
    TFrmBalancePruebaReportes w(db(), kCompania);
    // No mostrar hook is set, so the window falls back to its own modal preview.
    w.show();
    w.CbNivel->setCurrentIndex(0);
    QString titulo;
    bool vista = false;
    int anchoPagina = 0, anchoVista = 0;
    // The handler must be registered before the click, because the modal dialog blocks the click
    // until it closes. The handler inspects the dialog and then closes it so that mouseClick
    // returns.
    GuiHelper::onNextModal([&](QWidget *m) {
        vista = true;
        titulo = m->windowTitle();
        // A fixed size, followed by several event rounds, lets the layout and the fit-to-width
        // step settle before the widths are measured.
        m->resize(900, 1000);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        GuiHelper::keepScreenshot(m, QStringLiteral("reportes-balances-vista-previa"));
        // "Ajustar al ancho": the page fills the width the window has once
        // it is laid out, not the width it had before.
        auto *scroll = m->findChild<QScrollArea *>();
        QVERIFY(scroll && scroll->widget());
        anchoPagina = scroll->widget()->width();
        anchoVista = scroll->viewport()->width();
        m->close();
    });
    QTest::mouseClick(w.BtnBalancePrueba, Qt::LeftButton);
    QVERIFY(vista);
    QCOMPARE(titulo, QStringLiteral("Vista previa - BALANCE DE PRUEBA"));
    // The viewport must be wider than 600 px, and the page must match it within 4 px, so the page
    // was fitted to the laid-out width.
    QVERIFY2(anchoVista > 600 && std::abs(anchoPagina - anchoVista) <= 4,
             qPrintable(QStringLiteral("página %1, vista %2").arg(anchoPagina).arg(anchoVista)));
}

void TstBalanceReportWindows::integrarOtraCompania()
{
    // The button opens the consolidation window over the same company.
    TFrmBalancePruebaReportes w(db(), kCompania);
    w.show();
    QString clase, titulo, actual;
    // Captures the dialog's class, its title and any label that shows the current company code,
    // then closes the dialog.
    GuiHelper::onNextModal([&](QWidget *m) {
        clase = QString::fromLatin1(m->metaObject()->className());
        titulo = m->windowTitle();
        for (QLabel *l : m->findChildren<QLabel *>())
            if (l->text() == kCompania)
                actual = l->text();
        m->close();
    });
    QTest::mouseClick(w.BtnIntegrar, Qt::LeftButton);
    QCOMPARE(clase, QStringLiteral("TFrmIntegraBalance"));
    QCOMPARE(titulo, QStringLiteral("Integrar Balances Otra Cia."));
    // A label holding the company code shows that the consolidation window opened over this
    // company.
    QCOMPARE(actual, kCompania);
}

void TstBalanceReportWindows::estadosConPaginaDeGrafico()
{
    // The window hands the statements its chart painter; the trial balance
    // has no chart page.
    TFrmBalancePruebaReportes w(db(), kCompania);
    QVector<int> paginasDeGrafico;
    QStringList ultimas;
    // Counts each report's closing bands (0 for the trial balance, 1 for each statement) and
    // writes its pages as PNG files, numbered by call order.
    w.mostrar = [&](Informe &inf) {
        paginasDeGrafico << int(inf.report.closingBands().size());
        const QString png = m_dir.filePath(QStringLiteral("estado%1.png").arg(paginasDeGrafico.size()));
        QString error;
        // A failed QVERIFY2 here returns only from the lambda, but it still marks the test as
        // failed.
        QVERIFY2(escribir(inf, png, &error), qPrintable(error));
    };
    w.avisar = [](const QString &t) { QFAIL(qPrintable(t)); };
    // Index 2 selects level 3.
    w.CbNivel->setCurrentIndex(2);
    w.show();
    for (QPushButton *b : {w.BtnBalancePrueba, w.BtnBalanceGeneral, w.BtnEstadoResultados, w.BtnMayor})
        QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(paginasDeGrafico, (QVector<int>{0, 1, 1, 1}));
    // The income statement's chart page is drawn: its second page holds
    // bars (the fixture's figures at level 3), not just the heading.
    const QImage grafico(m_dir.filePath(QStringLiteral("estado3-2.png")));
    QVERIFY(!grafico.isNull());
    int azules = 0;
    // Samples every second pixel in both directions and counts strongly blue ones (blue above 140
    // and red below 90), so a page with only a heading stays well under the threshold of 500.
    for (int y = 0; y < grafico.height(); y += 2)
        for (int x = 0; x < grafico.width(); x += 2) {
            const QColor c = grafico.pixelColor(x, y);
            if (c.blue() > 140 && c.red() < 90)
                ++azules;
        }
    QVERIFY2(azules > 500, qPrintable(QString::number(azules)));
    // Keeps a copy of the chart for the screenshot gallery when that environment variable is set.
    if (!qEnvironmentVariableIsEmpty("CORVELA_SCREENSHOTS"))
        grafico.save(qEnvironmentVariable("CORVELA_SCREENSHOTS") + QStringLiteral("/estado-resultados-grafico.png"));
}

void TstBalanceReportWindows::diarioOficial()
{
    // Created with a null second argument; the company is taken from the database, as compania()
    // shows.
    TFrmDiarioOficial w(db(), nullptr);
    Captura c;
    w.mostrar = c.hook();
    QStringList avisos;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Libro Diario Oficial"));
    QCOMPARE(w.compania(), kCompania);
    QCOMPARE(w.LbAno->text(), QStringLiteral("2015"));
    // Preparing is disabled until a period is accepted with Ok.
    QVERIFY(!w.BtnPreparar->isEnabled());
    // Indexes 0 to 2 select January to March, the same period that initTestCase prepared.
    w.CbPeriodoInicial->setCurrentIndex(0);
    w.CbPeriodoFinal->setCurrentIndex(2);
    w.CbNivel->setCurrentIndex(0);
    QTest::mouseClick(w.BtnOk, Qt::LeftButton);
    QVERIFY(w.BtnPreparar->isEnabled());
    QCOMPARE(w.LbFechas->text(), QStringLiteral("01/01/2015 a 31/03/2015"));
    QStringList cuentas;
    // The grid lists the account classes that exist in the chart, including 6 and 9, whether or
    // not they have movements.
    for (int r = 0; r < w.GrdCuentas->rowCount(); ++r)
        cuentas << w.GrdCuentas->item(r, 0)->text();
    QCOMPARE(cuentas, (QStringList{"1", "2", "3", "4", "5", "6", "9"}));

    QTest::mouseClick(w.BtnPreparar, Qt::LeftButton);
    // Preparing reports its record count through avisar instead of showing a report.
    QCOMPARE(avisos, QStringList{QStringLiteral("Diario oficial preparado: 4 registros")});
    // Class 1 per voucher type: the IFRS-only NI is not in the fiscal book.
    w.GrdCuentas->setCurrentCell(0, 0);
    QCOMPARE(w.GrdTipos->rowCount(), 1);
    QCOMPARE(w.GrdTipos->item(0, 0)->text(), QStringLiteral("CG"));
    // Debits 3350 and credits 2200 are the fiscal class 1 movements; the IFRS-only 100 credit from
    // NI is not included.
    QCOMPARE(w.GrdTipos->item(0, 2)->text(), QStringLiteral("3.350,00"));
    QCOMPARE(w.GrdTipos->item(0, 3)->text(), QStringLiteral("2.200,00"));
    QCoreApplication::processEvents();
    GuiHelper::keepScreenshot(&w, QStringLiteral("diario-oficial"));

    QTest::mouseClick(w.BtnDiario, Qt::LeftButton);
    QCOMPARE(c.veces, 1);
    const QString todo = c.texto.join(QLatin1Char('\n'));
    QVERIFY2(c.texto.contains(QStringLiteral("LIBRO DIARIO OFICIAL")), qPrintable(todo));
    QVERIFY2(todo.contains(QStringLiteral("Enero A Marzo Del Año 2015")), qPrintable(todo));
    // The report line after the account is its per-type line, and the next one is the account
    // total; this works only because lineas removed blank lines.
    const int i1 = int(c.texto.indexOf(QStringLiteral("1 CUENTA 1")));
    QVERIFY2(i1 >= 0, qPrintable(todo));
    QCOMPARE(c.texto.at(i1 + 1), QStringLiteral("CG CG 3.350,00 2.200,00"));
    QCOMPARE(c.texto.at(i1 + 2), QStringLiteral("TOTAL CUENTA 3.350,00 2.200,00"));
    QVERIFY2(c.texto.contains(QStringLiteral("TOTAL PERIODO 4.850,00 4.850,00")), qPrintable(todo));
    // Class 6 has no movement in the period, so it is not printed.
    QVERIFY(!todo.contains(QStringLiteral("CUENTA 6")));

    // The headerless variant drops the title and the company heading but keeps the rows and the
    // totals.
    QTest::mouseClick(w.BtnDiarioSinEncabezado, Qt::LeftButton);
    QCOMPARE(c.veces, 2);
    const QString sin = c.texto.join(QLatin1Char('\n'));
    QVERIFY(!sin.contains(QStringLiteral("LIBRO DIARIO OFICIAL")));
    QVERIFY(!sin.contains(QStringLiteral("EMPRESA DE PRUEBA")));
    QVERIFY(c.texto.contains(QStringLiteral("TOTAL PERIODO 4.850,00 4.850,00")));

    // Another period chosen after preparing: its title is never printed over
    // the rows of the prepared one.
    avisos.clear();
    // Index 1 ends the period in February, which no longer matches the prepared one, so the window
    // refuses with a warning and the preview count stays at 2.
    w.CbPeriodoFinal->setCurrentIndex(1);
    QTest::mouseClick(w.BtnDiario, Qt::LeftButton);
    QCOMPARE(c.veces, 2);
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos.first().contains(QStringLiteral("otro período")), qPrintable(avisos.first()));

    // Nor in a later run: a new window, January-February chosen, the table
    // still holding January-March.
    TFrmDiarioOficial otra(db(), nullptr);
    Captura c2;
    otra.mostrar = c2.hook();
    otra.avisar = c2.aviso();
    otra.show();
    otra.CbPeriodoInicial->setCurrentIndex(0);
    otra.CbPeriodoFinal->setCurrentIndex(1);
    QTest::mouseClick(otra.BtnDiario, Qt::LeftButton);
    // Nothing is shown for January to February; only the warning arrives.
    QCOMPARE(c2.veces, 0);
    QCOMPARE(c2.avisos.size(), 1);
    QVERIFY2(c2.avisos.first().contains(QStringLiteral("otro período")), qPrintable(c2.avisos.first()));
    // The period the table holds prints from the new window as well.
    otra.CbPeriodoFinal->setCurrentIndex(2);
    QTest::mouseClick(otra.BtnDiario, Qt::LeftButton);
    QCOMPARE(c2.veces, 1);
    QVERIFY(c2.texto.contains(QStringLiteral("TOTAL PERIODO 4.850,00 4.850,00")));
}

QTEST_MAIN(TstBalanceReportWindows)
#include "tst_balancereportwindows.moc"
