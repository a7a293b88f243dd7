/*
 * Checks the bank transfer file built from pending payment authorisations and the vouchers that
 * settle them. Dispersion::lineaPlano formats one fixed-width line. planoBanco groups the
 * authorisations with STATUS 'D' by paying bank account, writes one file per account into a folder
 * and counts the credit notes it leaves out. comprobante posts the pending ones in one voucher and
 * marks them 'S'; generarCheques posts the non-note 'N' ones in a number range as cheques. The
 * slots share one database and run in declaration order: authorisations left pending by
 * dosCuentasDosArchivos are rewritten by cuentaConRutaQuedaEnLaCarpeta and settled by comprobante,
 * and slots that add others remove them through scope guards.
 */
#include "CliRunner.h"
#include "Database.h"
#include "Dispersion.h"
#include "TestDb.h"

#include <QDir>
#include <QtTest>

// The dispersion of funds: the bank's transfer line, one file per paying
// account, the dispersion voucher and the plano-banco command.
namespace {

const QString kCia = QStringLiteral("01");
const QString kBanco = QStringLiteral("001-45871-2");    // ledger 11100501
const QString kBanco2 = QStringLiteral("204-98713-5");   // ledger 11100502
constexpr double kUno = 800200100;    // account 0011223344556677, type 01
constexpr double kDos = 800200200;    // account 998877, type 02
// A third party with no bank, account or account type, used to make planoBanco refuse.
constexpr double kSinCuenta = 800200300;

// A missing file reads as "(no existe)", so a failed comparison shows that rather than an empty
// array.
QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("(no existe)");
    return f.readAll();
}

} // namespace

class TstDispersion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void linea_data();
    void linea();
    void lineaQueNoCabe_data();
    void lineaQueNoCabe();
    void dosCuentasDosArchivos();
    void beneficiarioSinCuenta();
    void nombreDelArchivo_data();
    void nombreDelArchivo();
    void cuentaConRutaQuedaEnLaCarpeta();
    void periodoCerradoNoEscribe();
    void comprobante();
    void lineaDeComandos();
    void generarCheques();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Inserts one authorisation dated June 1 of the company year, with NIT and NIT1 both set,
    // EGRESO 0 and document "F-<n>". Account "N" stands for the suppliers' account and becomes
    // 220505 in vouchers; status 'D' is pending dispersion, 'N' pending cheque; nc writes 'S' for
    // a credit note.
    void solicitud(int n, double nit1, double valor, const QString &concepto, const QString &banco,
                   const QString &cuenta = QStringLiteral("N"), bool nc = false, const QString &status = QStringLiteral("D"));
    // Folder under TestDb::tarvoDir(), created with any missing parents; files already there are
    // kept, which lets dosCuentasDosArchivos test replacing one.
    QString carpeta(const QString &nombre) const;

    // Database file path, handed to the command-line tool in lineaDeComandos.
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // Company year; authorisation and voucher dates are built in it.
    int m_ano = 0;
};

