/*
 * Checks the demo accounting database's invoicing as booked: its three invoice types and their
 * resolution texts, each FE and FI invoice read back through Facturas::Facturador with its
 * balanced voucher and its CXC receivable, the seven RF receipts that paid part of them, and the
 * year-end aging of the receivables through Cartera and CarteraReport and through the command
 * line. initTestCase opens a single connection and reads the company's year into m_ano before any
 * other slot runs. Every data row gives only a month and day; dia() places them in that year. The
 * amounts tie across slots: each receipt's payment is what turns a receivable's total into the
 * saldo facturas_data expects, and those saldos add up to the balance cuentasPorCobrar checks.
 */
#include "Cartera.h"
#include "CarteraReport.h"
#include "CliRunner.h"
#include "Database.h"
#include "Facturas.h"
#include "Format.h"
#include "TestDb.h"

#include <QTemporaryDir>
#include <QtTest>

// The demo's customers: the invoices of both kinds booked with their
// receivables, the receipts that paid some of them, and what is left open at
// the end of the demo year, in every age bracket.
namespace {

// Company code that every query and call in this file filters by.
const QString kCia = QStringLiteral("01");

} // namespace

class TstFacturasDemo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tipos();
    void facturas_data();
    void facturas();
    void documentosPropios();
    void recibos_data();
    void recibos();
    void cuentasPorCobrar();
    void edades_data();
    void edades();
    void lineaDeComandos_data();
    void lineaDeComandos();

private:
    // Valid only after initTestCase has created m_c.
    QSqlDatabase db() const { return m_c->db(); }
    // Builds a date in the demo company's year from a month and day, so the year field of the data
    // tables' dates is never read.
    QDate dia(int mes, int d) const { return QDate(m_ano, mes, d); }
    // Debits and credits of a voucher, rounded to 2 decimals.
    std::pair<double, double> sumas(const QString &tipo, int numero) const;

    // Path of the demo database file, passed to the command-line run, which opens the file by
    // path.
    QString m_path;
    // Owns the connection db() returns; it is created in initTestCase, so no slot may call db()
    // before that.
    std::unique_ptr<TestDb::Connection> m_c;
    // The company's year from COMPANIA.ANO; it stays 0 until initTestCase, which requires it to be
    // above 2000.
    int m_ano = 0;
    // Holds the report file lineaDeComandos writes; the folder is removed along with the test
    // object.
    QTemporaryDir m_dir;
};

void TstFacturasDemo::initTestCase()
{
    // Checked first so that lineaDeComandos has a folder to write into.
    QVERIFY(m_dir.isValid());
    m_path = TestDb::newAccounting(QStringLiteral("facturasdemo.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // Every expected date in this file depends on this year.
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);
}

std::pair<double, double> TstFacturasDemo::sumas(const QString &tipo, int numero) const
{
    // COUNT(*) is read alongside the sums because COALESCE turns a missing voucher into 0 and 0,
    // which would otherwise look balanced.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT COALESCE(SUM(VALORDEBITO), 0), COALESCE(SUM(VALORCREDITO), 0), "
                                                "COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                                "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                           {kCia, tipo, numero});
    // A voucher with no lines yields -1 and -1; callers tell this apart from real sums by
    // requiring the debits to reach a positive amount.
    if (!Db::next(q) || q.value(2).toInt() == 0)
        return {-1, -1};
    // Rounded to cents so that sums of many double amounts compare exactly with the data-table
    // values.
    return {Fmt::Round2(q.value(0).toDouble()), Fmt::Round2(q.value(1).toDouble())};
}

