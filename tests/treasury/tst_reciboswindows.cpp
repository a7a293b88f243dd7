/*
 * Drives the cash-receipt windows and the Recibos functions against a fresh accounting database.
 * Every message box, confirmation, number prompt, report viewer and error display is replaced by
 * hooks installed once in initTestCase, and each hook records into the member lists. init clears
 * those records before each test, but nothing resets the database, so the test functions rely on
 * running in the order they are declared. Receipt RC 1, posted in
 * receiptSettlingTwoDocumentsIsPosted, is later printed and then voided, and each forecast number
 * checked afterwards counts the receipts written before it. The invoices to settle are posted as
 * vouchers through mover, and results are read back with lineas and contar on a connection of the
 * test's own.
 */
#include "Database.h"
#include "Engine.h"
#include "ErrorDisplay.h"
#include "GuiHelper.h"
#include "Recibos.h"
#include "Session.h"
#include "TestDb.h"
#include "UntCajas.h"
#include "UntCajasConcepto.h"
#include "UntPagosComun.h"
#include "UntTesRc.h"
#include "UntTesRcComun.h"
#include "UntTesRcConceptos.h"
#include "UntTesRcCuentas.h"
#include "UntTesRcPaso1.h"
#include "UntTesRcPaso1Cartera.h"
#include "UntTesRcPaso2.h"
#include "VoucherWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// The cash-receipt windows on a company of their own: the builder settles
// two documents and posts one voucher, its refusals, declining to replace a
// voucher another user wrote meanwhile, voiding and printing from the first
// window, the receipt accounts and the catalogues.
namespace {

// Company code of the test company, created in initTestCase as a copy of the demo company '01'.
const QString kCia = QStringLiteral("RW");
// Voucher type used by mover and vehicleSearch to post the invoices that the receipts settle.
const QString kFactura = QStringLiteral("FV");
// The two receipt types; startingNeverDeletesAnotherType and voiding check that work on one leaves
// the other's receipt of the same number and box alone.
const QString kTipo = QStringLiteral("RC");
const QString kTipo2 = QStringLiteral("R2");
// Receivable account debited by every invoice from mover; each settled document comes back as a
// credit to it in the receipt voucher.
const QString kCxc = QStringLiteral("130505");
// Cash account tied to box kBox in initTestCase; every posted receipt debits it for its total, as
// in "11050501 D 950.00 RC-1".
const QString kCaja = QStringLiteral("11050501");
const QString kBox = QStringLiteral("C1");

constexpr double kN2 = 79758324;   // two documents, settled by the builder
constexpr double kN3 = 79919430;   // the receipt that meets another user's voucher
constexpr double kN1 = 52677771;   // the receipt of another voucher type

// Matches the button text exactly, including any '&' mnemonic marker. A missing button ends the
// whole run through qFatal, so the return after it is never reached.
QPushButton *boton(QWidget *w, const QString &texto)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    qFatal("no hay botón %s", qPrintable(texto));
    return nullptr;
}

// Processing pending events after the window is exposed lets layout and painting finish before the
// screenshot is kept.
void foto(QWidget *w, const QString &nombre)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QApplication::processEvents();
    GuiHelper::keepScreenshot(w, nombre);
}

} // namespace

// Test object for the cash-receipt windows; the private slots are the test functions and run in
// the order below.
class TstRecibosWindows : public QObject
{
    Q_OBJECT
private slots:
    // Creates the company, types, box, concept and invoices that every later test builds on.
    void initTestCase();
    // Runs before each test function and before each data row.
    void init();
    void firstWindowOffersBoxesAndTypes();
    void builderRefusals();
    // Each _data slot supplies the rows that its test function runs once per row.
    void amountsTypedAreChecked_data();
    void amountsTypedAreChecked();
    void receiptSettlingTwoDocumentsIsPosted();
    void numberTakenWhenPosting();
    void startingNeverDeletesAnotherType();
    void leftoverRowAndDeposit();
    void printedReceipt();
    void voiding_data();
    void voiding();
    void documentLookUp();
    void vehicleSearch();
    void databaseErrorKeepsTheBuilderOpen();
    void receiptAccounts();
    void catalogues();
    void screenshots();
    void demoColumnsShowWhole();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Builds a date in the accounting year read from the demo company, so the test data always
    // falls inside the open year.
    QDate dia(int mes, int d) const { return QDate(m_ano, mes, d); }
    // Also used to read a single integer value, not only counts, as in numberTakenWhenPosting.
    int contar(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v).toInt(); }
    // Posts one invoice voucher for a customer: a debit to kCxc carrying the nit and document,
    // balanced by a credit to account 41750501.
    void mover(const QDate &fecha, double valor, double nit, const QString &documento, const QString &detalle);
    // Lines of one voucher of the test company, in item order, each as "ACCOUNT TYPE VALUE
    // DOCUMENT".
    QStringList lineas(const QString &tipo, int numero) const;

    // Database file created for this run.
    QString m_path;
    // Connection used by db() for the test's own writes and checks; it stays open when catalogues
    // closes Db::kMain.
    std::unique_ptr<TestDb::Connection> m_c;
    int m_ano = 0;
    // Texts passed to RecibosUi::mostrar.
    QStringList m_mensajes;
    // Questions passed to RecibosUi::confirmar.
    QStringList m_preguntas;
    // Errors passed to the ErrorDisplay handler.
    QStringList m_errores;
    // Answer that the confirmation hook returns.
    bool m_respuesta = false;
    // Text that the prompt hook hands back as if typed, such as the receipt number to print or
    // void; init leaves it as it is.
    QString m_numero;
    // Number of reports shown through RecibosUi::mostrarInforme.
    int m_informes = 0;
    // Text of the last report rendered by the report hook.
    QString m_texto;
};

void TstRecibosWindows::mover(const QDate &fecha, double valor, double nit, const QString &documento,
                              const QString &detalle)
{
    // The number is left unset; the tests only rely on the account lines it writes.
    Voucher v;
    v.compania = kCia;
    v.tipo = kFactura;
    // Invoices are dated at midnight of the given day.
    v.fecha = QDateTime(fecha, QTime(0, 0));
    VoucherLine l = VoucherLine::debito(kCxc, valor, detalle);
    l.nit = nit;
    l.documento = documento;
    // The credit line takes the same value, so the voucher balances.
    v.lineas = {l, VoucherLine::credito(QStringLiteral("41750501"), valor, detalle)};
    VoucherWriter(db(), 1).crear(v);
}

