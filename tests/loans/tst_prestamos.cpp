/*
 * Drives the loan module against a scratch accounting database built once in initTestCase. QtTest
 * runs the private slots in declaration order, so later slots read what earlier ones left behind:
 * the March payment counter, the loan kept in m_pagado, and the parameters of company L1. Loans
 * are created through Prestamos::crear and then paid, paid off, charged at month end or deleted.
 * Each voucher written is checked with cuadra. Each refusal is checked by catching PrestamoError
 * and comparing row counts before and after the call. The command-line, spreadsheet,
 * printed-report and member-record slots read the same data back through runCorvelaCli,
 * PrestamosReport and HojaVida.
 */
#include "CliRunner.h"
#include "Engine.h"
#include "Sinks.h"
#include "Database.h"
#include "HojaVida.h"
#include "Prestamos.h"
#include "PrestamosReport.h"
#include "TestDb.h"
#include "VoucherWriter.h"
#include "Workbook.h"

#include <QtTest>

// Loans on a database: creation with its instalments and the treasury's
// payment order in one piece, payments and pay-offs on one numbering,
// the month-end charge, deletion, the fund's members, the demo's fund and
// the command line.
namespace {

// Company code under which every fixture in this test writes; initTestCase creates it by copying
// company 01.
const QString kCia = QStringLiteral("L1");
// Ledger accounts that initTestCase registers as movement accounts and stores in the loan
// parameters: capital, debit and credit interest, late interest, insurance, the account of cash
// box T1, and the producido account for payments.
const QString kCapital = QStringLiteral("13259901");
const QString kIntD = QStringLiteral("13809901");
const QString kIntC = QStringLiteral("42109901");
const QString kMora = QStringLiteral("42109902");
const QString kSeguro = QStringLiteral("23809901");
const QString kCaja = QStringLiteral("11059901");
const QString kProducido = QStringLiteral("23359901");
// Third-party ids kept as double so they compare directly with the NIT columns read through
// Db::number; ANA is the borrower solicitud uses by default.
constexpr double kAna = 71000001;
constexpr double kLuis = 71000002;

} // namespace

// cancelacionEnLaMismaNumeracion expects two March payment numbers already used by
// pagoMarcaCuotasYCuadra, and informe and impresos need m_pagado set, so reordering these slots
// changes their results.
class TstPrestamos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // demo is also a slot. It first runs from initTestCase while the demo parameters still exist,
    // then again when QtTest calls it, at which point its opening query finds them replaced and it
    // returns.
    void demo();
    void crearCuotasFijas();
    void crearCorriente();
    void crearRechazaSinEscribir_data();
    void crearRechazaSinEscribir();
    void numeroQueNoCabeSeRechaza();
    void pagoMarcaCuotasYCuadra();
    void pagoMenorSeRechaza();
    void falloAMitadNoDejaNada();
    void cancelacionEnLaMismaNumeracion();
    void cancelacionAntesDelVencimientoSeRechaza();
    void cargoAProducidos();
    void eliminar();
    void afiliados();
    void retiroAsociado();
    void retiroDescuadradoSeRechaza();
    void lineaDeComandos();
    void informe();
    void impresos();
    void hojaDeVida();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Returns the first column of the first row as an int. A NULL or missing result reads as 0
    // through QVariant::toInt, so a voucher counter that has no row yet also reads as 0.
    int contar(const QString &sql, const QVariantList &v = {}) const
    {
        return Db::scalar(db(), sql, v).toInt();
    }
    void cuadra(const QString &tipo, int numero);
    Prestamos::Solicitud solicitud(double valor, int cuotas, double interes, const QDate &inicio) const;
    // File of the scratch database, passed to the command-line runs so they open the same data as
    // m_c.
    QString m_path;
    // Number of the loan paid twice in March; a failing check in pagoMarcaCuotasYCuadra returns
    // before it is set, leaving 0 for informe and impresos.
    int m_pagado = 0;
    // Connection opened in initTestCase and kept for the whole run; every db() call goes through
    // it.
    std::unique_ptr<TestDb::Connection> m_c;
};

// Checks one voucher, selected by company, type and number: it must have at least two movement
// lines, and its debit and credit sums must be equal. A failing check here returns only from
// cuadra, so the calling slot goes on after the failure is logged.
void TstPrestamos::cuadra(const QString &tipo, int numero)
{
    QSqlQuery q = Db::exec(db(), QStringLiteral(
        "SELECT COUNT(*), SUM(VALORDEBITO), SUM(VALORCREDITO) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
        "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"), {kCia, tipo, numero});
    QVERIFY(Db::next(q));
    // An empty voucher would have matching empty sums below, so the line count is checked first.
    QVERIFY2(q.value(0).toInt() >= 2, qPrintable(QStringLiteral("%1 %2 sin lineas").arg(tipo).arg(numero)));
    QCOMPARE(Db::number(q, 1), Db::number(q, 2));
}

// Builds a request for ANA with the given amount, instalment count, rate per period and start
// date, disbursed the same day, with plate ABC123, which payments copy into the PLACA column of
// their lines. Type and link keep the struct's defaults, which crearCuotasFijas reads back as type
// 2 and link F.
Prestamos::Solicitud TstPrestamos::solicitud(double valor, int cuotas, double interes, const QDate &inicio) const
{
    Prestamos::Solicitud s;
    s.nit = kAna;
    s.valor = valor;
    s.cuotas = cuotas;
    s.interes = interes;
    s.fecha = inicio;
    s.fechaDesembolso = inicio;
    s.placa = QStringLiteral("ABC123");
    return s;
}

void TstPrestamos::initTestCase()
{
    // The file starts with the demo fund's data, which demo() checks before anything else writes.
    m_path = TestDb::newAccounting(QStringLiteral("prestamos.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    demo();   // before the test's own parameters replace the demo's
    // Company L1 takes its NIT, city and signatories from company 01; only its code, name and year
    // differ.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                  "CEDULAREVISOR, CEDULACONTADOR, ANO) SELECT ?, NIT, 'FONDO DE PRUEBA', "
                                  "CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR, '2024' FROM COMPANIA "
                                  "WHERE CODIGOCOMPANIA = '01'"), {kCia});
    // Registers the seven accounts as movement accounts; retiroDescuadradoSeRechaza shows that a
    // line on an unregistered account is refused.
    TestDb::cuentasDeMovimiento(db(), {kCapital, kIntD, kIntC, kMora, kSeguro, kCaja, kProducido});
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, RAZONSOCIAL) VALUES (?, '1', 'ANA PRESTATARIA')"), {kAna});
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, RAZONSOCIAL) VALUES (?, '2', 'LUIS DEUDOR')"), {kLuis});
    // Cash box T1 resolves to kCaja, which payments debit, as the first expected line in
    // pagoMarcaCuotasYCuadra shows.
    Db::exec(db(), QStringLiteral("INSERT INTO CAJAS (CODIGOCAJA, DESCRIPCION, CUENTACONTABLE) VALUES ('T1', 'CAJA PRUEBA', ?)"),
             {kCaja});
    // Capital accrual, interest accrual and payments each get their own voucher type: CP, CI and
    // PG.
    Prestamos::Parametros p;
    p.compania = kCia;
    p.comprobanteCausacionP = QStringLiteral("CP");
    p.comprobanteCausacionI = QStringLiteral("CI");
    p.comprobantePago = QStringLiteral("PG");
    // Five slots per account kind: slots 0 to 3 send capital to kCapital, and slot 4 sends it to
    // the insurance account.
    for (int k = 0; k < 5; ++k) {
        p.cuentaCapital[k] = k == 4 ? kSeguro : kCapital;
        p.cuentaInteresD[k] = kIntD;
        p.cuentaInteresC[k] = kIntC;
    }
    p.cuentaProducidoPago = kProducido;
    p.cuentaMora = kMora;
    // Late-interest rate; every payment checked here reports mora 0, including the one five days
    // after its due date.
    p.interesMora = 2;
    // Each Prestamos here is a fresh object on the same connection, so the readback shows the
    // parameters live in the database and not in the object.
    Prestamos(db(), 1).guardarParametros(p);
    QCOMPARE(Prestamos(db(), 1).parametros().compania, kCia);
    QCOMPARE(Prestamos(db(), 1).parametros().cuentaCapital[4], kSeguro);
}

