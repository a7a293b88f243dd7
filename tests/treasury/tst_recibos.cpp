/*
 * Qt Test suite for cash receipts, run against a fresh accounting database file. initTestCase
 * creates company RK with its voucher types, box C1, concept 1 and a set of invoice movements.
 * Each slot then lists open items with Recibos::pendientes, fills a Recibos::Recibo and posts it
 * with Recibos::registrar, or builds lines, prints reports or voids. The checks read RC,
 * COMPROBANTECONTABLE, MOVIMIENTOCONTABLE, CXC and the numbering counters. All slots share one
 * connection and one file, and QtTest runs them in the order the class declares them, not the
 * order they are defined, so later slots see earlier postings; most use a voucher type or NIT of
 * their own to keep their counts apart.
 */
#include "CliRunner.h"
#include "Database.h"
#include "Recibos.h"
#include "RecibosReport.h"
#include "TestDb.h"
#include "VoucherWriter.h"

#include <QtTest>

// Cash receipts: the open items offered, the voucher lines, posting in one
// transaction, voiding with the receivables recompute, and the command line.
namespace {

// Created in initTestCase by copying company '01', so every count filtered on it sees only this
// suite's rows.
const QString kCia = QStringLiteral("RK");            // a company of its own
const QString kFactura = QStringLiteral("FV");
// Default voucher type of recibo(); kTipo2 is the type of the competing receipt in
// cobroSimultaneo.
const QString kTipo = QStringLiteral("RC");
const QString kTipo2 = QStringLiteral("R2");
// Debited by every invoice mover() posts and credited by the receipts that settle it, so a
// document's balance is the net of its lines here.
const QString kCxc = QStringLiteral("130505");        // receivables (TIPOAUXILIAR 'B')
// Cash account behind box kBox: receipts debit it, and mover() debits it on the 'C' side of a
// payment.
const QString kCaja = QStringLiteral("11050501");
const QString kBox = QStringLiteral("C1");

// Customer NITs, one per scenario so open-item lists do not mix; kN5 is declared locally in
// pendientesVehiculo.
constexpr double kN1 = 52677771;   // open items and the command line
constexpr double kN2 = 79758324;   // the first receipt
constexpr double kN3 = 79919430;   // the receipt of another voucher type
constexpr double kN4 = 79838877;   // voiding
constexpr double kN6 = 830044556;  // two receipts racing for one invoice
constexpr double kN7 = 830044557;  // a document named twice; the voucher type
constexpr double kN8 = 830044558;  // voiding from the command line

// Reduces a voucher line to account, D/C, amount with two decimals and the first word of its
// detail, so lineas_data only has to name that word; a cash line detailed "Ingreso En CAJA
// GENERAL" reads "11050501 D 50.00 Ingreso". trimmed() drops any padding the account field keeps.
QString linea(const VoucherLine &l)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(l.cuenta.trimmed(), QString(l.tipo), QString::number(l.valor, 'f', 2), l.detalle.section(QLatin1Char(' '), 0, 0));
}

} // namespace

// Test class whose state, the file path, the connection and the fiscal year, is set once in
// initTestCase and read by every slot.
class TstRecibos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pendientes();
    void catalogos();
    void primerRecibo();
    void informeRecibo();
    void informeReciboDescuadrado();
    void listadoRecibos();
    void informeReciboLineaDeComandos_data();
    void informeReciboLineaDeComandos();
    void lineaDeComandos();
    void lineas_data();
    void lineas();
    void descuadre();
    void reemplazoRehusado();
    void unaSolaTransaccion();
    void otroTipoNoBorraElRecibo();
    void anular_data();
    void anular();
    void anularMesCerrado();
    void reemplazoAceptado();
    void pendientesVehiculo();
    void informeReciboDeDosTipos();
    void cobroSimultaneo();
    void documentoRepetido();
    void soloTiposDeRecibo_data();
    void soloTiposDeRecibo();
    void anularLineaDeComandos();

private:
    // Every query and registrar call in the suite goes through this single connection; only
    // cobroSimultaneo opens a second one.
    QSqlDatabase db() const { return m_c->db(); }
    // Dates fall in the company's own year, so the month-close flag CIERREJUNIO and the numbering
    // period "06<year>" match the postings.
    QDate dia(int mes, int d) const { return QDate(m_ano, mes, d); }
    // Posts a balanced two-line invoice-type voucher on kCxc for one customer document.
    void mover(const QDate &fecha, QChar lado, double valor, double nit, const QString &documento,
               const QString &detalle = QStringLiteral("Factura de prueba"));
    // A receipt of company RK, box C1, for `nit`, dated 30 June, with no items or concepts;
    // callers fill those in.
    Recibos::Recibo recibo(double nit, const QString &tipo = kTipo) const;
    Recibos::Resultado reciboPropio(const QString &tipo, double nit, const QString &caja = kBox);
    QString texto(const RecibosReport::Seleccion &s) const;
    // Reads the first column of the first row as int; a NULL result, such as MAX over no rows,
    // reads as 0.
    int contar(const QString &sql, const QVariantList &v = {}) const
    {
        return Db::scalar(db(), sql, v).toInt();
    }

    // Kept because the command line runs in another process on this same file, and cobroSimultaneo
    // opens a second connection on it.
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    int m_ano = 0;
};

// With lado 'D' it debits kCxc and credits revenue 41750501, an invoice; otherwise it credits kCxc
// and debits kCaja, a cash payment. Example: ('D', 1000, kN1, "F-100") gives 130505 D 1000 and
// 41750501 C 1000.
void TstRecibos::mover(const QDate &fecha, QChar lado, double valor, double nit, const QString &documento,
                       const QString &detalle)
{
    Voucher v;
    v.compania = kCia;
    v.tipo = kFactura;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    VoucherLine l = lado == QLatin1Char('D') ? VoucherLine::debito(kCxc, valor, detalle)
                                             : VoucherLine::credito(kCxc, valor, detalle);
    // Only the receivable line carries the NIT and document, so only it counts toward that
    // document's balance.
    l.nit = nit;
    l.documento = documento;
    VoucherLine c = lado == QLatin1Char('D') ? VoucherLine::credito(QStringLiteral("41750501"), valor, detalle)
                                             : VoucherLine::debito(kCaja, valor, detalle);
    v.lineas = {l, c};
    VoucherWriter(db(), 1).crear(v);
}

// Returns a bare receipt header; the number stays unset unless a caller asks for one, as
// reemplazoRehusado does.
Recibos::Recibo TstRecibos::recibo(double nit, const QString &tipo) const
{
    Recibos::Recibo r;
    r.compania = kCia;
    r.caja = kBox;
    r.tipo = tipo;
    r.nit = nit;
    r.fecha = dia(6, 30);
    return r;
}

// A receipt of the test's own: invoices G-1 (800) and G-2 (450) of `nit`,
// paid whole with the concept INTERESES (50, document INT-1): 1,300 into
// `caja` on 30 June, voucher type `tipo` (a receipt type, created when
// missing: its first receipt is number 1).
Recibos::Resultado TstRecibos::reciboPropio(const QString &tipo, double nit, const QString &caja)
{
    // UPDATE OR INSERT … MATCHING writes the type row whether or not it exists, so a repeated call
    // does not fail on the key; it also sets CONSECUTIVO to 0 each time.
    Db::exec(db(), QStringLiteral("UPDATE OR INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                  "DESCRIPCION, CONSECUTIVO, TIPO) VALUES (?, ?, 'PRUEBA', 0, '1') MATCHING "
                                  "(CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE)"),
             {kCia, tipo});
    // Box C9 of informeReciboDeDosTipos exists nowhere else, so it is created on first use with
    // cash account kCaja.
    if (!Recibos::leerCaja(db(), caja).existe)
        Recibos::guardarCaja(db(), {caja, QStringLiteral("CAJA GENERAL"), kCaja, false});
    // Each call posts fresh G-1 and G-2 movements for `nit`. Callers pass a NIT of their own so
    // these are its only open items; G-1's 100-character detail matches the one in initTestCase.
    mover(dia(6, 3), QLatin1Char('D'), 800, nit, QStringLiteral("G-1"), QString(100, QLatin1Char('B')));
    mover(dia(6, 4), QLatin1Char('D'), 450, nit, QStringLiteral("G-2"));
    Recibos::Recibo r = recibo(nit, tipo);
    r.caja = caja;
    // Items are taken as offered, with paga equal to saldo, so both documents are paid whole.
    r.items = Recibos::pendientes(db(), kCia, nit, r.fecha);
    // The concept adds 50 on 42100501 with document INT-1, bringing the cash total to 800 + 450 +
    // 50 = 1,300.
    r.conceptos = {{QStringLiteral("1"), QStringLiteral("INTERESES"), QStringLiteral("42100501"), 50,
                    QStringLiteral("INT-1")}};
    return Recibos::registrar(db(), 1, r);
}

