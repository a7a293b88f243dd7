/*
 * Drives the "Excel Movimiento" window and the Excel box of the voucher editor offscreen against a
 * test accounting database, and replaces every dialog with a lambda that records what it would
 * show or ask. initTestCase stores voucher ZQ 3, 12.5 on each side. The export must find that
 * voucher, and the import later clashes with it. QtTest runs the slots in declaration order, and
 * the import slot raises the stored ZQ total from 25 to 40. The browser and editor slots null the
 * static hooks first to see the disabled state, then call registerTreasuryPrograms to install
 * them; the editor slot nulls its hooks again when it finishes.
 */
#include "CanjeExcel.h"
#include "ErrorDisplay.h"
#include "Session.h"
#include "Database.h"
#include "GuiHelper.h"
#include "TestDb.h"
#include "TreasuryPrograms.h"
#include "UntContabilizar.h"
#include "UntContabilizarExcel.h"
#include "UntContabilizarMvto.h"
#include "VoucherWriter.h"
#include "Workbook.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

// "Excel Movimiento" offscreen: the export to a new workbook, and a workbook
// opened, imported and marked.
namespace {

// Company code for every window and query here; its ANO row in COMPANIA gives the year of every
// date these tests write.
const QString kCia = QStringLiteral("01");

// Decodes the literal as UTF-8, so accented texts such as "Sí" and "¿" compare equal to what the
// windows produce.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

} // namespace

class TstCanjeWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exportToANewWorkbook();
    void importMarksTheWorkbook();
    void browserOpensTheExchange();
    void editorExcelBox();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Owns the test database connection that every slot shares through db().
    std::unique_ptr<TestDb::Connection> m_c;
    // The company's year, read once in initTestCase; it stays 0 until then.
    int m_ano = 0;
};