void TstPrestamos::demo()
{
    // An invalid scalar means no parameter row remains for company 01, which is true once
    // initTestCase has stored L1's parameters.
    if (!Db::scalar(db(), QStringLiteral("SELECT 1 FROM PRESTAMOSCUENTAS WHERE COMPANIA = '01'")).isValid())
        return;   // already replaced by the test's parameters
    // The demo fund: two loans, one of them type 2 with status N. Loan 1 has twelve instalments,
    // two of them paid. There are two payment orders for loans 1 and 2 carrying crear's concept
    // prefix, and three active members.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOS")), 2);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOS WHERE TIPOPRESTAMO = '2' AND STATUS = 'N'")), 1);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = 1")), 12);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = 1 AND STATUS = 'P'")), 2);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = '01' AND CXP IN (1, 2) "
                                   "AND CONCEPTO STARTING WITH 'Prestamo a '")), 2);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE AFILIADOFONDO = 'A'")), 3);
    // Two payments, each a balanced voucher of the payment type.
    QSqlQuery q = Db::exec(db(), QStringLiteral(
        "SELECT NUMEROCOMPROBANTE, SUM(VALORDEBITO) - SUM(VALORCREDITO), COUNT(*) FROM MOVIMIENTOCONTABLE "
        "WHERE CODIGOCOMPANIA = '01' AND CODIGOTIPOCOMPROBANTE = 'PR' GROUP BY NUMEROCOMPROBANTE"));
    // Counts the PR vouchers; each must net to zero and hold four lines.
    int vouchers = 0;
    while (Db::next(q)) {
        ++vouchers;
        QCOMPARE(Db::number(q, 1), 0.0);
        QCOMPARE(q.value(2).toInt(), 4);   // cash, interest, insurance, capital
    }
    QCOMPARE(vouchers, 2);
    QCOMPARE(Prestamos(db(), 1).saldoCapital(1), 847375.0);   // 1,000,000 - 75,000 - 77,625
}

// Twelve fixed instalments of 1,000,000 at 2.5 % from 31 January 2024, with 12 % insurance.
void TstPrestamos::crearCuotasFijas()
{
    // The new loan takes the highest stored number plus one, whatever earlier slots created.
    const int antes = contar(QStringLiteral("SELECT COALESCE(MAX(NUMEROPRESTAMO), 0) FROM PRESTAMOS"));
    Prestamos::Solicitud s = solicitud(1000000, 12, 2.5, QDate(2024, 1, 31));
    s.porcentajeSeguro = 12;
    const Prestamos::Creado c = Prestamos(db(), 1).crear(s);
    QCOMPARE(c.numero, antes + 1);
    QCOMPARE(c.cuotas.size(), 12);
    QSqlQuery q = Db::exec(db(), QStringLiteral(
        "SELECT CUOTA, FECHAVENCIMIENTO, CAPITAL, INTERESES, NUMEROCOMPROBANTE, CODIGOTIPOCOMPROBANTE, STATUS "
        "FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = ? AND NIT = ? ORDER BY CUOTA"), {c.numero, kAna});
    QVector<QDate> fechas;
    QVector<double> capitales, intereses;
    QVector<int> numeros;
    while (Db::next(q)) {
        fechas.append(q.value(1).toDate());
        capitales.append(Db::number(q, 2));
        intereses.append(Db::number(q, 3));
        numeros.append(q.value(4).toInt());
        QCOMPARE(Db::text(q, 5), QStringLiteral("CI"));
        QCOMPARE(Db::text(q, 6), QStringLiteral("S"));
    }
    QCOMPARE(fechas.size(), 12);
    // Due dates keep the start's day wherever the month has it: 31 January gives 29 February in
    // the leap year, then 31 March rather than 29, then 30 April.
    QCOMPARE(fechas[0], QDate(2024, 2, 29));
    QCOMPARE(fechas[1], QDate(2024, 3, 31));
    QCOMPARE(fechas[2], QDate(2024, 4, 30));
    QCOMPARE(fechas[11], QDate(2025, 1, 31));
    // First interest is 1,000,000 × 2.5 % = 25,000, and capital 72,487 makes a level instalment of
    // 97,487. The last instalment is 95,112 + 2,378 = 97,490, where 2,378 is 95,112 × 2.5 % =
    // 2,377.8 rounded.
    QCOMPARE(capitales[0], 72487.0);
    QCOMPARE(intereses[0], 25000.0);
    QCOMPARE(capitales[11], 95112.0);
    QCOMPARE(intereses[11], 2378.0);
    // Each accrual voucher number is the due month as YYMM times 100,000, plus the loan number:
    // February 2024 gives 2402, January 2025 gives 2501. numeroQueNoCabeSeRechaza relies on this
    // five-digit room.
    QCOMPARE(numeros[0], 240200000 + c.numero);
    QCOMPARE(numeros[11], 250100000 + c.numero);
    // The loan row and the payment order of the treasury, written with it.
    q = Db::exec(db(), QStringLiteral("SELECT STATUS, TIPOPRESTAMO, CUENTA, CUENTAINTERESESD, CUENTAINTERESESC, "
                                      "PORCENTAJESEGURO, AFILIADOSOCIO FROM PRESTAMOS WHERE NUMEROPRESTAMO = ?"), {c.numero});
    QVERIFY(Db::next(q));
    // The loan row stores the parameters' capital and interest accounts, the request's insurance
    // percentage, and link F.
    QCOMPARE(Db::text(q, 0), QStringLiteral("N"));
    QCOMPARE(Db::text(q, 1), QStringLiteral("2"));
    QCOMPARE(Db::text(q, 2), kCapital);
    QCOMPARE(Db::text(q, 3), kIntD);
    QCOMPARE(Db::text(q, 4), kIntC);
    QCOMPARE(Db::number(q, 5), 12.0);
    QCOMPARE(Db::text(q, 6), QStringLiteral("F"));
    // The treasury payment order written in the same call: the full amount, the borrower as both
    // payees, the capital account, the loan number as document, status N and no egress; eliminar
    // refuses once EGRESO is nonzero.
    q = Db::exec(db(), QStringLiteral("SELECT VALOR, CONCEPTO, NIT, NIT1, CUENTA, DOCUMENTO, STATUS, NC, EGRESO "
                                      "FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                 {kCia, c.ordenPago});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::number(q, 0), 1000000.0);
    QCOMPARE(Db::text(q, 1), QStringLiteral("Prestamo a ANA PRESTATARIA"));
    QCOMPARE(Db::number(q, 2), kAna);
    QCOMPARE(Db::number(q, 3), kAna);
    QCOMPARE(Db::text(q, 4), kCapital);
    QCOMPARE(Db::text(q, 5), QString::number(c.numero));
    QCOMPARE(Db::text(q, 6), QStringLiteral("N"));
    QCOMPARE(Db::text(q, 7), QStringLiteral("N"));
    QCOMPARE(q.value(8).toInt(), 0);
    // One accrual counter per instalment month.
    QCOMPARE(contar(QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = 'CI' AND VIGENCIA = '2402'"), {kCia}), 1);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = 'CI'"), {kCia}), 12);
}

void TstPrestamos::crearCorriente()
{
    // Type 1 writes no instalment rows at all, yet still writes its payment order, here for LUIS
    // with link A.
    Prestamos::Solicitud s = solicitud(500000, 6, 1.5, QDate(2024, 2, 1));
    s.tipoPrestamo = QStringLiteral("1");
    s.nit = kLuis;
    s.vinculo = QLatin1Char('A');
    const Prestamos::Creado c = Prestamos(db(), 1).crear(s);
    QVERIFY(c.cuotas.isEmpty());
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = ?"), {c.numero}), 0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CXP = ? AND NIT = ?"),
                    {kCia, c.numero, kLuis}), 1);
}

