/*
 * Tests the treasury's egress generator against a demo accounting database: paying pending cheque
 * authorisations into a disbursement voucher and an egress row, voiding, typed numbers, closed
 * periods, concurrent payers, the daily list, cheque lookup, egresses from ledger vouchers, schema
 * migration and the command-line program. initTestCase builds one database for the whole run,
 * removes the demo's treasury rows and adds two disbursement types, three third parties and two
 * bank accounts. init then retires pending authorisations and resets both cheque counters before
 * each case. Cases create authorisations and payables through solicitud and cxp, build requests
 * with pedido, and read results back through lineas, maxCe and huella. Vouchers and egress rows
 * are not cleared between cases, so checks compare against values taken just before each call.
 */
#include "CliRunner.h"
#include "Database.h"
#include "FallaInyectada.h"
#include "Egresos.h"
#include "Schema.h"
#include "TestDb.h"
#include "TreasurySchema.h"
#include "VoucherWriter.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QtTest>

#include <thread>

// Egresses: paying the authorisations of one beneficiary and bank account
// with the next cheque, voiding, the daily list, the cheque query and the
// egress of a ledger voucher.
namespace {

const QString kCia = QStringLiteral("01");
const QString kTipo = QStringLiteral("CE");      // the demo's disbursement type (TIPO "2")
const QString kOtroTipo = QStringLiteral("CX");  // a second disbursement type, for a second user
const QString kBanco = QStringLiteral("001-45871-2");    // ledger 11100501, last cheque 1042
const QString kBanco2 = QStringLiteral("204-98713-5");   // ledger 11100502, last cheque 500
constexpr double kProveedor = 800100200;   // third party of the payables
constexpr double kBeneficiario = 800100300;
constexpr double kOtroBeneficiario = 800100400;
constexpr double kSinTerceros = 800999999;   // not on file

// Runs a single-value query through Db::scalar and converts it; QVariant::toInt turns a null or
// non-numeric value into 0, so an empty count or maximum reads as 0.
int entero(QSqlDatabase db, const QString &sql, const QVariantList &v = {}) { return Db::scalar(db, sql, v).toInt(); }
// Same as entero but keeps the fraction, for money columns such as VALOR that are compared with
// values like 321.5.
double real(QSqlDatabase db, const QString &sql, const QVariantList &v = {})
{
    return Db::scalar(db, sql, v).toDouble();
}

} // namespace

// Each private slot is one QtTest case, run in declaration order against one shared database; each
// _data slot feeds rows to the slot of the same name, and the private helpers insert fixture rows
// and read back what the generator wrote.
class TstEgresses : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void girar_data();
    void girar();
    void numeroTecleadoYaUsado_data();
    void numeroTecleadoYaUsado();
    void solicitudesElegidas();
    void anula();
    void anulaRechazos_data();
    void anulaRechazos();
    void mismaAutorizacionAlMismoTiempo();
    void dosEgresosUnaCuentaAlMismoTiempo();
    void dosProcesosUnaCuenta();
    void relacionDiaria();
    void consultaCheque();
    void egresoDeComprobante();
    void periodoCerradoNoEscribe_data();
    void periodoCerradoNoEscribe();
    void cuentaDelDescuento_data();
    void cuentaDelDescuento();
    void dosTiposMismoNumero();
    void migraLaClaveVieja();
    void valorParaImprimir();
    void correccionesDeComprobantes();
    void lineaDeComandos();

private:
    // Every helper and most checks use this one connection; the concurrency cases open a second
    // TestDb::Connection on m_path so the other payer works in its own transaction.
    QSqlDatabase db() const { return m_c->db(); }
    // An authorisation pending payment; returns its consecutive.
    int solicitud(double valor, bool nc = false, const QString &cuenta = QStringLiteral("51359501"),
                  const QString &status = QStringLiteral("N"), double nit1 = kBeneficiario, double nit = kProveedor,
                  int cxp = 0, const QString &banco = kBanco);
    int cxp();   // a payable of kProveedor
    // Highest voucher number of the demo's disbursement type: read before a call, it tells whether
    // the call added a voucher (expected antes + 1) or wrote nothing (unchanged).
    int maxCe() const
    {
        return entero(db(), QStringLiteral("SELECT MAX(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE WHERE "
                                           "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                      {kCia, kTipo});
    }
    QString lineas(const QString &tipo, int numero) const;
    QString huella() const;
    Egresos::Pedido pedido(double beneficiario = kBeneficiario) const;

    // Path of the fixture database, kept to open extra connections and to hand to the command-line
    // runs.
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // Open accounting year of the company, read in initTestCase; every date the tests build is
    // placed in it or at a fixed offset from it.
    int m_ano = 0;
    // Last authorisation consecutive handed out; solicitud pre-increments it, so the first is
    // 90001, and because init never resets it no two cases reuse a consecutive.
    int m_siguiente = 90000;
    // Last payable consecutive; cxp pre-increments it, giving 70001 first, and it also runs on
    // across cases.
    int m_cxp = 70000;
};

// Builds the shared database once for all cases: the year, the voucher types, a voucher of the
// second type, the third parties and the two bank accounts that later cases rely on.
void TstEgresses::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("egresos.fdb"), true);
    // m_c owns the fixture's connection for the whole run; db() reads through it.
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // The demo's own treasury goes: these tests build theirs.
    for (const char *tabla : {"CXPABONOS", "SOLICITUDCHEQUE", "EGRESOS", "CXP", "CUENTABANCARIA"})
        Db::exec(db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabla)));
    // The year is needed before anything else, because voucher and authorisation dates below are
    // built from it; a missing company row would give 0 and stop the run here.
    m_ano = entero(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia});
    QVERIFY(m_ano > 0);
    // The suppliers' account an authorisation's "N" stands for takes lines in this chart.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET MOVIMIENTO = 'S' WHERE CUENTA = '220505'"));
    // Guards the premise of the cases: the demo's CE type must be a disbursement type (TIPO 2) for
    // girar to accept it.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT TIPO FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? "
                                                           "AND CODIGOTIPOCOMPROBANTE = ?"),
                                      {kCia, kTipo})),
             QStringLiteral("2"));
    // A second disbursement type, so one number can exist under two types and a second payer can
    // write egresses without using CE.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, ?, 'EGRESOS DOS', '2')"),
             {kCia, kOtroTipo});
    // ZN has TIPO 0, not a disbursement type; the last row of girar_data uses it to get the type
    // refusal.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'ZN', 'NOTAS', '0')"),
             {kCia});
    // Egress numbers are the company's, whatever the type: the second type
    // numbers far from the first.
    Voucher v;
    v.compania = kCia;
    v.tipo = kOtroTipo;
    v.numero = 50000;
    v.fecha = QDateTime(QDate(m_ano, 1, 2), QTime(0, 0));
    v.lineas << VoucherLine::debito(QStringLiteral("11050501"), 1) << VoucherLine::credito(QStringLiteral("11100501"), 1);
    // crear keeps the typed number 50000 and returns it; the voucher debits 11050501 and credits
    // the bank ledger account 11100501 by 1, so it balances.
    QCOMPARE(VoucherWriter(db(), 1).crear(v), 50000);
    // kSinTerceros is not inserted, so an authorisation naming it has a third party missing from
    // TERCEROS, which girar_data expects girar to refuse.
    for (auto [nit, nombre] : {std::pair{kProveedor, "PROVEEDOR DE PRUEBA S.A.S."},
                               std::pair{kBeneficiario, "BENEFICIARIO UNO LTDA"},
                               std::pair{kOtroBeneficiario, "BENEFICIARIO DOS S.A."}})
        Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, RAZONSOCIAL) VALUES (?, ?)"),
                 {nit, QString::fromLatin1(nombre)});
    // Both accounts are active ('A') and have distinct ledger accounts; CHEQUEFINAL holds the last
    // cheque used, so the next egress on kBanco takes 1043 and the next on kBanco2 takes 501.
    Db::exec(db(), QStringLiteral("INSERT INTO CUENTABANCARIA (CUENTABANCARIA, CODIGOCOMPANIA, NITBANCO, NITTITULAR, "
                                  "CUENTACONTABLE, SUCURSAL, CODIGOCIUDAD, CHEQUEFINAL, ESTADO) VALUES "
                                  "(?, ?, 860034313, 900417238, '11100501', 'CENTRO', 11001, 1042, 'A')"),
             {kBanco, kCia});
    Db::exec(db(), QStringLiteral("INSERT INTO CUENTABANCARIA (CUENTABANCARIA, CODIGOCOMPANIA, NITBANCO, NITTITULAR, "
                                  "CUENTACONTABLE, SUCURSAL, CODIGOCIUDAD, CHEQUEFINAL, ESTADO) VALUES "
                                  "(?, ?, 860007738, 900417238, '11100502', 'NORTE', 11001, 500, 'A')"),
             {kBanco2, kCia});
}