void TstRecibos::initTestCase()
{
    // A new database file for this suite; the second argument is passed as given.
    m_path = TestDb::newAccounting(QStringLiteral("recibos.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // The year of company '01', which becomes RK's year as well; every dia() date is built from
    // it.
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")).toInt();
    QVERIFY(m_ano > 2000);
    // Copies city and year from company '01' and sets the accounts Recibos::lineas reads.
    // lineas_data shows 13551501 as the withholding line, 13551801 as the ICA line, 53050501 with
    // label 'Pronto' as the discount line and 42100502 as the exchange-difference credit.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, ANO, DV, "
                                  "CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR, CTARETENCION, CTAICA, CTARETEIVA, "
                                  "CTACREERC, CTAIMPUESTO1RC, CTAIMPUESTO1RCL, CTAPDIFERNCIA, CTAPDIFERNCIACR) "
                                  "SELECT ?, 900333444, 'RECIBOS DE PRUEBA S.A.S.', CODIGOCIUDAD, ANO, '7', 0, 0, 0, "
                                  "'13551501', '13551801', '13551701', '13551501', '53050501', 'Pronto', "
                                  "'53052001', '42100502' FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"),
             {kCia});
    // TIPO '1' marks a receipt type; soloTiposDeRecibo shows that types with '2' or '4' are
    // refused.
    for (const QString &t : {kFactura, kTipo, kTipo2})
        Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                      "CONSECUTIVO, TIPO) VALUES (?, ?, 'PRUEBA', 0, '1')"),
                 {kCia, t});
    // Box C1 goes straight into CAJAS, without the checks of Recibos::guardarCaja.
    Db::exec(db(), QStringLiteral("INSERT INTO CAJAS (CODIGOCAJA, DESCRIPCION, CUENTACONTABLE) VALUES (?, "
                                  "'CAJA GENERAL', ?)"),
             {kBox, kCaja});
    // Concept '1' credits 42100501; catalogos relies on it being the only one with a numeric code,
    // so the next code given is '2'.
    Db::exec(db(), QStringLiteral("INSERT INTO RCCONCEPTO (CODIGOCONCEPTO, DESCRIPCION, DEBITOCREDITO, CUENTACONTABLE) "
                                  "VALUES ('1', 'INTERESES', 'C', '42100501')"));
    const QChar D = QLatin1Char('D'), C = QLatin1Char('C');
    // F-100: 1,000 on 31 May less 400 on 10 June leaves 600 open; its detail is 100 characters
    // long.
    mover(dia(5, 31), D, 1000, kN1, QStringLiteral("F-100"), QString(100, QLatin1Char('A')));
    mover(dia(6, 10), C, 400, kN1, QStringLiteral("F-100"));
    // F-101: 501 less 500 leaves exactly 1.
    mover(dia(5, 30), D, 501, kN1, QStringLiteral("F-101"));     // exactly 1 left: not offered
    mover(dia(6, 1), C, 500, kN1, QStringLiteral("F-101"));
    // F-102: 300, nothing paid.
    mover(dia(6, 2), D, 300, kN1, QStringLiteral("F-102"));
    // kN2's two invoices, settled by primerRecibo.
    mover(dia(6, 3), D, 800, kN2, QStringLiteral("G-1"), QString(100, QLatin1Char('B')));
    mover(dia(6, 4), D, 450, kN2, QStringLiteral("G-2"));
    // kN3's H-1 of 200, settled in otroTipoNoBorraElRecibo.
    mover(dia(6, 5), D, 200, kN3, QStringLiteral("H-1"));
}

void TstRecibos::pendientes()
{
    // Runs right after initTestCase, before any receipt for kN1. F-101 is absent, F-100 shows 600
    // and F-102 300, each with paga preset to its balance. The due dates are 30 days after the
    // invoice: 31 May + 30 = 30 June, and 2 June + 30 = 2 July. The detail comes back as 60
    // characters for F-100 and 17 for "Factura de prueba".
    const QVector<Recibos::Item> items = Recibos::pendientes(db(), kCia, kN1, dia(6, 30));
    QStringList s;
    for (const Recibos::Item &i : items)
        s << QStringLiteral("%1 %2 %3 %4 %5").arg(i.documento).arg(i.saldo, 0, 'f', 2).arg(i.paga, 0, 'f', 2)
                 .arg(i.fechaVencimiento.toString(Qt::ISODate)).arg(i.detalle.size());
    QCOMPARE(s, QStringList({QStringLiteral("F-100 600.00 600.00 %1-06-30 60").arg(m_ano),
                             QStringLiteral("F-102 300.00 300.00 %1-07-02 17").arg(m_ano)}));
    // trimmed() because the account may come back padded.
    QCOMPARE(items.first().cuenta.trimmed(), kCxc);
}

