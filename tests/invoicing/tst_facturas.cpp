/*
 * Tests the sale-invoice code end to end against a freshly built accounting database. It covers
 * the pure helpers for line totals, VAT, payment terms, NIT text and edit permission; Facturador's
 * create, read, edit and booking paths; and the command-line program run as a child process.
 * initTestCase must run first: it opens the one shared connection and registers types FA and FB,
 * which several later slots keep adding invoices to, so those slots read the number crear returns
 * instead of assuming one. Other slots register a type of their own so they can count that type's
 * rows or rely on its first invoice being number 1. The checks compare invoice header, lines,
 * voucher rows and receivable with each other, and require a refused or failing operation to leave
 * all four as they were. Failures are forced with FallaInyectada, the antesDeEscribir and
 * antesDeConfirmar hooks, a closed March period or a second connection.
 */
#include "CliRunner.h"
#include "Database.h"
#include "DigitoVerificacion.h"
#include "FallaInyectada.h"
#include "Facturas.h"
#include "Planillas.h"
#include "TestDb.h"
#include "VoucherWriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <thread>

// Sale invoices: line and total rules, numbering, the booking with its
// receivable, and "corvela-cli factura crear".
namespace {

// Company code used for every invoice, voucher, receivable and query in these tests, so all counts
// are scoped to this one company.
const QString kCia = QStringLiteral("01");
const double kCliente = 900345127;   // COMERCIALIZADORA DEL VALLE S.A.S. in the demo
// User id handed to every Facturador and VoucherWriter built here; the edit methods also take a
// separate user-name string, and that string is what the permission cases vary.
constexpr int kAdministrador = 1;

// One invoice line as test data, brace-initialized in the order detalle, cantidad, valorUnidad,
// iva. crear and cuentasDelAsiento copy it into a Facturas::Linea and set the VAT flag only when
// the percent is above zero.
struct Lin
{
    QString detalle;
    double cantidad;
    double valorUnidad;
    double iva;   // percent; 0: no VAT
};

} // namespace

// Registers the vector of lines with Qt's metatype system, which QTest::addColumn and QFETCH need
// so that a whole invoice's lines can travel as one data column.
Q_DECLARE_METATYPE(QVector<Lin>)

class TstFacturas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lineas_data();
    void lineas();
    void formaPago_data();
    void formaPago();
    void nitMostrado_data();
    void nitMostrado();
    void protegeCambio_data();
    void protegeCambio();
    void primeraFacturaEsUno();
    void contabiliza_data();
    void contabiliza();
    void cuentasDelAsiento_data();
    void cuentasDelAsiento();
    void lineasNegativas_data();
    void lineasNegativas();
    void contabilizarDosVecesDaLoMismo();
    void dosTiposConElMismoNumero();
    void unaFallaNoDejaNadaAMedias_data();
    void unaFallaNoDejaNadaAMedias();
    void periodoCerrado();
    void noReemplazaOtroComprobante();
    void noReemplazaCuentaConAbonos();
    void otroUsuarioCambiaLaFactura();
    void comoLaVentana();
    void causaElCree();
    void agregarLineasTodasONinguna();
    void detallaCumplidos_data();
    void detallaCumplidos();
    void lineaDeComandos();
    void dosProcesosALaVez();
    void crearYContabilizarTodoONada_data();
    void crearYContabilizarTodoONada();
    void contabilizarHuerfana();
    void cambiarContabilizada_data();
    void cambiarContabilizada();

private:
    // Every query helper and every Facturador here go through this single connection; it is valid
    // only after initTestCase has filled m_c.
    QSqlDatabase db() const { return m_c->db(); }
    void nuevoTipo(const QString &tipo, int item);
    // The defaults give a peso invoice with no withholding, no discount, no advance and zero
    // credit days, which is the plain case most slots need.
    int crear(const QString &tipo, const QVector<Lin> &lineas, double retefuente = 0, double descuento = 0,
              double anticipo = 0, double tasa = 1, int dias = 0);
    // Runs a query that yields a single value, binding the positional ? parameters from values in
    // order.
    QVariant valor(const QString &sql, const QVariantList &values = {}) const { return Db::scalar(db(), sql, values); }
    // Debits and credits of a voucher.
    std::pair<double, double> sumas(const QString &tipo, int numero) const;
    // Number of rows in the invoice's voucher; 0 means the invoice was never booked or its booking
    // was undone.
    int lineasComprobante(const QString &tipo, int numero) const;
    // Receivables are keyed by type plus document FV-<numero>, so invoice 1 of two different types
    // counts separately.
    int cxcs(const QString &tipo, int numero) const;
    // Amount the receivable was written with; tests compare it with the invoice total after
    // withholdings, discount and advance.
    double cxcValor(const QString &tipo, int numero) const;
    // Rows of the type in the invoices, their lines, the vouchers' lines and the receivables.
    QList<int> filasDelTipo(const QString &tipo) const;

    // Path of the test database file, kept to open second connections on the same data and to pass
    // to the command-line program.
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // Fiscal year of the company; every invoice and voucher date in these tests is built from it.
    int m_ano = 0;
};

// Runs once before any test slot: builds the accounting database, opens the shared connection,
// reads the company's year and registers the shared types FA and FB.
void TstFacturas::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("facturas.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // Later slots build all their dates from this year, so a company without a sensible year fails
    // here instead of in each slot.
    m_ano = valor(QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);
    // FA and FB stay registered across slots and collect invoices from several tests, so no test
    // assumes a fixed number for them.
    nuevoTipo(QStringLiteral("FA"), 901);
    nuevoTipo(QStringLiteral("FB"), 902);
}

// An invoice type with its own voucher type; the demo's accounts.
void TstFacturas::nuevoTipo(const QString &tipo, int item)
{
    // Registers a voucher type with the same code as the invoice type; booking invoice <tipo>
    // <numero> writes voucher <tipo> <numero>, which is why noReemplazaOtroComprobante can collide
    // with a hand-posted voucher.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, ?, 'FACTURAS DE PRUEBA', '4')"),
             {kCia, tipo});
    // The invoice form for the type: debit account 130505, the income and own-vehicle income
    // accounts, the VAT account at 19 percent, the withholding account, and a CREE percent of 0.8
    // that causaElCree turns into 2.000 on 250.000. Each caller passes an item no other type uses.
    Db::exec(db(),
             QStringLiteral("INSERT INTO FORMULARIOIMPUTACION (CODIGOCOMPANIA, ITEM, TIPO, DESCRIPCION, TIPOCOMPROBANTE, "
                            "CUENTADB, CUENTACR, CUENTADBP, CUENTAIVA, PORCENTAJEIVA, CUENTARTF, PORCENTAJECREE) VALUES "
                            "(?, ?, 'C', ?, ?, '130505', '41450501', '41450502', '24080201', 19, '13551501', 0.8)"),
             {kCia, item, QStringLiteral("Factura ") + tipo, tipo});
}

// Builds an invoice for the test customer, dated in March of the company year, and creates it with
// Facturador::crear without booking it. It returns the number the result carries.
int TstFacturas::crear(const QString &tipo, const QVector<Lin> &lineas, double retefuente, double descuento,
                       double anticipo, double tasa, int dias)
{
    Facturas::Factura f;
    f.compania = kCia;
    f.tipo = tipo;
    f.nit = kCliente;
    f.fecha = QDate(m_ano, 3, 10);
    f.diaFactura = dias;
    f.valorRetFte = retefuente;
    f.descuento = descuento;
    f.anticipo = anticipo;
    f.tasa = tasa;
    // Only a rate above 1 marks the invoice as in dollars; with a rate of 1 it stays in pesos,
    // which contabiliza checks by expecting no foreign amount on the first voucher row.
    if (tasa > 1)
        f.moneda = QStringLiteral("USD");
    for (const Lin &l : lineas) {
        Facturas::Linea x;
        x.detalle = l.detalle;
        x.cantidad = l.cantidad;
        x.valorUnidad = l.valorUnidad;
        // The VAT flag follows the percent, so a 0 percent line carries no VAT.
        x.iva = l.iva > 0;
        x.porcentajeIva = l.iva;
        f.lineas.append(x);
    }
    // A refusal is logged with its message, and the number from the result is still returned, so
    // callers check that number (for example n > 0) instead of trusting it.
    const Facturas::Resultado r = Facturas::Facturador(db(), kAdministrador).crear(f);
    if (!r)
        qWarning("%s", qPrintable(r.mensaje));
    return r.numero;
}

// Sums the debit and credit columns over every row of one voucher; a balanced voucher gives two
// equal values.
std::pair<double, double> TstFacturas::sumas(const QString &tipo, int numero) const
{
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT SUM(VALORDEBITO), SUM(VALORCREDITO) FROM MOVIMIENTOCONTABLE WHERE "
                                          "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                           {kCia, tipo, numero});
    // An aggregate with no GROUP BY always yields exactly one row, so next is called without
    // checking its result.
    Db::next(q);
    return {Db::number(q, 0), Db::number(q, 1)};
}

int TstFacturas::lineasComprobante(const QString &tipo, int numero) const
{
    return valor(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                 {kCia, tipo, numero})
        .toInt();
}

int TstFacturas::cxcs(const QString &tipo, int numero) const
{
    return valor(QStringLiteral("SELECT COUNT(*) FROM CXC WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = ? AND "
                                "NUMERODOCUMENTO = ?"),
                 {kCia, tipo, QStringLiteral("FV-%1").arg(numero)})
        .toInt();
}

double TstFacturas::cxcValor(const QString &tipo, int numero) const
{
    return valor(QStringLiteral("SELECT VALOR FROM CXC WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = ? AND "
                                "NUMERODOCUMENTO = ?"),
                 {kCia, tipo, QStringLiteral("FV-%1").arg(numero)})
        .toDouble();
}

// Four counts, in order: invoice headers, invoice lines, voucher rows and receivables of the type.
// Tests compare this list before and after an operation to prove that nothing was written or left
// half done.
QList<int> TstFacturas::filasDelTipo(const QString &tipo) const
{
    return {valor(QStringLiteral("SELECT COUNT(*) FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND TIPO = ?"),
                  {kCia, tipo})
                .toInt(),
            valor(QStringLiteral("SELECT COUNT(*) FROM FACTURACIONFIJADIMP WHERE CODIGOCOMPANIA = ? AND TIPO = ?"),
                  {kCia, tipo})
                .toInt(),
            valor(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                 "CODIGOTIPOCOMPROBANTE = ?"),
                  {kCia, tipo})
                .toInt(),
            valor(QStringLiteral("SELECT COUNT(*) FROM CXC WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = ?"),
                  {kCia, tipo})
                .toInt()};
}