// Runs before every case. Vouchers, egress rows and paid authorisations from earlier cases stay;
// only the state a new egress would pick up is reset, by marking every pending ('N' or 'D')
// authorisation 'X'.
void TstEgresses::init()
{
    // Each case starts with no pending authorisation and the fixture's counters.
    Db::exec(db(), QStringLiteral("UPDATE SOLICITUDCHEQUE SET STATUS = 'X' WHERE CODIGOCOMPANIA = ? AND STATUS IN "
                                  "('N', 'D')"),
             {kCia});
    // Resetting the counters makes each case's first cheque 1043 on kBanco and 501 on kBanco2,
    // whatever earlier cases drew.
    Db::exec(db(), QStringLiteral("UPDATE CUENTABANCARIA SET CHEQUEFINAL = 1042 WHERE CUENTABANCARIA = ?"), {kBanco});
    Db::exec(db(), QStringLiteral("UPDATE CUENTABANCARIA SET CHEQUEFINAL = 500 WHERE CUENTABANCARIA = ?"), {kBanco2});
}

// Inserts one unpaid authorisation (EGRESO 0) of kCia dated June 1 of the open year. Its concept
// 'Pago factura n' and document 'F-n' come back as DETALLE and DOCUMENTO of the voucher lines;
// cuenta 'N' stands for the suppliers' account 220505, and nc 'S' marks a credit note, which the
// egress credits instead of debiting.
int TstEgresses::solicitud(double valor, bool nc, const QString &cuenta, const QString &status, double nit1,
                           double nit, int cxp, const QString &banco)
{
    const int n = ++m_siguiente;
    Db::exec(db(), QStringLiteral("INSERT INTO SOLICITUDCHEQUE (CODIGOCOMPANIA, CONSECUTIVO, NIT, NIT1, FECHA, VALOR, "
                                  "CONCEPTO, STATUS, CUENTA, EGRESO, DOCUMENTO, CXP, NC, CUENTABANCARIA, PLACA) VALUES "
                                  "(?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ' ')"),
             {kCia, n, nit, nit1, QDateTime(QDate(m_ano, 6, 1), QTime(0, 0)), valor,
              QStringLiteral("Pago factura %1").arg(n), status, cuenta, QStringLiteral("F-%1").arg(n), cxp,
              nc ? QStringLiteral("S") : QStringLiteral("N"), banco});
    return n;
}

// Inserts a payable of kProveedor worth 1000, with balance 0 and PAGADO 'S'; girar records an
// instalment against it, and anula shows a void turning PAGADO back to 'N'.
int TstEgresses::cxp()
{
    const int n = ++m_cxp;
    Db::exec(db(), QStringLiteral("INSERT INTO CXP (CONSECUTIVO, CODIGOCOMPANIA, NUMERODOCUMENTO, VALOR, SALDO, PAGADO, "
                                  "CODIGOTIPODOCUMENTO, NITAUTORIZACION, NIT) VALUES (?, ?, ?, 1000, 0, 'S', 'CP', 1, ?)"),
             {n, kCia, QStringLiteral("FP-%1").arg(n), kProveedor});
    return n;
}

// Renders a voucher's lines, ordered by ITEM, one per row as 'CUENTA TIPO VALOR DOCUMENTO DETALLE'
// with two decimals, so a whole voucher compares as one string; an empty DOCUMENTO leaves two
// spaces, as in '51359501 D 250.00  Aseo', and a voucher without lines gives an empty string.
QString TstEgresses::lineas(const QString &tipo, int numero) const
{
    QStringList r;
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CUENTA, TIPO, VALOR, DOCUMENTO, DETALLE FROM MOVIMIENTOCONTABLE "
                                                "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                                "NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                           {kCia, tipo, numero});
    while (Db::next(q))
        r << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(Db::text(q, 0), Db::text(q, 1))
                 .arg(q.value(2).toDouble(), 0, 'f', 2)
                 .arg(Db::text(q, 3), Db::text(q, 4));
    return r.join(QLatin1Char('\n'));
}

// Default request: kBeneficiario on kBanco with the CE type, the egress dated July 15 and the
// cheque July 16 of the open year; every other field keeps Pedido's defaults. girar checks find
// these two dates in FECHAEGRESO and FECHA of EGRESOS.
Egresos::Pedido TstEgresses::pedido(double beneficiario) const
{
    Egresos::Pedido p;
    p.compania = kCia;
    p.tipo = kTipo;
    p.beneficiario = beneficiario;
    p.cuentaBancaria = kBanco;
    p.fechaEgreso = QDate(m_ano, 7, 15);
    p.fechaCheque = QDate(m_ano, 7, 16);
    return p;
}

// One authorisation per element: "VALOR NC CUENTA STATUS [NIT1 NIT]".
void TstEgresses::girar_data()
{
    // Per row: the authorisations to create, the discount, the voucher type, the expected message
    // (empty on success), the expected lines, the egress value and CHEQUEFINAL afterwards.
    QTest::addColumn<QStringList>("solicitudes");
    QTest::addColumn<double>("descuento");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("lineas");   // %1, %2, %3: the authorisations' numbers
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("chequeFinal");   // of the bank account afterwards
    // Bank credit 900 = 700 + 400 − 100 credit note − 100 discount. The 700 with cuenta N goes to
    // 220505, the credit note is credited, the discount is credited to 41750201, and cheque 1043
    // is the counter 1042 plus one.
    QTest::newRow("nota credito y descuento")
        << QStringList{"700 N N N", "400 N 51359501 N", "100 S 51359501 N"} << 100.0 << kTipo << QString()
        << "220505 D 700.00 F-%1 Pago factura %1\n"
           "51359501 D 400.00 F-%2 Pago factura %2\n"
           "51359501 C 100.00 F-%3 Pago factura %3\n"
           "41750201 C 100.00 F-%3 Descuento Pronto Pago\n"
           "11100501 C 900.00 1043 Pago factura %3"
        << 900.0 << 1043;
    // STATUS D: the bank line still carries 1043 as its document, but CHEQUEFINAL stays 1042, so
    // no cheque number is consumed.
    QTest::newRow("dispersion no gasta cheque")
        << QStringList{"500 N 51359501 D"} << 0.0 << kTipo << QString()
        << "51359501 D 500.00 F-%1 Pago factura %1\n"
           "11100501 C 500.00 1043 Pago factura %1"
        << 500.0 << 1042;
    // No pending authorisation for the beneficiary: the refusal leaves everything unchanged.
    QTest::newRow("nada asignado") << QStringList{} << 0.0 << kTipo << "No asignado ningun pago al Egreso" << QString()
                                   << 0.0 << 1042;
    // A lone credit note counts as nothing to pay and gets the same message as an empty request.
    QTest::newRow("solo una nota credito") << QStringList{"300 S N N"} << 0.0 << kTipo
                                           << "No asignado ningun pago al Egreso" << QString() << 0.0 << 1042;
    // 100 paid minus a 100 discount leaves 0, which is refused with a message of its own.
    QTest::newRow("el descuento lo lleva a cero")
        << QStringList{"100 N N N"} << 100.0 << kTipo << "No ha asignado Ningun pago el Egreso Esta en Cero (0)"
        << QString() << 0.0 << 1042;
    // The second authorisation names kSinTerceros as NIT; the message quotes its consecutive
    // through %2, and the whole egress is refused, the first authorisation included.
    QTest::newRow("tercero que no esta en terceros")
        << QStringList{"100 N N N", "200 N N N 800100300 800999999"} << 0.0 << kTipo
        << "La autorización %2: el tercero 800999999 no existe en Terceros" << QString() << 0.0 << 1042;
    // ZN exists but is not a disbursement type, so girar refuses the type.
    QTest::newRow("tipo que no es de egresos")
        << QStringList{"100 N N N"} << 0.0 << QStringLiteral("ZN")
        << "El Tipo de Comprobante No esta Definido (Perametros Generales / Crear Compañia / Consecutivos)" << QString()
        << 0.0 << 1042;
}

