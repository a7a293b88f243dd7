/*
 * Qt Test suite that drives the petty-cash windows against a freshly built accounting database.
 * initTestCase builds and opens the database. It also replaces the error handler and the
 * CajaMenorUi message, confirmation and report hooks with lambdas that record into member lists.
 * init clears those lists before each test. Each test builds a window, fills or clicks its
 * widgets, then checks widget texts, the recorded messages and reports, and rows in the database.
 * Tests that swap a VoucherPickers hook keep the old one and put it back right after the click
 * that uses it.
 */
#include "CajaMenor.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "ErrorDisplay.h"
#include "FallaInyectada.h"
#include "GuiHelper.h"
#include "Session.h"
#include "TestDb.h"
#include "UntCajaConceptosMovimiento.h"
#include "UntCajaMenor.h"
#include "UntCajaMenorSet.h"
#include "UntPagosCuentas.h"
#include "VoucherPickers.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

// The petty-cash windows on the demo database: its four concepts, its cash
// account 11050501 and the four movements of December.
namespace {

// Company code passed to the movement and accounts windows and used as the filter in the test's
// own SQL checks.
const QString kCia = QStringLiteral("01");
const QString kCaja = QStringLiteral("11050501");
const QString kProveedor = QStringLiteral("900287654");   // a supplier of the demo

// Focuses the edit and selects its text so the typed keys replace what is there, then sends each
// character as a key event rather than calling setText, so the widget sees the same input a user
// produces.
void teclear(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

// Shows the widget, waits until it is exposed and flushes pending events before the size check and
// the capture; a failed QVERIFY returns only from this helper, and the test is still recorded as
// failed.
void foto(QWidget *w, const QString &nombre)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QApplication::processEvents();
    QVERIFY(w->width() <= 1366 && w->height() <= 768);
    GuiHelper::keepScreenshot(w, nombre);
}

} // namespace

// QtTest runs these slots in declaration order, calling init before each one. The checks from
// ventanaPrincipal to sinDocumentoNoGuarda expect the demo's four movements and next voucher 5, so
// they must stay ahead of imprimir, which posts a movement.
class TstCajaMenorWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void ventanaPrincipal();
    void siguienteAbreElMovimiento();
    void encabezadoYCasillas();
    void sinDocumentoNoGuarda();
    void terceroNoCreado();
    void imprimir_data();
    void imprimir();
    void noConfirmadoNoGuarda();
    void errorDeBaseNoCierra();
    void conceptos();
    void conceptoNumeradoAlGuardar();
    void cuentasDeLaCompania();
    void menuCuentas();
    void fotos();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Runs a one-value query and converts it with toInt, so a NULL result such as MAX over no rows
    // reads as 0.
    int contar(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v).toInt(); }
    int movimientos() const { return contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCAJAMENOR")); }
    // The 28th of December of the company's year; m_ano is only valid after initTestCase.
    QDate fecha() const { return QDate(m_ano, 12, 28); }
    void llenar(TFrmCajaConceptosMovimiento &w);

    // Path of the database file built in initTestCase.
    QString m_path;
    // Connection whose database db() returns for every direct query of the test.
    std::unique_ptr<TestDb::Connection> m_c;
    std::unique_ptr<TDmContabilidad> m_dm;
    int m_ano = 0;
    // Texts passed to the mostrar and confirmar hooks, in call order.
    QStringList m_mensajes;
    // Texts sent to the ErrorDisplay handler.
    QStringList m_errores;
    QStringList m_informes;   // title of each report shown
    // Answer the confirmar hook returns; init sets it back to true.
    bool m_respuesta = true;
};