// Each row gives quantity, unit price and VAT percent, then the line total that is stored, the
// value the grid shows, and the VAT expected on the stored total.
void TstFacturas::lineas_data()
{
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<double>("valorUnidad");
    QTest::addColumn<double>("porcentajeIva");
    QTest::addColumn<double>("grabado");    // the line total stored
    QTest::addColumn<double>("enPantalla"); // the grid's live value
    QTest::addColumn<double>("iva");
    // 3 x 333.3367 = 1000.0101: stored rounded to cents as 1000.01, while the grid shows 1000.
    QTest::newRow("3 x 333,3367") << 3.0 << 333.3367 << 0.0 << 1000.01 << 1000.0 << 0.0;
    QTest::newRow("con IVA del 19%") << 1.0 << 1000000.0 << 19.0 << 1000000.0 << 1000000.0 << 190000.0;
    // 1234 x 19% = 234.46, and the VAT is kept in whole pesos as 234.
    QTest::newRow("IVA a pesos enteros") << 1.0 << 1234.0 << 19.0 << 1234.0 << 1234.0 << 234.0;
    // 0.5 x 1001 = 500.5 is stored exactly, while the grid shows 500.
    QTest::newRow("media unidad") << 0.5 << 1001.0 << 0.0 << 500.5 << 500.0 << 0.0;
}

void TstFacturas::lineas()
{
    QFETCH(double, cantidad);
    QFETCH(double, valorUnidad);
    QFETCH(double, porcentajeIva);
    QFETCH(double, grabado);
    QFETCH(double, enPantalla);
    QFETCH(double, iva);
    // Stored and grid totals come from two separate functions, so the two rounding rules can be
    // checked apart.
    QCOMPARE(Facturas::totalLinea(cantidad, valorUnidad), grabado);
    QCOMPARE(Facturas::totalEnPantalla(cantidad, valorUnidad), enPantalla);
    // The VAT is computed on the stored total, not on the grid value.
    QCOMPARE(Facturas::ivaLinea(porcentajeIva > 0, porcentajeIva, grabado), iva);
    // With the VAT flag off the percent is ignored and the VAT is zero.
    QCOMPARE(Facturas::ivaLinea(false, porcentajeIva, grabado), 0.0);
}

void TstFacturas::formaPago_data()
{
    QTest::addColumn<int>("dias");
    QTest::addColumn<QString>("forma");
    QTest::addColumn<QDate>("vence");
    // 0 and 1 day are both cash sales, 30 days is credit. The due date is the invoice date plus
    // the days, so 30 days crosses into the next month.
    QTest::newRow("0 días") << 0 << "CONTADO" << QDate(2026, 3, 10);
    QTest::newRow("1 día") << 1 << "CONTADO" << QDate(2026, 3, 11);
    QTest::newRow("30 días") << 30 << "CREDITO" << QDate(2026, 4, 9);
}

void TstFacturas::formaPago()
{
    QFETCH(int, dias);
    QFETCH(QString, forma);
    QFETCH(QDate, vence);
    QCOMPARE(Facturas::formaPago(dias), forma);
    QCOMPARE(Facturas::vencimiento(QDate(2026, 3, 10), dias), vence);
}

void TstFacturas::nitMostrado_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("nit");       // 0: refused
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("dígitos") << "860512734" << 860512734.0 << "";
    QTest::newRow("con puntos") << "860.512.734" << 860512734.0 << "";
    // Surrounding spaces, thousand points and a trailing check digit after a dash are all accepted
    // and reduce to the bare number.
    QTest::newRow("como se muestra") << " 860.512.734-5 " << 860512734.0 << "";
    // A check digit that does not match is refused, and the message names the right one beside the
    // one given.
    QTest::newRow("otro dígito") << "860.512.734-4" << 0.0 << "El dígito de verificación del NIT 860512734 es 5, no 4";
    QTest::newRow("puntos mal puestos") << "86.0512.734" << 0.0 << "El NIT 86.0512.734 tiene los puntos de miles mal puestos";
    QTest::newRow("letras") << "8605x" << 0.0 << "El NIT solo puede tener dígitos: 'x' no es un dígito";
}

// A NIT is shown with its points and check digit, and read back in that
// form as well as in digits.
void TstFacturas::nitMostrado()
{
    QFETCH(QString, texto);
    QFETCH(double, nit);
    QFETCH(QString, mensaje);
    QString dicho;
    double leido = 0;
    // The reader returns true only for accepted text; on a refusal the number stays at 0 and the
    // message says why.
    QCOMPARE(leerNitConDigito(texto, &dicho, &leido), nit > 0);
    QCOMPARE(leido, nit);
    QCOMPARE(dicho, mensaje);
    // Every accepted row holds the same NIT, so its display form is one fixed string; a zero NIT
    // is shown as empty text.
    if (nit > 0)
        QCOMPARE(nitConDigito(nit), QStringLiteral("860.512.734-5"));
    QCOMPARE(nitConDigito(0), QString());
}

void TstFacturas::protegeCambio_data()
{
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("mensaje");
    const QString no = QStringLiteral("Para Cambiar La Factura debe ser Administrador");
    // "Now" is fixed at 9:15 on the 20th; an invoice dated that same day may be changed by any
    // user.
    QTest::newRow("mismo día, cualquiera") << QDate(2026, 5, 20) << "pedro" << QString();
    QTest::newRow("otro día, Administrador") << QDate(2026, 5, 2) << "Administrador" << QString();
    QTest::newRow("otro día, TESORERA") << QDate(2026, 5, 2) << "TESORERA" << QString();
    QTest::newRow("otro día, ADMIN") << QDate(2026, 5, 2) << "ADMIN" << QString();
    // On any other day only the user names in the rows above may change the invoice; an ordinary
    // user gets the refusal text.
    QTest::newRow("otro día, otro usuario") << QDate(2026, 5, 2) << "pedro" << no;
}

void TstFacturas::protegeCambio()
{
    QFETCH(QDate, fecha);
    QFETCH(QString, usuario);
    QFETCH(QString, mensaje);
    QCOMPARE(Facturas::protegeCambio(fecha, QDateTime(QDate(2026, 5, 20), QTime(9, 15)), usuario), mensaje);
}

// A newly registered type starts its numbering at 1 and then counts up, and the line of the second
// invoice is stored under CONSECUTIVO 2.
void TstFacturas::primeraFacturaEsUno()
{
    nuevoTipo(QStringLiteral("FN"), 903);
    QCOMPARE(crear(QStringLiteral("FN"), {{QStringLiteral("Flete"), 1, 100, 0}}), 1);
    QCOMPARE(crear(QStringLiteral("FN"), {{QStringLiteral("Flete"), 1, 100, 0}}), 2);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM FACTURACIONFIJADIMP WHERE CODIGOCOMPANIA = ? AND TIPO = 'FN' "
                                  "AND CONSECUTIVO = 2"),
                   {kCia})
                 .toInt(),
             1);
}

// Each row gives the lines, the deductions and the exchange rate, then the expected subtotal, VAT
// and total, the first voucher row's peso credit and foreign amount, the receivable, and the sum
// of each side of the voucher.
void TstFacturas::contabiliza_data()
{
    QTest::addColumn<QVector<Lin>>("lineas");
    QTest::addColumn<double>("retefuente");
    QTest::addColumn<double>("descuento");
    QTest::addColumn<double>("anticipo");
    QTest::addColumn<double>("tasa");
    QTest::addColumn<double>("subtotal");
    QTest::addColumn<double>("iva");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("primerCredito");   // the first line's credit in pesos
    QTest::addColumn<double>("otraMoneda");      // and its foreign amount
    QTest::addColumn<double>("cxc");
    QTest::addColumn<double>("cuadre");          // debits = credits of the voucher

    // 1.000.000 + 500.000 = 1.500.000, plus 190.000 VAT, less 25.000 withholding and 10.000
    // discount, gives 1.655.000. Credits 1.000.000 + 500.000 + 190.000 = 1.690.000 balance debits
    // 25.000 + 10.000 + 1.655.000.
    QTest::newRow("IVA, retención y descuento")
        << QVector<Lin>{{QStringLiteral("Transporte de carga"), 1, 1000000, 19},
                        {QStringLiteral("Bodegaje"), 1, 500000, 0}}
        << 25000.0 << 10000.0 << 0.0 << 1.0 << 1500000.0 << 190000.0 << 1655000.0 << 1000000.0 << 0.0 << 1655000.0
        << 1690000.0;
    // Booking keeps the cent-rounded line total 1000.01 throughout, not the grid's 1000.
    QTest::newRow("3 x 333,3367") << QVector<Lin>{{QStringLiteral("Encomiendas"), 3, 333.3367, 0}} << 0.0 << 0.0
                                  << 0.0 << 1.0 << 1000.01 << 0.0 << 1000.01 << 1000.01 << 0.0 << 1000.01 << 1000.01;
    // At rate 3800 the line's 1000 is credited as 3.800.000 pesos, and 1000 is kept as the foreign
    // amount.
    QTest::newRow("tasa 3.800") << QVector<Lin>{{QStringLiteral("Servicio exterior"), 1, 1000, 0}} << 0.0 << 0.0
                                << 0.0 << 3800.0 << 1000.0 << 0.0 << 1000.0 << 3800000.0 << 1000.0 << 3800000.0
                                << 3800000.0;
    QTest::newRow("tasa 1 es en pesos") << QVector<Lin>{{QStringLiteral("Servicio"), 1, 1000, 0}} << 0.0 << 0.0
                                        << 0.0 << 1.0 << 1000.0 << 0.0 << 1000.0 << 1000.0 << 0.0 << 1000.0 << 1000.0;
    // A 20.000 advance lowers the receivable to 80.000, yet the voucher moves 120.000: 100.000
    // income and 20.000 back on the receivable account as credits, 20.000 advance and 100.000
    // receivable as debits.
    QTest::newRow("anticipo") << QVector<Lin>{{QStringLiteral("Expreso"), 1, 100000, 0}} << 0.0 << 0.0 << 20000.0
                              << 1.0 << 100000.0 << 0.0 << 80000.0 << 100000.0 << 0.0 << 80000.0 << 120000.0;
    // 2 x 500.25 = 1000.5, VAT 190.095 kept as 190, less a 50 discount gives 1140.5. In pesos the
    // line is 1000.5 x 3800 = 3.801.900, the receivable 1140.5 x 3800 = 4.333.900, and credits
    // 3.801.900 + 190 x 3800 = 4.523.900.
    QTest::newRow("tasa 3.800 con IVA y descuento")
        << QVector<Lin>{{QStringLiteral("Servicio exterior"), 2, 500.25, 19}} << 0.0 << 50.0 << 0.0 << 3800.0
        << 1000.5 << 190.0 << 1140.5 << 3801900.0 << 1000.5 << 4333900.0 << 4523900.0;
}