void TstEgresses::girar()
{
    QFETCH(QStringList, solicitudes);
    QFETCH(double, descuento);
    QFETCH(QString, tipo);
    QFETCH(QString, error);
    QFETCH(QString, lineas);
    QFETCH(double, valor);
    QFETCH(int, chequeFinal);

    // ns and cxps hold, in row order, each authorisation's consecutive and the payable created for
    // it.
    QVector<int> ns;
    QVector<int> cxps;
    for (const QString &s : solicitudes) {
        const QStringList c = s.split(QLatin1Char(' '));
        // Each authorisation gets a payable of its own, so its instalment can be looked up by
        // payable alone afterwards.
        const int pagar = cxp();
        cxps << pagar;
        ns << solicitud(c[0].toDouble(), c[1] == QLatin1String("S"), c[2], c[3],
                        c.size() > 4 ? c[4].toDouble() : kBeneficiario, c.size() > 5 ? c[5].toDouble() : kProveedor,
                        pagar);
    }
    // Replaces %1, %2, … in the expected text with the real consecutives; with ns = {90005,
    // 90006}, '%2' becomes '90006'.
    auto conNumeros = [&ns](QString t) {
        for (int i = 0; i < ns.size(); ++i)
            t.replace(QStringLiteral("%%1").arg(i + 1), QString::number(ns[i]));
        return t;
    };
    // Snapshots taken before girar, so both branches can tell what it added.
    const int antes = maxCe();
    const int egresosAntes = entero(db(), QStringLiteral("SELECT COUNT(*) FROM EGRESOS"));
    Egresos::Pedido p = pedido();
    p.tipo = tipo;
    p.descuento = descuento;
    // User 7 is passed to the generator; the success path checks that it comes back as ELABORADO
    // '7' on the egress row.
    const Egresos::Resultado r = Egresos::Generador(db(), 7).girar(p);
    QCOMPARE(r.mensaje, conNumeros(error));
    // Checked for every row, success or refusal, to show when a cheque number is consumed.
    QCOMPARE(entero(db(), QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ?"), {kBanco}),
             chequeFinal);
    // On refusal nothing may be written: no voucher, no egress row, and every authorisation still
    // pending with EGRESO 0.
    if (!error.isEmpty()) {
        QVERIFY(!r.ok);
        QCOMPARE(maxCe(), antes);   // nothing written
        QCOMPARE(entero(db(), QStringLiteral("SELECT COUNT(*) FROM EGRESOS")), egresosAntes);
        for (int n : ns)
            QVERIFY(entero(db(), QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND "
                                                "CONSECUTIVO = ? AND STATUS IN ('N', 'D') AND EGRESO = 0"),
                           {kCia, n})
                    == 1);
        return;
    }
    QVERIFY(r.ok);
    // The new egress number is one above the highest CE voucher, and the cheque is 1043 even for
    // the STATUS D row.
    QCOMPARE(r.numero, antes + 1);
    QCOMPARE(r.cheque, 1043);
    QCOMPARE(r.valor, valor);
    QCOMPARE(this->lineas(kTipo, r.numero), conNumeros(lineas));
    // Balanced, the header's totals those of the lines.
    QSqlQuery h = Db::exec(db(), QStringLiteral("SELECT VALORDB, VALORCR, FECHA, DESCRIPCION FROM COMPROBANTECONTABLE "
                                                "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                                "NUMEROCOMPROBANTE = ?"),
                           {kCia, kTipo, r.numero});
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toDouble(), h.value(1).toDouble());
    QCOMPARE(h.value(2).toDate(), QDate(m_ano, 7, 15));
    // The header's description is the fixed text 'Egreso', read from a blob column.
    QCOMPARE(Db::blobText(h, 3), QStringLiteral("Egreso"));
    QSqlQuery e = Db::exec(db(), QStringLiteral("SELECT NUMEROCHEQUE, VALOR, NIT, CUENTABANCARIA, FECHA, FECHAEGRESO, "
                                                "STATUS, ELABORADO FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND "
                                                "NUMEROEGRESO = ?"),
                           {kCia, r.numero});
    QVERIFY(e.next());
    QCOMPARE(e.value(0).toInt(), 1043);
    QCOMPARE(e.value(1).toDouble(), valor);
    QCOMPARE(e.value(2).toDouble(), kBeneficiario);
    QCOMPARE(Db::text(e, 3), kBanco);
    QCOMPARE(e.value(4).toDate(), QDate(m_ano, 7, 16));
    QCOMPARE(e.value(5).toDate(), QDate(m_ano, 7, 15));
    QCOMPARE(Db::text(e, 6), QStringLiteral("N"));
    QCOMPARE(Db::text(e, 7), QStringLiteral("7"));
    // The company's egress counter CSEGRESOS ends equal to the new number.
    QCOMPARE(entero(db(), QStringLiteral("SELECT CSEGRESOS FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}), r.numero);
    for (int i = 0; i < ns.size(); ++i) {
        QSqlQuery s = Db::exec(db(), QStringLiteral("SELECT STATUS, EGRESO FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? "
                                                    "AND CONSECUTIVO = ?"),
                               {kCia, ns[i]});
        QVERIFY(s.next());
        // Every paid authorisation turns to STATUS S and records the egress number in EGRESO,
        // which later refusals quote as 'ya fue pagada en el egreso n'.
        QCOMPARE(Db::text(s, 0), QStringLiteral("S"));
        QCOMPARE(s.value(1).toInt(), r.numero);
        // One instalment of the payable, recording the authorisation that paid it.
        QSqlQuery a = Db::exec(db(), QStringLiteral("SELECT NUMEROABONO, VALOR, SOLICITUDCHEQUE, CODIGOEMPRESAINTER, FECHA "
                                                    "FROM CXPABONOS WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                               {kCia, cxps[i]});
        QVERIFY(a.next());
        // Instalment number 1, for the authorisation's full value and dated on the egress date; a
        // second row would mean a double payment.
        QCOMPARE(a.value(0).toInt(), 1);
        QCOMPARE(a.value(1).toDouble(), solicitudes[i].split(QLatin1Char(' '))[0].toDouble());
        QCOMPARE(a.value(2).toInt(), ns[i]);
        QCOMPARE(Db::text(a, 3), kCia);
        QCOMPARE(a.value(4).toDate(), QDate(m_ano, 7, 15));
        QVERIFY(!a.next());
    }
}

void TstEgresses::numeroTecleadoYaUsado_data()
{
    QTest::addColumn<bool>("conComprobante");   // else only an EGRESOS row holds it
    QTest::newRow("comprobante existente") << true;
    QTest::newRow("fila de egresos sin comprobante") << false;
}

// A typed number already taken must be refused before any writing, whether a voucher holds the
// number or only an EGRESOS row does.
void TstEgresses::numeroTecleadoYaUsado()
{
    QFETCH(bool, conComprobante);
    int numero = 0;
    if (conComprobante) {
        numero = entero(db(), QStringLiteral("SELECT MIN(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE WHERE "
                                             "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                        {kCia, kTipo});
        QVERIFY(numero > 0);
    } else {
        // No voucher is created under 99001 here; the inserted EGRESOS row alone holds the number.
        numero = 99001;
        Db::exec(db(), QStringLiteral("INSERT INTO EGRESOS (NUMEROEGRESO, CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, VALOR, "
                                      "CUENTABANCARIA, NUMEROCHEQUE) VALUES (?, ?, ?, 10, ?, 7)"),
                 {numero, kCia, kTipo, kBanco});
    }
    const int pagada = solicitud(800);
    // The lines under the number before the call; they must be identical afterwards, so the
    // existing voucher is not touched.
    const QString antes = lineas(kTipo, numero);
    Egresos::Pedido p = pedido();
    p.numero = numero;
    const Egresos::Resultado r = Egresos::Generador(db(), 1).girar(p);
    QCOMPARE(r.mensaje, QStringLiteral("Egreso Ya Generado"));
    QCOMPARE(lineas(kTipo, numero), antes);
    // The authorisation stays pending, free for another egress.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT STATUS || EGRESO FROM SOLICITUDCHEQUE WHERE "
                                                           "CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                                      {kCia, pagada})),
             QStringLiteral("N0"));
}

void TstEgresses::solicitudesElegidas()
{
    // Chooses authorisations by consecutive instead of taking every pending one of the beneficiary
    // and account. The first request pays only s1 and s2, 100 + 200 = 300, and leaves s3 pending;
    // the later requests show that a stranger's or an already paid authorisation makes the whole
    // request fail.
    const int s1 = solicitud(100), s2 = solicitud(200), s3 = solicitud(400);
    const int ajena = solicitud(50, false, QStringLiteral("N"), QStringLiteral("N"), kOtroBeneficiario);
    Egresos::Pedido p = pedido();
    p.solicitudes = {s2, s1, s2};   // one named twice is paid once
    const Egresos::Resultado r = Egresos::Generador(db(), 1).girar(p);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.valor, 300.0);
    // Lines come out in consecutive order (s1 before s2) even though s2 was named first, and the
    // bank line carries the last authorisation's concept.
    QCOMPARE(lineas(kTipo, r.numero), QStringLiteral("51359501 D 100.00 F-%1 Pago factura %1\n"
                                                     "51359501 D 200.00 F-%2 Pago factura %2\n"
                                                     "11100501 C 300.00 1043 Pago factura %2")
                                          .arg(s1)
                                          .arg(s2));
    p.solicitudes = {s3, ajena};
    // ajena belongs to kOtroBeneficiario, so the mixed request is refused, and s3, named with it,
    // is not paid.
    QCOMPARE(Egresos::Generador(db(), 1).girar(p).mensaje,
             QStringLiteral("La autorización %1 no es del beneficiario 800100300 con la cuenta bancaria 001-45871-2")
                 .arg(ajena));
    p.solicitudes = {s1};
    // r.numero is quoted so the user can find the egress that already paid s1.
    QCOMPARE(Egresos::Generador(db(), 1).girar(p).mensaje,
             QStringLiteral("La autorización %1 ya fue pagada en el egreso %2").arg(s1).arg(r.numero));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT STATUS FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? "
                                                           "AND CONSECUTIVO = ?"),
                                      {kCia, s3})),
             QStringLiteral("N"));
}

// Voiding must reverse only this egress (its lines, its instalments and its value) and leave the
// earlier egress on payable A as it was.
void TstEgresses::anula()
{
    // Payable A was paid in part by an earlier egress; this egress pays the
    // rest of A and payable B.
    const int a = cxp(), b = cxp();
    const int previa = solicitud(300, false, QStringLiteral("N"), QStringLiteral("N"), kOtroBeneficiario, kProveedor, a);
    Egresos::Pedido p0 = pedido(kOtroBeneficiario);
    // This first egress takes cheque 1043 on kBanco, so the egress under test gets 1044.
    const Egresos::Resultado anterior = Egresos::Generador(db(), 1).girar(p0);
    QVERIFY2(anterior.ok, qPrintable(anterior.mensaje));
    const int s1 = solicitud(700, false, QStringLiteral("N"), QStringLiteral("N"), kBeneficiario, kProveedor, a);
    const int s2 = solicitud(250, false, QStringLiteral("51359501"), QStringLiteral("N"), kBeneficiario, kProveedor, b);
    // Pays s1 (700 to 220505 on payable A) and s2 (250 to 51359501 on payable B): two debits and
    // one bank credit of 950, three lines in all.
    const Egresos::Resultado r = Egresos::Generador(db(), 1).girar(pedido());
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.lineas, 3);

    const Egresos::Resultado v = Egresos::Generador(db(), 1).anular(kCia, kTipo, r.numero);
    QVERIFY2(v.ok, qPrintable(v.mensaje));
    QCOMPARE(v.lineas, 3);
    // The void appends one reversing line per original line, with debit and credit swapped and the
    // detail prefixed 'Anulacion ', under the same voucher number; the six lines sum to zero.
    QCOMPARE(lineas(kTipo, r.numero),
             QStringLiteral("220505 D 700.00 F-%1 Pago factura %1\n"
                            "51359501 D 250.00 F-%2 Pago factura %2\n"
                            "11100501 C 950.00 1044 Pago factura %2\n"
                            "220505 C 700.00 F-%1 Anulacion Pago factura %1\n"
                            "51359501 C 250.00 F-%2 Anulacion Pago factura %2\n"
                            "11100501 D 950.00 1044 Anulacion Pago factura %2")
                 .arg(s1)
                 .arg(s2));
    QCOMPARE(real(db(), QStringLiteral("SELECT SUM(VALORDEBITO) - SUM(VALORCREDITO) FROM MOVIMIENTOCONTABLE WHERE "
                                         "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                    {kCia, kTipo, r.numero}),
             0.0);
    // The egress row is kept, but its value drops to 0.
    QCOMPARE(real(db(), QStringLiteral("SELECT VALOR FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"),
                    {kCia, r.numero}),
             0.0);
    // This egress's instalments are zeroed, the earlier egress's one is not.
    auto abono = [this](int pagar, int sol) {
        return real(db(), QStringLiteral("SELECT VALOR FROM CXPABONOS WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ? "
                                           "AND SOLICITUDCHEQUE = ?"),
                      {kCia, pagar, sol});
    };
    QCOMPARE(abono(a, previa), 300.0);
    QCOMPARE(abono(a, s1), 0.0);
    QCOMPARE(abono(b, s2), 0.0);
    // Both payables go back to PAGADO 'N', A included, even though its earlier 300 instalment
    // stays.
    for (int pagar : {a, b})
        QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT PAGADO FROM CXP WHERE CODIGOCOMPANIA = ? AND "
                                                               "CONSECUTIVO = ?"),
                                          {kCia, pagar})),
                 QStringLiteral("N"));
    QCOMPARE(real(db(), QStringLiteral("SELECT VALOR FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"),
                    {kCia, anterior.numero}),
             300.0);

    // Voiding twice is refused and adds nothing.
    const Egresos::Resultado otra = Egresos::Generador(db(), 1).anular(kCia, kTipo, r.numero);
    // The second void is refused by message, and the line count stays at 6: three originals plus
    // three reversals.
    QCOMPARE(otra.mensaje, QStringLiteral("Comprobante ya Anulado"));
    QCOMPARE(entero(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                         "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                    {kCia, kTipo, r.numero}),
             6);
}