void TstFacturasDemo::tipos()
{
    // The demo company's invoice types: sale invoices in pesos, export
    // invoices in dollars, and the school's monthly fees.
    const QVector<Facturas::TipoFactura> t = Facturas::tiposFactura(db(), kCia);
    // Three types in a fixed order (FE, FI, then PE); the checks below index them by position.
    QCOMPARE(t.size(), 3);
    QCOMPARE(t[2].tipoComprobante, QStringLiteral("PE"));
    QCOMPARE(t[0].tipoComprobante, QStringLiteral("FE"));
    QCOMPARE(t[0].cuentaDb, QStringLiteral("130505"));
    // The sale invoices carry 19 % VAT and book their receivable to 130505, the account the later
    // slots query.
    QCOMPARE(t[0].porcentajeIva, 19.0);
    QCOMPARE(t[1].tipoComprobante, QStringLiteral("FI"));
    // Each billing resolution names the prefix its invoices are numbered
    // with; the company's (a new invoice's observations) names both.
    QCOMPARE(t[0].resolucion, QStringLiteral("Autorización de numeración de facturación electrónica No. 18764000000001 "
                                             "del 1 de enero, prefijo FE del 1 al 5000, vigencia 24 meses."));
    QCOMPARE(t[1].resolucion, QStringLiteral("Autorización de numeración de facturación electrónica No. 18764000000001 "
                                             "del 1 de enero, prefijo FI del 1 al 1000, vigencia 24 meses."));
    // Each type's series equals its voucher type code.
    QCOMPARE(t[0].serieFac, QStringLiteral("FE"));
    QCOMPARE(t[1].serieFac, QStringLiteral("FI"));
    // The company's resolution text, which names both prefixes, is also the detail of FE entry 1
    // in FACTURACIONFIJAIMP.
    const QString empresa = Db::valueText(
        Db::scalar(db(), QStringLiteral("SELECT RESOLUCIONFACTURACION FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}));
    QCOMPARE(empresa, QStringLiteral("Autorización de numeración de facturación electrónica No. 18764000000001 del 1 de "
                                     "enero, prefijo FE del 1 al 5000 y prefijo FI del 1 al 1000, vigencia 24 meses."));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT DETALLE FROM FACTURACIONFIJAIMP WHERE "
                                                           "CODIGOCOMPANIA = ? AND TIPO = 'FE' AND CONSECUTIVO = 1"),
                                      {kCia})),
             empresa);
}

void TstFacturasDemo::facturas_data()
{
    // One row per demo invoice: total is in the invoice's own currency, pesos is the receivable
    // booked, and saldo is what CXC still shows unpaid at the year's cut.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("numero");
    QTest::addColumn<double>("nit");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<int>("plazo");
    QTest::addColumn<double>("total");        // of the invoice, in its currency
    QTest::addColumn<double>("pesos");        // its receivable
    QTest::addColumn<double>("saldo");        // still owed at 31 December
    // Lines x unit values, + 19 % VAT on the taxed lines, - withholding.
    QTest::newRow("FE 1") << "FE" << 1 << 860512734.0 << QDate(1, 1, 20) << 30 << 8922200.0 << 8922200.0 << 0.0;
    // FE 2 is half paid: receipt 2 applied 5,790,000 of its 11,580,000.
    QTest::newRow("FE 2 retefuente") << "FE" << 2 << 860078451.0 << QDate(1, 3, 5) << 30 << 11580000.0 << 11580000.0
                                     << 5790000.0;
    // Zero credit days, so it falls due on the invoice date; receipt 3 pays it that same day.
    QTest::newRow("FE 3 contado") << "FE" << 3 << 900612583.0 << QDate(1, 4, 22) << 0 << 4350000.0 << 4350000.0 << 0.0;
    QTest::newRow("FE 4") << "FE" << 4 << 830045672.0 << QDate(1, 6, 18) << 30 << 9822000.0 << 9822000.0 << 0.0;
    // FE 5: 9,480,000 less the 3,792,000 applied by receipt 5 leaves 5,688,000.
    QTest::newRow("FE 5") << "FE" << 5 << 860512734.0 << QDate(1, 8, 12) << 30 << 9480000.0 << 9480000.0 << 5688000.0;
    // FE 6 and FE 8 have no receipt, so their whole receivable is still open.
    QTest::newRow("FE 6") << "FE" << 6 << 860078451.0 << QDate(1, 9, 28) << 30 << 7568400.0 << 7568400.0 << 7568400.0;
    // FE 7: 4,650,000 less the 2,790,000 of receipt 6 leaves 1,860,000.
    QTest::newRow("FE 7") << "FE" << 7 << 900612583.0 << QDate(1, 10, 16) << 30 << 4650000.0 << 4650000.0 << 1860000.0;
    QTest::newRow("FE 8") << "FE" << 8 << 830045672.0 << QDate(1, 11, 13) << 30 << 11790000.0 << 11790000.0
                          << 11790000.0;
    // FE 9: 3,120,000 less the 780,000 of receipt 7 leaves 2,340,000.
    QTest::newRow("FE 9") << "FE" << 9 << 860512734.0 << QDate(1, 12, 22) << 0 << 3120000.0 << 3120000.0 << 2340000.0;
    // Dollars x the day's rate.
    QTest::newRow("FI 1 dolares") << "FI" << 1 << 900556781.0 << QDate(1, 5, 14) << 60 << 3700.0 << 14467925.0
                                  << 14467925.0;
    QTest::newRow("FI 2 dolares") << "FI" << 2 << 900556781.0 << QDate(1, 9, 3) << 60 << 6300.0 << 25299540.0
                                  << 25299540.0;
    QTest::newRow("FI 3 dolares") << "FI" << 3 << 900556781.0 << QDate(1, 12, 4) << 60 << 7600.0 << 29453040.0
                                  << 29453040.0;
}

