/*
 * Sets up companies R1 and R2 with January closed, four test accounts and three March vouchers
 * carrying third party A. It then checks the repair tools of Reparaciones: a third party or
 * account replaced in one company's lines, a range of vouchers deleted, monthly totals, headers
 * whose totals disagree with their lines, and lines lacking a third party. Changes go in two
 * steps: a revisar call validates the typed input and returns a Cambio or Rango with counts, then
 * cambiarNit or eliminar applies it and writes a LOG entry. The slots share one database and run
 * in declaration order, so later slots see earlier changes; the refusal rows that expect no
 * movements depend on running before cambiaNit and cambiaCuentaDesdeLaLinea.
 */
#include "CliRunner.h"
#include "Database.h"
#include "FallaInyectada.h"
#include "Reparaciones.h"
#include "TestDb.h"
#include "VoucherWriter.h"

#include <QtTest>

// The repair tools: an account or a third party replaced in the lines of one
// company, a range of vouchers deleted, the header totals recomputed and the
// lines that lack a third party.
namespace {

// Every repair targets this company; R2 gets matching vouchers to show that repairs stay inside
// one company.
const QString kCia = QStringLiteral("R1");
const QString kOtra = QStringLiteral("R2");
// Marked RECIBETERCERO 'S', so its lines without a known NIT are listed by lineasSinReferencia.
const QString kConTercero = QStringLiteral("28959901");   // asks for a third party
const QString kCaja = QStringLiteral("11959901");
const QString kHuerfana = QStringLiteral("99959901");     // not in the chart
// Target of the account change. The cuentaRechazada row 'sin movimientos' relies on R1 having no
// lines on it until cambiaCuentaDesdeLaLinea moves one there.
const QString kDestino = QStringLiteral("11959902");
// Held as doubles and bound as such in the queries; initTestCase checks that both are in TERCEROS.
const double kNitA = 860013570;   // demo third parties
const double kNitB = 822004561;

} // namespace

class TstReparaciones : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void nitRechazado_data();
    void nitRechazado();
    void nitRechazadoDesdeLaLinea();
    void falloNoCambiaNiRegistra_data();
    void falloNoCambiaNiRegistra();
    void cambiaNit();
    void cuentaRechazada_data();
    void cuentaRechazada();
    void cambiaCuentaDesdeLaLinea();
    void eliminaRango();
    void eliminaRangoRechazos_data();
    void eliminaRangoRechazos();
    void totalesYDescuadres();
    void lineasSinTercero();

private:
    QSqlDatabase db() const { return m_c->db(); }
    int asiento(const QString &cia, const QString &tipo, const QDate &fecha, const QVector<VoucherLine> &lineas,
                int numero = 0);
    // Runs a COUNT(*) query with v bound to the placeholders in order, and returns the count as
    // int.
    int contar(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v).toInt(); }
    int lineasConNit(const QString &cia, double nit) const
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND NIT = ?"),
                      {cia, nit});
    }
    // Counts LOG rows whose ACCION equals the whole text, so each expected entry spells out
    // company, old and new value and line count.
    int logs(const QString &texto) const
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ACCION = ?"), {texto});
    }

    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // Year of company '01', copied into R1 and R2; every voucher here is dated in it.
    int m_ano = 0;
};

// Posts one voucher with an explicit number at midnight of fecha and returns what
// VoucherWriter::crear returns. A date in closed January needs the month opened first, as
// eliminaRangoRechazos does.
int TstReparaciones::asiento(const QString &cia, const QString &tipo, const QDate &fecha,
                             const QVector<VoucherLine> &lineas, int numero)
{
    Voucher v;
    v.compania = cia;
    v.tipo = tipo;
    v.numero = numero;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    v.lineas = lineas;
    return VoucherWriter(db(), 1).crear(v);
}