void TstEgresses::anulaRechazos_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("error");
    QTest::newRow("no existe") << 0 << "Egreso No existe";
    QTest::newRow("sin comprobante") << 1 << "Comprobante no sentado en contabilidad";
    QTest::newRow("sin autorizaciones") << 2 << "Solicitud No existe";
}

// Each refusal happens before anything is written: the number's line count and the EGRESOS value
// of 10 must stay unchanged.
void TstEgresses::anulaRechazos()
{
    QFETCH(int, caso);
    QFETCH(QString, error);
    // caso 0 uses 99500 with no EGRESOS row; caso 1 uses 99501 with an EGRESOS row and no voucher;
    // caso 2 uses the type's lowest voucher number plus one.
    int numero = 99500 + caso;
    if (caso == 2)   // a ledger voucher of the type with an egress row but no authorisation
        numero = entero(db(), QStringLiteral("SELECT MIN(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE WHERE "
                                             "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                        {kCia, kTipo})
                 + 1;
    // Cases 1 and 2 get an EGRESOS row of value 10 under the number, which the final check expects
    // to survive the refused void.
    if (caso > 0)
        Db::exec(db(), QStringLiteral("INSERT INTO EGRESOS (NUMEROEGRESO, CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, VALOR, "
                                      "CUENTABANCARIA) VALUES (?, ?, ?, 10, ?)"),
                 {numero, kCia, kTipo, kBanco});
    const int lineasAntes = entero(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
                                                        "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                                   {kCia, kTipo, numero});
    // Expected messages by case: 0, the egress does not exist; 1, the voucher was never posted; 2,
    // there is no authorisation behind the egress.
    const Egresos::Resultado r = Egresos::Generador(db(), 1).anular(kCia, kTipo, numero);
    QCOMPARE(r.mensaje, error);
    QVERIFY(!r.ok);
    QCOMPARE(entero(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                         "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                    {kCia, kTipo, numero}),
             lineasAntes);
    if (caso > 0)
        QCOMPARE(real(db(), QStringLiteral("SELECT VALOR FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"),
                        {kCia, numero}),
                 10.0);
}

// The first generator is interrupted by its hook while another generator, on another connection,
// pays the same authorisation and returns; the first must then detect the payment and write
// nothing.
void TstEgresses::mismaAutorizacionAlMismoTiempo()
{
    // A second user, on its own connection and with its own disbursement
    // type, pays the same authorisation while the first user's egress is
    // half-way through its transaction.
    const int s = solicitud(640);
    TestDb::Connection otro(m_path);
    Egresos::Resultado delOtro;
    Egresos::Generador primero(db(), 1);
    bool hecho = false;
    // Generador calls antesDeBloquear during girar; hecho makes the nested payment run once even
    // if the hook is called again, and QVERIFY(hecho) below proves it was called.
    primero.antesDeBloquear = [&] {
        if (hecho)
            return;
        hecho = true;
        Egresos::Pedido p = pedido();
        p.tipo = kOtroTipo;
        // User 2 with kOtroTipo on the second connection; its results are read back through the
        // first connection afterwards, so they are committed by the time the first payer resumes.
        delOtro = Egresos::Generador(otro.db(), 2).girar(p);
    };
    const int antes = maxCe();
    const Egresos::Resultado r = primero.girar(pedido());
    QVERIFY(hecho);
    QVERIFY2(delOtro.ok, qPrintable(delOtro.mensaje));
    // The first payer refuses with the other egress's number and 'por otro usuario', adds no CE
    // voucher, and the authorisation points at the other egress.
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, QStringLiteral("La autorización %1 ya fue pagada en el egreso %2 por otro usuario")
                            .arg(s)
                            .arg(delOtro.numero));
    QCOMPARE(maxCe(), antes);
    QCOMPARE(entero(db(), QStringLiteral("SELECT EGRESO FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                    {kCia, s}),
             delOtro.numero);
    QCOMPARE(lineas(kOtroTipo, delOtro.numero),
             QStringLiteral("51359501 D 640.00 F-%1 Pago factura %1\n11100501 C 640.00 1043 Pago factura %1").arg(s));
    // Only the other payer's cheque 1043 is consumed; the refused egress draws none.
    QCOMPARE(entero(db(), QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ?"), {kBanco}),
             1043);
}

// Two payers with different beneficiaries on the same bank account: both must succeed with
// consecutive cheques and neither may reuse the other's.
void TstEgresses::dosEgresosUnaCuentaAlMismoTiempo()
{
    const int uno = solicitud(100, false, QStringLiteral("N"), QStringLiteral("N"), kBeneficiario);
    const int dos = solicitud(200, false, QStringLiteral("N"), QStringLiteral("N"), kOtroBeneficiario);
    TestDb::Connection otro(m_path);
    Egresos::Resultado delOtro;
    Egresos::Generador primero(db(), 1);
    bool hecho = false;
    primero.antesDeBloquear = [&] {
        if (hecho)
            return;
        hecho = true;
        Egresos::Pedido p = pedido(kOtroBeneficiario);
        p.tipo = kOtroTipo;
        delOtro = Egresos::Generador(otro.db(), 2).girar(p);
    };
    const Egresos::Resultado r = primero.girar(pedido());
    QVERIFY2(delOtro.ok, qPrintable(delOtro.mensaje));
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // The nested payer finishes first and gets 1043; the first payer, resumed after the hook, gets
    // 1044, so its cheque is drawn after the hook and not before it.
    QCOMPARE(delOtro.cheque, 1043);
    QCOMPARE(r.cheque, 1044);
    QCOMPARE(entero(db(), QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ?"), {kBanco}),
             1044);
    QCOMPARE(lineas(kTipo, r.numero),
             QStringLiteral("220505 D 100.00 F-%1 Pago factura %1\n11100501 C 100.00 1044 Pago factura %1").arg(uno));
    QCOMPARE(lineas(kOtroTipo, delOtro.numero),
             QStringLiteral("220505 D 200.00 F-%1 Pago factura %1\n11100501 C 200.00 1043 Pago factura %1").arg(dos));
}

// Eight separate runs of the command-line program, four per thread, race on kBanco; each must
// succeed, and the cheques must come out 1043 to 1050 with no gap or repeat.
void TstEgresses::dosProcesosUnaCuenta()
{
    // Two programs post egresses on one bank account at the same time, each
    // egress a separate corvela-cli run for a beneficiary of its own.
    constexpr int kCada = 4;
    // A distinct NIT per run: k = 0 gives 800300001–800300004 and k = 1 gives 800300005–800300008,
    // so each run pays exactly one authorisation.
    auto beneficiario = [](int k, int i) { return 800300001.0 + k * kCada + i; };
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < kCada; ++i) {
            Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, RAZONSOCIAL) VALUES (?, 'BENEFICIARIO EN PARALELO')"),
                     {beneficiario(k, i)});
            // Values 10 to 13, matching the '1[0-3],00' in the output pattern.
            solicitud(10 + i, false, QStringLiteral("N"), QStringLiteral("N"), beneficiario(k, i));
        }
    // Each thread appends only to its own runs[k], so the two threads never share a container.
    QVector<CliRun> runs[2];
    auto corrida = [&](int k) {
        for (int i = 0; i < kCada; ++i)
            runs[k].append(runCorvelaCli({QStringLiteral("egreso"), m_path, QStringLiteral("--compania"), kCia,
                                          QStringLiteral("--tipo"), kTipo, QStringLiteral("--nit"),
                                          QString::number(qint64(beneficiario(k, i))), QStringLiteral("--banco"), kBanco,
                                          QStringLiteral("--fecha"), QDate(m_ano, 10, 1).toString(Qt::ISODate)},
                                         120000));
    };
    std::thread a(corrida, 0), b(corrida, 1);
    a.join();
    b.join();
    // Expected output: a single line with the egress number, the cheque and the value, the value
    // printed with a decimal comma.
    const QRegularExpression patron(QStringLiteral("^Egreso (\\d+): cheque (\\d+), valor 1[0-3],00\n$"));
    QSet<int> cheques, egresos;
    for (const QVector<CliRun> &rs : runs)
        for (const CliRun &r : rs) {
            QVERIFY2(r.status == 0, qPrintable(QStringLiteral("estado %1: %2").arg(r.status).arg(r.err)));
            const QRegularExpressionMatch m = patron.match(r.out);
            QVERIFY2(m.hasMatch(), qPrintable(r.out));
            egresos.insert(m.captured(1).toInt());
            cheques.insert(m.captured(2).toInt());
        }
    // Eight distinct egress numbers: no two runs wrote the same egress.
    QCOMPARE(egresos.size(), 2 * kCada);
    QSet<int> esperados;
    for (int c = 1043; c <= 1050; ++c)
        esperados.insert(c);
    // 1042 + 8 = 1050, each cheque in between used once.
    QCOMPARE(cheques, esperados);
    QCOMPARE(entero(db(), QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ?"), {kBanco}),
             1050);
    // Every pending authorisation is paid by the runs; init had already retired the older ones.
    QCOMPARE(entero(db(), QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND STATUS IN "
                                         "('N', 'D')"),
                    {kCia}),
             0);
}

// Lists the egresses between two dates with each row's bank account, ledger account, cheque and
// beneficiary name, and totals them.
void TstEgresses::relacionDiaria()
{
    // Egresses of a year no other case uses.
    const int ano = m_ano + 3;
    // Inserts an egress row directly, bypassing the generator, with both dates on day dia of
    // February.
    auto egreso = [&](int n, const QString &banco, double valor, int dia, int cheque) {
        Db::exec(db(), QStringLiteral("INSERT INTO EGRESOS (NUMEROEGRESO, CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, FECHA, "
                                      "FECHAEGRESO, NUMEROCHEQUE, VALOR, STATUS, CUENTABANCARIA, NIT) VALUES (?, ?, ?, ?, ?, "
                                      "?, ?, 'N', ?, ?)"),
                 {n, kCia, kTipo, QDateTime(QDate(ano, 2, dia), QTime(0, 0)), QDateTime(QDate(ano, 2, dia), QTime(0, 0)),
                  cheque, valor, banco, kBeneficiario});
    };
    egreso(98003, kBanco, 250000, 10, 2001);
    egreso(98001, kBanco2, 400000, 11, 601);
    egreso(98002, kBanco, 350000, 11, 2002);
    // Day 12 falls after the 10–11 range, so it must neither appear nor count.
    egreso(98004, kBanco, 999, 12, 2003);   // after the range
    const Egresos::Generador g(db(), 1);
    // Orden::Egresos sorts by egress number, so 98001 comes first although it was inserted second.
    const Egresos::Relacion porEgreso = g.relacion(kCia, QDate(ano, 2, 10), QDate(ano, 2, 11), Egresos::Orden::Egresos);
    QStringList orden;
    for (const Egresos::FilaRelacion &f : porEgreso.filas)
        orden << QStringLiteral("%1 %2 %3 %4 %5").arg(f.numero).arg(f.cuentaBancaria, f.cuentaContable).arg(f.cheque).arg(f.beneficiario);
    QCOMPARE(orden, QStringList({"98001 204-98713-5 11100502 601 BENEFICIARIO UNO LTDA",
                                 "98002 001-45871-2 11100501 2002 BENEFICIARIO UNO LTDA",
                                 "98003 001-45871-2 11100501 2001 BENEFICIARIO UNO LTDA"}));
    // 250000 + 400000 + 350000 = 1000000, with 98004's 999 excluded; tresPorMil is 3000, three
    // thousandths of the total.
    QCOMPARE(porEgreso.total, 1000000.0);
    QCOMPARE(porEgreso.tresPorMil, 3000.0);
    const Egresos::Relacion porCuenta = g.relacion(kCia, QDate(ano, 2, 10), QDate(ano, 2, 11), Egresos::Orden::Cuenta);
    QStringList numeros;
    for (const Egresos::FilaRelacion &f : porCuenta.filas)
        numeros << QString::number(f.numero);
    // Orden::Cuenta puts kBanco's egresses, 98002 then 98003 in number order, before kBanco2's
    // 98001.
    QCOMPARE(numeros, QStringList({"98002", "98003", "98001"}));
}

// Looks a cheque up by bank account and number after paying one on kBanco2.
void TstEgresses::consultaCheque()
{
    const int s = solicitud(321.5, false, QStringLiteral("N"), QStringLiteral("N"), kBeneficiario);
    Q_UNUSED(s);
    Egresos::Pedido p = pedido();
    p.cuentaBancaria = kBanco2;
    // Authorisations of the second bank account.
    Db::exec(db(), QStringLiteral("UPDATE SOLICITUDCHEQUE SET CUENTABANCARIA = ? WHERE CODIGOCOMPANIA = ? AND "
                                  "CONSECUTIVO = ?"),
             {kBanco2, kCia, s});
    // kBanco2's counter is 500 after init, so this egress draws cheque 501.
    const Egresos::Resultado r = Egresos::Generador(db(), 1).girar(p);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    const Egresos::Generador g(db(), 1);
    const Egresos::Cheque c = g.consultaCheque(kCia, kBanco2, 501);
    QVERIFY(c.encontrado);
    QCOMPARE(c.numero, r.numero);
    QCOMPARE(c.beneficiario, QStringLiteral("BENEFICIARIO UNO LTDA"));
    QCOMPARE(c.valor, 321.5);
    QCOMPARE(c.fechaCheque, QDate(m_ano, 7, 16));
    // Cheque numbers belong to an account: 501 on kBanco is not found and comes back with a
    // message.
    const Egresos::Cheque no = g.consultaCheque(kCia, kBanco, 501);
    QVERIFY(!no.encontrado);
    QCOMPARE(no.mensaje, QStringLiteral("Cheque no existe!"));
}

// Turns a ledger voucher's cash line into a bank payment with a cheque, after first making that
// attempt fail to show that nothing partial is kept.
void TstEgresses::egresoDeComprobante()
{
    // A disbursement voucher entered in the ledger, paid from the cash account.
    Voucher v;
    v.compania = kCia;
    v.tipo = kOtroTipo;
    v.fecha = QDateTime(QDate(m_ano, 8, 3), QTime(0, 0));
    VoucherLine gasto = VoucherLine::debito(QStringLiteral("51359501"), 250, QStringLiteral("Aseo"));
    gasto.nit = kBeneficiario;
    VoucherLine caja = VoucherLine::credito(QStringLiteral("11050501"), 250, QStringLiteral("Aseo"));
    caja.nit = kBeneficiario;
    v.lineas << gasto << caja;
    const int n = VoucherWriter(db(), 1).crear(v);
    Egresos::Generador g(db(), 1);
    auto listada = [&] {
        for (const Egresos::LineaSinEgreso &l : g.comprobantesSinEgreso(kCia))
            if (l.tipo == kOtroTipo && l.numero == n)
                return QStringLiteral("%1 %2 %3 %4").arg(l.item).arg(l.cuenta).arg(l.valor).arg(l.fecha.toString(Qt::ISODate));
        return QString();
    };
    // Before the egress the voucher is listed by its item 2, the cash credit of 250 to 11050501,
    // with the voucher's date.
    QCOMPARE(listada(), QStringLiteral("2 11050501 250 %1").arg(QDate(m_ano, 8, 3).toString(Qt::ISODate)));
    {
        // The egress row refused by the database: the user reads the
        // Part's sentence and nothing is kept (line, cheque counter).
        FallaInyectada falla(db(), QStringLiteral("EGRESOS"), QStringLiteral("INSERT"));
        // Item 2 is the line to be paid through kBanco2.
        const Egresos::Resultado fallo = g.desdeComprobante(kCia, kOtroTipo, n, 2, kBanco2);
        QVERIFY(!fallo.ok);
        QVERIFY2(fallo.mensaje.startsWith(QStringLiteral("Error De Generacion\n")), qPrintable(fallo.mensaje));
        // The cash line is still 11050501 with no document and the counter is still 500: the
        // failed attempt changed neither.
        QCOMPARE(lineas(kOtroTipo, n), QStringLiteral("51359501 D 250.00  Aseo\n11050501 C 250.00  Aseo"));
        QCOMPARE(entero(db(), QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ?"), {kBanco2}),
                 500);
    }
    const Egresos::Resultado r = g.desdeComprobante(kCia, kOtroTipo, n, 2, kBanco2);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.cheque, 501);
    // The paid line now credits 11100502, kBanco2's ledger account, with cheque 501 as its
    // document; the expense line is untouched.
    QCOMPARE(lineas(kOtroTipo, n), QStringLiteral("51359501 D 250.00  Aseo\n11100502 C 250.00 501 Aseo"));
    QSqlQuery e = Db::exec(db(), QStringLiteral("SELECT NUMEROCHEQUE, VALOR, NIT, CUENTABANCARIA, FECHAEGRESO FROM "
                                                "EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"),
                           {kCia, n});
    QVERIFY(e.next());
    QCOMPARE(e.value(0).toInt(), 501);
    QCOMPARE(e.value(1).toDouble(), 250.0);
    QCOMPARE(e.value(2).toDouble(), kBeneficiario);
    QCOMPARE(Db::text(e, 3), kBanco2);
    // FECHAEGRESO takes the voucher's date, August 3.
    QCOMPARE(e.value(4).toDate(), QDate(m_ano, 8, 3));
    QCOMPARE(entero(db(), QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ?"), {kBanco2}),
             501);
    // Once it has an egress, the voucher drops out of the list.
    QCOMPARE(listada(), QString());
    // A second attempt is refused and draws no cheque: the counter stays 501.
    QCOMPARE(g.desdeComprobante(kCia, kOtroTipo, n, 2, kBanco2).mensaje, QStringLiteral("Egreso Ya Generado"));
    QCOMPARE(entero(db(), QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ?"), {kBanco2}),
             501);
}

// What an egress writes: vouchers of both types, egress rows, paid
// authorisations and the bank accounts' counters.
QString TstEgresses::huella() const
{
    // Joins five figures with '|': the voucher count, the lines on ledger accounts starting 111005
    // (both bank accounts), the egress rows, the paid authorisations and the sum of both cheque
    // counters. Equal strings before and after a call mean it wrote none of these.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(entero(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia}))
        .arg(entero(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                         "CUENTA STARTING WITH '111005'"),
                    {kCia}))
        .arg(entero(db(), QStringLiteral("SELECT COUNT(*) FROM EGRESOS WHERE CODIGOCOMPANIA = ?"), {kCia}))
        .arg(entero(db(), QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND STATUS = 'S'"),
                    {kCia}))
        .arg(entero(db(), QStringLiteral("SELECT SUM(CHEQUEFINAL) FROM CUENTABANCARIA WHERE CODIGOCOMPANIA = ?"), {kCia}));
}

void TstEgresses::periodoCerradoNoEscribe_data()
{
    QTest::addColumn<QString>("cierre");   // COMPANIA column set to 'S'; empty: none
    QTest::addColumn<int>("anos");         // years from the open one
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("mes cerrado") << "CIERREJULIO" << 0 << "Julio Ya Cerrado ..........";
    QTest::newRow("año cerrado") << QString() << -1 << "Año Ya Cerrado ..........";
}

// A closed July and a closed earlier year must both refuse girar and desdeComprobante before
// anything is written.
void TstEgresses::periodoCerradoNoEscribe()
{
    QFETCH(QString, cierre);
    QFETCH(int, anos);
    QFETCH(QString, mensaje);
    // anos −1 puts the date in the year before the open one.
    const QDate fecha(m_ano + anos, 7, 15);
    // A ledger voucher of the same date, to make an egress from.
    Voucher v;
    v.compania = kCia;
    v.tipo = kOtroTipo;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    v.lineas << VoucherLine::debito(QStringLiteral("51359501"), 90) << VoucherLine::credito(QStringLiteral("11050501"), 90);
    // Written while its period is open (the year is opened for it a moment).
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET ANO = ? WHERE CODIGOCOMPANIA = ?"),
             {QString::number(fecha.year()), kCia});
    const int comprobante = VoucherWriter(db(), 1).crear(v);
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET ANO = ? WHERE CODIGOCOMPANIA = ?"), {QString::number(m_ano), kCia});
    // Removed the same way: its year opened for it a moment (the writer
    // refuses to touch a closed period).
    auto fuera = qScopeGuard([&] {
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET ANO = ? WHERE CODIGOCOMPANIA = ?"),
                 {QString::number(fecha.year()), kCia});
        VoucherWriter(db(), 1).eliminar(kCia, kOtroTipo, comprobante);
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET ANO = ? WHERE CODIGOCOMPANIA = ?"), {QString::number(m_ano), kCia});
    });
    // cierre names a COMPANIA column; the year row's empty string closes no month.
    if (!cierre.isEmpty())
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET %1 = 'S' WHERE CODIGOCOMPANIA = ?").arg(cierre), {kCia});
    auto abrir = qScopeGuard([&] {
        if (!cierre.isEmpty())
            Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET %1 = 'N' WHERE CODIGOCOMPANIA = ?").arg(cierre), {kCia});
    });
    const int pendiente = solicitud(800);
    const QString antes = huella();

    Egresos::Generador g(db(), 1);
    Egresos::Pedido p = pedido();
    p.fechaEgreso = fecha;
    // Both ways of making an egress get the same period message.
    QCOMPARE(g.girar(p).mensaje, mensaje);
    QCOMPARE(g.desdeComprobante(kCia, kOtroTipo, comprobante, 2, kBanco2).mensaje, mensaje);
    QCOMPARE(huella(), antes);
    // trimmed, so that padding in the column cannot hide the 'N'.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT STATUS FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND "
                                                           "CONSECUTIVO = ?"),
                                      {kCia, pendiente}))
                 .trimmed(),
             QStringLiteral("N"));
    QCOMPARE(lineas(kOtroTipo, comprobante), QStringLiteral("51359501 D 90.00  \n11050501 C 90.00  "));
}