// Creates, books and reads back each invoice, then checks the invoice's totals, the balance of its
// voucher, the side, amounts, customer and document of the first row, and the single receivable.
void TstFacturas::contabiliza()
{
    QFETCH(QVector<Lin>, lineas);
    QFETCH(double, retefuente);
    QFETCH(double, descuento);
    QFETCH(double, anticipo);
    QFETCH(double, tasa);
    QFETCH(double, subtotal);
    QFETCH(double, iva);
    QFETCH(double, total);
    QFETCH(double, primerCredito);
    QFETCH(double, otraMoneda);
    QFETCH(double, cxc);
    QFETCH(double, cuadre);
    const QString fa = QStringLiteral("FA");
    const int n = crear(fa, lineas, retefuente, descuento, anticipo, tasa);
    QVERIFY(n > 0);
    // Booking is a step apart from creating: crear leaves the invoice with no voucher until
    // contabilizar runs on it.
    const Facturas::Resultado r = Facturas::Facturador(db(), kAdministrador).contabilizar(kCia, fa, n);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.total, total);

    // Subtotal, VAT and total are read back from the invoice after booking and must match the
    // booked total.
    const std::optional<Facturas::Factura> f = Facturas::Facturador(db(), kAdministrador).leer(kCia, fa, n);
    QVERIFY(f);
    QCOMPARE(f->subtotal, subtotal);
    QCOMPARE(f->valorIva, iva);
    QCOMPARE(f->total, total);

    const auto [debitos, creditos] = sumas(fa, n);
    QCOMPARE(debitos, cuadre);
    QCOMPARE(creditos, cuadre);
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT TIPO, VALOR, VALOROTRAMONEDA, NIT, DOCUMENTO FROM MOVIMIENTOCONTABLE "
                                          "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? "
                                          "AND ITEM = 1"),
                           {kCia, fa, n});
    // Item 1 is the first line's income credit; its document is FV-<number>, the same key the
    // receivable uses.
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), QStringLiteral("C"));
    QCOMPARE(Db::number(q, 1), primerCredito);
    QCOMPARE(Db::number(q, 2), otraMoneda);
    QCOMPARE(Db::number(q, 3), kCliente);
    QCOMPARE(Db::text(q, 4), QStringLiteral("FV-%1").arg(n));
    QCOMPARE(cxcs(fa, n), 1);
    QCOMPARE(cxcValor(fa, n), cxc);
}

// The voucher of an invoice row by row (side, account, amount, third
// party), with the total and the receivable it leaves. Accounts of the
// type: receivable 130505, income 41450501, own vehicles 41450502, VAT
// 24080201, withholding 13551501; the company's VAT and ICA withholdings
// 13551701 and 13551801; the advance 280505 against 130505.
void TstFacturas::cuentasDelAsiento_data()
{
    QTest::addColumn<QVector<Lin>>("lineas");
    QTest::addColumn<bool>("propio");          // the second line is the company's own vehicle
    QTest::addColumn<QList<double>>("deducciones");   // retefuente, rete IVA, rete ICA, advance, discount
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("cxc");
    // Each expected row reads "side account amount nit", with the amount to two decimals and the
    // NIT to none, and the rows must come in ITEM order.
    QTest::addColumn<QStringList>("filas");

    // 1.690.000 credited, less 25.000, 28.500 and 10.000 withheld, leaves 1.626.500 on the
    // receivable; each withholding is its own debit row on the customer's NIT.
    QTest::newRow("IVA y las tres retenciones")
        << QVector<Lin>{{QStringLiteral("Transporte de carga"), 1, 1000000, 19}, {QStringLiteral("Bodegaje"), 1, 500000, 0}}
        << false << QList<double>{25000, 28500, 10000, 0, 0} << 1626500.0 << 1626500.0
        << QStringList{"C 41450501 1000000.00 900345127", "C 41450501 500000.00 900345127",
                       "C 24080201 190000.00 900345127", "D 13551501 25000.00 900345127",
                       "D 13551701 28500.00 900345127", "D 13551801 10000.00 900345127",
                       "D 130505 1626500.00 900345127"};
    // A 300.000 advance covering the whole invoice leaves a total and receivable of 0, yet the
    // voucher still debits the full 300.000 to the receivable account and credits it back against
    // the advance account.
    QTest::newRow("pagada toda con el anticipo")
        << QVector<Lin>{{QStringLiteral("Expreso Bogotá - Tunja"), 2, 150000, 0}} << false
        << QList<double>{0, 0, 0, 300000, 0} << 0.0 << 0.0
        << QStringList{"C 41450501 300000.00 900345127", "D 280505 300000.00 900345127",
                       "C 130505 300000.00 900345127", "D 130505 300000.00 900345127"};
    // 200.000 + 38.000 VAT - 10.000 discount = 228.000 debited to the receivable account, and the
    // 50.000 advance is credited back there, leaving 178.000 on the receivable. The discount is a
    // debit on the income account.
    QTest::newRow("anticipo en parte y descuento")
        << QVector<Lin>{{QStringLiteral("Encomiendas"), 1, 200000, 19}} << false
        << QList<double>{0, 0, 0, 50000, 10000} << 178000.0 << 178000.0
        << QStringList{"C 41450501 200000.00 900345127", "D 280505 50000.00 900345127",
                       "C 130505 50000.00 900345127", "C 24080201 38000.00 900345127",
                       "D 41450501 10000.00 900345127", "D 130505 228000.00 900345127"};
    // The line on a third party's NIT is credited to income on that NIT, while the line on the
    // company's own NIT goes to the own-vehicle account on the customer; 500.000 - 5.000
    // withholding = 495.000.
    QTest::newRow("vehículo propio")
        << QVector<Lin>{{QStringLiteral("Flete vehículo afiliado"), 1, 400000, 0},
                        {QStringLiteral("Flete vehículo propio"), 1, 100000, 0}}
        << true << QList<double>{5000, 0, 0, 0, 0} << 495000.0 << 495000.0
        << QStringList{"C 41450501 400000.00 830045672", "C 41450502 100000.00 900345127",
                       "D 13551501 5000.00 900345127", "D 130505 495000.00 900345127"};
}

// Type FR is set up by the first row that runs and reused by the others, so invoice numbers grow
// from row to row and are taken from the creation result.
void TstFacturas::cuentasDelAsiento()
{
    QFETCH(QVector<Lin>, lineas);
    QFETCH(bool, propio);
    QFETCH(QList<double>, deducciones);
    QFETCH(double, total);
    QFETCH(double, cxc);
    QFETCH(QStringList, filas);
    const QString fc = QStringLiteral("FR");
    if (!Facturas::tipoFactura(db(), kCia, fc)) {
        nuevoTipo(fc, 981);
        // Marks each account the expected rows use as a movement account, then sets the company's
        // VAT and ICA withholding accounts, which stay set for the slots that run afterwards.
        TestDb::cuentasDeMovimiento(db(), {QStringLiteral("130505"), QStringLiteral("41450501"),
                                           QStringLiteral("41450502"), QStringLiteral("24080201"),
                                           QStringLiteral("13551501"), QStringLiteral("13551701"),
                                           QStringLiteral("13551801"), QStringLiteral("280505")});
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CTARETEIVA = '13551701', CTARETEICA = '13551801' WHERE "
                                      "CODIGOCOMPANIA = ?"),
                 {kCia});
    }
    Facturas::Factura f;
    f.compania = kCia;
    f.tipo = fc;
    f.nit = kCliente;
    f.fecha = QDate(m_ano, 3, 12);
    f.valorRetFte = deducciones.at(0);
    f.valorRetIva = deducciones.at(1);
    f.valorRetIca = deducciones.at(2);
    f.anticipo = deducciones.at(3);
    f.descuento = deducciones.at(4);
    for (const Lin &l : lineas) {
        Facturas::Linea x;
        x.detalle = l.detalle;
        x.cantidad = l.cantidad;
        x.valorUnidad = l.valorUnidad;
        x.iva = l.iva > 0;
        x.porcentajeIva = l.iva;
        f.lineas.append(x);
    }
    // A line on a third party (a vehicle's holder), and one on the company.
    if (propio) {
        f.lineas[0].nit = 830045672;
        // The company's NIT is read from its own row, so the second line counts as the company's
        // vehicle whatever that NIT is.
        f.lineas[1].nit = valor(QStringLiteral("SELECT NIT FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toDouble();
    }
    Facturas::Facturador facturador(db(), kAdministrador);
    const Facturas::Resultado creada = facturador.crear(f);
    QVERIFY2(creada.ok, qPrintable(creada.mensaje));
    // The same Facturador creates and then books; the receivable amount is checked apart from the
    // total.
    const Facturas::Resultado r = facturador.contabilizar(kCia, fc, creada.numero);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.total, total);
    QCOMPARE(r.valorCxc, cxc);

    QStringList escritas;
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT TIPO, CUENTA, VALOR, NIT FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
                                          "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                           {kCia, fc, creada.numero});
    // Amounts are formatted with two decimals and NITs with none, so each row compares as text
    // against the expected list.
    while (Db::next(q))
        escritas << QStringLiteral("%1 %2 %3 %4")
                        .arg(Db::text(q, 0), Db::text(q, 1))
                        .arg(Db::number(q, 2), 0, 'f', 2)
                        .arg(Db::number(q, 3), 0, 'f', 0);
    QCOMPARE(escritas, filas);
    const auto [debitos, creditos] = sumas(fc, creada.numero);
    QCOMPARE(debitos, creditos);
    QCOMPARE(cxcs(fc, creada.numero), 1);
    QCOMPARE(cxcValor(fc, creada.numero), cxc);
    // Right after booking, APAGAR equals the receivable's value; other slots lower it to stand for
    // a payment received.
    QCOMPARE(valor(QStringLiteral("SELECT APAGAR FROM CXC WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = ? AND "
                                  "NUMERODOCUMENTO = ?"),
                   {kCia, fc, QStringLiteral("FV-%1").arg(creada.numero)})
                 .toDouble(),
             cxc);
}

