/*
 * Opens a demo accounting database once and drives two windows, TFrmFormatosDian and
 * TFrmCertificadosIr, through their public widgets. initTestCase creates the database, keeps a
 * TestDb connection for db() and opens the main connection, which cleanupTestCase closes. It also
 * reads the company's year into m_ano, and later tests build expected dates and periods from it.
 * Each test builds its own window over db(). Where a window would show a sheet, a report or a
 * warning, the test swaps the callback (mostrarHoja, mostrar, avisar) for a lambda that captures
 * the output so it can be checked without user interaction.
 */
#include "Database.h"
#include "Engine.h"
#include "GuiHelper.h"
#include "Sinks.h"
#include "SpreadsheetSession.h"
#include "TestDb.h"
#include "UntCertificadosIr.h"
#include "UntFormatosDian.h"
#include "Workbook.h"

#include <QDir>
#include <QtTest>

// The exogenous formats window and the certificates window over the demo.
namespace {
// Company code used in every COMPANIA lookup of this file.
const QString kCia = QStringLiteral("01");
}

class TstTaxReportsWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { Db::close(Db::kMain); }
    void formatosAlAbrir();
    void formatosCambiaFormato_data();
    void formatosCambiaFormato();
    void formatosExportaSinTocarLaCompania();
    void certificadosPeriodoYNit();
    void certificadosImprime();

private:
    QSqlDatabase db() const { return m_c->db(); }
    std::unique_ptr<TestDb::Connection> m_c;
    // Company year set by initTestCase; stays 0 if that lookup fails, which the check just below
    // catches.
    int m_ano = 0;
};

void TstTaxReportsWindows::initTestCase()
{
    const QString path = TestDb::newAccounting(QStringLiteral("taxwin.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(path);
    // Registers the same file as the main connection as well; cleanupTestCase closes it.
    Db::open(Db::kMain, path);
    // If ANO were 2024, formatosAlAbrir would expect the dates 2024-01-01 to 2024-12-31, and
    // certificadosImprime would ask for period 2024.
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);
}

void TstTaxReportsWindows::formatosAlAbrir()
{
    TFrmFormatosDian w(db(), nullptr);
    w.resize(1366, 768);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Dian Formato"));
    // The window must fit a 1366x768 screen at its minimum size.
    QVERIFY(w.minimumSizeHint().width() <= 1366 && w.minimumSizeHint().height() <= 768);
    QCOMPARE(w.EdFormato->text(), QStringLiteral("1001"));
    QCOMPARE(w.DtFechaInicial->date(), QDate(m_ano, 1, 1));
    QCOMPARE(w.DtFechaFinal->date(), QDate(m_ano, 12, 31));
    QCOMPARE(w.EdPrefijos.size(), 10);
    QCOMPARE(w.EdPrefijos.at(0)->text(), QStringLiteral("530595"));
    QCOMPARE(w.PcAdicionales->tabText(1), QStringLiteral("Iva  No Deducible"));
    QCOMPARE(w.PcListas->tabText(0), QStringLiteral("Cuentas Del Formato"));
    QCOMPARE(w.BtnSaldo->text(), QStringLiteral("Copiar (Excel Formato)   Saldo"));
    QCOMPARE(w.BtnSaldo2->text(), w.BtnSaldo->text());
    QCOMPARE(w.LbProceso->text(), QStringLiteral("Proceso"));
    // The demo's 1001 accounts, each with its concept.
    QVERIFY(w.GrCuentasFormato->rowCount() > 5);
    QCOMPARE(w.GrCuentasFormato->item(0, 1)->text(), QStringLiteral("1001"));
    QVERIFY(w.LbConceptos->count() >= 5);
    // On failure the message is the clipped column list joined with "; ".
    QVERIFY2(GuiHelper::clippedColumns(w.GrCuentasFormato).isEmpty(),
             qPrintable(GuiHelper::clippedColumns(w.GrCuentasFormato).join(QStringLiteral("; "))));
    QVERIFY(w.BtnMovimiento->isVisible());
    // The button may not be squeezed narrower than its size hint.
    QVERIFY(w.BtnMovimiento->width() >= w.BtnMovimiento->sizeHint().width());
    GuiHelper::keepScreenshot(&w, QStringLiteral("tax_formatosdian"));
}

void TstTaxReportsWindows::formatosCambiaFormato_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("concepto");
    QTest::addColumn<QString>("cuenta");   // the first account of the concept (tab "Cuentas")
    QTest::newRow("1008") << QStringLiteral("1008") << QStringLiteral("1315") << QStringLiteral("1305");
    QTest::newRow("1009") << QStringLiteral("1009") << QStringLiteral("2201") << QStringLiteral("2205");
    // The 1007 row gives only "41", so the check below is a prefix match through startsWith.
    QTest::newRow("1007") << QStringLiteral("1007") << QStringLiteral("4001") << QStringLiteral("41");
}

