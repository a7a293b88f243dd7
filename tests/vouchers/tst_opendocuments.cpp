/*
 * Tests, each on a fresh accounting database, how the open documents of one third party on an
 * account kept by document are summed and filtered. Each case posts two-line vouchers through
 * asiento, which pairs the line on the tested account with an opposite line of the same amount on
 * the cash account. It then compares what OpenDocuments::listar, the CARTERA view or the picker
 * dialog return with the sums those postings imply. QtTest calls init before every test: it builds
 * the database, reads the company's year and checks that the third party starts with no movements,
 * and every date is built from that year through dia.
 */
#include "Database.h"
#include "OpenDocuments.h"
#include "TestDb.h"
#include "UntContabilizarCxp.h"
#include "VoucherWriter.h"

#include <QTableWidget>
#include <QtTest>

// The open documents of a third party on an account kept by document: what
// the views CARTERA and CARTERAOM add up, what OpenDocuments::listar leaves
// out, and the picker that shows them.

namespace {

const QString kCia = QStringLiteral("01");
const QString kClientes = QStringLiteral("130505");      // receivables, kept by document ('B')
const QString kProveedores = QStringLiteral("23353501"); // payables, kept by document ('A')
const QString kRetencion = QStringLiteral("23652501");   // takes a third party, not by document ('T')
const QString kIngreso = QStringLiteral("41450501");
const QString kCaja = QStringLiteral("11050501");
// init checks that this third party has no movements, so every sum a test compares comes only from
// the postings that test makes.
const double kNit = 811222333;                           // no demo movements

} // namespace

// QtTest runs init before and cleanup after each private slot, and once for every row of a
// data-driven slot.
class TstOpenDocuments : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void receivableListsWhatIsLeft();
    void leftOut_data();
    void leftOut();
    void foreignViewReturnsItsBalance();
    void firstDateOnTheBalanceSide_data();
    void firstDateOnTheBalanceSide();
    void pickerShowsAndChooses();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // m_ano is only set in init, so this is called only from test bodies; it gives midnight of the
    // month and day in the company's year.
    QDateTime dia(int m, int d) const { return QDateTime(QDate(m_ano, m, d), QTime(0, 0)); }
    // One line on `cuenta` for the third party and document, balanced on the cash account.
    void asiento(const QString &tipo, const QString &cuenta, QChar lado, double valor, const QString &documento,
                 const QDateTime &fecha, double valorOm = 0)
    {
        // 'D' makes the tested line a debit; any other character makes it a credit.
        VoucherLine l = lado == QLatin1Char('D') ? VoucherLine::debito(cuenta, valor) : VoucherLine::credito(cuenta, valor);
        l.nit = kNit;
        l.documento = documento;
        // valorOm defaults to 0, so only the foreign-currency test gives lines a foreign amount.
        l.valorOtraMoneda = valorOm;
        // The cash line takes the opposite side for the same amount so the voucher balances; it is
        // given no third party or document here.
        VoucherLine contra = lado == QLatin1Char('D') ? VoucherLine::credito(kCaja, valor) : VoucherLine::debito(kCaja, valor);
        Voucher v;
        v.compania = kCia;
        v.tipo = tipo;
        v.fecha = fecha;
        v.lineas = {l, contra};
        VoucherWriter(db(), 1).crear(v);
    }

    // Reset in cleanup, so each test's connection is closed before the next init opens a new file.
    std::unique_ptr<TestDb::Connection> m_c;
    int m_ano = 0;
    // Kept across tests because QtTest reuses the object, so the files are named cartera-1.fdb,
    // cartera-2.fdb and so on.
    int m_base = 0;
};

void TstOpenDocuments::init()
{
    // A database of its own for every test.
    ++m_base;
    const QString path = TestDb::newAccounting(QStringLiteral("cartera-%1.fdb").arg(m_base), true);
    m_c = std::make_unique<TestDb::Connection>(path);
    m_ano = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}))
                .toInt();
    // A missing company row would make toInt return 0 and stop the test here, before any date is
    // built from year 0.
    QVERIFY(m_ano > 2000);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE NIT = ?"), {kNit}).toInt(), 0);
}

void TstOpenDocuments::cleanup() { m_c.reset(); }

