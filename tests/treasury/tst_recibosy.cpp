/*
 * Drives the receivables receipts of RecibosY, their printed form and the recibo-cxc command of
 * the CLI against one accounting database, built once in initTestCase and shared by every slot.
 * QtTest runs the slots in their declared order, and later slots rely on it: receipt numbers 1 to
 * 3 come from registrar and lineaDeComandos, and the rows of kN4 and kN6 pass from one slot to the
 * next. Each scenario keeps to its own customer NIT so its CXC rows stay apart from the others.
 * mover posts ledger movements, the RecibosY calls or the CLI act on them, and cxc or cxcCompleta
 * read the rows back as strings for QCOMPARE.
 */
#include "CliRunner.h"
#include "Database.h"
#include "RecibosY.h"
#include "RecibosYReport.h"
#include "TestDb.h"
#include "VoucherWriter.h"

#include <QtTest>

// Receipts of the receivables table: the refresh of the customer's CXC rows
// from the ledger, the interest owed, the voucher lines (every receipt
// balances or is refused), posting in one transaction and the command line.
namespace {

// Company code of the test company that initTestCase copies from company 01; every query and
// receipt here is scoped to it.
const QString kCia = QStringLiteral("RY");
// Invoice voucher type; mover posts with it unless a caller passes another type.
const QString kFactura = QStringLiteral("FV");
// A-6 is posted with this type, and refrescar expects no CXC row for it.
const QString kNiif = QStringLiteral("NI");           // IFRS-only type ('X')
// lineaDeComandos expects any other --tipo to be refused, and every query on receipt vouchers
// filters on this code.
const QString kTipo = QStringLiteral("RC");           // the company's TIPRECIBOSCAJA
// mover books each customer document here by default, and a receipt credits it once for every
// document it pays.
const QString kCxc = QStringLiteral("130505");        // receivables (TIPOAUXILIAR 'B')
// Cash account of box kBox: the money received is debited here, and lineas checks that this line
// carries the receipt number as its document.
const QString kCaja = QStringLiteral("11050501");
// Box code inserted into CAJAS in initTestCase and passed as caja to each receipt.
const QString kBox = QStringLiteral("C1");

// Customer NITs, one per scenario, so the rows and balances of one test never show in another; the
// data rows of cuadran and anularReabre bring fresh NITs of their own.
constexpr double kN1 = 52677771;   // the refresh
constexpr double kN2 = 79758324;   // posting with interest
constexpr double kN3 = 79919430;   // the command line
constexpr double kN4 = 79838877;   // a posting that fails half-way
constexpr double kN5 = 800100200;  // a refresh that fails half-way
constexpr double kN6 = 830055667;  // refused command lines leave the rows alone

using Docs = QVector<RecibosY::Documento>;

// Builds an in-memory document for lineas only; it writes nothing to the database. A tasaCambio
// above 0 marks the document as currency 2 at that booking rate, so doc("E-1", 1000, 0, 0, 0, 4)
// is 1,000 foreign units booked at 4.
RecibosY::Documento doc(const QString &numero, double apagar, double retencion = 0, double ica = 0,
                        double descuento = 0, double tasaCambio = 0)
{
    RecibosY::Documento d;
    d.consecutivo = 1;
    d.documento = numero;
    d.nit = kN1;
    d.cuenta = kCxc;
    d.apagar = apagar;
    d.retencion = retencion;
    d.ica = ica;
    // The discount goes to valorNd; in lineas it comes out as a debit on the proveedores account,
    // with detail starting "Descuento".
    d.valorNd = descuento;
    if (tasaCambio > 0) {
        d.moneda = QStringLiteral("2");
        d.tasaCambio = tasaCambio;
    }
    return d;
}

// Turns voucher lines into "account side value first-word-of-detail" so that lineas can compare
// them with its expected lists; an empty detail leaves a trailing space, as in "2 C 500.00 ".
QStringList texto(const QVector<VoucherLine> &ls)
{
    QStringList s;
    for (const VoucherLine &l : ls)
        s << QStringLiteral("%1 %2 %3 %4")
                 .arg(l.cuenta.trimmed(), QString(l.tipo), QString::number(l.valor, 'f', 2),
                      l.detalle.section(QLatin1Char(' '), 0, 0));
    return s;
}

} // namespace

// Holds the connection and the company year that every slot reads; each _data slot feeds the slot
// of the same name row by row.
class TstRecibosY : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the other slots; everything after it reads what it writes.
    void initTestCase();
    void refrescar();
    void refrescoEnUnaTransaccion();
    void interes();
    void lineas_data();
    void lineas();
    void registrar();
    void rehusadoNoEscribe();
    void unaSolaTransaccion();
    void lineaDeComandos();
    void rehusadoNoTocaLaCartera_data();
    void rehusadoNoTocaLaCartera();
    void refrescoConElRecibo();
    void anularReabre_data();
    void anularReabre();
    void cuadran_data();
    void cuadran();

private:
    // All queries go through the single connection opened in initTestCase.
    QSqlDatabase db() const { return m_c->db(); }
    // Dates fall in the company year read from COMPANIA, so every posting lands in the year the
    // database is set up for.
    QDate dia(int mes, int d) const { return QDate(m_ano, mes, d); }
    // Posts a balanced two-line ledger voucher for one customer document.
    void mover(const QDate &fecha, QChar lado, double valor, double nit, const QString &documento,
               double otraMoneda = 0, const QString &tipo = kFactura, const QString &cuenta = kCxc);
    // Runs a scalar query and truncates the result to int, so it can also read money columns whose
    // values are whole, such as the 1,150 of RC.VALOR.
    int contar(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v).toInt(); }
    // One string per CXC row of the customer: document, status, APAGAR, currency, rate and RC (0
    // when null), ordered by document number.
    QStringList cxc(double nit) const;
    // Like cxc, but with VALOR and CONSECUTIVO in place of currency and rate.
    QStringList cxcCompleta(double nit) const;

    // Path of the test database; the CLI runs open the same file.
    QString m_path;
    // Owns the connection for the whole run; created in initTestCase.
    std::unique_ptr<TestDb::Connection> m_c;
    // Company year, 0 until initTestCase reads it.
    int m_ano = 0;
};

// Posts one voucher of the given type for the test company: the customer line goes on cuenta with
// nit and documento, as a debit when lado is D and a credit otherwise, plus an opposite line of
// the same value so the voucher balances. A debit raises what the customer owes and a credit pays
// it down; otraMoneda sets the line's foreign value, 0 for local.
void TstRecibosY::mover(const QDate &fecha, QChar lado, double valor, double nit, const QString &documento,
                        double otraMoneda, const QString &tipo, const QString &cuenta)
{
    Voucher v;
    v.compania = kCia;
    v.tipo = tipo;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    // Any side other than D is taken as a credit.
    VoucherLine l = lado == QLatin1Char('D') ? VoucherLine::debito(cuenta, valor, QStringLiteral("Factura de prueba"))
                                             : VoucherLine::credito(cuenta, valor, QStringLiteral("Abono de prueba"));
    l.nit = nit;
    l.documento = documento;
    l.valorOtraMoneda = otraMoneda;
    // Counter line: a fixed account against a debit, the cash account against a credit; it carries
    // no nit or document, so it never adds to a customer's balance.
    VoucherLine c = lado == QLatin1Char('D') ? VoucherLine::credito(QStringLiteral("41750501"), valor)
                                             : VoucherLine::debito(kCaja, valor);
    v.lineas = {l, c};
    // Writes the voucher to the ledger, where the refresh and the interest computation find these
    // movements.
    VoucherWriter(db(), 1).crear(v);
}