void TstCanjeWindows::initTestCase()
{
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(s("canjew.fdb"), true));
    // A missing company row gives a null value, and toInt turns that into 0, so the check below
    // also catches it.
    m_ano = Db::scalar(db(), s("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);
    // Voucher ZQ 3 of 3 February with 12.5 debited and 12.5 credited, so the stored ZQ total is
    // 25; the import slot checks this sum before and after replacing it.
    Voucher v;
    v.compania = kCia;
    v.tipo = s("ZQ");
    v.numero = 3;
    v.fecha = QDateTime(QDate(m_ano, 2, 3), QTime(0, 0));
    v.lineas = {VoucherLine::debito(s("11050501"), 12.5, s("Uno")), VoucherLine::credito(s("11100501"), 12.5, s("Uno"))};
    VoucherWriter(db(), 1).reemplazar(v);
    // UPDATE OR INSERT ... MATCHING keeps a single ZQ type row, whether or not the database
    // already had one.
    Db::exec(db(), s("UPDATE OR INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                     "VALUES (?, 'ZQ', 'PRUEBA', '0') MATCHING (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE)"),
             {kCia});
}

void TstCanjeWindows::exportToANewWorkbook()
{
    TFrmContabilizarExcel w(db(), kCia, 1);
    QStringList mensajes;
    // Messages go to this list instead of a dialog, so an empty list afterwards means the export
    // reported nothing.
    w.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    QCOMPARE(w.windowTitle(), s("Excel Movimiento"));
    // Sending is the mode the window opens in; only its group is shown.
    QVERIFY(w.enviar()->isChecked());
    w.show();
    QVERIFY(w.grupoEnviar()->isVisible());
    QVERIFY(!w.grupoRecibir()->isVisible());
    // Both dates on 3 February, so the range covers only the voucher written in initTestCase.
    w.fechaInicial()->setDate(QDate(m_ano, 2, 3));
    w.fechaFinal()->setDate(QDate(m_ano, 2, 3));
    QTest::mouseClick(w.exportar(), Qt::LeftButton);
    QCOMPARE(mensajes, QStringList());
    QCOMPARE(w.panel(1)->text(), s("TERMINO......... OK"));
    // The window's session holds the path of the workbook it just created.
    std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(w.sesion().filePath());
    QVERIFY(libro);
    const Xlsx::Sheet &h = libro->sheet(1);
    QCOMPARE(h.text(1, 1), s("Tipo Documento"));
    bool visto = false;
    // Looks at every data row below the heading for the credit line of ZQ: type in column 1,
    // account in column 4 and the value as the text "12.5" in column 7.
    for (int n = 2; n <= h.lastRow(); ++n)
        visto = visto || (h.text(n, 1) == s("ZQ") && h.text(n, 4) == s("11100501") && h.text(n, 7) == s("12.5"));
    QVERIFY(visto);
    // Removes the workbook so that a later run starts without it.
    QFile::remove(w.sesion().filePath());
}

void TstCanjeWindows::importMarksTheWorkbook()
{
    // The input workbook is built inside the inner scope and saved before the window opens it.
    const QString ruta = TestDb::tarvoDir() + s("/entrada.xlsx");
    {
        Xlsx::Workbook libro;
        Xlsx::Sheet &h = libro.addSheet();
        const QString f = QDate(m_ano, 2, 3).toString(s("dd/MM/yyyy"));
        // Two rows of voucher ZQ 3 in the eight columns the import reads: type, number, date,
        // account, detail, an empty column, value and side. The second row's side "Z" is neither
        // of the sides used elsewhere.
        const QStringList a{s("ZQ"), s("3"), f, s("11050501"), s("Nuevo"), {}, s("20"), s("D")};
        const QStringList b{s("ZQ"), s("3"), f, s("11100501"), s("Nuevo"), {}, s("20"), s("Z")};
        for (int c = 0; c < 8; ++c) {
            h.setText(2, c + 1, a[c]);
            h.setText(3, c + 1, b[c]);
        }
        QVERIFY(libro.save(ruta));
    }
    TFrmContabilizarExcel w(db(), kCia, 1);
    QStringList mensajes;
    w.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    // The file question is answered with the workbook's path, with no dialog.
    w.pedirArchivo = [&](QWidget *) { return ruta; };
    w.show();
    w.recibir()->setChecked(true);
    QVERIFY(w.grupoRecibir()->isVisible());
    // The import reads rows 2 to 10 unless the user changes them.
    QCOMPARE(w.inicial()->text(), s("2"));
    QCOMPARE(w.final()->text(), s("10"));
    // Importing stays disabled until a workbook has been opened with the button below.
    QVERIFY(!w.importar()->isEnabled());
    QTest::mouseClick(w.abrirExcel(), Qt::LeftButton);
    QVERIFY(w.importar()->isEnabled());
    // A final row that is not a number is refused with a message of its own, which the assertions
    // below check.
    w.final()->setText(s("x"));
    QTest::mouseClick(w.importar(), Qt::LeftButton);
    QCOMPARE(mensajes.size(), 1);
    QVERIFY(mensajes[0].startsWith(s("Las filas Inicial y Final")));
    w.final()->setText(s("10"));
    // With rows 2 to 10 both rows come back rejected, the D row as well as the "Z" row.
    QTest::mouseClick(w.importar(), Qt::LeftButton);
    QCOMPARE(mensajes.size(), 2);
    QVERIFY2(mensajes[1].startsWith(s("2 filas rechazadas")), qPrintable(mensajes[1]));
    std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(ruta);
    QVERIFY(libro);
    // The import writes back into the workbook: a heading in column 14 and a status in column 16
    // of each row it read.
    QCOMPARE(libro->sheet(1).text(1, 14), s("Iva/Rete"));
    QCOMPARE(libro->sheet(1).text(2, 16), s("Rechazada"));
    QCOMPARE(libro->sheet(1).text(3, 16), s("Rechazada"));
    // The stored voucher stays as it was.
    QCOMPARE(Db::scalar(db(), s("SELECT SUM(VALOR) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = 'ZQ'"),
                        {kCia})
                 .toDouble(),
             25.0);

    // The side corrected: ZQ 3 is no import's voucher, so the window asks
    // naming it, and replaces it on "Sí".
    {
        // Reloading and saving the file lets the same window import it again without reopening it.
        std::optional<Xlsx::Workbook> corregido = Xlsx::Workbook::load(ruta);
        QVERIFY(corregido);
        // Row 3 becomes a credit, so the voucher now has 20 on each side.
        corregido->sheet(1).setText(3, 8, s("C"));
        QVERIFY(corregido->save(ruta));
    }
    QStringList preguntas;
    // Every question is recorded and answered yes, as if the user had chosen "Sí".
    w.confirmar = [&](QWidget *, const QString &p) {
        preguntas << p;
        return true;
    };
    QTest::mouseClick(w.importar(), Qt::LeftButton);
    // The question names type, number, the existing voucher's date as dd/MM/yyyy and its 12.5
    // written with a decimal comma.
    QCOMPARE(preguntas, QStringList{s("El comprobante ZQ 3 del 03/02/%1 por 12,50 ya existe y no lo generó este "
                                      "proceso. ¿Desea reemplazarlo?")
                                        .arg(m_ano)});
    // Confirming adds no message to the two already collected.
    QCOMPARE(mensajes.size(), 2);
    // 25 becomes 40: the stored 12.5 pair gives way to the imported 20 debit and 20 credit.
    QCOMPARE(Db::scalar(db(), s("SELECT SUM(VALOR) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = 'ZQ'"),
                        {kCia})
                 .toDouble(),
             40.0);
}

void TstCanjeWindows::browserOpensTheExchange()
{
    // Without the treasury windows "I O" is there but disabled; with them it
    // opens "Excel Movimiento" for the browser's company.
    TFrmContabilizar::abrirIntercambio = nullptr;
    {
        TFrmContabilizar sin(nullptr, db());
        QPushButton *io = nullptr;
        // The button is found by its caption, the only handle the test uses.
        for (QPushButton *b : sin.findChildren<QPushButton *>())
            if (b->text() == s("I O"))
                io = b;
        QVERIFY(io);
        QVERIFY(!io->isEnabled());
    }
    // Installs the treasury hooks that the browser and the editor read.
    registerTreasuryPrograms();
    TFrmContabilizar w(nullptr, db());
    QPushButton *io = nullptr;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == s("I O"))
            io = b;
    QVERIFY(io && io->isEnabled());
    QString titulo;
    // The next modal window's title is captured and the window closed, so the click below returns.
    GuiHelper::onNextModal([&](QWidget *m) {
        titulo = m->windowTitle();
        m->close();
    });
    io->click();
    QCOMPARE(titulo, s("Excel Movimiento"));
}

void TstCanjeWindows::editorExcelBox()
{
    // The editor works for user 1.
    UsuarioActual = 1;
    QStringList errores;
    // Errors go to this list, so the test can require that the import raised none.
    ErrorDisplay::setHandler([&errores](const QString &m) { errores << m; });
    const QDate dia(m_ano, 9, 15);
    // A receivable account (TIPOAUXILIAR 'B') for the second workbook row; the status line later
    // counts it as the one Cxc.
    Db::exec(db(), s("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, NIVEL, MOVIMIENTO, "
                     "RECIBETERCERO, TIPOAUXILIAR) VALUES ('13059902', '13059902', 'CLIENTES PRUEBA', '4', 'S', 'N', 'B')"));

    // Without the treasury windows the box is there but disabled.
    TFrmContabilizarMvto::excelAbrir = nullptr;
    TFrmContabilizarMvto::excelImportar = nullptr;
    {
        // Voucher ZE 1 of 15 September; with the hooks null the Excel group exists but is
        // disabled.
        TFrmContabilizarMvto sin(kCia, s("ZE"), 1, dia, nullptr, db());
        QVERIFY(sin.abierto());
        QVERIFY(!sin.grupoExcel()->isEnabled());
    }
    registerTreasuryPrograms();
    TFrmContabilizarMvto w(kCia, s("ZE"), 1, dia, nullptr, db());
    QVERIFY(w.abierto());
    QStringList mensajes;
    w.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    const QString ruta = TestDb::tarvoDir() + s("/editor.xlsx");
    // No file at the path, so "Abrir" has to create a new workbook there.
    QFile::remove(ruta);
    w.pedirArchivoExcel = [&](QWidget *) { return ruta; };
    w.show();
    QVERIFY(w.grupoExcel()->isEnabled());
    QCOMPARE(w.grupoExcel()->title(), s("Excel"));
    // Default rows 2 to 10 and the document prefix "FV-".
    QCOMPARE(w.excelPrimera()->text(), s("2"));
    QCOMPARE(w.excelUltima()->text(), s("10"));
    QCOMPARE(w.excelPrefijo()->text(), s("FV-"));
    QVERIFY(!w.botonExcelImportar()->isEnabled());
    GuiHelper::keepScreenshot(&w, s("editor-excel"));

    // "Abrir": a new workbook with the titles, in the file chosen.
    QTest::mouseClick(w.botonExcelAbrir(), Qt::LeftButton);
    QCOMPARE(mensajes, QStringList());
    QVERIFY(w.botonExcelImportar()->isEnabled());
    {
        std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(ruta);
        QVERIFY(libro);
        Xlsx::Sheet &h = libro->sheet(1);
        QCOMPARE(h.text(1, 4), s("Cuenta"));
        QCOMPARE(h.text(1, 11), s("Placa"));
        // The user fills three rows: cash, a receivable, a row without a side.
        const QList<QStringList> filas{
            {{}, {}, {}, s("11050501"), s("Caja"), {}, s("40"), s("D"), {}, s("7")},
            {{}, {}, {}, s("13059902"), s("Cliente"), {}, s("40"), s("C"), {}, s("8")},
            {{}, {}, {}, s("11050501"), s("Sin lado"), {}, s("5"), s("Q"), {}, s("9")}};
        // Only non-empty cells are written; entry n goes to sheet row n + 2 and entry c to column
        // c + 1, so the account lands in column 4, the detail in 5, the value in 7, the side in 8
        // and the document number in 10.
        for (int n = 0; n < filas.size(); ++n)
            for (int c = 0; c < filas[n].size(); ++c)
                if (!filas[n][c].isEmpty())
                    h.setText(n + 2, c + 1, filas[n][c]);
        QVERIFY(libro->save(ruta));
    }

    // Unreadable row numbers are refused before anything is read.
    w.excelUltima()->setText(s("x"));
    QTest::mouseClick(w.botonExcelImportar(), Qt::LeftButton);
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(mensajes[0].startsWith(s("Las filas inicial y final")), qPrintable(mensajes[0]));
    // The grid is untouched after the refusal.
    QCOMPARE(w.modelo()->rowCount(), 1);   // only the empty new line

    // Rows 2 to 4 are exactly the three filled rows.
    w.excelUltima()->setText(s("4"));
    QTest::mouseClick(w.botonExcelImportar(), Qt::LeftButton);
    QCOMPARE(errores, QStringList());
    QCOMPARE(mensajes.size(), 2);
    // The third row, with side "Q", is the one rejected.
    QVERIFY2(mensajes[1].startsWith(s("1 filas rechazadas")), qPrintable(mensajes[1]));
    QCOMPARE(w.estado(), s("2 filas grabadas, 1 rechazadas; 1 Cxc y 0 Cxp"));
    // The two lines show in the grid (and the empty new line after them).
    QCOMPARE(w.modelo()->rowCount(), 3);
    // The two imported rows give 40 on each side.
    QCOMPARE(w.textoDebitos(), w.textoCreditos());
    // The stored document is the prefix plus column 10 of row 2: "FV-" and "7".
    QCOMPARE(Db::scalar(db(), s("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = 'ZE' AND NUMEROCOMPROBANTE = 1 AND DOCUMENTO = 'FV-7'"),
                        {kCia})
                 .toInt(),
             1);
    std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(ruta);
    QVERIFY(libro);
    const Xlsx::Sheet &h = libro->sheet(1);
    // Row 2 is marked "oK" in column 11, and the receivable row 3 gets "Cxc" in column 12 and "Cxc
    // OK" in column 13.
    QCOMPARE(s("%1|%2|%3").arg(h.text(2, 11), h.text(3, 12), h.text(3, 13)), s("oK|Cxc|Cxc OK"));
    QCOMPARE(h.text(4, 11), s("Rechazada"));
    // The static hooks and the error handler are reset so that they do not outlive this slot.
    TFrmContabilizarMvto::excelAbrir = nullptr;
    TFrmContabilizarMvto::excelImportar = nullptr;
    ErrorDisplay::setHandler(nullptr);
}

QTEST_MAIN(TstCanjeWindows)
#include "tst_canjewindows.moc"