void TstReparaciones::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("reparaciones.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // valueText turns the stored ANO into text before toInt; the check below stops the run if no
    // usable year was found.
    m_ano = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"))).toInt();
    QVERIFY(m_ano > 2000);
    for (const QString &cia : {kCia, kOtra}) {
        // Both companies copy company '01' with its year and close only January ('S'), which the
        // closed-month refusal of eliminaRangoRechazos uses.
        Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                      "CEDULAREVISOR, CEDULACONTADOR, ANO, CIERREENERO, CIERREFEBRERO, CIERREMARZO, "
                                      "CIERREABRIL, CIERREMAYO, CIERREJUNIO, CIERREJULIO, CIERREAGOSTO, "
                                      "CIERRESEPTIEMBRE, CIERREOCTUBRE, CIERRENOVIEMBRE, CIERREDICIEMBRE) "
                                      "SELECT ?, NIT, 'PRUEBA DE REPARACIONES', CODIGOCIUDAD, CEDULAGERENTE, "
                                      "CEDULAREVISOR, CEDULACONTADOR, ANO, 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', "
                                      "'N', 'N', 'N' FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"),
                 {cia});
        Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                      "TIPO) VALUES (?, 'ZZ', 'DIARIO', '0')"),
                 {cia});
    }
    // Three posting accounts plus summary account 119599 (MOVIMIENTO 'N'); only kConTercero takes
    // a third party.
    const struct
    {
        QString cuenta;
        const char *movimiento;
        const char *tercero;
    } cuentas[] = {{kConTercero, "S", "S"}, {kCaja, "S", "N"}, {kDestino, "S", "N"},
                   {QStringLiteral("119599"), "N", "N"}};
    for (const auto &c : cuentas)
        Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, DESCRIPCION, MOVIMIENTO, "
                                      "TIPOAUXILIAR, RECIBETERCERO) VALUES (?, ?, '5', 'CUENTA DE PRUEBA', ?, 'N', ?)"),
                 {c.cuenta, c.cuenta, QString::fromLatin1(c.movimiento), QString::fromLatin1(c.tercero)});
    // Both demo third parties must be on file, or the change from A to B would be refused as an
    // unknown third party.
    QVERIFY(Db::scalar(db(), QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {kNitA}).isValid());
    QVERIFY(Db::scalar(db(), QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {kNitB}).isValid());

    // Two vouchers of R1 with third party A, one of R2.
    VoucherLine a = VoucherLine::credito(kConTercero, 100);
    // Only the credit lines carry NIT A; the kCaja debits have none. R1 therefore has two lines
    // with A and two with no NIT.
    a.nit = kNitA;
    asiento(kCia, QStringLiteral("ZZ"), QDate(m_ano, 3, 1), {VoucherLine::debito(kCaja, 100), a}, 1);
    // Voucher 2 debits 40 against a 100 credit, so its header's debit total is 40, the figure
    // cambiaNit checks after recomputing.
    asiento(kCia, QStringLiteral("ZZ"), QDate(m_ano, 3, 2), {VoucherLine::debito(kCaja, 40), a}, 2);
    // Same number 1 in R2, which every R1 repair must leave alone.
    asiento(kOtra, QStringLiteral("ZZ"), QDate(m_ano, 3, 1), {VoucherLine::debito(kCaja, 100), a}, 1);
}

void TstReparaciones::nitRechazado_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("nuevo");
    QTest::addColumn<QString>("mensaje");
    const QString b = QStringLiteral("822004561");
    QTest::newRow("vacío") << "" << b << "Nit Actual: Falta el NIT";
    QTest::newRow("letras") << "abc" << b << "Nit Actual: El NIT solo puede tener dígitos: 'a' no es un dígito";
    // Any non-digit is refused at its first such character, here the space after '0'.
    QTest::newRow("inyección") << "0 OR 1=1" << b << "Nit Actual: El NIT solo puede tener dígitos: ' ' no es un dígito";
    QTest::newRow("cero") << "0" << b << "Nit Actual: el NIT 0 no es un tercero";
    QTest::newRow("nuevo vacío") << "860013570" << "" << "Nit Nuevo: Falta el NIT";
    QTest::newRow("nuevo sin archivo") << "860013570" << "999999991" << "Tercero No Existe 999999991";
    // Dots are not stripped, so a formatted NIT is refused rather than matched to A.
    QTest::newRow("el mismo") << "860013570" << "860.013.570" << "Nit Nuevo: El NIT solo puede tener dígitos: '.' no es un dígito";
    QTest::newRow("igual") << "860013570" << "860013570" << "El Nit Nuevo es el mismo Nit Actual";
    // B has no R1 lines until cambiaNit runs later in the order.
    QTest::newRow("sin movimientos") << "822004561" << "860013570"
                                     << "La compañía R1 no tiene movimientos con el Nit 822004561";
}

