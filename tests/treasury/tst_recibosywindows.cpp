/*
 * Drives the receipt windows of company RW against a scratch accounting database, with no modal
 * box left waiting on a person. initTestCase builds the company, its receipt type, the interest
 * accounts, box W1 and four invoices for two customers. It also swaps every TesRcY dialog hook for
 * a lambda that records messages, questions and report previews in the m_ fields and answers from
 * m_respuestas and m_acepta. init clears those records before each slot. Qt Test runs the slots in
 * declaration order on one shared database, so later slots depend on earlier ones: receipt 1
 * posted by reciboConIntereses is reprinted and voided by anularYReimprimir.
 */
#include "Database.h"
#include "ErrorDisplay.h"
#include "GuiHelper.h"
#include "RecibosY.h"
#include "Session.h"
#include "TestDb.h"
#include "UntTesRcY.h"
#include "UntTesRcYCuentas.h"
#include "UntTesRcYPaso1.h"
#include "UntTesRcYPaso2.h"
#include "VoucherWriter.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// The windows of the receivables-table receipts: the receipt number of the
// main form, a receipt built by assigning documents and posted, a receipt
// that does not balance refused with the window left open, the accounts form.
namespace {

// The company created in initTestCase as a copy of company 01; every window here is opened on it.
const QString kCia = QStringLiteral("RW");
// Voucher type of the invoices that mover posts.
const QString kFactura = QStringLiteral("FV");
// Receipt voucher type, stored as the company's TIPRECIBOSCAJA; the posted receipts are read back
// under this type.
const QString kTipo = QStringLiteral("RC");
// Receivables account that the invoices debit and the receipts credit, as in "130505 C 800.00".
const QString kCxc = QStringLiteral("130505");
// Ledger account of box kBox; a posted receipt debits the money received here, as in "11050501 D
// 1150.00".
const QString kCaja = QStringLiteral("11050501");
const QString kBox = QStringLiteral("W1");

// These customer NITs are passed as doubles wherever a NIT is taken: to mover, to the windows as
// text, and to RecibosY.
constexpr double kN1 = 79758324;   // two documents and interest
constexpr double kN2 = 79838877;   // the refusal

// Shows the window and waits until it is exposed. It then processes pending events so layout and
// painting are finished before GuiHelper saves the screenshot under nombre. If the wait fails,
// QVERIFY records the failure and returns from foto only, and the calling slot goes on.
void foto(QWidget *w, const QString &nombre)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QApplication::processEvents();
    GuiHelper::keepScreenshot(w, nombre);
}

} // namespace

// Slot order matters: numeroDelRecibo puts the counter back to 0, reciboConIntereses posts receipt
// 1, anularYReimprimir voids it, and numeroAlContabilizar pays documents made pending again by
// that void.
class TstRecibosYWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void numeroDelRecibo();
    void reciboConIntereses();
    void anularYReimprimir();
    void reciboQueNoCuadra();
    void numeroAlContabilizar();
    void cuentas();
    void fotos();
    void demoColumnasCompletas();

private:
    // Valid only after initTestCase has created m_c; every query of the slots goes through this
    // one connection.
    QSqlDatabase db() const { return m_c->db(); }
    // Returns the first column of the first row of sql, bound to v; slots use it for counts and
    // single fields.
    QVariant uno(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v); }
    // Posts one balanced invoice; declared here so initTestCase can seed the documents the windows
    // load.
    void mover(const QDate &fecha, double valor, double nit, const QString &documento, const QString &cuenta = kCxc);

    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    int m_ano = 0;
    // Texts passed to TesRcY::mostrar, in order; slots compare the whole list or its last entry.
    QStringList m_mensajes;
    // Texts passed to TesRcY::confirmar; each one is answered with m_acepta.
    QStringList m_preguntas;
    // Messages sent to ErrorDisplay; most slots end by checking that the list is empty.
    QStringList m_errores;
    QStringList m_respuestas;   // typed answers, in order
    // Number of report previews asked for through TesRcY::mostrarInforme.
    int m_informes = 0;
    bool m_acepta = true;       // the answer to the questions
};