QStringList TstRecibosY::cxc(double nit) const
{
    QStringList s;
    // COALESCE turns a row that no receipt has touched into RC 0, so the expected strings can
    // state it.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT NUMERODOCUMENTO, STATUS, APAGAR, CODIGOMONEDA, TASACAMBIO, "
                                                "COALESCE(RC, 0) FROM CXC WHERE CODIGOCOMPANIA = ? AND NITCLIENTE = ? "
                                                "ORDER BY NUMERODOCUMENTO"),
                           {kCia, nit});
    // Money prints with two decimals and RC as an integer, the format every expected string here
    // uses.
    while (Db::next(q))
        s << QStringLiteral("%1 %2 %3 %4 %5 %6")
                 .arg(Db::text(q, 0).trimmed(), Db::text(q, 1))
                 .arg(Db::number(q, 2), 0, 'f', 2)
                 .arg(Db::text(q, 3).trimmed())
                 .arg(Db::number(q, 4), 0, 'f', 2)
                 .arg(int(Db::number(q, 5)));
    return s;
}

// Every stored figure of the customer's rows.
QStringList TstRecibosY::cxcCompleta(double nit) const
{
    QStringList s;
    // RC and CONSECUTIVO print as integers; CONSECUTIVO lets rehusadoNoTocaLaCartera and
    // refrescoConElRecibo check that a row keeps its number.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT NUMERODOCUMENTO, STATUS, VALOR, APAGAR, COALESCE(RC, 0), "
                                                "CONSECUTIVO FROM CXC WHERE CODIGOCOMPANIA = ? AND NITCLIENTE = ? "
                                                "ORDER BY NUMERODOCUMENTO"),
                           {kCia, nit});
    while (Db::next(q))
        s << QStringLiteral("%1 %2 %3 %4 %5 %6")
                 .arg(Db::text(q, 0).trimmed(), Db::text(q, 1))
                 .arg(Db::number(q, 2), 0, 'f', 2)
                 .arg(Db::number(q, 3), 0, 'f', 2)
                 .arg(int(Db::number(q, 4)))
                 .arg(int(Db::number(q, 5)));
    return s;
}

// Builds the test company and every customer's ledger once, before any slot. The rows inserted
// straight into CXC stand for rows left by an earlier refresh that the ledger has since moved away
// from.
void TstRecibosY::initTestCase()
{
    // A fresh database file for this run; m_path is kept for the CLI calls.
    m_path = TestDb::newAccounting(QStringLiteral("recibosy.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // The year of company 01 dates every posting through dia().
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")).toInt();
    QVERIFY(m_ano > 2000);
    // Copies company 01 into kCia with the accounts that the receipt reads: CTARETENCION 13551501
    // and CTAPDIFERNCIACR 42100502 reappear in the expected lines of cuadran, which passes no
    // accounts of its own, and TIPRECIBOSCAJA is kTipo.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, ANO, DV, "
                                  "CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR, CTARETENCION, CTAICA, CTARETEIVA, "
                                  "CTAPROVEEDORES, CTAPDIFERNCIA, CTAPDIFERNCIACR, TIPRECIBOSCAJA) "
                                  "SELECT ?, 900333445, 'CARTERA DE PRUEBA S.A.S.', CODIGOCIUDAD, ANO, '1', 0, 0, 0, "
                                  "'13551501', '13551801', '13551701', '53050501', '53052001', '42100502', ? "
                                  "FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"),
             {kCia, kTipo});
    // Invoice and receipt types are inserted as type '1'; the IFRS-only type below is 'X'.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                  "CONSECUTIVO, TIPO) VALUES (?, ?, 'FACTURAS', 0, '1')"), {kCia, kFactura});
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                  "CONSECUTIVO, TIPO) VALUES (?, ?, 'RECIBOS', 0, '1')"), {kCia, kTipo});
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                  "CONSECUTIVO, TIPO) VALUES (?, ?, 'AJUSTES NIIF', 0, 'X')"), {kCia, kNiif});
    // The memorandum accounts of late-payment interest.
    for (const QString &c : {RecibosY::kCuentaInteres, RecibosY::kCuentaInteresContra})
        Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, DESCRIPCION, MOVIMIENTO, "
                                      "TIPOAUXILIAR, RECIBETERCERO) VALUES (?, ?, '5', 'INTERESES DE MORA', 'S', 'N', 'S')"),
                 {c, c});
    // Box kBox posts to kCaja; lineas builds the same box by hand.
    Db::exec(db(), QStringLiteral("INSERT INTO CAJAS (CODIGOCAJA, DESCRIPCION, CUENTACONTABLE) VALUES (?, "
                                  "'CAJA GENERAL', ?)"),
             {kBox, kCaja});
    const QChar D = QLatin1Char('D'), C = QLatin1Char('C');
    // Customer kN1 for refrescar: A-1 has 600 left, while A-2 with 5 and A-3 with 5.01 sit on
    // either side of the limit for counting as paid.
    mover(dia(5, 31), D, 1000, kN1, QStringLiteral("A-1"));
    mover(dia(6, 10), C, 400, kN1, QStringLiteral("A-1"));
    mover(dia(5, 30), D, 505, kN1, QStringLiteral("A-2"));      // exactly 5 left: paid
    mover(dia(6, 1), C, 500, kN1, QStringLiteral("A-2"));
    mover(dia(6, 2), D, 505.01, kN1, QStringLiteral("A-3"));    // 5.01 left
    mover(dia(6, 2), C, 500, kN1, QStringLiteral("A-3"));
    mover(dia(6, 3), D, 4000, kN1, QStringLiteral("E-1"), 1000);   // foreign, booked at 4
    mover(dia(6, 30), D, 70, kN1, QStringLiteral("A-4"));       // on the cut-off day
    mover(dia(7, 1), D, 80, kN1, QStringLiteral("A-5"));        // after it
    mover(dia(6, 4), D, 999, kN1, QStringLiteral("A-6"), 0, kNiif);   // IFRS only
    // A-2 was pending before: the refresh leaves it paid.
    Db::exec(db(), QStringLiteral("INSERT INTO CXC (CODIGOCOMPANIA, CONSECUTIVO, NUMERODOCUMENTO, NITCLIENTE, "
                                  "CODIGOMONEDA, VALOR, APAGAR, CUENTACAUSADA, STATUS, CODIGOTIPODOCUMENTO) VALUES "
                                  "(?, 7, 'A-2', ?, '1', 505, 505, ?, 'G', 'A-')"),
             {kCia, kN1, kCxc});

    // Customer kN2 for registrar: two invoices, plus a 50 debit on the interest account under
    // document INT, which interes() returns and pendientes leaves out.
    mover(dia(6, 3), D, 800, kN2, QStringLiteral("B-1"));
    mover(dia(6, 4), D, 450, kN2, QStringLiteral("B-2"));
    mover(dia(6, 5), D, 50, kN2, QStringLiteral("INT"), 0, kFactura, RecibosY::kCuentaInteres);
    // kN3 serves the CLI; kN4 below serves the refused and failed postings.
    mover(dia(6, 5), D, 300, kN3, QStringLiteral("H-1"));
    mover(dia(6, 6), D, 200, kN3, QStringLiteral("H-2"));
    mover(dia(6, 6), D, 900, kN4, QStringLiteral("K-1"));
    // FV-2: half paid since its row was last brought up to date; FV-3 has no row yet.
    mover(dia(6, 7), D, 11580000, kN6, QStringLiteral("FV-2"));
    mover(dia(6, 8), C, 5790000, kN6, QStringLiteral("FV-2"));
    mover(dia(6, 9), D, 300000, kN6, QStringLiteral("FV-3"));
    // FV-2's row as it stood before the 5,790,000 credit: VALOR and APAGAR at the full 11,580,000
    // and CONSECUTIVO 20, the figures rehusadoNoTocaLaCartera expects to survive a refused
    // receipt.
    Db::exec(db(), QStringLiteral("INSERT INTO CXC (CODIGOCOMPANIA, CONSECUTIVO, NUMERODOCUMENTO, NITCLIENTE, "
                                  "CODIGOMONEDA, VALOR, APAGAR, CUENTACAUSADA, STATUS, CODIGOTIPODOCUMENTO) VALUES "
                                  "(?, 20, 'FV-2', ?, '1', 11580000, 11580000, ?, 'G', 'FV')"),
             {kCia, kN6, kCxc});
    // kN5 for refrescoEnUnaTransaccion: Z-0 is paid in the ledger but its row says G, Z-1's row
    // says 60 where the ledger has 100, and Z-2 has no row.
    mover(dia(6, 1), D, 50, kN5, QStringLiteral("Z-0"));
    mover(dia(6, 2), C, 50, kN5, QStringLiteral("Z-0"));
    mover(dia(6, 3), D, 100, kN5, QStringLiteral("Z-1"));
    mover(dia(6, 4), D, 200, kN5, QStringLiteral("Z-2"));
    // Inserts the two stale rows of Z-0 and Z-1 from a list of tuples.
    for (const auto &[consecutivo, documento, apagar] :
         {std::tuple{8, QStringLiteral("Z-0"), 50.0}, std::tuple{9, QStringLiteral("Z-1"), 60.0}})
        Db::exec(db(), QStringLiteral("INSERT INTO CXC (CODIGOCOMPANIA, CONSECUTIVO, NUMERODOCUMENTO, NITCLIENTE, "
                                      "CODIGOMONEDA, VALOR, APAGAR, CUENTACAUSADA, STATUS, CODIGOTIPODOCUMENTO) VALUES "
                                      "(?, ?, ?, ?, '1', ?, ?, ?, 'G', 'Z-')"),
                 {kCia, consecutivo, documento, kN5, apagar, apagar, kCxc});
}