void TstOpenDocuments::receivableListsWhatIsLeft()
{
    // A 1000 debit on 1 February and a 400 credit on 15 February on the same document give saldo
    // 1000 - 400 = 600, and fecha is the invoice's date, not the payment's.
    asiento(QStringLiteral("FV"), kClientes, QLatin1Char('D'), 1000, QStringLiteral("FV-100"), dia(2, 1));
    asiento(QStringLiteral("RC"), kClientes, QLatin1Char('C'), 400, QStringLiteral("FV-100"), dia(2, 15));
    const QVector<DocumentoAbierto> docs = OpenDocuments::listar(db(), kCia, kClientes, kNit, false);
    QCOMPARE(docs.size(), 1);
    QCOMPARE(docs.first().documento, QStringLiteral("FV-100"));
    QCOMPARE(docs.first().valorDb, 1000.0);
    QCOMPARE(docs.first().valorCr, 400.0);
    QCOMPARE(docs.first().saldo, 600.0);
    QCOMPARE(docs.first().fecha, QDate(m_ano, 2, 1));
    // The view itself holds the same sums.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT VALORDB, VALORCR, SALDO FROM CARTERA WHERE CODIGOCOMPANIA = ? "
                                                "AND CUENTA = ? AND NIT = ? AND DOCUMENTO = 'FV-100'"),
                           {kCia, kClientes, kNit});
    QVERIFY(Db::next(q));
    QCOMPARE(q.value(0).toDouble(), 1000.0);
    QCOMPARE(q.value(1).toDouble(), 400.0);
    QCOMPARE(q.value(2).toDouble(), 600.0);
    // Exactly one row in the view for the document.
    QVERIFY(!Db::next(q));
}

void TstOpenDocuments::leftOut_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<double>("abono");       // paid against the 500 owed
    QTest::addColumn<bool>("enVista");       // the document still has a row in CARTERA
    // 500 paid against 500 nets to zero: listar drops it, yet the view still keeps a row.
    QTest::newRow("pagado") << "FV" << kClientes << 500.0 << true;
    // 500 - 499.996 = 0.004, under half a cent, is treated by listar as settled while the view
    // still has the row.
    QTest::newRow("pagado salvo medio centavo") << "FV" << kClientes << 499.996 << true;
    // With no payment at all, a type NI voucher is expected to leave no row in the view.
    QTest::newRow("comprobante solo NIIF") << "NI" << kClientes << 0.0 << false;
    // kRetencion is not kept by document, so the 500 debit never reaches the view.
    QTest::newRow("cuenta con tercero sin documentos") << "FV" << kRetencion << 0.0 << false;
}

void TstOpenDocuments::leftOut()
{
    QFETCH(QString, tipo);
    QFETCH(QString, cuenta);
    QFETCH(double, abono);
    QFETCH(bool, enVista);
    asiento(tipo, cuenta, QLatin1Char('D'), 500, QStringLiteral("X-1"), dia(3, 1));
    // abono 0 means no payment is posted and the 500 debit stands alone.
    if (abono > 0)
        asiento(QStringLiteral("RC"), cuenta, QLatin1Char('C'), abono, QStringLiteral("X-1"), dia(3, 9));
    QVERIFY(OpenDocuments::listar(db(), kCia, cuenta, kNit, false).isEmpty());
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CARTERA WHERE CUENTA = ? AND NIT = ?"), {cuenta, kNit})
                 .toInt(),
             enVista ? 1 : 0);
    // An open document beside it is listed all the same.
    asiento(QStringLiteral("FV"), kClientes, QLatin1Char('D'), 90, QStringLiteral("X-2"), dia(3, 2));
    const QVector<DocumentoAbierto> docs = OpenDocuments::listar(db(), kCia, kClientes, kNit, false);
    QCOMPARE(docs.size(), 1);
    QCOMPARE(docs.first().documento, QStringLiteral("X-2"));
}

void TstOpenDocuments::foreignViewReturnsItsBalance()
{
    // Flags the payables account with RECIBETASACAMBIO = 'S' before anything is posted on it.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET RECIBETASACAMBIO = 'S' WHERE CUENTA = ?"), {kProveedores});
    // A bill of 4,000,000 pesos (1,000 in the foreign currency), 300 paid.
    asiento(QStringLiteral("CP"), kProveedores, QLatin1Char('C'), 4000000, QStringLiteral("IMP-7"), dia(4, 2), 1000);
    asiento(QStringLiteral("CE"), kProveedores, QLatin1Char('D'), 1230000, QStringLiteral("IMP-7"), dia(4, 20), 300);
    // true asks for the listing with foreign-currency figures, which fills saldoOm.
    const QVector<DocumentoAbierto> docs = OpenDocuments::listar(db(), kCia, kProveedores, kNit, true);
    QCOMPARE(docs.size(), 1);
    QCOMPARE(docs.first().documento, QStringLiteral("IMP-7"));
    QCOMPARE(docs.first().valorDb, 1230000.0);
    QCOMPARE(docs.first().valorCr, 4000000.0);
    // Payables balance on the credit side, so saldo is negative: 1,230,000 - 4,000,000 =
    // -2,770,000, and saldoOm is 300 - 1000 = -700.
    QCOMPARE(docs.first().saldo, -2770000.0);
    QCOMPARE(docs.first().saldoOm, -700.0);
    // The date of the bill, the credit that holds the balance, not the 20 April payment.
    QCOMPARE(docs.first().fecha, QDate(m_ano, 4, 2));
    // Settled in pesos but not in the foreign currency: still open there.
    asiento(QStringLiteral("CE"), kProveedores, QLatin1Char('D'), 2770000, QStringLiteral("IMP-7"), dia(5, 2), 650);
    // Without foreign figures a zero peso balance counts as closed.
    QVERIFY(OpenDocuments::listar(db(), kCia, kProveedores, kNit, false).isEmpty());
    const QVector<DocumentoAbierto> om = OpenDocuments::listar(db(), kCia, kProveedores, kNit, true);
    QCOMPARE(om.size(), 1);
    QCOMPARE(om.first().saldo, 0.0);
    QCOMPARE(om.first().saldoOm, -50.0);
}