void TstDispersion::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("dispersion.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // The demo's own treasury goes: these tests build theirs.
    for (const char *tabla : {"CXPABONOS", "SOLICITUDCHEQUE", "EGRESOS", "CXP", "CUENTABANCARIA"})
        Db::exec(db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabla)));
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 0);
    // kUno's account has 16 digits, which the transfer line cuts to 11, "00112233445".
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, RAZONSOCIAL, BCOTERCERO, CTBTERCERO, TCTTERCERO) VALUES "
                                  "(?, 'BENEFICIARIO UNO', '07', '0011223344556677', '01')"),
             {kUno});
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, RAZONSOCIAL, BCOTERCERO, CTBTERCERO, TCTTERCERO) VALUES "
                                  "(?, 'BENEFICIARIO DOS', '51', '998877', '02')"),
             {kDos});
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, RAZONSOCIAL) VALUES (?, 'SIN CUENTA')"), {kSinCuenta});
    // Two paying accounts, posting to ledgers 11100501 and 11100502; those ledgers take the bank
    // side of each voucher line pair.
    for (auto [banco, cuenta] : {std::pair{kBanco, "11100501"}, std::pair{kBanco2, "11100502"}})
        Db::exec(db(), QStringLiteral("INSERT INTO CUENTABANCARIA (CUENTABANCARIA, CODIGOCOMPANIA, NITBANCO, NITTITULAR, "
                                      "CUENTACONTABLE, CODIGOCIUDAD, CHEQUEFINAL, ESTADO) VALUES (?, ?, 860034313, "
                                      "900417238, ?, 11001, 100, 'A')"),
                 {banco, kCia, QString::fromLatin1(cuenta)});
    // The suppliers' account the authorisations name ("220505", or "N" for
    // it) takes lines in this chart.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET RECIBETERCERO = 'S', MOVIMIENTO = 'S' WHERE CUENTA = '220505'"));
    // With RECIBETERCERO 'N', the dispersion voucher's lines for authorisations on 51359501 carry
    // NIT 0, the bank line included, as comprobante expects.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET RECIBETERCERO = 'N' WHERE CUENTA = '51359501'"));
    // Type DF is used for both the dispersion voucher and the cheques' voucher.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'DF', 'DISPERSION', '2')"),
             {kCia});
}

