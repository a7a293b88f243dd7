/*
 * Drives the balance windows through their widgets and public slots against one accounting
 * database, which initTestCase creates and fills with BalanceFixture data. Each window's avisar
 * hook is replaced by a lambda that either records notices or fails the test on them. The static
 * abrirReportes hook and the per-window elegirArchivo hook stand in for reports and file choice,
 * so each outcome is checked through widget state, status messages and SQL counts. QtTest runs the
 * slots in declaration order on the shared connection, so later slots see the balances, snapshots
 * and summary tables written by earlier ones.
 */
#include "BalanceFixture.h"
#include "BalancePrograms.h"
#include "Database.h"
#include "Dispatcher.h"
#include "FallaInyectada.h"
#include "GuiHelper.h"
#include "TestDb.h"
#include "UntActualizaSaldos.h"
#include "UntBalancePrueba.h"
#include "UntBalancePruebaNiif.h"
#include "UntIntegraBalance.h"

#include <QtTest>

class TstBalanceWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void programas();
    void preparacionDesdeLaVentana();
    void niifEHistorico();
    void actualizaSaldos();
    void actualizaSaldosFallida_data();
    void actualizaSaldosFallida();
    void integraBalance();

private:
    // Shared by every slot; created once in initTestCase and kept until the test object is
    // destroyed.
    std::unique_ptr<TestDb::Connection> m_c;
};

void TstBalanceWindows::initTestCase()
{
    // newAccounting gives the path of a fresh accounting database; the connection opens it and the
    // fixture then fills it.
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("ventanas.fdb")));
    BalanceFixture::llenar(m_c->db());
}

void TstBalanceWindows::programas()
{
    registerBalancePrograms();
    QVERIFY(ProgramaRegistrado(40));
    QVERIFY(ProgramaRegistrado(41));
}

void TstBalanceWindows::preparacionDesdeLaVentana()
{
    TFrmBalancePrueba w(m_c->db(), nullptr);
    QStringList avisos;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    int reportes = 0;
    // The hook is static, so it outlives w and must be cleared at the end of the slot; here it
    // only counts each report the window would open.
    TFrmBalancePrueba::abrirReportes = [&reportes](QWidget *) { ++reportes; };
    w.show();
    QCOMPARE(w.compania(), BalanceFixture::kCompania);
    // Index 0 to index 2 gives January to March 2015, as the end date and the status text below
    // confirm.
    w.CbPeriodoInicial->setCurrentIndex(0);
    w.CbPeriodoFinal->setCurrentIndex(2);
    // Preparar stays disabled until the period is confirmed with Datos Correctos.
    QVERIFY(!w.BtnPreparar->isEnabled());
    QTest::mouseClick(w.BtnDatosCorrectos, Qt::LeftButton);
    QVERIFY(w.BtnPreparar->isEnabled());
    QCOMPARE(w.LbFechaFin->text(), QStringLiteral("31/03/2015"));
    // Any change of the period asks for "Datos Correctos" again.
    w.ChkEsfa->setChecked(true);
    QVERIFY(!w.BtnPreparar->isEnabled());
    // Unchecking and confirming again restores the enabled state, so preparation runs with ESFA
    // off.
    w.ChkEsfa->setChecked(false);
    QTest::mouseClick(w.BtnDatosCorrectos, Qt::LeftButton);
    QStringList estados;
    // Connected before the click so that each intermediate status message is kept, not only the
    // last one.
    connect(w.Estado, &QStatusBar::messageChanged, this, [&estados](const QString &m) { estados << m; });
    QTest::mouseClick(w.BtnPreparar, Qt::LeftButton);
    // If this check fails, the collected notices are printed as the reason.
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(QLatin1Char('\n'))));
    QVERIFY(estados.contains(QStringLiteral("Sube Saldos Iniciales Cuentas")));
    QCOMPARE(w.Estado->currentMessage(), QStringLiteral("Balance preparado: Enero A Marzo De 2015 (22 cuentas)"));
    QCOMPARE(reportes, 1);
    // Once the balance is prepared, the button is shown and labelled with the prepared span;
    // clicking it opens the reports again, which raises the count to 2.
    QVERIFY(w.BtnAnterior->isVisible());
    QCOMPARE(w.BtnAnterior->text(), QStringLiteral("&Bance Enero A Marzo De 2015"));
    // Lets pending events be handled before the screenshot is taken.
    QCoreApplication::processEvents();
    GuiHelper::keepScreenshot(&w, QStringLiteral("balance-prueba"));

    QTest::mouseClick(w.BtnAnterior, Qt::LeftButton);
    QCOMPARE(reportes, 2);
    // Another period: "&Anterior" hides, and asking for it is refused.
    w.CbPeriodoFinal->setCurrentIndex(1);
    QVERIFY(!w.BtnAnterior->isVisible());
    // Called directly because the button is hidden; it refuses with a notice naming the prepared
    // span and opens no report, so the count stays at 2.
    w.anterior();
    QCOMPARE(avisos, QStringList{QStringLiteral("No igual al Preparado [Enero A Febrero De 2015]")});
    QCOMPARE(reportes, 2);
    // Cleared so that later windows don't call a lambda that refers to this slot's destroyed
    // counter.
    TFrmBalancePrueba::abrirReportes = nullptr;
}

