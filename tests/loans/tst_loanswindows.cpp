/*
 * Drives the loan windows on a demo accounting database created once in initTestCase. Each
 * window's message, preview, voucher viewer and prompt hooks are replaced by lambdas that capture
 * text or answer for the user, so the slots assert on messages and on the rows written. The slots
 * depend on their declared order: liquidacion creates the loan that aProducidos finds, pago and
 * then pagoTotal settle loan 1, and parametrosYAfiliados withdraws the member that hojaDeVida
 * reads. mostrar sizes and screenshots each window, and sinCortes fails the test when any grid
 * column text is clipped.
 */
#include "Database.h"
#include "GuiHelper.h"
#include "TestDb.h"
#include "UntPrestamosHv.h"
#include "UntPrtAfiliados.h"
#include "UntPrtOrientacion.h"
#include "UntPrtPrestamos.h"
#include "UntPrtPrestamosPago.h"
#include "UntPrtRetiroAsociados.h"

#include <QtTest>

// The loans windows on the demo, offscreen at 1366x768: what they show,
// their columns whole, and their buttons through the loans' logic.
class TstLoansWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void orientacion();
    void registro();
    void liquidacion();
    void pago();
    void pagoTotal();
    void aProducidos();
    void parametrosYAfiliados();
    void retiro();
    void hojaDeVida();

private:
    QSqlDatabase db() const { return m_c->db(); }
    void mostrar(QWidget *w, const QString &nombre);
    void sinCortes(QTableWidget *g);
    std::unique_ptr<TestDb::Connection> m_c;
    double m_nit = 0;   // the borrower of the demo's fixed-instalment loan
};

// m_nit is read from loan 1, and the QVERIFY fails the whole case if the demo has no such loan.
void TstLoansWindows::initTestCase()
{
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("ventanas-prestamos.fdb"), true));
    m_nit = Db::scalar(db(), QStringLiteral("SELECT NIT FROM PRESTAMOS WHERE NUMEROPRESTAMO = 1")).toDouble();
    QVERIFY(m_nit > 0);
}

// Resizes before showing so the layout and the clipping check reflect 1366x768, and waits for
// exposure before taking the screenshots.
void TstLoansWindows::mostrar(QWidget *w, const QString &nombre)
{
    w->resize(1366, 768);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    GuiHelper::screenshot(w, QStringLiteral("/tmp/loans_%1.png").arg(nombre));
    GuiHelper::keepScreenshot(w, nombre);
}

// Lists every clipped column in the failure message so one run reports them all.
void TstLoansWindows::sinCortes(QTableWidget *g)
{
    const QStringList cortadas = GuiHelper::clippedColumns(g);
    QVERIFY2(cortadas.isEmpty(), qPrintable(cortadas.join(QStringLiteral("; "))));
}

// Projecting from 31 January 2024 puts the first due date on 29 February. The grid shows the same
// figures as the 1,000,000-at-2.5 %, 12-instalment example in tst_amortizacion, formatted with dot
// thousands and comma decimals. Each successful projection opens one preview, but a zero value is
// refused before any preview, so previas stays at 1.
void TstLoansWindows::orientacion()
{
    TFrmPrtOrientacion w(db(), nullptr);
    int previas = 0;
    QString titulo;
    w.previsualizar = [&](BalanceReports::Informe &inf) {
        ++previas;
        titulo = inf.report.title();
    };
    QString mensaje;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    w.EdtFecha->setDate(QDate(2024, 1, 31));
    w.BtnProyectar->click();
    QCOMPARE(w.Grid->rowCount(), 12);
    QCOMPARE(w.Grid->item(0, 1)->text(), QStringLiteral("29/02/2024"));
    QCOMPARE(w.Grid->item(0, 2)->text(), QStringLiteral("72.487,00"));
    QCOMPARE(w.Grid->item(0, 3)->text(), QStringLiteral("25.000,00"));
    QCOMPARE(w.Grid->item(11, 2)->text(), QStringLiteral("95.112,00"));
    QCOMPARE(w.Grid->item(11, 6)->text(), QStringLiteral(",00"));
    QCOMPARE(previas, 1);
    QCOMPARE(titulo, QStringLiteral("INFORME ORIENTACIÓN AL CLIENTE"));
    mostrar(&w, QStringLiteral("TFrmPrtOrientacion"));
    sinCortes(w.Grid);
    w.EdtValor->setText(QStringLiteral("0"));
    w.BtnProyectar->click();
    QCOMPARE(mensaje, QStringLiteral("El valor del préstamo debe ser mayor que cero"));
    QCOMPARE(previas, 1);
}