// Refreshing kN1 up to 30 June: A-5, dated 1 July, and A-6, on the IFRS-only type, get no row.
// Four documents stay open (A-1, A-3, A-4 and E-1), and all four are new rows; A-2 already had a
// row and is marked paid because its 5 left does not exceed the limit, while A-3's 5.01 does.
void TstRecibosY::refrescar()
{
    const RecibosY::Refresco r = RecibosY::refrescar(db(), kCia, kN1, dia(6, 30));
    QCOMPARE(r.abiertos, 4);
    QCOMPARE(r.nuevos, 4);
    // E-1 keeps its foreign figures: APAGAR 1000 in currency 2 at rate 4.00, which is 4,000 local
    // over 1,000 foreign.
    QCOMPARE(cxc(kN1), QStringList({"A-1 G 600.00 1 0.00 0", "A-2 P 505.00 1 0.00 0", "A-3 G 5.01 1 0.00 0",
                                    "A-4 G 70.00 1 0.00 0", "E-1 G 1000.00 2 4.00 0"}));
    // Again: no twin rows.
    QCOMPARE(RecibosY::refrescar(db(), kCia, kN1, dia(6, 30)).nuevos, 0);
    // pendientes returns the open documents in date order, as the expected list shows (E-1 of 3
    // June before A-4 of 30 June), with the local balance and, for E-1, the foreign one.
    const Docs p = RecibosY::pendientes(db(), kCia, kN1);
    QStringList s;
    for (const RecibosY::Documento &d : p)
        s << QStringLiteral("%1 %2 %3").arg(d.documento.trimmed()).arg(d.saldo, 0, 'f', 2).arg(d.saldoOtraMoneda, 0, 'f', 2);
    QCOMPARE(s, QStringList({"A-1 600.00 0.00", "A-3 5.01 0.00", "E-1 4000.00 1000.00", "A-4 70.00 0.00"}));
}

// A trigger that raises on the insert of Z-2's row makes the refresh fail after it may already
// have marked Z-0 paid and reopened Z-1 at 100; the test expects none of that to remain.
void TstRecibosY::refrescoEnUnaTransaccion()
{
    // The row of Z-2 cannot be created: the refresh stops there.
    Db::exec(db(), QStringLiteral("CREATE EXCEPTION E_PRUEBA_CXC 'falla de prueba'"));
    Db::exec(db(), QStringLiteral("CREATE TRIGGER CXC_PRUEBA FOR CXC BEFORE INSERT AS BEGIN "
                                  "IF (NEW.NUMERODOCUMENTO = 'Z-2') THEN EXCEPTION E_PRUEBA_CXC; END"));
    // The database error comes out of refrescar as an exception, not as a result flag.
    QVERIFY_THROWS_EXCEPTION(Db::DbError, RecibosY::refrescar(db(), kCia, kN5, dia(6, 30)));
    // Neither the "P" marks (Z-0) nor the reopening (Z-1) stayed.
    QCOMPARE(cxc(kN5), QStringList({"Z-0 G 50.00 1 0.00 0", "Z-1 G 60.00 1 0.00 0"}));
    // The trigger and the exception must go before any later slot inserts CXC rows; dropping them
    // also lets the second refresh run.
    Db::exec(db(), QStringLiteral("DROP TRIGGER CXC_PRUEBA"));
    Db::exec(db(), QStringLiteral("DROP EXCEPTION E_PRUEBA_CXC"));
    RecibosY::refrescar(db(), kCia, kN5, dia(6, 30));
    // With nothing in the way, the same refresh marks Z-0 paid (50 - 50 = 0), reopens Z-1 at its
    // ledger balance of 100 and creates Z-2 at 200.
    QCOMPARE(cxc(kN5), QStringList({"Z-0 P 50.00 1 0.00 0", "Z-1 G 100.00 1 0.00 0", "Z-2 G 200.00 1 0.00 0"}));
}

// kN2 owes the 50 debited to the interest account under INT; kN1 has no movement there, so its
// interest is 0.
void TstRecibosY::interes()
{
    QCOMPARE(RecibosY::interes(db(), kCia, kN2), 50.0);
    QCOMPARE(RecibosY::interes(db(), kCia, kN1), 0.0);
}

