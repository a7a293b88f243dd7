/*
 * Drives three accounting windows offscreen against a fresh test database and checks what each one
 * posts, shows or refuses. initTestCase prepares the company, accounts, voucher types and three
 * seed vouchers, plus a vehicle database holding one plate. Each test builds a window, swaps its
 * message, question or report hooks for lambdas that record into m_mensajes or a local list, fills
 * the fields, clicks or calls the action, then checks the messages, the grid and the lines
 * written. The slots share that database and run in declaration order, so refusalIsShown relies on
 * voucher ZJ 5 posted by adjustmentPostsAndShowsTheLines.
 */
#include "Capitalizacion.h"
#include "Database.h"
#include "ErrorDisplay.h"
#include "TestDb.h"
#include "UntAjusteCero.h"
#include "UntCapitaliza.h"
#include "VoucherWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// The zero-balance, plate closing and capitalisation windows, offscreen:
// the buttons reach the rules, refusals are shown, a database failure leaves
// the window open.
namespace {

// Company code used by every seed row, window selection and count query.
const QString kCia = QStringLiteral("01");

// Counts the accounting lines of one voucher of company kCia; two means a balanced voucher was
// written, and an unchanged count means nothing was touched.
int lineas(const QSqlDatabase &db, const QString &tipo, int numero)
{
    return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                         "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                      {kCia, tipo, numero})
        .toInt();
}

} // namespace

// QtTest runs these slots in the order declared, all on the database built once in initTestCase.
class TstAjusteWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void adjustmentPostsAndShowsTheLines();
    void refusalIsShown();
    void anotherVoucherIsAskedFor();
    void databaseFailureKeepsTheWindowOpen();
    void plateClosing();
    void capitalisation();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Formats a day of March in the company year as the windows expect, e.g. marzo(5) in year 2026
    // gives "05/03/2026".
    QString marzo(int dia) const { return QDate(m_ano, 3, dia).toString(QStringLiteral("dd/MM/yyyy")); }
    void voucher(const QString &tipo, int numero, const QVector<VoucherLine> &l);

    // Accounting connection; the vehicle connection below is kept separate for the plate closing
    // window.
    std::unique_ptr<TestDb::Connection> m_c;
    std::unique_ptr<TestDb::Connection> m_v;
    int m_ano = 0;
    // Every text shown by a window hook or by the ErrorDisplay handler, in order; tests clear it
    // before the step they check.
    QStringList m_mensajes;
};

void TstAjusteWindows::voucher(const QString &tipo, int numero, const QVector<VoucherLine> &l)
{
    Voucher v;
    v.compania = kCia;
    v.tipo = tipo;
    v.numero = numero;
    // Seed vouchers are always dated 5 March, which is why the conflict message in
    // anotherVoucherIsAskedFor names 05/03.
    v.fecha = QDateTime(QDate(m_ano, 3, 5), QTime(0, 0));
    v.lineas = l;
    VoucherWriter(db(), 1).reemplazar(v);
}