void TstFacturas::lineasNegativas_data()
{
    QTest::addColumn<int>("via");   // 0 crear, 1 guardarLinea, 2 agregarLineas, 3 corvela-cli
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<double>("valorUnidad");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("crear, cantidad") << 0 << -2.0 << 1000.0 << "Línea 2: la cantidad no puede ser negativa (-2)";
    // Amounts in messages use points for thousands and a comma for decimals, as -1.500,5 shows.
    QTest::newRow("crear, valor unidad") << 0 << 1.0 << -1500.5
                                         << "Línea 2: el valor unidad no puede ser negativo (-1.500,5)";
    // guardarLinea saves one line that has no position in a list, so its message says "Línea
    // nueva" instead of a line number.
    QTest::newRow("una línea") << 1 << 1.0 << -100.0 << "Línea nueva: el valor unidad no puede ser negativo (-100)";
    QTest::newRow("varias líneas") << 2 << -0.5 << 100.0 << "Línea 2: la cantidad no puede ser negativa (-0,5)";
    // The command prints the refusal after "Error: " and ends it with ". " before any further
    // text.
    QTest::newRow("línea de comandos, cantidad")
        << 3 << -3.0 << 1000.0 << "Error: Línea 2: la cantidad no puede ser negativa (-3). ";
    QTest::newRow("línea de comandos, valor unidad")
        << 3 << 1.0 << -500.0 << "Error: Línea 2: el valor unidad no puede ser negativo (-500). ";
}

// A negative quantity or unit value is refused naming its line, wherever
// the line comes from, and nothing is written.
void TstFacturas::lineasNegativas()
{
    QFETCH(int, via);
    QFETCH(double, cantidad);
    QFETCH(double, valorUnidad);
    QFETCH(QString, mensaje);
    // FQ is registered by the first row and shared by the rest, so counts are compared before and
    // after each row instead of against fixed values.
    const QString fn = QStringLiteral("FQ");
    if (!Facturas::tipoFactura(db(), kCia, fn))
        nuevoTipo(fn, 982);
    const QList<int> antes = filasDelTipo(fn);
    Facturas::Linea buena;
    buena.detalle = QStringLiteral("Flete");
    buena.cantidad = 1;
    buena.valorUnidad = 1000;
    Facturas::Linea mala = buena;
    mala.cantidad = cantidad;
    mala.valorUnidad = valorUnidad;
    Facturas::Facturador facturador(db(), kAdministrador);
    QString dicho;
    if (via == 0) {
        Facturas::Factura f;
        f.compania = kCia;
        f.tipo = fn;
        f.nit = kCliente;
        f.fecha = QDate(m_ano, 3, 10);
        f.lineas = {buena, mala};
        const Facturas::Resultado r = facturador.crear(f);
        QVERIFY(!r.ok);
        dicho = r.mensaje;
        // crearYContabilizar must refuse the same invoice with exactly the same message.
        QCOMPARE(facturador.crearYContabilizar(f, {}).mensaje, mensaje);
    } else if (via == 1 || via == 2) {
        // nueva writes an empty invoice before the line is tried, so the baseline is taken after
        // it and this branch returns early instead of comparing against the counts from before
        // nueva.
        const Facturas::Resultado nueva = facturador.nueva(kCia, fn, QDate::currentDate());
        QVERIFY(nueva.ok);
        const QList<int> conNueva = filasDelTipo(fn);
        const Facturas::Resultado r = via == 1 ? facturador.guardarLinea(kCia, fn, nueva.numero, mala, {})
                                               : facturador.agregarLineas(kCia, fn, nueva.numero, {buena, mala}, {});
        QVERIFY(!r.ok);
        dicho = r.mensaje;
        QCOMPARE(filasDelTipo(fn), conNueva);
        QCOMPARE(dicho, mensaje);
        return;
    } else {
        const QString archivo = TestDb::tarvoDir() + QStringLiteral("/negativas.tsv");
        {
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Amounts are written with no decimals, so the command-line rows stick to whole
            // quantities and prices.
            f.write(QStringLiteral("Flete\t1\t1000\nFlete\t%1\t%2\n")
                        .arg(cantidad, 0, 'f', 0)
                        .arg(valorUnidad, 0, 'f', 0)
                        .toUtf8());
        }
        const CliRun r = runCorvelaCli({QStringLiteral("factura"), QStringLiteral("crear"), m_path,
                                        QStringLiteral("--compania"), kCia, QStringLiteral("--tipo"), fn,
                                        QStringLiteral("--nit"), QStringLiteral("900345127"), QStringLiteral("--fecha"),
                                        QStringLiteral("%1-03-10").arg(m_ano), QStringLiteral("--lineas"), archivo});
        // The file is removed before the checks, so a failed check does not leave it in the
        // directory.
        QFile::remove(archivo);
        QVERIFY(r.status != 0);
        // The refusal, then the command's usage.
        dicho = r.err.left(mensaje.size());
    }
    QCOMPARE(dicho, mensaje);
    // Whichever path the line came through, the type's four counts must be what they were before.
    QCOMPARE(filasDelTipo(fn), antes);
}

// Books one invoice twice and expects the second run to stand in for the first: same row count,
// same receivable, same balance.
void TstFacturas::contabilizarDosVecesDaLoMismo()
{
    const QString fa = QStringLiteral("FA");
    // 2 x 150.000 = 300.000 plus 19% VAT of 57.000 gives 357.000, sold on 30 days' credit.
    const int n = crear(fa, {{QStringLiteral("Flete"), 2, 150000, 19}}, 0, 0, 0, 1, 30);
    Facturas::Facturador facturador(db(), kAdministrador);
    const Facturas::Resultado uno = facturador.contabilizar(kCia, fa, n);
    QVERIFY2(uno.ok, qPrintable(uno.mensaje));
    const int lineas = lineasComprobante(fa, n);
    const Facturas::Resultado dos = facturador.contabilizar(kCia, fa, n);
    QVERIFY2(dos.ok, qPrintable(dos.mensaje));
    QCOMPARE(lineasComprobante(fa, n), lineas);
    // Income credit, VAT credit and the receivable debit.
    QCOMPARE(lineas, 3);   // income, VAT, sale
    // The second booking reports the same receivable identifier, and exactly one receivable
    // exists.
    QCOMPARE(dos.cxc, uno.cxc);
    QCOMPARE(cxcs(fa, n), 1);
    QCOMPARE(cxcValor(fa, n), 357000.0);
    QCOMPARE(sumas(fa, n), std::make_pair(357000.0, 357000.0));
    // The receivable's due date is the invoice date plus the 30 credit days.
    QCOMPARE(valor(QStringLiteral("SELECT FECHAVENCIMIENTO FROM CXC WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = ? "
                                  "AND NUMERODOCUMENTO = ?"),
                   {kCia, fa, QStringLiteral("FV-%1").arg(n)})
                 .toDate(),
             QDate(m_ano, 4, 9));
}

// Two new types each start at invoice 1, so their vouchers and receivables share a number and
// differ only by type.
void TstFacturas::dosTiposConElMismoNumero()
{
    nuevoTipo(QStringLiteral("FX"), 904);
    nuevoTipo(QStringLiteral("FY"), 905);
    QCOMPARE(crear(QStringLiteral("FX"), {{QStringLiteral("Uno"), 1, 1000, 0}}), 1);
    QCOMPARE(crear(QStringLiteral("FY"), {{QStringLiteral("Otro"), 1, 2000, 0}}), 1);
    Facturas::Facturador facturador(db(), kAdministrador);
    const Facturas::Resultado x = facturador.contabilizar(kCia, QStringLiteral("FX"), 1);
    QVERIFY2(x.ok, qPrintable(x.mensaje));
    const Facturas::Resultado y = facturador.contabilizar(kCia, QStringLiteral("FY"), 1);
    QVERIFY2(y.ok, qPrintable(y.mensaje));
    // Each booking gets its own receivable identifier even though both invoices are number 1.
    QVERIFY(x.cxc != y.cxc);
    // Booking the second type again leaves the first type's receivable and voucher alone.
    QVERIFY(facturador.contabilizar(kCia, QStringLiteral("FY"), 1).ok);
    QCOMPARE(cxcValor(QStringLiteral("FX"), 1), 1000.0);
    QCOMPARE(cxcValor(QStringLiteral("FY"), 1), 2000.0);
    QCOMPARE(cxcs(QStringLiteral("FX"), 1), 1);
    QCOMPARE(cxcs(QStringLiteral("FY"), 1), 1);
    QCOMPARE(sumas(QStringLiteral("FX"), 1), std::make_pair(1000.0, 1000.0));
    QCOMPARE(sumas(QStringLiteral("FY"), 1), std::make_pair(2000.0, 2000.0));
}

void TstFacturas::unaFallaNoDejaNadaAMedias_data()
{
    QTest::addColumn<bool>("enLaCuentaPorCobrar");
    QTest::newRow("entre borrar y escribir") << false;
    QTest::newRow("al escribir la cuenta por cobrar") << true;
}

// Books an invoice, changes its line behind Facturador's back, then makes a second booking fail at
// one of two points; the first booking must survive whole.
void TstFacturas::unaFallaNoDejaNadaAMedias()
{
    QFETCH(bool, enLaCuentaPorCobrar);
    const QString fb = QStringLiteral("FB");
    const int n = crear(fb, {{QStringLiteral("Flete"), 1, 50000, 0}});
    Facturas::Facturador facturador(db(), kAdministrador);
    QVERIFY(facturador.contabilizar(kCia, fb, n).ok);
    // The invoice changes, and booking it again fails half-way.
    Db::exec(db(), QStringLiteral("UPDATE FACTURACIONFIJADIMP SET VALORUNIDAD = 70000 WHERE CODIGOCOMPANIA = ? AND "
                                  "TIPO = ? AND CONSECUTIVO = ?"),
             {kCia, fb, n});
    Facturas::Resultado r;
    if (enLaCuentaPorCobrar) {
        // The injected failure on CXC inserts lasts only for this block, so the slots that run
        // afterwards write receivables normally.
        FallaInyectada falla(db(), QStringLiteral("CXC"), QStringLiteral("INSERT"));
        r = facturador.contabilizar(kCia, fb, n);
    } else {
        // The hook throws the same error type a database failure would, at the point where
        // Facturador calls antesDeEscribir.
        facturador.antesDeEscribir = [] { throw Db::DbError(QStringLiteral("corte de la conexión")); };
        r = facturador.contabilizar(kCia, fb, n);
    }
    QVERIFY(!r.ok);
    QVERIFY(r.mensaje.startsWith(QStringLiteral("No se contabilizó la factura: ")));
    // The previous booking is whole: voucher, receivable and the invoice's totals.
    QCOMPARE(sumas(fb, n), std::make_pair(50000.0, 50000.0));
    // Two rows, the 50.000 income credit and the receivable debit, as before the line was raised
    // to 70.000.
    QCOMPARE(lineasComprobante(fb, n), 2);
    QCOMPARE(cxcValor(fb, n), 50000.0);
    // The invoice's TOTAL did not move to 70.000 either, so the stored totals are undone together
    // with the voucher and the receivable.
    QCOMPARE(valor(QStringLiteral("SELECT TOTAL FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND "
                                  "CONSECUTIVO = ?"),
                   {kCia, fb, n})
                 .toDouble(),
             50000.0);
}