void TstReparaciones::nitRechazado()
{
    QFETCH(QString, actual);
    QFETCH(QString, nuevo);
    QFETCH(QString, mensaje);
    Reparaciones r(db(), 1);
    try {
        r.revisarCambioNit(kCia, actual, nuevo);
        QFAIL("debía rechazarse");
    } catch (const ReparacionError &e) {
        QCOMPARE(e.mensaje, mensaje);
    }
    // cambiarNit checks the same, whatever the caller hands it.
    Reparaciones::Cambio c;
    c.compania = kCia;
    c.actual = actual;
    c.nueva = nuevo;
    QVERIFY_THROWS_EXCEPTION(ReparacionError, r.cambiarNit(c));
    // Nothing moved: both A lines, no B line and the two debits without NIT are as initTestCase
    // left them.
    QCOMPARE(lineasConNit(kCia, kNitA), 2);
    QCOMPARE(lineasConNit(kCia, kNitB), 0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND NIT IS NULL"),
                    {kCia}),
             2);
}

void TstReparaciones::nitRechazadoDesdeLaLinea()
{
    // An empty NIT and one holding SQL text, each passed as --actual.
    for (const QString &actual : {QString(), QStringLiteral("0 OR 1=1")}) {
        const CliRun r = runCorvelaCli({QStringLiteral("reparar-nit"), m_path, QStringLiteral("--compania"), kCia,
                                        QStringLiteral("--actual"), actual, QStringLiteral("--nueva"),
                                        QStringLiteral("822004561")});
        QCOMPARE(r.status, 1);
        // Exit status 1, and the refusal printed on stderr after 'Error: '.
        QVERIFY2(r.err.startsWith(QStringLiteral("Error: Nit Actual: ")), qPrintable(r.err));
    }
    QCOMPARE(lineasConNit(kCia, kNitA), 2);
    QCOMPARE(lineasConNit(kCia, kNitB), 0);
}

void TstReparaciones::falloNoCambiaNiRegistra_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::newRow("las líneas") << "MOVIMIENTOCONTABLE";
    QTest::newRow("los totales") << "COMPROBANTECONTABLE";
}

void TstReparaciones::falloNoCambiaNiRegistra()
{
    QFETCH(QString, tabla);
    Reparaciones r(db(), 1);
    const Reparaciones::Cambio c = r.revisarCambioNit(kCia, QStringLiteral("860013570"), QStringLiteral("822004561"));
    {
        // While falla lives, an UPDATE on the named table fails. Whichever table it hits, neither
        // table may keep a change and no LOG entry may be written. The block ends the fault before
        // the checks read back.
        FallaInyectada falla(db(), tabla, QStringLiteral("UPDATE"));
        QVERIFY_THROWS_EXCEPTION(Db::DbError, r.cambiarNit(c));
    }
    QCOMPARE(lineasConNit(kCia, kNitA), 2);
    QCOMPARE(lineasConNit(kCia, kNitB), 0);
    // STARTING WITH catches any 'Cambia Nit R1' entry, whatever values follow.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ACCION STARTING WITH 'Cambia Nit R1'")), 0);
}

void TstReparaciones::cambiaNit()
{
    // A header whose totals went wrong is put right with the change.
    Db::exec(db(), QStringLiteral("UPDATE COMPROBANTECONTABLE SET VALORDB = 1 WHERE CODIGOCOMPANIA = ? AND "
                                  "NUMEROCOMPROBANTE = 2"),
             {kCia});
    Reparaciones r(db(), 1);
    // Spaces around the current NIT are trimmed, so ' 860013570 ' matches A.
    const Reparaciones::Cambio c = r.revisarCambioNit(kCia, QStringLiteral(" 860013570 "), QStringLiteral("822004561"));
    QCOMPARE(c.lineas, 2);
    // Two lines in two vouchers, numbers 1 and 2.
    QCOMPARE(c.comprobantes, 2);
    QCOMPARE(logs(QStringLiteral("Cambia Nit R1-860013570-822004561-2 lineas")), 0);
    QCOMPARE(r.cambiarNit(c), 2);
    QCOMPARE(lineasConNit(kCia, kNitA), 0);
    QCOMPARE(lineasConNit(kCia, kNitB), 2);
    QCOMPARE(lineasConNit(kOtra, kNitA), 1);   // another company is left alone
    // Header 2 had VALORDB forced to 1; after the change it holds the sum of its debit lines, 40.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT VALORDB FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "NUMEROCOMPROBANTE = 2"),
                        {kCia})
                 .toDouble(),
             40.0);
    QCOMPARE(logs(QStringLiteral("Cambia Nit R1-860013570-822004561-2 lineas")), 1);
}