void TstCajaMenorWindows::initTestCase()
{
    // The file is opened twice: as Db::kMain and through m_c, which serves the test's own SQL.
    m_path = TestDb::newAccounting(QStringLiteral("cajawin.fdb"), true);
    Db::open(Db::kMain, m_path);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_dm = std::make_unique<TDmContabilidad>();
    QVERIFY(m_dm->open());
    UsuarioActual = 1;
    // A non-numeric year would convert to 0 and fail the check that follows.
    m_ano = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}))
                .toInt();
    QVERIFY(m_ano > 2000);
    // All hooks capture this; the test object outlives every window built in the slots.
    ErrorDisplay::setHandler([this](const QString &m) { m_errores << m; });
    CajaMenorUi::mostrar = [this](QWidget *, const QString &t) { m_mensajes << t; };
    CajaMenorUi::confirmar = [this](QWidget *, const QString &t) {
        m_mensajes << t;
        return m_respuesta;
    };
    // Drains the record source to count its rows, so a report over four lines is logged as "title
    // (4)".
    CajaMenorUi::mostrarInforme = [this](QWidget *, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        int filas = 0;
        while (s->next())
            ++filas;
        m_informes << QStringLiteral("%1 (%2)").arg(r.title()).arg(filas);
    };
    // The expense account of concept 2 handles VAT in this fixture.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET ADMINISTRAIVA = 'S' WHERE CUENTA = '51953001'"));
}

void TstCajaMenorWindows::init()
{
    // Without this reset, the false answer set by noConfirmadoNoGuarda and messages from earlier
    // tests would leak into later ones.
    m_dm->seleccionarCompania(kCia);
    m_mensajes.clear();
    m_errores.clear();
    m_informes.clear();
    m_respuesta = true;
}

void TstCajaMenorWindows::ventanaPrincipal()
{
    TFrmCajaMenor w;
    // The expected title contains two spaces between "de" and "Caja".
    QCOMPARE(w.windowTitle(), QStringLiteral("Movimiento de  Caja Menor"));
    QCOMPARE(w.companiaActual(), kCia);
    QCOMPARE(w.concepto()->count(), 4);
    QCOMPARE(w.concepto()->itemText(0), QStringLiteral("CAFETERIA Y ASEO OFICINA"));
    const int i = w.cuenta()->findData(kCaja);
    QVERIFY(i >= 0);
    // The account list offers 11050501 but not 11050500 or the expense account 51953001.
    QVERIFY(w.cuenta()->findData(QStringLiteral("11050500")) < 0);
    QVERIFY(w.cuenta()->findData(QStringLiteral("51953001")) < 0);
    w.cuenta()->setCurrentIndex(i);
    w.calendario()->setSelectedDate(fecha());
    // The balance: the demo's debits less its credits of the account up to that day.
    const double esperado = Db::scalar(db(),
                                       QStringLiteral("SELECT SUM(VALORDEBITO) - SUM(VALORCREDITO) FROM MOVIMIENTOCONTABLE "
                                                      "WHERE CODIGOCOMPANIA = ? AND CUENTA = ? AND FECHA < ?"),
                                       {kCia, kCaja, QDateTime(fecha().addDays(1), QTime(0, 0))})
                                .toDouble();
    // The bound is midnight of the next day, so every movement dated on the 28th counts; a NULL
    // sum converts to 0.
    QCOMPARE(w.saldoActual(), esperado);
    // Only the prefix is fixed: the date text and three spaces, with the amount after them left
    // open.
    QVERIFY2(w.saldo()->text().startsWith(QStringLiteral("Saldo A la fecha : 28 dic %1   ").arg(m_ano)),
             qPrintable(w.saldo()->text()));
    // Four demo movements on the CM type: the next is 5.
    QCOMPARE(w.consecutivo()->text(), QStringLiteral("5"));
    QVERIFY(m_errores.isEmpty());
}

void TstCajaMenorWindows::siguienteAbreElMovimiento()
{
    TFrmCajaMenor w;
    // setCurrentIndex with -1 would clear the selection, so this relies on the demo holding
    // 11050501.
    w.cuenta()->setCurrentIndex(w.cuenta()->findData(kCaja));
    w.concepto()->setCurrentIndex(3);   // the income concept
    w.show();
    QString titulo, encabezado;
    // Registered before the click because the modal runs inside the click; the callback reads the
    // title and heading, then closes it so the click returns.
    GuiHelper::onNextModal([&](QWidget *m) {
        titulo = m->windowTitle();
        if (auto *l = m->findChild<QLabel *>(QStringLiteral("LblTitulo")))
            encabezado = l->text();
        m->close();
    });
    QTest::mouseClick(w.siguiente(), Qt::LeftButton);
    // The expected title ends with a space.
    QCOMPARE(titulo, QStringLiteral("Comprobantes de Movimiento "));
    QCOMPARE(encabezado, QStringLiteral("I N G R E S O"));
    // Count taken after the modal is closed.
    QCOMPARE(movimientos(), 4);   // opening writes nothing
}

