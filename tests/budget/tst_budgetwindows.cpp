/*
 * Drives the initial budget, budget and cost-centre report windows on a fresh copy of the demo
 * accounting database, each shown offscreen at 1366x768 through mostrar, which also screenshots
 * it. Each slot swaps the window's mostrar and previsualizar callbacks for lambdas that catch the
 * last message and the rendered report text, then clicks buttons and checks the grid, the database
 * and that text. All slots share the one connection opened in initTestCase and run in declaration
 * order, so rows written by one slot are seen by the next.
 */
#include "Database.h"
#include "Engine.h"
#include "GuiHelper.h"
#include "Presupuesto.h"
#include "Sinks.h"
#include "TestDb.h"
#include "UntInformesPorCostos.h"
#include "UntPresupuesto.h"
#include "UntPresupuestoInicial.h"

#include <QtTest>

// The budget windows and the cost-centre window on the demo, offscreen at
// 1366x768: what they show, their columns whole, and their buttons.
class TstBudgetWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void presupuestoInicial();
    void presupuesto();
    void informesPorCostos();

private:
    // Valid only after initTestCase has set m_c.
    QSqlDatabase db() const { return m_c->db(); }
    void mostrar(QWidget *w, const QString &nombre);
    std::unique_ptr<TestDb::Connection> m_c;
};

void TstBudgetWindows::initTestCase()
{
    // One database for the whole test case; the Connection lives until the test object is
    // destroyed.
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("ventanas-presupuesto.fdb"), true));
}

// Waiting for exposure before the screenshot means the grid has its real size when the caller
// measures its columns. A failed QVERIFY here returns from mostrar only, and the calling slot
// carries on.
void TstBudgetWindows::mostrar(QWidget *w, const QString &nombre)
{
    w->resize(1366, 768);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    GuiHelper::screenshot(w, QStringLiteral("/tmp/budget_%1.png").arg(nombre));
    GuiHelper::keepScreenshot(w, nombre);
}

void TstBudgetWindows::presupuestoInicial()
{
    TFrmPresupuestoInicial w(db(), nullptr);
    QString mensaje;
    // Every message the window would show lands in mensaje, overwriting the previous one, so later
    // checks read the last message.
    w.mostrar = [&](const QString &t) { mensaje = t; };
    mostrar(&w, QStringLiteral("TFrmPresupuestoInicial"));
    QVERIFY(w.Grid->rowCount() >= 10);
    QCOMPARE(w.Grid->horizontalHeaderItem(TFrmPresupuestoInicial::ColNombre)->text(), QStringLiteral("Descripciòn Cuenta"));
    QCOMPARE(w.Grid->horizontalHeaderItem(TFrmPresupuestoInicial::ColEnero)->text(), QStringLiteral("Enero"));
    QCOMPARE(w.EdtValor->text(), QStringLiteral("1"));
    // clippedColumns lists the columns whose contents do not fit; the list goes into the failure
    // message.
    const QStringList cortadas = GuiHelper::clippedColumns(w.Grid);
    QVERIFY2(cortadas.isEmpty(), qPrintable(cortadas.join(QStringLiteral("; "))));

    // The first row: its account and cost centre in the status bar; distribute 1,000,000 and save.
    w.Grid->setCurrentCell(0, TFrmPresupuestoInicial::ColCuenta);
    // More than eight characters means at least two after the seven of "Cuenta ", so an account is
    // actually shown.
    QVERIFY(w.LblCuenta->text().startsWith(QStringLiteral("Cuenta ")));
    QVERIFY(w.LblCuenta->text().size() > 8);
    QVERIFY(w.LblCentro->text().startsWith(QStringLiteral("C Costos ")));
    // The value is typed with dots as thousand separators, matching the 83.333,33 the grid
    // displays.
    w.EdtValor->setText(QStringLiteral("1.000.000"));
    QTest::mouseClick(w.BtnDistribuir, Qt::LeftButton);
    // ColEnero + 5 is June: 1,000,000 spread over twelve months gives 83,333.33 per month.
    QCOMPARE(w.Grid->item(0, TFrmPresupuestoInicial::ColEnero + 5)->text(), QStringLiteral("83.333,33"));
    QTest::mouseClick(w.BtnGuardar, Qt::LeftButton);
    QVERIFY2(mensaje.isEmpty(), qPrintable(mensaje));
    const QString cuenta = w.filas().at(0).cuenta, centro = w.filas().at(0).centroCosto;
    // The saved June value is the unrounded 1,000,000 / 12, not the two decimals shown in the
    // grid.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT JUNIOPPTO FROM PRESUPUESTO WHERE CODIGOCOMPANIA = '01' AND VIGENCIA = ? "
                                             "AND CUENTA = ? AND CODIGOCOSTOS = ?"),
                        {w.vigencia(), cuenta, centro})
                 .toDouble(),
             83333.333333333333);

    // A row that cannot be saved: nothing is written and the user reads why.
    const int antes = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PRESUPUESTO")).toInt();
    // The added row is the last, so its number in the message equals rowCount; saving it must
    // leave PRESUPUESTO's row count as before.
    QTest::mouseClick(w.BtnAgregar, Qt::LeftButton);
    QTest::mouseClick(w.BtnGuardar, Qt::LeftButton);
    QCOMPARE(mensaje, QStringLiteral("Fila %1: falta la cuenta").arg(w.Grid->rowCount()));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PRESUPUESTO")).toInt(), antes);

    // "Imprimir": the initial budget.
    QString texto;
    // A QVERIFY inside the lambda returns from the lambda only, so a failed render shows up both
    // here and as missing text below.
    w.previsualizar = [&](BalanceReports::Informe &inf) {
        Rpt::TextSink sink;
        QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
        texto = sink.text();
    };
    QTest::mouseClick(w.BtnImprimir, Qt::LeftButton);
    QVERIFY2(texto.contains(QStringLiteral("PRESUPUESTO")) && texto.contains(QStringLiteral("Total Cuenta")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("83.333")));
}

