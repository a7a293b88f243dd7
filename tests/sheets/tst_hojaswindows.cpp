/*
 * Drives the spreadsheet import and report windows offscreen against a new accounting database
 * opened once in initTestCase. Each window test builds a window and swaps its mostrar callback for
 * a lambda that collects messages. It then sizes and screenshots the window with mostrar and
 * presses buttons found by their text through boton. Workbooks the windows write are edited or
 * read back with Xlsx::Workbook, and rows they store are checked with Db::scalar on db().
 * botonesEnMaestros relies on registerSheetsPrograms having run in initTestCase, because it checks
 * the master windows' open hooks.
 */
#include "Database.h"
#include "DateBox.h"
#include "GuiHelper.h"
#include "SheetsPrograms.h"
#include "TestDb.h"
#include "UntCuentas.h"
#include "UntCuentasExcel.h"
#include "UntExcel.h"
#include "UntTerceros.h"
#include "UntTercerosExcel.h"
#include "Workbook.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The spreadsheet windows offscreen at 1366x768: the template opened, filled
// and imported with its marks; the account import; the "Ica" format from the
// reports window; and the buttons that open them from the master windows.
class TstHojasWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tercerosExcel();
    void cuentasExcel();
    void reportesExcel();
    void botonesEnMaestros();

private:
    // Every database check goes through the kMain connection that initTestCase opens.
    QSqlDatabase db() const { return Db::database(Db::kMain); }
    void mostrar(QWidget *w, const QString &nombre);
    static QPushButton *boton(QWidget *w, const QString &texto);
};

void TstHojasWindows::initTestCase()
{
    // The main connection must exist before any window is built, since the windows and the checks
    // both use Db::kMain.
    Db::open(Db::kMain, TestDb::newAccounting(QStringLiteral("ventanas-hojas.fdb"), true));
    // Registration sets the open hooks that botonesEnMaestros asserts.
    registerSheetsPrograms();
}

void TstHojasWindows::mostrar(QWidget *w, const QString &nombre)
{
    // Fixed size so that clippedColumns and the screenshots always measure the same layout.
    w->resize(1366, 768);
    w->show();
    // Waits for exposure before the grab, so the screenshot shows a painted window.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    GuiHelper::screenshot(w, QStringLiteral("/tmp/hojas_%1.png").arg(nombre));
    GuiHelper::keepScreenshot(w, nombre);
}

// Returns the first button in findChildren order whose text matches exactly, or nullptr when none
// does.
QPushButton *TstHojasWindows::boton(QWidget *w, const QString &texto)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