// With March closed, booking a March invoice is refused with the period message and writes no
// voucher row and no receivable.
void TstFacturas::periodoCerrado()
{
    const QString fb = QStringLiteral("FB");
    const int n = crear(fb, {{QStringLiteral("Flete"), 1, 1000, 0}});
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'S' WHERE CODIGOCOMPANIA = ?"), {kCia});
    // The guard reopens March on every exit from the slot, including the early return of a failed
    // check, so later March invoices can still be booked.
    auto reabrir = qScopeGuard(
        [this] { Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N' WHERE CODIGOCOMPANIA = ?"), {kCia}); });
    const Facturas::Resultado r = Facturas::Facturador(db(), kAdministrador).contabilizar(kCia, fb, n);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, QStringLiteral("Marzo Ya Cerrado .........."));
    QCOMPARE(lineasComprobante(fb, n), 0);
    QCOMPARE(cxcs(fb, n), 0);
}

void TstFacturas::noReemplazaOtroComprobante()
{
    // Voucher FZ 1 was posted by hand before the type invoiced.
    nuevoTipo(QStringLiteral("FZ"), 909);
    Voucher v;
    v.compania = kCia;
    v.tipo = QStringLiteral("FZ");
    v.fecha = QDateTime(QDate(m_ano, 2, 1), QTime(0, 0));
    v.lineas = {VoucherLine::debito(QStringLiteral("130505"), 500), VoucherLine::credito(QStringLiteral("41450501"), 500)};
    // VoucherWriter takes the first free number of the new type FZ, which is 1, the same number
    // the first FZ invoice gets.
    QCOMPARE(VoucherWriter(db(), kAdministrador).crear(v), 1);
    QCOMPARE(crear(QStringLiteral("FZ"), {{QStringLiteral("Flete"), 1, 1000, 0}}), 1);
    const Facturas::Resultado r = Facturas::Facturador(db(), kAdministrador).contabilizar(kCia, QStringLiteral("FZ"), 1);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, QStringLiteral("El comprobante FZ 1 ya existe y no es de esta factura: no se reemplaza"));
    // The hand-posted 500/500 voucher stays as it was and no receivable is written.
    QCOMPARE(sumas(QStringLiteral("FZ"), 1), std::make_pair(500.0, 500.0));
    QCOMPARE(cxcs(QStringLiteral("FZ"), 1), 0);
}

// A receivable whose APAGAR is below its value counts as partly paid, and booking its invoice
// again is refused.
void TstFacturas::noReemplazaCuentaConAbonos()
{
    const QString fb = QStringLiteral("FB");
    const int n = crear(fb, {{QStringLiteral("Flete"), 1, 40000, 0}});
    Facturas::Facturador facturador(db(), kAdministrador);
    QVERIFY(facturador.contabilizar(kCia, fb, n).ok);
    // A receipt paid part of it.
    Db::exec(db(), QStringLiteral("UPDATE CXC SET APAGAR = 15000 WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = ? "
                                  "AND NUMERODOCUMENTO = ?"),
             {kCia, fb, QStringLiteral("FV-%1").arg(n)});
    const Facturas::Resultado r = facturador.contabilizar(kCia, fb, n);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, QStringLiteral("La cuenta por cobrar FV-%1 ya tiene abonos: la factura no se contabiliza de nuevo")
                            .arg(n));
    // The outstanding 15.000 and the 40.000 voucher stay exactly as they were.
    QCOMPARE(valor(QStringLiteral("SELECT APAGAR FROM CXC WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = ? AND "
                                  "NUMERODOCUMENTO = ?"),
                   {kCia, fb, QStringLiteral("FV-%1").arg(n)})
                 .toDouble(),
             15000.0);
    QCOMPARE(sumas(fb, n), std::make_pair(40000.0, 40000.0));
}

void TstFacturas::otroUsuarioCambiaLaFactura()
{
    // While the booking is being written, another user changes a line and
    // commits: the booking starts again and books what the invoice now says.
    const QString fb = QStringLiteral("FB");
    const int n = crear(fb, {{QStringLiteral("Flete"), 1, 10000, 0}});
    // A second connection on the same database file plays the other user.
    TestDb::Connection otro(m_path);
    int veces = 0;
    Facturas::Facturador facturador(db(), kAdministrador);
    // The hook changes the quantity to 3 only on its first call and does nothing later, so the
    // restarted booking sees a stable invoice.
    facturador.antesDeEscribir = [&] {
        if (veces++ == 0)
            Db::exec(otro.db(), QStringLiteral("UPDATE FACTURACIONFIJADIMP SET CANTIDAD = 3 WHERE CODIGOCOMPANIA = ? "
                                               "AND TIPO = ? AND CONSECUTIVO = ?"),
                     {kCia, fb, n});
    };
    const Facturas::Resultado r = facturador.contabilizar(kCia, fb, n);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // At least two calls show that the booking started over, and 3 x 10.000 = 30.000 shows the
    // restart read the changed line.
    QVERIFY(veces >= 2);
    QCOMPARE(r.total, 30000.0);
    QCOMPARE(cxcValor(fb, n), 30000.0);
    QCOMPARE(sumas(fb, n), std::make_pair(30000.0, 30000.0));
}

// Walks the steps an editing window takes: a blank invoice from nueva, assigning the customer,
// saving lines one by one, then the edit permission by recording day and user.
void TstFacturas::comoLaVentana()
{
    nuevoTipo(QStringLiteral("FW"), 908);
    const QString fw = QStringLiteral("FW");
    Facturas::Facturador facturador(db(), kAdministrador);
    // nueva fills the blank invoice from the type: a placeholder NIT of 1, debit account 130505,
    // 19% VAT and a fixed detail text.
    const Facturas::Resultado nueva = facturador.nueva(kCia, fw, QDate(m_ano, 6, 1));
    QVERIFY2(nueva.ok, qPrintable(nueva.mensaje));
    QCOMPARE(nueva.numero, 1);
    std::optional<Facturas::Factura> f = facturador.leer(kCia, fw, 1);
    QVERIFY(f);
    QCOMPARE(f->nit, 1.0);
    QCOMPARE(f->cuentaDb, QStringLiteral("130505"));
    QCOMPARE(f->ivaPorcentaje, 19.0);
    QVERIFY(f->detalle.startsWith(QStringLiteral("Autorización de numeración de facturación electrónica")));

    // Written the same day as its date: anyone changes it.
    Db::exec(db(), QStringLiteral("UPDATE FACTURACIONFIJAIMP SET FECHAGRABACION = ? WHERE CODIGOCOMPANIA = ? AND "
                                  "TIPO = ? AND CONSECUTIVO = 1"),
             {QDateTime(QDate(m_ano, 6, 1), QTime(10, 0)), kCia, fw});
    // Setting FECHAGRABACION to the invoice date lets an ordinary user assign the customer and
    // save lines.
    QVERIFY(facturador.asignarCliente(kCia, fw, 1, kCliente, QStringLiteral("pedro")).ok);
    Facturas::Linea l;
    l.detalle = QStringLiteral("Transporte");
    l.cantidad = 1;
    l.valorUnidad = 1000000;
    l.iva = true;
    l.porcentajeIva = 19;
    Facturas::Resultado r = facturador.guardarLinea(kCia, fw, 1, l, QStringLiteral("pedro"));
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.lineas, 1);
    l = {};
    l.detalle = QStringLiteral("Bodegaje");
    l.cantidad = 3;
    l.valorUnidad = 333.3367;
    r = facturador.guardarLinea(kCia, fw, 1, l, QStringLiteral("pedro"));
    QCOMPARE(r.lineas, 2);
    // 1.000.000 with 19% VAT is 1.190.000, and 3 x 333,3367 adds 1.000,01, giving 1.191.000,01.
    QCOMPARE(r.total, 1191000.01);
    f = facturador.leer(kCia, fw, 1);
    QCOMPARE(f->direccionF, QStringLiteral("CALLE 15 # 26-110 BODEGA 4"));
    QCOMPARE(f->lineas.size(), 2);
    QCOMPARE(f->lineas[1].valorTotal, 1000.01);
    QCOMPARE(f->lineas[1].cuenta, QStringLiteral("41450501"));
    // Only the taxed line forms the VAT base, while the subtotal adds both lines before VAT.
    QCOMPARE(f->ivaBase, 1000000.0);
    QCOMPARE(f->subtotal, 1001000.01);

    // Recorded on another day than its date: only the privileged users change it.
    Db::exec(db(), QStringLiteral("UPDATE FACTURACIONFIJAIMP SET FECHAGRABACION = ? WHERE CODIGOCOMPANIA = ? AND "
                                  "TIPO = ? AND CONSECUTIVO = 1"),
             {QDateTime(QDate(m_ano, 6, 3), QTime(8, 0)), kCia, fw});
    // Once the recording day differs from the invoice date, deleting or changing a line as the
    // ordinary user is refused and both lines stay as they were.
    r = facturador.borrarLinea(kCia, fw, 1, 1, QStringLiteral("pedro"));
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, QStringLiteral("Para Cambiar La Factura debe ser Administrador"));
    l.item = 2;
    l.cantidad = 4;
    QCOMPARE(facturador.guardarLinea(kCia, fw, 1, l, QStringLiteral("pedro")).mensaje,
             QStringLiteral("Para Cambiar La Factura debe ser Administrador"));
    QCOMPARE(facturador.leer(kCia, fw, 1)->lineas.size(), 2);
    QCOMPARE(facturador.leer(kCia, fw, 1)->lineas[1].cantidad, 3.0);
    // TESORERA may delete item 1, the taxed line, which leaves 1.000,01 and no VAT.
    r = facturador.borrarLinea(kCia, fw, 1, 1, QStringLiteral("TESORERA"));
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.total, 1000.01);
    QCOMPARE(facturador.leer(kCia, fw, 1)->valorIva, 0.0);
}