QStringList TstRecibosWindows::lineas(const QString &tipo, int numero) const
{
    QStringList s;
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CUENTA, TIPO, VALOR, DOCUMENTO FROM MOVIMIENTOCONTABLE WHERE "
                                                "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? "
                                                "ORDER BY ITEM"),
                           {kCia, tipo, numero});
    while (Db::next(q))
        s << QStringLiteral("%1 %2 %3 %4").arg(Db::text(q, 0), Db::text(q, 1)).arg(Db::number(q, 2), 0, 'f', 2).arg(Db::text(q, 3));
    return s;
}

void TstRecibosWindows::initTestCase()
{
    // Creates a new accounting database file for this run and returns its path.
    m_path = TestDb::newAccounting(QStringLiteral("reciboswin.fdb"), true);
    // Opens the main connection under Db::kMain; the separate m_c connection below is the one the
    // checks use.
    Db::open(Db::kMain, m_path);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // The year of the demo company; the test company copies it and dia() builds dates in it.
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")).toInt();
    QVERIFY(m_ano > 2000);
    // Sets the current user to 1 for everything the windows write.
    UsuarioActual = 1;
    // Errors are collected instead of shown; tests check how many arrived.
    ErrorDisplay::setHandler([this](const QString &m) { m_errores << m; });
    // The hooks below let the windows run without a user: each one records what it was given, and
    // the answers come from m_respuesta and m_numero.
    RecibosUi::mostrar = [this](QWidget *, const QString &m) { m_mensajes << m; };
    RecibosUi::confirmar = [this](QWidget *, const QString &m) {
        m_preguntas << m;
        return m_respuesta;
    };
    // Always reports the prompt as accepted, with m_numero as the text typed.
    RecibosUi::pedirTexto = [this](QWidget *, const QString &, const QString &, QString *t) {
        *t = m_numero;
        return true;
    };
    // Renders each report to a text file in a temporary directory and keeps the text in m_texto,
    // so tests can look for totals and names in it.
    RecibosUi::mostrarInforme = [this](QWidget *, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        ++m_informes;
        QVERIFY(s);
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("informe.txt"));
        QString error;
        QVERIFY2(Rpt::renderToFile(r, *s, archivo, &error), qPrintable(error));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_texto = QString::fromUtf8(f.readAll());
        // The PDF too, kept beside the screenshots for looking at it.
        const QString carpeta = qEnvironmentVariable("CORVELA_SCREENSHOTS");
        if (!carpeta.isEmpty()) {
            // The first render has read the source to its end, so it is rewound before the PDF is
            // rendered from it again.
            s->rewind();
            QVERIFY(Rpt::renderToFile(r, *s, carpeta + QStringLiteral("/informe%1.pdf").arg(m_informes), &error));
        }
    };
    // Any account look-up picks 42100501; receiptAccounts and catalogues expect this value after a
    // double-click or buscarCuenta.
    PagosUi::buscarCuenta = [](QWidget *, bool, QString *c) {
        *c = QStringLiteral("42100501");
        return true;
    };
    // The test company copies city and year from the demo company and gets its own withholding
    // accounts. The text 'Pronto' in CTAIMPUESTO1RCL is read back in receiptAccounts.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, ANO, DV, "
                                  "CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR, CTARETENCION, CTAICA, CTARETEIVA, "
                                  "CTACREERC, CTAIMPUESTO1RC, CTAIMPUESTO1RCL) "
                                  "SELECT ?, 900333445, 'VENTANAS DE RECIBOS S.A.S.', CODIGOCIUDAD, ANO, '3', 0, 0, 0, "
                                  "'13551501', '13551801', '13551701', '13551501', '53050501', 'Pronto' "
                                  "FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"),
             {kCia});
    // Three types of TIPO '1', each with consecutive 0, so the first receipt of each type is
    // number 1 and the first window offers exactly these three.
    for (const QString &t : {kFactura, kTipo, kTipo2})
        Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                      "CONSECUTIVO, TIPO) VALUES (?, ?, ?, 0, '1')"),
                 {kCia, t, QStringLiteral("RECIBOS %1").arg(t)});
    // A type of TIPO '2', which firstWindowOffersBoxesAndTypes checks is not offered.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                  "CONSECUTIVO, TIPO) VALUES (?, 'NC', 'NOTAS', 0, '2')"),
             {kCia});
    // Box C1 tied to the cash account that every receipt debits.
    Db::exec(db(), QStringLiteral("INSERT INTO CAJAS (CODIGOCAJA, DESCRIPCION, CUENTACONTABLE) VALUES (?, 'CAJA GENERAL', ?)"),
             {kBox, kCaja});
    // Leaves concept '1' as the only concept, so the catalogues test gets codes '2' and '3' for
    // the next concepts and a count of 2.
    Db::exec(db(), QStringLiteral("DELETE FROM RCCONCEPTO"));
    Db::exec(db(), QStringLiteral("INSERT INTO RCCONCEPTO (CODIGOCONCEPTO, DESCRIPCION, DEBITOCREDITO, CUENTACONTABLE) "
                                  "VALUES ('1', 'INTERESES', 'C', '42100501')"));
    // Details as long as a line of the ledger holds: the receipt's detail of both is longer still.
    mover(dia(6, 3), 800, kN2, QStringLiteral("G-1"), QString(60, QLatin1Char('B')));
    // Customer kN2 owes G-1 for 800 and G-2 for 450, 1250 in all, settled in
    // receiptSettlingTwoDocumentsIsPosted.
    mover(dia(6, 4), 450, kN2, QStringLiteral("G-2"), QString(60, QLatin1Char('C')));
    // Customer kN3 owes only H-1 for 200, settled as RC 3 in numberTakenWhenPosting and looked up
    // in documentLookUp.
    mover(dia(6, 5), 200, kN3, QStringLiteral("H-1"), QStringLiteral("Factura H-1"));
    // Customer kN1 owes only K-1 for 700, settled by the R2 receipt in
    // startingNeverDeletesAnotherType.
    mover(dia(6, 6), 700, kN1, QStringLiteral("K-1"), QStringLiteral("Factura K-1"));
}