// Each row breaks one rule of crear: unknown third party 123, a zero value, type 3, link Z, or a
// bank account not held by company L1. The message is compared whole.
void TstPrestamos::crearRechazaSinEscribir_data()
{
    QTest::addColumn<double>("nit");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("vinculo");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("tercero") << 123.0 << 1000.0 << "2" << "F" << "" << "Tercero No Creado";
    QTest::newRow("valor") << kAna << 0.0 << "2" << "F" << "" << "El valor del préstamo debe ser mayor que cero";
    QTest::newRow("tipo") << kAna << 1000.0 << "3" << "F" << "" << "El tipo de préstamo debe ser 1 (Intereses Corrientes) o 2 (Cuotas Fijas)";
    QTest::newRow("vinculo") << kAna << 1000.0 << "2" << "Z" << "" << "El tipo de vínculo debe ser A, P, F, G u O";
    QTest::newRow("banco") << kAna << 1000.0 << "2" << "F" << "NO-EXISTE" << "La cuenta bancaria NO-EXISTE no es de la compañía L1";
}

void TstPrestamos::crearRechazaSinEscribir()
{
    QFETCH(double, nit);
    QFETCH(double, valor);
    QFETCH(QString, tipo);
    QFETCH(QString, vinculo);
    QFETCH(QString, banco);
    QFETCH(QString, mensaje);
    // Row counts taken before the call. All three must still match after the refusal, so
    // validation happens before any loan, instalment or order is written.
    const int prestamos = contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOS"));
    const int cuotas = contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOSCUOTAS"));
    const int ordenes = contar(QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE"));
    Prestamos::Solicitud s = solicitud(valor, 12, 2, QDate(2024, 1, 1));
    s.nit = nit;
    s.tipoPrestamo = tipo;
    // Only the first character of the link column is used.
    s.vinculo = vinculo.at(0);
    s.cuentaBancaria = banco;
    try {
        Prestamos(db(), 1).crear(s);
        // Reached only if crear returns; QFAIL ends the slot here.
        QFAIL("aceptado");
    } catch (const PrestamoError &e) {
        QCOMPARE(e.mensaje, mensaje);
    }
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOS")), prestamos);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOSCUOTAS")), cuotas);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE")), ordenes);
}