void TstReparaciones::cuentaRechazada_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("nueva");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("actual vacía") << "" << kDestino << "Falta la Cuenta Actual";
    // A value of only spaces counts as missing.
    QTest::newRow("nueva vacía") << kCaja << " " << "Falta la Cuenta Nueva";
    // The new account must be in the chart and be a posting account; the current one need not be,
    // as cambiaCuentaDesdeLaLinea shows.
    QTest::newRow("nueva fuera del plan") << kCaja << "11959999" << "Cuenta No Existe en el puc 11959999";
    QTest::newRow("nueva de resumen") << kCaja << "119599"
                                      << "La cuenta 119599 no es de movimiento; escoja una cuenta auxiliar del plan de "
                                         "cuentas";
    // Quoted SQL is taken as part of the account code and reported as an unknown account.
    QTest::newRow("inyección") << kCaja << "11959902' OR '1'='1" << "Cuenta No Existe en el puc 11959902' OR '1'='1";
    QTest::newRow("inyección corta") << kCaja << "1' OR '1'='1" << "Cuenta No Existe en el puc 1' OR '1'='1";
    QTest::newRow("igual") << kCaja << kCaja << "La Cuenta Nueva es la misma Cuenta Actual";
    QTest::newRow("sin movimientos") << kDestino << kCaja << "La compañía R1 no tiene movimientos con la cuenta 11959902";
}

void TstReparaciones::cuentaRechazada()
{
    QFETCH(QString, actual);
    QFETCH(QString, nueva);
    QFETCH(QString, mensaje);
    try {
        Reparaciones(db(), 1).revisarCambioCuenta(kCia, actual, nueva);
        QFAIL("debía rechazarse");
    } catch (const ReparacionError &e) {
        QCOMPARE(e.mensaje, mensaje);
    }
}

void TstReparaciones::cambiaCuentaDesdeLaLinea()
{
    // Lines on an account that left the chart move to a posting account. The
    // writer takes only accounts of the chart: the lines are posted while it
    // is one, then it leaves.
    TestDb::cuentasDeMovimiento(db(), {kHuerfana});
    // Voucher 3 with the same lines in both companies, so the change leaves an R2 line behind.
    asiento(kCia, QStringLiteral("ZZ"), QDate(m_ano, 4, 1),
            {VoucherLine::debito(kHuerfana, 25), VoucherLine::credito(kCaja, 25)}, 3);
    asiento(kOtra, QStringLiteral("ZZ"), QDate(m_ano, 4, 1),
            {VoucherLine::debito(kHuerfana, 25), VoucherLine::credito(kCaja, 25)}, 3);
    // From here kHuerfana is absent from the chart while its lines remain.
    Db::exec(db(), QStringLiteral("DELETE FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {kHuerfana});
    const CliRun r = runCorvelaCli({QStringLiteral("reparar-cuenta"), m_path, QStringLiteral("--compania"), kCia,
                                    QStringLiteral("--actual"), kHuerfana, QStringLiteral("--nueva"), kDestino});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // A current account missing from the chart gives only a warning ('Aviso'); the change still
    // runs and reports 1 line in 1 voucher.
    QCOMPARE(r.out, QStringLiteral("Aviso: Cuenta No Existe en el puc 99959901\n"
                                   "Cuenta 99959901 cambiado por 11959902 en 1 líneas de 1 comprobantes de la compañía R1\n"
                                   "Termino Correctamente\n"));
    // The one kHuerfana line left is R2's.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CUENTA = ?"), {kHuerfana}), 1);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CUENTA = ?"),
                    {kCia, kDestino}),
             1);
    QCOMPARE(logs(QStringLiteral("Cambia Cuenta R1-99959901-11959902-1 lineas")), 1);
}