// Loan 1 shows its value and balance, its first instalment paid and its third pending. pedirNumero
// supplies a number that does not exist, so the deletion only reports the missing loan.
void TstLoansWindows::registro()
{
    TFrmPrtPrestamos w(db(), nullptr);
    mostrar(&w, QStringLiteral("TFrmPrtPrestamos"));
    QCOMPARE(w.CmbTipos->currentText(), QStringLiteral("Cuotas Fijas"));
    QVERIFY(w.Grid->rowCount() >= 1);
    QCOMPARE(w.Grid->item(0, TFrmPrtPrestamos::ColNumero)->text(), QStringLiteral("1"));
    QCOMPARE(w.Grid->item(0, TFrmPrtPrestamos::ColValor)->text(), QStringLiteral("1.000.000,00"));
    QCOMPARE(w.Grid->item(0, TFrmPrtPrestamos::ColSaldo)->text(), QStringLiteral("847.375,00"));
    QCOMPARE(w.GridCuotas->rowCount(), 12);
    QCOMPARE(w.GridCuotas->item(0, 7)->text(), QStringLiteral("Pagada"));
    QCOMPARE(w.GridCuotas->item(2, 7)->text(), QStringLiteral("Pendiente"));
    sinCortes(w.Grid);
    sinCortes(w.GridCuotas);
    // Index 0 of the loan types lists one loan and no instalments.
    w.CmbTipos->setCurrentIndex(0);
    QCOMPARE(w.Grid->rowCount(), 1);
    QCOMPARE(w.GridCuotas->rowCount(), 0);
    // Deleting an unknown loan says so.
    QString mensaje;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    w.pedirNumero = [] { return 4321; };
    w.BtnEliminar->click();
    QCOMPARE(mensaje, QStringLiteral("Prestamos No Existe 4321"));
}

// The loan count is taken first so the test can prove that exactly one loan is added. The
// disbursement group stays disabled until BtnDeterminar has computed the schedule. The start date
// is today, which lets aProducidos later find the first due date after today.
void TstLoansWindows::liquidacion()
{
    const int antes = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PRESTAMOS")).toInt();
    TFrmPrtPrestamosLiquidacion w(db(), QStringLiteral("2"), nullptr);
    QString mensaje;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    mostrar(&w, QStringLiteral("TFrmPrtPrestamosLiquidacion"));
    QVERIFY(!w.GrpDesembolso->isEnabled());
    w.EdtNit->setText(QString::number(m_nit, 'f', 0));
    w.EdtValor->setText(QStringLiteral("600000"));
    w.EdtCuotas->setText(QStringLiteral("6"));
    w.EdtInteres->setText(QStringLiteral("2"));
    w.EdtSeguro->setText(QStringLiteral("12"));
    w.EdtFecha->setDate(QDate::currentDate());
    w.BtnDeterminar->click();
    QVERIFY(w.GrpDesembolso->isEnabled());
    QCOMPARE(w.GridCuotas->rowCount(), 6);
    QCOMPARE(w.GridCuotas->item(0, 3)->text(), QStringLiteral("12.000,00"));   // 2 % of 600,000
    QCOMPARE(w.GridCuotas->item(0, 4)->text(), QStringLiteral("6.000,00"));    // 1 % a month
    GuiHelper::screenshot(&w, QStringLiteral("/tmp/loans_TFrmPrtPrestamosLiquidacion_cuotas.png"));
    sinCortes(w.GridCuotas);
    QVERIFY(w.GridBancos->rowCount() >= 1);
    // Causing the loan writes it with its six instalments and a payment request whose bank account
    // is the first row of the bank grid.
    w.BtnCausar->click();
    QVERIFY2(mensaje.startsWith(QStringLiteral("Causacion de Prestamo Correctamente\nOrden de Pago [")), qPrintable(mensaje));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PRESTAMOS")).toInt(), antes + 1);
    QCOMPARE(w.creado().cuotas.size(), 6);
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CUENTABANCARIA FROM SOLICITUDCHEQUE WHERE CXP = ? "
                                                            "AND DOCUMENTO = ?"),
                                      {w.creado().numero, QString::number(w.creado().numero)})),
             w.GridBancos->item(0, 0)->text());

    // An unknown borrower: refused, nothing written.
    TFrmPrtPrestamosLiquidacion x(db(), QStringLiteral("2"), nullptr);
    x.mostrar = [&](const QString &t) { mensaje = t; };
    x.EdtNit->setText(QStringLiteral("5"));
    x.EdtValor->setText(QStringLiteral("1000"));
    x.EdtInteres->setText(QStringLiteral("2"));
    x.BtnDeterminar->click();
    x.BtnCausar->click();
    QCOMPARE(mensaje, QStringLiteral("Tercero No Creado"));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PRESTAMOS")).toInt(), antes + 1);
}

