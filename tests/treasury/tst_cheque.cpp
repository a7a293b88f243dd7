/*
 * Builds one disbursement egress with its balanced voucher in a fresh accounting database, then
 * prints it through ChequeReport in each layout and checks the text for substrings that must and
 * must not appear. initTestCase writes every row the later slots read. The slots share that
 * database and run in declaration order, and treasuryLinesWhenNotUpdated deletes its own treasury
 * rows when it finishes. texto is the single route to the report: it prints to a temporary file
 * and returns the text, or an error string. commandLine repeats the print through the command-line
 * tool on the same database file, checking exit statuses and the PDF it writes.
 */
#include "ChequeReport.h"
#include "CliRunner.h"
#include "Database.h"
#include "TestDb.h"
#include "VoucherWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The cheque with its disbursement voucher, on the layouts of the banks'
// forms, read back from the text output.
namespace {

// Company code of the demo database; initTestCase reads its year, so the company row must already
// exist.
const QString kCia = QStringLiteral("01");
// Voucher type created in initTestCase; missingEgress expects tipoDelEgreso to return it for
// kEgreso.
const QString kTipo = QStringLiteral("ZE");
// Bank account inserted in initTestCase and named by the egress row, which ties the cheque to its
// bank and branch.
const QString kCuentaBanco = QStringLiteral("001-99999-1");
constexpr int kEgreso = 9041;   // no demo voucher has this number

} // namespace

class TstCheque : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void layouts_data();
    void layouts();
    void treasuryLinesWhenNotUpdated();
    void missingEgress();
    void commandLine();

private:
    // Valid only after initTestCase has created m_c; every query and every print runs on this one
    // connection.
    QSqlDatabase db() const { return m_c->db(); }
    // Prints the selection and returns the file's text, or "ERROR: " plus the message, so a failed
    // print shows up inside the very strings the slots compare.
    QString texto(const ChequeReport::Seleccion &s);

    // Database file path; commandLine hands it to the child process so the tool opens the rows
    // this process wrote.
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // Company's year, read once; the test dates are built in it, and it replaces AAAA in the
    // expected strings.
    int m_ano = 0;
    // Holds cheque.txt and cheque.pdf; QTemporaryDir removes the folder when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TstCheque::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = TestDb::newAccounting(QStringLiteral("cheque.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // A zero here means the company row or its year is missing; the check below fails
    // initTestCase, and QtTest then runs none of the slots.
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 0);
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, ?, 'EGRESOS DE PRUEBA', '2')"),
             {kCia, kTipo});
    // A bank account of the demo's bank, an egress of 1,234.50 paying two
    // invoices less a credit note.
    Db::exec(db(), QStringLiteral("INSERT INTO CUENTABANCARIA (CUENTABANCARIA, CODIGOCOMPANIA, NITBANCO, NITTITULAR, "
                                  "CUENTACONTABLE, SUCURSAL, CODIGOCIUDAD, CHEQUEFINAL, ESTADO) "
                                  "VALUES (?, ?, 860034313, 900417238, '11100501', 'NORTE', 1, 7001, 'A')"),
             {kCuentaBanco, kCia});
    // March 9 of the company year: FECHAEGRESO gets this day and FECHA the next, so the standard
    // form shows "AAAA  mar  10" as the cheque date and "Fecha Egreso :  AAAA mar 09".
    const QDate fecha(m_ano, 3, 9);
    // Header row for cheque 7002 of 1,234.50, the same amount as the bank line of the voucher
    // built below.
    Db::exec(db(), QStringLiteral("INSERT INTO EGRESOS (NUMEROEGRESO, CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, FECHA, "
                                  "FECHAEGRESO, NUMEROCHEQUE, VALOR, STATUS, ELABORADO, CUENTABANCARIA, NIT) VALUES (?, ?, "
                                  "?, ?, ?, 7002, 1234.5, 'N', 'ADMIN', ?, 900287654)"),
             {kEgreso, kCia, kTipo, QDateTime(fecha.addDays(1), QTime(0, 0)), QDateTime(fecha, QTime(0, 0)), kCuentaBanco});
    // The voucher balances: debits 1,000 + 300 = 1,300 against credits 65.50 + 1,234.50 = 1,300,
    // so the bank credit is the invoices less the note, 1,300 − 65.50.
    Voucher v;
    v.compania = kCia;
    v.tipo = kTipo;
    v.numero = kEgreso;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    v.descripcion = QStringLiteral("Egreso de prueba");
    VoucherLine a = VoucherLine::debito(QStringLiteral("22050501"), 1000, QStringLiteral("Factura FE-1"));
    a.nit = 900287654;
    a.documento = QStringLiteral("FE-1");
    VoucherLine b = VoucherLine::debito(QStringLiteral("22050501"), 300, QStringLiteral("Factura FE-2"));
    b.nit = 900287654;
    b.documento = QStringLiteral("FE-2");
    // The credit note is what the layouts tell apart: "65,50" on the standard form, "65,50CR" on
    // the bank forms.
    VoucherLine nc = VoucherLine::credito(QStringLiteral("22050501"), 65.5, QStringLiteral("Nota NC-3"));
    nc.nit = 900287654;
    nc.documento = QStringLiteral("NC-3");
    VoucherLine banco = VoucherLine::credito(QStringLiteral("11100501"), 1234.5, QStringLiteral("Cheque 7002"));
    banco.nit = 900287654;
    banco.documento = QStringLiteral("7002");
    v.lineas = {a, b, nc, banco};
    // crear returns the number it stored; comparing it with kEgreso confirms the voucher sits
    // under the number the header row uses.
    QCOMPARE(VoucherWriter(db(), 1).crear(v), kEgreso);
}