void TstRecibos::pendientesVehiculo()
{
    // An account kept by vehicle, and a customer of its own.
    const QString kVeh = QStringLiteral("13050510");
    // A customer of this slot only, so its documents mix with no other test.
    constexpr double kN5 = 800200300;
    // TIPOAUXILIAR 'B' with ADMINISTRAVEHICULOS 'S' makes this a receivable account kept per
    // vehicle plate.
    Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, NIVEL, MOVIMIENTO, "
                                  "TIPOAUXILIAR, RECIBETERCERO, ADMINISTRAVEHICULOS) VALUES (?, ?, 'CARTERA VEHICULOS', "
                                  "'5', 'S', 'B', 'S', 'S')"),
             {kVeh, kVeh});
    // Like mover(), but with the account and plate as parameters and the detail "Cuota <doc>" or
    // "Abono <doc>".
    auto linea = [&](int d, QChar lado, double valor, const QString &cuenta, const QString &doc, const QString &placa) {
        Voucher v;
        v.compania = kCia;
        v.tipo = kFactura;
        v.fecha = QDateTime(dia(6, d), QTime(0, 0));
        VoucherLine l = lado == QLatin1Char('D') ? VoucherLine::debito(cuenta, valor, QStringLiteral("Cuota ") + doc)
                                                 : VoucherLine::credito(cuenta, valor, QStringLiteral("Abono ") + doc);
        l.nit = kN5;
        l.documento = doc;
        l.placa = placa;
        VoucherLine c = lado == QLatin1Char('D') ? VoucherLine::credito(QStringLiteral("41750501"), valor)
                                                 : VoucherLine::debito(kCaja, valor);
        v.lineas = {l, c};
        VoucherWriter(db(), 1).crear(v);
    };
    const QChar D = QLatin1Char('D'), C = QLatin1Char('C');
    // V-1 on plate ABC123: 500 less 200 leaves 300.
    linea(1, D, 500, kVeh, QStringLiteral("V-1"), QStringLiteral("ABC123"));
    linea(2, C, 200, kVeh, QStringLiteral("V-1"), QStringLiteral("ABC123"));
    // The same document on plate XYZ999 owes a separate 100, not summed with ABC123's.
    linea(3, D, 100, kVeh, QStringLiteral("V-1"), QStringLiteral("XYZ999"));   // another vehicle
    linea(4, D, 0.5, kVeh, QStringLiteral("V-2"), QStringLiteral("ABC123"));   // half a peso still counts
    linea(5, D, 70, kVeh, QStringLiteral("V-3"), QStringLiteral("ABC123"));    // paid
    linea(6, C, 70, kVeh, QStringLiteral("V-3"), QStringLiteral("ABC123"));
    linea(7, D, 90, kCxc, QStringLiteral("D-1"), QString());                   // an ordinary document
    // Dated 8 June, after the 7 June cut-off used below, so it is never listed.
    linea(8, D, 40, kVeh, QStringLiteral("V-4"), QStringLiteral("ABC123"));   // after the cut-off

    // Without a vehicle only the ordinary document is offered: the vehicle's
    // documents are owed per plate and are not summed over the plates.
    QStringList sinVehiculo;
    // The plain list, cut off at 7 June; the plateless document shows "DOC" where a plate would
    // be.
    for (const Recibos::Item &i : Recibos::pendientes(db(), kCia, kN5, dia(6, 7)))
        sinVehiculo << QStringLiteral("%1 %2 %3 %4").arg(i.cuenta.trimmed(), i.placa, i.documento).arg(i.saldo, 0, 'f', 2);
    QCOMPARE(sinVehiculo, QStringList({QStringLiteral("130505 DOC D-1 90.00")}));
    // Nor is a vehicle's document paid without its plate.
    {
        // A hand-built item for V-1 with no r.placa set: registrar refuses it with the message
        // below, and the RC count before and after shows nothing was written.
        Recibos::Recibo r = recibo(kN5);
        Recibos::Item i;
        i.cuenta = kVeh;
        i.nit = kN5;
        i.documento = QStringLiteral("V-1");
        i.fecha = dia(6, 1);
        i.saldo = i.paga = 300;
        r.items = {i};
        const int rc = contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia});
        QCOMPARE(Recibos::registrar(db(), 1, r).mensaje,
                 QStringLiteral("El documento V-1 es de una cuenta que se lleva por vehículo (13050510): se paga con la "
                                "placa del vehículo; el recibo no se contabiliza"));
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia}), rc);
    }

    // Lists what plate ABC123 owes; it is passed in lower case and still matches lines stored as
    // "ABC123". The list also carries the plain D-1, and shows V-1 dated by its first line (1
    // June) and V-2 at 0.50, while V-3 nets to 0 and XYZ999's line is left out.
    auto lista = [&] {
        QStringList s;
        for (const Recibos::Item &i : Recibos::pendientesVehiculo(db(), kCia, kN5, QStringLiteral("abc123"), dia(6, 7)))
            s << QStringLiteral("%1 %2 %3 %4 %5").arg(i.cuenta.trimmed(), i.placa, i.documento).arg(i.saldo, 0, 'f', 2)
                     .arg(i.fecha.toString(QStringLiteral("MM-dd")));
        return s;
    };
    QCOMPARE(lista(), QStringList({QStringLiteral("130505 DOC D-1 90.00 06-07"),
                                   QStringLiteral("13050510 ABC123 V-1 300.00 06-01"),
                                   QStringLiteral("13050510 ABC123 V-2 0.50 06-04")}));

    // Settling the plate's document: its lines carry the plate, and it is no longer offered.
    const QString kTipoVeh = QStringLiteral("RV");   // a voucher type of its own
    // A type of its own, so the API receipt below is number 1 and the command-line one number 2.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                  "CONSECUTIVO, TIPO) VALUES (?, ?, 'VEHICULOS', 0, '1')"),
             {kCia, kTipoVeh});
    Recibos::Recibo r = recibo(kN5, kTipoVeh);
    r.fecha = dia(6, 7);
    r.placa = QStringLiteral("ABC123");
    // Index 1 is V-1 of ABC123; index 0 is the plain D-1.
    r.items = {Recibos::pendientesVehiculo(db(), kCia, kN5, QStringLiteral("ABC123"), dia(6, 7)).at(1)};
    const Recibos::Resultado res = Recibos::registrar(db(), 1, r);
    QVERIFY2(res.ok, qPrintable(res.mensaje));
    // The receivable line written for V-1 carries the receipt's plate.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT PLACA FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
                                                           "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND "
                                                           "CUENTA = ?"),
                                      {kCia, kTipoVeh, res.numero, kVeh})),
             QStringLiteral("ABC123"));
    QCOMPARE(lista(), QStringList({QStringLiteral("130505 DOC D-1 90.00 06-07"),
                                   QStringLiteral("13050510 ABC123 V-2 0.50 06-04")}));
    // The command line with the plate: the plate's document, paid on the plate.
    const CliRun c = runCorvelaCli({QStringLiteral("recibo"), m_path, QStringLiteral("--compania"), kCia,
                                    QStringLiteral("--caja"), kBox, QStringLiteral("--tipo"), kTipoVeh,
                                    QStringLiteral("--nit"), QStringLiteral("800200300"), QStringLiteral("--placa"),
                                    QStringLiteral("abc123"), QStringLiteral("--documento"), QStringLiteral("V-2"),
                                    QStringLiteral("--fecha"), QStringLiteral("%1-06-07").arg(m_ano)});
    QCOMPARE(c.err, QString());
    QCOMPARE(c.out, QStringLiteral("Recibo 2, comprobante RV 2, valor 0,50\n"));
    QCOMPARE(lista(), QStringList({QStringLiteral("130505 DOC D-1 90.00 06-07")}));
    // The other vehicle still owes its 100 on V-1.
    QCOMPARE(Recibos::pendientesVehiculo(db(), kCia, kN5, QStringLiteral("XYZ999"), dia(6, 7)).value(1).saldo, 100.0);
}

void TstRecibos::informeReciboDeDosTipos()
{
    // Box C9 holds receipt 1 of two voucher types: the command asks which one.
    const QString caja = QStringLiteral("C9");
    // Two types with fresh NITs post into box C9; each type numbers from 1, so the box holds two
    // receipts numbered 1.
    for (const auto &[tipo, nit] : {std::pair{QStringLiteral("D1"), 830044608.0}, std::pair{QStringLiteral("D2"), 830044609.0}}) {
        const Recibos::Resultado res = reciboPropio(tipo, nit, caja);
        QVERIFY2(res.ok, qPrintable(res.mensaje));
        QCOMPARE(res.numero, 1);
    }
    QTemporaryDir dir;
    const QString salida = dir.filePath(QStringLiteral("recibo.pdf"));
    QStringList args = {QStringLiteral("informe"), QStringLiteral("recibo"), m_path, QStringLiteral("--compania"), kCia,
                        QStringLiteral("--caja"), caja, QStringLiteral("--numero"), QStringLiteral("1"),
                        QStringLiteral("--salida"), salida};
    // Without --tipo the receipt number is ambiguous, and the command fails naming both types.
    CliRun r = runCorvelaCli(args);
    QVERIFY(r.status != 0);
    QVERIFY2(r.err.contains(QStringLiteral("existe en los tipos D1, D2; indique --tipo")), qPrintable(r.err));
    // Appends --tipo D2 to the same arguments and runs again; a PDF over 1,000 bytes comes out.
    r = runCorvelaCli(args << QStringLiteral("--tipo") << QStringLiteral("D2"));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QVERIFY(QFileInfo(salida).size() > 1000);
}

void TstRecibos::catalogos()
{
    // An account missing from the chart is refused with the message shown.
    QCOMPARE(Recibos::guardarCaja(db(), {QStringLiteral("C2"), QStringLiteral("CAJA SUR"), QStringLiteral("99999999"), false}),
             QStringLiteral("La Cuenta No esta Creada [99999999]"));
    // A six-character code is refused; codes run from 1 to 5 characters.
    QCOMPARE(Recibos::guardarCaja(db(), {QStringLiteral("CAJA12"), QStringLiteral("X"), kCaja, false}),
             QStringLiteral("El código de la caja debe tener de 1 a 5 caracteres"));
    // A valid box returns an empty message, with or without the extra third argument.
    QCOMPARE(Recibos::guardarCaja(db(), {QStringLiteral("C2"), QStringLiteral("CAJA SUR"), kCaja, false},
                                  QStringLiteral("ANA")),
             QString());
    const Recibos::Caja c = Recibos::leerCaja(db(), QStringLiteral("C2"));
    QVERIFY(c.existe);
    QCOMPARE(c.descripcion, QStringLiteral("CAJA SUR"));
    QCOMPARE(c.cuenta, kCaja);

    // The code is left empty; guardarConcepto assigns the next one and writes it back into k.
    Recibos::Concepto k{{}, QStringLiteral("ARRENDAMIENTOS"), QStringLiteral("42100501"), 0, {}};
    QCOMPARE(Recibos::guardarConcepto(db(), k), QString());
    QCOMPARE(k.codigo, QStringLiteral("2"));
    QStringList s;
    for (const Recibos::Concepto &x : Recibos::conceptos(db()))
        s << x.codigo + QLatin1Char(' ') + x.descripcion;
    // With the demo's own concepts, by code.
    QCOMPARE(s, QStringList({"1 INTERESES", "2 ARRENDAMIENTOS", "AR ARRENDAMIENTO ESPACIOS EN TERMINAL",
                             "EN SERVICIO DE ENCOMIENDAS", "IM INTERESES DE MORA"}));
    // Removes what this slot added so later slots start from the same catalogue; reemplazoAceptado
    // creates its own box C3.
    Db::exec(db(), QStringLiteral("DELETE FROM CAJAS WHERE CODIGOCAJA = 'C2'"));
    Db::exec(db(), QStringLiteral("DELETE FROM RCCONCEPTO WHERE CODIGOCONCEPTO = '2'"));
}