// The calendar is set to loan 1's earliest pending ('S') due date, and the window must show 30 in
// column 4 of the loan's row and ten pending instalments.
void TstLoansWindows::pago()
{
    const QDate vence = Db::scalar(db(), QStringLiteral("SELECT MIN(FECHAVENCIMIENTO) FROM PRESTAMOSCUOTAS WHERE "
                                                         "NUMEROPRESTAMO = 1 AND STATUS = 'S'")).toDate();
    TFrmPrtPrestamosPago1 w(db(), nullptr);
    QString mensaje;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    QString visto;
    w.verComprobante = [&](const QString &cia, const QString &tipo, int numero) {
        visto = QStringLiteral("%1 %2 %3").arg(cia, tipo).arg(numero);
    };
    w.Calendario->setDate(vence);
    w.seleccionarNit(m_nit);
    mostrar(&w, QStringLiteral("TFrmPrtPrestamosPago1"));
    QVERIFY(w.Grid->rowCount() >= 1);
    QCOMPARE(w.Grid->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(w.Grid->item(0, 4)->text(), QStringLiteral("30"));
    QCOMPARE(w.GridCuotas->rowCount(), 10);
    QVERIFY(w.LblMora->text().startsWith(QStringLiteral("Porcentaje de Mora %")));
    sinCortes(w.Grid);
    sinCortes(w.GridCuotas);
    // Too small: refused with what it needs, "Causar Pago" stays off.
    w.EdtPago->setText(QStringLiteral("1000"));
    QVERIFY(!w.liquida());
    QVERIFY(mensaje.startsWith(QStringLiteral("El Valor del Pago Debe Ser :")));
    QVERIFY(!w.BtnCausar->isEnabled());
    w.EdtPago->setText(QStringLiteral("120000"));
    QVERIFY(w.liquida());
    QVERIFY(w.BtnCausar->isEnabled());
    w.BtnCausar->click();
    QVERIFY2(visto.startsWith(QStringLiteral("01 PR ")), qPrintable(visto + mensaje));
    const int numero = visto.section(QLatin1Char(' '), 2).toInt();
    // The voucher number is year·1000 + month·10 + 1, for example 2,024,031 for a March 2024 due
    // date. The next two queries check that the voucher balances and that its debits equal the
    // payment.
    QCOMPARE(numero, vence.year() * 1000 + vence.month() * 10 + 1);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT SUM(VALORDEBITO) - SUM(VALORCREDITO) FROM MOVIMIENTOCONTABLE WHERE "
                                             "CODIGOCOMPANIA = '01' AND CODIGOTIPOCOMPROBANTE = 'PR' AND NUMEROCOMPROBANTE = ?"),
                        {numero}).toDouble(), 0.0);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT SUM(VALORDEBITO) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = '01' "
                                             "AND CODIGOTIPOCOMPROBANTE = 'PR' AND NUMEROCOMPROBANTE = ?"), {numero}).toDouble(),
             120000.0);
    // Three capital payments now listed; the next pending instalment marked by hand.
    w.Grid->setCurrentCell(0, 0);
    QCOMPARE(w.GridPagos->rowCount(), 3);
    QCOMPARE(w.GridPagos->item(2, 1)->text(), QString::number(numero));
    const int pendientes = w.GridCuotas->rowCount();
    const QString cuota = w.GridCuotas->item(0, 0)->text();
    // A declined confirmation must leave the pending list unchanged. An accepted one removes the
    // instalment from it and stores status 'P'.
    w.confirmarMarca = [] { return false; };
    w.marcarCuota(0);
    QCOMPARE(w.GridCuotas->rowCount(), pendientes);
    w.confirmarMarca = [] { return true; };
    w.marcarCuota(0);
    QCOMPARE(w.GridCuotas->rowCount(), pendientes - 1);
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT STATUS FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = 1 AND CUOTA = ?"),
                                      {cuota.toInt()})), QStringLiteral("P"));
    sinCortes(w.GridPagos);
}

