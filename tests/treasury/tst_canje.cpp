/*
 * Tests the workbook exchange of accounting movement: the plain export of a company's lines to a
 * sheet, the split export that carves a third-party share out of a line, the sheet import that
 * posts whole vouchers and writes each row's result back into the sheet, and the editor import
 * that adds rows to one open voucher and opens receivables and payables. All slots share one test
 * database, created in initTestCase, and QtTest runs the slots in declaration order, so later
 * cases depend on the lines earlier ones left. The helpers in the anonymous namespace read the
 * database back as text (trial balance, stored lines, table counts) so that states compare as
 * string lists. The command-line cases run the tool against the same database file and then reload
 * the saved workbook to read the results written into it.
 */
#include "CanjeExcel.h"
#include "CliRunner.h"
#include "Database.h"
#include "FallaInyectada.h"
#include "Sheet.h"
#include "TestDb.h"
#include "ValidaPeriodo.h"
#include "VoucherWriter.h"
#include "Workbook.h"

#include <QElapsedTimer>
#include <QtTest>

#include <limits>

// Movement lines exchanged with a workbook: the export, the split export and
// the import that writes its results back into the sheet.
namespace {

// Company every case works in; the empty-company case also inserts '01' literally, so both must
// agree.
const QString kCia = QStringLiteral("01");

// Builds a QString from UTF-8 so accented literals such as "Año" and "compañía" compare correctly.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// One row of the fourteen columns, all as text (as a person types them).
void fila(Xlsx::Sheet &h, int n, const QStringList &celdas)
{
    // Cells are 1-based, so celdas[0] lands in column 1; empty strings are skipped and leave the
    // cell unset rather than holding empty text.
    for (int c = 0; c < celdas.size(); ++c)
        if (!celdas[c].isEmpty())
            h.setText(n, c + 1, celdas[c]);
}

// Debits and credits by account of the company's lines: the trial balance.
QStringList balance(QSqlDatabase db)
{
    QStringList r;
    // Amounts are printed with two decimals so two databases compare exactly as text, regardless
    // of how the sums are stored.
    QSqlQuery q = Db::exec(db, s("SELECT CUENTA, SUM(VALORDEBITO), SUM(VALORCREDITO) FROM MOVIMIENTOCONTABLE "
                                 "WHERE CODIGOCOMPANIA = ? GROUP BY CUENTA ORDER BY CUENTA"),
                           {kCia});
    while (Db::next(q))
        r << s("%1 %2 %3").arg(q.value(0).toString().trimmed(), QString::number(q.value(1).toDouble(), 'f', 2),
                               QString::number(q.value(2).toDouble(), 'f', 2));
    return r;
}

// Every line of the company as it is stored, but for its recording time.
QStringList lineas(QSqlDatabase db, const QString &tipo = {})
{
    QStringList r;
    // The type placeholder is added only when a type is given, so the bound values always match
    // the number of '?' in the query.
    QVariantList valores{kCia};
    if (!tipo.isEmpty())
        valores << tipo;
    // Ordering by type, number and item makes the list stable, so a later list can be compared
    // whole or sliced by position.
    QSqlQuery q = Db::exec(db, s("SELECT CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, ITEM, CUENTA, DETALLE, TIPO, "
                                 "VALOR, NIT, DOCUMENTO, PLACA, CODIGOCENTROCOSTO, BASEIVA, VALORIVA, NUMEROVH "
                                 "FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? %1 ORDER BY 1, 2, 4")
                               .arg(tipo.isEmpty() ? QString() : s("AND CODIGOTIPOCOMPROBANTE = ?")),
                           valores);
    while (Db::next(q)) {
        QStringList l;
        // Fifteen columns joined with '|', e.g. "ZX|1|…|1|11050501|Uno|D|25.5|…", which the cases
        // match with contains and endsWith.
        for (int i = 0; i < 15; ++i)
            l << q.value(i).toString().trimmed();
        r << l.join(QLatin1Char('|'));
    }
    return r;
}

// Vouchers, lines, receivables and payables of the company: what a refusal
// must leave as it was.
QString conteo(QSqlDatabase db)
{
    QStringList r;
    // The order vouchers/lines/CXC/CXP matters: the last case splits on '/' and drops the first
    // count.
    for (const char *t : {"COMPROBANTECONTABLE", "MOVIMIENTOCONTABLE", "CXC", "CXP"})
        r << QString::number(
            Db::scalar(db, s("SELECT COUNT(*) FROM %1 WHERE CODIGOCOMPANIA = ?").arg(s(t)), {kCia}).toInt());
    return r.join(QLatin1Char('/'));
}

// The voucher types the sheets of these cases use.
void tipos(QSqlDatabase db, const QString &compania)
{
    // UPDATE OR INSERT with MATCHING updates an existing type instead of adding a second one.
    for (const char *t : {"ZX", "ZY", "ZW", "ZV", "ZU", "ZT", "ZS"})
        Db::exec(db,
                 s("UPDATE OR INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                   "VALUES (?, ?, 'PRUEBA', '0') MATCHING (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE)"),
                 {compania, s(t)});
}

} // namespace

class TstCanje : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void parteTerceros_data();
    void parteTerceros();
    void splitExport();
    void badRowLeavesItsVoucherWhole_data();
    void badRowLeavesItsVoucherWhole();
    void accountsAndThirdParties();
    void rowsOfOneVoucherApart();
    void closedPeriodRefused();
    void demoYearIntoAnEmptyCompany();
    void cliRefusalsGiveNonZeroExit();
    void editorImportOpensDocuments();
    void importRefusals_data();
    void importRefusals();
    void cliReplace();
    void lastRowBeyondTheSheet();
    void editorDocumentFailureTakesItsLine();

private:
    // Every case reaches the shared database through the connection opened in initTestCase.
    QSqlDatabase db() const { return m_c->db(); }
    // Dates in the company's year, as dd/MM/yyyy text, which is how the sheets carry them; e.g.
    // fecha(3, 4) is 04/03 of m_ano.
    QString fecha(int mes, int dia) const { return QDate(m_ano, mes, dia).toString(s("dd/MM/yyyy")); }
    // Workbooks the command-line cases save and reload live in the test directory.
    QString archivo(const QString &nombre) const { return TestDb::tarvoDir() + QLatin1Char('/') + nombre; }