void TstCajaMenorWindows::encabezadoYCasillas()
{
    // Concept 1 is an expense; concept 4, built below, is the income one.
    TFrmCajaConceptosMovimiento egreso(kCia, 1, kCaja, fecha());
    QVERIFY(egreso.listo());
    QCOMPARE(egreso.titulo()->text(), QStringLiteral("E G R E S O"));
    QCOMPARE(egreso.comprobante()->text(), QStringLiteral("Comprobante : 5"));
    QCOMPARE(egreso.detalle()->text(), QStringLiteral("CAFETERIA Y ASEO OFICINA"));
    QVERIFY(egreso.retencion()->isEnabled());
    // The half-letter print box starts checked.
    QVERIFY(egreso.mediaCarta()->isChecked());
    QCOMPARE(egreso.nit()->toolTip(), QStringLiteral("Entre Doble Click Para Ayuda"));

    // The income concept has no withholding accounts: their boxes are off.
    TFrmCajaConceptosMovimiento ingreso(kCia, 4, kCaja, fecha());
    QCOMPARE(ingreso.titulo()->text(), QStringLiteral("I N G R E S O"));
    QVERIFY(!ingreso.retencion()->isEnabled());
    QVERIFY(!ingreso.retencionAsumida()->isEnabled());
    QVERIFY(!ingreso.ica()->isEnabled());

    // The amount to pay follows the boxes; leaving the VAT clears the CREE.
    teclear(egreso.valor(), QStringLiteral("100.000"));
    teclear(egreso.iva(), QStringLiteral("19000"));
    teclear(egreso.retencion(), QStringLiteral("2500"));
    // The amount is typed with a dot as thousands separator: 100.000 + 19.000 VAT − 2.500
    // withholding = 116.500,00.
    QCOMPARE(egreso.valorAPagar()->text(), QStringLiteral("116.500,00"));
    QTest::mouseClick(egreso.retencionAsumida(), Qt::LeftButton);
    // With the withholding borne by the company it is no longer deducted: 100.000 + 19.000 =
    // 119.000,00.
    QCOMPARE(egreso.valorAPagar()->text(), QStringLiteral("119.000,00"));
    egreso.cree()->setText(QStringLiteral("300"));
    egreso.salirIva();
    QCOMPARE(egreso.cree()->text(), QStringLiteral("0"));

    // Double click on the NIT opens the third party look-up.
    auto anterior = VoucherPickers::tercero;
    // The picker writes the NIT as a double; the window shows it as "900287654" with no decimals.
    VoucherPickers::tercero = [](QWidget *, double *nit) {
        *nit = 900287654;
        return true;
    };
    egreso.show();
    QTest::mouseDClick(egreso.nit(), Qt::LeftButton);
    // Restored at once so later tests use the real picker.
    VoucherPickers::tercero = anterior;
    QCOMPARE(egreso.nit()->text(), kProveedor);
    QVERIFY(!egreso.nombre()->text().isEmpty());
    QVERIFY(egreso.nombre()->text() != QStringLiteral("Tercero No Creado"));
    QVERIFY(egreso.saldoTercero()->text().startsWith(QStringLiteral("Saldo A la fecha : ")));
}

void TstCajaMenorWindows::sinDocumentoNoGuarda()
{
    // Every field but the document is filled, so the save stops at the document check.
    TFrmCajaConceptosMovimiento w(kCia, 1, kCaja, fecha());
    w.nit()->setText(kProveedor);
    w.valor()->setText(QStringLiteral("1000"));
    QVERIFY(!w.imprimirMovimiento());
    // Exactly one message is expected, and no row is written.
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Entre Documento A Cancelar")});
    QCOMPARE(movimientos(), 4);
}

void TstCajaMenorWindows::terceroNoCreado()
{
    TFrmCajaConceptosMovimiento w(kCia, 1, kCaja, fecha());
    w.nit()->setText(QStringLiteral("123454321"));
    // An unknown but numeric NIT returns false with one message and marks the name field.
    QVERIFY(!w.salirNit());
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Tercero No Creado")});
    QCOMPARE(w.nombre()->text(), QStringLiteral("Tercero No Creado"));
    w.nit()->setText(QStringLiteral("12x"));
    // A NIT with non-digits gives a different label; the return value is not checked here.
    w.salirNit();
    QCOMPARE(w.nombre()->text(), QStringLiteral("Digite Nit Correcto"));
}