void TstEgresses::cuentaDelDescuento_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("mensaje");   // empty: posted
    QTest::newRow("fuera del plan") << "99999999" << "La cuenta 99999999 no existe en el Plan de Cuentas";
    QTest::newRow("de resumen") << "4175" << "La cuenta 4175 no es de movimiento en el Plan de Cuentas";
    QTest::newRow("la de siempre") << "41750201" << QString();
}

// A discount of 20 on a 500 authorisation; the discount's account must exist in the chart and take
// lines, or else nothing is written.
void TstEgresses::cuentaDelDescuento()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, mensaje);
    solicitud(500);
    const QString antes = huella();
    Egresos::Pedido p = pedido();
    p.descuento = 20;
    // Leaving cuentaDescuento unset for the 41750201 row shows that the default account is
    // 41750201.
    if (cuenta != QLatin1String("41750201"))
        p.cuentaDescuento = cuenta;   // the default otherwise
    const Egresos::Resultado r = Egresos::Generador(db(), 1).girar(p);
    QCOMPARE(r.mensaje, mensaje);
    if (!mensaje.isEmpty()) {
        QCOMPARE(huella(), antes);
        return;
    }
    QVERIFY(r.ok);
    QVERIFY2(lineas(kTipo, r.numero).contains(QStringLiteral("41750201 C 20.00")), qPrintable(lineas(kTipo, r.numero)));
}