void TstDispersion::solicitud(int n, double nit1, double valor, const QString &concepto, const QString &banco,
                              const QString &cuenta, bool nc, const QString &status)
{
    Db::exec(db(), QStringLiteral("INSERT INTO SOLICITUDCHEQUE (CODIGOCOMPANIA, CONSECUTIVO, NIT, NIT1, FECHA, VALOR, "
                                  "CONCEPTO, STATUS, CUENTA, EGRESO, DOCUMENTO, NC, CUENTABANCARIA) VALUES "
                                  "(?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
             {kCia, n, nit1, nit1, QDateTime(QDate(m_ano, 6, 1), QTime(0, 0)), valor, concepto, status, cuenta,
              QStringLiteral("F-%1").arg(n), nc ? QStringLiteral("S") : QStringLiteral("N"), banco});
}

QString TstDispersion::carpeta(const QString &nombre) const
{
    const QString c = TestDb::tarvoDir() + QLatin1Char('/') + nombre;
    QDir().mkpath(c);
    return c;
}

// Layout traced on the first row: "2", the NIT zero-padded to 11 ("00900345127"), the concept
// padded or cut to 40, the account type padded to 2, the account padded or cut to 11, then the
// value as 10 integer digits, a point and 6 decimals ("0001234567.500000"): 1 + 11 + 40 + 2 + 11 +
// 17 = 82 characters.
void TstDispersion::linea_data()
{
    QTest::addColumn<double>("nit");
    QTest::addColumn<QString>("concepto");
    QTest::addColumn<QString>("tipoCuenta");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("linea");
    QTest::newRow("valor con decimales, separador punto")
        << 900345127.0 << "Pago factura 77" << "01" << "12345678901" << 1234567.5
        << "200900345127Pago factura 77                         01123456789010001234567.500000";
    QTest::newRow("cuenta de 16 cortada a 11")
        << 900345127.0 << "Pago factura 77" << "02" << "1234567890123456" << 100.0
        << "200900345127Pago factura 77                         02123456789010000000100.000000";
    QTest::newRow("concepto largo cortado a 40")
        << 8301234.0 << "Anticipo contrato de transporte escolar del mes de junio" << "01" << "4455" << 50000.05
        << "200008301234Anticipo contrato de transporte escolar 014455       0000050000.050000";
    // Short fields are padded with blanks on the right: "2" becomes "2 " and "987" takes 8 blanks;
    // zero prints as "0000000000.000000".
    QTest::newRow("nit corto con ceros, campos cortos con blancos")
        << 1234.0 << "x" << "2" << "987" << 0.0
        << "200000001234x                                       2 987        0000000000.000000";
}

void TstDispersion::linea()
{
    QFETCH(double, nit);
    QFETCH(QString, concepto);
    QFETCH(QString, tipoCuenta);
    QFETCH(QString, cuenta);
    QFETCH(double, valor);
    QFETCH(QString, linea);
    QString error;
    const QString l = Dispersion::lineaPlano({nit, concepto, tipoCuenta, cuenta, valor}, &error);
    QCOMPARE(error, QString());
    QCOMPARE(l, linea);
    // Every accepted line is 82 characters, whatever the input lengths.
    QCOMPARE(l.size(), 82);
}

// Values that overflow their fields: a 12-digit NIT against 11 positions, an 11-digit integer part
// against 10.
void TstDispersion::lineaQueNoCabe_data()
{
    QTest::addColumn<double>("nit");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("error");
    QTest::newRow("nit de 12 digitos") << 123456789012.0 << 10.0
                                       << "El NIT 123456789012 no cabe en las 11 posiciones del archivo del banco";
    QTest::newRow("valor de 11 digitos") << 900345127.0 << 12345678901.0
                                         << "El valor 12.345.678.901,00 no cabe en el archivo del banco";
}

void TstDispersion::lineaQueNoCabe()
{
    QFETCH(double, nit);
    QFETCH(double, valor);
    QFETCH(QString, error);
    QString e;
    QCOMPARE(Dispersion::lineaPlano({nit, QStringLiteral("x"), QStringLiteral("01"), QStringLiteral("1"), valor}, &e),
             QString());
    QCOMPARE(e, error);
}

void TstDispersion::dosCuentasDosArchivos()
{
    // Worked totals: kBanco takes 101 (1,234,567.50), 102 (200) and 250 (888), three lines
    // totalling 1,235,655.50; 103, a credit note, is left out and counted, not subtracted; 104
    // alone goes to kBanco2; 105, status 'N', is not pending dispersion.
    solicitud(101, kUno, 1234567.5, QStringLiteral("Pago factura A"), kBanco);
    solicitud(102, kDos, 200, QStringLiteral("Pago factura B"), kBanco, QStringLiteral("51359501"));
    solicitud(103, kUno, 50, QStringLiteral("Nota credito A"), kBanco, QStringLiteral("51359501"), true);
    solicitud(104, kUno, 300.25, QStringLiteral("Pago factura C"), kBanco2);
    solicitud(105, kDos, 999, QStringLiteral("Pendiente de cheque"), kBanco, QStringLiteral("N"), false,
              QStringLiteral("N"));
    // A number far from the others: the bank file takes every authorisation
    // pending dispersion, whatever its number.
    solicitud(250, kDos, 888, QStringLiteral("Pago factura D"), kBanco);
    const QString dir = carpeta(QStringLiteral("planos"));
    // A file of an earlier run is replaced whole.
    {
        // Named after the account code as it stands, the same name planoBanco gives its file.
        QFile viejo(dir + QStringLiteral("/") + kBanco);
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        viejo.write("linea vieja que es mas larga que el archivo nuevo\r\n");
    }
    const Dispersion::ResultadoPlano r = Dispersion::planoBanco(db(), kCia, dir);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.notasCreditoOmitidas, 1);
    // One file per account with pending transfers, expected in the order kBanco, kBanco2.
    QCOMPARE(r.archivos.size(), 2);
    QCOMPARE(r.archivos[0].cuentaBancaria, kBanco);
    QCOMPARE(r.archivos[0].lineas, 3);
    QCOMPARE(r.archivos[0].total, 1235655.5);
    QCOMPARE(r.archivos[1].cuentaBancaria, kBanco2);
    QCOMPARE(r.archivos[1].lineas, 1);
    // Lines end in CR LF, and the old, longer line is gone: the file holds exactly the new bytes.
    QCOMPARE(leer(dir + QStringLiteral("/001-45871-2")),
             QByteArray("200800200100Pago factura A                          0100112233445"
                        "0001234567.500000\r\n"
                        "200800200200Pago factura B                          02998877     "
                        "0000000200.000000\r\n"
                        "200800200200Pago factura D                          02998877     "
                        "0000000888.000000\r\n"));
    QCOMPARE(leer(dir + QStringLiteral("/204-98713-5")),
             QByteArray("200800200100Pago factura C                          0100112233445"
                        "0000000300.250000\r\n"));
    // Only the two account files, with nothing else beside them.
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList({"001-45871-2", "204-98713-5"}));

    // The authorisations stay pending dispersion until their voucher.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND "
                                             "STATUS = 'D' AND CONSECUTIVO BETWEEN 100 AND 299"),
                        {kCia})
                 .toInt(),
             5);
}

