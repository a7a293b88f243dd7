/*
 * Drives the billing windows over one demo accounting database that initTestCase opens and every
 * slot shares, so rows one slot writes (such as the invoices booked in facturacion) are still
 * there for later slots. Each window is sized, shown and captured first, then worked through its
 * public widgets and its replaceable function members instead of real dialogs. Previews are
 * rendered into a text sink so the tests can search the report text, and messages that should not
 * appear fail the test.
 */
#include "GuiHelper.h"
#include "TestDb.h"
#include "BillingPrograms.h"
#include "UntAlumnos.h"
#include "UntAuxiliaresEnt.h"
#include "UntExtractoVehiculos.h"
#include "UntInmueblesCatalogo.h"
#include "UntInmueblesFactura.h"
#include "UntInmueblesRecibo.h"
#include "DateBox.h"
#include "Sinks.h"

#include <QTemporaryDir>
#include <QtTest>

// The property, student and vehicle-statement windows over the demo data,
// offscreen at 1366x768.
class TstBillingWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Connection> m_con;
    // Valid only after initTestCase has created m_con.
    QSqlDatabase db() const { return m_con->db(); }
    // Runs a single-value query and reads it as an int, used to count rows a window wrote.
    int contar(const QString &sql) const { return Db::scalar(db(), sql).toInt(); }

    static void mostrarA(QWidget *w, const QString &nombre)
    {
        // The size is set before show so the layout and the clipped-column checks that follow see
        // the target geometry.
        w->resize(1366, 768);
        w->show();
        // Waits for exposure so the screenshots capture a painted window.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        GuiHelper::keepScreenshot(w, nombre);
        // The second copy goes to a fixed path named after the window, e.g.
        // /tmp/billing-inmuebles.png.
        GuiHelper::screenshot(w, QStringLiteral("/tmp/billing-%1.png").arg(nombre));
    }