void TstRecibos::primerRecibo()
{
    // No voucher of kTipo exists yet, so this receipt must get number 1.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ?"), {kCia, kTipo}), 0);
    Recibos::Recibo r = recibo(kN2);
    // G-1 (800) and G-2 (450) of kN2, both paid whole.
    r.items = Recibos::pendientes(db(), kCia, kN2, r.fecha);
    QCOMPARE(r.items.size(), 2);
    Recibos::Concepto k{QStringLiteral("1"), QStringLiteral("INTERESES"), QStringLiteral("42100501"), 50,
                        QStringLiteral("INT-1")};
    r.conceptos = {k};
    const Recibos::Resultado res = Recibos::registrar(db(), 1, r);
    QVERIFY2(res.ok, qPrintable(res.mensaje));
    QCOMPARE(res.numero, 1);
    // 800 + 450 + 50 for the concept = 1,300.
    QCOMPARE(res.valor, 1300.0);

    // The receipt row, with its voucher type and the detail of both documents.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT TIPODOC, VALOR, DETALLE, NIT FROM RC WHERE CODIGOCOMPANIA = ? "
                                                "AND CODIGOCAJA = ? AND NUMERORECIBOCAJA = 1"),
                           {kCia, kBox});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), kTipo);
    QCOMPARE(Db::number(q, 1), 1300.0);
    // The detail names each document with the day it was invoiced, 3 and 4 June, and amounts with
    // a decimal comma.
    QVERIFY(Db::blobText(q, 2).startsWith(QStringLiteral("Can Doc. G-1 De 3 ")));
    QVERIFY(Db::blobText(q, 2).contains(QStringLiteral("Can Doc. G-2 De 4 ")));
    QVERIFY(Db::blobText(q, 2).contains(QStringLiteral("Por Valor $800,00 ")));
    QCOMPARE(Db::number(q, 3), kN2);
    q.finish();
    // Both the company's receipt counter and the type's counter for period "06<year>" move from 0
    // to 1.
    QCOMPARE(contar(QStringLiteral("SELECT CSRECIBOSCAJA FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}), 1);
    QCOMPARE(contar(QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ? AND VIGENCIA = ?"),
                    {kCia, kTipo, QStringLiteral("06%1").arg(m_ano)}),
             1);

    // The voucher as stored.
    QStringList s;
    // Lines in ITEM order, each with the last two words of its detail and its document.
    QSqlQuery m = Db::exec(db(), QStringLiteral("SELECT CUENTA, TIPO, VALOR, DETALLE, DOCUMENTO FROM MOVIMIENTOCONTABLE "
                                                "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                                "NUMEROCOMPROBANTE = 1 ORDER BY ITEM"),
                           {kCia, kTipo});
    while (Db::next(m))
        s << QStringLiteral("%1 %2 %3 %4 %5").arg(Db::text(m, 0), Db::text(m, 1)).arg(Db::number(m, 2), 0, 'f', 2)
                 .arg(Db::text(m, 3).section(QLatin1Char(' '), -2, -1), Db::text(m, 4));
    QCOMPARE(s.size(), 4);
    // One credit on kCxc per document, then the concept's credit, then the single cash debit,
    // which is always last.
    QVERIFY2(s.at(0).startsWith(QStringLiteral("130505 C 800.00 ")) && s.at(0).endsWith(QStringLiteral(" G-1")), qPrintable(s.at(0)));
    QVERIFY2(s.at(1).startsWith(QStringLiteral("130505 C 450.00 ")), qPrintable(s.at(1)));
    QVERIFY2(s.at(2).startsWith(QStringLiteral("42100501 C 50.00 ")) && s.at(2).endsWith(QStringLiteral(" INT-1")), qPrintable(s.at(2)));
    // The cash line's detail ends in the box description, and its document is "RC-" plus the
    // receipt number.
    QCOMPARE(s.at(3), QStringLiteral("11050501 D 1300.00 CAJA GENERAL RC-1"));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = 1 AND TIPO = 'D' AND "
                                   "DETALLE STARTING WITH 'Ingreso En '"), {kCia, kTipo}), 1);
    // Both documents were paid whole, so nothing is offered anymore.
    QVERIFY(Recibos::pendientes(db(), kCia, kN2, r.fecha).isEmpty());
}

// Prints one receipt to a text file and returns its contents, or "ERROR " plus the report's
// message. The temporary directory is removed on return, so the file is read before that.
QString TstRecibos::texto(const RecibosReport::Seleccion &s) const
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("recibo.txt"));
    QString error;
    if (!RecibosReport::imprimirRecibo(db(), s, archivo, &error))
        return QStringLiteral("ERROR ") + error;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("ERROR lectura");
    return QString::fromUtf8(f.readAll());
}

void TstRecibos::informeRecibo()
{
    // Receipt 1 of its type: documents G-1 (800) and G-2 (450), the concept 50, cash 1,300.
    const Recibos::Resultado res = reciboPropio(QStringLiteral("I1"), 900654321);   // INMOBILIARIA SANTA FE S.A.S.
    QVERIFY2(res.ok, qPrintable(res.mensaje));
    QCOMPARE(res.numero, 1);
    // The selection is company, box, voucher type and receipt number.
    const QString t = texto({kCia, kBox, QStringLiteral("I1"), 1});
    QVERIFY2(!t.startsWith(QStringLiteral("ERROR")), qPrintable(t));
    // Amounts use dot thousands and comma decimals, and the NIT is printed with dots and a check
    // digit after a dash.
    for (const QString &esperado :
         {QStringLiteral("RECIBOS DE PRUEBA S.A.S."), QStringLiteral("Periodo : Junio-%1").arg(m_ano),
          QStringLiteral("Fecha :"), QStringLiteral("Comprobante :"), QStringLiteral("Recibo de Caja No."),
          QStringLiteral("900.654.321-"), QStringLiteral("INMOBILIARIA SANTA FE S.A.S."), QStringLiteral("800,00"), QStringLiteral("450,00"), QStringLiteral("50,00"),
          QStringLiteral("1.300,00"), QStringLiteral("Valor Otra Moneda"), QStringLiteral("Total"), QStringLiteral("Ok!"),
          QStringLiteral("ELABORADOR POR"), QStringLiteral("AUTORIZADO POR"), QStringLiteral("Ingreso En CAJA GENERAL")})
        QVERIFY2(t.contains(esperado), qPrintable(esperado + QStringLiteral(" no está en:\n") + t));
    // A balanced voucher prints "Ok!" and never the "(Revisar!)" flag.
    QVERIFY(!t.contains(QStringLiteral("(Revisar!)")));
    // Another number, or another type of the same box, is no receipt.
    QCOMPARE(texto({kCia, kBox, QStringLiteral("I1"), 99}), QStringLiteral("ERROR Recibo no Existe"));
    QCOMPARE(texto({kCia, kBox, QStringLiteral("I9"), 1}), QStringLiteral("ERROR Recibo no Existe"));
}

void TstRecibos::informeReciboDescuadrado()
{
    // A line changed by hand after posting: the totals say so.
    const Recibos::Resultado res = reciboPropio(QStringLiteral("I2"), 830044602);
    QVERIFY2(res.ok, qPrintable(res.mensaje));
    const QVariantList clave = {kCia, QStringLiteral("I2")};
    // Lowers the concept line from 50 to 49.99, so debits (1,300) exceed credits (1,299.99).
    Db::exec(db(), QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET VALOR = 49.99 WHERE CODIGOCOMPANIA = ? AND "
                                  "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = 1 AND VALOR = 50"), clave);
    const QString t = texto({kCia, kBox, QStringLiteral("I2"), 1});
    // Restored before any assertion, so a failing check cannot leave an unbalanced voucher for
    // later slots.
    Db::exec(db(), QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET VALOR = 50 WHERE CODIGOCOMPANIA = ? AND "
                                  "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = 1 AND VALOR = 49.99"), clave);
    QVERIFY2(t.contains(QStringLiteral("(Revisar!)")), qPrintable(t));
    QVERIFY(!t.contains(QStringLiteral("Ok!")));
}

void TstRecibos::listadoRecibos()
{
    const Recibos::Resultado res = reciboPropio(QStringLiteral("I3"), 830044603);
    QVERIFY2(res.ok, qPrintable(res.mensaje));
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("lista.txt"));
    QString error;
    // Listing of type I3 from 30 June to 30 June.
    QVERIFY2(RecibosReport::imprimirListado(db(), {kCia, QStringLiteral("I3"), dia(6, 30), dia(6, 30)}, archivo, &error),
             qPrintable(error));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString t = QString::fromUtf8(f.readAll());
    for (const QString &esperado : {QStringLiteral("De Fecha"), QStringLiteral("A Fecha"), QStringLiteral("TOTAL"),
                                    QStringLiteral("RC-1"), QStringLiteral("1.300"), QStringLiteral("Pagina : 1")})
        QVERIFY2(t.contains(esperado), qPrintable(esperado + QStringLiteral(" no está en:\n") + t));
    // The day before has no receipt: the total is empty.
    std::unique_ptr<Rpt::RecordSource> antes = RecibosReport::fuenteListado(db(), {kCia, QStringLiteral("I3"), dia(6, 29), dia(6, 29)});
    QVERIFY(!antes->next());
}