void TstPrestamos::numeroQueNoCabeSeRechaza()
{
    // A loan numbered 99999 leaves no number whose accrual numbers fit.
    Db::exec(db(), QStringLiteral("INSERT INTO PRESTAMOS (NUMEROPRESTAMO, NIT, TIPOPRESTAMO, STATUS, VALOR) "
                                  "VALUES (99999, ?, '1', 'X', 1)"), {kLuis});
    // With 99999 stored, the next number would be 100,000, which leaves no room after the YYMM
    // prefix of the accrual numbers.
    const int ordenes = contar(QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE"));
    try {
        Prestamos(db(), 1).crear(solicitud(1000, 2, 2, QDate(2024, 1, 1)));
        QFAIL("aceptado");
    } catch (const PrestamoError &e) {
        QVERIFY2(e.mensaje.contains(QStringLiteral("no cabe")), qPrintable(e.mensaje));
    }
    // No loan above 99999 and no new payment order: the refusal comes before any write.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOS WHERE NUMEROPRESTAMO > 99999")), 0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE")), ordenes);
    // Removes the row so that later slots number from the remaining maximum again.
    Db::exec(db(), QStringLiteral("DELETE FROM PRESTAMOS WHERE NUMEROPRESTAMO = 99999"));
}

void TstPrestamos::pagoMarcaCuotasYCuadra()
{
    // 2,000,000 in six instalments at 2 % from 10 February; the first due date is 10 March.
    const Prestamos::Creado c = Prestamos(db(), 1).crear(solicitud(2000000, 6, 2, QDate(2024, 2, 10)));
    // Pending capitals of 300,000, 310,000 and 320,000 first.
    const double caps[] = {300000, 310000, 320000};
    // Sets the first three capitals so their sum, 300,000 + 310,000 + 320,000 = 930,000, fits
    // inside the 960,000 the payment repays; the fourth instalment keeps what crear computed.
    for (int k = 0; k < 3; ++k)
        Db::exec(db(), QStringLiteral("UPDATE PRESTAMOSCUOTAS SET CAPITAL = ? WHERE NUMEROPRESTAMO = ? AND CUOTA = ?"),
                 {caps[k], c.numero, k + 1});
    Prestamos p(db(), 1);
    // 5 days after the first due date (10 March): 30 days of 2 % on 2,000,000 = 40,000.
    const Prestamos::Resultado r = p.pagar(c.numero, QDate(2024, 3, 15), 1000000, QStringLiteral("T1"));
    // The voucher number joins the month tag 202403 with that month's PG counter, here 1.
    QCOMPARE(r.tipo, QStringLiteral("PG"));
    QCOMPARE(r.comprobante, 2024031);
    QCOMPARE(r.pago.dias, 30);
    QCOMPARE(r.pago.intereses, 40000.0);
    QCOMPARE(r.pago.mora, 0.0);
    // Capital is whatever the payment leaves after interest: 1,000,000 − 40,000 = 960,000.
    QCOMPARE(r.pago.capital, 960000.0);
    QCOMPARE(r.cuotasMarcadas, (QVector<int>{1, 2, 3}));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = ? AND STATUS = 'P'"),
                    {c.numero}), 3);
    cuadra(QStringLiteral("PG"), 2024031);
    QSqlQuery q = Db::exec(db(), QStringLiteral(
        "SELECT ITEM, CUENTA, TIPO, VALOR, DOCUMENTO, NIT, PLACA, DETALLE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
        "AND CODIGOTIPOCOMPROBANTE = 'PG' AND NUMEROCOMPROBANTE = 2024031 ORDER BY ITEM"), {kCia});
    // Three lines in item order: a cash debit of the whole payment, then credits to interest and
    // to capital. No insurance or late-interest line appears.
    const QStringList esperado{kCaja + QStringLiteral(" D 1000000"), kIntD + QStringLiteral(" C 40000"),
                               kCapital + QStringLiteral(" C 960000")};
    QStringList leido;
    while (Db::next(q)) {
        // Each line is rendered as account, side and whole value, so one list comparison checks
        // order, side and amount together.
        leido << QStringLiteral("%1 %2 %3").arg(Db::text(q, 1), Db::text(q, 2)).arg(Db::number(q, 3), 0, 'f', 0);
        QCOMPARE(Db::text(q, 4), QString::number(c.numero));
        QCOMPARE(Db::number(q, 5), kAna);
        QCOMPARE(Db::text(q, 6), QStringLiteral("ABC123"));
    }
    QCOMPARE(leido, esperado);
    // The detail of item 1 carries the loan number in brackets, the payment number and the
    // borrower's name.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral(
                 "SELECT DETALLE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'PG' "
                 "AND NUMEROCOMPROBANTE = 2024031 AND ITEM = 1"), {kCia})),
             QStringLiteral("Pago Prestamo [%1]Pago No 1 a ANA PRESTATARIA").arg(c.numero));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT FECHAULTIMOPAGO FROM PRESTAMOS WHERE NUMEROPRESTAMO = ?"), {c.numero})
                 .toDate(), QDate(2024, 3, 15));
    // Balance after the payment: 2,000,000 − 960,000 = 1,040,000.
    QCOMPARE(p.saldoCapital(c.numero), 1040000.0);
    QCOMPARE(contar(QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = 'PG' AND VIGENCIA = '202403'"), {kCia}), 1);
    // A second March payment takes the next number and leaves the first.
    const Prestamos::Resultado r2 = p.pagar(c.numero, QDate(2024, 3, 20), 100000, QStringLiteral("T1"));
    QCOMPARE(r2.comprobante, 2024032);
    // Interest on the new balance is 1,040,000 × 2 % = 20,800, which leaves 79,200 of capital out
    // of 100,000.
    QCOMPARE(r2.pago.intereses, 20800.0);
    QCOMPARE(r2.pago.capital, 79200.0);
    // Kept for informe and impresos, which look for this loan's two March payments.
    m_pagado = c.numero;
    cuadra(QStringLiteral("PG"), 2024031);
    cuadra(QStringLiteral("PG"), 2024032);
}

void TstPrestamos::pagoMenorSeRechaza()
{
    // 1,000,000 at 2.5 % from 5 April: one period's interest is 25,000, the minimum that the
    // message quotes in dotted thousands.
    const Prestamos::Creado c = Prestamos(db(), 1).crear(solicitud(1000000, 12, 2.5, QDate(2024, 4, 5)));
    const int lineas = contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia});
    try {
        Prestamos(db(), 1).pagar(c.numero, QDate(2024, 5, 5), 1000, QStringLiteral("T1"));
        QFAIL("aceptado");
    } catch (const PrestamoError &e) {
        QCOMPARE(e.mensaje, QStringLiteral("El Valor del Pago Debe Ser :25.000,00"));
    }
    try {
        // A valid amount paid into an unknown cash box is refused on its own.
        Prestamos(db(), 1).pagar(c.numero, QDate(2024, 5, 5), 100000, QStringLiteral("NO"));
        QFAIL("aceptado");
    } catch (const PrestamoError &e) {
        QCOMPARE(e.mensaje, QStringLiteral("La caja NO no existe o no tiene cuenta contable"));
    }
    // Neither refusal writes any lines or marks any instalment.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia}), lineas);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = ? AND STATUS = 'P'"),
                    {c.numero}), 0);
}

void TstPrestamos::falloAMitadNoDejaNada()
{
    // 1,000,000 at 2.5 % from 5 April; a payment on 5 June falls in month 202406.
    const Prestamos::Creado c = Prestamos(db(), 1).crear(solicitud(1000000, 12, 2.5, QDate(2024, 5, 5)));
    const int lineas = contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia});
    // Counter value before the attempt; 0 while no June payment exists, since contar reads a
    // missing row as 0.
    const int contador = contar(QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                               "CODIGOTIPOCOMPROBANTE = 'PG' AND VIGENCIA = '202406'"), {kCia});
    Prestamos p(db(), 1);
    // The hook runs inside pagar and throws a database error. The checks after it show that the
    // lines, the June counter, the instalment marks and the voucher header are all undone
    // together.
    p.antesDeMarcar = [] { throw Db::DbError(QStringLiteral("fallo inyectado")); };
    QVERIFY_THROWS_EXCEPTION(Db::DbError, p.pagar(c.numero, QDate(2024, 6, 5), 200000, QStringLiteral("T1")));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia}), lineas);
    QCOMPARE(contar(QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = 'PG' AND VIGENCIA = '202406'"), {kCia}), contador);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = ? AND STATUS = 'P'"),
                    {c.numero}), 0);
    QVERIFY(!Db::scalar(db(), QStringLiteral("SELECT 1 FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = 'PG' AND NUMEROCOMPROBANTE = 2024061"), {kCia}).isValid());
    // Without the hook the same payment succeeds and takes 2024061, so the failed attempt used up
    // no number.
    p.antesDeMarcar = nullptr;
    QCOMPARE(p.pagar(c.numero, QDate(2024, 6, 5), 200000, QStringLiteral("T1")).comprobante, 2024061);
    cuadra(QStringLiteral("PG"), 2024061);
}