void TstRecibosWindows::init()
{
    m_mensajes.clear();
    m_preguntas.clear();
    m_errores.clear();
    m_respuesta = false;
    m_informes = 0;
    m_texto.clear();
}

void TstRecibosWindows::firstWindowOffersBoxesAndTypes()
{
    TFrmTesRc w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Recibos de Caja"));
    // The window works on the company chosen in its navigator.
    w.navegador()->seleccionar(kCia);
    QCOMPARE(w.compania(), kCia);
    QVERIFY(w.elegir(kBox, kTipo));
    // 3 counts RC, R2 and FV, the three types inserted in initTestCase.
    QCOMPARE(w.tipos()->count(), 3);                 // the types '1' only
    QCOMPARE(w.tipos()->findData(QStringLiteral("NC")), -1);
    for (const QString &b : {QStringLiteral(">> &Siguiente"), QStringLiteral("Cuentas de Retencion...."),
                             QStringLiteral(">> Anular Recibos de Caja"), QStringLiteral("Reporte Rc"),
                             QStringLiteral("<< IMPRIME RECIBO DE CAJA >>")})
        QVERIFY(boton(&w, b));
}

void TstRecibosWindows::builderRefusals()
{
    // No receipt of type RC exists yet, so the forecast number is 1.
    TFrmTesRcPaso1 w(kCia, kBox, kTipo);
    QCOMPARE(w.windowTitle(), QStringLiteral("Elaboracion Recibo de Caja"));
    QCOMPARE(w.numero(), 1);
    // With no customer chosen, ">>" finds nothing pending and "<<" finds nothing assigned; each
    // shows one message, in that order.
    QTest::mouseClick(boton(&w, QStringLiteral(">>")), Qt::LeftButton);
    QTest::mouseClick(boton(&w, QStringLiteral("<<")), Qt::LeftButton);
    QCOMPARE(m_mensajes, QStringList({QStringLiteral("No Tiene Cartera pendiente"), QStringLiteral("No Tiene Pagos Cargados")}));
    // Nothing to settle and no concept: the concepts open, nothing is written.
    QVERIFY(!w.panelConceptos()->isVisibleTo(&w));
    // siguiente refuses and returns false.
    QVERIFY(!w.siguiente());
    QVERIFY(w.panelConceptos()->isVisibleTo(&w));
    // The concepts panel opens with one empty row, and its add button stays disabled.
    QCOMPARE(w.conceptosGrid()->rowCount(), 1);
    QVERIFY(!boton(&w, QStringLiteral("(+)Conceptos"))->isEnabled());
    // Neither a voucher nor a receipt row was written.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ?"), {kCia, kTipo}), 0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ?"), {kCia}), 0);
}

void TstRecibosWindows::amountsTypedAreChecked_data()
{
    // The column edited, the text typed, the message expected ("" for none, "*" for any single
    // one) and the text left in the cell.
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("queda");
    // A partial payment is kept and shown in the grid's format.
    QTest::newRow("abono") << int(TFrmTesRcPaso1::CPaga) << QStringLiteral("500") << QString() << QStringLiteral("500,00");
    // Unreadable text shows one message and puts back 800,00, G-1's full balance.
    QTest::newRow("ilegible") << int(TFrmTesRcPaso1::CPaga) << QStringLiteral("5x0") << QStringLiteral("*")
                              << QStringLiteral("800,00");
    // One cent over G-1's balance of 800 is refused and the balance is put back.
    QTest::newRow("mayor que el saldo") << int(TFrmTesRcPaso1::CPaga) << QStringLiteral("800,01")
                                        << QStringLiteral("El valor a pagar del documento G-1 supera su saldo")
                                        << QStringLiteral("800,00");
    // A negative withholding is refused and the cell goes back to zero, shown as ",00".
    QTest::newRow("retencion negativa") << int(TFrmTesRcPaso1::CRetencion) << QStringLiteral("-3")
                                        << QStringLiteral("El valor no puede ser negativo: -3") << QStringLiteral(",00");
}

void TstRecibosWindows::amountsTypedAreChecked()
{
    QFETCH(int, columna);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);
    QFETCH(QString, queda);
    TFrmTesRcPaso1 w(kCia, kBox, kTipo);
    w.fecha()->setDate(dia(6, 30));
    // Loads the two pending documents of kN2; row 0 is G-1.
    w.setNit(kN2);
    QCOMPARE(w.pendientes()->rowCount(), 2);
    // Setting the cell text is enough to run the window's check on it, so the messages can be
    // compared right after.
    w.pendientes()->item(0, columna)->setText(texto);
    if (mensaje.isEmpty())
        QVERIFY2(m_mensajes.isEmpty(), qPrintable(m_mensajes.join('|')));
    else if (mensaje == QStringLiteral("*"))
        QCOMPARE(m_mensajes.size(), 1);
    else
        QCOMPARE(m_mensajes, QStringList{mensaje});
    QCOMPARE(w.pendientes()->item(0, columna)->text(), queda);
}