// Booking with the extra flag set adds a CREE pair to the voucher on the company's two CREE
// accounts.
void TstFacturas::causaElCree()
{
    // The accounts are set on the company and stay set for the slots that run afterwards.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CTACREE = '23654002', CTACREEASUMIDA = '13551501' WHERE "
                                  "CODIGOCOMPANIA = ?"),
             {kCia});
    const int n = crear(QStringLiteral("FA"), {{QStringLiteral("Flete"), 1, 250000, 0}});
    const Facturas::Resultado r =
        Facturas::Facturador(db(), kAdministrador).contabilizar(kCia, QStringLiteral("FA"), n, true);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // Four rows: the income credit and the receivable debit at items 1 and 2, then the CREE pair
    // from item 3.
    QCOMPARE(r.lineas, 4);
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT CUENTA, TIPO, VALOR FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                          "CODIGOTIPOCOMPROBANTE = 'FA' AND NUMEROCOMPROBANTE = ? AND ITEM > 2 ORDER BY ITEM"),
                           {kCia, n});
    QStringList filas;
    while (Db::next(q))
        filas << QStringLiteral("%1 %2 %3").arg(Db::text(q, 0), Db::text(q, 1)).arg(Db::number(q, 2));
    // 0,8% of 250.000 is 2.000, debited to CTACREE and credited to CTACREEASUMIDA.
    QCOMPARE(filas, (QStringList{QStringLiteral("23654002 D 2000"), QStringLiteral("13551501 C 2000")}));
    // The CREE pair balances itself, so the receivable stays at the full 250.000; the 2.000 is
    // also kept in VALOR11 of the invoice.
    QCOMPARE(cxcValor(QStringLiteral("FA"), n), 250000.0);
    QCOMPARE(valor(QStringLiteral("SELECT VALOR11 FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND TIPO = 'FA' AND "
                                  "CONSECUTIVO = ?"),
                   {kCia, n})
                 .toDouble(),
             2000.0);
}

// Lines added together (the items of a trip sheet's invoice) go in one
// transaction: a refusal of the last leaves the invoice as it was.
void TstFacturas::agregarLineasTodasONinguna()
{
    const QString fb = QStringLiteral("FB");
    const int n = crear(fb, {{QStringLiteral("Flete"), 1, 50000, 0}});
    Facturas::Facturador facturador(db(), kAdministrador);
    QVector<Facturas::Linea> nuevas(2);
    nuevas[0].detalle = QStringLiteral("Item 1");
    nuevas[0].cantidad = 3;
    nuevas[0].valorUnidad = 120000;
    nuevas[1].detalle = QStringLiteral("Item 2");
    nuevas[1].cantidad = 2;
    nuevas[1].valorUnidad = 90000;
    auto lineas = [&] {
        return valor(QStringLiteral("SELECT COUNT(*) FROM FACTURACIONFIJADIMP WHERE CODIGOCOMPANIA = ? AND TIPO = ? "
                                    "AND CONSECUTIVO = ?"),
                     {kCia, fb, n})
            .toInt();
    };
    auto total = [&] {
        return valor(QStringLiteral("SELECT TOTAL FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND "
                                    "CONSECUTIVO = ?"),
                     {kCia, fb, n})
            .toDouble();
    };
    {
        // The failure fires only on the insert of line item 3, the second new line, after the
        // first new line has already gone in.
        FallaInyectada falla(db(), QStringLiteral("FACTURACIONFIJADIMP"), QStringLiteral("INSERT"),
                             QStringLiteral("NEW.ITEM = 3"));
        const Facturas::Resultado r = facturador.agregarLineas(kCia, fb, n, nuevas, QStringLiteral("Administrador"));
        QVERIFY(!r.ok);
        QVERIFY2(r.mensaje.startsWith(QStringLiteral("No se grabaron las líneas: ")), qPrintable(r.mensaje));
    }
    // Both new lines are gone and the total is still 50.000.
    QCOMPARE(lineas(), 1);
    QCOMPARE(total(), 50000.0);
    const Facturas::Resultado r = facturador.agregarLineas(kCia, fb, n, nuevas, QStringLiteral("Administrador"));
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.lineas, 2);
    QCOMPARE(lineas(), 3);
    // 50.000 + 3 x 120.000 + 2 x 90.000 = 590.000 over three lines.
    QCOMPARE(total(), 590000.0);
}

// "Detallar Cumplidos": the lines with a plate are booked as one income row
// per trip sheet of the invoice, on the trip-revenue account of the
// vehicles database, with the sheet number as document.
void TstFacturas::detallaCumplidos_data()
{
    QTest::addColumn<bool>("detallar");
    QTest::addColumn<bool>("conVehiculos");
    QTest::addColumn<double>("segundaPlanilla");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("lineas");
    QTest::addColumn<double>("porCumplidos");   // credits on the trip-revenue account
    // Without detailing, the three lines and the receivable make four rows and nothing goes to the
    // trip-revenue account.
    QTest::newRow("sin detallar") << false << true << 200000.0 << QString() << 4 << 0.0;
    // Detailing also gives four rows, the line without a plate, one per sheet and the receivable,
    // with 500.000 on the trip-revenue account.
    QTest::newRow("detallados") << true << true << 200000.0 << QString() << 4 << 500000.0;
    // The sheets add 300.000 + 150.000 = 450.000 against 500.000 of lines with a plate, so
    // detailing is refused and no voucher or receivable is written.
    QTest::newRow("no suman lo de las lineas")
        << true << true << 150000.0
        << QStringLiteral("Los cumplidos de la factura suman 450.000,00 y sus líneas con placa 500.000,00: no se pueden "
                          "detallar en la contabilización.")
        << 0 << 0.0;
    // Asking to detail with no vehicles connection is refused the same way.
    QTest::newRow("sin base de vehiculos")
        << true << false << 200000.0
        << QStringLiteral("No hay conexión con la base de vehículos: sin ella no se pueden detallar los cumplidos de la "
                          "factura.")
        << 0 << 0.0;
}

void TstFacturas::detallaCumplidos()
{
    QFETCH(bool, detallar);
    QFETCH(bool, conVehiculos);
    QFETCH(double, segundaPlanilla);
    QFETCH(QString, mensaje);
    QFETCH(int, lineas);
    QFETCH(double, porCumplidos);
    // The vehicles database is built once for every row of this slot, with 41450501 as freight
    // account and 41459505 as the trip-revenue account.
    static const QString base = [] {
        const QString path = TestDb::newVehicles(QStringLiteral("facturascumplidos.fdb"));
        TestDb::Connection v(path);
        Db::exec(v.db(), QStringLiteral("INSERT INTO TARVOCUENTAS (CTASFLETES, CUENTAADMINISTRACIONDB) VALUES "
                                        "('41450501', '41459505')"));
        return path;
    }();
    // Type FD, its cost centres and the trip-revenue account are set up by the first row only.
    static bool tipo = false;
    const QString fd = QStringLiteral("FD");
    if (!tipo) {
        nuevoTipo(fd, 915);
        // The sheets' rows take the plate as cost centre, on the trip-revenue account.
        TestDb::centrosDeCosto(db(), {QStringLiteral("ABC123"), QStringLiteral("XYZ789")});
        TestDb::cuentasDeMovimiento(db(), {QStringLiteral("41459505")});
        tipo = true;
    }
    // Two freight lines with their plates and one without.
    Facturas::Factura f;
    f.compania = kCia;
    f.tipo = fd;
    f.nit = kCliente;
    f.fecha = QDate(m_ano, 3, 10);
    const struct { const char *detalle; double valor; const char *placa; } ls[] = {
        {"Flete Cali", 300000, "ABC123"}, {"Flete Buga", 200000, "XYZ789"}, {"Seguro", 50000, ""}};
    for (const auto &x : ls) {
        Facturas::Linea l;
        l.detalle = QString::fromLatin1(x.detalle);
        l.cantidad = 1;
        l.valorUnidad = x.valor;
        l.placa = QString::fromLatin1(x.placa);
        f.lineas.append(l);
    }
    const Facturas::Resultado creada = Facturas::Facturador(db(), kAdministrador).crear(f);
    QVERIFY2(creada.ok, qPrintable(creada.mensaje));
    const int n = creada.numero;
    TestDb::Connection v(base);
    // Sheet numbers follow the invoice number, so rows do not reuse sheets; invoice 1 gets sheets
    // 7011 and 7012.
    const int planilla = 7000 + n * 10;   // the sheets of this invoice
    Db::exec(v.db(), QStringLiteral("INSERT INTO PLANILLAS (NUMERO, PLACA, NIT, VALORFACTURA, FACTURA) VALUES (?, "
                                    "'ABC123', ?, 300000, ?)"),
             {planilla + 1, kCliente, n});
    Db::exec(v.db(), QStringLiteral("INSERT INTO PLANILLAS (NUMERO, PLACA, NIT, VALORFACTURA, FACTURA) VALUES (?, "
                                    "'XYZ789', ?, ?, ?)"),
             {planilla + 2, kCliente, segundaPlanilla, n});

    // The vehicles connection is passed only when the row asks for it, and the sheets are read
    // through it.
    Facturas::Facturador::Opciones o;
    o.detallarCumplidos = detallar;
    if (conVehiculos)
        o.vehiculos = v.db();
    const Facturas::Resultado r = Facturas::Facturador(db(), kAdministrador).contabilizar(kCia, fd, n, o);
    QCOMPARE(r.mensaje, mensaje);
    QCOMPARE(r.ok, mensaje.isEmpty());
    QCOMPARE(lineasComprobante(fd, n), lineas);
    // A refused booking leaves no receivable; an accepted one leaves exactly one.
    QCOMPARE(cxcs(fd, n), r.ok ? 1 : 0);
    if (!r.ok)
        return;
    // 300.000 + 200.000 + 50.000 = 550.000 on both sides and on the receivable.
    QCOMPARE(sumas(fd, n), std::make_pair(550000.0, 550000.0));
    QCOMPARE(cxcValor(fd, n), 550000.0);
    QCOMPARE(valor(QStringLiteral("SELECT COALESCE(SUM(VALORCREDITO), 0) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
                                  "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND CUENTA = '41459505'"),
                   {kCia, fd, n})
                 .toDouble(),
             porCumplidos);
    if (!detallar)
        return;
    // One row per sheet, by sheet number; the line without a plate as always.
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT CUENTA, VALORCREDITO, DETALLE, DOCUMENTO, PLACA, CODIGOCENTROCOSTO, NIT "
                                          "FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? "
                                          "AND NUMEROCOMPROBANTE = ? AND TIPO = 'C' ORDER BY ITEM"),
                           {kCia, fd, n});
    // The line without a plate comes first on the freight account, then one row per sheet in
    // sheet-number order.
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0).trimmed(), QStringLiteral("41450501"));
    QCOMPARE(Db::number(q, 1), 50000.0);
    QCOMPARE(Db::text(q, 2).trimmed(), QStringLiteral("Seguro"));
    const char *placas[] = {"ABC123", "XYZ789"};
    const double valores[] = {300000, 200000};
    // Each sheet row carries the sheet's amount, a detail of the sheet number with an "a" and the
    // customer's name, the sheet number as document, the plate both as plate and as cost centre,
    // and the customer's NIT.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(Db::next(q));
        QCOMPARE(Db::text(q, 0).trimmed(), QStringLiteral("41459505"));
        QCOMPARE(Db::number(q, 1), valores[i]);
        QCOMPARE(Db::text(q, 2).trimmed(),
                 QStringLiteral("Planilla %1a COMERCIALIZADORA DEL VALLE S.A.S.").arg(planilla + 1 + i));
        QCOMPARE(Db::text(q, 3).trimmed(), QString::number(planilla + 1 + i));
        QCOMPARE(Db::text(q, 4).trimmed(), QString::fromLatin1(placas[i]));
        QCOMPARE(Db::text(q, 5).trimmed(), QString::fromLatin1(placas[i]));
        QCOMPARE(Db::number(q, 6), kCliente);
    }
    // No further credit rows: the plated lines are not booked a second time.
    QVERIFY(!Db::next(q));
}