void TstOpenDocuments::firstDateOnTheBalanceSide_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("ladoSaldo");   // the side that holds the balance
    QTest::addColumn<double>("saldo");
    QTest::newRow("cartera: primer debito") << kClientes << "D" << 800.0;
    QTest::newRow("proveedor: primer credito") << kProveedores << "C" << -800.0;
}

void TstOpenDocuments::firstDateOnTheBalanceSide()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, ladoSaldo);
    QFETCH(double, saldo);
    const QChar saldoLado = ladoSaldo.at(0);
    // The side opposite the balance, used for the advance.
    const QChar otro = saldoLado == QLatin1Char('D') ? QLatin1Char('C') : QLatin1Char('D');
    // An advance on the other side comes first; the document itself on the 10th and the 12th.
    asiento(QStringLiteral("CG"), cuenta, otro, 200, QStringLiteral("D-5"), dia(6, 1));
    // Posted before the 10 June line, so the order of posting differs from the order of dates.
    asiento(QStringLiteral("CG"), cuenta, saldoLado, 600, QStringLiteral("D-5"), dia(6, 12));
    asiento(QStringLiteral("CG"), cuenta, saldoLado, 400, QStringLiteral("D-5"), dia(6, 10));
    const QVector<DocumentoAbierto> docs = OpenDocuments::listar(db(), kCia, cuenta, kNit, false);
    QCOMPARE(docs.size(), 1);
    // Receivables: 600 + 400 - 200 = 800; payables give the same amount with the negative sign,
    // -800.
    QCOMPARE(docs.first().saldo, saldo);
    // fecha is the earliest date on the balance side, 10 June, neither the 1 June advance nor the
    // first-posted 12 June line.
    QCOMPARE(docs.first().fecha, QDate(m_ano, 6, 10));
}

void TstOpenDocuments::pickerShowsAndChooses()
{
    // FV-200 is left with 1000 - 400 = 600, FV-201 with 250 and FV-202 with 300 - 300 = 0, so the
    // picker shows two rows.
    asiento(QStringLiteral("FV"), kClientes, QLatin1Char('D'), 1000, QStringLiteral("FV-200"), dia(7, 1));
    asiento(QStringLiteral("RC"), kClientes, QLatin1Char('C'), 400, QStringLiteral("FV-200"), dia(7, 3));
    asiento(QStringLiteral("FV"), kClientes, QLatin1Char('D'), 250, QStringLiteral("FV-201"), dia(7, 2));
    asiento(QStringLiteral("FV"), kClientes, QLatin1Char('D'), 300, QStringLiteral("FV-202"), dia(7, 2));
    asiento(QStringLiteral("RC"), kClientes, QLatin1Char('C'), 300, QStringLiteral("FV-202"), dia(7, 4));
    // Same account, third party and peso-only flag as the listar calls; no parent widget.
    TFrmContabilizarCxp picker(kCia, kClientes, kNit, false, nullptr, db());
    QCOMPARE(picker.cantidad(), 2);
    QTableWidget *g = picker.grid();
    QCOMPARE(g->item(0, 0)->text(), QStringLiteral("FV-200"));
    // Column 4 holds the balance with two decimals and a comma as the decimal mark.
    QCOMPARE(g->item(0, 4)->text(), QStringLiteral("600,00"));
    QCOMPARE(g->item(1, 0)->text(), QStringLiteral("FV-201"));
    QCOMPARE(g->item(1, 4)->text(), QStringLiteral("250,00"));
    // Selecting the second row and pressing Return chooses FV-201 and accepts the dialog.
    g->setCurrentCell(1, 0);
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(picker.elegido().has_value());
    QCOMPARE(picker.elegido()->documento, QStringLiteral("FV-201"));
    QCOMPARE(picker.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TstOpenDocuments)
#include "tst_opendocuments.moc"