void TstCajaMenorWindows::imprimir_data()
{
    // Each row is one run of imprimir: unchecked strip gives the half-letter report, checked gives
    // the strip one, both over the four posting lines.
    QTest::addColumn<bool>("tirilla");
    QTest::addColumn<QString>("informe");
    QTest::newRow("Media Carta") << false << "Informe de comprobantes (4)";
    QTest::newRow("Tirilla") << true << "COMPROBANTE CONTABLE (4)";
}

// Uses setText, so no key events reach the window; fotos calls salirNit and recalcular afterwards.
// The document is filled, unlike sinDocumentoNoGuarda.
void TstCajaMenorWindows::llenar(TFrmCajaConceptosMovimiento &w)
{
    w.nit()->setText(kProveedor);
    w.valor()->setText(QStringLiteral("100.000"));
    w.iva()->setText(QStringLiteral("19.000"));
    w.retencion()->setText(QStringLiteral("2.500"));
    w.retencionAsumida()->setChecked(true);
    w.documento()->setText(QStringLiteral("F-900"));
    w.detalle()->setText(QStringLiteral("RESMAS DE PAPEL"));
}

void TstCajaMenorWindows::imprimir()
{
    QFETCH(bool, tirilla);
    QFETCH(QString, informe);
    // Read fresh because imprimir runs once per data row and each run posts one movement.
    const int antes = movimientos();
    // The predicted voucher number is the highest CM number plus one, read before the window is
    // built.
    const int numero = contar(QStringLiteral("SELECT MAX(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE WHERE "
                                             "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CM'"),
                              {kCia}) + 1;
    TFrmCajaConceptosMovimiento w(kCia, 2, kCaja, fecha());
    llenar(w);
    w.tirilla()->setChecked(tirilla);
    w.show();
    QTest::mouseClick(w.imprimir(), Qt::LeftButton);
    QVERIFY2(m_errores.isEmpty(), qPrintable(m_errores.join(QLatin1Char('\n'))));
    // value(0) yields an empty string when no message was logged, so the check fails rather than
    // crashing.
    QCOMPARE(m_mensajes.value(0), QStringLiteral("Esta seguro(a) que Quiere Imprimir ? RESMAS DE PAPEL"));
    QCOMPARE(m_informes, QStringList{informe});
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(movimientos(), antes + 1);
    // The window must report the same number it predicted.
    QCOMPARE(w.resultado().numero, numero);
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT ITEM, CUENTA, TIPO, VALOR FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
                                          "AND CODIGOTIPOCOMPROBANTE = 'CM' AND NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                           {kCia, numero});
    QStringList lineas;
    while (Db::next(q))
        lineas << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toInt()).arg(Db::text(q, 1), Db::text(q, 2))
                      .arg(qint64(q.value(3).toDouble()));
    // With the withholding borne: expense debit 100000 + 19000 = 119000, withholding credit 2500
    // offset by an expense debit of 2500, cash credit 119000; debits and credits both total
    // 121500.
    QCOMPARE(lineas, (QStringList{QStringLiteral("1 51953001 D 119000"), QStringLiteral("2 23654001 C 2500"),
                                  QStringLiteral("3 51953001 D 2500"), QStringLiteral("4 11050501 C 119000")}));
}