void TstDispersion::beneficiarioSinCuenta()
{
    solicitud(150, kSinCuenta, 75, QStringLiteral("Sin cuenta"), kBanco);
    // The guard deletes authorisation 150 when the slot returns, even after a failed check, so
    // later slots never see it.
    auto quitar = qScopeGuard([this] {
        Db::exec(db(), QStringLiteral("DELETE FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = 150"), {kCia});
    });
    const QString dir = carpeta(QStringLiteral("sin-cuenta"));
    // One beneficiary without an account refuses the whole run: no file is written, not even for
    // kBanco's authorisations still pending from dosCuentasDosArchivos.
    const Dispersion::ResultadoPlano r = Dispersion::planoBanco(db(), kCia, dir);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, QStringLiteral("La autorización 150: el beneficiario 800200300 no tiene cuenta bancaria asignada "
                                       "(1. Asignar Cuentas A Terceros)"));
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList());
}

// Expected names: slashes, backslashes, colons, dots and inner spaces become '_', outer spaces are
// trimmed, digits and '-' stay; an empty code gives "cuenta", and "..", which would name the
// parent folder, gives "cuenta__".
void TstDispersion::nombreDelArchivo_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("cuenta corriente") << "001-45871-2" << "001-45871-2";
    QTest::newRow("sube de carpeta") << "../x" << "___x";
    QTest::newRow("separadores") << "a/b\\c" << "a_b_c";
    QTest::newRow("solo puntos") << ".." << "cuenta__";
    QTest::newRow("vacia") << "" << "cuenta";
    QTest::newRow("espacios y dos puntos") << " C:\\banco 1 " << "C__banco_1";
}

void TstDispersion::nombreDelArchivo()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, nombre);
    QCOMPARE(Dispersion::nombreArchivo(cuenta), nombre);
}

void TstDispersion::cuentaConRutaQuedaEnLaCarpeta()
{
    // A bank account whose code reads as a path: its file stays in the folder.
    const QString banco = QStringLiteral("../x");
    Db::exec(db(), QStringLiteral("INSERT INTO CUENTABANCARIA (CUENTABANCARIA, CODIGOCOMPANIA, NITBANCO, NITTITULAR, "
                                  "CUENTACONTABLE, CODIGOCIUDAD, CHEQUEFINAL, ESTADO) VALUES (?, ?, 860034313, 900417238, "
                                  "'11100501', 11001, 100, 'A')"),
             {banco, kCia});
    solicitud(170, kUno, 40, QStringLiteral("Pago con ruta"), banco);
    auto quitar = qScopeGuard([&] {
        Db::exec(db(), QStringLiteral("DELETE FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = 170"), {kCia});
        Db::exec(db(), QStringLiteral("DELETE FROM CUENTABANCARIA WHERE CUENTABANCARIA = ?"), {banco});
    });
    const QString base = carpeta(QStringLiteral("ruta"));
    // ruta/planos is the output folder and ruta its parent, checked afterwards to still have no
    // files.
    const QString dir = carpeta(QStringLiteral("ruta/planos"));
    const Dispersion::ResultadoPlano r = Dispersion::planoBanco(db(), kCia, dir);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // Beside the two accounts of dosCuentasDosArchivos, still pending.
    QCOMPARE(r.archivos.size(), 3);
    // Expected first, as '.' sorts before digits, matching the account order seen in
    // dosCuentasDosArchivos.
    QCOMPARE(r.archivos[0].cuentaBancaria, banco);
    // The file sits in dir itself as "___x", not one level up.
    QCOMPARE(QFileInfo(r.archivos[0].ruta).absoluteFilePath(), QDir(dir).absoluteFilePath(QStringLiteral("___x")));
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList({"001-45871-2", "204-98713-5", "___x"}));
    QCOMPARE(QDir(base).entryList(QDir::Files), QStringList());
}