// Creates and books an invoice in one command-line run from a tab-separated file, then checks that
// an unreadable file fails as a usage error and writes nothing.
void TstFacturas::lineaDeComandos()
{
    nuevoTipo(QStringLiteral("FL"), 906);
    const QString archivo = TestDb::tarvoDir() + QStringLiteral("/lineas.tsv");
    {
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Columns are detail, quantity, unit price, VAT percent and an optional account; the unit
        // price may carry thousand points, as 1.000.000 does.
        f.write("Transporte de carga\t1\t1.000.000\t19\t41450501\nBodegaje\t1\t500000\t0\n");
    }
    const CliRun r = runCorvelaCli({QStringLiteral("factura"), QStringLiteral("crear"), m_path,
                                    QStringLiteral("--compania"), kCia, QStringLiteral("--tipo"), QStringLiteral("FL"),
                                    QStringLiteral("--nit"), QStringLiteral("900345127"), QStringLiteral("--fecha"),
                                    QStringLiteral("%1-03-10").arg(m_ano), QStringLiteral("--dias-credito"),
                                    QStringLiteral("30"), QStringLiteral("--retefuente"), QStringLiteral("25000"),
                                    QStringLiteral("--descuento"), QStringLiteral("10000"), QStringLiteral("--lineas"),
                                    archivo});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // The same figures as the first contabiliza row: total 1.655.000 and both voucher sides
    // 1.690.000.
    QCOMPARE(r.out, QStringLiteral("Factura FL 1 creada y contabilizada: total 1.655.000,00\n"));
    QCOMPARE(cxcValor(QStringLiteral("FL"), 1), 1655000.0);
    QCOMPARE(sumas(QStringLiteral("FL"), 1), std::make_pair(1690000.0, 1690000.0));

    const CliRun mala = runCorvelaCli({QStringLiteral("factura"), QStringLiteral("crear"), m_path,
                                       QStringLiteral("--compania"), kCia, QStringLiteral("--tipo"), QStringLiteral("FL"),
                                       QStringLiteral("--nit"), QStringLiteral("900345127"), QStringLiteral("--fecha"),
                                       QStringLiteral("%1-03-10").arg(m_ano), QStringLiteral("--lineas"), archivo + "x"});
    // Exit status 2 marks a usage error, apart from status 1 for a refusal as in
    // contabilizarHuerfana.
    QCOMPARE(mala.status, 2);   // a usage error
    QVERIFY(mala.err.startsWith(QStringLiteral("Error: No se puede leer el archivo de líneas")));
    // Only the invoice from the first run exists, so the failed run wrote no header.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND TIPO = 'FL'"),
                   {kCia})
                 .toInt(),
             1);
}

// Runs 2 x 12 command-line processes against one type from two threads and checks that numbering,
// receivables and vouchers stay consistent.
void TstFacturas::dosProcesosALaVez()
{
    // Two users create and book invoices of one type at the same time, each
    // invoice by its own corvela-cli process.
    constexpr int kCada = 12;
    nuevoTipo(QStringLiteral("FP"), 907);
    const QString archivo = TestDb::tarvoDir() + QStringLiteral("/par.tsv");
    {
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Flete\t1\t100000\t19\n");
    }
    const QStringList args = {QStringLiteral("factura"), QStringLiteral("crear"), m_path, QStringLiteral("--compania"),
                              kCia, QStringLiteral("--tipo"), QStringLiteral("FP"), QStringLiteral("--nit"),
                              QStringLiteral("900345127"), QStringLiteral("--fecha"),
                              QStringLiteral("%1-03-10").arg(m_ano), QStringLiteral("--lineas"), archivo};
    // Each thread appends only to its own vector, so the two threads need no lock.
    QVector<CliRun> runs[2];
    // Within one series each run finishes before the next starts, while the two series overlap;
    // the second argument is the wait limit passed to runCorvelaCli.
    auto serie = [&](int s) {
        for (int i = 0; i < kCada; ++i)
            runs[s].append(runCorvelaCli(args, 120000));
    };
    std::thread a(serie, 0), b(serie, 1);
    a.join();
    b.join();

    // One line of 100.000 with 19% VAT gives 119.000 on every invoice.
    const QRegularExpression hecho(QStringLiteral("^Factura FP (\\d+) creada y contabilizada: total 119\\.000,00\n$"));
    QSet<int> numeros;
    for (const QVector<CliRun> &rs : runs)
        for (const CliRun &r : rs) {
            QVERIFY2(r.status == 0, qPrintable(QStringLiteral("estado %1: %2").arg(r.status).arg(r.err)));
            const QRegularExpressionMatch m = hecho.match(r.out);
            QVERIFY2(m.hasMatch(), qPrintable(r.out));
            numeros.insert(m.captured(1).toInt());
        }
    // 24 distinct numbers and a maximum of 24 mean numbering from 1 to 24 with no gap and no
    // repeat.
    QCOMPARE(numeros.size(), 2 * kCada);
    QCOMPARE(valor(QStringLiteral("SELECT MAX(CONSECUTIVO) FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND "
                                  "TIPO = 'FP'"),
                   {kCia})
                 .toInt(),
             2 * kCada);
    // One receivable per invoice, each with its own number; every voucher balanced.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(DISTINCT CONSECUTIVO) FROM CXC WHERE CODIGOCOMPANIA = ? AND "
                                  "CODIGOTIPODOCUMENTO = 'FP' AND VALOR = 119000"),
                   {kCia})
                 .toInt(),
             2 * kCada);
    // Counts the vouchers of the type whose debits and credits each sum to 119.000, which must be
    // all 24.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE C WHERE C.CODIGOCOMPANIA = ? AND "
                                  "C.CODIGOTIPOCOMPROBANTE = 'FP' AND (SELECT SUM(M.VALORDEBITO) FROM MOVIMIENTOCONTABLE M "
                                  "WHERE M.CODIGOCOMPANIA = C.CODIGOCOMPANIA AND M.CODIGOTIPOCOMPROBANTE = "
                                  "C.CODIGOTIPOCOMPROBANTE AND M.NUMEROCOMPROBANTE = C.NUMEROCOMPROBANTE) = 119000 AND "
                                  "(SELECT SUM(M.VALORCREDITO) FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = "
                                  "C.CODIGOCOMPANIA AND M.CODIGOTIPOCOMPROBANTE = C.CODIGOTIPOCOMPROBANTE AND "
                                  "M.NUMEROCOMPROBANTE = C.NUMEROCOMPROBANTE) = 119000"),
                   {kCia})
                 .toInt(),
             2 * kCada);
}

void TstFacturas::crearYContabilizarTodoONada_data()
{
    // What goes wrong, and the refusal. Every case leaves no invoice, no
    // line, no voucher and no receivable of its type behind.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("caso");   // 0 amounts, 1 closed March, 2 voucher 1 taken, 3 failure before the commit, 4 failing receivable
    QTest::addColumn<double>("retefuente");
    QTest::addColumn<double>("descuento");
    QTest::addColumn<QString>("mensaje");   // the start of the refusal
    // Two lines of 100.000 give 200.000, so a 300.000 withholding or a 250.000 discount would
    // leave a negative total.
    QTest::newRow("retención mayor que el total")
        << QStringLiteral("GA") << 0 << 300000.0 << 0.0
        << QStringLiteral("El total de la factura no puede ser negativo: retenciones, anticipo y descuento no pueden "
                          "pasar de su valor");
    QTest::newRow("descuento mayor que el total")
        << QStringLiteral("GB") << 0 << 0.0 << 250000.0
        << QStringLiteral("El total de la factura no puede ser negativo: retenciones, anticipo y descuento no pueden "
                          "pasar de su valor");
    QTest::newRow("periodo cerrado") << QStringLiteral("GC") << 1 << 0.0 << 0.0
                                     << QStringLiteral("Marzo Ya Cerrado ..........");
    // This case posts voucher <tipo> 1 first, so the invoice's voucher number is already taken.
    QTest::newRow("número de comprobante tomado")
        << QStringLiteral("GD") << 2 << 0.0 << 0.0
        << QStringLiteral("El comprobante GD 1 ya existe y no es de esta factura: no se reemplaza");
    // A throw from antesDeConfirmar after the invoice rows were written must undo them together
    // with everything else.
    QTest::newRow("falla tras las filas de la factura") << QStringLiteral("GE") << 3 << 0.0 << 0.0
                                                        << QStringLiteral("No se grabó la factura: ");
    QTest::newRow("falla al escribir la cuenta por cobrar") << QStringLiteral("GF") << 4 << 0.0 << 0.0
                                                            << QStringLiteral("No se grabó la factura: ");
}