void TstRecibosWindows::receiptSettlingTwoDocumentsIsPosted()
{
    TFrmTesRcPaso1 w(kCia, kBox, kTipo);
    w.fecha()->setDate(dia(6, 30));
    w.setNit(kN2);
    QCOMPARE(w.pendientes()->rowCount(), 2);
    QCOMPARE(w.pendientes()->item(0, TFrmTesRcPaso1::CDetalle)->text(), QString(60, QLatin1Char('B')));
    // Pays 500 of G-1's 800.
    w.pendientes()->item(0, TFrmTesRcPaso1::CPaga)->setText(QStringLiteral("500"));
    // ">>" moves the current row to the assigned grid; once G-1 has moved, G-2 is row 0, so the
    // same cell is chosen again for the second move.
    w.pendientes()->setCurrentCell(0, TFrmTesRcPaso1::CDocumento);
    QTest::mouseClick(boton(&w, QStringLiteral(">>")), Qt::LeftButton);
    w.pendientes()->setCurrentCell(0, TFrmTesRcPaso1::CDocumento);
    QTest::mouseClick(boton(&w, QStringLiteral(">>")), Qt::LeftButton);
    QVERIFY2(m_mensajes.isEmpty(), qPrintable(m_mensajes.join('|')));
    QCOMPARE(w.pendientes()->rowCount(), 0);
    QCOMPARE(w.asignados()->rowCount(), 2);
    // G-1's new balance: 800 - 500 = 300.
    QCOMPARE(w.asignados()->item(0, TFrmTesRcPaso1::CSaldoNuevo)->text(), QStringLiteral("300,00"));
    // Receipt total: 500 from G-1 plus all 450 of G-2.
    QCOMPARE(w.valor(), 950.0);
    // The status text is compared as the window writes it, starting with "SADO".
    QVERIFY2(w.estado().startsWith(QStringLiteral("SADO  [300,00]   PAGO  [950,00]")), qPrintable(w.estado()));
    QVERIFY(w.detalle().contains(QStringLiteral("Can Doc. G-1 De 3 ")));
    QVERIFY(w.detalle().contains(QStringLiteral("   Por Valor $450,00 ")));

    QStringList paso2;
    // Handles the next modal dialog: if it is step 2, it records the title, the totals text and
    // the row count, and prints. The dialog is accepted whatever its type.
    GuiHelper::onNextModal([&](QWidget *m) {
        auto *p = qobject_cast<TFrmTesRcPaso2 *>(m);
        if (p) {
            paso2 << p->windowTitle() << p->textoTotales() << QString::number(p->grid()->rowCount());
            p->imprimir();
        }
        static_cast<QDialog *>(m)->accept();
    });
    // Posting opens step 2, which the handler above accepts.
    QVERIFY(w.siguiente());
    QVERIFY2(m_mensajes.isEmpty() && m_errores.isEmpty(), qPrintable((m_mensajes + m_errores).join('|')));
    // Three lines: the two document credits and the cash debit, balancing at 950.
    QCOMPARE(paso2, QStringList({QStringLiteral("Contabilizacion Automatica"),
                                 QStringLiteral("Debitos 950,00    Creditos 950,00"), QStringLiteral("3")}));
    QCOMPARE(m_informes, 1);
    QVERIFY(m_texto.contains(QStringLiteral("Ok!")));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // One credit to the receivable per document and the cash debit, whose document is the
    // receipt's type and number.
    QCOMPARE(lineas(kTipo, 1), QStringList({QStringLiteral("130505 C 500.00 G-1"), QStringLiteral("130505 C 450.00 G-2"),
                                            QStringLiteral("11050501 D 950.00 RC-1")}));
    // The receipt row is keyed by company, box and receipt number, and stores the type, total and
    // detail.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT TIPODOC, VALOR, DETALLE FROM RC WHERE CODIGOCOMPANIA = ? AND "
                                                "CODIGOCAJA = ? AND NUMERORECIBOCAJA = 1"),
                           {kCia, kBox});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), kTipo);
    QCOMPARE(Db::number(q, 1), 950.0);
    // The stored detail is the builder's whole detail text.
    QCOMPARE(Db::blobText(q, 2), w.detalle());
    QVERIFY(Db::blobText(q, 2).size() > 80);   // longer than a line's detail
}

// The number the builder shows is a forecast: another user's voucher that
// takes it meanwhile is never written over (nor is the user asked to); the
// receipt takes the next number when it is posted.
void TstRecibosWindows::numberTakenWhenPosting()
{
    TFrmTesRcPaso1 w(kCia, kBox, kTipo);
    // Forecast after RC 1.
    QCOMPARE(w.numero(), 2);
    w.fecha()->setDate(dia(6, 30));
    w.setNit(kN3);
    w.pendientes()->setCurrentCell(0, TFrmTesRcPaso1::CDocumento);
    // Assigns H-1, kN3's only document, at its full 200.
    w.asignar();
    // Meanwhile another user writes voucher RC 2 on another day.
    Voucher otro;
    otro.compania = kCia;
    otro.tipo = kTipo;
    otro.numero = 2;
    otro.fecha = QDateTime(dia(6, 12), QTime(0, 0));
    otro.lineas = {VoucherLine::debito(kCaja, 10, QStringLiteral("Otro usuario")),
                   VoucherLine::credito(QStringLiteral("42100501"), 10, QStringLiteral("Otro usuario"))};
    // The other voucher takes number 2 before the builder posts.
    QCOMPARE(VoucherWriter(db(), 1).crear(otro), 2);

    m_respuesta = true;   // a question answered Yes would write over the other voucher
    // Accepts step 2 when it opens.
    GuiHelper::onNextModal([](QWidget *m) { static_cast<QDialog *>(m)->accept(); });
    QVERIFY(w.siguiente());
    // No question was asked at all, so the Yes prepared above was never used.
    QCOMPARE(m_preguntas, QStringList());
    QCOMPARE(w.numero(), 3);
    // The other voucher stays as it was, with no receipt row; the receipt is number 3.
    QCOMPARE(lineas(kTipo, 2), QStringList({QStringLiteral("11050501 D 10.00 "), QStringLiteral("42100501 C 10.00 ")}));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ? AND NUMERORECIBOCAJA = 2"), {kCia}), 0);
    QCOMPARE(lineas(kTipo, 3), QStringList({QStringLiteral("130505 C 200.00 H-1"), QStringLiteral("11050501 D 200.00 RC-3")}));
    // contar here reads the receipt's value as an integer rather than a count.
    QCOMPARE(contar(QStringLiteral("SELECT CAST(VALOR AS INTEGER) FROM RC WHERE CODIGOCOMPANIA = ? AND TIPODOC = ? AND "
                                   "NUMERORECIBOCAJA = 3"), {kCia, kTipo}), 200);
}