void TstFacturasDemo::facturas()
{
    QFETCH(QString, tipo);
    QFETCH(int, numero);
    QFETCH(double, nit);
    QFETCH(QDate, fecha);
    QFETCH(int, plazo);
    QFETCH(double, total);
    QFETCH(double, pesos);
    QFETCH(double, saldo);
    const QDate el = dia(fecha.month(), fecha.day());

    Facturas::Facturador facturador(db(), 1);
    const std::optional<Facturas::Factura> f = facturador.leer(kCia, tipo, numero);
    QVERIFY(f.has_value());
    QCOMPARE(f->nit, nit);
    QCOMPARE(f->fecha, el);
    QCOMPARE(f->diaFactura, plazo);
    QCOMPARE(f->total, total);
    // Only the dollar invoices carry an exchange rate above 1.
    QCOMPARE(tipo == QLatin1String("FI"), f->tasa > 1);

    // A balanced voucher whose receivable line is the invoice's total.
    const auto [debitos, creditos] = sumas(tipo, numero);
    // Equality alone would also hold for the -1, -1 that sumas returns when the voucher is
    // missing. Requiring the debits to reach at least the receivable rules that case out, and the
    // debits may exceed it because the voucher has other debit lines.
    QCOMPARE(debitos, creditos);
    QVERIFY(debitos >= pesos);
    // Both kinds number their document FV-n, so FE 1 and FI 1 share FV-1; the voucher type in each
    // query keeps them apart.
    const QString doc = QStringLiteral("FV-%1").arg(numero);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT SUM(VALORDEBITO) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
                                             "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND "
                                             "CUENTA = '130505' AND NIT = ? AND DOCUMENTO = ?"),
                        {kCia, tipo, numero, nit, doc})
                 .toDouble(),
             pesos);

    // Its receivable: the total, due after the credit days, less what the
    // receipts paid.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT NITCLIENTE, VALOR, APAGAR, FECHA, FECHAVENCIMIENTO, STATUS, "
                                                "CUENTACAUSADA FROM CXC WHERE CODIGOCOMPANIA = ? AND "
                                                "CODIGOTIPODOCUMENTO = ? AND NUMERODOCUMENTO = ?"),
                           {kCia, tipo, doc});
    // The receivable is looked up by voucher type and document, which is unique only because of
    // the type.
    QVERIFY(Db::next(q));
    QCOMPARE(q.value(0).toDouble(), nit);
    QCOMPARE(q.value(1).toDouble(), pesos);
    QCOMPARE(q.value(2).toDouble(), saldo);
    QCOMPARE(q.value(3).toDate(), el);
    // The due date is the invoice date plus the credit days: FE 1, dated 20 January with 30 days,
    // falls due on 19 February.
    QCOMPARE(q.value(4).toDate(), el.addDays(plazo));
    // Status G while anything is still owed, P once the receipts have cleared it.
    QCOMPARE(Db::text(q, 5), saldo > 0 ? QStringLiteral("G") : QStringLiteral("P"));
    QCOMPARE(Db::text(q, 6), QStringLiteral("130505"));
    // Exactly one receivable row per invoice.
    QVERIFY(!Db::next(q));
}