void TstAjusteWindows::initTestCase()
{
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("ajuste-ventanas.fdb"), true));
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    // All dates typed later are built from this year, so a missing or zero year stops here.
    QVERIFY(m_ano > 2000);
    // The capitalisation window later shows "ZC" as its voucher type, matching the type set here.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N', TIPCAPITALIZACION = 'ZC' WHERE "
                                  "CODIGOCOMPANIA = ?"),
             {kCia});
    // Clears the flag everywhere so that 7105991, flagged 'S' in the loop below, is the only
    // capitalised account.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET CAPITALIZA = 'N'"));
    // UPDATE OR INSERT with MATCHING lets the seed run whether or not the account already exists.
    for (const char *c : {"1105991", "3705991", "2320051", "238095403", "133095401", "7405991", "7105991"})
        Db::exec(db(),
                 QStringLiteral("UPDATE OR INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, DESCRIPCION, "
                                "MOVIMIENTO, TIPCUE, CAPITALIZA) VALUES (?, ?, '5', 'PRUEBA', 'S', 'M', ?) "
                                "MATCHING (CUENTA)"),
                 {QString::fromLatin1(c), QString::fromLatin1(c),
                  QString::fromLatin1(c) == QLatin1String("7105991") ? QStringLiteral("S") : QStringLiteral("N")});
    for (const char *t : {"ZJ", "ZF", "DP", "EX", "ZC"})
        Db::exec(db(),
                 QStringLiteral("UPDATE OR INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                "DESCRIPCION, TIPO) VALUES (?, ?, 'PRUEBA', '0') MATCHING (CODIGOCOMPANIA, "
                                "CODIGOTIPOCOMPROBANTE)"),
                 {kCia, QString::fromLatin1(t)});
    // ZF 1 puts 1000 on the debit of 1105991; the zero adjustment test expects exactly this as its
    // single grid row, "ZF", "D", "1.000,00".
    voucher(QStringLiteral("ZF"), 1,
            {VoucherLine::debito(QStringLiteral("1105991"), 1000, QStringLiteral("Pago d'Arco")),
             VoucherLine::credito(QStringLiteral("3705991"), 1000)});
    // The credit carries plate TST001 on 2320051, which is the plate closing window's default
    // account, so that window finds one plate to close.
    VoucherLine p = VoucherLine::credito(QStringLiteral("2320051"), 500);
    p.placa = QStringLiteral("TST001");
    voucher(QStringLiteral("DP"), 1, {p, VoucherLine::debito(QStringLiteral("3705991"), 500)});
    // The 1000.50 on 7105991 is the single capitalisable balance, shown as "1.000,50" in the
    // capitalisation test.
    voucher(QStringLiteral("ZF"), 2,
            {VoucherLine::debito(QStringLiteral("7105991"), 1000.50), VoucherLine::credito(QStringLiteral("3705991"), 1000.50)});

    m_v = std::make_unique<TestDb::Connection>(TestDb::newVehicles(QStringLiteral("ajuste-ventanas-veh.fdb"), false));
    // Registers the plate used on the DP voucher line.
    Db::exec(m_v->db(), QStringLiteral("INSERT INTO VEHICULOS (PLACA, PROPIETARIODOCUMENTO) VALUES ('TST001', 71222333)"));
    // Database errors reach the test through this handler, prefixed "error: " to tell them apart
    // from window messages.
    ErrorDisplay::setHandler([this](const QString &m) { m_mensajes << QStringLiteral("error: ") + m; });
}

void TstAjusteWindows::adjustmentPostsAndShowsTheLines()
{
    TFrmAjusteCero w(nullptr, db());
    // Records the message instead of showing it, so the test can compare the exact text.
    w.mostrar = [this](QWidget *, const QString &m) { m_mensajes << m; };
    m_mensajes.clear();
    // Defaults are checked before any field is typed.
    QCOMPARE(w.nit()->text(), QStringLiteral("800197268"));
    QCOMPARE(w.detalle()->text(), QStringLiteral("Ajuste a cero"));
    w.compania()->setCurrentIndex(w.compania()->findData(kCia));
    w.cuenta()->setText(QStringLiteral("1105991"));
    w.cuentaAjuste()->setText(QStringLiteral("3705991"));
    w.desde()->setText(marzo(1));
    w.hasta()->setText(marzo(31));
    w.fecha()->setText(marzo(31));
    w.tipo()->setCurrentIndex(w.tipo()->findData(QStringLiteral("ZJ")));
    w.numero()->setText(QStringLiteral("5"));
    w.unoAUno()->setChecked(true);
    w.show();
    // The click must both post ZJ 5 and fill the grid with the lines that were zeroed.
    QTest::mouseClick(w.botonAjustar(), Qt::LeftButton);
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Termino Correctamente")});
    QCOMPARE(w.grid()->rowCount(), 1);
    QCOMPARE(w.grid()->item(0, 0)->text(), QStringLiteral("ZF"));
    QCOMPARE(w.grid()->item(0, 2)->text(), QStringLiteral("D"));
    QCOMPARE(w.grid()->item(0, 3)->text(), QStringLiteral("1.000,00"));
    QCOMPARE(lineas(db(), QStringLiteral("ZJ"), 5), 2);
}

void TstAjusteWindows::refusalIsShown()
{
    TFrmAjusteCero w(nullptr, db());
    w.mostrar = [this](QWidget *, const QString &m) { m_mensajes << m; };
    m_mensajes.clear();
    w.cuenta()->setText(QStringLiteral("1105991"));
    // 9999999 was never seeded, so the window refuses before writing anything.
    w.cuentaAjuste()->setText(QStringLiteral("9999999"));
    w.numero()->setText(QStringLiteral("5"));
    w.show();
    QTest::mouseClick(w.botonAjustar(), Qt::LeftButton);
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Cuenta Resultado a saldo cero no existe")});
    QCOMPARE(lineas(db(), QStringLiteral("ZJ"), 5), 2);   // the earlier voucher stays
    // 31 February cannot be parsed; calling ajustar() directly shows the date is checked and
    // refused with its own message.
    w.desde()->setText(QStringLiteral("31/02/2026"));
    m_mensajes.clear();
    QVERIFY(!w.ajustar());
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("'31/02/2026' no es una fecha válida (dd/mm/aaaa)")});
}