QString TstCheque::texto(const ChequeReport::Seleccion &s)
{
    // Every call writes to the same path, so the text read back comes from whichever print ran
    // last.
    const QString file = m_dir.filePath(QStringLiteral("cheque.txt"));
    QString error;
    if (!ChequeReport::imprimir(db(), s, file, &error))
        return QStringLiteral("ERROR: ") + error;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("ERROR: sin archivo");
    return QString::fromUtf8(f.readAll());
}

// One row per layout: the name given to formatoPorNombre, substrings that must appear and
// substrings that must not.
void TstCheque::layouts_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QStringList>("presentes");
    QTest::addColumn<QStringList>("ausentes");
    // AAAA stands for the company's year. The standard form: the star-filled amount, the cheque date, captions,
    // bank, company NIT with its check digit, signatures, who printed.
    QTest::newRow("Hoja sin Logo Cheque")
        << QStringLiteral("Hoja sin Logo Cheque")
        << QStringList{QStringLiteral("$****1.234,50"), QStringLiteral("AAAA  mar  10"), QStringLiteral("Fecha Egreso :  AAAA mar 09"),
                       QStringLiteral("Cheque  : 7002"), QStringLiteral("COMPROBANTE DE EGRESO No. :"),
                       QStringLiteral("Banco :   BANCO DE PRUEBA DE COLOMBIA S.A. Suc: NORTE"),
                       QStringLiteral("Nit 900.417.238-1"), QStringLiteral("ESTACION DE SERVICIO LA AUTOPISTA S.A.S."),
                       QStringLiteral("MIL DOSCIENTOS TREINTA Y CUATRO   PESOS CON 50 M/CTE"), QStringLiteral("65,50"), QStringLiteral("REVISADO"),
                       QStringLiteral("Impreso Por [1]"), QStringLiteral("Egreso de prueba")}
        << QStringList{QStringLiteral("0CR")};
    // Bank forms mark credits with CR, the bank line's "1.234,50CR" included, and print only the
    // egress date, without captions, bank, company NIT, signatures or printer.
    QTest::newRow("Formas Banco")
        << QStringLiteral("Formas Banco")
        << QStringList{QStringLiteral("$****1.234,50"), QStringLiteral("65,50CR"), QStringLiteral("1.234,50CR"),
                       QStringLiteral("AAAA mar 09"), QStringLiteral("Cheque  : 7002")}
        << QStringList{QStringLiteral("Fecha Egreso"), QStringLiteral("Banco :"), QStringLiteral("Nit 900.417.238"),
                       QStringLiteral("REVISADO"), QStringLiteral("Impreso Por")};
    // This layout keeps the printer line but drops the bank caption and the review box.
    QTest::newRow("Banco Bogotá")
        << QStringLiteral("Banco Bogotá")
        << QStringList{QStringLiteral("65,50CR"), QStringLiteral("Impreso Por [1]")}
        << QStringList{QStringLiteral("Banco :"), QStringLiteral("REVISADO")};
    // Wider spacing around the cheque date, and the cheque number printed bare, without the
    // "Cheque  :", "Cuenta  :" or "Beneficiario :" captions.
    QTest::newRow("Davivienda")
        << QStringLiteral("Davivienda")
        << QStringList{QStringLiteral("AAAA    mar   10"), QStringLiteral("COMPROBANTE DE EGRESO No. :"), QStringLiteral("65,50CR"),
                       QStringLiteral("7002")}
        << QStringList{QStringLiteral("Cheque  :"), QStringLiteral("Cuenta  :"), QStringLiteral("Beneficiario :")};
    // The cheque date (the 10th) is printed, the egress date (the 9th) is not.
    QTest::newRow("Banco Occidente")
        << QStringLiteral("Banco Occidente")
        << QStringList{QStringLiteral("AAAA  mar  10"), QStringLiteral("65,50CR")}
        << QStringList{QStringLiteral("AAAA mar 09")};
    // Neither CR marks nor the egress date; "0CR" in the forbidden list matches a CR after either
    // amount.
    QTest::newRow("Appenzell")
        << QStringLiteral("Appenzell")
        << QStringList{QStringLiteral("AAAA  mar  10"), QStringLiteral("65,50")}
        << QStringList{QStringLiteral("AAAA mar 09"), QStringLiteral("0CR")};
    // The trailing space belongs to the layout's name: layouts checks that nombre gives back
    // exactly this text.
    QTest::newRow("Sin Logo Media Pagina")
        << QStringLiteral("Sin Logo Media Pagina ")
        << QStringList{QStringLiteral("$****1.234,50"), QStringLiteral("REVISADO")}
        << QStringList{};
}