// Posts an invoice of type kFactura as user 1. The debit of valor goes to cuenta with the customer
// nit and documento, and the same valor is credited to 41750501, so the voucher balances. The
// debit line is what the receipt windows later find as a pending document or, on the interest
// account, as interest.
void TstRecibosYWindows::mover(const QDate &fecha, double valor, double nit, const QString &documento,
                               const QString &cuenta)
{
    Voucher v;
    v.compania = kCia;
    v.tipo = kFactura;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    VoucherLine l = VoucherLine::debito(cuenta, valor, QStringLiteral("Factura de prueba"));
    l.nit = nit;
    l.documento = documento;
    v.lineas = {l, VoucherLine::credito(QStringLiteral("41750501"), valor)};
    VoucherWriter(db(), 1).crear(v);
}

// Runs once before all slots; everything it inserts persists for the whole run.
void TstRecibosYWindows::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("recibosywin.fdb"), true);
    Db::open(Db::kMain, m_path);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // The open year of company 01. Every date here is built from it, so the invoices and receipts
    // fall inside the period the company has open.
    m_ano = uno(QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")).toInt();
    QVERIFY(m_ano > 2000);
    // Posting code reads the current user from this global.
    UsuarioActual = 1;
    ErrorDisplay::setHandler([this](const QString &m) { m_errores << m; });
    // The hooks replace the windows' message boxes and prompts. Messages, questions and reports
    // are recorded for the slots to compare, and nothing blocks.
    TesRcY::mostrar = [this](QWidget *, const QString &m) { m_mensajes << m; };
    TesRcY::confirmar = [this](QWidget *, const QString &m) {
        m_preguntas << m;
        return m_acepta;
    };
    // Hands out the answers queued in m_respuestas one per call. An empty queue returns false,
    // which the windows treat as the prompt being cancelled.
    TesRcY::pedirTexto = [this](QWidget *, const QString &, const QString &, QString *t) {
        if (m_respuestas.isEmpty())
            return false;
        *t = m_respuestas.takeFirst();
        return true;
    };
    // The account search always picks 53052001, which cuentas() expects after its double-click.
    TesRcY::buscarCuenta = [](QWidget *, QString *c) {
        *c = QStringLiteral("53052001");
        return true;
    };
    // Fails the running slot if a report arrives without a record source; otherwise it only counts
    // the preview.
    TesRcY::mostrarInforme = [this](QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource> s) {
        QVERIFY(s);
        ++m_informes;
    };
    // The new company copies city and year from company 01 and takes its own withholding, ICA,
    // VAT-withholding, supplier and difference accounts. CSRECIBOSCAJA 0 is the receipt counter
    // that numeroDelRecibo reads as "0".
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, ANO, DV, "
                                  "CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR, CTARETENCION, CTAICA, CTARETEIVA, "
                                  "CTAPROVEEDORES, CTAPDIFERNCIA, CTAPDIFERNCIACR, TIPRECIBOSCAJA, CSRECIBOSCAJA) "
                                  "SELECT ?, 900333446, 'CARTERA VENTANAS S.A.S.', CODIGOCIUDAD, ANO, '1', 0, 0, 0, "
                                  "'13551501', '13551801', '13551701', '53050501', '53052001', '42100502', ?, 0 "
                                  "FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"),
             {kCia, kTipo});
    // Both voucher types start at CONSECUTIVO 0, so the first receipt the builder forecasts is
    // number 1.
    for (const QString &t : {kFactura, kTipo})
        Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                      "CONSECUTIVO, TIPO) VALUES (?, ?, 'PRUEBA', 0, '1')"),
                 {kCia, t});
    // Plan rows for the two interest accounts, marked as movement accounts that take a third
    // party, because the interest lines carry the customer's NIT.
    for (const QString &c : {RecibosY::kCuentaInteres, RecibosY::kCuentaInteresContra})
        Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, DESCRIPCION, MOVIMIENTO, "
                                      "TIPOAUXILIAR, RECIBETERCERO) VALUES (?, ?, '5', 'INTERESES DE MORA', 'S', 'N', 'S')"),
                 {c, c});
    // Box W1 maps to ledger account kCaja; this is where the receipt's cash line gets its account.
    Db::exec(db(), QStringLiteral("INSERT INTO CAJAS (CODIGOCAJA, DESCRIPCION, CUENTACONTABLE) VALUES (?, "
                                  "'CAJA VENTANAS', ?)"),
             {kBox, kCaja});
    // Customer kN1 owes B-1 for 800 and B-2 for 450, plus 50 on the interest account. Loaded on 30
    // June, that gives 2 pending rows and interest "50,00". Customer kN2 owes K-1 for 900.
    mover(QDate(m_ano, 6, 3), 800, kN1, QStringLiteral("B-1"));
    mover(QDate(m_ano, 6, 4), 450, kN1, QStringLiteral("B-2"));
    mover(QDate(m_ano, 6, 5), 50, kN1, QStringLiteral("INT"), RecibosY::kCuentaInteres);
    mover(QDate(m_ano, 6, 6), 900, kN2, QStringLiteral("K-1"));
}