// The number typed holds another document: the window asks, naming it, and
// only "Sí" replaces it.
void TstAjusteWindows::anotherVoucherIsAskedFor()
{
    // Written straight to the database, so the window does not count it as its own output and must
    // ask before replacing it.
    voucher(QStringLiteral("ZF"), 9,
            {VoucherLine::debito(QStringLiteral("7405991"), 75), VoucherLine::credito(QStringLiteral("3705991"), 75)});
    TFrmAjusteCero w(nullptr, db());
    w.mostrar = [this](QWidget *, const QString &m) { m_mensajes << m; };
    QStringList preguntas;
    bool respuesta = false;
    // Records each question and answers with respuesta, first "no", then "yes".
    w.confirmar = [&](QWidget *, const QString &p) {
        preguntas << p;
        return respuesta;
    };
    m_mensajes.clear();
    w.compania()->setCurrentIndex(w.compania()->findData(kCia));
    w.cuenta()->setText(QStringLiteral("1105991"));
    w.cuentaAjuste()->setText(QStringLiteral("3705991"));
    w.desde()->setText(marzo(1));
    w.hasta()->setText(marzo(31));
    w.fecha()->setText(marzo(31));
    w.tipo()->setCurrentIndex(w.tipo()->findData(QStringLiteral("ZF")));
    w.numero()->setText(QStringLiteral("9"));
    w.show();
    const QString ajeno = QStringLiteral("El comprobante ZF 9 del 05/03/%1 por 75,00 ya existe y no lo generó este "
                                         "proceso")
                              .arg(m_ano);
    // With the answer "no" the question is asked once, a refusal naming the same voucher is shown,
    // and both original lines remain.
    QTest::mouseClick(w.botonAjustar(), Qt::LeftButton);
    QCOMPARE(preguntas, QStringList{ajeno + QStringLiteral(". ¿Desea reemplazarlo?")});
    QCOMPARE(m_mensajes, QStringList{ajeno + QStringLiteral("; no se reemplaza")});
    QCOMPARE(lineas(db(), QStringLiteral("ZF"), 9), 2);
    respuesta = true;
    m_mensajes.clear();
    // With the answer "yes" the same call replaces ZF 9; the query below proves the 7405991 line
    // from the seed is gone.
    QVERIFY(w.ajustar());
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Termino Correctamente")});
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = 'ZF' AND NUMEROCOMPROBANTE = 9 AND "
                                             "CUENTA = '7405991'"),
                        {kCia})
                 .toInt(),
             0);
    // Removes ZF 9 so it does not remain in the shared database for the later tests.
    VoucherWriter(db(), 1).eliminar(kCia, QStringLiteral("ZF"), 9);
}

void TstAjusteWindows::databaseFailureKeepsTheWindowOpen()
{
    const QString nombre = QStringLiteral("ajuste-cerrada");
    // A private clone is opened and then closed after the window is built, so the window's later
    // queries fail on a dead connection.
    QSqlDatabase otra = QSqlDatabase::cloneDatabase(db(), nombre);
    QVERIFY(otra.open());
    {
        TFrmAjusteCero w(nullptr, otra);
        w.mostrar = [this](QWidget *, const QString &m) { m_mensajes << m; };
        w.cuenta()->setText(QStringLiteral("1105991"));
        w.cuentaAjuste()->setText(QStringLiteral("3705991"));
        w.numero()->setText(QStringLiteral("6"));
        w.show();
        otra.close();
        m_mensajes.clear();
        // The failure goes to ErrorDisplay as exactly one message and the window stays visible.
        QVERIFY(!w.ajustar());
        QCOMPARE(m_mensajes.size(), 1);
        QVERIFY(m_mensajes.first().startsWith(QStringLiteral("error: ")));
        QVERIFY(w.isVisible());
    }
    // The handle is released, after the block has destroyed the window, before removeDatabase,
    // since Qt warns when a connection being removed is still referenced.
    otra = QSqlDatabase();
    QSqlDatabase::removeDatabase(nombre);
}