void TstPrestamos::cancelacionEnLaMismaNumeracion()
{
    // 600,000 at 3 % for LUIS from 10 February, with its first due date on 10 March.
    Prestamos::Solicitud s = solicitud(600000, 6, 3, QDate(2024, 2, 10));
    s.nit = kLuis;
    const Prestamos::Creado c = Prestamos(db(), 1).crear(s);
    Prestamos p(db(), 1);
    // A March payment already holds 2024031 and 2024032; the pay-off takes the next.
    const Prestamos::Resultado r = p.cancelar(c.numero, QDate(2024, 3, 10), QStringLiteral("T1"));
    QCOMPARE(r.comprobante, 2024033);
    // A pay-off on the due date counts one day: 600,000 × 3 % / 30 × 1 = 600, so the total is
    // 600,000 + 600.
    QCOMPARE(r.cancelacion.dias, 1);
    QCOMPARE(r.cancelacion.intereses, 600.0);
    QCOMPARE(r.total, 600600.0);
    cuadra(QStringLiteral("PG"), 2024033);
    cuadra(QStringLiteral("PG"), 2024031);   // the payment is still there
    // The pay-off voucher has three lines.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = 'PG' AND NUMEROCOMPROBANTE = 2024033"), {kCia}), 3);
    // The loan turns to status P, every instalment is marked P and the balance is 0, so a later
    // payment is refused.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT STATUS FROM PRESTAMOS WHERE NUMEROPRESTAMO = ?"), {c.numero})),
             QStringLiteral("P"));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = ? AND STATUS <> 'P'"),
                    {c.numero}), 0);
    QCOMPARE(p.saldoCapital(c.numero), 0.0);
    QVERIFY_THROWS_EXCEPTION(PrestamoError, p.pagar(c.numero, QDate(2024, 3, 12), 1000, QStringLiteral("T1")));
}

void TstPrestamos::cancelacionAntesDelVencimientoSeRechaza()
{
    // The first due date is 10 August, and a pay-off on 1 August comes before it.
    const Prestamos::Creado c = Prestamos(db(), 1).crear(solicitud(600000, 6, 3, QDate(2024, 7, 10)));
    const int lineas = contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia});
    try {
        Prestamos(db(), 1).cancelar(c.numero, QDate(2024, 8, 1), QStringLiteral("T1"));
        QFAIL("aceptado");
    } catch (const PrestamoError &e) {
        QCOMPARE(e.mensaje, QStringLiteral("La fecha del pago total (01/08/2024) es anterior a la cuota pendiente (10/08/2024)"));
    }
    // Nothing is written, and the loan stays N.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia}), lineas);
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT STATUS FROM PRESTAMOS WHERE NUMEROPRESTAMO = ?"), {c.numero})),
             QStringLiteral("N"));
}

void TstPrestamos::cargoAProducidos()
{
    // Due on the 30th of each month from July (a loan of 31 January falls due on 31 July).
    Prestamos::Solicitud s = solicitud(1000000, 12, 2.5, QDate(2024, 6, 30));
    s.vinculo = QLatin1Char('P');
    // The same request is reused for LUIS with 500,000, so both loans share the start date, rate
    // and link P.
    const Prestamos::Creado a = Prestamos(db(), 1).crear(s);
    s.nit = kLuis;
    s.valor = 500000;
    const Prestamos::Creado b = Prestamos(db(), 1).crear(s);
    Prestamos p(db(), 1);
    // Charging at 30 July picks up both loans' instalments due that day into one CP voucher
    // numbered from the 202407 counter.
    const Prestamos::Resultado r = p.cargarAProducidos(QDate(2024, 7, 30));
    QCOMPARE(r.comprobante, 2024071);
    QCOMPARE(r.tipo, QStringLiteral("CP"));
    // Six lines for the two instalments; item 3 holds the first loan's 25,000 of interest.
    QCOMPARE(r.lineas, 6);
    // The instalments of both loans: 97,487 and 48,744.
    QCOMPARE(r.total, 146231.0);
    cuadra(QStringLiteral("CP"), 2024071);
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral(
                 "SELECT DETALLE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CP' "
                 "AND NUMEROCOMPROBANTE = 2024071 AND ITEM = 1"), {kCia})),
             QStringLiteral("Pago Cuota [1] Prestamo [%1] a ANA PRESTATARIA").arg(a.numero));
    QCOMPARE(Db::scalar(db(), QStringLiteral(
                 "SELECT VALOR FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CP' "
                 "AND NUMEROCOMPROBANTE = 2024071 AND ITEM = 3"), {kCia}).toDouble(), 25000.0);
    // The charge does not mark any instalment as paid.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO IN (?, ?) AND STATUS = 'P'"),
                    {a.numero, b.numero}), 0);
    // Again: refused, the voucher stays as it was.
    try {
        p.cargarAProducidos(QDate(2024, 7, 30));
        QFAIL("aceptado");
    } catch (const PrestamoError &e) {
        QCOMPARE(e.mensaje, QStringLiteral("Mes Contabilizado y Cargado a Producidos\nElimine el Comprobante y Reprocese"));
    }
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = 'CP' AND NUMEROCOMPROBANTE = 2024071"), {kCia}), 6);
}

void TstPrestamos::eliminar()
{
    // A fresh loan whose payment order is untouched is removed together with its instalments and
    // its order.
    const Prestamos::Creado c = Prestamos(db(), 1).crear(solicitud(300000, 3, 2, QDate(2024, 9, 1)));
    Prestamos(db(), 1).eliminar(c.numero);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOS WHERE NUMEROPRESTAMO = ?"), {c.numero}), 0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = ?"), {c.numero}), 0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                    {kCia, c.ordenPago}), 0);
    // Paid out by an egress: refused, everything stays.
    const Prestamos::Creado d = Prestamos(db(), 1).crear(solicitud(300000, 3, 2, QDate(2024, 9, 1)));
    // A nonzero EGRESO on the order blocks deletion, and all three instalments survive the
    // refusal.
    Db::exec(db(), QStringLiteral("UPDATE SOLICITUDCHEQUE SET EGRESO = 77 WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
             {kCia, d.ordenPago});
    QVERIFY_THROWS_EXCEPTION(PrestamoError, Prestamos(db(), 1).eliminar(d.numero));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = ?"), {d.numero}), 3);
    try {
        // An unknown loan number is reported in the message.
        Prestamos(db(), 1).eliminar(88888);
        QFAIL("aceptado");
    } catch (const PrestamoError &e) {
        QCOMPARE(e.mensaje, QStringLiteral("Prestamos No Existe 88888"));
    }
}

void TstPrestamos::afiliados()
{
    // Join, withdraw and join again. Withdrawal sets status R with its date; rejoining sets A,
    // clears the withdrawal date and stores the new join date.
    Prestamos::afiliar(db(), kLuis, QDate(2024, 1, 5));
    Prestamos::retirar(db(), kLuis, QDate(2024, 8, 5));
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT AFILIADOFONDO, FECHARETIRO FROM TERCEROS WHERE NIT = ?"), {kLuis});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), QStringLiteral("R"));
    QCOMPARE(q.value(1).toDate(), QDate(2024, 8, 5));
    Prestamos::afiliar(db(), kLuis, QDate(2024, 9, 1));
    q = Db::exec(db(), QStringLiteral("SELECT AFILIADOFONDO, FECHARETIRO, FECHAAFILIACION FROM TERCEROS WHERE NIT = ?"), {kLuis});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), QStringLiteral("A"));
    QVERIFY(q.value(1).isNull());
    QCOMPARE(q.value(2).toDate(), QDate(2024, 9, 1));
    // NIT 5 has no TERCEROS row here, so afiliar throws.
    QVERIFY_THROWS_EXCEPTION(PrestamoError, Prestamos::afiliar(db(), 5, QDate(2024, 9, 1)));
}