private slots:
    // The true flag loads the demo data; the other suite passes false for an empty database.
    void initTestCase() { m_con = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("v.fdb"), true)); }

    void registro()
    {
        TFrmInmueblesCatalogo w(db(), nullptr);
        mostrarA(&w, QStringLiteral("inmuebles"));
        QCOMPARE(w.Grid->rowCount(), 11);   // the ended contract hidden
        // On failure the message lists the clipped columns one per line.
        QVERIFY2(GuiHelper::clippedColumns(w.Grid).isEmpty(), qPrintable(GuiHelper::clippedColumns(w.Grid).join(QLatin1Char('\n'))));
        // contract 5 is in arrears: red
        int fila5 = -1;
        // Finds the row by its first-column text rather than assuming grid order; a later match
        // overwrites an earlier one.
        for (int f = 0; f < w.Grid->rowCount(); ++f)
            if (w.Grid->item(f, 0)->text() == QLatin1String("5"))
                fila5 = f;
        QVERIFY(fila5 >= 0);
        QCOMPARE(w.Grid->item(fila5, 0)->background().color(), QColor(0xF5, 0xB0, 0xB0));
        // Unchecking shows the ended contract as well, giving 12 rows.
        w.ChkFinalizados->setChecked(false);
        QCOMPARE(w.Grid->rowCount(), 12);

        // Replaces the range dialog: returns the index of that label in the offered list, or -1 if
        // it is absent.
        w.elegirRango = [](const QStringList &r) { return int(r.indexOf(QStringLiteral("De 1.000.000 a 2.000.000"))); };
        w.filtrarColumna(TFrmInmueblesCatalogo::ColCanon, QStringLiteral("X"));
        QStringList n;
        for (int f = 0; f < w.Grid->rowCount(); ++f)
            n << w.Grid->item(f, 0)->text();
        // These are the contracts whose demo rents fall between 1.35M and 1.95M, the same set
        // filtrosDelRegistro expects for De1a2M.
        QCOMPARE(n, (QStringList{"2", "4", "5", "8", "10", "12"}));
        // Clearing the filter brings back all 12 rows, since the ended contract is still shown.
        w.filtroX();
        QCOMPARE(w.Grid->rowCount(), 12);

        // "Nuevo Inmueble" closed at once leaves no empty contract behind
        int abierto = 0;
        // Intercepts the editor so nothing opens; records the contract number it was given.
        w.abrirContrato = [&](int c) { abierto = c; };
        w.nuevo();
        // Number 13 is offered, yet the table still holds 12 rows afterwards.
        QCOMPARE(abierto, 13);
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM INMUEBLES")), 12);
    }

    void facturacion()
    {
        TFrmInmueblesFactura w(db(), nullptr);
        mostrarA(&w, QStringLiteral("factura"));
        QCOMPARE(w.Grid->rowCount(), 11);
        QVERIFY2(GuiHelper::clippedColumns(w.Grid).isEmpty(), qPrintable(GuiHelper::clippedColumns(w.Grid).join(QLatin1Char('\n'))));
        w.ChkTodos->setChecked(true);
        w.ChkContabilizar->setChecked(true);
        QString texto;
        // Renders the preview to text instead of showing it, so the barcode text can be checked.
        w.previsualizar = [&](BalanceReports::Informe &inf) {
            Rpt::TextSink s;
            Rpt::render(inf.report, *inf.fuente, s);
            texto = s.text();
        };
        // The first run must report nothing; any message fails the test.
        w.mostrar = [](const QString &m) { QFAIL(qPrintable(m)); };
        w.generar();
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'FAI'")), 11);
        // The readable form of contract 9's code: tenant 80308353 padded to 12 digits after
        // (8020), amount 1,396,000 padded to 12 after (39).
        QVERIFY(texto.contains(QStringLiteral("(415)7701234567890(8020)000080308353(39)000001396000(96)")));
        // again: asks, and No writes nothing
        QString pregunta;
        // The second run finds invoices already booked and asks; answering false keeps the booked
        // rows as they are.
        w.confirmar = [&](const QString &p) { pregunta = p; return false; };
        // Messages from the declined run are allowed now.
        w.mostrar = [](const QString &) {};
        w.generar();
        QVERIFY(pregunta.contains(QStringLiteral("1, 2, 3")));
    }

    void recibo()
    {
        TFrmInmueblesRecibo w(db(), nullptr);
        mostrarA(&w, QStringLiteral("recibo"));
        // Entering the tenant's id fills the grid with its single contract; 1.358.000,00 is
        // contract 9's receipt amount.
        w.EdCliente->setText(QStringLiteral("80308353"));
        QCOMPARE(w.Grid->rowCount(), 1);
        QCOMPARE(w.LblTotal->text(), QStringLiteral("TOTAL .: 1.358.000,00"));
        QVERIFY(GuiHelper::clippedColumns(w.Grid).isEmpty());
        // A balance with a stray letter is rejected through mostrar before any report is built.
        w.EdSaldo->setText(QStringLiteral("1.000,5x"));
        QString aviso;
        w.mostrar = [&](const QString &m) { aviso = m; };
        w.generar();
        QVERIFY(aviso.startsWith(QStringLiteral("Saldo no válido")));
        w.EdSaldo->setText(QStringLiteral("500.000"));
        QString texto;
        w.previsualizar = [&](BalanceReports::Informe &inf) {
            Rpt::TextSink s;
            Rpt::render(inf.report, *inf.fuente, s);
            texto = s.text();
        };
        w.generar();
        // 1,358,000 plus the 500,000 balance gives 1,858,000.
        QVERIFY2(texto.contains(QStringLiteral("1.858.000,00")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("DAVIVIENDA CONVENIO")));
    }

    void alumnos()
    {
        TFrmAlumnos w(db(), QStringLiteral("01"), nullptr);
        mostrarA(&w, QStringLiteral("alumnos"));
        QCOMPARE(w.Grid->rowCount(), 5);
        QVERIFY(GuiHelper::clippedColumns(w.Grid).isEmpty());
        // Period 12 sets the title to the Spanish month name and the company's year.
        w.CbPeriodo->setCurrentText(QStringLiteral("12"));
        const int ano = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"))).toInt();
        QCOMPARE(w.EdTitulo->text(), QStringLiteral("diciembre De %1").arg(ano));
        w.confirmar = [](const QString &) { return false; };
        w.facturar();
        // Declining writes no movements under voucher number year*100+12, e.g. 202412 for 2024.
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE NUMEROCOMPROBANTE = %1").arg(ano * 100 + 12)), 0);
        QString pregunta;
        w.confirmar = [&](const QString &p) { pregunta = p; return true; };
        int visto = 0;
        // Records the voucher number the window asks to show.
        w.verComprobante = [&](const QString &, int n) { visto = n; };
        w.mostrar = [](const QString &m) { QFAIL(qPrintable(m)); };
        w.facturar();
        QCOMPARE(pregunta, QStringLiteral("Esta seguro(a) que Quiere Contabilizar ? "));
        QCOMPARE(visto, ano * 100 + 12);
    }

    void botonDelAuxiliar()
    {
        registerBillingPrograms();
        TFrmAuxiliaresEnt aux(db(), nullptr);
        QVERIFY(aux.BtnVehiculos->isEnabled());
        QCOMPARE(aux.BtnVehiculos->text(), QStringLiteral("Extracto de Vehiculos"));
        // The static hook is cleared afterwards so later code in this process does not call
        // through it.
        TFrmAuxiliaresEnt::abrirExtractoVehiculos = nullptr;
    }

    void extracto()
    {
        // A separate vehicles database; its connection closes when this slot returns.
        TestDb::Connection veh(TestDb::newVehicles(QStringLiteral("veh.fdb"), true));
        TFrmExtractoVehiculos w(db(), veh.db(), QStringLiteral("01"), nullptr);
        mostrarA(&w, QStringLiteral("extracto"));
        const int ano = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"))).toInt();
        w.DtDe->setDate(QDate(ano, 1, 1));
        w.DtA->setDate(QDate(ano, 1, 31));
        w.EdPlaca->setText(QStringLiteral("WHN585"));
        QString texto;
        w.previsualizar = [&](BalanceReports::Informe &inf) {
            Rpt::TextSink s;
            Rpt::render(inf.report, *inf.fuente, s);
            texto = s.text();
        };
        // The report goes through the replaced previsualizar, which fills texto.
        w.extracto(true);
        QVERIFY(texto.contains(QStringLiteral("EXTRACTO No. 1")));
        QVERIFY(texto.contains(QStringLiteral("WHN585")));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstBillingWindows)
#include "tst_billingwindows.moc"