void TstAjusteWindows::plateClosing()
{
    // This variant also reads the vehicle database to match plates on the voucher lines.
    TFrmAjusteCeroT w(nullptr, db(), m_v->db());
    w.mostrar = [this](QWidget *, const QString &m) { m_mensajes << m; };
    m_mensajes.clear();
    QCOMPARE(w.cuenta()->text(), QStringLiteral("2320051"));
    QCOMPARE(w.cuentaAjuste()->text(), QStringLiteral("238095403"));
    QCOMPARE(w.detalle()->text(), QStringLiteral("Extractos Mes"));
    QCOMPARE(w.tipo()->currentData().toString(), QStringLiteral("EX"));
    // The NIT and one by one controls are hidden in this variant.
    QVERIFY(w.nit()->isHidden());
    QVERIFY(w.unoAUno()->isHidden());
    w.compania()->setCurrentIndex(w.compania()->findData(kCia));
    w.tipo()->setCurrentIndex(w.tipo()->findData(QStringLiteral("EX")));
    w.desde()->setText(marzo(1));
    w.hasta()->setText(marzo(31));
    w.fecha()->setText(marzo(31));
    w.numero()->setText(QStringLiteral("3"));
    w.show();
    QTest::mouseClick(w.botonAjustar(), Qt::LeftButton);
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Termino Correctamente")});
    QCOMPARE(w.grid()->rowCount(), 1);
    // Column 1 holds the plate found on the DP voucher.
    QCOMPARE(w.grid()->item(0, 1)->text(), QStringLiteral("TST001"));
    QCOMPARE(lineas(db(), QStringLiteral("EX"), 3), 2);
}

void TstAjusteWindows::capitalisation()
{
    TFrmCapitaliza w(nullptr, db());
    w.mostrar = [this](QWidget *, const QString &m) { m_mensajes << m; };
    int informes = 0;
    // Counts report requests instead of displaying them.
    w.mostrarInforme = [&informes](QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>) { ++informes; };
    m_mensajes.clear();
    // This window's company list is matched by its text, not by item data.
    w.compania()->setCurrentIndex(w.compania()->findText(kCia));
    // Execute stays disabled until verificar() has succeeded.
    QVERIFY(!w.botonEjecutar()->isEnabled());
    w.fecha()->setText(marzo(17));
    w.show();
    QVERIFY(w.verificar());
    QVERIFY(w.botonEjecutar()->isEnabled());
    // The expected consecutive is "103" followed by the company year, e.g. "1032026" for 2026; it
    // is reused as the numeric voucher number below.
    const QString numero = QStringLiteral("103%1").arg(m_ano);
    QCOMPARE(w.consecutivo()->text(), numero);
    QCOMPARE(w.tipo()->text(), QStringLiteral("ZC"));
    QCOMPARE(w.saldos()->rowCount(), 1);
    QCOMPARE(w.saldos()->item(0, 2)->text(), QStringLiteral("1.000,50"));

    // One distribution row: target account, empty column 1, then three figures with comma
    // decimals.
    w.distribucion()->setRowCount(1);
    const QStringList fila = {QStringLiteral("7405991"), QString(), QStringLiteral("33,5"), QStringLiteral("50"),
                              QStringLiteral("10")};
    for (int c = 0; c < fila.size(); ++c)
        w.distribucion()->setItem(0, c, new QTableWidgetItem(fila.at(c)));
    w.distribucion()->setCurrentCell(0, 0);
    // Saving must store the row under the latest run before execution, as the count on the next
    // line checks.
    QVERIFY(w.guardarDistribucion());
    QCOMPARE(Capitalizacion::distribuciones(db(), kCia, Capitalizacion::ultimaCorrida(db(), kCia)).size(), 1);
    QTest::mouseClick(w.botonEjecutar(), Qt::LeftButton);
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("¡Capitalización Ejecutada con Exito!")});
    // The first posted line of the ZC voucher must carry 335.0.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT VALOR FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = 'ZC' AND NUMEROCOMPROBANTE = ? AND ITEM = 1"),
                        {kCia, numero.toInt()})
                 .toDouble(),
             335.0);
    // Printing hands exactly one report to the hook.
    QVERIFY(w.imprimir());
    QCOMPARE(informes, 1);

    // A percentage that is not a number is refused, nothing posted.
    w.distribucion()->item(0, 3)->setText(QStringLiteral("5o"));
    m_mensajes.clear();
    // "5o" in column 3 is refused with a single message that starts with that column's label.
    QVERIFY(!w.ejecutar());
    QCOMPARE(m_mensajes.size(), 1);
    QVERIFY(m_mensajes.first().startsWith(QStringLiteral("% Mano Obra: ")));
}

QTEST_MAIN(TstAjusteWindows)
#include "tst_ajustewindows.moc"