// Runs before every slot so each slot sees only its own messages and answers, and questions are
// answered Yes unless the slot says otherwise.
void TstRecibosYWindows::init()
{
    m_mensajes.clear();
    m_preguntas.clear();
    m_errores.clear();
    m_respuestas.clear();
    m_informes = 0;
    m_acepta = true;
}

// A double-click on the counter asks for the new value. "doce" is not a number, so it is refused
// with a message and the field stays "0". "12" is shown and written to COMPANIA.CSRECIBOSCAJA.
void TstRecibosYWindows::numeroDelRecibo()
{
    TFrmTesRcY w;
    w.seleccionarCompania(kCia);
    QCOMPARE(w.consecutivo()->text(), QStringLiteral("0"));
    m_respuestas = {QStringLiteral("doce")};
    QTest::mouseDClick(w.consecutivo(), Qt::LeftButton);
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Ingrese Un Número Valido")});
    QCOMPARE(w.consecutivo()->text(), QStringLiteral("0"));
    m_respuestas = {QStringLiteral("12")};
    QTest::mouseDClick(w.consecutivo(), Qt::LeftButton);
    QCOMPARE(w.consecutivo()->text(), QStringLiteral("12"));
    QCOMPARE(uno(QStringLiteral("SELECT CSRECIBOSCAJA FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt(), 12);
    // Back to 0, the value the following slots start from; after the receipt posted by
    // reciboConIntereses, anularYReimprimir reads the counter as "1".
    RecibosY::fijarConsecutivo(db(), kCia, QStringLiteral("0"));
}

// Builds receipt 1 for kN1 with value 1150. B-1 is taken whole: paid 800, difference 1150 - 800 =
// 350. B-2 is taken for 300: paid 1100, difference 50, the loaded interest. Posting gives six
// lines. The interest of 50 is debited once and credited twice, and the two payments are credited.
// Debits 50 + 1150 = 1200 equal credits 50 + 50 + 800 + 300 = 1200.
void TstRecibosYWindows::reciboConIntereses()
{
    TFrmTesRcPaso1Y w(kCia, kBox);
    w.fecha()->setDate(QDate(m_ano, 6, 30));
    QCOMPARE(w.numero(), 1);
    // Next stays disabled until a customer's documents are loaded.
    QVERIFY(!w.botonSiguiente()->isEnabled());
    w.nit()->setText(QStringLiteral("79758324"));
    w.cargar();
    QCOMPARE(m_errores, QStringList());
    QCOMPARE(w.pendientes()->rowCount(), 2);
    QCOMPARE(w.intereses()->text(), QStringLiteral("50,00"));
    QVERIFY(w.botonSiguiente()->isEnabled());

    // No receipt value yet: refused, nothing assigned.
    w.asignar(0);
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Ingrese el valor del Recibo de Caja")});
    QCOMPARE(w.asignados()->rowCount(), 0);

    w.valor()->setText(QStringLiteral("1150"));
    w.asignar(0);   // B-1 whole
    QCOMPARE(w.asignados()->rowCount(), 1);
    QCOMPARE(w.abono()->text(), QStringLiteral("800,00"));
    QCOMPARE(w.diferencia()->text(), QStringLiteral("350,00"));
    // Column 4 is the amount to pay; B-1 has left the pending grid, so B-2 is now row 0.
    w.pendientes()->item(0, 4)->setText(QStringLiteral("300"));   // B-2, A Pagar
    w.asignar(0);
    QCOMPARE(w.asignados()->rowCount(), 2);
    QCOMPARE(w.pendientes()->rowCount(), 0);
    QCOMPARE(w.abono()->text(), QStringLiteral("1.100,00"));
    QCOMPARE(w.diferencia()->text(), QStringLiteral("50,00"));
    // With the pending grid empty, assigning is refused with a message.
    w.asignar(0);
    QCOMPARE(m_mensajes.last(), QStringLiteral("No Tiene Cartera pendiente"));

    // Posting opens the voucher; printing from it previews the receipt.
    int filas = -1;
    // siguiente() opens the step-2 voucher as a modal dialog. The callback runs inside it, records
    // its row count, prints once (one report preview) and accepts, so siguiente() returns true.
    GuiHelper::onNextModal([&](QWidget *m) {
        auto *p2 = qobject_cast<TFrmTesRcPaso2Y *>(m);
        QVERIFY(p2);
        QCOMPARE(p2->windowTitle(), QStringLiteral("Contabilizacion Automatica"));
        filas = p2->grid()->rowCount();
        GuiHelper::keepScreenshot(p2, QStringLiteral("tesrcpaso2y"));
        p2->imprimir();
        p2->accept();
    });
    QVERIFY(w.siguiente());
    QCOMPARE(filas, 6);
    QCOMPARE(m_informes, 1);
    QCOMPARE(m_errores, QStringList());
    QStringList s;
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CUENTA, TIPO, VALOR FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
                                                "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = 1 ORDER BY ITEM"),
                           {kCia, kTipo});
    // Each line becomes "account type value", with the value at two decimals, so the whole voucher
    // compares as one list.
    while (Db::next(q))
        s << QStringLiteral("%1 %2 %3").arg(Db::text(q, 0).trimmed(), Db::text(q, 1)).arg(Db::number(q, 2), 0, 'f', 2);
    QCOMPARE(s, QStringList({"86010201 D 50.00", "83959501 C 50.00", "42100501 C 50.00", "130505 C 800.00",
                             "130505 C 300.00", "11050501 D 1150.00"}));
}

// Works on receipt 1 posted by reciboConIntereses; each prompt for a receipt number is answered
// from m_respuestas.
void TstRecibosYWindows::anularYReimprimir()
{
    TFrmTesRcY w;
    w.seleccionarCompania(kCia);
    w.elegirCaja(kBox);
    QCOMPARE(w.consecutivo()->text(), QStringLiteral("1"));
    m_respuestas = {QStringLiteral("1")};
    // Reprinting an existing receipt previews it once.
    w.reimprimir();
    QCOMPARE(m_informes, 1);
    m_respuestas = {QStringLiteral("7")};
    // Receipt 7 was never posted, so it is refused before any question is asked.
    w.anular();
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Recibo no Existe")});
    m_respuestas = {QStringLiteral("1")};
    // Voiding 1 asks for confirmation (m_acepta is true) and removes all of its ledger lines.
    w.anular();
    QCOMPARE(m_preguntas, QStringList{QStringLiteral("Realmente Quiere Anularlo ?")});
    QCOMPARE(m_mensajes.last(), QStringLiteral("Recibo Anulado"));
    QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = 1"), {kCia, kTipo}).toInt(), 0);
    // The documents it paid are pending again.
    RecibosY::refrescar(db(), kCia, kN1, QDate(m_ano, 6, 30));
    QCOMPARE(RecibosY::pendientes(db(), kCia, kN1).size(), 2);
    QCOMPARE(RecibosY::interes(db(), kCia, kN1), 50.0);
    // Reprinting a receipt that does not exist, or a voided one, says so; nothing is previewed.
    m_respuestas = {QStringLiteral("7")};
    w.reimprimir();
    QCOMPARE(m_mensajes.last(), QStringLiteral("Recibo no Existe"));
    m_respuestas = {QStringLiteral("1")};
    // A voided receipt has no movements left, so reprint refuses it; the report count stays at the
    // 1 from the first reprint.
    w.reimprimir();
    QCOMPARE(m_mensajes.last(), QStringLiteral("El recibo de caja 1 no tiene movimientos (anulado)"));
    QCOMPARE(m_informes, 1);
    QCOMPARE(m_errores, QStringList());
}

// Customer kN2 has one pending document, K-1. Interest of 100 is typed and the receipt value is
// 50, with no document assigned. Following the six-line pattern of reciboConIntereses, interest
// gives one debit and two credits of 100, and cash is debited 50. Debits 150 and credits 200
// differ by -50, so posting is refused.
void TstRecibosYWindows::reciboQueNoCuadra()
{
    TFrmTesRcPaso1Y w(kCia, kBox);
    w.fecha()->setDate(QDate(m_ano, 6, 30));
    w.nit()->setText(QStringLiteral("79838877"));
    w.cargar();
    QCOMPARE(w.pendientes()->rowCount(), 1);
    // Interest typed above the money received, on a receipt that pays no document, cannot balance.
    m_respuestas = {QStringLiteral("100")};
    QTest::mouseDClick(w.intereses(), Qt::LeftButton);
    QCOMPARE(w.intereses()->text(), QStringLiteral("100,00"));
    w.valor()->setText(QStringLiteral("50"));
    const int antes = uno(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(!w.siguiente());
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("El comprobante del recibo no cuadra: débitos 150,00, créditos "
                                                    "200,00, diferencia -50,00; no se contabiliza")});
    // The builder stays open and usable: Next is still enabled, result() is 0 (not accepted) and
    // no RC row was added.
    QVERIFY(w.botonSiguiente()->isEnabled());
    QCOMPARE(w.result(), 0);
    QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt(), antes);
    // An unreadable amount is refused, not taken as 0.
    m_mensajes.clear();
    // Column 5 is the withholding. The text holds a letter, so it must be refused with a message
    // naming the document, and not read as 0 and assigned.
    w.pendientes()->item(0, 5)->setText(QStringLiteral("1O0"));
    w.asignar(0);
    QCOMPARE(m_mensajes.size(), 1);
    QVERIFY2(m_mensajes.first().startsWith(QStringLiteral("Retencion del documento K-1: ")), qPrintable(m_mensajes.first()));
    QCOMPARE(w.asignados()->rowCount(), 0);
}