// Typing 40001 for CE and then for CX gives two egresses with one EGRESOS row each, since a row is
// keyed by type as well as by number.
void TstEgresses::dosTiposMismoNumero()
{
    // One number, two disbursement types: two egresses, each with its row.
    // (Below the second type's highest voucher: its numbering is left as it was.)
    const int n = 40001;
    Egresos::Generador g(db(), 1);
    solicitud(300);
    Egresos::Pedido p = pedido();
    p.numero = n;
    const Egresos::Resultado uno = g.girar(p);
    QVERIFY2(uno.ok, qPrintable(uno.mensaje));
    // A new pending authorisation, because the first girar paid the 300 one.
    solicitud(200);
    p.tipo = kOtroTipo;
    const Egresos::Resultado dos = g.girar(p);
    QVERIFY2(dos.ok, qPrintable(dos.mensaje));
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, VALOR FROM EGRESOS WHERE CODIGOCOMPANIA = ? "
                                                "AND NUMEROEGRESO = ? ORDER BY CODIGOTIPOCOMPROBANTE"),
                           {kCia, n});
    QStringList filas;
    while (Db::next(q))
        filas << Db::text(q, 0).trimmed() + QLatin1Char(' ') + QString::number(q.value(1).toDouble());
    // trimmed to drop any padding of the type code.
    QCOMPARE(filas, (QStringList{QStringLiteral("CE 300"), QStringLiteral("CX 200")}));
    // The same type and number again is refused.
    solicitud(100);
    // p still holds CX and 40001, so this repeat is refused.
    QCOMPARE(g.girar(p).mensaje, Egresos::kYaGenerado);
    // Without a type, modificarEgreso cannot choose between the two rows, so it asks for the type
    // and lists both.
    QCOMPARE(g.modificarEgreso(kCia, n).mensaje,
             QStringLiteral("Hay egresos de los tipos CE, CX con el número 40001: indique el tipo"));
}