    // Path of the database file, needed because the command-line tool opens the file itself.
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // Company year read from COMPANIA; it stays 0 until initTestCase sets it.
    int m_ano = 0;
};

void TstCanje::initTestCase()
{
    m_path = TestDb::newAccounting(s("canje.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // A missing company gives a null value and toInt turns it into 0, which the next check
    // catches.
    m_ano = Db::scalar(db(), s("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);
    // Registers the voucher types ZX…ZS the sheets below use; without them the import refuses the
    // voucher, as the "tipo desconocido" row shows.
    tipos(db(), kCia);
}

void TstCanje::parteTerceros_data()
{
    // Each row pins the third-party share for one amount, e.g. 1000.50 gives 650 and 1.99 gives 0.
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("terceros");
    QTest::newRow("1000.50") << 1000.50 << 650.0;
    QTest::newRow("100") << 100.0 << 65.0;
    QTest::newRow("1.99") << 1.99 << 0.0;
    QTest::newRow("3") << 3.0 << 1.0;
}

void TstCanje::parteTerceros()
{
    QFETCH(double, valor);
    QFETCH(double, terceros);
    QCOMPARE(CanjeExcel::parteTerceros(valor), terceros);
}

void TstCanje::splitExport()
{
    // The writer refuses lines to accounts the database lacks as movement accounts, so both
    // accounts are made movement accounts first.
    TestDb::cuentasDeMovimiento(db(), {s("130505"), s("413505")});
    Voucher v;
    v.compania = kCia;
    v.tipo = s("FVA");
    v.numero = 77;
    v.fecha = QDateTime(QDate(m_ano, 5, 10), QTime(0, 0));
    v.lineas = {VoucherLine::debito(s("130505"), 1000.50, s("Factura 77")),
                VoucherLine::credito(s("413505"), 1000.50, s("Venta 77"))};
    VoucherWriter(db(), 1).reemplazar(v);

    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    // The split export turns the two stored lines into three rows: the 1000.50 credit becomes 650
    // to account 28 plus 350.5 to 413505, and 650 + 350.5 = 1000.5.
    QCOMPARE(CanjeExcel::exportarDividido(db(), kCia, s("FVA"), QDate(m_ano, 5, 10), QDate(m_ano, 5, 10), h), 3);
    // Row 1 holds the titles; data starts at row 2, in the same fourteen columns the import reads.
    QCOMPARE(h.text(1, 7), s("Valor"));
    QCOMPARE(h.text(1, 14), s("Iva/Rete"));
    QCOMPARE(h.text(2, 4), s("130505"));
    QCOMPARE(h.text(2, 7), s("1000.5"));
    QCOMPARE(h.text(3, 4), s("28"));
    QCOMPARE(h.text(3, 5), s("Ingreso Para Terceros de la Venta 77"));
    QCOMPARE(h.text(3, 7), s("650"));
    QCOMPARE(h.text(3, 8), s("C"));
    QCOMPARE(h.text(4, 4), s("413505"));
    QCOMPARE(h.text(4, 5), s("Venta 77"));
    QCOMPARE(h.text(4, 7), s("350.5"));
    // The split row keeps the voucher's number and date.
    QCOMPARE(h.text(4, 2), s("77"));
    QCOMPARE(h.text(4, 3), QDate(m_ano, 5, 10).toString(s("dd/MM/yyyy")));

    // The plain export writes the line once.
    Xlsx::Workbook otro;
    Xlsx::Sheet &p = otro.addSheet();
    // The plain export returns 2 for the same voucher, and its credit in row 3 keeps the full
    // 1000.5.
    QCOMPARE(CanjeExcel::exportar(db(), kCia, s("FVA"), QDate(m_ano, 5, 10), QDate(m_ano, 5, 10), p), 2);
    QCOMPARE(p.text(3, 7), s("1000.5"));

    // A sheet of three rows holds the titles and two lines: the plain
    // export fits, the split one (three rows) is refused before writing.
    Xlsx::Workbook chico;
    Xlsx::Sheet &c = chico.addSheet();
    QString error;
    // The last argument bounds the sheet's rows; the call still returns the count of rows written.
    QCOMPARE(CanjeExcel::exportar(db(), kCia, s("FVA"), QDate(m_ano, 5, 10), QDate(m_ano, 5, 10), c, &error, 3), 2);
    Xlsx::Sheet &d = chico.addSheet();
    QCOMPARE(CanjeExcel::exportarDividido(db(), kCia, s("FVA"), QDate(m_ano, 5, 10), QDate(m_ano, 5, 10), d, &error, 3),
             -1);
    QCOMPARE(error, s("El movimiento tiene 3 filas y la hoja admite 2 debajo de los títulos; exporte un rango de "
                      "fechas menor o un solo tipo de comprobante"));
    // lastRow 0 shows the refusal came before any cell, titles included, was written.
    QCOMPARE(d.lastRow(), 0);
    // Removes FVA 77 so its lines do not reach the trial balance the demo-year case exports.
    VoucherWriter(db(), 1).eliminar(kCia, s("FVA"), 77);
}

void TstCanje::badRowLeavesItsVoucherWhole_data()
{
    QTest::addColumn<QStringList>("mala");   // the second row of voucher ZX 2
    QTest::addColumn<QString>("motivo");     // how its reason starts
    // A row that would be valid; con pads it to fourteen columns and overwrites the 1-based column
    // col.
    const QStringList buena{s("ZX"), s("2"), {}, s("11050501"), s("Nuevo"), {}, s("40"), s("C")};
    auto con = [&](int col, const QString &v) {
        QStringList l = buena;
        while (l.size() < 14)
            l << QString();
        l[col - 1] = v;
        return l;
    };
    // Every data row keeps the voucher and number of the good row 4, except "bad number" and "no
    // type", which break those cells themselves.
    QTest::newRow("side X") << con(8, s("X")) << s("Naturaleza");
    QTest::newRow("no side") << con(8, QString()) << s("Naturaleza");
    QTest::newRow("no amount") << con(7, QString()) << s("Valor");
    QTest::newRow("amount letters") << con(7, s("12a")) << s("Valor");
    QTest::newRow("negative amount") << con(7, s("-40")) << s("Valor");
    QTest::newRow("bad date") << con(3, s("31/02/2020")) << s("Fecha");
    QTest::newRow("bad nit") << con(9, s("80A")) << s("Nit");
    QTest::newRow("no account") << con(4, QString()) << s("Cuenta");
    QTest::newRow("bad number") << con(2, s("2x")) << s("Numero Comprobante");
    QTest::newRow("no type") << con(1, QString()) << s("Tipo Documento");
}

void TstCanje::badRowLeavesItsVoucherWhole()
{
    QFETCH(QStringList, mala);
    QFETCH(QString, motivo);
    // ZX 2 is stored with one pair of lines; the sheet would replace it.
    Voucher v;
    v.compania = kCia;
    v.tipo = s("ZX");
    v.numero = 2;
    // Dated 04/03 like the sheet rows, so only the bad row separates the stored voucher from its
    // replacement.
    v.fecha = QDateTime(QDate(m_ano, 3, 4), QTime(0, 0));
    v.lineas = {VoucherLine::debito(s("11050501"), 10, s("Antes")), VoucherLine::credito(s("11100501"), 10, s("Antes"))};
    // reemplazar writes ZX 2 fresh on every data row, so each run starts from the same two stored
    // lines.
    VoucherWriter(db(), 1).reemplazar(v);
    // Drops the ZX 1 the previous data row's import posted, so antes holds only ZX 2.
    VoucherWriter(db(), 1).eliminar(kCia, s("ZX"), 1);
    const QStringList antes = lineas(db(), s("ZX"));
    QCOMPARE(antes.size(), 2);

    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    CanjeExcel::prepararHoja(h);
    // Rows 2 and 3 differ in amount format ("25.50" and "25,50") and case of side ("D" and "c");
    // both are stored as 25.5, as the checks below show.
    fila(h, 2, {s("ZX"), s("1"), fecha(3, 4), s("11050501"), s("Uno"), {}, s("25.50"), s("D")});
    fila(h, 3, {s("ZX"), s("1"), fecha(3, 4), s("11100501"), s("Uno"), {}, s("25,50"), s("c")});
    fila(h, 4, {s("ZX"), s("2"), fecha(3, 4), s("11050501"), s("Nuevo"), {}, s("40"), s("D")});
    // An empty date cell would be a refusal of its own; it is filled so the row fails only for its
    // own reason ("bad date" keeps its invalid date).
    if (mala[2].isEmpty())
        mala[2] = fecha(3, 4);
    fila(h, 5, mala);

    // With no row range given the import reads from row 2 to the sheet's last row.
    const CanjeExcel::Resultado r = CanjeExcel::importar(db(), 1, kCia, h);
    QCOMPARE(r.comprobantes, 1);
    QCOMPARE(r.filas, 2);
    // Two refusals: the bad row 5 for its own reason and the good row 4 because its voucher cannot
    // be posted without row 5.
    QCOMPARE(r.rechazadas, 2);
    // Column 16 holds each row's status and column 18 its reason.
    QCOMPARE(h.text(2, 16), s("oK"));
    QCOMPARE(h.text(3, 16), s("oK"));
    QCOMPARE(h.text(4, 16), s("Rechazada"));
    QCOMPARE(h.text(5, 16), s("Rechazada"));
    QVERIFY2(h.text(5, 18).startsWith(motivo), qPrintable(h.text(5, 18)));
    QCOMPARE(h.text(4, 18), s("El comprobante no se grabó: fila rechazada 5"));
    // ZX 1 posted whole, ZX 2 as it was.
    const QStringList despues = lineas(db(), s("ZX"));
    QCOMPARE(despues.size(), 4);
    // The list is ordered by number, so ZX 1's two new lines come first and ZX 2's stored lines
    // must follow unchanged.
    QCOMPARE(despues.mid(2), antes);
    QVERIFY(despues[0].contains(s("|1|")) && despues[0].contains(s("|11050501|Uno|D|25.5|")));
    QVERIFY(despues[1].contains(s("|11100501|Uno|C|25.5|")));
}

void TstCanje::accountsAndThirdParties()
{
    // Takes any third party the demo data holds, so row 2 carries a known NIT while row 3 carries
    // one known to be absent.
    const double nit = Db::scalar(db(), s("SELECT FIRST 1 NIT FROM TERCEROS ORDER BY NIT")).toDouble();
    QVERIFY(nit > 0);
    QVERIFY(Db::scalar(db(), s("SELECT 1 FROM TERCEROS WHERE NIT = 987654321")).isNull());
    QVERIFY(Db::scalar(db(), s("SELECT 1 FROM PLANUNICOCUENTAS WHERE CUENTA = '99887766'")).isNull());
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    CanjeExcel::prepararHoja(h);
    // Column 7 holds "1.500,25" (dot for thousands, comma for decimals) and row 3 holds "1500.25";
    // both are stored as 1500.25, so the voucher balances.
    fila(h, 2, {s("ZY"), s("5"), fecha(6, 1), s("99887766"), s("Nueva"), {}, s("1.500,25"), s("D"),
                QString::number(qint64(nit)), s("F-1"), {}, s("7"), s("1000"), s("190")});
    fila(h, 3, {s("ZY"), s("5"), fecha(6, 1), s("11050501"), s("Nueva"), {}, s("1500.25"), s("C"), s("987654321")});
    // The explicit range 2..3 covers both rows.
    const CanjeExcel::Resultado r = CanjeExcel::importar(db(), 1, kCia, h, 2, 3);
    QCOMPARE(r.rechazadas, 0);
    // The unknown account 99887766 is created during the import instead of refusing the row.
    QCOMPARE(r.cuentasCreadas, 1);
    QCOMPARE(h.text(2, 17), QString());
    // An unknown third party is noted in column 17 but the row is still posted.
    QCOMPARE(h.text(3, 17), s("Cree el Tercero"));
    QCOMPARE(h.text(3, 16), s("oK"));
    QSqlQuery q = Db::exec(db(), s("SELECT NIVEL, NIVELNIIF, MOVIMIENTO, RECIBETERCERO, TIPOAUXILIAR, DESCRIPCION, "
                                   "CUENTANIIF FROM PLANUNICOCUENTAS WHERE CUENTA = '99887766'"));
    QVERIFY(Db::next(q));
    QStringList c;
    for (int i = 0; i < 7; ++i)
        c << q.value(i).toString().trimmed();
    // The created account takes its code as both description and NIIF account, level 4, movement
    // and third party marked 'S', auxiliary type 'T'.
    QCOMPARE(c, (QStringList{s("4"), s("4"), s("S"), s("S"), s("T"), s("99887766"), s("99887766")}));
    const QStringList l = lineas(db(), s("ZY"));
    QCOMPARE(l.size(), 2);
    // Traced from the row: column 9 goes to NIT, 10 ("F-1") to DOCUMENTO, 13 and 14 ("1000",
    // "190") to BASEIVA and VALORIVA and 12 ("7") to NUMEROVH; placa and cost centre stay empty.
    QVERIFY2(l[0].endsWith(s("|99887766|Nueva|D|1500.25|%1|F-1|||1000|190|7").arg(qint64(nit))), qPrintable(l[0]));
    QVERIFY2(l[1].contains(s("|11050501|Nueva|C|1500.25|987654321|")), qPrintable(l[1]));
}

void TstCanje::rowsOfOneVoucherApart()
{
    // The voucher's rows need not be together: all of them make the voucher.
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    CanjeExcel::prepararHoja(h);
    fila(h, 2, {s("ZW"), s("1"), fecha(7, 1), s("11050501"), s("a"), {}, s("5"), s("D")});
    fila(h, 3, {s("ZW"), s("2"), fecha(7, 1), s("11050501"), s("b"), {}, s("6"), s("D")});
    fila(h, 4, {s("ZW"), s("1"), fecha(7, 1), s("11100501"), s("a"), {}, s("5"), s("C")});
    fila(h, 5, {s("ZW"), s("2"), fecha(7, 1), s("11100501"), s("b"), {}, s("6"), s("C")});
    // The second pass imports the same sheet again; four lines, not eight, show the import
    // replaces the vouchers it wrote itself.
    for (int vez = 0; vez < 2; ++vez) {
        const CanjeExcel::Resultado r = CanjeExcel::importar(db(), 1, kCia, h);
        QCOMPARE(r.comprobantes, 2);
        QCOMPARE(r.filas, 4);
        const QStringList l = lineas(db(), s("ZW"));
        QCOMPARE(l.size(), 4);
        QVERIFY(l[0].contains(s("|1|1|11050501|a|D|5|")) || l[0].contains(s("|11050501|a|D|5|")));
        QVERIFY2(l[1].contains(s("|11100501|a|C|5|")), qPrintable(l[1]));
        QVERIFY2(l[3].contains(s("|11100501|b|C|6|")), qPrintable(l[3]));
    }
}

void TstCanje::closedPeriodRefused()
{
    // Index 7 of the closing columns is the eighth month, since the list is 0-based.
    const QString columna = PeriodoCompania::columnasCierre().at(7);   // August
    Db::exec(db(), s("UPDATE COMPANIA SET %1 = 'S' WHERE CODIGOCOMPANIA = ?").arg(columna), {kCia});
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    CanjeExcel::prepararHoja(h);
    fila(h, 2, {s("ZV"), s("1"), fecha(8, 3), s("11050501"), s("a"), {}, s("5"), s("D")});
    fila(h, 3, {s("ZV"), s("1"), fecha(8, 3), s("11100501"), s("a"), {}, s("5"), s("C")});
    fila(h, 4, {s("ZV"), s("2"), QDate(m_ano - 1, 9, 3).toString(s("dd/MM/yyyy")), s("11050501"), s("a"), {}, s("5"), s("D")});
    const CanjeExcel::Resultado r = CanjeExcel::importar(db(), 1, kCia, h);
    // August is reopened before any check, so a failing comparison cannot leave it closed for the
    // cases that follow.
    Db::exec(db(), s("UPDATE COMPANIA SET %1 = 'N' WHERE CODIGOCOMPANIA = ?").arg(columna), {kCia});
    QCOMPARE(r.comprobantes, 0);
    // Row 4 (ZV 2, a lone debit dated in the previous year) is refused too; its reason starts with
    // the year's closure.
    QCOMPARE(r.rechazadas, 3);
    QCOMPARE(h.text(2, 16), s("Rechazada"));
    QVERIFY2(h.text(2, 18).startsWith(s("Agosto Ya Cerrado")), qPrintable(h.text(2, 18)));
    QVERIFY2(h.text(4, 18).startsWith(s("Año Ya Cerrado")), qPrintable(h.text(4, 18)));
    QCOMPARE(lineas(db(), s("ZV")), QStringList());
}

void TstCanje::demoYearIntoAnEmptyCompany()
{
    const QString libro = archivo(s("anual.xlsx"));
    const QString desde = QDate(m_ano, 1, 1).toString(Qt::ISODate), hasta = QDate(m_ano, 12, 31).toString(Qt::ISODate);
    // At this point only these three types hold lines from earlier cases; removing them leaves the
    // demo movement as what is exported and balanced.
    for (const char *t : {"ZX", "ZY", "ZW"})
        Db::exec(db(), s("DELETE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                 {kCia, s(t)});
    const QStringList demo = balance(db());
    QVERIFY(demo.size() > 10);
    // Exports every line of the company's year through the command-line tool, into a workbook the
    // import below reads and writes back.
    CliRun r = runCorvelaCli({s("comprobante"), s("exportar"), m_path, s("--compania"), kCia, s("--desde"), desde,
                              s("--hasta"), hasta, s("--salida"), libro});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);

    // A new database with an empty company of the same year.
    const QString otra = TestDb::newAccounting(s("canje-vacia.fdb"), false);
    TestDb::Connection c(otra);
    // The new company has the same code and year, so the exported dates fall inside its year.
    Db::exec(c.db(), s("INSERT INTO COMPANIA (CODIGOCOMPANIA, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, "
                       "CEDULACONTADOR, ANO) VALUES ('01', 'VACIA', '11001', 0, 0, 0, ?)"),
             {QString::number(m_ano)});
    // The company's voucher types come along (an import writes no type).
    QSqlQuery t = Db::exec(db(), s("SELECT CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO FROM TIPOCOMPROBANTE WHERE "
                                   "CODIGOCOMPANIA = ?"),
                           {kCia});
    while (Db::next(t))
        Db::exec(c.db(), s("UPDATE OR INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                           "TIPO) VALUES ('01', ?, ?, ?) MATCHING (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE)"),
                 {t.value(0), t.value(1), t.value(2)});
    // So do the cost centres and the accounts its lines post to (the writer
    // refuses the ones the other database does not have).
    QStringList centros, cuentas;
    // Only cost centres actually used by lines, trimmed and non-empty, are copied.
    QSqlQuery q = Db::exec(db(), s("SELECT DISTINCT TRIM(CODIGOCENTROCOSTO) FROM MOVIMIENTOCONTABLE WHERE "
                                   "CODIGOCOMPANIA = ? AND TRIM(COALESCE(CODIGOCENTROCOSTO, '')) <> ''"),
                           {kCia});
    while (Db::next(q))
        centros << Db::text(q, 0);
    q = Db::exec(db(), s("SELECT DISTINCT TRIM(CUENTA) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia});
    while (Db::next(q))
        cuentas << Db::text(q, 0);
    TestDb::centrosDeCosto(c.db(), centros);
    TestDb::cuentasDeMovimiento(c.db(), cuentas);
    r = runCorvelaCli({s("comprobante"), s("importar"), otra, s("--compania"), kCia, libro});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.contains(s(" 0 rechazadas")));
    // The imported database's trial balance must match the source account by account, debits and
    // credits.
    QCOMPARE(balance(c.db()), demo);
    const QStringList primera = lineas(c.db());

    // The results are in the workbook.
    std::optional<Xlsx::Workbook> leido = Xlsx::Workbook::load(libro);
    QVERIFY(leido);
    QCOMPARE(leido->sheet(1).text(2, 16), s("oK"));
    // The last row of the sheet is checked too, so every row in between was read.
    QCOMPARE(leido->sheet(1).text(leido->sheet(1).lastRow(), 16), s("oK"));

    // Again: nothing changes.
    r = runCorvelaCli({s("comprobante"), s("importar"), otra, s("--compania"), kCia, libro});
    QCOMPARE(r.status, 0);
    QCOMPARE(lineas(c.db()), primera);
    QCOMPARE(balance(c.db()), demo);
}

void TstCanje::cliRefusalsGiveNonZeroExit()
{
    const QString ruta = archivo(s("mala.xlsx"));
    {
        Xlsx::Workbook libro;
        Xlsx::Sheet &h = libro.addSheet();
        CanjeExcel::prepararHoja(h);
        fila(h, 2, {s("ZU"), s("1"), fecha(4, 1), s("11050501"), s("a"), {}, s("5"), s("D")});
        fila(h, 3, {s("ZU"), s("1"), fecha(4, 1), s("11100501"), s("a"), {}, s("5"), s("C")});
        // "Debe" is not a side the import accepts, which rejects row 4 and so ZU 2.
        fila(h, 4, {s("ZU"), s("2"), fecha(4, 1), s("11050501"), s("a"), {}, s("5"), s("Debe")});
        QVERIFY(libro.save(ruta));
    }
    const CliRun r = runCorvelaCli({s("comprobante"), s("importar"), m_path, s("--compania"), kCia, ruta});
    // Exit status is 1 because a row was refused, even though ZU 1 was posted.
    QCOMPARE(r.status, 1);
    QVERIFY2(r.out.startsWith(s("1 comprobantes, 2 filas grabadas, 1 rechazadas")), qPrintable(r.out));
    QVERIFY2(r.err.startsWith(s("Fila 4: Naturaleza")), qPrintable(r.err));
    // The tool saves the row results back into the file it read.
    std::optional<Xlsx::Workbook> leido = Xlsx::Workbook::load(ruta);
    QVERIFY(leido);
    QCOMPARE(leido->sheet(1).text(2, 16), s("oK"));
    QCOMPARE(leido->sheet(1).text(4, 16), s("Rechazada"));
    QCOMPARE(lineas(db(), s("ZU")).size(), 2);
}

void TstCanje::editorImportOpensDocuments()
{
    // The first character of each code is its auxiliary type and the rest the account, via c + 1;
    // e.g. "B13059901" gives account 13059901 with type "B".
    for (const char *c : {"B13059901", "A23359901"})
        Db::exec(db(), s("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, NIVEL, MOVIMIENTO, "
                         "RECIBETERCERO, TIPOAUXILIAR) VALUES (?, ?, 'PRUEBA', '4', 'S', 'N', ?)"),
                 {s(c + 1), s(c + 1), s(c).left(1)});
    const QDate dia(m_ano, 9, 15);
    // Highest payable number before the import, so the new payables can be shown to take fresh
    // numbers.
    const int antes = Db::scalar(db(), s("SELECT COALESCE(MAX(CONSECUTIVO), 0) FROM CXP WHERE CODIGOCOMPANIA = ?"),
                                 {kCia})
                          .toInt();
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    CanjeExcel::prepararHojaEditor(h);
    // The editor layout differs: column 11 is "Placa" and 12 has no title; after the import
    // columns 11–14 hold status, document kind, document result and reason.
    QCOMPARE(h.text(1, 11), s("Placa"));
    QCOMPARE(h.text(1, 12), QString());
    // Columns 1-3 are not read: the rows join the voucher open in the editor.
    fila(h, 2, {s("XX"), s("9"), s("nada"), s("13059901"), s("Cliente"), {}, s("100"), s("D"), {}, s("501")});
    // Row 3 reuses document 501, whose receivable row 2 has just opened.
    fila(h, 3, {{}, {}, {}, s("13059901"), s("Cliente"), {}, s("50"), s("D"), {}, s("501")});
    fila(h, 4, {{}, {}, {}, s("23359901"), s("Proveedor"), {}, s("70"), s("C"), {}, s("A-1")});
    fila(h, 5, {{}, {}, {}, s("23359901"), s("Proveedor"), {}, s("80"), s("C"), {}, s("A-2")});
    // A zero amount with side "Q" is refused without any document marks, as the last entry of
    // marcas shows.
    fila(h, 6, {{}, {}, {}, s("11050501"), s("Caja"), {}, s("0"), s("Q")});
    // Rows 2..6 join voucher ZT 4 dated dia; the type, number and date come from the arguments,
    // not from the sheet.
    const CanjeExcel::ResultadoEditor r =
        CanjeExcel::importarEnComprobante(db(), 1, kCia, s("ZT"), 4, dia, h, 2, 6);
    // Row 3's document already has its receivable: the line goes back with it.
    QCOMPARE(r.filas, 3);
    QCOMPARE(r.rechazadas, 2);
    QCOMPARE(r.cxc, 1);
    QCOMPARE(r.cxp, 2);
    // Only row 3's document failed; row 6 is refused without a document, so it is not counted
    // here.
    QCOMPARE(r.documentosFallidos, 1);
    const QStringList marcas{s("oK|Cxc|Cxc OK"), s("Rechazada|Cxc|Cxc XX"), s("oK|Cxp|Cxp OK"), s("oK|Cxp|Cxp OK"),
                             s("Rechazada||")};
    for (int n = 2; n <= 6; ++n)
        QCOMPARE(s("%1|%2|%3").arg(h.text(n, 11), h.text(n, 12), h.text(n, 13)), marcas[n - 2]);
    QCOMPARE(h.text(3, 14), s("El documento FV-501 ya tiene su cuenta por cobrar"));
    // The import never touches columns 1–3, so row 2 still reads "XX".
    QCOMPARE(h.text(2, 1), s("XX"));
    QCOMPARE(lineas(db(), s("ZT")).size(), 3);
    // Document column "501" is stored with the prefix as FV-501 and NIT 0.
    QVERIFY2(lineas(db(), s("ZT"))[0].contains(s("|13059901|Cliente|D|100|0|FV-501|")), qPrintable(lineas(db(), s("ZT"))[0]));

    QSqlQuery q = Db::exec(db(), s("SELECT NUMERODOCUMENTO, VALOR, APAGAR, CUENTACAUSADA, STATUS, CODIGOTIPODOCUMENTO "
                                   "FROM CXC WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = 501"),
                           {kCia});
    QVERIFY(Db::next(q));
    // The receivable takes the document's number as its CONSECUTIVO (501), value and amount to pay
    // both 100, the debited account as CUENTACAUSADA and the voucher type.
    QCOMPARE(s("%1|%2|%3|%4|%5|%6").arg(q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString(),
                                        q.value(3).toString().trimmed(), q.value(4).toString().trimmed(),
                                        q.value(5).toString().trimmed()),
             s("FV-501|100|100|13059901|G|ZT"));
    // Two payables, two numbers, none taken before.
    q = Db::exec(db(), s("SELECT CONSECUTIVO, NUMERODOCUMENTO, SALDO FROM CXP WHERE CODIGOCOMPANIA = ? AND "
                         "CUENTACAUSADA = '23359901' ORDER BY NUMERODOCUMENTO"),
                 {kCia});
    // Each payable gets its own number, with document text "FV-" plus the cell, and SALDO equal to
    // its credited amount (70 for A-1).
    QVERIFY(Db::next(q));
    const int uno = q.value(0).toInt();
    QCOMPARE(q.value(1).toString().trimmed(), s("FV-A-1"));
    QCOMPARE(q.value(2).toDouble(), 70.0);
    QVERIFY(Db::next(q));
    const int dos = q.value(0).toInt();
    QCOMPARE(q.value(1).toString().trimmed(), s("FV-A-2"));
    QVERIFY(!Db::next(q));
    QVERIFY(uno != dos);
    QVERIFY2(uno > antes && dos > antes, qPrintable(s("%1 %2 %3").arg(uno).arg(dos).arg(antes)));

    // A receivable number another document holds: the new receivable takes
    // the highest plus one, the other document's receivable stays.
    Db::exec(db(), s("INSERT INTO CXC (CODIGOCOMPANIA, CONSECUTIVO, NUMERODOCUMENTO, NITCLIENTE, VALOR, APAGAR, "
                     "STATUS, CODIGOTIPODOCUMENTO) VALUES (?, 99990, 'OTRO-1', 0, 10, 10, 'G', 'ZT')"),
             {kCia});
    Xlsx::Workbook otro;
    Xlsx::Sheet &o = otro.addSheet();
    CanjeExcel::prepararHojaEditor(o);
    fila(o, 2, {{}, {}, {}, s("13059901"), s("Cliente"), {}, s("30"), s("D"), {}, s("99990")});
    const CanjeExcel::ResultadoEditor r2 =
        CanjeExcel::importarEnComprobante(db(), 1, kCia, s("ZT"), 4, dia, o, 2, 2);
    QCOMPARE(r2.cxc, 1);
    QCOMPARE(o.text(2, 13), s("Cxc OK"));
    q = Db::exec(db(), s("SELECT CONSECUTIVO, NUMERODOCUMENTO FROM CXC WHERE CODIGOCOMPANIA = ? AND "
                         "CONSECUTIVO >= 99990 ORDER BY CONSECUTIVO"),
                 {kCia});
    QStringList cxc;
    while (Db::next(q))
        cxc << s("%1 %2").arg(q.value(0).toInt()).arg(q.value(1).toString().trimmed());
    // The new receivable takes 99991 while keeping document FV-99990, and OTRO-1 at 99990 is not
    // overwritten.
    QCOMPARE(cxc, QStringList({s("99990 OTRO-1"), s("99991 FV-99990")}));
}

// What the import refuses, per voucher and naming the rows; nothing of a
// refused voucher is written.
void TstCanje::importRefusals_data()
{
    // Each entry is split on ';' into the five cells the case writes; the date and detail are
    // fixed.
    QTest::addColumn<QStringList>("filas");     // rows 2, 3: "tipo;numero;cuenta;valor;lado"
    QTest::addColumn<QStringList>("motivos");   // r.motivos
    // Debits 10 against credits 9: both rows carry the same reason, amounts printed with comma
    // decimals.
    QTest::newRow("descuadrado") << QStringList{s("ZS;1;11050501;10;D"), s("ZS;1;11100501;9;C")}
                                 << QStringList{s("Fila 2: El comprobante ZS 1 no cuadra: débitos 10,00, créditos 9,00"),
                                                s("Fila 3: El comprobante ZS 1 no cuadra: débitos 10,00, créditos 9,00")};
    QTest::newRow("tipo desconocido")
        << QStringList{s("QQ;1;11050501;10;D"), s("QQ;1;11100501;10;C")}
        << QStringList{s("Fila 2: No existe el tipo de comprobante QQ en la compañía 01"),
                       s("Fila 3: No existe el tipo de comprobante QQ en la compañía 01")};
    // A summary account refuses row 2 for itself; row 3 is refused only because its voucher
    // contains row 2.
    QTest::newRow("cuenta sin movimiento")
        << QStringList{s("ZS;1;1105;10;D"), s("ZS;1;11100501;10;C")}
        << QStringList{s("Fila 2: Cuenta: 1105 no es una cuenta de movimiento"),
                       s("Fila 3: El comprobante no se grabó: fila rechazada 2")};
    // ZS 9 already exists as the hand-typed voucher of 7,00 dated 02/03; %1 is the company year,
    // filled in by the case.
    QTest::newRow("comprobante ajeno")
        << QStringList{s("ZS;9;11050501;10;D"), s("ZS;9;11100501;10;C")}
        << QStringList{s("Fila 2: El comprobante ZS 9 del 02/03/%1 por 7,00 ya existe y no lo generó este proceso; "
                         "no se reemplaza"),
                       s("Fila 3: El comprobante ZS 9 del 02/03/%1 por 7,00 ya existe y no lo generó este proceso; "
                         "no se reemplaza")};
}

void TstCanje::importRefusals()
{
    QFETCH(QStringList, filas);
    QFETCH(QStringList, motivos);
    // ZS 9: a voucher typed by hand, not by an import.
    Voucher v;
    v.compania = kCia;
    v.tipo = s("ZS");
    v.numero = 9;
    v.fecha = QDateTime(QDate(m_ano, 3, 2), QTime(0, 0));
    v.lineas = {VoucherLine::debito(s("11050501"), 7, s("A mano")), VoucherLine::credito(s("11100501"), 7, s("A mano"))};
    // Written on every data row; reemplazar leaves the same ZS 9 each time.
    VoucherWriter(db(), 1).reemplazar(v);
    const QStringList antes = lineas(db(), s("ZS"));
    // Counts of vouchers, lines, receivables and payables before the import, compared after it to
    // show nothing was written.
    const QString cuentas = conteo(db());

    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    CanjeExcel::prepararHoja(h);
    for (int i = 0; i < filas.size(); ++i) {
        const QStringList c = filas[i].split(QLatin1Char(';'));
        fila(h, i + 2, {c[0], c[1], fecha(3, 4), c[2], s("Prueba"), {}, c[3], c[4]});
    }
    const CanjeExcel::Resultado r = CanjeExcel::importar(db(), 1, kCia, h);
    QStringList esperados;
    for (const QString &m : motivos)
        esperados << (m.contains(s("%1")) ? m.arg(m_ano) : m);
    QCOMPARE(r.motivos, esperados);
    QCOMPARE(r.comprobantes, 0);
    QCOMPARE(r.rechazadas, 2);
    QCOMPARE(h.text(2, 16), s("Rechazada"));
    QCOMPARE(h.text(3, 16), s("Rechazada"));
    QCOMPARE(conteo(db()), cuentas);
    QCOMPARE(lineas(db(), s("ZS")), antes);
}

// A voucher no import wrote: refused and named without --reemplazar,
// replaced with it; the import's own voucher is replaced without asking.
void TstCanje::cliReplace()
{
    Voucher v;
    v.compania = kCia;
    v.tipo = s("ZU");
    v.numero = 7;
    v.fecha = QDateTime(QDate(m_ano, 4, 2), QTime(0, 0));
    v.lineas = {VoucherLine::debito(s("11050501"), 12, s("Recibo")), VoucherLine::credito(s("11100501"), 12, s("Recibo"))};
    VoucherWriter(db(), 1).reemplazar(v);
    const QStringList antes = lineas(db(), s("ZU"));
    const QString ruta = archivo(s("reemplazo.xlsx"));
    {
        Xlsx::Workbook libro;
        Xlsx::Sheet &h = libro.addSheet();
        CanjeExcel::prepararHoja(h);
        fila(h, 2, {s("ZU"), s("7"), fecha(4, 3), s("11050501"), s("Hoja"), {}, s("30"), s("D")});
        fila(h, 3, {s("ZU"), s("7"), fecha(4, 3), s("11100501"), s("Hoja"), {}, s("30"), s("C")});
        QVERIFY(libro.save(ruta));
    }
    // Counts taken after the hand-typed ZU 7 is stored, so the refusal must leave them exactly
    // here.
    const QString cuentas = conteo(db());
    CliRun r = runCorvelaCli({s("comprobante"), s("importar"), m_path, s("--compania"), kCia, ruta});
    QCOMPARE(r.status, 1);
    const QString motivo = s("El comprobante ZU 7 del 02/04/%1 por 12,00 ya existe y no lo generó este proceso; no se "
                             "reemplaza")
                               .arg(m_ano);
    // Each refused row is named on stderr, followed by a hint about the flag.
    QCOMPARE(r.err, s("Fila 2: %1\nFila 3: %1\nUse --reemplazar para reemplazar los comprobantes que no escribió "
                      "una importación\n")
                        .arg(motivo));
    QCOMPARE(conteo(db()), cuentas);
    QCOMPARE(lineas(db(), s("ZU")), antes);

    // With --reemplazar the hand-typed ZU 7 is replaced by the sheet's lines dated 03/04 for 30.
    r = runCorvelaCli({s("comprobante"), s("importar"), m_path, s("--compania"), kCia, s("--reemplazar"), ruta});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    const QStringList hoja = lineas(db(), s("ZU"));
    QVERIFY2(hoja.join(QLatin1Char(' ')).contains(s("|7|")) && hoja.join(QLatin1Char(' ')).contains(s("|Hoja|D|30|")),
             qPrintable(hoja.join(QLatin1Char(' '))));
    // Now the import's own: a second import replaces it without the flag.
    r = runCorvelaCli({s("comprobante"), s("importar"), m_path, s("--compania"), kCia, ruta});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(lineas(db(), s("ZU")), hoja);
}

// A last row typed far beyond the sheet: both imports stop at the sheet's
// last row (reading a million empty rows took seconds; the whole run is
// bounded here).
void TstCanje::lastRowBeyondTheSheet()
{
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    CanjeExcel::prepararHoja(h);
    fila(h, 2, {s("ZS"), s("21"), fecha(3, 6), s("11050501"), s("a"), {}, s("5"), s("D")});
    fila(h, 3, {s("ZS"), s("21"), fecha(3, 6), s("11100501"), s("a"), {}, s("5"), s("C")});
    QElapsedTimer reloj;
    reloj.start();
    // Sheet::MaxRows as the last row: the read must stop at the sheet's actual last row.
    const CanjeExcel::Resultado r = CanjeExcel::importar(db(), 1, kCia, h, 2, Xlsx::Sheet::MaxRows);
    QCOMPARE(r.filas, 2);
    // Writing the results must not extend the sheet beyond row 3.
    QCOMPARE(h.lastRow(), 3);

    Xlsx::Workbook otro;
    Xlsx::Sheet &e = otro.addSheet();
    CanjeExcel::prepararHojaEditor(e);
    fila(e, 2, {{}, {}, {}, s("11050501"), s("b"), {}, s("8"), s("D")});
    const CanjeExcel::ResultadoEditor re = CanjeExcel::importarEnComprobante(
        db(), 1, kCia, s("ZS"), 22, QDate(m_ano, 3, 6), e, 2, std::numeric_limits<int>::max());
    QCOMPARE(re.filas, 1);
    QCOMPARE(e.lastRow(), 2);
    // The bound covers both imports together.
    QVERIFY2(reloj.elapsed() < 1500, qPrintable(QString::number(reloj.elapsed())));
}

// A payable the database refuses takes its line back: the row is refused
// and the voucher has no line of it.
void TstCanje::editorDocumentFailureTakesItsLine()
{
    // A new day and voucher ZS 31, apart from the earlier editor case.
    const QDate dia(m_ano, 9, 16);
    // Counts before the import, to compare lines and documents afterwards.
    const QString cuentas = conteo(db());
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    CanjeExcel::prepararHojaEditor(h);
    fila(h, 2, {{}, {}, {}, s("23359901"), s("Proveedor"), {}, s("90"), s("C"), {}, s("B-9")});
    CanjeExcel::ResultadoEditor r;
    {
        // falla is scoped to the import, so the statements after the block run against the
        // database as usual.
        FallaInyectada falla(db(), s("CXP"), s("INSERT"));
        r = CanjeExcel::importarEnComprobante(db(), 1, kCia, s("ZS"), 31, dia, h, 2, 2);
    }
    // The payable row's line is taken back, so no row counts as written.
    QCOMPARE(r.filas, 0);
    QCOMPARE(r.rechazadas, 1);
    QCOMPARE(r.documentosFallidos, 1);
    QCOMPARE(s("%1|%2|%3").arg(h.text(2, 11), h.text(2, 12), h.text(2, 13)), s("Rechazada|Cxp|Cxp XX"));
    QCOMPARE(Db::scalar(db(), s("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = 'ZS' AND NUMEROCOMPROBANTE = 31"),
                        {kCia})
                 .toInt(),
             0);
    // The header the editor opens is the voucher being edited; no line, no payable.
    const QStringList c = cuentas.split(QLatin1Char('/'));
    // The voucher count is left out because the editor opens the header; lines, receivables and
    // payables must be unchanged.
    QCOMPARE(conteo(db()).split(QLatin1Char('/')).mid(1), c.mid(1));
}

QTEST_GUILESS_MAIN(TstCanje)
#include "tst_canje.moc"