void TstFacturasDemo::documentosPropios()
{
    // The invoices' documents never merge with an older document of the
    // same customer: every receivable line of their customer and document
    // comes from the invoices and the receipts.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE M JOIN CXC X ON "
                                             "X.CODIGOCOMPANIA = M.CODIGOCOMPANIA AND X.NITCLIENTE = M.NIT AND "
                                             "X.NUMERODOCUMENTO = M.DOCUMENTO AND X.CUENTACAUSADA = M.CUENTA "
                                             "WHERE M.CODIGOCOMPANIA = ? AND M.CODIGOTIPOCOMPROBANTE NOT IN "
                                             "('FE', 'FI', 'RF')"),
                        {kCia})
                 .toInt(),
             0);
    // The first count would find any ledger line from another voucher type on a receivable's
    // customer, document and account; zero means the receivable balances come only from FE, FI and
    // RF. There are twelve receivables: the nine FE and three FI invoices of facturas_data.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CXC WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt(), 12);
}

void TstFacturasDemo::recibos_data()
{
    // valor is what the receipt applied to documents, efectivo is the debit to the cash box's
    // account, and lineas is the voucher's line count.
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<double>("valor");     // documents paid
    QTest::addColumn<double>("efectivo");  // cash line: paid - withheld + concepts
    QTest::addColumn<int>("lineas");
    QTest::newRow("1 total") << 1 << "BANCO" << QDate(1, 2, 25) << 8922200.0 << 8922200.0 << 2;
    QTest::newRow("2 mitad") << 2 << "BANCO" << QDate(1, 4, 10) << 5790000.0 << 5790000.0 << 2;
    QTest::newRow("3 contado") << 3 << "PRINC" << QDate(1, 4, 22) << 4350000.0 << 4350000.0 << 2;
    // Receipt 4 pays all 9,822,000 of FE 4, but only 9,490,200 reaches the bank; the 331,800
    // difference goes to a third, withholding line.
    QTest::newRow("4 retencion") << 4 << "BANCO" << QDate(1, 7, 20) << 9822000.0 << 9490200.0 << 3;
    // Receipt 5 applies 3,792,000 to FE 5 and also collects 38,000 of other concepts, so 3,830,000
    // reaches the bank and the voucher has three lines.
    QTest::newRow("5 parte e intereses") << 5 << "BANCO" << QDate(1, 9, 15) << 3792000.0 << 3830000.0 << 3;
    QTest::newRow("6 parte") << 6 << "TERMI" << QDate(1, 11, 20) << 2790000.0 << 2790000.0 << 2;
    QTest::newRow("7 parte") << 7 << "PRINC" << QDate(1, 12, 28) << 780000.0 << 780000.0 << 2;
}