// Each row gives the documents paid, the money received (valor), its foreign part, the interest
// owed, the rate expected from RecibosY::tasa, the lines expected in order, and the imbalance
// message, which is empty when the lines balance.
void TstRecibosY::lineas_data()
{
    QTest::addColumn<Docs>("docs");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("otraMoneda");   // RC.VALOROTRAMONEDA
    QTest::addColumn<double>("interes");
    QTest::addColumn<double>("tasa");         // expected RC.TASA
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QString>("descuadre");   // empty: it balances

    // An empty QString, meaning that the lines balance.
    const QString cuadra;
    // With no document, the cash debit of 500 goes against account 2, because this Recibo names no
    // cuentaCredito; cuadran names one and gets 28050501.
    QTest::newRow("sin documentos") << Docs{} << 500.0 << 0.0 << 0.0 << 0.0
                                    << QStringList{"11050501 D 500.00 ", "2 C 500.00 "} << cuadra;
    // The interest is income of its own; the credit account takes the rest of the value.
    QTest::newRow("sin documentos con intereses")
        << Docs{} << 500.0 << 0.0 << 100.0 << 0.0
        << QStringList{"86010201 D 100.00 Recuado", "83959501 C 100.00 Recuado", "42100501 C 100.00 Ingreso",
                       "11050501 D 500.00 ", "2 C 400.00 "}
        << cuadra;
    // Interest lines come first. In the row above, debits of 100 + 500 equal credits of 100 + 100
    // + 400; here the 700 received covers 600 on A-1 plus 100 of interest, 800 on each side.
    QTest::newRow("intereses primero")
        << Docs{doc("A-1", 600)} << 700.0 << 0.0 << 100.0 << 0.0
        << QStringList{"86010201 D 100.00 Recuado", "83959501 C 100.00 Recuado", "42100501 C 100.00 Ingreso",
                       "130505 C 600.00 Can.", "11050501 D 700.00 Can"}
        << cuadra;
    // A credit balance on the interest account collects nothing: no interest lines.
    QTest::newRow("intereses negativos")
        << Docs{doc("A-1", 600)} << 600.0 << 0.0 << -80.0 << 0.0
        << QStringList{"130505 C 600.00 Can.", "11050501 D 600.00 Can"} << cuadra;
    // Without documents a credit interest balance likewise adds nothing; the whole 500 goes to the
    // credit account.
    QTest::newRow("sin documentos, intereses negativos")
        << Docs{} << 500.0 << 0.0 << -80.0 << 0.0 << QStringList{"11050501 D 500.00 ", "2 C 500.00 "} << cuadra;
    // The 600 owed on A-1 is settled by 500 in cash, 60 withheld on the retencion account and 40
    // of discount on the proveedores account: 600 on each side.
    QTest::newRow("retencion y descuento")
        << Docs{doc("A-1", 600, 60, 0, 40)} << 500.0 << 0.0 << 0.0 << 0.0
        << QStringList{"130505 C 600.00 Can.", "13551501 D 60.00 Retenc.", "53050501 D 40.00 Descuento",
                       "11050501 D 500.00 Can"}
        << cuadra;
    // A-1 pays 100 but has 80 + 30 withheld, more than it pays: the expected lines leave A-1 out
    // entirely, and the 200 received settles A-3 only.
    QTest::newRow("retenciones mayores que el pago")
        << Docs{doc("A-1", 100, 80, 30), doc("A-3", 200)} << 200.0 << 0.0 << 0.0 << 0.0
        << QStringList{"130505 C 200.00 Can.", "11050501 D 200.00 Can"} << cuadra;
    // The rate is valor over the foreign value, 4,200 / 1,000 = 4.2; E-1 is credited at its
    // booking value of 1,000 × 4 = 4,000, and the 200 gained goes to difCambioCr.
    QTest::newRow("otra moneda, ganancia en cambio")
        << Docs{doc("E-1", 1000, 0, 0, 0, 4)} << 4200.0 << 1000.0 << 0.0 << 4.2
        << QStringList{"130505 C 4000.00 Can.", "11050501 D 4200.00 Can", "42100502 C 200.00 Diferencia"} << cuadra;
    // At 3,900 the rate is 3.9, and the 100 lost is debited to difCambioDb.
    QTest::newRow("otra moneda, perdida en cambio")
        << Docs{doc("E-1", 1000, 0, 0, 0, 4)} << 3900.0 << 1000.0 << 0.0 << 3.9
        << QStringList{"130505 C 4000.00 Can.", "11050501 D 3900.00 Can", "53052001 D 100.00 Diferencia"} << cuadra;
    // 980 handed over for 1,000 less 20 withheld, worth 4,018: the rate is 4.10,
    // the withholding is worth 82 and the document 4,000 at its booking.
    QTest::newRow("otra moneda con retencion")
        << Docs{doc("E-1", 1000, 20, 0, 0, 4)} << 4018.0 << 980.0 << 0.0 << 4.1
        << QStringList{"130505 C 4000.00 Can.", "13551501 D 82.00 Retenc.", "11050501 D 4018.00 Can",
                       "42100502 C 100.00 Diferencia"}
        << cuadra;
    // 600 of the value pays A-1; the other 4,200 the 1,000 of E-1 (rate 4.20).
    QTest::newRow("monedas mezcladas")
        << Docs{doc("A-1", 600), doc("E-1", 1000, 0, 0, 0, 4)} << 4800.0 << 1000.0 << 0.0 << 4.2
        << QStringList{"130505 C 600.00 Can.", "130505 C 4000.00 Can.", "11050501 D 4800.00 Can",
                       "42100502 C 200.00 Diferencia"}
        << cuadra;
    // The local document comes off the value wherever it stands in the list: (4,500 - 600) / 1,000
    // = 3.9, a loss of 100.
    QTest::newRow("monedas mezcladas, la local al final")
        << Docs{doc("E-1", 1000, 0, 0, 0, 4), doc("A-1", 600)} << 4500.0 << 1000.0 << 0.0 << 3.9
        << QStringList{"130505 C 4000.00 Can.", "130505 C 600.00 Can.", "11050501 D 4500.00 Can",
                       "53052001 D 100.00 Diferencia"}
        << cuadra;
    // 550 received against 600 settled: the lines are still built, and descuadre reports debits
    // minus credits, -50, with comma decimals.
    QTest::newRow("valor distinto del abono")
        << Docs{doc("A-1", 600)} << 550.0 << 0.0 << 0.0 << 0.0
        << QStringList{"130505 C 600.00 Can.", "11050501 D 550.00 Can"}
        << QStringLiteral("El comprobante del recibo no cuadra: débitos 550,00, créditos 600,00, diferencia "
                          "-50,00; no se contabiliza");
}

// Builds the Recibo in memory only; lineas takes its accounts from Cuentas, set here to the
// accounts initTestCase gave the company, and takes 9 as the receipt number.
void TstRecibosY::lineas()
{
    QFETCH(Docs, docs);
    QFETCH(double, valor);
    QFETCH(double, otraMoneda);
    QFETCH(double, interes);
    QFETCH(double, tasa);
    QFETCH(QStringList, esperado);
    QFETCH(QString, descuadre);
    RecibosY::Recibo r;
    r.compania = kCia;
    r.nit = kN1;
    r.valor = valor;
    r.valorOtraMoneda = otraMoneda;
    r.interes = interes;
    r.documentos = docs;
    // tasa is 0 in every row without a foreign value.
    QCOMPARE(RecibosY::tasa(r), tasa);
    RecibosY::Cuentas c;
    c.retencion = QStringLiteral("13551501");
    c.ica = QStringLiteral("13551801");
    c.reteIva = QStringLiteral("13551701");
    c.proveedores = QStringLiteral("53050501");
    c.difCambioDb = QStringLiteral("53052001");
    c.difCambioCr = QStringLiteral("42100502");
    // A box built by hand with kBox and kCaja, so the cash line's account can be checked without
    // reading CAJAS.
    const Recibos::Caja caja{kBox, QStringLiteral("CAJA GENERAL"), kCaja, true};
    // 9 becomes the receipt number in the document of the cash and exchange-difference lines
    // (RC-9).
    const QVector<VoucherLine> ls = RecibosY::lineas(r, caja, c, 9);
    QCOMPARE(texto(ls), esperado);
    // Only those lines carry the receipt's own number; a document line keeps its document, as
    // registrar shows with B-1 and B-2.
    for (const VoucherLine &l : ls)
        if (l.cuenta == kCaja || l.detalle.startsWith(QStringLiteral("Diferencia")))
            QCOMPARE(l.documento, QStringLiteral("RC-9"));
    // Recibos::descuadre returns an empty string when the lines balance, and the refusal text
    // otherwise.
    QCOMPARE(Recibos::descuadre(ls), descuadre);
}