void TstCajaMenorWindows::noConfirmadoNoGuarda()
{
    // The confirmation hook now answers no.
    m_respuesta = false;
    const int antes = movimientos();
    TFrmCajaConceptosMovimiento w(kCia, 2, kCaja, fecha());
    llenar(w);
    QVERIFY(!w.imprimirMovimiento());
    QCOMPARE(movimientos(), antes);
    QVERIFY(m_informes.isEmpty());
    // Refusing leaves the dialog rejected, writes nothing and shows no report.
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

void TstCajaMenorWindows::errorDeBaseNoCierra()
{
    const int antes = movimientos();
    TFrmCajaConceptosMovimiento w(kCia, 2, kCaja, fecha());
    llenar(w);
    w.show();
    {
        // The injected failure applies only inside this block; the second save below succeeds once
        // it is gone.
        FallaInyectada falla(db(), QStringLiteral("MOVIMIENTOCAJAMENOR"), QStringLiteral("INSERT"));
        QVERIFY(!w.imprimirMovimiento());
    }
    // The database error is reported once through ErrorDisplay, and the window stays open.
    QCOMPARE(m_errores.size(), 1);
    QVERIFY(w.isVisible());
    QVERIFY(m_informes.isEmpty());
    QCOMPARE(movimientos(), antes);
    // Once the failure is gone the same window posts.
    m_errores.clear();
    QVERIFY(w.imprimirMovimiento());
    QCOMPARE(movimientos(), antes + 1);
}

void TstCajaMenorWindows::conceptos()
{
    TFrmCajaMenorSet w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Conceptos De Caja Menor"));
    QCOMPARE(w.cantidad(), 4);
    // Selects concept 4, the income concept.
    QVERIFY(w.buscar(QStringLiteral("4")));
    QCOMPARE(w.texto(QStringLiteral("NATURALEZA")), QStringLiteral("I"));
    auto *tipo = w.findChild<QComboBox *>(QStringLiteral("CbNaturaleza"));
    QCOMPARE(tipo->currentText(), QStringLiteral("Ingreso"));
    const int col = w.modelo()->fieldIndex(QStringLiteral("NATURALEZA"));
    const QModelIndex celda = w.filas()->index(w.filaActual(), col);
    QCOMPARE(static_cast<QStyledItemDelegate *>(w.grid()->itemDelegateForColumn(col))->displayText(celda.data(), QLocale()),
             QStringLiteral("Ingreso"));
    // Choosing "Egreso" stores E.
    tipo->setCurrentIndex(1);
    QCOMPARE(w.texto(QStringLiteral("NATURALEZA")), QStringLiteral("E"));
    // Discards the nature change, so the save below stores only the new account.
    w.cancelar();

    // Double click on an account column puts the chosen account there.
    auto anterior = VoucherPickers::cuenta;
    VoucherPickers::cuenta = [](QWidget *, bool, QString *c) {
        *c = QStringLiteral("51201001");
        return true;
    };
    const int ica = w.modelo()->fieldIndex(QStringLiteral("CTARETENCIONICAASUMIDA"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Scrolls the column into view so visualRect gives a point inside the viewport.
    w.grid()->scrollTo(w.filas()->index(w.filaActual(), ica));
    const QRect r = w.grid()->visualRect(w.filas()->index(w.filaActual(), ica));
    // A single click first makes the cell current, then the double click opens the picker.
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, r.center());
    VoucherPickers::cuenta = anterior;
    QCOMPARE(w.texto(QStringLiteral("CTARETENCIONICAASUMIDA")), QStringLiteral("51201001"));
    QVERIFY(w.guardar());
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CTARETENCIONICAASUMIDA FROM MOVIMIENTOCAJAMENORCP "
                                                           "WHERE ITEM = 4"))),
             QStringLiteral("51201001"));

    // A new concept takes the next item and is an expense.
    QVERIFY(w.insertar());
    // A new row gets item 5, one past the highest, with expense nature.
    QCOMPARE(w.texto(QStringLiteral("ITEM")), QStringLiteral("5"));
    QCOMPARE(w.texto(QStringLiteral("NATURALEZA")), QStringLiteral("E"));
    w.cancelar();
}