void TstRecibosWindows::startingNeverDeletesAnotherType()
{
    // Registers a receipt of type R2 directly through Recibos, without any window.
    Recibos::Recibo r;
    r.compania = kCia;
    r.caja = kBox;
    r.tipo = kTipo2;
    r.nit = kN1;
    r.fecha = dia(6, 30);
    // Every pending item of kN1 on that date, which is K-1 for 700.
    r.items = Recibos::pendientes(db(), kCia, kN1, r.fecha);
    const Recibos::Resultado res = Recibos::registrar(db(), 1, r);
    QVERIFY2(res.ok, qPrintable(res.mensaje));
    // R2 numbers on its own, so its first receipt is 1 even though RC 1 exists in the same box.
    QCOMPARE(res.numero, 1);
    // Receipts of the other type are started and cancelled, in the same box.
    for (const QString &tipo : {kTipo, kTipo2}) {
        TFrmTesRcPaso1 w(kCia, kBox, tipo);
        // RC forecasts 4 after receipts 1 and 3; R2 forecasts 2 after its receipt 1.
        QCOMPARE(w.numero(), tipo == kTipo ? 4 : 2);
        QTest::mouseClick(boton(&w, QStringLiteral("<< &Cancelar")), Qt::LeftButton);
    }
    // After both cancels, receipt 1 of each type is still there, and the R2 voucher keeps its two
    // lines.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ? AND CODIGOCAJA = ? AND TIPODOC = ? "
                                   "AND NUMERORECIBOCAJA = 1"), {kCia, kBox, kTipo2}), 1);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE CODIGOCOMPANIA = ? AND CODIGOCAJA = ? AND TIPODOC = ? "
                                   "AND NUMERORECIBOCAJA = 1"), {kCia, kBox, kTipo}), 1);
    QCOMPARE(lineas(kTipo2, 1).size(), 2);
}

// A receipt row left with the next number shows the builder as a change of
// it; the bank account tied to the box shows where the money goes.
void TstRecibosWindows::leftoverRowAndDeposit()
{
    {
        TFrmTesRcPaso1 w(kCia, kBox, kTipo);
        // Forecast after RC 1 and RC 3.
        QCOMPARE(w.numero(), 4);
        QCOMPARE(w.windowTitle(), QStringLiteral("Elaboracion Recibo de Caja"));
        // No bank account is tied to the box's cash account yet.
        QCOMPARE(w.consignado(), QStringLiteral("Sin cuenta bancaria"));
    }
    // A leftover receipt row with the forecast number 4, which makes the builder open as a change
    // of that receipt.
    Db::exec(db(), QStringLiteral("INSERT INTO RC (CODIGOCOMPANIA, CODIGOCAJA, TIPODOC, NUMERORECIBOCAJA, VALOR) "
                                  "VALUES (?, ?, ?, 4, 0)"),
             {kCia, kBox, kTipo});
    // A bank account whose ledger account is the box's cash account, so the builder shows it as
    // where the money goes.
    Db::exec(db(), QStringLiteral("INSERT INTO CUENTABANCARIA (CUENTABANCARIA, CODIGOCOMPANIA, NITBANCO, NITTITULAR, "
                                  "CUENTACONTABLE, CODIGOCIUDAD) SELECT '0123-456789', CODIGOCOMPANIA, 860002964, 0, ?, "
                                  "CODIGOCIUDAD FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
             {kCaja, kCia});
    {
        TFrmTesRcPaso1 w(kCia, kBox, kTipo);
        QCOMPARE(w.numero(), 4);
        QCOMPARE(w.windowTitle(), QStringLiteral("Modificacion Recibo de Caja"));
        QCOMPARE(w.consignado(), QStringLiteral("0123-456789"));
        // Another type's receipt of the same number is not this one.
        TFrmTesRcPaso1 otro(kCia, kBox, kTipo2);
        QCOMPARE(otro.windowTitle(), QStringLiteral("Elaboracion Recibo de Caja"));
    }
    // Removes both rows so the later tests see the same forecasts and no bank account.
    Db::exec(db(), QStringLiteral("DELETE FROM CUENTABANCARIA WHERE CUENTABANCARIA = '0123-456789'"));
    Db::exec(db(), QStringLiteral("DELETE FROM RC WHERE CODIGOCOMPANIA = ? AND TIPODOC = ? AND NUMERORECIBOCAJA = 4"),
             {kCia, kTipo});
    QVERIFY(m_errores.isEmpty());
}

void TstRecibosWindows::printedReceipt()
{
    TFrmTesRc w;
    w.navegador()->seleccionar(kCia);
    QVERIFY(w.elegir(kBox, kTipo));
    // Answer given to the prompt for the receipt number.
    m_numero = QStringLiteral("1");
    QTest::mouseClick(boton(&w, QStringLiteral("<< IMPRIME RECIBO DE CAJA >>")), Qt::LeftButton);
    QVERIFY2(m_mensajes.isEmpty(), qPrintable(m_mensajes.join('|')));
    QCOMPARE(m_informes, 1);
    // Company name, the period of the receipt's month and year, and the 950,00 total of RC 1.
    for (const QString &t : {QStringLiteral("VENTANAS DE RECIBOS S.A.S."), QStringLiteral("Periodo : Junio-%1").arg(m_ano),
                             QStringLiteral("950,00"), QStringLiteral("Ok!"), QStringLiteral("ELABORADOR POR")})
        QVERIFY2(m_texto.contains(t), qPrintable(t + QStringLiteral(" no está en:\n") + m_texto));
    // An unknown number shows a message and renders no report, so the count stays at 1.
    m_numero = QStringLiteral("41");
    QTest::mouseClick(boton(&w, QStringLiteral("<< IMPRIME RECIBO DE CAJA >>")), Qt::LeftButton);
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Recibo no Existe")});
    QCOMPARE(m_informes, 1);
    // The list of the month.
    w.desde()->setDate(dia(6, 1));
    w.hasta()->setDate(dia(6, 30));
    QTest::mouseClick(boton(&w, QStringLiteral("Reporte Rc")), Qt::LeftButton);
    QCOMPARE(m_informes, 2);
    QVERIFY2(m_texto.contains(QStringLiteral("RC-1")) && m_texto.contains(QStringLiteral("RC-3"))
                 && m_texto.contains(QStringLiteral("TOTAL")),
             qPrintable(m_texto));
}

void TstRecibosWindows::voiding_data()
{
    // Number typed, answer to the confirmation, messages expected and lines left in voucher RC 1.
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("respuesta");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<int>("lineas");
    // In each of the first three rows receipt 1 keeps its three voucher lines.
    QTest::newRow("no es un número") << QStringLiteral("uno") << true << QStringList{RecibosUi::kNumeroInvalido} << 3;
    QTest::newRow("no existe") << QStringLiteral("99") << true << QStringList{QStringLiteral("Recibo no Existe")} << 3;
    QTest::newRow("se arrepiente") << QStringLiteral("1") << false << QStringList() << 3;
    // Must stay the last row: the earlier rows need receipt 1 still posted.
    QTest::newRow("anula") << QStringLiteral("1") << true << QStringList{QStringLiteral("Recibo Anulado")} << 0;
}

void TstRecibosWindows::voiding()
{
    QFETCH(QString, numero);
    QFETCH(bool, respuesta);
    QFETCH(QStringList, mensajes);
    QFETCH(int, lineas);
    TFrmTesRc w;
    w.navegador()->seleccionar(kCia);
    QVERIFY(w.elegir(kBox, kTipo));
    m_numero = numero;
    m_respuesta = respuesta;
    QTest::mouseClick(boton(&w, QStringLiteral(">> Anular Recibos de Caja")), Qt::LeftButton);
    QCOMPARE(m_mensajes, mensajes);
    // this-> is needed because the fetched local lineas hides the member function.
    QCOMPARE(this->lineas(kTipo, 1).size(), lineas);
    if (lineas == 0) {
        // The confirmation is asked once, and after it the voucher has no lines and the receipt's
        // detail reads "Anulado".
        QCOMPARE(m_preguntas, QStringList{RecibosUi::kConfirmaAnular});
        QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT DETALLE FROM RC WHERE CODIGOCOMPANIA = ? AND "
                                                               "TIPODOC = ? AND NUMERORECIBOCAJA = 1"),
                                          {kCia, kTipo})),
                 QStringLiteral("Anulado"));
        // Both documents are offered again in full.
        QCOMPARE(Recibos::pendientes(db(), kCia, kN2, dia(6, 30)).size(), 2);
        // The receipt of the other type in the same box is untouched.
        QCOMPARE(this->lineas(kTipo2, 1).size(), 2);
    }
}