void TstDispersion::periodoCerradoNoEscribe()
{
    // June closed: neither the dispersion voucher nor the cheques' voucher is written.
    solicitud(180, kUno, 60, QStringLiteral("Junio D"), kBanco);
    // 181 is pending cheque, so generarCheques over 181 to 181 would take it if June were open.
    solicitud(181, kUno, 70, QStringLiteral("Junio N"), kBanco, QStringLiteral("N"), false, QStringLiteral("N"));
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREJUNIO = 'S' WHERE CODIGOCOMPANIA = ?"), {kCia});
    auto abrir = qScopeGuard([&] {
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREJUNIO = 'N' WHERE CODIGOCOMPANIA = ?"), {kCia});
        Db::exec(db(), QStringLiteral("DELETE FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO IN (180, 181)"),
                 {kCia});
    });
    // June 30 falls in the closed month.
    const QDate fecha(m_ano, 6, 30);
    QCOMPARE(Dispersion::comprobante(db(), 1, kCia, QStringLiteral("DF"), 80, fecha).mensaje,
             QStringLiteral("Junio Ya Cerrado .........."));
    QCOMPARE(Dispersion::generarCheques(db(), 1, kCia, QStringLiteral("DF"), 81, 181, 181, fecha).mensaje,
             QStringLiteral("Junio Ya Cerrado .........."));
    // No voucher header was written under 80 or 81.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = 'DF' AND NUMEROCOMPROBANTE IN (80, 81)"),
                        {kCia})
                 .toInt(),
             0);
    // Both authorisations keep their status: 180 still 'D', 181 still 'N'.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT LIST(TRIM(STATUS)) FROM (SELECT STATUS FROM SOLICITUDCHEQUE WHERE "
                                             "CODIGOCOMPANIA = ? AND CONSECUTIVO IN (180, 181) ORDER BY CONSECUTIVO)"),
                        {kCia})
                 .toString(),
             QStringLiteral("D,N"));
}