void TstHojasWindows::tercerosExcel()
{
    TFrmTercerosExcel w;
    QStringList mensajes;
    // Collecting the messages lets each step compare them exactly.
    w.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    mostrar(&w, QStringLiteral("TFrmTercerosExcel"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Excel Movimiento"));
    QVERIFY(w.grid()->model()->rowCount() > 10);
    // clippedColumns lists columns whose text does not fit; the list becomes the failure message.
    const QStringList cortadas = GuiHelper::clippedColumns(w.grid());
    QVERIFY2(cortadas.isEmpty(), qPrintable(cortadas.join(QStringLiteral("; "))));
    // Import stays disabled until a workbook has been opened.
    QVERIFY(!w.botonImportar()->isEnabled());
    QCOMPARE(w.filaInicial()->text(), QStringLiteral("2"));
    QCOMPARE(w.filaFinal()->text(), QStringLiteral("10"));

    // Opening must raise no message, enable import and leave the file at hoja().filePath().
    QTest::mouseClick(boton(&w, QStringLiteral("Abrir Excel")), Qt::LeftButton);
    QVERIFY2(mensajes.isEmpty(), qPrintable(mensajes.join(QLatin1Char('\n'))));
    QVERIFY(w.botonImportar()->isEnabled());
    const QString archivo = w.hoja().filePath();
    QVERIFY(QFile::exists(archivo));

    // The user fills two rows in the spreadsheet program and saves.
    {
        auto libro = Xlsx::Workbook::load(archivo);
        QVERIFY(libro.has_value());
        Xlsx::Sheet &h = libro->sheet(1);
        QCOMPARE(h.text(1, 1), QStringLiteral("Identificacion"));
        // Arguments are (row, column): row 2 is a complete record, while row 3 gets "12X" as its
        // identification and nothing else.
        h.setText(2, 1, QStringLiteral("71234567"));
        h.setText(2, 3, QStringLiteral("13"));
        h.setText(2, 5, QStringLiteral("PEREZ"));
        h.setText(2, 7, QStringLiteral("ANA"));
        h.setText(2, 9, QStringLiteral("CALLE 5"));
        h.setText(3, 1, QStringLiteral("12X"));
        QVERIFY(libro->save(archivo));
    }
    // The start row stays at 2, so only rows 2 and 3 are read.
    w.filaFinal()->setText(QStringLiteral("3"));
    // With the DIRECCION mark off, the address in column 9 is expected to stay out of the
    // database.
    w.marca(QStringLiteral("DIRECCION"))->setChecked(false);
    QTest::mouseClick(w.botonImportar(), Qt::LeftButton);
    QCOMPARE(mensajes, QStringList{QStringLiteral("Termino la Preparacion")});
    // Row 2 is counted as saved and row 3 as not saved; nothing is resaved because the NIT is new.
    QCOMPARE(w.proceso(), QStringLiteral("1 grabados, 0 regrabados, 1 no grabados"));
    auto leido = Xlsx::Workbook::load(archivo);
    QVERIFY(leido.has_value());
    // Column 15 of each read row receives that row's result.
    QCOMPARE(leido->sheet(1).text(2, 15), QStringLiteral("Grabado"));
    QCOMPARE(leido->sheet(1).text(3, 15), QStringLiteral("No Grabo"));
    // The name is the surname from column 5 and the first name from column 7, with two spaces
    // between them.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = 71234567"))),
             QStringLiteral("PEREZ  ANA"));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT DIRECCION FROM TERCEROS WHERE NIT = 71234567"))),
             QString());

    // A row box without a whole number stops before anything is read.
    mensajes.clear();
    // A start or end row that is not a whole number must give exactly one message that quotes the
    // bad text.
    w.filaFinal()->setText(QStringLiteral("diez"));
    QTest::mouseClick(w.botonImportar(), Qt::LeftButton);
    QCOMPARE(mensajes.size(), 1);
    QVERIFY(mensajes.first().contains(QStringLiteral("diez")));
    QFile::remove(archivo);
}

void TstHojasWindows::cuentasExcel()
{
    // The flow matches tercerosExcel: account in column 1, name in column 3, and the row result in
    // column 4.
    TFrmCuentasExcel w;
    QStringList mensajes;
    w.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    mostrar(&w, QStringLiteral("TFrmCuentasExcel"));
    QTest::mouseClick(boton(&w, QStringLiteral("Abrir Excel")), Qt::LeftButton);
    QVERIFY(w.botonImportar()->isEnabled());
    const QString archivo = w.hoja().filePath();
    {
        auto libro = Xlsx::Workbook::load(archivo);
        QVERIFY(libro.has_value());
        libro->sheet(1).setText(2, 1, QStringLiteral("11050588"));
        libro->sheet(1).setText(2, 3, QStringLiteral("CAJA DE LA HOJA"));
        QVERIFY(libro->save(archivo));
    }
    w.filaFinal()->setText(QStringLiteral("2"));
    QTest::mouseClick(w.botonImportar(), Qt::LeftButton);
    QCOMPARE(mensajes, QStringList{QStringLiteral("Termino la Preparacion")});
    auto leido = Xlsx::Workbook::load(archivo);
    QCOMPARE(leido->sheet(1).text(2, 4), QStringLiteral("Grabado"));
    // The saved account is expected to carry CUENTANIIF equal to its own code.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CUENTANIIF FROM PLANUNICOCUENTAS WHERE CUENTA = '11050588'"))),
             QStringLiteral("11050588"));
    QFile::remove(archivo);
}