namespace {
// Builds a withdrawal for LUIS on 15 October 2024: one debit and three credits, each paired by
// index with one of four fixed accounts.
Prestamos::Retiro retiro(double debito, double c1, double c2, double c3)
{
    Prestamos::Retiro r;
    r.nit = kLuis;
    r.fecha = QDate(2024, 10, 15);
    const QString cuentas[4] = {QStringLiteral("31050599"), QStringLiteral("16603599"), QStringLiteral("24159599"),
                                QStringLiteral("41909099")};
    const double valores[4] = {debito, c1, c2, c3};
    for (int k = 0; k < 4; ++k) {
        r.cuentas[k] = cuentas[k];
        r.valores[k] = valores[k];
    }
    return r;
}
} // namespace

void TstPrestamos::retiroAsociado()
{
    // The withdrawal's accounts must be movement accounts, like the loan accounts in initTestCase.
    TestDb::cuentasDeMovimiento(db(), {QStringLiteral("31050599"), QStringLiteral("16603599"), QStringLiteral("24159599"),
                                       QStringLiteral("41909099")});
    // With this type row for L1, tipoRetiro returns RZ.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'RZ', 'RETIRO ASOCIADOS FONDO', '0')"), {kCia});
    // A payable numbered 1 already: the withdrawal's payable must not take its number.
    Db::exec(db(), QStringLiteral("INSERT INTO CXP (CODIGOCOMPANIA, CONSECUTIVO, CODIGOTIPODOCUMENTO, NITAUTORIZACION, VALOR) "
                                  "VALUES (?, 1, 'FP', 1, 777)"), {kCia});
    Prestamos p(db(), 1);
    QCOMPARE(p.tipoRetiro(kCia), QStringLiteral("RZ"));
    // A 500,000 debit against 300,000 + 150,000 + 50,000 of credits balances; the first RZ voucher
    // is number 1, and the payable skips the taken 1 and gets 2.
    const Prestamos::RetiroHecho h = p.retirarAsociado(retiro(500000, 300000, 150000, 50000));
    QCOMPARE(h.tipo, QStringLiteral("RZ"));
    QCOMPARE(h.comprobante, 1);
    QCOMPARE(h.cxp, 2);
    cuadra(QStringLiteral("RZ"), 1);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = 'RZ' AND NUMEROCOMPROBANTE = 1 AND DOCUMENTO = '1' AND NIT = ? "
                                   "AND DETALLE = 'Retiro Asociado LUIS DEUDOR'"), {kCia, kLuis}), 4);
    // The payable holds the second credit, 150,000 on its account, fully unpaid, with the voucher
    // number as document and the withdrawal date as due date.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT VALOR, SALDO, NUMERODOCUMENTO, NIT, CUENTACAUSADA, CODIGOTIPODOCUMENTO, "
                                                "CAUSADO, PAGADO, FECHAVENCIMIENTO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = 2"),
                           {kCia});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::number(q, 0), 150000.0);
    QCOMPARE(Db::number(q, 1), 150000.0);
    QCOMPARE(Db::text(q, 2), QStringLiteral("1"));
    QCOMPARE(Db::number(q, 3), kLuis);
    QCOMPARE(Db::text(q, 4), QStringLiteral("24159599"));
    QCOMPARE(Db::text(q, 5), QStringLiteral("RZ"));
    QCOMPARE(Db::text(q, 6), QStringLiteral("S"));
    QCOMPARE(Db::text(q, 7), QStringLiteral("N"));
    QCOMPARE(q.value(8).toDate(), QDate(2024, 10, 15));
    // The earlier payable 1 keeps its value.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT VALOR FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = 1"), {kCia})
                 .toDouble(), 777.0);
    // All at 0: four rows of 0 and a payable of 0.
    const Prestamos::RetiroHecho cero = p.retirarAsociado(retiro(0, 0, 0, 0));
    // Zero amounts are not refused: the next voucher is 2, and a payable of 0 is written.
    QCOMPARE(cero.comprobante, 2);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = 'RZ' AND NUMEROCOMPROBANTE = 2 AND VALOR = 0"), {kCia}), 4);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT VALOR FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                        {kCia, cero.cxp}).toDouble(), 0.0);
}

void TstPrestamos::retiroDescuadradoSeRechaza()
{
    // Counts taken before both refused attempts; neither may add movement lines or payables.
    const int lineas = contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia});
    const int cxp = contar(QStringLiteral("SELECT COUNT(*) FROM CXP WHERE CODIGOCOMPANIA = ?"), {kCia});
    try {
        // Credits of 300,000 + 150,000 + 40,000 = 490,000 against a 500,000 debit leave a 10,000
        // difference, and the message quotes all three figures.
        Prestamos(db(), 1).retirarAsociado(retiro(500000, 300000, 150000, 40000));
        QFAIL("aceptado");
    } catch (const PrestamoError &e) {
        QCOMPARE(e.mensaje, QStringLiteral("El comprobante no cuadra: débito 500.000,00, créditos 490.000,00, diferencia 10.000,00"));
    }
    Prestamos::Retiro r = retiro(100, 100, 0, 0);
    r.cuentas[1] = QStringLiteral("99999999");   // not in the chart: the writer refuses before writing
    QVERIFY_THROWS_EXCEPTION(PrestamoError, Prestamos(db(), 1).retirarAsociado(r));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia}), lineas);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM CXP WHERE CODIGOCOMPANIA = ?"), {kCia}), cxp);
}