void TstCheque::layouts()
{
    QFETCH(QString, formato);
    QFETCH(QStringList, presentes);
    QFETCH(QStringList, ausentes);
    ChequeReport::Seleccion s;
    s.compania = kCia;
    s.tipo = kTipo;
    s.egreso = kEgreso;
    // User 1 is expected back as "Impreso Por [1]" on the layouts that print it.
    s.usuarioActual = 1;
    // Both directions of the name table are checked: the name must map to a format, and that
    // format back to the same name.
    QVERIFY(ChequeReport::formatoPorNombre(formato, &s.formato));
    QCOMPARE(ChequeReport::nombre(s.formato), formato);
    const QString t = texto(s);
    const QString ano = QString::number(m_ano);
    // Each string is a copy, so putting in the year leaves the fetched list as it was; a failure
    // prints the whole report text.
    for (QString p : presentes) {
        p.replace(QStringLiteral("AAAA"), ano);
        QVERIFY2(t.contains(p), qPrintable(p + QStringLiteral(" falta en:\n") + t));
    }
    for (QString a : ausentes) {
        a.replace(QStringLiteral("AAAA"), ano);
        QVERIFY2(!t.contains(a), qPrintable(a + QStringLiteral(" sobra en:\n") + t));
    }
}

void TstCheque::treasuryLinesWhenNotUpdated()
{
    // With "Egreso Actualizado" cleared the bank forms print the treasury's
    // own movement table; the standard form keeps the voucher's lines.
    Db::exec(db(), QStringLiteral("INSERT INTO MOVIMIENTOCONTABLE_TES (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                  "NUMEROCOMPROBANTE, ITEM, CUENTA, DETALLE, TIPO, VALOR, NIT, DOCUMENTO, CODIGOUSUARIO) "
                                  "VALUES (?, ?, ?, 1, '23352501', 'Linea de tesoreria', 'D', 1234.5, 900287654, 'T-1', 1)"),
             {kCia, kTipo, kEgreso});
    ChequeReport::Seleccion s;
    s.compania = kCia;
    s.tipo = kTipo;
    s.egreso = kEgreso;
    s.egresoActualizado = false;
    s.formato = ChequeReport::Formato::FormasBanco;
    // Bank form with the flag cleared: the treasury row replaces the voucher's lines.
    QString t = texto(s);
    QVERIFY2(t.contains(QStringLiteral("Linea de tesoreria")) && !t.contains(QStringLiteral("Factura FE-1")), qPrintable(t));
    s.egresoActualizado = true;
    // With the flag set, the same form goes back to the voucher's lines.
    t = texto(s);
    QVERIFY2(!t.contains(QStringLiteral("Linea de tesoreria")) && t.contains(QStringLiteral("Factura FE-1")), qPrintable(t));
    s.egresoActualizado = false;
    s.formato = ChequeReport::Formato::HojaSinLogo;
    // The standard form keeps the voucher's lines even with the flag cleared.
    t = texto(s);
    QVERIFY2(!t.contains(QStringLiteral("Linea de tesoreria")) && t.contains(QStringLiteral("Factura FE-1")), qPrintable(t));
    // Removed here so layouts and later slots see no treasury rows for the company.
    Db::exec(db(), QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE_TES WHERE CODIGOCOMPANIA = ?"), {kCia});
}