void TstBudgetWindows::presupuesto()
{
    TFrmPresupuesto w(db(), nullptr);
    QString mensaje;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    mostrar(&w, QStringLiteral("TFrmPresupuesto"));
    QVERIFY(w.Grid->rowCount() >= 10);
    QCOMPARE(w.CmbPeriodo->currentText(), QStringLiteral("01"));
    QCOMPARE(w.CmbPeriodo->count(), 12);
    const QStringList cortadas = GuiHelper::clippedColumns(w.Grid);
    QVERIFY2(cortadas.isEmpty(), qPrintable(cortadas.join(QStringLiteral("; "))));
    // Every January actual is zeroed first, so a non-zero count below shows that Actualizar wrote
    // them.
    Db::exec(db(), QStringLiteral("UPDATE PRESUPUESTO SET ENEROREAL = 0"));
    QTest::mouseClick(w.BtnActualizar, Qt::LeftButton);
    QVERIFY2(mensaje.startsWith(QStringLiteral("Termino Correctamente")), qPrintable(mensaje));
    QVERIFY(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PRESUPUESTO WHERE ENEROREAL <> 0")).toInt() > 0);
    QString texto;
    w.previsualizar = [&](BalanceReports::Informe &inf) {
        Rpt::TextSink sink;
        QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
        texto = sink.text();
    };
    // Index 10 is the eleventh period, November, whose name the report heading carries.
    w.CmbPeriodo->setCurrentIndex(10);
    QTest::mouseClick(w.BtnInforme, Qt::LeftButton);
    QVERIFY2(texto.contains(QStringLiteral("PRESUPUESTO DE GASTOS PERIODO De :Nobiembre")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("TOTALES")));
}

void TstBudgetWindows::informesPorCostos()
{
    TFrmInformesPorCostos w(db(), nullptr);
    QString mensaje;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    mostrar(&w, QStringLiteral("TFrmInformesPorCostos"));
    QCOMPARE(w.EdtCodigo[0]->text(), QStringLiteral("11"));
    QCOMPARE(w.EdtTitulo[0]->text(), QStringLiteral("ADMINISTRACIÓN"));
    QCOMPARE(w.EdtTitulo[6]->text(), QString());
    QCOMPARE(w.SpnNivel->value(), 2);
    QVERIFY(w.LblPlano->text().startsWith(QStringLiteral("Path Archivo Plano ")));
    QVERIFY(w.LblPlano->text().endsWith(QStringLiteral("Acumulado.Text")));
    // Level 1 (no demo centre has one character) empties the slots; back to 2 takes the demo's.
    w.SpnNivel->setValue(1);
    QCOMPARE(w.EdtCodigo[0]->text(), QString());
    // The slots refilled for the level differ from the opening ones: code 01 instead of 11, and
    // the title without its accent.
    w.SpnNivel->setValue(2);
    QCOMPARE(w.EdtCodigo[0]->text(), QStringLiteral("01"));
    QCOMPARE(w.EdtTitulo[0]->text(), QStringLiteral("ADMINISTRACION"));
    QCOMPARE(w.EdtCodigo[7]->text(), QStringLiteral("08"));

    // toInt gives 0 on a non-number, so the bound also catches an empty or unparsable label.
    const int ano = w.LblVigencia->text().toInt();
    QVERIFY(ano > 2000);
    w.EdtFechaDe->setDate(QDate(ano, 1, 1));
    w.EdtFechaA->setDate(QDate(ano, 3, 31));
    // The text file goes to the test directory, and Acumulado must write more than 100 bytes to
    // it.
    w.setPlano(TestDb::tarvoDir() + QStringLiteral("/Acumulado.Text"));
    QString texto;
    w.previsualizar = [&](BalanceReports::Informe &inf) {
        Rpt::TextSink sink;
        QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
        texto = sink.text();
    };
    QTest::mouseClick(w.BtnAcumulado, Qt::LeftButton);
    QVERIFY2(mensaje.isEmpty(), qPrintable(mensaje));
    QVERIFY2(texto.contains(QStringLiteral("MOVIMIENTO DE CENTRO DE COSTOS")) && texto.contains(QStringLiteral("ADMINISTRACION")),
             qPrintable(texto));
    QVERIFY(QFileInfo(w.plano()).size() > 100);
    QTest::mouseClick(w.BtnBalanceCostos, Qt::LeftButton);
    QVERIFY(texto.contains(QStringLiteral("BALANCE DE COSTOS")));
    QVERIFY(texto.contains(QStringLiteral("Utillidad")));
    QTest::mouseClick(w.BtnHojaCostos, Qt::LeftButton);
    QVERIFY2(mensaje.isEmpty(), qPrintable(mensaje));
    // Hoja de costos writes a file whose path ultimoArchivo returns; the file is removed so runs
    // leave nothing behind.
    QVERIFY(QFileInfo::exists(w.ultimoArchivo()));
    QFile::remove(w.ultimoArchivo());
}

// A full application, since the slots create and show widgets.
QTEST_MAIN(TstBudgetWindows)
#include "tst_budgetwindows.moc"