void TstPrestamos::lineaDeComandos()
{
    // tabla takes no database: it prints the schedule of the same loan as crearCuotasFijas.
    CliRun r = runCorvelaCli({QStringLiteral("prestamo"), QStringLiteral("tabla"), QStringLiteral("--valor"),
                              QStringLiteral("1000000"), QStringLiteral("--cuotas"), QStringLiteral("12"),
                              QStringLiteral("--interes"), QStringLiteral("2.5"), QStringLiteral("--fecha"),
                              QStringLiteral("2024-01-31")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QStringList lineas = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four lines come before the first row, then twelve rows, then one line after them.
    QCOMPARE(lineas.size(), 3 + 1 + 12 + 1);
    QCOMPARE(lineas[0], QStringLiteral("Interes a : 2,50%"));
    // Columns: number, due date, capital, interest, insurance, instalment and remaining balance,
    // where 1,000,000 − 72,487 = 927,513. Zero prints as ,00.
    QVERIFY2(lineas[4].simplified() == QStringLiteral("1 29/02/2024 72.487,00 25.000,00 ,00 97.487,00 927.513,00"),
             qPrintable(lineas[4]));
    QVERIFY2(lineas[15].simplified() == QStringLiteral("12 31/01/2025 95.112,00 2.378,00 ,00 97.490,00 ,00"),
             qPrintable(lineas[15]));
    // A zero value exits with status 1 and the validation message on stderr.
    r = runCorvelaCli({QStringLiteral("prestamo"), QStringLiteral("tabla"), QStringLiteral("--valor"), QStringLiteral("0"),
                       QStringLiteral("--cuotas"), QStringLiteral("12"), QStringLiteral("--interes"), QStringLiteral("2")});
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(QStringLiteral("mayor que cero")));

    // crear on the test database for LUIS: 1,200,000 in six instalments at 2 % from 30 September.
    r = runCorvelaCli({QStringLiteral("prestamo"), QStringLiteral("crear"), m_path, QStringLiteral("--nit"),
                       QStringLiteral("71000002"), QStringLiteral("--valor"), QStringLiteral("1200000"),
                       QStringLiteral("--cuotas"), QStringLiteral("6"), QStringLiteral("--interes"), QStringLiteral("2"),
                       QStringLiteral("--fecha"), QStringLiteral("2024-09-30")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY2(r.out.startsWith(QStringLiteral("Causacion de Prestamo Correctamente\nOrden de Pago [")), qPrintable(r.out));
    // The new loan is the one with the highest number.
    const int numero = contar(QStringLiteral("SELECT MAX(NUMEROPRESTAMO) FROM PRESTAMOS"));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT NIT FROM PRESTAMOS WHERE NUMEROPRESTAMO = ?"), {numero}).toDouble(), kLuis);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = ?"), {numero}), 6);
    // Paid on its first due date: 30 days of 2 % on 1,200,000.
    r = runCorvelaCli({QStringLiteral("prestamo"), QStringLiteral("pagar"), m_path, QStringLiteral("--numero"),
                       QString::number(numero), QStringLiteral("--fecha"), QStringLiteral("2024-10-30"),
                       QStringLiteral("--valor"), QStringLiteral("300000"), QStringLiteral("--caja"), QStringLiteral("T1")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // 1,200,000 × 2 % = 24,000 of interest, and 300,000 − 24,000 = 276,000 of capital, which marks
    // instalment 1.
    QCOMPARE(r.out, QStringLiteral("Comprobante PG 2024101: 3 lineas, total 300.000,00\n"
                                   "Seguro 0,00, mora 0,00, intereses 24.000,00 (30 dias), capital 276.000,00; "
                                   "cuotas pagadas: 1\n"));
    cuadra(QStringLiteral("PG"), 2024101);
    // 10 is below one period's interest, so the command fails with the minimum-payment message.
    r = runCorvelaCli({QStringLiteral("prestamo"), QStringLiteral("pagar"), m_path, QStringLiteral("--numero"),
                       QString::number(numero), QStringLiteral("--fecha"), QStringLiteral("2024-10-30"),
                       QStringLiteral("--valor"), QStringLiteral("10"), QStringLiteral("--caja"), QStringLiteral("T1")});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("El Valor del Pago Debe Ser :")), qPrintable(r.err));
    // The month-end charge of 30 November, once.
    r = runCorvelaCli({QStringLiteral("prestamo"), QStringLiteral("causar"), m_path, QStringLiteral("--fecha"),
                       QStringLiteral("2024-11-30")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY2(r.out.startsWith(QStringLiteral("Comprobante CP 2024111: ")), qPrintable(r.out));
    cuadra(QStringLiteral("CP"), 2024111);
    // Running causar again for the same month fails with status 1, printing the message after an
    // Error: prefix and with a final newline.
    r = runCorvelaCli({QStringLiteral("prestamo"), QStringLiteral("causar"), m_path, QStringLiteral("--fecha"),
                       QStringLiteral("2024-11-30")});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral("Error: Mes Contabilizado y Cargado a Producidos\nElimine el Comprobante y Reprocese\n"));
}

void TstPrestamos::informe()
{
    // The format follows the extension of --salida: .xlsx here, .pdf further down.
    const QString salida = TestDb::tarvoDir() + QStringLiteral("/prestamos.xlsx");
    CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("prestamos"), m_path, QStringLiteral("--salida"), salida});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QString error;
    const std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(salida, &error);
    QVERIFY2(libro.has_value(), qPrintable(error));
    const Xlsx::Sheet &h = libro->sheet(1);
    // Row 1 holds the title and row 2 the column headings; data starts at row 3.
    QCOMPARE(h.text(1, 1), QStringLiteral("Prestamos Por Consecutivo"));
    QCOMPARE(h.text(2, 10), QStringLiteral("Valor Bonado"));
    // The loan paid twice in March: 960,000 and 79,200 of capital repaid.
    int fila = 0;
    // Searches column 1 for the loan number up to row 199; fila stays 0 if it is not found.
    for (int r = 3; r < 200 && !fila; ++r)
        if (h.value(r, 1).number() == m_pagado)
            fila = r;
    QVERIFY(fila > 0);
    QCOMPARE(h.value(fila, 8).number(), 2000000.0);
    // Capital repaid is 960,000 + 79,200 = 1,039,200, and column 12 is 2,000,000 − 1,039,200 =
    // 960,800.
    QCOMPARE(h.value(fila, 10).number(), 1039200.0);
    QCOMPARE(h.value(fila, 11).number(), 60800.0);   // interest collected: 40,000 + 20,800
    QCOMPARE(h.value(fila, 12).number(), 960800.0);
    const QString pdf = TestDb::tarvoDir() + QStringLiteral("/prestamos.pdf");
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("prestamos"), m_path, QStringLiteral("--salida"), pdf});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The PDF is only checked for being non-empty.
    QVERIFY(QFileInfo(pdf).size() > 0);
}