// Posts kN2's receipt through RecibosY::registrar and checks the voucher, the CXC rows, the
// company counter, the RC row, the printed receipt and the next refresh.
void TstRecibosY::registrar()
{
    // No receipt voucher exists yet, so this one must be number 1; lineaDeComandos then expects 2
    // and 3.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ?"), {kCia, kTipo}), 0);
    RecibosY::refrescar(db(), kCia, kN2, dia(6, 30));
    RecibosY::Recibo r;
    r.compania = kCia;
    r.caja = kBox;
    r.nit = kN2;
    r.fecha = dia(6, 30);
    r.documentos = RecibosY::pendientes(db(), kCia, kN2);
    QCOMPARE(r.documentos.size(), 2);
    // B-2 owes 450 and is paid 300 of it; documents[1] is B-2 because pendientes lists B-1 first.
    r.documentos[1].apagar = 300;   // B-2 in part
    r.interes = RecibosY::interes(db(), kCia, kN2);
    // 1,150 = 800 for B-1 + 300 for B-2 + 50 of interest, so the voucher balances at 1,200 on each
    // side.
    r.valor = 1150;
    const Recibos::Resultado res = RecibosY::registrar(db(), 1, r);
    QVERIFY2(res.ok, qPrintable(res.mensaje));
    QCOMPARE(res.numero, 1);
    QStringList s;
    QSqlQuery m = Db::exec(db(), QStringLiteral("SELECT CUENTA, TIPO, VALOR, DOCUMENTO FROM MOVIMIENTOCONTABLE WHERE "
                                                "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                                "NUMEROCOMPROBANTE = 1 ORDER BY ITEM"),
                           {kCia, kTipo});
    while (Db::next(m))
        s << QStringLiteral("%1 %2 %3 %4").arg(Db::text(m, 0).trimmed(), Db::text(m, 1)).arg(Db::number(m, 2), 0, 'f', 2)
                 .arg(Db::text(m, 3).trimmed());
    m.finish();
    // The three interest lines and the cash line carry the receipt as RC-1; each document line
    // carries its own document.
    QCOMPARE(s, QStringList({"86010201 D 50.00 RC-1", "83959501 C 50.00 RC-1", "42100501 C 50.00 RC-1",
                             "130505 C 800.00 B-1", "130505 C 300.00 B-2", "11050501 D 1150.00 RC-1"}));
    // B-1 is paid; B-2 stays pending with APAGAR at the 300 just paid; both rows now record
    // receipt 1 in RC.
    QCOMPARE(cxc(kN2), QStringList({"B-1 P 800.00 1 0.00 1", "B-2 G 300.00 1 0.00 1"}));
    // The company's receipt counter moves to 1 with the posting.
    QCOMPARE(contar(QStringLiteral("SELECT CSRECIBOSCAJA FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}), 1);
    QCOMPARE(contar(QStringLiteral("SELECT VALOR FROM RC WHERE CODIGOCOMPANIA = ? AND TIPODOC = ? AND "
                                   "NUMERORECIBOCAJA = 1"), {kCia, kTipo}), 1150);
    // The printed receipt: the cash receipt's print of the company's receipt type, balanced.
    QTemporaryDir dir;
    // The file lives in a temporary directory that is removed when the test returns.
    const QString archivo = dir.filePath(QStringLiteral("recibo.txt"));
    QString error;
    // imprimir writes the receipt as text and reports failure through its return value and the
    // error string.
    QVERIFY2(RecibosYReport::imprimir(db(), kCia, 1, archivo, &error), qPrintable(error));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString impreso = QString::fromUtf8(f.readAll());
    // The print must show the interest account and its detail, the partial payment of B-2, the
    // amount with comma decimals, the title, the box name and the signature line, among other
    // fixed texts.
    for (const QString &t : {QStringLiteral("86010201"), QStringLiteral("Recuado Intereses Moratorios"),
                             QStringLiteral("Can. Doc. B-2"), QStringLiteral("1.150,00"), QStringLiteral("Ok!"),
                             QStringLiteral("Recibo de Caja No."), QStringLiteral("CAJA GENERAL"),
                             QStringLiteral("ELABORADOR POR")})
        QVERIFY2(impreso.contains(t), qPrintable(t));
    // Receipt 99 does not exist, so imprimir returns false.
    QVERIFY(!RecibosYReport::imprimir(db(), kCia, 99, dir.filePath(QStringLiteral("no.txt")), &error));

    // The next refresh leaves what is still owed, and the interest is collected.
    RecibosY::refrescar(db(), kCia, kN2, dia(6, 30));
    // B-2 now holds its ledger balance, 450 - 300 = 150, and interes() is 0 once the receipt has
    // collected the 50.
    QCOMPARE(cxc(kN2), QStringList({"B-1 P 800.00 1 0.00 1", "B-2 G 150.00 1 0.00 1"}));
    QCOMPARE(RecibosY::interes(db(), kCia, kN2), 0.0);
}

// The receipts whose lines once could not balance post, balanced: interest
// without a document, a foreign document with a withholding, local and
// foreign documents together, and a credit balance on the interest account.
void TstRecibosY::cuadran_data()
{
    // Each row has its own NIT, so its ledger, rows and receipt touch nothing else.
    QTest::addColumn<double>("nit");
    // The customer's ledger: "side value document [foreign value]"; document INT is on the interest account.
    QTest::addColumn<QStringList>("libro");
    QTest::addColumn<QStringList>("asignados");   // documents paid, in order; "doc:retencion"
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("otraMoneda");
    QTest::addColumn<QStringList>("esperado");    // account side value document
    QTest::addColumn<double>("tasa");             // RC.TASA

    // 100 of interest and no document: the 500 received leaves 400 for the receipt's credit
    // account 28050501.
    QTest::newRow("intereses sin documento")
        << 800200101.0 << QStringList{"D 100 INT"} << QStringList{} << 500.0 << 0.0
        << QStringList{"86010201 D 100.00 RC-#", "83959501 C 100.00 RC-#", "42100501 C 100.00 RC-#",
                       "11050501 D 500.00 RC-#", "28050501 C 400.00 RC-#"}
        << 0.0;
    // The same figures as the lineas row: a rate of 4,018 / 980 = 4.1, 82 withheld and a gain of
    // 100.
    QTest::newRow("otra moneda con retencion")
        << 800200102.0 << QStringList{"D 4000 X-1 1000"} << QStringList{"X-1:20"} << 4018.0 << 980.0
        << QStringList{"130505 C 4000.00 X-1", "13551501 D 82.00 X-1", "11050501 D 4018.00 RC-#",
                       "42100502 C 100.00 RC-#"}
        << 4.1;
    // 600 local plus 4,200 for 1,000 foreign: a rate of 4.2 and a gain of 200.
    QTest::newRow("local y otra moneda")
        << 800200103.0 << QStringList{"D 600 Y-1", "D 4000 Y-2 1000"} << QStringList{"Y-1:0", "Y-2:0"} << 4800.0
        << 1000.0
        << QStringList{"130505 C 600.00 Y-1", "130505 C 4000.00 Y-2", "11050501 D 4800.00 RC-#",
                       "42100502 C 200.00 RC-#"}
        << 4.2;
    // The interest account holds an 80 credit, so no interest line is written and the 600 settles
    // W-1 alone.
    QTest::newRow("intereses negativos")
        << 800200104.0 << QStringList{"C 80 INT", "D 600 W-1"} << QStringList{"W-1:0"} << 600.0 << 0.0
        << QStringList{"130505 C 600.00 W-1", "11050501 D 600.00 RC-#"} << 0.0;
}

// Posts the row's ledger, refreshes it, picks the listed documents from pendientes with their
// withholdings, posts the receipt and checks the stored lines and RC.TASA.
void TstRecibosY::cuadran()
{
    QFETCH(double, nit);
    QFETCH(QStringList, libro);
    QFETCH(QStringList, asignados);
    QFETCH(double, valor);
    QFETCH(double, otraMoneda);
    QFETCH(QStringList, esperado);
    QFETCH(double, tasa);
    // Called with the accounts that the expected lines post to, before the receipt is written.
    TestDb::cuentasDeMovimiento(db(), {QStringLiteral("13551501"), QStringLiteral("42100501"),
                                       QStringLiteral("42100502"), QStringLiteral("28050501")});
    // Each ledger entry gets its own day from 1 June on, so the entries keep their listed order.
    int dia0 = 1;
    for (const QString &l : libro) {
        const QStringList p = l.split(QLatin1Char(' '));
        const QString documento = p.at(2);
        mover(dia(6, dia0++), p.at(0).at(0), p.at(1).toDouble(), nit, documento, p.value(3).toDouble(), kFactura,
              documento == QLatin1String("INT") ? RecibosY::kCuentaInteres : kCxc);
    }
    // Refresh to 30 June, so every document has a row before pendientes reads them.
    RecibosY::refrescar(db(), kCia, nit, dia(6, 30));
    RecibosY::Recibo r;
    r.compania = kCia;
    r.caja = kBox;
    r.nit = nit;
    r.fecha = dia(6, 30);
    r.valor = valor;
    r.valorOtraMoneda = otraMoneda;
    // Unlike lineas, this receipt names a credit account, so whatever the documents leave over
    // goes to 28050501.
    r.cuentaCredito = QStringLiteral("28050501");
    r.interes = RecibosY::interes(db(), kCia, nit);
    const Docs pendientes = RecibosY::pendientes(db(), kCia, nit);
    for (const QString &a : asignados) {
        // A listed document that pendientes does not return fails the row with its name.
        auto it = std::find_if(pendientes.cbegin(), pendientes.cend(), [&](const RecibosY::Documento &d) {
            return d.documento.trimmed() == a.section(QLatin1Char(':'), 0, 0);
        });
        QVERIFY2(it != pendientes.cend(), qPrintable(a));
        RecibosY::Documento d = *it;
        // The part after the colon is the withholding; "X-1:20" withholds 20 foreign units, which
        // the row expects as 82 at the rate of 4.1.
        d.retencion = a.section(QLatin1Char(':'), 1).toDouble();
        r.documentos << d;
    }
    const Recibos::Resultado res = RecibosY::registrar(db(), 1, r);
    QVERIFY2(res.ok, qPrintable(res.mensaje));
    QStringList s;
    QSqlQuery m = Db::exec(db(), QStringLiteral("SELECT CUENTA, TIPO, VALOR, DOCUMENTO FROM MOVIMIENTOCONTABLE WHERE "
                                                "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                                "NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                           {kCia, kTipo, res.numero});
    while (Db::next(m))
        s << QStringLiteral("%1 %2 %3 %4").arg(Db::text(m, 0).trimmed(), Db::text(m, 1)).arg(Db::number(m, 2), 0, 'f', 2)
                 .arg(Db::text(m, 3).trimmed());
    m.finish();
    // The receipt number depends on how many receipts earlier slots posted, so RC-# is replaced
    // with the number registrar returned.
    QCOMPARE(s, esperado.replaceInStrings(QStringLiteral("RC-#"), QStringLiteral("RC-%1").arg(res.numero)));
    // The stored RC.TASA must match the rate of the row, 0 when there is no foreign value.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT TASA FROM RC WHERE CODIGOCOMPANIA = ? AND TIPODOC = ? AND "
                                             "NUMERORECIBOCAJA = ?"),
                        {kCia, kTipo, res.numero}).toDouble(),
             tasa);
}

// Three refusals on kN4, each of which must leave the ledger and K-1's row as they were.
void TstRecibosY::rehusadoNoEscribe()
{
    RecibosY::refrescar(db(), kCia, kN4, dia(6, 30));
    RecibosY::Recibo r;
    r.compania = kCia;
    r.caja = kBox;
    r.nit = kN4;
    r.fecha = dia(6, 30);
    r.valor = 50;
    r.interes = 100;   // no document and less money than the interest: it cannot balance
    const int antes = contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia});
    Recibos::Resultado res = RecibosY::registrar(db(), 1, r);
    QVERIFY(!res.ok);
    // The 100 of interest takes 100 of the 50 received, so the credits reach 200 against debits of
    // 150.
    QCOMPARE(res.mensaje, QStringLiteral("El comprobante del recibo no cuadra: débitos 150,00, créditos 200,00, "
                                         "diferencia -50,00; no se contabiliza"));
    r.interes = 0;
    // 0.4 counts as no value at all and gets its own message.
    r.valor = 0.4;
    QCOMPARE(RecibosY::registrar(db(), 1, r).mensaje, QStringLiteral("Ingrese el valor del Recibo de Caja"));
    // A document paid beyond its balance.
    r.valor = 1000;
    // K-1 owes 900; asking to pay 1,000 of it is refused before anything is written.
    r.documentos = RecibosY::pendientes(db(), kCia, kN4);
    QCOMPARE(r.documentos.size(), 1);
    r.documentos[0].apagar = 1000;
    QCOMPARE(RecibosY::registrar(db(), 1, r).mensaje,
             QStringLiteral("El valor a pagar del documento K-1 (1.000,00) supera su saldo (900,00)"));
    // Neither the movement count nor K-1's row changed.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia}), antes);
    QCOMPARE(cxc(kN4), QStringList({"K-1 G 900.00 1 0.00 0"}));
}