void TstRecibos::informeReciboLineaDeComandos_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("error");
    // Each row runs the slot once; the first posts the receipt the others reuse.
    QTest::newRow("recibo 1") << QStringLiteral("1") << 0 << QString();
    QTest::newRow("no existe") << QStringLiteral("77") << 1 << QStringLiteral("Recibo no Existe");
    QTest::newRow("no es número") << QStringLiteral("uno") << 1 << QStringLiteral("--numero");
}

void TstRecibos::informeReciboLineaDeComandos()
{
    QFETCH(QString, numero);
    QFETCH(int, estado);
    QFETCH(QString, error);
    // Receipt 1 of a type of its own, posted by the first row.
    const QString tipo = QStringLiteral("I4");
    // Posts only when type I4 has no receipt yet, so later data rows see the same receipt 1.
    if (contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ? AND TIPODOC = ?"), {kCia, tipo}) == 0) {
        const Recibos::Resultado res = reciboPropio(tipo, 830044604);
        QVERIFY2(res.ok, qPrintable(res.mensaje));
    }
    QTemporaryDir dir;
    const QString salida = dir.filePath(QStringLiteral("recibo.pdf"));
    const CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("recibo"), m_path, QStringLiteral("--compania"),
                                    kCia, QStringLiteral("--caja"), kBox, QStringLiteral("--numero"), numero,
                                    QStringLiteral("--tipo"), tipo, QStringLiteral("--salida"), salida});
    // Any nonzero exit status is normalised to 1 before comparing.
    QCOMPARE(r.status == 0 ? 0 : 1, estado);
    if (estado == 0) {
        QCOMPARE(r.out, QStringLiteral("Recibo de caja 1 escrito en %1\n").arg(salida));
        QFile f(salida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A written report starts with the PDF header bytes.
        QVERIFY(f.read(5) == "%PDF-");
    } else {
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        // A failed run leaves no output file behind.
        QVERIFY(!QFile::exists(salida));
    }
}

void TstRecibos::lineaDeComandos()
{
    // A fresh type, so the command-line receipt is number 1.
    const QString tipo = QStringLiteral("I8");   // the receipts of the command line, numbered from 1
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                  "CONSECUTIVO, TIPO) VALUES (?, ?, 'PRUEBA', 0, '1')"),
             {kCia, tipo});
    // Pays 250 of F-100's 600, leaving 350.
    CliRun r = runCorvelaCli({QStringLiteral("recibo"), m_path, QStringLiteral("--compania"), kCia,
                              QStringLiteral("--caja"), kBox, QStringLiteral("--tipo"), tipo, QStringLiteral("--nit"),
                              QStringLiteral("52677771"), QStringLiteral("--documento"), QStringLiteral("F-100"),
                              QStringLiteral("--valor"), QStringLiteral("250"), QStringLiteral("--fecha"),
                              QStringLiteral("%1-06-30").arg(m_ano)});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("Recibo 1, comprobante I8 1, valor 250,00\n"));
    const QVector<Recibos::Item> items = Recibos::pendientes(db(), kCia, kN1, dia(6, 30));
    // F-100 and F-102 are still offered.
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.first().saldo, 350.0);

    // A document not offered (exactly 1 left) is refused, and nothing is written.
    r = runCorvelaCli({QStringLiteral("recibo"), m_path, QStringLiteral("--compania"), kCia, QStringLiteral("--caja"),
                       kBox, QStringLiteral("--tipo"), tipo, QStringLiteral("--nit"), QStringLiteral("52677771"),
                       QStringLiteral("--documento"), QStringLiteral("F-101"), QStringLiteral("--fecha"),
                       QStringLiteral("%1-06-30").arg(m_ano)});
    // F-101's single remaining peso is not offered, so naming it is refused.
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral("Error: El documento F-101 no está pendiente para el cliente\n"));
    // The I8 receipt count stays at the one posted above.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ? AND TIPODOC = ?"), {kCia, tipo}), 1);
}

void TstRecibos::lineas_data()
{
    QTest::addColumn<double>("paga");
    QTest::addColumn<double>("retencion");
    QTest::addColumn<double>("ica");
    QTest::addColumn<double>("reteIca");
    QTest::addColumn<double>("descuento");
    QTest::addColumn<double>("concepto");
    QTest::addColumn<bool>("extranjera");
    QTest::addColumn<QStringList>("esperado");

    // No item: the 50 concept alone gives a cash debit of 50.
    QTest::newRow("solo conceptos") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 50.0 << false
                                    << QStringList{"42100501 C 50.00 INTERESES", "11050501 D 50.00 Ingreso"};
    // 100 paid less 80 withholding less 30 ICA = -10, so the cash line becomes a credit of 10
    // labelled "Faltan".
    QTest::newRow("retenciones mayores que el pago")
        << 100.0 << 80.0 << 30.0 << 0.0 << 0.0 << 0.0 << false
        << QStringList{"130505 C 100.00 CLIENTES", "13551501 D 80.00 Retenc.", "13551801 D 30.00 Ica",
                       "11050501 C 10.00 Faltan"};
    // reteIca of 20 produces no line, and cash stays 100.
    QTest::newRow("rete ica no se contabiliza") << 100.0 << 0.0 << 0.0 << 20.0 << 0.0 << 0.0 << false
                                                << QStringList{"130505 C 100.00 CLIENTES", "11050501 D 100.00 Ingreso"};
    // Discount 5 is debited on 53050501 and the concept 10 credited; cash = 100 - 5 + 10 = 105.
    QTest::newRow("descuento y concepto")
        << 100.0 << 0.0 << 0.0 << 0.0 << 5.0 << 10.0 << false
        << QStringList{"130505 C 100.00 CLIENTES", "53050501 D 5.00 Pronto", "42100501 C 10.00 Can",
                       "11050501 D 105.00 Ingreso"};
    // 100 foreign units at the receipt rate 4000 credit 400,000. The book rate 3900 gives a
    // difference of 100 × (4000 - 3900) = 10,000, debited back on 130505 and credited on 42100502,
    // so the receivable nets to its book value of 390,000.
    QTest::newRow("otra moneda a mayor tasa")
        << 100.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << true
        << QStringList{"130505 C 400000.00 CLIENTES", "130505 D 10000.00 Diferencia", "42100502 C 10000.00 Diferencia",
                       "11050501 D 400000.00 Ingreso"};
}

void TstRecibos::lineas()
{
    QFETCH(double, paga);
    QFETCH(double, retencion);
    QFETCH(double, ica);
    QFETCH(double, reteIca);
    QFETCH(double, descuento);
    QFETCH(double, concepto);
    QFETCH(bool, extranjera);
    QFETCH(QStringList, esperado);

    Recibos::Recibo r = recibo(kN1);
    // paga 0 means no item at all, not an item of zero.
    if (paga > 0) {
        Recibos::Item i;
        i.cuenta = kCxc;
        i.nit = kN1;
        i.documento = QStringLiteral("F-9");
        i.fecha = dia(6, 1);
        i.saldo = i.paga = paga;
        i.retencion = retencion;
        i.ica = ica;
        i.reteIca = reteIca;
        // impuesto[0] carries the discount amount.
        i.impuesto[0] = descuento;
        i.nombreCuenta = QStringLiteral("CLIENTES");
        if (extranjera) {
            i.codigoMoneda = QStringLiteral("2");
            i.tasaCambio = 3900;
            r.tasa = 4000;
        }
        r.items = {i};
    }
    if (concepto > 0)
        r.conceptos = {{QStringLiteral("1"), QStringLiteral("INTERESES"), QStringLiteral("42100501"), concepto, {}}};
    Recibos::Caja caja{kBox, QStringLiteral("CAJA GENERAL"), kCaja, true};
    // Builds the lines only, for receipt number 7, from the company's accounts; nothing is written
    // to the database.
    const QVector<VoucherLine> ls = Recibos::lineas(r, caja, Recibos::leerCuentas(db(), kCia), 7);
    QStringList s;
    for (const VoucherLine &l : ls)
        s << linea(l);
    QCOMPARE(s, esperado);
    // Every data row must balance.
    QCOMPARE(Recibos::descuadre(ls), QString());
    const VoucherLine &efectivo = ls.last();
    // The cash line takes its document from the receipt number passed in.
    QCOMPARE(efectivo.documento, QStringLiteral("RC-7"));
    // An empty currency code counts as "1".
    QCOMPARE(efectivo.codigoMoneda.isEmpty() ? QStringLiteral("1") : efectivo.codigoMoneda,
             extranjera ? QStringLiteral("2") : QStringLiteral("1"));
    QVERIFY(efectivo.detalle.endsWith(QStringLiteral(" CAJA GENERAL")));
}