void TstDispersion::comprobante()
{
    // The authorisations 101 to 104 and 250 of dosCuentasDosArchivos: every
    // one pending dispersion, whatever its number.
    const QDate fecha(m_ano, 6, 30);
    const Dispersion::ResultadoComprobante r = Dispersion::comprobante(db(), 1, kCia, QStringLiteral("DF"), 7, fecha);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.solicitudes, 5);
    // Two lines per authorisation: 5 × 2 = 10.
    QCOMPARE(r.lineas, 10);
    QStringList lineas;
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT ITEM, CUENTA, TIPO, VALOR, DOCUMENTO, DETALLE, NIT, FECHA FROM "
                                                "MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = "
                                                "'DF' AND NUMEROCOMPROBANTE = 7 ORDER BY ITEM"),
                           {kCia});
    while (Db::next(q)) {
        // Every line carries the voucher date passed in, not the authorisations' June 1.
        QCOMPARE(q.value(7).toDate(), fecha);
        lineas << QStringLiteral("%1 %2 %3 %4 %5 | %6 | %7")
                      .arg(q.value(0).toInt())
                      .arg(Db::text(q, 1), Db::text(q, 2))
                      .arg(q.value(3).toDouble(), 0, 'f', 2)
                      .arg(Db::text(q, 4), Db::text(q, 5))
                      .arg(qint64(q.value(6).toDouble()));
    }
    // Each pair debits the authorisation's account and credits the bank's ledger, the bank line's
    // detail being document plus beneficiary name; credit note 103 is posted the other way round.
    // kBanco's four come before kBanco2's 104, and within kBanco kUno's before kDos's.
    QCOMPARE(lineas, QStringList({
                         "1 220505 D 1234567.50 F-101 | Pago factura A | 800200100",
                         "2 11100501 C 1234567.50 F-101 | F-101 BENEFICIARIO UNO | 800200100",
                         "3 51359501 C 50.00 F-103 | Nota credito A | 0",
                         "4 11100501 D 50.00 F-103 | F-103 BENEFICIARIO UNO | 0",
                         "5 51359501 D 200.00 F-102 | Pago factura B | 0",
                         "6 11100501 C 200.00 F-102 | F-102 BENEFICIARIO DOS | 0",
                         "7 220505 D 888.00 F-250 | Pago factura D | 800200200",
                         "8 11100501 C 888.00 F-250 | F-250 BENEFICIARIO DOS | 800200200",
                         "9 220505 D 300.25 F-104 | Pago factura C | 800200100",
                         "10 11100502 C 300.25 F-104 | F-104 BENEFICIARIO UNO | 800200100",
                     }));
    // Settled authorisations get STATUS 'S' and the voucher number in EGRESO.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT LIST(CONSECUTIVO) FROM (SELECT CONSECUTIVO FROM SOLICITUDCHEQUE "
                                             "WHERE CODIGOCOMPANIA = ? AND STATUS = 'S' AND EGRESO = 7 ORDER BY 1)"),
                        {kCia})
                 .toString(),
             QStringLiteral("101,102,103,104,250"));
    // Nothing pending any more: the bank file writes nothing and refuses nothing.
    const QString vacia = carpeta(QStringLiteral("nada-pendiente"));
    // With nothing pending the run succeeds and writes no files.
    const Dispersion::ResultadoPlano vacio = Dispersion::planoBanco(db(), kCia, vacia);
    QVERIFY(vacio.ok);
    QCOMPARE(vacio.archivos.size(), 0);
    QCOMPARE(QDir(vacia).entryList(QDir::Files), QStringList());

    // The typed number is taken: refused, nothing added.
    solicitud(160, kUno, 10, QStringLiteral("Otra"), kBanco);
    // 160 is pending, but DF 7 already exists, so the call is refused before anything is posted.
    const Dispersion::ResultadoComprobante otra = Dispersion::comprobante(db(), 1, kCia, QStringLiteral("DF"), 7, fecha);
    QCOMPARE(otra.mensaje, QStringLiteral("El comprobante DF 7 ya existe"));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = 'DF' AND NUMEROCOMPROBANTE = 7"),
                        {kCia})
                 .toInt(),
             10);
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT STATUS FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? "
                                                           "AND CONSECUTIVO = 160"),
                                      {kCia})),
             QStringLiteral("D"));
    Db::exec(db(), QStringLiteral("DELETE FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = 160"), {kCia});
}

void TstDispersion::lineaDeComandos()
{
    solicitud(301, kDos, 4500, QStringLiteral("Transporte julio"), kBanco2);
    // 302 is a credit note: counted in the "not sent" line of the output and kept out of the
    // total.
    solicitud(302, kDos, 500, QStringLiteral("Devolucion"), kBanco2, QStringLiteral("N"), true);
    auto quitar = qScopeGuard([this] {
        Db::exec(db(), QStringLiteral("DELETE FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO IN (301, 302)"),
                 {kCia});
    });
    const QString dir = carpeta(QStringLiteral("cli"));
    const QStringList args = {QStringLiteral("plano-banco"), m_path, QStringLiteral("--compania"), kCia,
                              QStringLiteral("--carpeta"), dir};
    const CliRun r = runCorvelaCli(args);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // Only kBanco2 gets a file, since comprobante settled everything else; 4.500,00 leaves out the
    // 500 credit note.
    QCOMPARE(r.out, QStringLiteral("Cuenta 204-98713-5: 1 transferencias, total 4.500,00 en %1/204-98713-5\n"
                                   "Notas crédito no enviadas al banco: 1\n"
                                   "Termino Correctamente\n")
                        .arg(dir));
    QCOMPARE(leer(dir + QStringLiteral("/204-98713-5")),
             QByteArray("200800200200Transporte julio                        02998877     0000004500.000000\r\n"));

    QStringList otraCompania = args;
    // Index 3 is the value after --compania; an unknown company ends with status 2 and an error on
    // standard error.
    otraCompania[3] = QStringLiteral("99");
    const CliRun malo = runCorvelaCli(otraCompania);
    QCOMPARE(malo.status, 2);
    QVERIFY2(malo.err.startsWith(QStringLiteral("Error: No existe la compañía 99")), qPrintable(malo.err));
}