// Runs after rehusadoNoEscribe, which gave K-1 its row. It covers three failed postings: an error
// thrown during the posting, a document that another receipt marked paid, and a document that
// another payment lowered after pendientes was read.
void TstRecibosY::unaSolaTransaccion()
{
    RecibosY::Recibo r;
    r.compania = kCia;
    r.caja = kBox;
    r.nit = kN4;
    r.fecha = dia(6, 30);
    // r.documentos keeps K-1's balance of 900 as read here; the later cases change the database
    // but not this list.
    r.documentos = RecibosY::pendientes(db(), kCia, kN4);
    r.valor = 900;
    const int rc = contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia});
    bool fallo = false;
    try {
        // registrar calls the fourth argument during the posting; the exception it throws must
        // come out of registrar, and nothing that registrar had written may remain.
        RecibosY::registrar(db(), 1, r, [] { throw Db::DbError(QStringLiteral("falla de prueba")); });
    } catch (const Db::DbError &) {
        fallo = true;
    }
    QVERIFY(fallo);
    QCOMPARE(cxc(kN4), QStringList({"K-1 G 900.00 1 0.00 0"}));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia}), rc);

    // Another receipt settled the document in the meantime: this one is refused whole.
    Db::exec(db(), QStringLiteral("UPDATE CXC SET STATUS = 'P' WHERE CODIGOCOMPANIA = ? AND NITCLIENTE = ?"), {kCia, kN4});
    // The same receipt, with K-1 now marked P directly, is refused without writing.
    const Recibos::Resultado res = RecibosY::registrar(db(), 1, r);
    QVERIFY(!res.ok);
    QCOMPARE(res.mensaje, QStringLiteral("El documento K-1 ya no está pendiente (otro recibo lo canceló); el recibo no "
                                         "se contabiliza"));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia}), rc);

    // Another receipt paid part of it: paying the whole listed balance would leave it negative.
    Db::exec(db(), QStringLiteral("UPDATE CXC SET STATUS = 'G' WHERE CODIGOCOMPANIA = ? AND NITCLIENTE = ?"), {kCia, kN4});
    // A 500 credit to K-1 in the ledger leaves 400 owed, so paying the 900 read earlier would
    // leave 400 - 900 = -500.
    mover(dia(6, 29), QLatin1Char('C'), 500, kN4, QStringLiteral("K-1"));
    QCOMPARE(RecibosY::registrar(db(), 1, r).mensaje,
             QStringLiteral("El documento K-1 quedaría con saldo -500,00: otro recibo lo abonó mientras tanto; el recibo "
                            "no se contabiliza"));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia}), rc);
    // STATUS went back to G and the 500 credit reached only the ledger, so the row still shows
    // 900.
    QCOMPARE(cxc(kN4), QStringList({"K-1 G 900.00 1 0.00 0"}));
}