void TstHojasWindows::reportesExcel()
{
    TFrmExcel w;
    QStringList mensajes;
    w.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    mostrar(&w, QStringLiteral("TFrmExcel"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Reportes En Excel"));
    // Expected defaults: company "01", a rate written with a decimal comma, and a plain file named
    // Movimiento.Txt.
    QCOMPARE(w.compania(), QStringLiteral("01"));
    QCOMPARE(w.tarifa->text(), QStringLiteral("4,14"));
    QVERIFY(w.archivoPlano().endsWith(QStringLiteral("Movimiento.Txt")));
    // One screenshot per page of the page control.
    for (int k = 0; k < w.paginas()->count(); ++k) {
        w.paginas()->setCurrentIndex(k);
        GuiHelper::screenshot(&w, QStringLiteral("/tmp/hojas_TFrmExcel_%1.png").arg(k));
    }

    // Withholdings of the demo year: a workbook with its titles.
    w.retDesde->setDate(QDate(2026, 1, 1));
    w.retHasta->setDate(QDate(2026, 12, 31));
    QTest::mouseClick(boton(&w, QStringLiteral("Informe Retenciones")), Qt::LeftButton);
    QCOMPARE(mensajes, QStringList{QStringLiteral("Termino la Preparacion")});
    auto libro = Xlsx::Workbook::load(w.libro().filePath());
    QVERIFY(libro.has_value());
    // The title is in row 1, and the column headers are in row 4, with "Base" in column 6.
    QCOMPARE(libro->sheet(1).text(1, 1), QStringLiteral("BASES DE RETENCIONES PRACTICADAS"));
    QCOMPARE(libro->sheet(1).text(4, 6), QStringLiteral("Base"));
    QFile::remove(w.libro().filePath());

    // An unreadable rate stops the "Ica" format before any workbook.
    mensajes.clear();
    // "4,1x" cannot be read as a number, so the window must stop with a single message about the
    // rate.
    w.tarifa->setText(QStringLiteral("4,1x"));
    QTest::mouseClick(boton(&w, QStringLiteral("Copiar Formato Ica")), Qt::LeftButton);
    QCOMPARE(mensajes.size(), 1);
    QVERIFY(mensajes.first().startsWith(QStringLiteral("Tarifa")));

    // The plain copy of vouchers 1..3 of type SI.
    mensajes.clear();
    const QString plano = TestDb::tarvoDir() + QStringLiteral("/Movimiento.Txt");
    w.setArchivoPlano(plano);
    // The range runs from type SI to type SI.
    w.tipoDe->setText(QStringLiteral("SI"));
    w.tipoA->setText(QStringLiteral("SI"));
    QTest::mouseClick(boton(&w, QStringLiteral("Copiar (Plano)")), Qt::LeftButton);
    QCOMPARE(mensajes, QStringList{QStringLiteral("Termino la Preparacion")});
    QFile f(plano);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = f.readAll().split('\n');
    // Fields end with '*' and lines end with CRLF, so each piece split on '\n' keeps its '\r'.
    QCOMPARE(lineas.first(), QByteArray("Tipo De Comprobante*Numero Comprobante*Item*Cuenta*Documento*Detalle*"
                                        "Valor Debito*Valor Credito*Centro de Costos*Nit*Fecha*\r"));
    QVERIFY(lineas.size() > 2);
    // The first record is type SI, voucher 1, item 1.
    QVERIFY(lineas.at(1).startsWith("SI*1*1*"));
    f.close();
    QFile::remove(plano);
}

void TstHojasWindows::botonesEnMaestros()
{
    // The master windows show their spreadsheet button once the windows are registered.
    QVERIFY(bool(TFrmTerceros::abrirHojaTerceros));
    QVERIFY(bool(TFrmCuentas::abrirHojaCuentas));
    TFrmCuentas w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QPushButton *b = w.findChild<QPushButton *>(QStringLiteral("BtnHojaCuentas"));
    QVERIFY(b);
    QCOMPARE(b->text(), QStringLiteral("Hoja de Cálculo"));
    bool abierta = false;
    // The real hook is restored afterwards so later code opens the true window.
    const auto antes = TFrmCuentas::abrirHojaCuentas;
    // The stub only records the click instead of opening a window.
    TFrmCuentas::abrirHojaCuentas = [&](QWidget *) { abierta = true; };
    w.paginas()->setCurrentIndex(1);
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(abierta);
    TFrmCuentas::abrirHojaCuentas = antes;
}

QTEST_MAIN(TstHojasWindows)
#include "tst_hojaswindows.moc"