void TstFacturasDemo::recibos()
{
    QFETCH(int, numero);
    QFETCH(QString, caja);
    QFETCH(QDate, fecha);
    QFETCH(double, valor);
    QFETCH(double, efectivo);
    QFETCH(int, lineas);

    // The receipts are numbered from 1 in their own voucher type.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT MIN(NUMERORECIBOCAJA) FROM RC WHERE CODIGOCOMPANIA = ? AND "
                                             "TIPODOC = 'RF'"),
                        {kCia})
                 .toInt(),
             1);
    // The preceding MIN check runs on every row and fixes RF numbering to start at 1.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CODIGOCAJA, FECHA, VALOR FROM RC WHERE CODIGOCOMPANIA = ? AND "
                                                "TIPODOC = 'RF' AND NUMERORECIBOCAJA = ?"),
                           {kCia, numero});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), caja);
    QCOMPARE(q.value(1).toDate(), dia(fecha.month(), fecha.day()));
    // Only receipt 5 has concepts besides documents, so its RC value is 3,792,000 + 38,000 =
    // 3,830,000.
    const double conceptos = numero == 5 ? 38000 : 0;
    QCOMPARE(q.value(2).toDouble(), valor + conceptos);

    // Its voucher balances; the cash line is what came into the box.
    const auto [debitos, creditos] = sumas(QStringLiteral("RF"), numero);
    // Balanced, and not -1 both sides, since the line count below must match.
    QCOMPARE(debitos, creditos);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = 'RF' AND NUMEROCOMPROBANTE = ?"),
                        {kCia, numero})
                 .toInt(),
             lineas);
    // The cash line is found by joining the ledger account to the box's CUENTACONTABLE, so each
    // box must have its own account.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT M.VALORDEBITO FROM MOVIMIENTOCONTABLE M JOIN CAJAS C ON "
                                             "C.CUENTACONTABLE = M.CUENTA WHERE M.CODIGOCOMPANIA = ? AND "
                                             "M.CODIGOTIPOCOMPROBANTE = 'RF' AND M.NUMEROCOMPROBANTE = ? AND "
                                             "C.CODIGOCAJA = ?"),
                        {kCia, numero, caja})
                 .toDouble(),
             efectivo);
}

void TstFacturasDemo::cuentasPorCobrar()
{
    // The catalogues the receipts used (and the fund's own cash box, PR).
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CAJAS")).toInt(), 4);
    // Four cash boxes: the three the receipts used (BANCO, PRINC and TERMI) plus PR. The company's
    // receipt counter stands at 7, the number of the last receipt.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM RCCONCEPTO")).toInt(), 3);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT CSRECIBOSCAJA FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia})
                 .toInt(),
             7);
    // The ledger's balance of the invoices' documents is what the receivables table still holds.
    QCOMPARE(Fmt::Round2(Db::scalar(db(), QStringLiteral("SELECT SUM(APAGAR) FROM CXC WHERE CODIGOCOMPANIA = ?"), {kCia})
                             .toDouble()),
             104256905.0);
    // Both sums must be 104,256,905, the total of facturas_data's saldo column: 5,790,000 +
    // 5,688,000 + 7,568,400 + 1,860,000 + 11,790,000 + 2,340,000 + 14,467,925 + 25,299,540 +
    // 29,453,040. This ties the ledger to CXC.
    QCOMPARE(Fmt::Round2(Db::scalar(db(), QStringLiteral("SELECT SUM(M.VALORDEBITO - M.VALORCREDITO) FROM "
                                                         "MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = ? AND "
                                                         "M.CUENTA = '130505' AND M.CODIGOTIPOCOMPROBANTE IN "
                                                         "('FE', 'FI', 'RF')"),
                                    {kCia})
                             .toDouble()),
             104256905.0);
}

void TstFacturasDemo::edades_data()
{
    // informe and fechaBase hold the enum values as ints; tramos holds the five bucket totals,
    // youngest first.
    QTest::addColumn<int>("informe");
    QTest::addColumn<int>("fechaBase");
    // From the invoice date, over 90 days is FE 2 5,790,000 + FI 1 14,467,925 + FE 5 5,688,000 +
    // FI 2 25,299,540 + FE 6 7,568,400 = 58,813,865; 61-90 is FE 7's 1,860,000 and 31-60 is FE 8's
    // 11,790,000. Every row adds up to 268,710,930; the account statement, for example, gives
    // 208,037,065 + 27,159,540 + 7,568,400 + 5,688,000 + 20,257,925.
    QTest::addColumn<QVector<double>>("tramos");
    // From the invoice date ("Fecha" Factura): 1-15, 16-30, 31-60, 61-90 and
    // over 90 days. Of the demo's invoices: FE 9 (9 days), FI 3 (27), FE 8
    // (48), FE 7 (76), and FE 2, FI 1, FE 5, FI 2, FE 6 over 90; the rest are
    // the year's last sales of the demo's ledger.
    QTest::newRow("por edades, fecha de factura")
        << int(CarteraReport::Informe::Edades) << int(Cartera::FechaBase::Factura)
        << QVector<double>{125791079, 70455986, 11790000, 1860000, 58813865};
    // The same buckets from the due date (the default "Fecha").
    QTest::newRow("por edades, vencimiento")
        << int(CarteraReport::Informe::Edades) << int(Cartera::FechaBase::Vencimiento)
        << QVector<double>{196247065, 11790000, 27159540, 7568400, 25945925};
    // From the due date: 0-30, 31-60, 61-90, 91-120, over 120 (FI 3 is not due yet).
    QTest::newRow("estado de cuenta")
        << int(CarteraReport::Informe::EstadoCuenta) << int(Cartera::FechaBase::Vencimiento)
        << QVector<double>{208037065, 27159540, 7568400, 5688000, 20257925};
}