void TstRecibos::descuadre()
{
    // Debits 100 against credits 99.50 leave 0.50, shown with a decimal comma in the refusal.
    const QVector<VoucherLine> ls = {VoucherLine::debito(kCaja, 100), VoucherLine::credito(kCxc, 99.5)};
    QCOMPARE(Recibos::descuadre(ls),
             QStringLiteral("El comprobante del recibo no cuadra: débitos 100,00, créditos 99,50, diferencia 0,50; "
                            "no se contabiliza"));
    // A foreign item without the exchange accounts is refused before anything is written.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CTAPDIFERNCIACR = NULL WHERE CODIGOCOMPANIA = ?"), {kCia});
    Recibos::Recibo r = recibo(kN1);
    Recibos::Item i;
    i.cuenta = kCxc;
    i.nit = kN1;
    i.documento = QStringLiteral("F-9");
    i.fecha = dia(6, 1);
    i.saldo = i.paga = 100;
    i.codigoMoneda = QStringLiteral("2");
    i.tasaCambio = 3900;
    r.tasa = 4000;
    r.items = {i};
    const int antes = contar(QStringLiteral("SELECT COUNT(*) FROM RC"));
    const Recibos::Resultado res = Recibos::registrar(db(), 1, r);
    // The account is restored before the assertions run, so later slots keep it whatever happens
    // here.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CTAPDIFERNCIACR = '42100502' WHERE CODIGOCOMPANIA = ?"), {kCia});
    QVERIFY(!res.ok);
    QVERIFY2(res.mensaje.startsWith(QStringLiteral("Falta la cuenta de la línea")), qPrintable(res.mensaje));
    // The refusal comes before any write: RC keeps its count.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC")), antes);
}

void TstRecibos::reemplazoRehusado()
{
    const QString tipo = QStringLiteral("I5");
    const Recibos::Resultado propio = reciboPropio(tipo, 830044605);
    QVERIFY2(propio.ok, qPrintable(propio.mensaje));
    QCOMPARE(propio.numero, 1);
    const int comprobantes = contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? "
                                                   "AND CODIGOTIPOCOMPROBANTE = ?"), {kCia, tipo});
    Recibos::Recibo r = recibo(kN1, tipo);
    // 15 July, so a voucher I5 1 could not be matched by its date either.
    r.fecha = dia(7, 15);   // another date: no twin voucher may appear there
    // Asks for number 1 explicitly, without reemplazar set; since I5 1 exists it is refused.
    r.numero = 1;
    r.items = Recibos::pendientes(db(), kCia, kN1, dia(6, 30));
    const Recibos::Resultado res = Recibos::registrar(db(), 1, r);
    QVERIFY(!res.ok);
    QCOMPARE(res.mensaje, QStringLiteral("El comprobante I5 1 ya existe y no se reemplaza; el recibo no se contabiliza"));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ?"), {kCia, tipo}),
             comprobantes);
    // The original receipt still holds its 1,300.
    QCOMPARE(contar(QStringLiteral("SELECT CAST(VALOR AS INTEGER) FROM RC WHERE CODIGOCOMPANIA = ? AND TIPODOC = ? "
                                   "AND NUMERORECIBOCAJA = 1"), {kCia, tipo}),
             1300);
}

void TstRecibos::unaSolaTransaccion()
{
    // Receipts, vouchers and lines of kTipo, plus both numbering counters, read together as one
    // snapshot.
    auto contarTodo = [&] {
        return QStringList{
            QString::number(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia})),
            QString::number(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? "
                                                  "AND CODIGOTIPOCOMPROBANTE = ?"), {kCia, kTipo})),
            QString::number(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
                                                  "AND CODIGOTIPOCOMPROBANTE = ?"), {kCia, kTipo})),
            QString::number(contar(QStringLiteral("SELECT CSRECIBOSCAJA FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia})),
            QString::number(contar(QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) FROM CONSECUTIVO WHERE "
                                                  "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"), {kCia, kTipo}))};
    };
    const QStringList antes = contarTodo();
    Recibos::Recibo r = recibo(kN1);
    r.items = Recibos::pendientes(db(), kCia, kN1, dia(6, 30));
    QVERIFY(!r.items.isEmpty());
    // The hook passed to registrar throws a DbError, which must reach the caller; afterwards every
    // counter matches the snapshot, so the numbering was rolled back together with the rows.
    QVERIFY_THROWS_EXCEPTION(Db::DbError, Recibos::registrar(db(), 1, r, [] {
        throw Db::DbError(QStringLiteral("falla de prueba"));
    }));
    QCOMPARE(contarTodo(), antes);
}

void TstRecibos::otroTipoNoBorraElRecibo()
{
    // Receipt 1 of type O1, then receipt 1 of type O2 in the same box: the first one stays.
    const Recibos::Resultado primero = reciboPropio(QStringLiteral("O1"), 830044610);
    QVERIFY2(primero.ok, qPrintable(primero.mensaje));
    QCOMPARE(primero.numero, 1);
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                  "CONSECUTIVO, TIPO) VALUES (?, 'O2', 'PRUEBA', 0, '1')"), {kCia});
    // kN3's H-1 of 200; type O2 numbers from 1, in the same box as O1's receipt 1.
    Recibos::Recibo r = recibo(kN3, QStringLiteral("O2"));
    r.items = Recibos::pendientes(db(), kCia, kN3, r.fecha);
    const Recibos::Resultado res = Recibos::registrar(db(), 1, r);
    QVERIFY2(res.ok, qPrintable(res.mensaje));
    QCOMPARE(res.numero, 1);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ? AND CODIGOCAJA = ? AND "
                                   "NUMERORECIBOCAJA = 1 AND TIPODOC IN ('O1', 'O2')"), {kCia, kBox}),
             2);
    // O1's voucher keeps its 4 lines: two documents, the concept and cash.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = 'O1' AND NUMEROCOMPROBANTE = 1"), {kCia}),
             4);
}

void TstRecibos::anular_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<double>("abonoPrevio");
    QTest::addColumn<QString>("status");
    QTest::addColumn<double>("aPagar");
    // With no earlier payment the document reopens with 1,000 owed.
    QTest::newRow("vuelve a quedar abierto") << "V-1" << 0.0 << "G" << 1000.0;
    // After 999.51 paid, the 0.49 left counts as paid: status 'P'.
    QTest::newRow("0.49 cuenta como pagado") << "V-2" << 999.51 << "P" << 0.49;
    // 0.50 left keeps the document open: status 'G'.
    QTest::newRow("0.50 sigue abierto") << "V-3" << 999.50 << "G" << 0.50;
}