// Starts from the earliest due date still pending after pago. Causing the total payment sets loan
// 1's status to 'P' and opens a PR voucher.
void TstLoansWindows::pagoTotal()
{
    const QDate vence = Db::scalar(db(), QStringLiteral("SELECT MIN(FECHAVENCIMIENTO) FROM PRESTAMOSCUOTAS WHERE "
                                                         "NUMEROPRESTAMO = 1 AND STATUS = 'S'")).toDate();
    TFrmPrtPrestamosPago2 w(db(), nullptr);
    QString visto, mensaje;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    w.verComprobante = [&](const QString &, const QString &tipo, int numero) { visto = tipo + QString::number(numero); };
    w.Calendario->setDate(vence);
    w.seleccionarNit(m_nit);
    mostrar(&w, QStringLiteral("TFrmPrtPrestamosPago2"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Pago Total Prestamo"));
    QCOMPARE(w.Grid->item(0, 5)->text(), QStringLiteral("1"));   // on the due date: one day
    sinCortes(w.Grid);
    w.Grid->setCurrentCell(0, 0);
    QVERIFY(w.causar());
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT STATUS FROM PRESTAMOS WHERE NUMEROPRESTAMO = 1"))),
             QStringLiteral("P"));
    QVERIFY(visto.startsWith(QStringLiteral("PR")));
}

// The second contabilizar must be refused with the reprocess message, so a month can be charged to
// producidos only once.
void TstLoansWindows::aProducidos()
{
    TFrmPrtPrestamosAProducidos w(db(), nullptr);
    QString mensaje, visto;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    w.verComprobante = [&](const QString &, const QString &tipo, int numero) { visto = tipo + QString::number(numero); };
    // The loan made in liquidacion() falls due a month after today.
    const QDate vence = Db::scalar(db(), QStringLiteral("SELECT MIN(FECHAVENCIMIENTO) FROM PRESTAMOSCUOTAS WHERE "
                                                         "FECHAVENCIMIENTO > ?"), {QDateTime(QDate::currentDate(), QTime(0, 0))})
                            .toDate();
    w.Calendario->setDate(vence);
    mostrar(&w, QStringLiteral("TFrmPrtPrestamosAProducidos"));
    QVERIFY(w.Grid->rowCount() >= 1);
    QVERIFY(w.LblTotal->text().startsWith(QStringLiteral("Total: ")));
    sinCortes(w.Grid);
    if (vence.year() != Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")).toInt())
        return;   // outside the demo's open year: the writer refuses, nothing more to see
    // The voucher type is PP and its number follows the year·1000 + month·10 + 1 form.
    QVERIFY2(w.contabilizar(), qPrintable(mensaje));
    QCOMPARE(visto, QStringLiteral("PP") + QString::number(vence.year() * 1000 + vence.month() * 10 + 1));
    QVERIFY(!w.contabilizar());
    QCOMPARE(mensaje, QStringLiteral("Mes Contabilizado y Cargado a Producidos\nElimine el Comprobante y Reprocese"));
}

// The parameters window loads the demo's company, payment voucher type and capital accounts.
// Saving with an unknown company is refused; saving with 01 stores the new late-payment rate.
void TstLoansWindows::parametrosYAfiliados()
{
    TFrmPrtPrestamosParametros p(db(), nullptr);
    mostrar(&p, QStringLiteral("TFrmPrtPrestamosParametros"));
    QCOMPARE(p.EdtCompania->text(), QStringLiteral("01"));
    QCOMPARE(p.EdtComprobantePago->text(), QStringLiteral("PR"));
    QCOMPARE(p.EdtCapital[2]->text(), QStringLiteral("13250503"));
    QString mensaje;
    p.mostrar = [&](const QString &t) { mensaje = t; };
    p.EdtCompania->setText(QStringLiteral("ZZ9"));
    QVERIFY(!p.guardar());
    QCOMPARE(mensaje, QStringLiteral("La compañía ZZ9 no existe"));
    p.EdtCompania->setText(QStringLiteral("01"));
    p.EdtInteresMora->setText(QStringLiteral("3"));
    QVERIFY(p.guardar());
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT INTERESMORA FROM PRESTAMOSCUENTAS")).toDouble(), 3.0);

    TFrmPrtAfiliados a(db(), nullptr);
    mostrar(&a, QStringLiteral("TFrmPrtAfiliados"));
    QCOMPARE(a.Grid->rowCount(), 3);
    sinCortes(a.Grid);
    // pedirFecha answers the date prompt, so changing the first member's withdrawal cell writes
    // 02/05/2024, paints the row red and stores AFILIADOFONDO 'R'.
    a.pedirFecha = [](const QDate &) { return QDate(2024, 5, 2); };
    a.cambiarFecha(0, TFrmPrtAfiliados::ColRetirado);
    QCOMPARE(a.Grid->item(0, TFrmPrtAfiliados::ColRetirado)->text(), QStringLiteral("02/05/2024"));
    QCOMPARE(a.Grid->item(0, 0)->foreground().color(), QColor(Qt::red));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT AFILIADOFONDO FROM TERCEROS WHERE AFILIADOFONDO = 'R'"))),
             QStringLiteral("R"));
}

// The first account/value pair is the debit and the other three are credits, so 60,000 + 30,000 +
// 9,000 = 99,000 against 100,000 is refused with the 1,000 difference. Raising the last credit to
// 10,000 balances the voucher, which becomes RA 1, and the payable stored totals 30,000, the third
// pair's value.
void TstLoansWindows::retiro()
{
    TFrmPrtRetiroAsociados w(db(), nullptr);
    QString mensaje, visto;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    w.verComprobante = [&](const QString &cia, const QString &tipo, int numero) {
        visto = QStringLiteral("%1 %2 %3").arg(cia, tipo).arg(numero);
    };
    mostrar(&w, QStringLiteral("TFrmPrtRetiroAsociados"));
    QCOMPARE(w.LblTipo->text(), QStringLiteral("RA"));
    QCOMPARE(w.EdtCuenta[0]->text(), QStringLiteral("310505"));
    QCOMPARE(w.EdtCuenta[3]->text(), QStringLiteral("419090"));
    w.EdtNit->setText(QString::number(m_nit, 'f', 0));
    // The date is 15 June of the demo's open year, so the voucher falls inside it.
    w.Calendario->setDate(QDate(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")).toInt(), 6, 15));
    const char *const cuentas[4] = {"23809501", "13250503", "23359501", "42100503"};
    const char *const valores[4] = {"100.000", "60.000", "30.000", "9.000"};
    for (int k = 0; k < 4; ++k) {
        w.EdtCuenta[k]->setText(QString::fromLatin1(cuentas[k]));
        w.EdtValor[k]->setText(QString::fromLatin1(valores[k]));
    }
    QVERIFY(!w.contabilizar());
    QCOMPARE(mensaje, QStringLiteral("El comprobante no cuadra: débito 100.000,00, créditos 99.000,00, diferencia 1.000,00"));
    w.EdtValor[3]->setText(QStringLiteral("10.000"));
    QVERIFY2(w.contabilizar(), qPrintable(mensaje));
    QCOMPARE(visto, QStringLiteral("01 RA 1"));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT SUM(VALOR) FROM CXP WHERE CODIGOCOMPANIA = '01' AND CODIGOTIPODOCUMENTO = 'RA' "
                                             "AND NUMERODOCUMENTO = '1'")).toDouble(), 30000.0);
}