void TstReparaciones::eliminaRango()
{
    // Vouchers 10 to 13 on 10 May, each debiting kCaja and crediting kDestino by n.
    const QDate f(m_ano, 5, 10);
    for (int n = 10; n <= 13; ++n)
        asiento(kCia, QStringLiteral("ZZ"), f, {VoucherLine::debito(kCaja, n), VoucherLine::credito(kDestino, n)}, n);
    // Number 11 keeps its lines without header; number 12 its header without lines.
    Db::exec(db(), QStringLiteral("DELETE FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND NUMEROCOMPROBANTE = 11"),
             {kCia});
    Db::exec(db(), QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND NUMEROCOMPROBANTE = 12"),
             {kCia});
    Reparaciones r(db(), 1);
    // The range now holds voucher 11's two lines without a header and voucher 12's header without
    // lines; both kinds are counted.
    const Reparaciones::Rango rango = r.revisarEliminacion(kCia, QStringLiteral("ZZ"), QStringLiteral("11"),
                                                           QStringLiteral("12"));
    QCOMPARE(rango.lineas, 2);
    QCOMPARE(rango.cabeceras, 1);
    QCOMPARE(r.eliminar(rango), 2);
    const QString quedan = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGOCOMPANIA = ? AND NUMEROCOMPROBANTE "
                                          "BETWEEN 10 AND 13");
    // Vouchers 10 and 13 remain: 4 lines and 2 headers.
    QCOMPARE(contar(quedan.arg(QStringLiteral("MOVIMIENTOCONTABLE")), {kCia}), 4);
    QCOMPARE(contar(quedan.arg(QStringLiteral("COMPROBANTECONTABLE")), {kCia}), 2);
    QCOMPARE(contar(quedan.arg(QStringLiteral("MOVIMIENTOCONTABLE")), {kOtra}), 0);
    // The log keeps company, type and the numbers as typed, joined by '- al -'.
    QCOMPARE(logs(QStringLiteral("Elimina Comprobantes R1-ZZ-11- al -12")), 1);
}

void TstReparaciones::eliminaRangoRechazos_data()
{
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("final");
    QTest::addColumn<QString>("mensaje");
    // Messages are compared as prefixes, so 'Comprobante Inicial: ' and 'Al: ' match whatever
    // follows the field name.
    QTest::newRow("final menor") << "13" << "10" << "Comprobante Final menor al Inicial";
    QTest::newRow("inicial vacío") << "" << "10" << "Comprobante Inicial: ";
    // '1O' ends in the letter O, not zero.
    QTest::newRow("final con letras") << "10" << "1O" << "Al: ";
    QTest::newRow("sin comprobantes") << "500" << "600" << "No hay comprobantes ZZ del 500 al 600";
    // Voucher 20 is dated 15 January, a closed month in R1.
    QTest::newRow("mes cerrado") << "20" << "20" << "Enero Ya Cerrado .......... (comprobante 20 del ";
}

void TstReparaciones::eliminaRangoRechazos()
{
    QFETCH(QString, inicial);
    QFETCH(QString, final);
    QFETCH(QString, mensaje);
    // Only the first data row posts voucher 20; later rows find it and skip this block.
    if (!Db::scalar(db(), QStringLiteral("SELECT 1 FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                         "NUMEROCOMPROBANTE = 20"),
                    {kCia})
             .isValid()) {
        // January is closed in R1: the voucher is written with the month
        // opened a moment, as it was before the closing.
        auto enero = [this](const char *cierre) {
            Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREENERO = ? WHERE CODIGOCOMPANIA = ?"),
                     {QString::fromLatin1(cierre), kCia});
        };
        enero("N");
        asiento(kCia, QStringLiteral("ZZ"), QDate(m_ano, 1, 15),
                {VoucherLine::debito(kCaja, 5), VoucherLine::credito(kDestino, 5)}, 20);
        // January is closed again before the refusal is checked.
        enero("S");
    }
    const int antes = contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia});
    try {
        Reparaciones(db(), 1).revisarEliminacion(kCia, QStringLiteral("ZZ"), inicial, final);
        QFAIL("debía rechazarse");
    } catch (const ReparacionError &e) {
        QVERIFY2(e.mensaje.startsWith(mensaje), qPrintable(e.mensaje));
    }
    // No refusal removes or adds any R1 line.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia}), antes);
}