void TstBalanceWindows::niifEHistorico()
{
    // A one-month balance leaves a snapshot to reload.
    {
        TFrmBalancePrueba w(m_c->db(), nullptr);
        // Any notice while preparing March alone fails the test.
        w.avisar = [](const QString &t) { QFAIL(qPrintable(t)); };
        w.CbPeriodoInicial->setCurrentIndex(2);
        w.CbPeriodoFinal->setCurrentIndex(2);
        // Called directly in place of the buttons; index 2 to index 2 prepares March only.
        w.datosCorrectos();
        w.preparar();
    }
    {
        // Preparing January to March again leaves the NIIF window pointing at that span, while the
        // March snapshot remains.
        TFrmBalancePrueba w(m_c->db(), nullptr);
        w.CbPeriodoInicial->setCurrentIndex(0);
        w.CbPeriodoFinal->setCurrentIndex(2);
        w.datosCorrectos();
        w.preparar();
    }
    TFrmBalancePruebaNiif w(m_c->db(), nullptr);
    QStringList avisos;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("FrmBalancePruebaNiif   Taxonomia"));
    // The NIIF button names the span of the latest preparation.
    QCOMPARE(w.BtnPreparar->text(), QStringLiteral("&Bance Enero A Marzo De 2015(Preparar Niif)"));
    QTest::mouseClick(w.BtnPreparar, Qt::LeftButton);
    QCOMPARE(w.GrdBalance->rowCount(), 20);
    QCOMPARE(w.GrdBalance->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(w.GrdBalance->item(0, 5)->text(), QStringLiteral("6.050,00"));
    GuiHelper::keepScreenshot(&w, QStringLiteral("balance-niif"));

    // Only the one-month preparation left a history entry, labelled year - month.
    QCOMPARE(w.LstHistorico->count(), 1);
    QCOMPARE(w.LstHistorico->item(0)->text(), QStringLiteral("2015 - 03"));
    // Reloading entry 0 switches the window to the March snapshot, which the button text then
    // names.
    w.recargarHistorico(0);
    QVERIFY(avisos.isEmpty());
    QCOMPARE(w.BtnPreparar->text(), QStringLiteral("&Bance Marzo De 2015(Preparar Niif)"));
}

void TstBalanceWindows::actualizaSaldos()
{
    TFrmActualizaSaldos w(m_c->db(), nullptr);
    w.avisar = [](const QString &t) { QFAIL(qPrintable(t)); };
    QCOMPARE(w.windowTitle(), QStringLiteral("ACTUALIZACIÒN DE SALDOS"));
    // Default choice is ChkCuenta and ChkCuentaNit checked and ChkPlaca unchecked, so the click
    // refreshes the two tables named in the status message.
    QVERIFY(w.ChkCuenta->isChecked() && w.ChkCuentaNit->isChecked() && !w.ChkPlaca->isChecked());
    QTest::mouseClick(w.BtnActualizar, Qt::LeftButton);
    QCOMPARE(w.Estado->currentMessage(), QStringLiteral("Actualizadas: SUMATORIAPORCUENTA, SUMATORIAPORNIT"));
    // Confirms that the SUMATORIAPORNIT table really received rows.
    QVERIFY(Db::scalar(m_c->db(), QStringLiteral("SELECT COUNT(*) FROM SUMATORIAPORNIT")).toInt() > 0);
}