void TstCheque::missingEgress()
{
    ChequeReport::Seleccion s;
    s.compania = kCia;
    s.tipo = kTipo;
    // 10041, a number no egress uses.
    s.egreso = kEgreso + 1000;
    // The message arrives with texto's "ERROR: " prefix, so the whole string is compared.
    QCOMPARE(texto(s), QStringLiteral("ERROR: Egreso No Existe"));
    // The type of an egress: the only disbursement type holding the number,
    // or the company's own disbursement type when several do.
    QCOMPARE(ChequeReport::tipoDelEgreso(db(), kCia, kEgreso), kTipo);
    // A ZE voucher numbered 1 leaves that number held by more than one disbursement type, so the
    // expected answer below is CE, the company's own type.
    Voucher v;
    v.compania = kCia;
    v.tipo = kTipo;
    v.numero = 1;
    v.fecha = QDateTime(QDate(m_ano, 1, 2), QTime(0, 0));
    v.lineas = {VoucherLine::debito(QStringLiteral("22050501"), 5), VoucherLine::credito(QStringLiteral("11100501"), 5)};
    // The number crear returns is not checked here; only its effect on tipoDelEgreso matters.
    VoucherWriter(db(), 1).crear(v);
    QCOMPARE(ChequeReport::tipoDelEgreso(db(), kCia, 1), QStringLiteral("CE"));
    // No type holds 8888, so an empty string comes back.
    QCOMPARE(ChequeReport::tipoDelEgreso(db(), kCia, 8888), QString());
}

void TstCheque::commandLine()
{
    const QString pdf = m_dir.filePath(QStringLiteral("cheque.pdf"));
    // No --tipo and no layout given: the tool resolves the type itself and prints on "Hoja sin
    // Logo Cheque", which it names on standard output.
    CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("cheque"), m_path, QStringLiteral("--compania"), kCia,
                              QStringLiteral("--egreso"), QString::number(kEgreso), QStringLiteral("--salida"), pdf});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(QStringLiteral("Cheque del egreso 9041 (Hoja sin Logo Cheque)")), qPrintable(r.out));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // "%PDF-" is the header every PDF file starts with, so this shows a PDF was really written.
    QVERIFY(f.read(5) == "%PDF-");
    // With the type given, a missing egress ends with status 1 and the report's own message on
    // standard error.
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("cheque"), m_path, QStringLiteral("--compania"), kCia,
                       QStringLiteral("--egreso"), QStringLiteral("9999"), QStringLiteral("--tipo"), kTipo,
                       QStringLiteral("--salida"), pdf});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Egreso No Existe")), qPrintable(r.err));
    // "4x" is not a number: the run must fail, and its error must name the --egreso option.
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("cheque"), m_path, QStringLiteral("--compania"), kCia,
                       QStringLiteral("--egreso"), QStringLiteral("4x"), QStringLiteral("--salida"), pdf});
    QVERIFY(r.status != 0);
    QVERIFY2(r.err.contains(QStringLiteral("--egreso")), qPrintable(r.err));
}

QTEST_MAIN(TstCheque)
#include "tst_cheque.moc"