// Rebuilds EGRESOS in the old layout, keyed by company and number with no type column, then lets
// the schema self-repair add the type column, the three-part key and the cheque index.
void TstEgresses::migraLaClaveVieja()
{
    // A database of the earlier layout: one egress per company and number.
    TestDb::Connection c(TestDb::newAccounting(QStringLiteral("egresos-viejos.fdb"), true));
    const QSqlDatabase vieja = c.db();
    Db::execDdl(vieja, QStringLiteral("DROP TABLE EGRESOS"));
    Db::execDdl(vieja, QStringLiteral("CREATE TABLE EGRESOS (NUMEROEGRESO INTEGER NOT NULL, CODIGOCOMPANIA CHAR(5) NOT "
                                      "NULL, FECHA TIMESTAMP, FECHAEGRESO TIMESTAMP, NUMEROCHEQUE INTEGER, VALOR DOUBLE "
                                      "PRECISION, STATUS CHAR(1), ELABORADO CHAR(5), CUENTABANCARIA CHAR(15) NOT NULL, NIT "
                                      "DOUBLE PRECISION, PORENTREGA CHAR(1), PRIMARY KEY (CODIGOCOMPANIA, NUMEROEGRESO))"));
    // "AA" sorts before the demo's "CE": the type of a row with no voucher.
    Db::exec(vieja, QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                   "VALUES (?, 'AA', 'EGRESOS CAJA', '2')"),
             {kCia});
    const int conComprobante = Db::scalar(vieja, QStringLiteral("SELECT MIN(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE "
                                                                "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CE'"),
                                          {kCia})
                                   .toInt();
    QVERIFY(conComprobante > 0);
    // One row shares its number with a CE voucher (value 111); the other, 987654, has no voucher
    // (value 222).
    for (const auto &[numero, valor] : {std::pair{conComprobante, 111.0}, std::pair{987654, 222.0}})
        Db::exec(vieja, QStringLiteral("INSERT INTO EGRESOS (NUMEROEGRESO, CODIGOCOMPANIA, VALOR, CUENTABANCARIA) VALUES "
                                       "(?, ?, ?, 'B-1')"),
                 {numero, kCia, valor});

    // Only the EGRESOS objects of the treasury schema are applied, so the repair touches no other
    // table.
    Db::SchemaRegistry registro;
    registerTreasurySchema(registro);
    QVector<Db::SchemaObject> egresos;
    for (const Db::SchemaObject &o : registro.objects())
        if (o.table == QLatin1String("EGRESOS"))
            egresos << o;
    Db::SelfRepair reparar(vieja);
    QStringList creados;
    // creados receives a description of each object created, in creation order.
    reparar.ensureAll(egresos, &creados);
    QCOMPARE(creados, (QStringList{QStringLiteral("columna EGRESOS.CODIGOTIPOCOMPROBANTE"),
                                   QStringLiteral("clave primaria de EGRESOS (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                                  "NUMEROEGRESO)"),
                                   QStringLiteral("índice EGRESOS_CHEQUE")}));
    QCOMPARE(reparar.primaryKey(QStringLiteral("EGRESOS")),
             (QStringList{QStringLiteral("CODIGOCOMPANIA"), QStringLiteral("CODIGOTIPOCOMPROBANTE"),
                          QStringLiteral("NUMEROEGRESO")}));
    QSqlQuery q = Db::exec(vieja, QStringLiteral("SELECT NUMEROEGRESO, CODIGOTIPOCOMPROBANTE, VALOR FROM EGRESOS ORDER BY "
                                                 "NUMEROEGRESO"));
    QStringList filas;
    while (Db::next(q))
        filas << QStringLiteral("%1 %2 %3").arg(q.value(0).toInt()).arg(Db::text(q, 1).trimmed()).arg(q.value(2).toDouble());
    // The row whose number belongs to a CE voucher takes that voucher's type, CE; the other row
    // takes AA.
    QCOMPARE(filas, (QStringList{QStringLiteral("%1 CE 111").arg(conComprobante), QStringLiteral("987654 AA 222")}));
    // Once migrated, the other type takes the same number; a second start-up finds nothing to do.
    Db::exec(vieja, QStringLiteral("INSERT INTO EGRESOS (NUMEROEGRESO, CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, VALOR, "
                                   "CUENTABANCARIA) VALUES (987654, ?, 'CE', 5, 'B-1')"),
             {kCia});
    // 987654 under CE now sits beside 987654 under AA, which the old key forbade; ensureAll then
    // reports 0.
    QCOMPARE(reparar.ensureAll(egresos), 0);
}