// Voiding a receipt recomputes every receivable of its customer: both
// receipts reopen anything of 0.50 or more still owed.
void TstRecibosY::anularReabre_data()
{
    QTest::addColumn<double>("nit");
    QTest::addColumn<double>("resto");      // left on L-1 by an ordinary payment
    QTest::addColumn<bool>("deCartera");    // RecibosY::anular, else Recibos::anular
    QTest::addColumn<QString>("estado");    // of L-1 after voiding
    // Each row is a new customer, because voiding recomputes every row of the NIT.
    QTest::newRow("cartera: 5 left reopens") << 800100301.0 << 5.0 << true << "G";
    QTest::newRow("cartera: 0.50 left reopens") << 800100302.0 << 0.5 << true << "G";
    // The boundary: with 0.49 left, L-1 stays paid after voiding; with 0.50 it reopens.
    QTest::newRow("cartera: 0.49 left stays paid") << 800100306.0 << 0.49 << true << "P";
    QTest::newRow("cartera: 5.01 left reopens") << 800100303.0 << 5.01 << true << "G";
    QTest::newRow("general: 3 left reopens") << 800100304.0 << 3.0 << false << "G";
    QTest::newRow("general: 0.49 left stays paid") << 800100305.0 << 0.49 << false << "P";
}

// L-1 is partly paid outside the receipt, the receipt pays only L-2, and then the receipt is
// voided by one of the two functions.
void TstRecibosY::anularReabre()
{
    QFETCH(double, nit);
    QFETCH(double, resto);
    QFETCH(bool, deCartera);
    QFETCH(QString, estado);
    const QChar D = QLatin1Char('D'), C = QLatin1Char('C');
    mover(dia(6, 1), D, 1000, nit, QStringLiteral("L-1"));
    // L-1 needs a row before its partial payment, so the next refresh updates that row instead of
    // creating one.
    RecibosY::refrescar(db(), kCia, nit, dia(6, 30));   // L-1 gets its CXC row
    mover(dia(6, 2), C, 1000 - resto, nit, QStringLiteral("L-1"));
    mover(dia(6, 3), D, 500, nit, QStringLiteral("L-2"));
    // The second refresh gives L-2 its row, so that pendientes lists it.
    RecibosY::refrescar(db(), kCia, nit, dia(6, 30));
    RecibosY::Recibo r;
    r.compania = kCia;
    r.caja = kBox;
    r.nit = nit;
    r.fecha = dia(6, 30);
    for (const RecibosY::Documento &d : RecibosY::pendientes(db(), kCia, nit))
        if (d.documento.trimmed() == QLatin1String("L-2"))
            r.documentos << d;
    QCOMPARE(r.documentos.size(), 1);
    r.valor = 500;
    const Recibos::Resultado res = RecibosY::registrar(db(), 1, r);
    QVERIFY2(res.ok, qPrintable(res.mensaje));
    // The refresh leaves L-1 paid with 5 or less; above that it stays pending for what is left.
    const QString l1 = resto > 5 ? QStringLiteral("L-1 G 5.01 1 0.00 0") : QStringLiteral("L-1 P 1000.00 1 0.00 0");
    QCOMPARE(cxc(nit).first(), l1);
    QCOMPARE(cxc(nit).last(), QStringLiteral("L-2 P 500.00 1 0.00 %1").arg(res.numero));

    // RecibosY::anular takes the box and the number; Recibos::anular also takes the receipt type.
    const Recibos::Resultado a = deCartera ? RecibosY::anular(db(), kCia, kBox, res.numero)
                                           : Recibos::anular(db(), kCia, kBox, kTipo, res.numero);
    QCOMPARE(a.mensaje, QStringLiteral("Recibo Anulado"));
    // After voiding, L-1's APAGAR is what is left (resto) and its status follows the 0.50 limit;
    // L-2 reopens at 500, and only RecibosY::anular clears its RC, while Recibos::anular keeps the
    // receipt number there.
    QCOMPARE(cxc(nit), QStringList({QStringLiteral("L-1 %1 %2 1 0.00 0").arg(estado).arg(resto, 0, 'f', 2),
                                    QStringLiteral("L-2 G 500.00 1 0.00 %1").arg(deCartera ? 0 : res.numero)}));
}