void TstRecibosWindows::documentLookUp()
{
    // An invoice row for H-1 with consecutive 7, customer kN3, value 200 and APAGAR 0.
    Db::exec(db(), QStringLiteral("INSERT INTO CXC (CODIGOCOMPANIA, CONSECUTIVO, NUMERODOCUMENTO, NITCLIENTE, CODIGOMONEDA, "
                                  "VALOR, APAGAR, FECHA, CUENTACAUSADA, STATUS, CODIGOTIPODOCUMENTO) VALUES (?, 7, 'H-1', ?, "
                                  "'1', 200, 0, ?, ?, 'P', 'FV')"),
             {kCia, kN3, QDateTime(dia(6, 5), QTime(0, 0)), kCxc});
    TFrmTesRcPaso1Cartera w(kCia);
    QCOMPARE(w.windowTitle(), QStringLiteral("Cartera Cxc"));
    w.numero()->setText(QStringLiteral("8"));
    // A consecutive that does not exist: buscar fails and names the number.
    QVERIFY(!w.buscar());
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Factura No Existe 8")});
    w.numero()->setText(QStringLiteral("7"));
    // The "Contabilidad?" button loads consecutive 7 and its ledger movements.
    QTest::mouseClick(boton(&w, QStringLiteral("Contabilidad?")), Qt::LeftButton);
    QVERIFY(w.documento()->text().contains(QStringLiteral("H-1")));
    // The invoice and the receipt that settled it.
    QCOMPARE(w.movimientos()->rowCount(), 2);
    // Row 1 is receipt RC 3, with 200,00 in column 5.
    QCOMPARE(w.movimientos()->item(1, 0)->text(), kTipo);
    QCOMPARE(w.movimientos()->item(1, 5)->text(), QStringLiteral("200,00"));
}

void TstRecibosWindows::vehicleSearch()
{
    const QString kVeh = QStringLiteral("13050511");
    constexpr double kDueno = 800200301;
    // A receivable account that takes a third party and administers vehicles, so its lines carry a
    // plate.
    Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, NIVEL, MOVIMIENTO, "
                                  "TIPOAUXILIAR, RECIBETERCERO, ADMINISTRAVEHICULOS) VALUES (?, ?, 'CARTERA VEHICULOS', "
                                  "'5', 'S', 'B', 'S', 'S')"),
             {kVeh, kVeh});
    // One document CU-1 of the same owner, split by plate: 320 for TAX123 and 150 for BUS777.
    for (const QString &placa : {QStringLiteral("TAX123"), QStringLiteral("BUS777")}) {
        Voucher v;
        v.compania = kCia;
        v.tipo = kFactura;
        v.fecha = QDateTime(dia(6, 8), QTime(0, 0));
        VoucherLine l = VoucherLine::debito(kVeh, placa == QStringLiteral("TAX123") ? 320 : 150, QStringLiteral("Cuota"));
        l.nit = kDueno;
        l.documento = QStringLiteral("CU-1");
        l.placa = placa;
        v.lineas = {l, VoucherLine::credito(QStringLiteral("41750501"), l.valor)};
        VoucherWriter(db(), 1).crear(v);
    }
    // An ordinary invoice of the same owner, D-9 for 60.
    mover(dia(6, 9), 60, kDueno, QStringLiteral("D-9"), QStringLiteral("Factura D-9"));
    // The look-up hands back the plate in lower case; the window shows it as TAX123.
    PagosUi::buscarVehiculo = [&](QWidget *, QString *placa, int *interno, double *nit) {
        *placa = QStringLiteral("tax123");
        *interno = 45;
        *nit = kDueno;
        return true;
    };
    TFrmTesRcPaso1 w(kCia, kBox, kTipo);
    w.fecha()->setDate(dia(6, 30));
    // The "..." button opens the vehicle look-up and loads the owner's pending documents.
    QTest::mouseClick(boton(&w, QStringLiteral("...")), Qt::LeftButton);
    QCOMPARE(w.nit(), kDueno);
    QCOMPARE(w.placaConceptos()->text(), QStringLiteral("TAX123"));
    QStringList filas;
    for (int f = 0; f < w.pendientes()->rowCount(); ++f)
        filas << w.pendientes()->item(f, TFrmTesRcPaso1::CReferencia)->text() + QLatin1Char(' ')
                     + w.pendientes()->item(f, TFrmTesRcPaso1::CDocumento)->text() + QLatin1Char(' ')
                     + w.pendientes()->item(f, TFrmTesRcPaso1::CSaldo)->text();
    // The ordinary document, and the vehicle's own share of the plate-kept document.
    QCOMPARE(filas, QStringList({QStringLiteral("DOC D-9 60,00"), QStringLiteral("TAX123 CU-1 320,00")}));
}