void TstReparaciones::totalesYDescuadres()
{
    // R2's lines are known here: voucher 1 for 100 in March and voucher 3 for 25 in April, plus
    // those posted below.
    const QString cia = kOtra;
    asiento(cia, QStringLiteral("ZZ"), QDate(m_ano, 6, 30), {VoucherLine::debito(kCaja, 70), VoucherLine::credito(kDestino, 70)},
            30);
    asiento(cia, QStringLiteral("ZZ"), QDate(m_ano, 7, 1), {VoucherLine::debito(kCaja, 9), VoucherLine::credito(kDestino, 9)},
            31);
    // A header whose totals disagree, and a stray line of number 30 on another date.
    Db::exec(db(), QStringLiteral("UPDATE COMPROBANTECONTABLE SET VALORCR = 69.99 WHERE CODIGOCOMPANIA = ? AND "
                                  "NUMEROCOMPROBANTE = 30"),
             {cia});
    // Item 9 of number 30, a debit of 5 dated 2 July, counts in July's totals and not in the 30
    // June header.
    Db::exec(db(), QStringLiteral("INSERT INTO MOVIMIENTOCONTABLE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                  "NUMEROCOMPROBANTE, FECHA, ITEM, CUENTA, TIPO, VALOR, VALORDEBITO, VALORCREDITO, PLACA, "
                                  "CODIGOMONEDA, CODIGOUSUARIO) VALUES (?, 'ZZ', 30, ?, 9, ?, 'D', 5, 5, 0, ' ', '1', 1)"),
             {cia, QDateTime(QDate(m_ano, 7, 2), QTime(0, 0)), kCaja});
    Reparaciones r(db(), 1);
    // Month 6 across all voucher types: voucher 30's 70 and 70.
    const Reparaciones::Totales junio = r.totales(cia, 6);
    QCOMPARE(junio.debitos, 70.0);
    QCOMPARE(junio.creditos, 70.0);
    // July with type ZZ: debits are voucher 31's 9 plus the stray 5, giving 14, against credits of
    // 9.
    const Reparaciones::Totales julio = r.totales(cia, 7, QStringLiteral("ZZ"));
    QCOMPARE(julio.debitos, 14.0);
    QCOMPARE(julio.creditos, 9.0);
    // Month 0 takes the whole year: 100 + 25 + 70 + 14 = 209.
    QCOMPARE(r.totales(cia, 0).debitos, 100.0 + 25 + 70 + 14);   // the year: March, April, June, July
    // 13 is past the last month and is refused.
    QVERIFY_THROWS_EXCEPTION(ReparacionError, r.totales(cia, 13));

    // Only header 30 disagrees, with VALORCR 69.99 against 70 in its lines.
    const QVector<Reparaciones::Descuadre> antes = r.descuadres(cia);
    QCOMPARE(antes.size(), 1);
    QCOMPARE(antes.at(0).numero, 30);
    QCOMPARE(antes.at(0).creditos, 69.99);
    // Recomputes R2's header totals from their lines; the returned count must be at least 3.
    QVERIFY(r.recalcularTotales(cia) >= 3);
    QVERIFY(r.descuadres(cia).isEmpty());   // the stray line of 2 July does not count for the header of 30 June
}

void TstReparaciones::lineasSinTercero()
{
    // Voucher 40 posts to kConTercero with no NIT.
    asiento(kOtra, QStringLiteral("ZZ"), QDate(m_ano, 8, 1),
            {VoucherLine::debito(kConTercero, 12), VoucherLine::credito(kCaja, 12)}, 40);
    VoucherLine desconocido = VoucherLine::debito(kConTercero, 13);
    // Voucher 41 uses NIT 123, which is not a known third party, so it is listed too.
    desconocido.nit = 123;
    asiento(kOtra, QStringLiteral("ZZ"), QDate(m_ano, 8, 2), {desconocido, VoucherLine::credito(kCaja, 13)}, 41);
    QVector<int> numeros;
    // The listing spans all companies, so only R2's lines are kept; R2's voucher 1, carrying NIT
    // A, must not appear.
    for (const Reparaciones::Linea &l : Reparaciones(db(), 1).lineasSinReferencia(Reparaciones::Falta::Tercero))
        if (l.compania == kOtra)
            numeros << l.numero;
    QCOMPARE(numeros, (QVector<int>{40, 41}));
}

QTEST_GUILESS_MAIN(TstReparaciones)
#include "tst_reparaciones.moc"