// The number the builder shows is a forecast: when another user's receipt
// takes it meanwhile, nothing is asked and nothing of it is written over; the
// receipt takes the next number when it is posted. A receipt row left with
// the number shows the builder as "Modificacion Recibo de Caja".
void TstRecibosYWindows::numeroAlContabilizar()
{
    // Returns the "account type value" lines of receipt numero of type kTipo, in item order.
    auto lineas = [this](int numero) {
        QStringList s;
        QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CUENTA, TIPO, VALOR FROM MOVIMIENTOCONTABLE WHERE "
                                                    "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                                    "NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                               {kCia, kTipo, numero});
        while (Db::next(q))
            s << QStringLiteral("%1 %2 %3").arg(Db::text(q, 0).trimmed(), Db::text(q, 1)).arg(Db::number(q, 2), 0, 'f', 2);
        return s;
    };
    // The number the next receipt would take now; the builder is expected to forecast the same
    // one.
    const int n = VoucherWriter(db(), 1).siguienteNumero(kCia, kTipo);
    {
        // Without an RC row for n the builder is titled as a new receipt.
        TFrmTesRcPaso1Y limpio(kCia, kBox);
        QCOMPARE(limpio.windowTitle(), QStringLiteral("Elaboracion Recibo de Caja"));
        QCOMPARE(limpio.consignado(), QStringLiteral("Sin cuenta bancaria"));
    }
    // A zero-value RC row with number n is what turns the next builder into "Modificacion Recibo
    // de Caja".
    Db::exec(db(), QStringLiteral("INSERT INTO RC (CODIGOCOMPANIA, CODIGOCAJA, TIPODOC, NUMERORECIBOCAJA, VALOR) "
                                  "VALUES (?, ?, ?, ?, 0)"),
             {kCia, kBox, kTipo, n});
    TFrmTesRcPaso1Y w(kCia, kBox);
    QCOMPARE(w.numero(), n);
    QCOMPARE(w.windowTitle(), QStringLiteral("Modificacion Recibo de Caja"));
    w.fecha()->setDate(QDate(m_ano, 6, 30));
    w.nit()->setText(QStringLiteral("79838877"));
    w.cargar();
    w.valor()->setText(QStringLiteral("900"));
    w.asignar(0);
    QCOMPARE(w.asignados()->rowCount(), 1);

    // Meanwhile another user's receipt takes number n, paying B-2 of another customer.
    RecibosY::refrescar(db(), kCia, kN1, QDate(m_ano, 6, 30));
    RecibosY::Recibo otro;
    otro.compania = kCia;
    otro.caja = kBox;
    otro.nit = kN1;
    otro.fecha = QDate(m_ano, 6, 20);
    for (const RecibosY::Documento &d : RecibosY::pendientes(db(), kCia, kN1))
        if (d.documento.trimmed() == QLatin1String("B-2"))
            otro.documentos << d;
    QCOMPARE(otro.documentos.size(), 1);
    otro.valor = 450;
    // The other receipt is registered straight through RecibosY and takes number n before the open
    // builder posts.
    const Recibos::Resultado suyo = RecibosY::registrar(db(), 1, otro);
    QVERIFY2(suyo.ok, qPrintable(suyo.mensaje));
    QCOMPARE(suyo.numero, n);
    // Summarises B-2's receivable row as "status amount receipt"; an empty string means the row is
    // missing.
    auto b2 = [this] {
        QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT STATUS, APAGAR, COALESCE(RC, 0) FROM CXC WHERE CODIGOCOMPANIA = ? "
                                                    "AND NITCLIENTE = ? AND NUMERODOCUMENTO = 'B-2'"),
                               {kCia, kN1});
        return Db::next(q) ? QStringLiteral("%1 %2 %3").arg(Db::text(q, 0)).arg(Db::number(q, 1), 0, 'f', 2)
                                 .arg(int(Db::number(q, 2)))
                           : QString();
    };
    // B-2 is marked paid ("P") for 450 by receipt n.
    QCOMPARE(b2(), QStringLiteral("P 450.00 %1").arg(n));
    const QStringList suyas = lineas(n);
    QCOMPARE(suyas.size(), 2);

    m_acepta = true;   // a question answered Yes would write over the other receipt
    // Accepts the step-2 dialog that siguiente() opens, so posting goes through.
    GuiHelper::onNextModal([](QWidget *m) { qobject_cast<QDialog *>(m)->accept(); });
    QVERIFY(w.siguiente());
    QCOMPARE(m_preguntas, QStringList());
    // The builder moved to n + 1 without a question. Its voucher holds only K-1: 900 credited to
    // receivables and 900 debited to cash.
    QCOMPARE(w.numero(), n + 1);
    QCOMPARE(lineas(n + 1), QStringList({"130505 C 900.00", "11050501 D 900.00"}));
    // Receipt n keeps its own lines and value, and B-2 still points to it.
    QCOMPARE(lineas(n), suyas);
    QCOMPARE(uno(QStringLiteral("SELECT VALOR FROM RC WHERE CODIGOCOMPANIA = ? AND TIPODOC = ? AND NUMERORECIBOCAJA = ?"),
                 {kCia, kTipo, n + 1}).toDouble(), 900.0);
    QCOMPARE(uno(QStringLiteral("SELECT VALOR FROM RC WHERE CODIGOCOMPANIA = ? AND TIPODOC = ? AND NUMERORECIBOCAJA = ?"),
                 {kCia, kTipo, n}).toDouble(), 450.0);
    // K-1 of customer kN2 now points to the builder's receipt n + 1.
    QCOMPARE(uno(QStringLiteral("SELECT RC FROM CXC WHERE CODIGOCOMPANIA = ? AND NITCLIENTE = ?"), {kCia, kN2}).toInt(),
             n + 1);
    QCOMPARE(b2(), QStringLiteral("P 450.00 %1").arg(n));
    QCOMPARE(m_errores, QStringList());
}