// A refused table is left as it was (never emptied) and the user is told
// which table and why; the tables refreshed before it stay refreshed.
void TstBalanceWindows::actualizaSaldosFallida_data()
{
    // tabla is the table made to fail, placa sets the plate checkbox, and inicio and fin are the
    // expected start and end of the single notice; an empty fin matches any ending.
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<bool>("placa");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fin");
    QTest::newRow("placa: se anota y sigue")
        << "SUMATORIAPORPLACA" << true << "No se actualizaron estas tablas; quedaron como estaban:\nSUMATORIAPORPLACA: "
        << "";
    QTest::newRow("tercero: detiene la actualización")
        << "SUMATORIAPORNIT" << false
        << "No se actualizó SUMATORIAPORNIT; quedó como estaba y no se siguió con las demás tablas:\n"
        << "\nSí se actualizaron: SUMATORIAPORCUENTA";
}

void TstBalanceWindows::actualizaSaldosFallida()
{
    QFETCH(QString, tabla);
    QFETCH(bool, placa);
    QFETCH(QString, inicio);
    QFETCH(QString, fin);
    TFrmActualizaSaldos w(m_c->db(), nullptr);
    QStringList avisos;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    w.ChkPlaca->setChecked(placa);
    // A first run without a fault fills the table, so there is a row count to compare against.
    QTest::mouseClick(w.BtnActualizar, Qt::LeftButton);
    QVERIFY(avisos.isEmpty());
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla);
    const int filas = Db::scalar(m_c->db(), contar).toInt();
    QVERIFY(filas > 0);
    {
        // The injected INSERT failure on tabla lasts only for this scope, so the count below runs
        // without it.
        FallaInyectada falla(m_c->db(), tabla, QStringLiteral("INSERT"));
        QTest::mouseClick(w.BtnActualizar, Qt::LeftButton);
    }
    // The failed run gives exactly one notice, and it must carry the text "falla de prueba".
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos.at(0).startsWith(inicio), qPrintable(avisos.at(0)));
    QVERIFY2(avisos.at(0).contains(QLatin1String("falla de prueba")), qPrintable(avisos.at(0)));
    QVERIFY2(avisos.at(0).endsWith(fin), qPrintable(avisos.at(0)));
    // The row count is the same as before the failed run, so the refused table was not emptied.
    QCOMPARE(Db::scalar(m_c->db(), contar).toInt(), filas);
}

void TstBalanceWindows::integraBalance()
{
    // A second accounting database acts as the other company's file.
    const QString otra = TestDb::newAccounting(QStringLiteral("integrar.fdb"));
    {
        // The scope closes this connection before the window opens the same file.
        TestDb::Connection o(otra);
        Db::exec(o.db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                        "CEDULAREVISOR, CEDULACONTADOR) VALUES ('07', 'SUCURSAL', '11001', 0, 0, 0)"));
        // One balance row for account 999905, with a balance of 10, under company 07.
        Db::exec(o.db(), QStringLiteral("INSERT INTO BALANCES (CODIGOCOMPANIA, CUENTA, SALDOINICIAL, MOVIMIENTODEBITO, "
                                        "MOVIMIENTOCREDITO, MOVIMIENTO, NIVEL, SALDO) "
                                        "VALUES ('07', '999905', 0, 10, 0, 'S', '4', 10)"));
    }
    TFrmIntegraBalance w(m_c->db(), BalanceFixture::kCompania, nullptr);
    QStringList avisos;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    // Returns the second database's path in place of a file dialog.
    w.elegirArchivo = [otra] { return otra; };
    QCOMPARE(w.windowTitle(), QStringLiteral("Integrar Balances Otra Cia."));
    // Processing stays disabled until Buscar has loaded the other file's companies; the combo then
    // lists the single company 07.
    QVERIFY(!w.BtnProcesar->isEnabled());
    QTest::mouseClick(w.BtnBuscar, Qt::LeftButton);
    QCOMPARE(w.CbCompaniaOtra->count(), 1);
    QVERIFY(w.BtnProcesar->isEnabled());
    QTest::mouseClick(w.BtnProcesar, Qt::LeftButton);
    QCOMPARE(avisos, QStringList{QStringLiteral("TERMINO CORECTAMENTE!!!!! Esta Operacion no se debe \" REPETIR \"")});
    // The other company's account now appears under the fixture company with the same balance of
    // 10.
    QCOMPARE(Db::scalar(m_c->db(), QStringLiteral("SELECT SALDO FROM BALANCES WHERE CODIGOCOMPANIA = ? AND "
                                                  "CUENTA = '999905'"),
                        {BalanceFixture::kCompania})
                 .toDouble(),
             10.0);
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TstBalanceWindows)
#include "tst_balancewindows.moc"