void TstRecibosWindows::databaseErrorKeepsTheBuilderOpen()
{
    // The engine refuses the receipt row of this customer.
    constexpr double kDueno = 800200301;
    // The trigger raises the exception before any RC row for NIT 800200301, the same value as
    // kDueno, is inserted.
    Db::execDdl(db(), QStringLiteral("CREATE EXCEPTION PRUEBA_FALLA_RC 'Falla de prueba'"));
    Db::execDdl(db(), QStringLiteral("CREATE TRIGGER PRUEBA_FALLA_RC FOR RC BEFORE INSERT AS BEGIN "
                                     "IF (NEW.NIT = 800200301) THEN EXCEPTION PRUEBA_FALLA_RC; END"));
    // Voucher count before the attempt, to check afterwards that none was added.
    const int comprobantes = contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                                   "CODIGOTIPOCOMPROBANTE = ?"), {kCia, kTipo});
    {
        TFrmTesRcPaso1 w(kCia, kBox, kTipo);
        // Shown so that isVisible below tells whether the failure closed it.
        w.show();
        w.fecha()->setDate(dia(6, 30));
        w.setNit(kDueno);
        w.pendientes()->setCurrentCell(0, TFrmTesRcPaso1::CDocumento);
        // Assigns row 0 of the owner's pending documents.
        w.asignar();
        QCOMPARE(w.asignados()->rowCount(), 1);
        QTest::mouseClick(boton(&w, QStringLiteral(">> &Siguiente")), Qt::LeftButton);
        // The failure reaches the error display once, and the builder stays open, not accepted,
        // with its assignment kept.
        QCOMPARE(m_errores.size(), 1);
        QVERIFY(w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(w.asignados()->rowCount(), 1);
    }
    // The trigger and exception are dropped before the checks, so later tests can write receipts
    // for this customer.
    Db::execDdl(db(), QStringLiteral("DROP TRIGGER PRUEBA_FALLA_RC"));
    Db::execDdl(db(), QStringLiteral("DROP EXCEPTION PRUEBA_FALLA_RC"));
    // Nothing of the receipt stayed: no voucher, no row.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ?"), {kCia, kTipo}), comprobantes);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RC WHERE NIT = ?"), {kDueno}), 0);
}

void TstRecibosWindows::receiptAccounts()
{
    TFrmTesRcCuentas w(kCia);
    // The title is compared as the window spells it.
    QCOMPARE(w.windowTitle(), QStringLiteral("Parmetros Recibos de caja"));
    QCOMPARE(w.caja(QStringLiteral("CTAIMPUESTO1RCL"))->text(), QStringLiteral("Pronto"));
    w.show();
    w.caja(QStringLiteral("CTAICA"))->setText(QStringLiteral("99999999"));
    // An account that does not exist is refused with a message; the dialog stays open and the
    // stored value is unchanged.
    w.accept();
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("La Cuenta No esta Creada [99999999]")});
    QVERIFY(w.isVisible());
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CTAICA FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia})),
             QStringLiteral("13551801"));
    // Double-click: the account chosen in the look-up.
    QTest::mouseDClick(w.caja(QStringLiteral("CTAICA")), Qt::LeftButton);
    QCOMPARE(w.caja(QStringLiteral("CTAICA"))->text(), QStringLiteral("42100501"));
    // "Comercial" has 9 characters; 8 of them are stored, as the check below shows.
    w.caja(QStringLiteral("CTAIMPUESTO2RCL"))->setText(QStringLiteral("Comercial"));
    w.accept();
    QVERIFY(!w.isVisible());
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CTAICA FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia})),
             QStringLiteral("42100501"));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CTAIMPUESTO2RCL FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                      {kCia})),
             QStringLiteral("Comercia"));
}

void TstRecibosWindows::catalogues()
{
    // Collects the messages of the three catalogue windows through each window's own mostrar hook.
    QStringList catalogo;
    {
        TFrmCajas w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Cajas"));
        w.mostrar = [&](QWidget *, const QString &m) { catalogo << m; };
        // Starts a new record.
        QVERIFY(w.insertar());
        w.setValor(QStringLiteral("CODIGOCAJA"), QStringLiteral("C9"));
        w.setValor(QStringLiteral("DESCRIPCION"), QStringLiteral("CAJA NORTE"));
        w.setValor(QStringLiteral("CUENTACONTABLE"), QStringLiteral("99999999"));
        // Saving with an account that does not exist is refused with one message.
        QVERIFY(!w.guardar());
        QCOMPARE(catalogo, QStringList{QStringLiteral("La Cuenta No esta Creada [99999999]")});
        // A double-click on the account field runs the look-up hook, which fills in 42100501.
        QTest::mouseDClick(w.cuenta(), Qt::LeftButton);
        QCOMPARE(w.texto(QStringLiteral("CUENTACONTABLE")), QStringLiteral("42100501"));
        QVERIFY2(w.guardar(), qPrintable(catalogo.join('|')));
    }
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CUENTACONTABLE FROM CAJAS WHERE CODIGOCAJA = 'C9'"))),
             QStringLiteral("42100501"));
    {
        // The account cannot be checked (the connection is gone): the error is shown, nothing escapes, nothing saved.
        TFrmCajas w;
        w.mostrar = [&](QWidget *, const QString &m) { catalogo << m; };
        QVERIFY(w.insertar());
        w.setValor(QStringLiteral("CODIGOCAJA"), QStringLiteral("C8"));
        w.setValor(QStringLiteral("CUENTACONTABLE"), QStringLiteral("42100501"));
        // Only the Db::kMain connection is closed; the test's own m_c connection stays open for
        // the checks afterwards.
        QSqlDatabase principal = Db::database(Db::kMain);
        principal.close();
        bool guardado = true;
        // The connection is reopened on both paths, so the later tests have it back.
        try {
            guardado = w.guardar();
        } catch (...) {
            principal.open();
            QFAIL("an exception escaped the save of the box");
        }
        principal.open();
        QVERIFY(!guardado);
        // The failure goes to the error display, and none reaches catalogo.
        QCOMPARE(m_errores.size(), 1);
        m_errores.clear();
        w.cancelar();
    }
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM CAJAS WHERE CODIGOCAJA = 'C8'")), 0);
    // Still one message: the failed save added none to catalogo.
    QCOMPARE(catalogo.size(), 1);
    {
        TFrmTesRcConceptos w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Conceptos de Recibos de Caja"));
        w.mostrar = [&](QWidget *, const QString &m) { catalogo << m; };
        QVERIFY(w.insertar());
        // The next code after '1', the only concept left by initTestCase.
        QCOMPARE(w.texto(QStringLiteral("CODIGOCONCEPTO")), QStringLiteral("2"));
        w.setValor(QStringLiteral("DESCRIPCION"), QStringLiteral("ARRENDAMIENTOS"));
        // The account comes from the buscarCuenta hook.
        w.buscarCuenta();
        QVERIFY2(w.guardar(), qPrintable(catalogo.join(QLatin1Char('|')) + w.texto(QStringLiteral("CUENTACONTABLE"))));
    }
    {
        TFrmCajasConcepto w;
        // This concepts window also carries the title "Cajas".
        QCOMPARE(w.windowTitle(), QStringLiteral("Cajas"));
        w.mostrar = [&](QWidget *, const QString &m) { catalogo << m; };
        QVERIFY(w.insertar());
        // The next code after '1' and the '2' just saved.
        QCOMPARE(w.texto(QStringLiteral("CODIGOCONCEPTO")), QStringLiteral("3"));
        w.setValor(QStringLiteral("DESCRIPCION"), QStringLiteral("SIN CUENTA"));
        // A concept without an account is refused with one message, which makes two in catalogo.
        QVERIFY(!w.guardar());
        w.cancelar();
    }
    QCOMPARE(catalogo.size(), 2);
    // Concepts '1' and '2'; the refused '3' was not written.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM RCCONCEPTO")), 2);
    // The concept saved without choosing debit or credit is stored as 'C'.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT DEBITOCREDITO FROM RCCONCEPTO WHERE CODIGOCONCEPTO = '2'"))),
             QStringLiteral("C"));
}