void TstFacturasDemo::edades()
{
    QFETCH(int, informe);
    QFETCH(int, fechaBase);
    QFETCH(QVector<double>, tramos);
    // Receivables side, cut at 31 December of the company's year; only the aging base changes from
    // row to row.
    Cartera::Seleccion s;
    s.compania = kCia;
    s.lado = Cartera::Lado::PorCobrar;
    s.corte = dia(12, 31);
    s.fechaBase = Cartera::FechaBase(fechaBase);
    // The items cover more than the CXC table: their balance is 268,710,930, against the table's
    // 104,256,905.
    const QVector<Cartera::Partida> items = Cartera::partidas(db(), s);
    const CarteraReport::Totales t = CarteraReport::totalesInforme(s, items, CarteraReport::Informe(informe));
    QCOMPARE(t.tramos, tramos);
    // Every bucket holds something in the demo, so each bracket boundary is exercised.
    for (double x : t.tramos)
        QVERIFY(x > 0);
    // The same total whatever the base or the report.
    QCOMPARE(t.saldo, 268710930.0);
}

void TstFacturasDemo::lineaDeComandos_data()
{
    QTest::addColumn<QStringList>("opciones");
    // opciones is appended to the fixed command; tramos is the bucket list the command prints with
    // two decimals, separated by " / ". Without options it equals the Vencimiento row of
    // edades_data.
    QTest::addColumn<QString>("tramos");
    // Without --fecha the receivables age from the due date.
    QTest::newRow("vencimiento por omision")
        << QStringList{} << QStringLiteral("196247065.00 / 11790000.00 / 27159540.00 / 7568400.00 / 25945925.00");
    QTest::newRow("fecha de factura")
        << QStringList{QStringLiteral("--fecha"), QStringLiteral("factura")}
        << QStringLiteral("125791079.00 / 70455986.00 / 11790000.00 / 1860000.00 / 58813865.00");
}

void TstFacturasDemo::lineaDeComandos()
{
    QFETCH(QStringList, opciones);
    QFETCH(QString, tramos);
    const QString file = m_dir.filePath(QStringLiteral("cartera.txt"));
    // Runs the reporting command on the database file, giving the company, the receivables side,
    // the cut date in ISO form and an output file, followed by the row's options.
    const CliRun r = runCorvelaCli(QStringList{QStringLiteral("informe"), QStringLiteral("cartera"), m_path,
                                               QStringLiteral("--compania"), kCia, QStringLiteral("--lado"),
                                               QStringLiteral("cxc"), QStringLiteral("--corte"),
                                               dia(12, 31).toString(Qt::ISODate), QStringLiteral("--salida"), file}
                                   + opciones);
    // Empty stderr and exit status 0 are checked before the summary line.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // 33 items with the same balance as edades, followed by the output path.
    QCOMPARE(r.out, QStringLiteral("Cartera al %1-12-31: 33 partidas, saldo 268710930.00 (por edades: %2), escrita "
                                   "en %3\n")
                        .arg(m_ano)
                        .arg(tramos, file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    // The written report carries its heading and at least one customer's name.
    QVERIFY(texto.contains(QStringLiteral("CUENTAS POR COBRAR POR EDADES")));
    QVERIFY(texto.contains(QStringLiteral("CAFE DE ORIGEN EXPORTADORES S.A.S.")));
}

// No widgets here, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TstFacturasDemo)
#include "tst_facturasdemo.moc"