// Campos maps a field name to its editor widget, which the test casts to the expected type. Union
// Libre is stored as code "3", "1.800.000" is stored as 1,800,000, and the dependant's dd/MM/yyyy
// date is stored as a date under ACARGO 1.
void TstLoansWindows::hojaDeVida()
{
    TFrmPrestamosHv w(db(), nullptr);
    QString mensaje, titulo;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    w.previsualizar = [&](BalanceReports::Informe &inf) { titulo = inf.report.title(); };
    QVERIFY(w.cargar(m_nit));
    // Withdrawn in parametrosYAfiliados() (the first member of the list).
    QCOMPARE(w.CmbAfiliado->currentData().toString(), QStringLiteral("R"));
    QCOMPARE(w.EdtFechaRetiro->date(), QDate(2024, 5, 2));
    mostrar(&w, QStringLiteral("TFrmPrestamosHv"));
    auto *civil = qobject_cast<QComboBox *>(w.Campos.value(QStringLiteral("ESTADOCIVIL")));
    QVERIFY(civil);
    civil->setCurrentIndex(civil->findText(QStringLiteral("Union Libre")));
    qobject_cast<QLineEdit *>(w.Campos.value(QStringLiteral("ENTIDADLABORA")))->setText(QStringLiteral("COOPERATIVA UNO"));
    qobject_cast<QLineEdit *>(w.Campos.value(QStringLiteral("ENTIDADSALARIO")))->setText(QStringLiteral("1.800.000"));
    w.BtnAgregarACargo->click();
    w.GridACargo->setItem(0, 0, new QTableWidgetItem(QStringLiteral("TOMAS HIJO")));
    w.GridACargo->setItem(0, 1, new QTableWidgetItem(QStringLiteral("3")));
    w.GridACargo->setItem(0, 2, new QTableWidgetItem(QStringLiteral("05/06/2015")));
    w.Tabs->setCurrentIndex(1);
    GuiHelper::screenshot(&w, QStringLiteral("/tmp/loans_TFrmPrestamosHv_acargo.png"));
    QVERIFY2(w.guardar(), qPrintable(mensaje));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ESTADOCIVIL FROM TERCEROSHV WHERE NIT = ?"), {m_nit})),
             QStringLiteral("3"));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT ENTIDADSALARIO FROM TERCEROSHV WHERE NIT = ?"), {m_nit}).toDouble(), 1800000.0);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT FECHANACIMIENTO FROM TERCEROSHVACARGO WHERE NIT = ? AND ACARGO = 1"), {m_nit})
                 .toDate(), QDate(2015, 6, 5));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT AFILIADOFONDO FROM TERCEROS WHERE NIT = ?"), {m_nit})),
             QStringLiteral("R"));
    // A wrong date in the dependants' grid: refused, nothing changed.
    w.GridACargo->setItem(0, 2, new QTableWidgetItem(QStringLiteral("31/02/2015")));
    QVERIFY(!w.guardar());
    QCOMPARE(mensaje, QStringLiteral("Personas A Cargo, fila 1: fecha no válida 31/02/2015"));
    w.BtnImprimir->click();
    QCOMPARE(titulo, QStringLiteral("SOLICITUD DE AFILIACION"));
    // Read back: what was stored shows again.
    TFrmPrestamosHv otra(db(), nullptr);
    QVERIFY(otra.cargar(m_nit));
    QCOMPARE(qobject_cast<QComboBox *>(otra.Campos.value(QStringLiteral("ESTADOCIVIL")))->currentText(), QStringLiteral("Union Libre"));
    QCOMPARE(otra.GridACargo->rowCount(), 1);
    QCOMPARE(otra.GridACargo->item(0, 0)->text(), QStringLiteral("TOMAS HIJO"));
}

// A full QApplication main, because the slots create and show widgets.
QTEST_MAIN(TstLoansWindows)
#include "tst_loanswindows.moc"