void TstTaxReportsWindows::formatosCambiaFormato()
{
    QFETCH(QString, formato);
    QFETCH(QString, concepto);
    QFETCH(QString, cuenta);
    TFrmFormatosDian w(db(), nullptr);
    w.show();
    // Only the text is set, with no button click, so the grid and the concept list must refill
    // from the text change alone.
    w.EdFormato->setText(formato);
    QVERIFY(w.GrCuentasFormato->rowCount() > 0);
    for (int r = 0; r < w.GrCuentasFormato->rowCount(); ++r)
        QCOMPARE(w.GrCuentasFormato->item(r, 1)->text(), formato);
    QCOMPARE(w.LbConceptos->count(), 1);
    QCOMPARE(w.LbConceptos->item(0)->text(), concepto);
    // Switches to tab index 2 and then loads it by calling cuentasDelConcepto directly with the
    // first concept of LbConceptos2.
    w.PcListas->setCurrentIndex(2);
    w.cuentasDelConcepto(w.LbConceptos2->item(0)->text());
    QVERIFY(w.GrCuentas->rowCount() > 0);
    QVERIFY2(w.GrCuentas->item(0, 0)->text().startsWith(cuenta), qPrintable(w.GrCuentas->item(0, 0)->text()));
    QVERIFY(GuiHelper::clippedColumns(w.GrCuentas).isEmpty());
}

void TstTaxReportsWindows::formatosExportaSinTocarLaCompania()
{
    // FECHAFIN is read before any export; the last check proves that none of the three exports
    // changed it.
    const QVariant antes = Db::scalar(db(), QStringLiteral("SELECT FECHAFIN FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia});
    TFrmFormatosDian w(db(), nullptr);
    w.show();
    QString hoja;
    // Records the text of cell (1,13) and cell (2,1) joined by '|', then still calls s.show() and
    // returns its result, so the window goes on as usual.
    w.mostrarHoja = [&](SpreadsheetSession &s) {
        hoja = s.outputSheet().text(1, 13) + QLatin1Char('|') + s.outputSheet().text(2, 1);
        return s.show();
    };
    // Period end moved to June 30 of the company year before exporting.
    w.DtFechaFinal->setDate(QDate(m_ano, 6, 30));
    w.BtnMovimiento->click();
    QVERIFY2(hoja.startsWith(QStringLiteral("Db|5001")), qPrintable(hoja));
    QVERIFY(QFile::exists(w.ultimoArchivo()));
    QCOMPARE(w.LbProgreso->text(), QStringLiteral("Termino la Preparacion"));
    // The same lambda stays in place, so hoja is overwritten; the header of cell (1,13) is now
    // "pag" instead of "Db".
    w.BtnSaldo2->click();
    QVERIFY2(hoja.startsWith(QStringLiteral("pag|5001")), qPrintable(hoja));
    // Reloads the written file from disk, to check the stored workbook and not only the in-memory
    // sheet.
    std::optional<Xlsx::Workbook> wb = Xlsx::Workbook::load(w.ultimoArchivo());
    QVERIFY(wb.has_value());
    QCOMPARE(wb->sheet(1).text(1, 15), QStringLiteral("Valor Iva"));
    QFile::remove(w.ultimoArchivo());
    // "Movimiento": the period's lines with their third parties.
    w.mostrarHoja = [&](SpreadsheetSession &s) {
        hoja = s.outputSheet().text(1, 1) + QLatin1Char('|') + s.outputSheet().text(1, 18) + QLatin1Char('|')
               + QString::number(s.outputSheet().lastRow() > 100);
        return s.show();
    };
    w.BtnListaMovimiento->click();
    QCOMPARE(hoja, QStringLiteral("Cuenta|Valor Iva|1"));
    QFile::remove(w.ultimoArchivo());
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT FECHAFIN FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}), antes);
}