void TstDispersion::generarCheques()
{
    solicitud(401, kUno, 100, QStringLiteral("Cheque A"), kBanco, QStringLiteral("N"), false, QStringLiteral("N"));
    solicitud(402, kUno, 30, QStringLiteral("Nota A"), kBanco, QStringLiteral("N"), true, QStringLiteral("N"));
    solicitud(403, kDos, 70, QStringLiteral("Ya en dispersion"), kBanco);
    solicitud(404, kDos, 200, QStringLiteral("Cheque B"), kBanco2, QStringLiteral("51359501"), false,
              QStringLiteral("N"));
    // Range 400 to 499 with status 'N': 401 and 404 are taken, 402 is skipped as a credit note and
    // 403 is pending dispersion, so solicitudes is 2.
    const Dispersion::ResultadoComprobante r =
        Dispersion::generarCheques(db(), 1, kCia, QStringLiteral("DF"), 20, 400, 499, QDate(m_ano, 7, 1));
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.solicitudes, 2);
    QStringList lineas;
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT ITEM, CUENTA, TIPO, VALOR, DOCUMENTO, DETALLE, NIT FROM "
                                                "MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = "
                                                "'DF' AND NUMEROCOMPROBANTE = 20 ORDER BY ITEM"),
                           {kCia});
    while (Db::next(q))
        lineas << QStringLiteral("%1 %2 %3 %4 %5 | %6 | %7")
                      .arg(q.value(0).toInt())
                      .arg(Db::text(q, 1), Db::text(q, 2))
                      .arg(q.value(3).toDouble(), 0, 'f', 2)
                      .arg(Db::text(q, 4), Db::text(q, 5))
                      .arg(qint64(q.value(6).toDouble()));
    // Each cheque debits the authorisation's account ("N" becomes 220505) and credits its bank's
    // ledger, both lines with the concept as detail and the beneficiary's NIT, even on 51359501.
    QCOMPARE(lineas, QStringList({
                         "1 220505 D 100.00 F-401 | Cheque A | 800200100",
                         "2 11100501 C 100.00 F-401 | Cheque A | 800200100",
                         "3 51359501 D 200.00 F-404 | Cheque B | 800200200",
                         "4 11100502 C 200.00 F-404 | Cheque B | 800200200",
                     }));
    QStringList estados;
    QSqlQuery s = Db::exec(db(), QStringLiteral("SELECT CONSECUTIVO, STATUS, EGRESO FROM SOLICITUDCHEQUE WHERE "
                                                "CODIGOCOMPANIA = ? AND CONSECUTIVO BETWEEN 400 AND 499 ORDER BY 1"),
                           {kCia});
    while (Db::next(s))
        estados << QStringLiteral("%1 %2 %3").arg(s.value(0).toInt()).arg(Db::text(s, 1)).arg(s.value(2).toInt());
    // Taken ones get 'S' and voucher 20; skipped ones keep their status and EGRESO 0.
    QCOMPARE(estados, QStringList({"401 S 20", "402 N 0", "403 D 0", "404 S 20"}));
    // Paid here, they are not sent to the bank again.
    const QString dir = carpeta(QStringLiteral("cheques"));
    // Only 403 is still pending dispersion here, so one file with one line of 70.
    const Dispersion::ResultadoPlano plano = Dispersion::planoBanco(db(), kCia, dir);
    QVERIFY2(plano.ok, qPrintable(plano.mensaje));
    QCOMPARE(plano.archivos.size(), 1);
    QCOMPARE(plano.archivos[0].lineas, 1);
    QCOMPARE(plano.archivos[0].total, 70.0);
    // A second run under number 20 is refused, as comprobante refuses a taken number.
    QCOMPARE(Dispersion::generarCheques(db(), 1, kCia, QStringLiteral("DF"), 20, 400, 499, QDate(m_ano, 7, 1)).mensaje,
             QStringLiteral("El comprobante DF 20 ya existe"));
}

QTEST_GUILESS_MAIN(TstDispersion)
#include "tst_dispersion.moc"