void TstRecibos::anular()
{
    QFETCH(QString, documento);
    QFETCH(double, abonoPrevio);
    QFETCH(QString, status);
    QFETCH(double, aPagar);

    // The documents V-1 to V-3 here belong to kN4, apart from the vehicle ones of kN5.
    mover(dia(6, 6), QLatin1Char('D'), 1000, kN4, documento);
    if (abonoPrevio > 0)
        mover(dia(6, 7), QLatin1Char('C'), abonoPrevio, kN4, documento);
    // The document, paid; a twin row on another account must stay as it is.
    const int consecutivo = contar(QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) FROM CXC WHERE CODIGOCOMPANIA = ?"),
                                   {kCia}) + 1;
    for (const QString &cuenta : {kCxc, QStringLiteral("13551501")})
        Db::exec(db(), QStringLiteral("INSERT INTO CXC (CODIGOCOMPANIA, CONSECUTIVO, NUMERODOCUMENTO, NITCLIENTE, "
                                      "CODIGOMONEDA, VALOR, APAGAR, CUENTACAUSADA, STATUS, CODIGOTIPODOCUMENTO) "
                                      "VALUES (?, ?, ?, ?, '1', 1000, 0, ?, 'P', 'FV')"),
                 {kCia, consecutivo + (cuenta == kCxc ? 0 : 1), documento, kN4, cuenta});

    Recibos::Recibo r = recibo(kN4);
    Recibos::Item i;
    i.cuenta = kCxc;
    i.nit = kN4;
    i.documento = documento;
    i.fecha = dia(6, 6);
    // The receipt pays whatever mover() left open.
    i.saldo = i.paga = 1000 - abonoPrevio;
    i.nombreCuenta = QStringLiteral("CLIENTES");
    r.items = {i};
    const Recibos::Resultado res = Recibos::registrar(db(), 1, r);
    QVERIFY2(res.ok, qPrintable(res.mensaje));

    // Voids by company, box, type and number.
    const Recibos::Resultado a = Recibos::anular(db(), kCia, kBox, kTipo, res.numero);
    QVERIFY(a.ok);
    QCOMPARE(a.mensaje, QStringLiteral("Recibo Anulado"));
    // Ordered by CUENTACAUSADA, so the '130505' row comes before '13551501'. The first is
    // recomputed from the remaining movements, 1000 - abonoPrevio; the twin stays 'P' with 0.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT STATUS, APAGAR, VALOR FROM CXC WHERE CODIGOCOMPANIA = ? AND "
                                                "NUMERODOCUMENTO = ? ORDER BY CUENTACAUSADA"),
                           {kCia, documento});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), status);
    QCOMPARE(Db::number(q, 1), aPagar);
    QCOMPARE(Db::number(q, 2), 1000.0);
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), QStringLiteral("P"));
    QCOMPARE(Db::number(q, 1), 0.0);
    q.finish();
    // The voucher's lines are gone while its header stays (count 1), and the RC row stays with
    // VALOR 0 and detail "Anulado".
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"), {kCia, kTipo, res.numero}),
             0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"), {kCia, kTipo, res.numero}),
             1);
    QSqlQuery rc = Db::exec(db(), QStringLiteral("SELECT VALOR, DETALLE FROM RC WHERE CODIGOCOMPANIA = ? AND "
                                                 "TIPODOC = ? AND NUMERORECIBOCAJA = ?"), {kCia, kTipo, res.numero});
    QVERIFY(Db::next(rc));
    QCOMPARE(Db::number(rc, 0), 0.0);
    QCOMPARE(Db::blobText(rc, 1), QStringLiteral("Anulado"));
    rc.finish();
    // A number without receipt: nothing changes.
    QCOMPARE(Recibos::anular(db(), kCia, kBox, kTipo, 999).mensaje, QStringLiteral("Recibo no Existe"));
}

void TstRecibos::anularMesCerrado()
{
    const Recibos::Resultado propio = reciboPropio(QStringLiteral("I6"), 830044606);
    QVERIFY2(propio.ok, qPrintable(propio.mensaje));
    QCOMPARE(propio.numero, 1);
    // Closing June blocks voiding a receipt dated in June.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREJUNIO = 'S' WHERE CODIGOCOMPANIA = ?"), {kCia});
    const Recibos::Resultado a = Recibos::anular(db(), kCia, kBox, QStringLiteral("I6"), 1);
    // The flag is cleared before the assertions, so later slots can post in June.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREJUNIO = NULL WHERE CODIGOCOMPANIA = ?"), {kCia});
    QVERIFY(!a.ok);
    QCOMPARE(a.mensaje, QStringLiteral("Junio Ya Cerrado .........."));
    // The refused void left all 4 lines in place.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = 'I6' AND NUMEROCOMPROBANTE = 1"), {kCia}),
             4);
    // Paying more than a document owes is refused.
    Recibos::Recibo r = recibo(kN1);
    r.items = Recibos::pendientes(db(), kCia, kN1, dia(6, 30));
    // F-100's balance plus 0.01 is enough to be refused.
    r.items.first().paga = r.items.first().saldo + 0.01;
    QCOMPARE(Recibos::registrar(db(), 1, r).mensaje,
             QStringLiteral("El valor a pagar del documento F-100 supera su saldo"));
}

void TstRecibos::reemplazoAceptado()
{
    // Box C3 is new here; catalogos removed the earlier C2.
    QCOMPARE(Recibos::guardarCaja(db(), {QStringLiteral("C3"), QStringLiteral("CAJA NORTE"), kCaja, false}), QString());
    // Receipt 1 of its own type in box C1, written over by a receipt of another invoice in box C3.
    const QString tipo = QStringLiteral("I7");
    constexpr double nit = 830044607;
    const Recibos::Resultado propio = reciboPropio(tipo, nit);
    QVERIFY2(propio.ok, qPrintable(propio.mensaje));
    QCOMPARE(propio.numero, 1);
    // G-1 and G-2 were paid by reciboPropio, so G-3 is the only open item.
    mover(dia(6, 5), QLatin1Char('D'), 300, nit, QStringLiteral("G-3"));
    const int comprobantes = contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? "
                                                   "AND CODIGOTIPOCOMPROBANTE = ?"), {kCia, tipo});
    Recibos::Recibo r = recibo(nit, tipo);
    r.caja = QStringLiteral("C3");
    r.numero = 1;
    // Number 1 with reemplazar set rewrites voucher I7 1 in place.
    r.reemplazar = true;
    r.items = Recibos::pendientes(db(), kCia, nit, dia(6, 30));
    QCOMPARE(r.items.size(), 1);   // G-3, 300
    const Recibos::Resultado res = Recibos::registrar(db(), 1, r);
    QVERIFY2(res.ok, qPrintable(res.mensaje));
    QCOMPARE(res.numero, 1);
    // The voucher count is unchanged: no second I7 1 appeared.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ?"), {kCia, tipo}),
             comprobantes);
    // One receipt 1 of the type, in the new box.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ? AND TIPODOC = ? AND "
                                   "NUMERORECIBOCAJA = 1"), {kCia, tipo}),
             1);
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CODIGOCAJA FROM RC WHERE CODIGOCOMPANIA = ? AND "
                                                           "TIPODOC = ? AND NUMERORECIBOCAJA = 1"), {kCia, tipo})),
             QStringLiteral("C3"));
    // Only G-3's 300 is debited now, so the old lines were replaced rather than added to.
    QCOMPARE(contar(QStringLiteral("SELECT CAST(SUM(VALORDEBITO) AS INTEGER) FROM MOVIMIENTOCONTABLE WHERE "
                                   "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = 1"),
                    {kCia, tipo}),
             300);
}

// Another receipt settles the invoice after this one listed it and after its
// transaction began (a second connection commits in between): the customer's
// turn makes this one read the balance again, and it is refused naming the
// invoice, with nothing written.
void TstRecibos::cobroSimultaneo()
{
    mover(dia(6, 11), QLatin1Char('D'), 1860000, kN6, QStringLiteral("FV-7"));
    Recibos::Recibo r = recibo(kN6);
    r.items = Recibos::pendientes(db(), kCia, kN6, dia(6, 30));
    QCOMPARE(r.items.size(), 1);
    QCOMPARE(r.items.first().saldo, 1860000.0);

    // A second connection on the same file, acting as another user.
    TestDb::Connection otro(m_path);
    Recibos::Resultado suyo;
    int vueltas = 0;
    // registrar calls this hook, and calls it again when it retries. Only the first call posts the
    // competing kTipo2 receipt that pays FV-7 whole; vueltas counts every call.
    Recibos::antesDelTurnoCliente = [&] {
        if (vueltas++ > 0)
            return;
        // The other user's receipt, of another voucher type (its own type's turn), pays FV-7 whole.
        Recibos::Recibo o = recibo(kN6, kTipo2);
        o.items = Recibos::pendientes(otro.db(), kCia, kN6, dia(6, 30));
        suyo = Recibos::registrar(otro.db(), 1, o);
    };
    const int rcAntes = contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ? AND TIPODOC = ?"),
                               {kCia, kTipo});
    const Recibos::Resultado res = Recibos::registrar(db(), 1, r);
    // Cleared because the lambda refers to locals of this slot that go out of scope on return.
    Recibos::antesDelTurnoCliente = nullptr;
    QVERIFY2(suyo.ok, qPrintable(suyo.mensaje));
    // Two or more calls mean this receipt started over after the other one committed.
    QVERIFY(vueltas >= 2);   // this receipt lost its turn and started again
    QVERIFY(!res.ok);
    QCOMPARE(res.mensaje, QStringLiteral("El documento FV-7 tiene saldo 0,00 y este recibo le abona 1.860.000,00: otro "
                                         "recibo lo abonó mientras tanto; el recibo no se contabiliza"));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ? AND TIPODOC = ?"), {kCia, kTipo}),
             rcAntes);
    // FV-7 nets to 0: the 1,860,000 invoice against the other receipt's 1,860,000, with nothing
    // from this one.
    QCOMPARE(contar(QStringLiteral("SELECT CAST(SUM(CASE WHEN TIPO = 'D' THEN VALOR ELSE -VALOR END) AS INTEGER) FROM "
                                   "MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND NIT = ? AND DOCUMENTO = 'FV-7'"),
                    {kCia, kN6}),
             0);
    // Half of a document another receipt paid half of still fits.
    mover(dia(6, 12), QLatin1Char('D'), 1000, kN6, QStringLiteral("FV-8"));
    r.items = Recibos::pendientes(db(), kCia, kN6, dia(6, 30));
    QCOMPARE(r.items.size(), 1);
    r.items.first().paga = 500;
    // A copy carrying the same item and 500, posted first under kTipo2 on the other connection.
    Recibos::Recibo o = r;
    o.tipo = kTipo2;
    QVERIFY(Recibos::registrar(otro.db(), 1, o).ok);
    QVERIFY(Recibos::registrar(db(), 1, r).ok);
    QCOMPARE(Recibos::pendientes(db(), kCia, kN6, dia(6, 30)).size(), 0);
    // Nothing is owed now, so a third 500 is refused.
    QVERIFY(!Recibos::registrar(db(), 1, r).ok);
}