void TstCajaMenorWindows::conceptoNumeradoAlGuardar()
{
    const int mayor = Db::scalar(db(), QStringLiteral("SELECT MAX(ITEM) FROM MOVIMIENTOCAJAMENORCP")).toInt();
    QCOMPARE(mayor, 4);
    // The guard runs on every exit, including a failed check, so the added concepts never reach
    // later tests.
    auto quitar = qScopeGuard(
        [&] { Db::exec(db(), QStringLiteral("DELETE FROM MOVIMIENTOCAJAMENORCP WHERE ITEM > 4")); });
    TFrmCajaMenorSet w;
    QString mensaje;
    // Captures any message so a failed save prints it.
    w.mostrar = [&](QWidget *, const QString &m) { mensaje = m; };
    QVERIFY(w.insertar());
    QCOMPARE(w.texto(QStringLiteral("ITEM")), QStringLiteral("5"));   // a forecast
    w.setValor(QStringLiteral("DESCRIPCION"), QStringLiteral("PAPELERIA"));
    // Meanwhile another user saves concept 5.
    Db::exec(db(), QStringLiteral("INSERT INTO MOVIMIENTOCAJAMENORCP (ITEM, NATURALEZA, DESCRIPCION) VALUES (5, 'E', "
                                  "'ASEO')"));
    // Item 5 is now taken, so the save must number this concept 6 rather than clash.
    QVERIFY2(w.guardar(), qPrintable(mensaje));
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT ITEM, DESCRIPCION FROM MOVIMIENTOCAJAMENORCP WHERE ITEM > 4 ORDER "
                                                "BY ITEM"));
    QStringList filas;
    while (Db::next(q))
        filas << QString::number(q.value(0).toInt()) + QLatin1Char(' ') + Db::text(q, 1).trimmed();
    QCOMPARE(filas, (QStringList{QStringLiteral("5 ASEO"), QStringLiteral("6 PAPELERIA")}));
}

void TstCajaMenorWindows::cuentasDeLaCompania()
{
    {
        // The window lives in its own block, so it is gone before the company row is read back.
        TFrmPagosCuentas w(kCia);
        QCOMPARE(w.windowTitle(), QStringLiteral("Parametros en Recibos de Caja"));
        QCOMPARE(w.caja(QStringLiteral("CTARETENCION"))->text(), QStringLiteral("13551501"));
        auto anterior = VoucherPickers::cuenta;
        VoucherPickers::cuenta = [](QWidget *, bool, QString *c) {
            *c = QStringLiteral("23654002");
            return true;
        };
        w.show();
        QTest::mouseDClick(w.caja(QStringLiteral("CTACREE")), Qt::LeftButton);
        VoucherPickers::cuenta = anterior;
        QCOMPARE(w.caja(QStringLiteral("CTACREE"))->text(), QStringLiteral("23654002"));
        // An account that is not in the chart keeps the window open.
        w.caja(QStringLiteral("CTACREEASUMIDA"))->setText(QStringLiteral("99999999"));
        w.close();
        QVERIFY(w.isVisible());
        QCOMPARE(m_mensajes, QStringList{QStringLiteral("La Cuenta No esta Creada [99999999]")});
        w.caja(QStringLiteral("CTACREEASUMIDA"))->setText(QStringLiteral("51350501"));
        w.close();
        // A valid account lets the window close.
        QVERIFY(!w.isVisible());
    }
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CTACREE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                      {kCia})),
             QStringLiteral("23654002"));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CTACREEASUMIDA FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                      {kCia})),
             QStringLiteral("51350501"));
}

void TstCajaMenorWindows::menuCuentas()
{
    TFrmCajaMenor w;
    // The action is found by object name; the QVERIFY stops the test if it is missing.
    auto *accion = w.findChild<QAction *>(QStringLiteral("MnCuentas"));
    QVERIFY(accion);
    QString titulo;
    GuiHelper::onNextModal([&](QWidget *m) {
        titulo = m->windowTitle();
        m->close();
    });
    // trigger runs synchronously, so the modal is already handled when it returns.
    accion->trigger();
    QCOMPARE(titulo, QStringLiteral("Parametros en Recibos de Caja"));
}

void TstCajaMenorWindows::fotos()
{
    TFrmCajaMenor principal;
    principal.cuenta()->setCurrentIndex(principal.cuenta()->findData(kCaja));
    foto(&principal, QStringLiteral("caja_menor"));
    TFrmCajaConceptosMovimiento movimiento(kCia, 2, kCaja, fecha());
    llenar(movimiento);
    // Called by hand because llenar uses setText; these fill the name and amounts before the
    // capture.
    movimiento.salirNit();
    movimiento.recalcular();
    foto(&movimiento, QStringLiteral("caja_movimiento"));
    TFrmCajaMenorSet conceptos;
    foto(&conceptos, QStringLiteral("caja_conceptos"));
    TFrmPagosCuentas cuentas(kCia);
    foto(&cuentas, QStringLiteral("caja_cuentas"));
    cuentas.hide();
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstCajaMenorWindows)
#include "tst_cajamenorwindows.moc"