void TstRecibosWindows::screenshots()
{
    {
        TFrmTesRc w;
        w.navegador()->seleccionar(kCia);
        w.elegir(kBox, kTipo);
        foto(&w, QStringLiteral("TFrmTesRc"));
    }
    {
        TFrmTesRcPaso1 w(kCia, kBox, kTipo);
        w.fecha()->setDate(dia(6, 30));
        w.setNit(kN2);
        w.pendientes()->setCurrentCell(0, TFrmTesRcPaso1::CDocumento);
        w.asignar();
        w.mostrarConceptos();
        foto(&w, QStringLiteral("TFrmTesRcPaso1"));
        // The builder with the concepts panel open must fit a 1366x768 screen.
        QVERIFY(w.width() <= 1366 && w.height() <= 768);
    }
    {
        // Step 2 of voucher RC 3, posted in numberTakenWhenPosting.
        TFrmTesRcPaso2 w(kCia, kTipo, 3);
        foto(&w, QStringLiteral("TFrmTesRcPaso2"));
    }
    {
        TFrmTesRcPaso1Cartera w(kCia);
        w.numero()->setText(QStringLiteral("7"));
        // Loads consecutive 7, inserted in documentLookUp.
        w.contabilidad();
        foto(&w, QStringLiteral("TFrmTesRcPaso1Cartera"));
    }
    {
        TFrmTesRcCuentas w(kCia);
        foto(&w, QStringLiteral("TFrmTesRcCuentas"));
        // Closes the parameters dialog without saving.
        w.reject();
    }
    {
        TFrmCajas w;
        foto(&w, QStringLiteral("TFrmCajas"));
    }
    {
        TFrmCajasConcepto w;
        foto(&w, QStringLiteral("TFrmCajasConcepto"));
    }
    {
        TFrmTesRcConceptos w;
        foto(&w, QStringLiteral("TFrmTesRcConceptos"));
    }
    QVERIFY(m_errores.isEmpty());
}

// The builder on the demo company at 1366x768: a customer of long invoice
// details, an item with a receipt withholding in the hundreds of thousands
// assigned, and every column of both grids shows its title and values whole.
void TstRecibosWindows::demoColumnsShowWhole()
{
    // Works on the demo company '01' with box BANCO and type RF, not on the test company.
    TFrmTesRcPaso1 w(QStringLiteral("01"), QStringLiteral("BANCO"), QStringLiteral("RF"));
    w.fecha()->setDate(dia(12, 31));
    w.setNit(860512734);   // INDUSTRIAS ALIMENTICIAS LA SABANA S.A.
    QVERIFY(w.pendientes()->rowCount() >= 2);
    // The withholding is typed with thousands separators and must come through the assignment
    // unchanged.
    w.pendientes()->item(0, TFrmTesRcPaso1::CRetencion)->setText(QStringLiteral("331.800,00"));
    w.pendientes()->setCurrentCell(0, TFrmTesRcPaso1::CDocumento);
    w.asignar();
    QCOMPARE(w.asignados()->rowCount(), 1);
    QCOMPARE(w.asignados()->item(0, TFrmTesRcPaso1::CRetencion)->text(), QStringLiteral("331.800,00"));
    w.mostrarConceptos();
    foto(&w, QStringLiteral("TFrmTesRcPaso1-demo"));
    QVERIFY(w.width() <= 1366 && w.height() <= 768);
    // clippedColumns names each column whose title or values do not fit; an empty join means none
    // is cut.
    QCOMPARE(GuiHelper::clippedColumns(w.pendientes()).join(QLatin1String("; ")), QString());
    QCOMPARE(GuiHelper::clippedColumns(w.asignados()).join(QLatin1String("; ")), QString());
    // The demo's receipt 4 of FLORES DE LA SABANA: a withholding of 331,800 and long details.
    TFrmTesRcPaso2 voucher(QStringLiteral("01"), QStringLiteral("RF"), 4);
    foto(&voucher, QStringLiteral("TFrmTesRcPaso2-demo"));
    // At least three lines in the demo voucher shown.
    QVERIFY(voucher.grid()->rowCount() >= 3);
    QCOMPARE(GuiHelper::clippedColumns(voucher.grid()).join(QLatin1String("; ")), QString());
    QVERIFY(m_errores.isEmpty());
}

// Creates the application, runs the test functions in order and reports the results.
QTEST_MAIN(TstRecibosWindows)
#include "tst_reciboswindows.moc"