// A document named twice in one receipt is refused, whatever each amount is.
void TstRecibos::documentoRepetido()
{
    mover(dia(6, 13), QLatin1Char('D'), 1860000, kN7, QStringLiteral("FV-9"));
    const int rc = contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia});
    Recibos::Recibo r = recibo(kN7);
    // value(0) is FV-9, the only open item of kN7.
    const Recibos::Item fv9 = Recibos::pendientes(db(), kCia, kN7, dia(6, 30)).value(0);
    QCOMPARE(fv9.documento, QStringLiteral("FV-9"));
    r.items = {fv9, fv9};
    // Two halves of 500 fit within 1,860,000, yet the repetition alone is enough for the refusal.
    r.items[0].paga = r.items[1].paga = 500;
    const Recibos::Resultado res = Recibos::registrar(db(), 1, r);
    QVERIFY(!res.ok);
    QCOMPARE(res.mensaje, QStringLiteral("El documento FV-9 está más de una vez en el recibo; el recibo no se contabiliza"));

    // The command line refuses the same document given twice with --documento.
    const CliRun c = runCorvelaCli({QStringLiteral("recibo"), m_path, QStringLiteral("--compania"), kCia,
                                    QStringLiteral("--caja"), kBox, QStringLiteral("--tipo"), kTipo,
                                    QStringLiteral("--nit"), QStringLiteral("830044557"), QStringLiteral("--documento"),
                                    QStringLiteral("FV-9"), QStringLiteral("--valor"), QStringLiteral("1000000"),
                                    QStringLiteral("--documento"), QStringLiteral("FV-9"), QStringLiteral("--valor"),
                                    QStringLiteral("1000000"), QStringLiteral("--fecha"),
                                    QStringLiteral("%1-06-30").arg(m_ano)});
    QCOMPARE(c.status, 1);
    QCOMPARE(c.err, QStringLiteral("Error: El documento FV-9 está más de una vez en el recibo; el recibo no se "
                                   "contabiliza\n"));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia}), rc);
    // The invoice still owes its full amount.
    QCOMPARE(Recibos::pendientes(db(), kCia, kN7, dia(6, 30)).value(0).saldo, 1860000.0);
}

void TstRecibos::soloTiposDeRecibo_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("error");
    // TIPO '2', set below, is not a receipt type.
    QTest::newRow("egreso") << QStringLiteral("CE")
                            << QStringLiteral("Error: El tipo de comprobante CE no es de recibos de caja; el recibo no "
                                              "se contabiliza\n");
    // TIPO '4', set below, is not a receipt type either.
    QTest::newRow("cuenta por cobrar") << QStringLiteral("FE")
                                       << QStringLiteral("Error: El tipo de comprobante FE no es de recibos de caja; el "
                                                         "recibo no se contabiliza\n");
    // A type missing from the company gets a different message.
    QTest::newRow("inexistente") << QStringLiteral("QQ")
                                 << QStringLiteral("Error: El tipo de comprobante QQ no existe en la compañía RK\n");
}

// Only a receipt type (TIPO "1") numbers a receipt: an egress or invoice
// type is refused and its numbering is left alone.
void TstRecibos::soloTiposDeRecibo()
{
    QFETCH(QString, tipo);
    QFETCH(QString, error);
    // UPDATE OR INSERT because the slot runs once per data row.
    Db::exec(db(), QStringLiteral("UPDATE OR INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                  "DESCRIPCION, CONSECUTIVO, TIPO) VALUES (?, 'CE', 'EGRESOS', 0, '2') MATCHING "
                                  "(CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE)"),
             {kCia});
    Db::exec(db(), QStringLiteral("UPDATE OR INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                  "DESCRIPCION, CONSECUTIVO, TIPO) VALUES (?, 'FE', 'FACTURAS', 0, '4') MATCHING "
                                  "(CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE)"),
             {kCia});
    // Each data row posts another 700 on FV-10, so kN7 always has an open item.
    mover(dia(6, 14), QLatin1Char('D'), 700, kN7, QStringLiteral("FV-10"));
    // Counted after mover(), so only the refused run could change it.
    const int comprobantes = contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ?"),
                                    {kCia});
    const CliRun c = runCorvelaCli({QStringLiteral("recibo"), m_path, QStringLiteral("--compania"), kCia,
                                    QStringLiteral("--caja"), kBox, QStringLiteral("--tipo"), tipo,
                                    QStringLiteral("--nit"), QStringLiteral("830044557"), QStringLiteral("--documento"),
                                    QStringLiteral("FV-10"), QStringLiteral("--fecha"),
                                    QStringLiteral("%1-06-30").arg(m_ano)});
    QCOMPARE(c.status, 1);
    QCOMPARE(c.err, error);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia}),
             comprobantes);
    // The same refusal without the command line.
    Recibos::Recibo r = recibo(kN7, tipo);
    r.items = Recibos::pendientes(db(), kCia, kN7, dia(6, 30));
    const Recibos::Resultado res = Recibos::registrar(db(), 1, r);
    QVERIFY(!res.ok);
    // The API message equals the command's stderr without the "Error: " prefix and the newline.
    QCOMPARE(QStringLiteral("Error: %1\n").arg(res.mensaje), error);
}

// "recibo anular" voids as the receipt window does and says what it voided.
void TstRecibos::anularLineaDeComandos()
{
    // FV-11 of 640, settled whole and then voided.
    mover(dia(6, 15), QLatin1Char('D'), 640, kN8, QStringLiteral("FV-11"));
    Recibos::Recibo r = recibo(kN8);
    r.items = Recibos::pendientes(db(), kCia, kN8, dia(6, 30));
    const Recibos::Resultado res = Recibos::registrar(db(), 1, r);
    QVERIFY2(res.ok, qPrintable(res.mensaje));
    QCOMPARE(Recibos::pendientes(db(), kCia, kN8, dia(6, 30)).size(), 0);
    const QStringList args = {QStringLiteral("recibo"), QStringLiteral("anular"), m_path, QStringLiteral("--compania"),
                              kCia, QStringLiteral("--caja"), kBox, QStringLiteral("--numero"),
                              QString::number(res.numero), QStringLiteral("--tipo"), kTipo};
    CliRun c = runCorvelaCli(args);
    QCOMPARE(c.err, QString());
    QCOMPARE(c.status, 0);
    // Two lines are removed: the receivable credit and the cash debit.
    QCOMPARE(c.out, QStringLiteral("Recibo %1 de la caja C1, comprobante RC %1 anulado: cliente 830044558, valor "
                                   "640,00, 2 líneas retiradas\n").arg(res.numero));
    // Voiding reopens FV-11 with its full 640.
    QCOMPARE(Recibos::pendientes(db(), kCia, kN8, dia(6, 30)).value(0).saldo, 640.0);
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT DETALLE FROM RC WHERE CODIGOCOMPANIA = ? AND "
                                                           "TIPODOC = ? AND NUMERORECIBOCAJA = ?"),
                                      {kCia, kTipo, res.numero})),
             QStringLiteral("Anulado"));
    // A number the box does not hold.
    c = runCorvelaCli({QStringLiteral("recibo"), QStringLiteral("anular"), m_path, QStringLiteral("--compania"), kCia,
                       QStringLiteral("--caja"), kBox, QStringLiteral("--numero"), QStringLiteral("9999")});
    QCOMPARE(c.status, 1);
    QCOMPARE(c.err, QStringLiteral("Error: Recibo no Existe\n"));
}

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TstRecibos)
#include "tst_recibos.moc"