void TstEgresses::valorParaImprimir()
{
    // Printing a disbursement voucher from the browser: a voucher without an
    // egress gets one from its bank line with the value typed; an egress of
    // value 0 gets the value; a voided one keeps its 0.
    Voucher v;
    v.compania = kCia;
    v.tipo = kOtroTipo;
    v.fecha = QDateTime(QDate(m_ano, 9, 14), QTime(0, 0));
    VoucherLine gasto = VoucherLine::debito(QStringLiteral("51359501"), 320, QStringLiteral("Fletes"));
    gasto.nit = kBeneficiario;
    VoucherLine banco = VoucherLine::credito(QStringLiteral("11100502"), 320, QStringLiteral("Fletes"));
    banco.nit = kBeneficiario;
    banco.documento = QStringLiteral("777");
    v.lineas << gasto << banco;
    const int n = VoucherWriter(db(), 1).crear(v);
    Egresos::Generador g(db(), 1);
    // A voucher that credits bank ledger 11100502 and has no egress row needs a value.
    QVERIFY(g.necesitaValor(kCia, kOtroTipo, n));
    // 0.5 is refused, while 320 and later 300 are accepted; the value need not equal the voucher's
    // 320.
    QCOMPARE(g.fijarValor(kCia, kOtroTipo, n, 0.5).mensaje, Egresos::kValorEgreso);
    Egresos::Resultado r = g.fijarValor(kCia, kOtroTipo, n, 320);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QSqlQuery e = Db::exec(db(), QStringLiteral("SELECT NUMEROCHEQUE, VALOR, NIT, CUENTABANCARIA, FECHAEGRESO FROM "
                                                "EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"),
                           {kCia, n});
    QVERIFY(e.next());
    // The egress row is built from the bank line: its document 777 as the cheque, its NIT, kBanco2
    // as the account of ledger 11100502, and the voucher's date.
    QCOMPARE(e.value(0).toInt(), 777);
    QCOMPARE(e.value(1).toDouble(), 320.0);
    QCOMPARE(e.value(2).toDouble(), kBeneficiario);
    QCOMPARE(Db::text(e, 3), kBanco2);
    QCOMPARE(e.value(4).toDate(), QDate(m_ano, 9, 14));
    // Releases the query's result set before the generator reads and writes the same row again.
    e.finish();
    QVERIFY(!g.necesitaValor(kCia, kOtroTipo, n));

    // An egress whose value is 0 needs a value again.
    Db::exec(db(), QStringLiteral("UPDATE EGRESOS SET VALOR = 0 WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"), {kCia, n});
    QVERIFY(g.necesitaValor(kCia, kOtroTipo, n));
    QVERIFY(g.fijarValor(kCia, kOtroTipo, n, 300).ok);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT VALOR FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"),
                        {kCia, n})
                 .toDouble(),
             300.0);

    // Voided: the reversal lines are there and the value is 0 again.
    VoucherWriter(db(), 1).anular(kCia, kOtroTipo, n);
    Db::exec(db(), QStringLiteral("UPDATE EGRESOS SET VALOR = 0 WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"), {kCia, n});
    QVERIFY(!g.necesitaValor(kCia, kOtroTipo, n));
    QCOMPARE(g.fijarValor(kCia, kOtroTipo, n, 300).mensaje, Egresos::kYaAnulado);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT VALOR FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"),
                        {kCia, n})
                 .toDouble(),
             0.0);
}

void TstEgresses::correccionesDeComprobantes()
{
    // The next cheque of an account is set by hand; an egress of a ledger
    // voucher is deleted so that the voucher is listed again; an egress that
    // paid authorisations is not.
    Egresos::Generador g(db(), 1);
    // siguienteCheque stores one less than the number given: 800 leaves CHEQUEFINAL at 799, so the
    // next egress on kBanco2 draws 800.
    QVERIFY(g.siguienteCheque(kCia, kBanco2, 800).ok);
    QCOMPARE(entero(db(), QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ?"), {kBanco2}),
             799);
    QCOMPARE(g.siguienteCheque(kCia, QStringLiteral("NO-EXISTE"), 5).mensaje, Egresos::kCuentaNoExiste);
    // A next cheque of 0 is refused.
    QVERIFY(!g.siguienteCheque(kCia, kBanco2, 0).ok);

    Voucher v;
    v.compania = kCia;
    v.tipo = kOtroTipo;
    v.fecha = QDateTime(QDate(m_ano, 10, 6), QTime(0, 0));
    VoucherLine gasto = VoucherLine::debito(QStringLiteral("51359501"), 90, QStringLiteral("Papeleria"));
    gasto.nit = kBeneficiario;
    VoucherLine caja = VoucherLine::credito(QStringLiteral("11050501"), 90, QStringLiteral("Papeleria"));
    caja.nit = kBeneficiario;
    v.lineas << gasto << caja;
    const int n = VoucherWriter(db(), 1).crear(v);
    const Egresos::Resultado hecho = g.desdeComprobante(kCia, kOtroTipo, n, 2, kBanco2);
    QVERIFY2(hecho.ok, qPrintable(hecho.mensaje));
    // 800, the number set by hand above.
    QCOMPARE(hecho.cheque, 800);
    auto listado = [&] {
        for (const Egresos::LineaSinEgreso &l : g.comprobantesSinEgreso(kCia))
            if (l.tipo == kOtroTipo && l.numero == n)
                return true;
        return false;
    };
    QVERIFY(!listado());
    // modificarEgreso deletes the egress, so the voucher is listed again; a second call finds no
    // egress.
    QVERIFY(g.modificarEgreso(kCia, n).ok);
    QVERIFY(listado());
    QCOMPARE(g.modificarEgreso(kCia, n).mensaje, QStringLiteral("Egreso No existe"));

    // An egress of the builder paid an authorisation: it is voided, not modified.
    const int s = solicitud(400);
    Egresos::Pedido p = pedido();
    p.solicitudes = {s};
    const Egresos::Resultado pagado = g.girar(p);
    QVERIFY2(pagado.ok, qPrintable(pagado.mensaje));
    // The egress that paid s through girar is refused, and the message counts one authorisation.
    QCOMPARE(g.modificarEgreso(kCia, pagado.numero).mensaje,
             QStringLiteral("El egreso %1 pagó 1 autorización(es): anúlelo en lugar de modificarlo").arg(pagado.numero));
}

// Drives the command-line program through an egress with a discount, an empty request, a malformed
// argument, a void and a repeated void, checking exit status, stdout and stderr.
void TstEgresses::lineaDeComandos()
{
    solicitud(1000);
    const int antes = maxCe();
    const QStringList base = {QStringLiteral("egreso"), m_path, QStringLiteral("--compania"), kCia,
                              QStringLiteral("--tipo"), kTipo, QStringLiteral("--nit"), QStringLiteral("800100300"),
                              QStringLiteral("--banco"), kBanco};
    // Pays the 1000 authorisation (to 51359501) less a discount of 100: value 900 on cheque 1043,
    // printed as '900,00'.
    const CliRun r = runCorvelaCli(base + QStringList{QStringLiteral("--fecha"), QDate(m_ano, 9, 1).toString(Qt::ISODate),
                                                      QStringLiteral("--descuento"), QStringLiteral("100")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("Egreso %1: cheque 1043, valor 900,00\n").arg(antes + 1));

    // With nothing left to pay, the exit status is 1 and the generator's message appears on stderr
    // after 'Error: '.
    const CliRun nada = runCorvelaCli(base);
    QCOMPARE(nada.status, 1);
    QCOMPARE(nada.err, QStringLiteral("Error: No asignado ningun pago al Egreso\n"));

    // '1o0' does not parse as a number, which gives status 2, kept apart from a refusal's 1.
    const CliRun malo = runCorvelaCli(base + QStringList{QStringLiteral("--descuento"), QStringLiteral("1o0")});
    QCOMPARE(malo.status, 2);
    QVERIFY2(malo.err.startsWith(QStringLiteral("Error: --descuento: ")), qPrintable(malo.err));

    const QStringList anular = {QStringLiteral("egreso"), QStringLiteral("anular"), m_path, QStringLiteral("--compania"),
                                kCia, QStringLiteral("--tipo"), kTipo, QStringLiteral("--numero"),
                                QString::number(antes + 1)};
    const CliRun a = runCorvelaCli(anular);
    QCOMPARE(a.err, QString());
    QCOMPARE(a.status, 0);
    // Three reversal lines, one each for the 1000 debit, the 100 discount credit and the 900 bank
    // credit.
    QCOMPARE(a.out, QStringLiteral("Egreso %1 anulado: 3 líneas de anulación\n").arg(antes + 1));
    const CliRun otra = runCorvelaCli(anular);
    QCOMPARE(otra.status, 1);
    QCOMPARE(otra.err, QStringLiteral("Error: Comprobante ya Anulado\n"));
}

// Creates a QCoreApplication and runs every case; the moc include supplies the Q_OBJECT code of
// the class.
QTEST_GUILESS_MAIN(TstEgresses)
#include "tst_egresses.moc"