void TstPrestamos::impresos()
{
    // Renders a report to plain text; a failed render returns an empty string, which makes the
    // contains checks below fail.
    auto texto = [](BalanceReports::Informe inf) {
        Rpt::TextSink sink;
        if (!Rpt::render(inf.report, *inf.fuente, sink).ok)
            return QString();
        return sink.text();
    };
    // Returns the first line holding both fragments, or an empty string if none does.
    auto lineaCon = [](const QString &t, const QString &a, const QString &b) {
        for (const QString &l : t.split(QLatin1Char('\n')))
            if (l.contains(a) && l.contains(b))
                return l;
        return QString();
    };
    // By fund: the producido loans under their heading.
    const QString fondo = texto(PrestamosReport::porFondo(db()));
    QVERIFY2(fondo.contains(QStringLiteral("Reporte Por Fondo")), qPrintable(fondo));
    QVERIFY(fondo.contains(QStringLiteral("A Afiliados")));
    QVERIFY(fondo.contains(QStringLiteral("A Producido")));
    // Accionistas is listed before Afiliados in the fund report.
    QVERIFY(fondo.indexOf(QStringLiteral("A Accionistas")) < fondo.indexOf(QStringLiteral("A Afiliados")));
    // The statement of the loan paid twice: its capital payments by voucher.
    const QString est = texto(PrestamosReport::estado(db(), m_pagado));
    // The statement lists the capital and interest payments of the loan from
    // pagoMarcaCuotasYCuadra, each on the line of its voucher.
    QVERIFY2(est.contains(QStringLiteral("Relacion Pago Capital ") + kCapital), qPrintable(est));
    QVERIFY(est.contains(QStringLiteral("Relacion Pago Intereses ") + kIntD));
    QVERIFY2(!lineaCon(est, QStringLiteral("2024031"), QStringLiteral("960.000,00")).isEmpty(), qPrintable(est));
    QVERIFY(!lineaCon(est, QStringLiteral("2024032"), QStringLiteral("79.200,00")).isEmpty());
    QVERIFY(!lineaCon(est, QStringLiteral("2024031"), QStringLiteral("40.000,00")).isEmpty());
    // estado refuses an unknown loan.
    QVERIFY_THROWS_EXCEPTION(PrestamoError, PrestamosReport::estado(db(), 88888));
    // Overdue on 31 March 2024: the loan of pagoMenorSeRechaza has none yet;
    // the first loan (due 29 February, unpaid) is listed with "TOTAL MORA".
    const QString mor = texto(PrestamosReport::morosos(db(), QDate(2024, 3, 31)));
    QVERIFY2(mor.contains(QStringLiteral("TOTAL MORA")), qPrintable(mor));
    // The overdue line pairs the due date with the whole instalment of 97,487, that is 72,487 of
    // capital plus 25,000 of interest.
    QVERIFY2(!lineaCon(mor, QStringLiteral("29/02/2024"), QStringLiteral("97.487,00")).isEmpty(), qPrintable(mor));
}

void TstPrestamos::hojaDeVida()
{
    // ANA has a third-party row but no member record yet, so existe is false; the Ficha is then
    // filled and saved.
    HojaVida::Ficha f = HojaVida::leer(db(), kAna);
    QVERIFY(!f.existe);
    f.tercero.primerApellido = QStringLiteral("GOMEZ");
    f.tercero.segundoApellido = QStringLiteral("RUIZ");
    f.tercero.primerNombre = QStringLiteral("ANA");
    f.tercero.segundoNombre = QStringLiteral("MARIA");
    f.tercero.afiliado = QStringLiteral("S");
    f.tercero.fechaAfiliacion = QDate(2024, 2, 1);
    f.hv.insert(QStringLiteral("ESTADOCIVIL"), QStringLiteral("2"));
    f.hv.insert(QStringLiteral("GRADOESCOLARIDAD"), QStringLiteral("9"));   // refused below
    f.hv.insert(QStringLiteral("FECHANACIMIENTO"), QDate(1980, 7, 4));
    f.hv.insert(QStringLiteral("ENTIDADLABORA"), QStringLiteral("TRANSPORTES DEL VALLE"));
    f.hv.insert(QStringLiteral("ENTIDADSALARIO"), 2500000.0);
    // References and dependants go in with number 0, and the stored references come back numbered
    // from 1.
    f.referencias = {{0, QStringLiteral("PEDRO PEREZ"), QStringLiteral("CALLE 1"), QStringLiteral("3001234567"), 0,
                      QStringLiteral("1"), QStringLiteral("confirmada por teléfono")},
                     {0, QStringLiteral("FERRETERIA EL CLAVO"), QStringLiteral("CARRERA 2"), QStringLiteral("6021234"), 0,
                      QStringLiteral("2"), QString()}};
    f.aCargo = {{0, QStringLiteral("LUCIA GOMEZ"), QStringLiteral("4"), QDate(2010, 3, 3)}};
    try {
        HojaVida::guardar(db(), f);
        QFAIL("aceptado");
    } catch (const PrestamoError &e) {
        QCOMPARE(e.mensaje, QStringLiteral("Grado Escolaridad: código no válido 9"));
    }
    // The refused save leaves both the record and the name fields on TERCEROS untouched, so
    // validation runs before either table is written.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM TERCEROSHV WHERE NIT = ?"), {kAna}), 0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE NIT = ? AND PRIMERAPELLIDO = 'GOMEZ'"), {kAna}), 0);
    f.hv.remove(QStringLiteral("GRADOESCOLARIDAD"));
    // Without the bad code the save succeeds, and leer reads back the fields, both references and
    // the dependant.
    HojaVida::guardar(db(), f);
    HojaVida::Ficha l = HojaVida::leer(db(), kAna);
    QVERIFY(l.existe);
    QCOMPARE(l.tercero.primerNombre, QStringLiteral("ANA"));
    QCOMPARE(l.tercero.afiliado, QStringLiteral("S"));
    QCOMPARE(l.hv.value(QStringLiteral("ESTADOCIVIL")).toString(), QStringLiteral("2"));
    QCOMPARE(l.hv.value(QStringLiteral("FECHANACIMIENTO")).toDate(), QDate(1980, 7, 4));
    QCOMPARE(l.referencias.size(), 2);
    QCOMPARE(l.referencias[0].referencia, 1);
    QCOMPARE(l.referencias[0].confirmacion, QStringLiteral("confirmada por teléfono"));
    QCOMPARE(l.referencias[1].tipo, QStringLiteral("2"));
    QCOMPARE(l.aCargo.size(), 1);
    // Stored again with one reference less: the stored ones are replaced.
    l.referencias.removeLast();
    HojaVida::guardar(db(), l);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM TERCEROSHVREFERENCIAS WHERE NIT = ?"), {kAna}), 1);

    // Renders the membership application from the stored record.
    Rpt::TextSink sink;
    BalanceReports::Informe inf = HojaVida::solicitud(db(), kAna);
    QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
    const QString t = sink.text();
    QVERIFY2(t.contains(QStringLiteral("SOLICITUD DE AFILIACION")), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("GOMEZ RUIZ ANA MARIA")));
    // The id prints with dotted thousands, followed by Sin Definir.
    QVERIFY(t.contains(QStringLiteral("71.000.001 De Sin Definir")));
    // Civil status 2 prints as Casado, and the dependant stored with 4 prints as Hija.
    QVERIFY(t.contains(QStringLiteral("Casado")));
    QVERIFY(t.contains(QStringLiteral("Primaria")));   // no schooling stored: the first text of its list
    QVERIFY(t.contains(QStringLiteral("LUCIA GOMEZ")));
    QVERIFY(t.contains(QStringLiteral("Hija")));
    QVERIFY(t.contains(QStringLiteral("PEDRO PEREZ")));
    QVERIFY(t.contains(QStringLiteral("2.500.000,00")));
    // A NIT with no third-party row makes leer throw instead of returning a Ficha with existe
    // false.
    QVERIFY_THROWS_EXCEPTION(PrestamoError, HojaVida::leer(db(), 5));
}

// QTEST_MAIN supplies main, which creates the application object QtTest needs and runs every
// private slot of TstPrestamos.
QTEST_MAIN(TstPrestamos)
#include "tst_prestamos.moc"