void TstFacturas::crearYContabilizarTodoONada()
{
    QFETCH(QString, tipo);
    QFETCH(int, caso);
    QFETCH(double, retefuente);
    QFETCH(double, descuento);
    QFETCH(QString, mensaje);
    // A static counter gives each row its own form item, and each row has its own type, so every
    // count starts at zero.
    static int item = 930;
    nuevoTipo(tipo, ++item);
    int antes = 0;
    if (caso == 2) {
        Voucher v;
        v.compania = kCia;
        v.tipo = tipo;
        v.fecha = QDateTime(QDate(m_ano, 2, 1), QTime(0, 0));
        v.lineas = {VoucherLine::debito(QStringLiteral("130505"), 500),
                    VoucherLine::credito(QStringLiteral("41450501"), 500)};
        QCOMPARE(VoucherWriter(db(), kAdministrador).crear(v), 1);
        // The pre-existing voucher's two rows are expected to remain after the refusal.
        antes = 2;
    }
    // Case 1 closes March; the guard below reopens it however the slot ends.
    if (caso == 1)
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'S' WHERE CODIGOCOMPANIA = ?"), {kCia});
    auto reabrir = qScopeGuard(
        [this] { Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N' WHERE CODIGOCOMPANIA = ?"), {kCia}); });
    // Held through a pointer so the injected failure can be removed before the second attempt.
    std::unique_ptr<FallaInyectada> falla;
    if (caso == 4)
        falla = std::make_unique<FallaInyectada>(db(), QStringLiteral("CXC"), QStringLiteral("INSERT"));

    Facturas::Factura f;
    f.compania = kCia;
    f.tipo = tipo;
    f.nit = kCliente;
    f.fecha = QDate(m_ano, 3, 10);
    f.valorRetFte = retefuente;
    f.descuento = descuento;
    Facturas::Linea l;
    l.detalle = QStringLiteral("Flete");
    l.cantidad = 1;
    l.valorUnidad = 100000;
    f.lineas = {l, l};
    Facturas::Facturador facturador(db(), kAdministrador);
    if (caso == 3)
        facturador.antesDeConfirmar = [] { throw Db::DbError(QStringLiteral("corte de la conexión")); };
    const Facturas::Resultado r = facturador.crearYContabilizar(f, {});
    QVERIFY(!r.ok);
    QVERIFY2(r.mensaje.startsWith(mensaje), qPrintable(r.mensaje));
    // Header, lines and receivables are 0; voucher rows are 0, or the 2 of the pre-existing
    // voucher.
    QCOMPARE(filasDelTipo(tipo), (QList<int>{0, 0, antes, 0}));

    // Put right, the same invoice is written whole.
    reabrir.dismiss();
    // The guard is dismissed and March reopened here, so the retry runs with the period open.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N' WHERE CODIGOCOMPANIA = ?"), {kCia});
    falla.reset();
    facturador.antesDeConfirmar = nullptr;
    // Removing the hand-posted voucher frees number 1 for the invoice's voucher.
    if (caso == 2)
        VoucherWriter(db(), kAdministrador).eliminar(kCia, tipo, 1);
    // With the deductions cleared the total is a positive 200.000.
    f.valorRetFte = f.descuento = 0;
    const Facturas::Resultado bien = facturador.crearYContabilizar(f, {});
    QVERIFY2(bien.ok, qPrintable(bien.mensaje));
    QCOMPARE(bien.numero, 1);
    QCOMPARE(bien.total, 200000.0);
    // One header, two lines, three voucher rows (two income credits and the receivable debit) and
    // one receivable; the invoice is number 1 because the failed attempt used no number.
    QCOMPARE(filasDelTipo(tipo), (QList<int>{1, 2, 3, 1}));
    QCOMPARE(cxcValor(tipo, 1), 200000.0);
    QCOMPARE(sumas(tipo, 1), std::make_pair(200000.0, 200000.0));
}

void TstFacturas::contabilizarHuerfana()
{
    // An invoice written without its booking, as an earlier version could
    // leave it, is booked by "factura contabilizar"; a booked one is left alone.
    nuevoTipo(QStringLiteral("FH"), 940);
    QCOMPARE(crear(QStringLiteral("FH"), {{QStringLiteral("Flete"), 2, 150000, 19}}), 1);
    // crear leaves header and line but no voucher or receivable.
    QCOMPARE(filasDelTipo(QStringLiteral("FH")), (QList<int>{1, 1, 0, 0}));
    const QStringList args = {QStringLiteral("factura"), QStringLiteral("contabilizar"), m_path,
                              QStringLiteral("--compania"), kCia, QStringLiteral("--tipo"), QStringLiteral("FH"),
                              QStringLiteral("--numero"), QStringLiteral("1")};
    const CliRun r = runCorvelaCli(args);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // The message includes the receivable's CONSECUTIVO, read back from CXC, and 357.000 = 2 x
    // 150.000 + 19%.
    QCOMPARE(r.out, QStringLiteral("Factura FH 1 contabilizada: comprobante FH 1 con 3 líneas, cuenta por cobrar %1 "
                                   "(FV-1) por 357.000,00, total 357.000,00\n")
                        .arg(valor(QStringLiteral("SELECT CONSECUTIVO FROM CXC WHERE CODIGOCOMPANIA = ? AND "
                                                  "CODIGOTIPODOCUMENTO = 'FH'"),
                                   {kCia})
                                 .toInt()));
    QCOMPARE(filasDelTipo(QStringLiteral("FH")), (QList<int>{1, 1, 3, 1}));
    QCOMPARE(sumas(QStringLiteral("FH"), 1), std::make_pair(357000.0, 357000.0));
    QCOMPARE(cxcValor(QStringLiteral("FH"), 1), 357000.0);

    // A second run is refused with status 1 and the counts stay the same.
    const CliRun otra = runCorvelaCli(args);
    QCOMPARE(otra.status, 1);
    QVERIFY2(otra.err.startsWith(QStringLiteral("Error: La factura FH 1 ya está contabilizada")), qPrintable(otra.err));
    QCOMPARE(filasDelTipo(QStringLiteral("FH")), (QList<int>{1, 1, 3, 1}));

    // The same command for invoice 7, which does not exist.
    QStringList noHay = args;
    noHay.last() = QStringLiteral("7");
    const CliRun ninguna = runCorvelaCli(noHay);
    QCOMPARE(ninguna.status, 1);
    QCOMPARE(ninguna.err, QStringLiteral("Error: No existe la factura FH 7 en la compañía 01\n"));
}

void TstFacturas::cambiarContabilizada_data()
{
    // A booked invoice of Flete 1 x 4.270.000 and Seguro 1 x 100.000.
    QTest::addColumn<int>("cambio");     // 0 unit price of line 1, 1 a line added, 2 line 2 deleted, 3 withholding
    QTest::addColumn<bool>("abonada");   // its receivable has a payment
    QTest::addColumn<double>("total");   // invoice TOTAL and receivable afterwards
    QTest::addColumn<double>("debitos"); // voucher debits afterwards
    QTest::addColumn<QString>("mensaje");
    // 4.270.000 raised to 4.370.000, plus 100.000, gives 4.470.000.
    QTest::newRow("valor unidad nuevo") << 0 << false << 4470000.0 << 4470000.0 << QString();
    // A second 100.000 line gives 4.470.000.
    QTest::newRow("línea agregada") << 1 << false << 4470000.0 << 4470000.0 << QString();
    // Deleting the 100.000 line leaves 4.270.000.
    QTest::newRow("línea borrada") << 2 << false << 4270000.0 << 4270000.0 << QString();
    // A 70.000 withholding lowers total and receivable to 4.300.000, while the voucher sides stay
    // at 4.370.000 because the withholding is a debit row of its own.
    QTest::newRow("retención") << 3 << false << 4300000.0 << 4370000.0 << QString();
    // With a payment recorded the change is refused and everything stays at 4.370.000.
    QTest::newRow("con abonos, valor unidad nuevo")
        << 0 << true << 4370000.0 << 4370000.0
        << QStringLiteral("La factura 1 está contabilizada y su cuenta por cobrar ya tiene abonos: no se puede cambiar");
    QTest::newRow("con abonos, retención")
        << 3 << true << 4370000.0 << 4370000.0
        << QStringLiteral("La factura 1 está contabilizada y su cuenta por cobrar ya tiene abonos: no se puede cambiar");
}

void TstFacturas::cambiarContabilizada()
{
    QFETCH(int, cambio);
    QFETCH(bool, abonada);
    QFETCH(double, total);
    QFETCH(double, debitos);
    QFETCH(QString, mensaje);
    // Each row gets a fresh type K951, K952 and on, so its invoice is number 1 and its document
    // FV-1.
    static int item = 950;
    const QString tipo = QStringLiteral("K%1").arg(++item);
    nuevoTipo(tipo, item);
    Facturas::Factura f;
    f.compania = kCia;
    f.tipo = tipo;
    f.nit = kCliente;
    f.fecha = QDate(m_ano, 3, 10);
    f.fechaGrabacion = QDateTime(f.fecha, QTime(9, 0));
    Facturas::Linea flete;
    flete.detalle = QStringLiteral("Flete");
    flete.cantidad = 1;
    flete.valorUnidad = 4270000;
    Facturas::Linea seguro = flete;
    seguro.detalle = QStringLiteral("Seguro");
    seguro.valorUnidad = 100000;
    f.lineas = {flete, seguro};
    Facturas::Facturador facturador(db(), kAdministrador);
    const Facturas::Resultado creada = facturador.crearYContabilizar(f, {});
    QVERIFY2(creada.ok, qPrintable(creada.mensaje));
    const QString doc = QStringLiteral("FV-1");
    // Lowering APAGAR below the receivable's 4.370.000 marks it as partly paid.
    if (abonada)
        Db::exec(db(), QStringLiteral("UPDATE CXC SET APAGAR = 1000000 WHERE CODIGOCOMPANIA = ? AND "
                                      "CODIGOTIPODOCUMENTO = ? AND NUMERODOCUMENTO = ?"),
                 {kCia, tipo, doc});
    const QString usuario = QStringLiteral("Administrador");
    Facturas::Resultado r;
    // Each change goes through the method an editor would call; afterwards invoice total, voucher
    // and receivable are checked to agree.
    if (cambio == 0) {
        Facturas::Linea l = flete;
        l.item = 1;
        l.valorUnidad = 4370000;
        r = facturador.guardarLinea(kCia, tipo, 1, l, usuario);
    } else if (cambio == 1) {
        r = facturador.agregarLineas(kCia, tipo, 1, {seguro}, usuario);
    } else if (cambio == 2) {
        r = facturador.borrarLinea(kCia, tipo, 1, 2, usuario);
    } else {
        std::optional<Facturas::Factura> g = facturador.leer(kCia, tipo, 1);
        QVERIFY(g);
        g->valorRetFte = 70000;
        r = facturador.guardarEncabezado(*g, usuario);
    }
    QCOMPARE(r.mensaje, mensaje);
    QCOMPARE(r.ok, mensaje.isEmpty());
    // Invoice, voucher and receivable agree.
    QCOMPARE(valor(QStringLiteral("SELECT TOTAL FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND "
                                  "CONSECUTIVO = 1"),
                   {kCia, tipo})
                 .toDouble(),
             total);
    QCOMPARE(cxcs(tipo, 1), 1);
    QCOMPARE(cxcValor(tipo, 1), total);
    QCOMPARE(sumas(tipo, 1), std::make_pair(debitos, debitos));
    // contabilizacion reports the booking's state: it must be complete, and its payment flag must
    // match the row.
    const Facturas::Facturador::Contabilizacion c = facturador.contabilizacion(kCia, tipo, 1);
    QVERIFY(c.completa());
    QCOMPARE(c.abonada, abonada);
}

// Runs the test object without a GUI application; the moc include below is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstFacturas)
#include "tst_facturas.moc"