// Field 0 shows the company's withholding account 13551501. The unknown 99999999 blocks saving
// with a message naming it. The double-click search fills 53052001. Saving then writes 53052001 to
// CTAPROVEEDORES, which initTestCase set to 53050501.
void TstRecibosYWindows::cuentas()
{
    TFrmTesRcYCuentas w(kCia);
    QCOMPARE(w.campo(0)->text(), QStringLiteral("13551501"));
    w.campo(4)->setText(QStringLiteral("99999999"));
    QVERIFY(!w.guardar());
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("La Cuenta No esta Creada [99999999]")});
    QTest::mouseDClick(w.campo(4), Qt::LeftButton);   // the account search
    QCOMPARE(w.campo(4)->text(), QStringLiteral("53052001"));
    w.campo(3)->setText(QStringLiteral("53052001"));
    QVERIFY(w.guardar());
    QCOMPARE(Db::valueText(uno(QStringLiteral("SELECT CTAPROVEEDORES FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}))
                 .trimmed(),
             QStringLiteral("53052001"));
}

// Screenshots of the main form, the accounts form, and step 1 with kN2's document loaded and 900
// received.
void TstRecibosYWindows::fotos()
{
    TFrmTesRcY m;
    m.seleccionarCompania(kCia);
    m.elegirCaja(kBox);
    foto(&m, QStringLiteral("tesrcy"));
    TFrmTesRcYCuentas c(kCia);
    foto(&c, QStringLiteral("tesrcycuentas"));
    TFrmTesRcPaso1Y p(kCia, kBox);
    p.fecha()->setDate(QDate(m_ano, 6, 30));
    p.nit()->setText(QStringLiteral("79838877"));
    p.cargar();
    p.valor()->setText(QStringLiteral("900"));
    foto(&p, QStringLiteral("tesrcpaso1y"));
    QCOMPARE(m_errores, QStringList());
}

// The builder on the demo company at 1366x768: the rate is the value over
// the foreign value (not typed), and every column of both grids shows its
// title and values whole, a withholding in the hundreds of thousands and
// the demo's long invoice details among them.
void TstRecibosYWindows::demoColumnasCompletas()
{
    // Company 01 with box BANCO.
    TFrmTesRcPaso1Y p(QStringLiteral("01"), QStringLiteral("BANCO"));
    p.fecha()->setDate(QDate(m_ano, 12, 31));
    p.nit()->setText(QStringLiteral("860512734"));   // INDUSTRIAS ALIMENTICIAS LA SABANA S.A.
    p.cargar();
    QVERIFY(p.tasa()->isReadOnly());
    // The rate is derived, not typed: 16,000,000 / 3,700 = 4,324.324..., shown at two decimals as
    // "4.324,32". Clearing the foreign value clears the rate.
    p.valor()->setText(QStringLiteral("16.000.000,00"));
    p.valorOtraMoneda()->setText(QStringLiteral("3.700,00"));
    QCOMPARE(p.tasa()->text(), QStringLiteral("4.324,32"));
    p.valorOtraMoneda()->clear();
    QCOMPARE(p.tasa()->text(), QString());
    QTableWidget *g = p.pendientes();
    QVERIFY(g->rowCount() >= 2);
    // A withholding in the hundreds of thousands, the widest value the grids must show; it carries
    // over unchanged to the assigned row.
    g->item(0, 5)->setText(QStringLiteral("331.800,00"));   // "Retencion"
    p.asignar(0);
    QCOMPARE(p.asignados()->rowCount(), 1);
    QCOMPARE(p.asignados()->item(0, 5)->text(), QStringLiteral("331.800,00"));
    foto(&p, QStringLiteral("tesrcpaso1y-demo"));
    // The window must fit a 1366x768 screen.
    QVERIFY(p.width() <= 1366 && p.height() <= 768);
    // clippedColumns lists the columns whose title or values are cut; joined to an empty string,
    // none is cut.
    QCOMPARE(GuiHelper::clippedColumns(p.pendientes()).join(QLatin1String("; ")), QString());
    QCOMPARE(GuiHelper::clippedColumns(p.asignados()).join(QLatin1String("; ")), QString());
    // The voucher of both documents, as "Contabilizacion Automatica" shows it: the cash line's detail names both.
    RecibosY::Recibo r;
    r.compania = QStringLiteral("01");
    r.nit = 860512734;
    r.valor = 12738430;   // both less the withholding
    r.documentos = RecibosY::pendientes(db(), QStringLiteral("01"), 860512734);
    QVERIFY(r.documentos.size() >= 2);
    // Only the first two pending documents go on the voucher.
    r.documentos.resize(2);
    r.documentos[0].retencion = 331800;
    const Recibos::Caja caja = Recibos::leerCaja(db(), QStringLiteral("BANCO"));
    // Builds the step-2 window directly from the lines RecibosY::lineas computes for receipt 244,
    // without posting anything.
    TFrmTesRcPaso2Y voucher(QStringLiteral("01"), QStringLiteral("RC"), 244, QDate(m_ano, 12, 31),
                            RecibosY::lineas(r, caja, RecibosY::leerCuentas(db(), QStringLiteral("01")), 244));
    foto(&voucher, QStringLiteral("tesrcpaso2y-demo"));
    QCOMPARE(GuiHelper::clippedColumns(voucher.grid()).join(QLatin1String("; ")), QString());
    QCOMPARE(m_errores, QStringList());
}

QTEST_MAIN(TstRecibosYWindows)
#include "tst_recibosywindows.moc"