void TstTaxReportsWindows::certificadosPeriodoYNit()
{
    TFrmCertificadosIr w(db(), nullptr);
    w.resize(1366, 768);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Certificados de Retención"));
    QVERIFY(w.minimumSizeHint().width() <= 1366 && w.minimumSizeHint().height() <= 768);
    // The default period is the year before today's date, not m_ano.
    QCOMPARE(w.EdPeriodo->value(), QDate::currentDate().year() - 1);
    QVERIFY(w.RbRetencion->isChecked());
    QVERIFY(w.ChkReportaMonto->isChecked());
    QVERIFY(w.ChkFirma->isChecked());
    QCOMPARE(w.PcTextos->count(), 5);
    QCOMPARE(w.PcTextos->tabText(4), QStringLiteral("Honorarios Comisiones"));
    // Leaving the year box with 2015.
    w.EdPeriodo->setValue(2015);
    // setValue does not move focus, so the leave handler is called by hand; it sets the whole
    // calendar year.
    w.salePeriodo();
    QCOMPARE(w.DtFechaInicial->date(), QDate(2015, 1, 1));
    QCOMPARE(w.DtFechaFinal->date(), QDate(2015, 12, 31));
    // Typing the first NIT copies it into the second.
    w.EdNitInicial->setFocus();
    // Real key events are sent, so the copy into EdNitFinal must happen on editing and not on
    // leaving the field.
    QTest::keyClicks(w.EdNitInicial, QStringLiteral("800197268"));
    QCOMPARE(w.EdNitFinal->text(), QStringLiteral("800197268"));
    // The NITs are required.
    w.EdNitInicial->clear();
    w.EdNitFinal->clear();
    QString aviso;
    // Both callbacks are captured: with empty NITs the click must warn with a text naming "Nit"
    // and never reach mostrar.
    w.avisar = [&](const QString &t) { aviso = t; };
    bool mostrado = false;
    w.mostrar = [&](BalanceReports::Informe &) { mostrado = true; };
    w.BtnImprimir->click();
    QVERIFY(!mostrado);
    QVERIFY(aviso.contains(QStringLiteral("Nit")));
    // The demo's closing texts.
    QVERIFY(w.MmTextos.at(0)->toPlainText().startsWith(QStringLiteral("IGUALMENTE CERTIFICAMOS")));
    GuiHelper::keepScreenshot(&w, QStringLiteral("tax_certificados"));
}

void TstTaxReportsWindows::certificadosImprime()
{
    TFrmCertificadosIr w(db(), nullptr);
    w.show();
    // The period is taken from m_ano so that it holds the demo's lines; NITs 1 to 999999999 take
    // in every third party.
    w.EdPeriodo->setValue(m_ano);
    w.salePeriodo();
    w.EdNitInicial->setText(QStringLiteral("1"));
    w.EdNitFinal->setText(QStringLiteral("999999999"));
    QString texto;
    // Renders the report to plain text; texto changes only when rendering succeeds, so a failed
    // render leaves the earlier text in place.
    w.mostrar = [&](BalanceReports::Informe &inf) {
        Rpt::TextSink sink;
        if (Rpt::render(inf.report, *inf.fuente, sink).ok)
            texto = sink.text();
    };
    w.BtnImprimir->click();
    QVERIFY(texto.contains(QStringLiteral("CERTIFICADOS DE RETENCIONES")));
    QVERIFY(texto.contains(QStringLiteral("IGUALMENTE CERTIFICAMOS")));
    QVERIFY(texto.contains(QStringLiteral("ATENTAMENTE,")));
    // With the signature off, "ATENTAMENTE," must vanish; with the amount off, "Porcentaje" must
    // vanish from the second rendering.
    w.ChkFirma->setChecked(false);
    w.ChkReportaMonto->setChecked(false);
    w.BtnImprimir->click();
    QVERIFY(!texto.contains(QStringLiteral("ATENTAMENTE,")));
    QVERIFY(!texto.contains(QStringLiteral("Porcentaje")));
}

QTEST_MAIN(TstTaxReportsWindows)
#include "tst_taxreportswindows.moc"