// Runs recibo-cxc on the database file, so its receipts come out as numbers 2 and 3, after
// registrar's 1.
void TstRecibosY::lineaDeComandos()
{
    // The date is passed as ISO text in the company year.
    const QString fecha = QStringLiteral("%1-06-30").arg(m_ano);
    // --documento with --valor pays 295 of H-1's 300.
    CliRun r = runCorvelaCli({QStringLiteral("recibo-cxc"), m_path, QStringLiteral("--compania"), kCia,
                              QStringLiteral("--caja"), kBox, QStringLiteral("--tipo"), kTipo, QStringLiteral("--nit"),
                              QStringLiteral("79919430"), QStringLiteral("--documento"), QStringLiteral("H-1"),
                              QStringLiteral("--valor"), QStringLiteral("295"), QStringLiteral("--fecha"), fecha});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // Amounts print with comma decimals and dot thousands.
    QCOMPARE(r.out, QStringLiteral("Recibo 2, comprobante RC 2, valor 295,00\n"));
    // 5 left on H-1: paid.
    QCOMPARE(cxc(kN3), QStringList({"H-1 P 295.00 1 0.00 2", "H-2 G 200.00 1 0.00 0"}));

    // A receipt value that does not match what the documents settle is refused with the difference.
    r = runCorvelaCli({QStringLiteral("recibo-cxc"), m_path, QStringLiteral("--compania"), kCia,
                       QStringLiteral("--caja"), kBox, QStringLiteral("--nit"), QStringLiteral("79919430"),
                       QStringLiteral("--valor-recibo"), QStringLiteral("150"), QStringLiteral("--fecha"), fecha});
    // Without --documento the receipt takes every pending document of kN3, here only H-2's 200
    // because H-1 is paid, and 150 does not cover it.
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral("Error: El comprobante del recibo no cuadra: débitos 150,00, créditos 200,00, "
                                   "diferencia -50,00; no se contabiliza\n"));
    // Another voucher type than the company's is refused.
    r = runCorvelaCli({QStringLiteral("recibo-cxc"), m_path, QStringLiteral("--compania"), kCia,
                       QStringLiteral("--caja"), kBox, QStringLiteral("--tipo"), kFactura, QStringLiteral("--nit"),
                       QStringLiteral("79919430"), QStringLiteral("--fecha"), fecha});
    QCOMPARE(r.status, 1);
    // The receipt type must be the company's TIPRECIBOSCAJA.
    QCOMPARE(r.err, QStringLiteral("Error: Los recibos de la compañía RY se contabilizan con el tipo RC, no FV\n"));
    // Neither refusal created an RC row.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia}), 2);

    // A foreign document at the day's rate: settled at its booking rate, the gain on the exchange account.
    r = runCorvelaCli({QStringLiteral("recibo-cxc"), m_path, QStringLiteral("--compania"), kCia,
                       QStringLiteral("--caja"), kBox, QStringLiteral("--nit"), QStringLiteral("52677771"),
                       QStringLiteral("--documento"), QStringLiteral("E-1"), QStringLiteral("--tasa"),
                       QStringLiteral("4,2"), QStringLiteral("--fecha"), fecha});
    // --tasa 4,2 is read with a comma decimal; with no --valor, E-1's 1,000 is paid whole at 4.2,
    // which gives the 4,200 received.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QStringLiteral("Recibo 3, comprobante RC 3, valor 4.200,00\n"));
    QStringList s;
    QSqlQuery m = Db::exec(db(), QStringLiteral("SELECT CUENTA, TIPO, VALOR, VALOROTRAMONEDA, CODIGOMONEDA FROM "
                                                "MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? "
                                                "AND NUMEROCOMPROBANTE = 3 ORDER BY ITEM"),
                           {kCia, kTipo});
    while (Db::next(m))
        s << QStringLiteral("%1 %2 %3 %4 %5").arg(Db::text(m, 0).trimmed(), Db::text(m, 1))
                 .arg(Db::number(m, 2), 0, 'f', 2).arg(Db::number(m, 3), 0, 'f', 2).arg(Db::text(m, 4).trimmed());
    m.finish();
    // The document line stays in currency 2 at the booked 4,000, the cash line carries the 1,000
    // foreign value in currency 1, and the 200 gain has no foreign value.
    QCOMPARE(s, QStringList({"130505 C 4000.00 1000.00 2", "11050501 D 4200.00 1000.00 1",
                             "42100502 C 200.00 0.00 1"}));
    QCOMPARE(contar(QStringLiteral("SELECT VALOROTRAMONEDA FROM RC WHERE CODIGOCOMPANIA = ? AND NUMERORECIBOCAJA = 3"),
                    {kCia}), 1000);
    // After the refresh E-1 is paid, keeps its booking rate of 4.00 and records receipt 3.
    RecibosY::refrescar(db(), kCia, kN1, dia(6, 30));
    QVERIFY(cxc(kN1).contains(QStringLiteral("E-1 P 1000.00 2 4.00 3")));
}

void TstRecibosY::rehusadoNoTocaLaCartera_data()
{
    // Options appended to a recibo-cxc call for kN6; each row must be refused with the given
    // error.
    QTest::addColumn<QStringList>("opciones");
    QTest::addColumn<QString>("error");
    // No document is named, so both FV-2 (5,790,000 after its credit) and FV-3 (300,000) are
    // taken: 6,090,000 against 150.
    QTest::newRow("no cuadra") << QStringList{"--valor-recibo", "150"}
                               << QStringLiteral("Error: El comprobante del recibo no cuadra: débitos 150,00, créditos "
                                                 "6.090.000,00, diferencia -6.089.850,00; no se contabiliza\n");
    // FV-2 named twice is refused even though 2,000,000 would fit within its balance.
    QTest::newRow("documento repetido")
        << QStringList{"--documento", "FV-2", "--valor", "1000000", "--documento", "FV-2", "--valor", "1000000"}
        << QStringLiteral("Error: El documento FV-2 está más de una vez en el recibo; el recibo no se contabiliza\n");
    // One more than the ledger balance; the error shows the balance from the ledger, not the stale
    // 11,580,000 of the row.
    QTest::newRow("más que el saldo") << QStringList{"--documento", "FV-2", "--valor", "5790001"}
                                      << QStringLiteral("Error: El valor a pagar del documento FV-2 (5.790.001,00) "
                                                        "supera su saldo (5.790.000,00)\n");
}

// A refused receipt writes nothing: the customer's rows keep every figure
// they had (the refresh from the ledger goes with the receipt or not at all).
void TstRecibosY::rehusadoNoTocaLaCartera()
{
    // Runs after lineaDeComandos and before refrescoConElRecibo, the first slot that may change
    // kN6's rows.
    QFETCH(QStringList, opciones);
    QFETCH(QString, error);
    // FV-2's row as initTestCase inserted it; a refresh would change VALOR and APAGAR and add a
    // row for FV-3, so an unchanged row shows that the refresh was undone along with the refused
    // receipt.
    const QStringList antes = {QStringLiteral("FV-2 G 11580000.00 11580000.00 0 20")};
    QCOMPARE(cxcCompleta(kN6), antes);
    const int rc = contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia});
    const CliRun r = runCorvelaCli(QStringList{QStringLiteral("recibo-cxc"), m_path, QStringLiteral("--compania"), kCia,
                                               QStringLiteral("--caja"), kBox, QStringLiteral("--nit"),
                                               QStringLiteral("830055667"), QStringLiteral("--fecha"),
                                               QStringLiteral("%1-06-30").arg(m_ano)}
                                   + opciones);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, error);
    QCOMPARE(cxcCompleta(kN6), antes);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia}), rc);
}

// The receipt brings the rows up to date in its own transaction: they show
// the balances it was made on, the row a document lacked is created, and
// the document it paid carries it.
void TstRecibosY::refrescoConElRecibo()
{
    // FV-2 is paid 1,000,000 of its 5,790,000; FV-3, named with no --valor, is paid whole.
    const CliRun r = runCorvelaCli({QStringLiteral("recibo-cxc"), m_path, QStringLiteral("--compania"), kCia,
                                    QStringLiteral("--caja"), kBox, QStringLiteral("--nit"), QStringLiteral("830055667"),
                                    QStringLiteral("--documento"), QStringLiteral("FV-2"), QStringLiteral("--valor"),
                                    QStringLiteral("1000000"), QStringLiteral("--documento"), QStringLiteral("FV-3"),
                                    QStringLiteral("--fecha"), QStringLiteral("%1-06-30").arg(m_ano)});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // The output starts "Recibo N,": the second word without its comma is the receipt number.
    const int numero = r.out.section(QLatin1Char(' '), 1, 1).remove(QLatin1Char(',')).toInt();
    QVERIFY2(numero > 0, qPrintable(r.out));
    const QStringList filas = cxcCompleta(kN6);
    QCOMPARE(filas.size(), 2);
    // FV-2 keeps CONSECUTIVO 20, VALOR is its ledger balance of 5,790,000, APAGAR is the 1,000,000
    // paid and RC is this receipt; the row stays pending.
    QCOMPARE(filas.at(0), QStringLiteral("FV-2 G 5790000.00 1000000.00 %1 20").arg(numero));
    // FV-3 got a new row in the same run, paid at 300,000; its CONSECUTIVO is not fixed, so only
    // the start of the string is compared.
    QVERIFY2(filas.at(1).startsWith(QStringLiteral("FV-3 P 300000.00 300000.00 %1 ").arg(numero)), qPrintable(filas.at(1)));
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TstRecibosY)
#include "tst_recibosy.moc"
