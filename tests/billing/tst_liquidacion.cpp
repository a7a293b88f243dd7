/*
 * Checks the rental billing arithmetic of Inmuebles against fixed rates and one fixed contract,
 * then the payment slip codes, the pension period helpers, the contract colour and the property
 * kind text. parametros() and contrato() return fresh values on each call, and each test changes
 * only the fields it varies, so no state passes between slots. The data-driven slots pair a _data
 * table with a body that reads each column through QFETCH or compares against it by name with
 * QTEST.
 */
#include "Inmuebles.h"
#include "InmueblesReport.h"
#include "Pensiones.h"

#include <QtTest>

// The amounts of a property invoice and of a stand-alone receipt, and the
// payment slip codes, from the figures a bookkeeper checks by hand.
class TstLiquidacion : public QObject
{
    Q_OBJECT

    static Inmuebles::Parametros parametros()
    {
        Inmuebles::Parametros p;
        p.porcentajeRete = 3.5;
        p.porcentajeReteIca = 0.966;
        p.porcentajeReteIva = 15;
        p.porcentajeIva = 19;
        // Four due days and four surcharge percentages, one pair per payment slot; the first slot
        // carries no surcharge.
        p.dia = {5, 10, 15, 20};
        p.diaPor = {0, 10, 15, 20};
        return p;
    }
    static Inmuebles::Contrato contrato()
    {
        // With these figures the base invoice is 1,000,000 rent + 190,000 VAT + 200,000
        // administration + 38,000 of its VAT + 3,000 bank charges - 35,000 withholding (3.5 % of
        // the rent) = 1,396,000.
        Inmuebles::Contrato c;
        c.cannon = 1000000;
        c.cannonIva = 19;
        c.administracion = 200000;
        c.administracionIva = 19;
        c.gastosBancarios = 3000;
        c.retencion = true;
        return c;
    }

private slots:
    // Each later slot adds its diaPor percentage of the rent: 10 % gives pago2 = pago1 + 100,000
    // and 20 % gives pago4 = pago1 + 200,000. With admBase the withholding base becomes 1,200,000,
    // so 3.5 % gives 42,000 and pago1 drops to 1,389,000.
    void factura_data()
    {
        QTest::addColumn<bool>("admBase");
        QTest::addColumn<bool>("ica");
        QTest::addColumn<bool>("reteIva");
        QTest::addColumn<double>("ivaCannon");
        QTest::addColumn<double>("ivaAdm");
        QTest::addColumn<double>("retencion");
        QTest::addColumn<double>("reteIca");
        QTest::addColumn<double>("reteIvaV");
        QTest::addColumn<double>("pago1");
        QTest::addColumn<double>("pago2");
        QTest::addColumn<double>("pago4");
        QTest::newRow("retencion sobre el canon") << false << false << false << 190000.0 << 38000.0 << 35000.0 << 0.0
                                                  << 0.0 << 1396000.0 << 1496000.0 << 1596000.0;
        QTest::newRow("administracion en la base") << true << false << false << 190000.0 << 38000.0 << 42000.0 << 0.0
                                                    << 0.0 << 1389000.0 << 1489000.0 << 1589000.0;
        // 0.966 % of 1,000,000 = 9,660; 15 % of 190,000 = 28,500
        QTest::newRow("con reteica y reteiva") << false << true << true << 190000.0 << 38000.0 << 35000.0 << 9660.0
                                               << 28500.0 << 1357840.0 << 1457840.0 << 1557840.0;
        // base 1,200,000: ICA 11,592; VAT base 228,000: 34,200
        QTest::newRow("todo sobre canon y administracion") << true << true << true << 190000.0 << 38000.0 << 42000.0
                                                           << 11592.0 << 34200.0 << 1343208.0 << 1443208.0
                                                           << 1543208.0;
    }
    void factura()
    {
        QFETCH(bool, admBase);
        QFETCH(bool, ica);
        QFETCH(bool, reteIva);
        Inmuebles::Contrato c = contrato();
        c.admMinBase = admBase;
        c.reteIca = ica;
        c.reteIva = reteIva;
        // Billing month 3 of 2026; the pago columns map to indexes 0, 1 and 3, so the third slot
        // is not checked here.
        const Inmuebles::Liquidacion l = Inmuebles::liquidar(c, parametros(), 3, 2026);
        QTEST(l.ivaCannon, "ivaCannon");
        QTEST(l.ivaAdministracion, "ivaAdm");
        QTEST(l.retencion, "retencion");
        QTEST(l.reteIca, "reteIca");
        QTEST(l.reteIva, "reteIvaV");
        QTEST(l.pago[0], "pago1");
        QTEST(l.pago[1], "pago2");
        QTEST(l.pago[3], "pago4");
    }

    void pagosHasta()
    {
        Inmuebles::Parametros p = parametros();
        p.dia = {5, 10, 15, 31};
        // Month 4 puts the fourth due day past the month's end; the other slot dates keep the
        // billing month and year.
        const Inmuebles::Liquidacion l = Inmuebles::liquidar(contrato(), p, 4, 2026);
        QCOMPARE(l.pagoHasta[0], QDate(2026, 4, 5));
        QCOMPARE(l.pagoHasta[2], QDate(2026, 4, 15));
        QCOMPARE(l.pagoHasta[3], QDate(2026, 4, 30));   // April has no 31st
    }

    void sinRecargoRepiteValores()
    {
        Inmuebles::Parametros p = parametros();
        // With every surcharge at 0 all four slots carry the same 1,396,000, so the codes differ
        // only in their date part.
        p.diaPor = {0, 0, 0, 0};
        const Inmuebles::Liquidacion l = Inmuebles::liquidar(contrato(), p, 3, 2026);
        const auto c = InmueblesReport::codigos(QStringLiteral("7701234567890"), 123456789, l.pago, l.pagoHasta);
        QCOMPARE(int(c.size()), 4);
        // The readable form pads the reference and the value with zeros to twelve digits and
        // writes the due date as yyyyMMdd: 20 March for the fourth slot, 5 March for the first.
        QCOMPARE(c[3].readable, QStringLiteral("(415)7701234567890(8020)000123456789(39)000001396000(96)20260320"));
        QCOMPARE(c[0].readable, QStringLiteral("(415)7701234567890(8020)000123456789(39)000001396000(96)20260305"));
    }

    // A receipt's total is rent + VAT + administration + bank charges - withholding, with no VAT
    // on administration: 1,000,000 + 190,000 + 200,000 + 3,000 - 35,000 = 1,358,000; valor2 adds
    // the second slot's 10 % of the rent.
    void recibo_data()
    {
        QTest::addColumn<bool>("admBase");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<double>("iva");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("valor2");
        // VAT from the parameters' rate on the rent only: 190,000
        QTest::newRow("sin saldo") << false << 0.0 << 190000.0 << 1358000.0 << 1458000.0;
        // The balance owed is added whole to the total and to the slot values: 1,358,000 + 500,000
        // = 1,858,000.
        QTest::newRow("con saldo") << false << 500000.0 << 190000.0 << 1858000.0 << 1958000.0;
        // VAT on 1,200,000: 228,000; withholding 42,000
        QTest::newRow("administracion en la base") << true << 0.0 << 228000.0 << 1389000.0 << 1489000.0;
    }
    void recibo()
    {
        QFETCH(bool, admBase);
        QFETCH(double, saldo);
        Inmuebles::Contrato c = contrato();
        c.admMinBase = admBase;
        const Inmuebles::Recibo r = Inmuebles::liquidarRecibo(c, parametros(), saldo);
        QTEST(r.iva, "iva");
        QTEST(r.total, "total");
        QTEST(r.valor[1], "valor2");
    }

    void codigoDelEjemplo()
    {
        PaymentSlipCode c;
        QVERIFY(paymentSlipCode(QStringLiteral("7701234567890"), 123456789, 1396000, QDate(2026, 3, 10), &c));
        // The notation form drops the parentheses and puts a literal backslash-1 after the
        // reference and after the value, while the company code runs straight into 8020.
        QCOMPARE(c.notation, QStringLiteral("41577012345678908020000123456789\\139000001396000\\19620260310"));
        QCOMPARE(c.readable, QStringLiteral("(415)7701234567890(8020)000123456789(39)000001396000(96)20260310"));
    }

    // Reference and value arrive as doubles and are rounded to the nearest integer before padding:
    // 123,456,789.6 becomes 123456790 and 1,395,999.5 becomes 1396000.
    void referenciaRedondeada_data()
    {
        QTest::addColumn<double>("nit");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("legible");
        QTest::newRow("nit con fraccion") << 123456789.6 << 1396000.0
                                          << QStringLiteral("(415)7701234567890(8020)000123456790(39)000001396000(96)20260310");
        QTest::newRow("valor con centavos") << 123456789.0 << 1395999.5
                                            << QStringLiteral("(415)7701234567890(8020)000123456789(39)000001396000(96)20260310");
    }
    void referenciaRedondeada()
    {
        QFETCH(double, nit);
        QFETCH(double, valor);
        PaymentSlipCode c;
        QVERIFY(paymentSlipCode(QStringLiteral("7701234567890"), nit, valor, QDate(2026, 3, 10), &c));
        QTEST(c.readable, "legible");
    }

    void periodoDePensiones_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<int>("ano");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QDate>("fecha");
        // The period number is year * 100 + month (2024 and 12 give 202412), and the period date
        // is the 5th of that month.
        QTest::newRow("diciembre") << QStringLiteral("12") << 2024 << 202412 << QDate(2024, 12, 5);
        QTest::newRow("marzo") << QStringLiteral("03") << 2024 << 202403 << QDate(2024, 3, 5);
    }
    void periodoDePensiones()
    {
        QFETCH(QString, periodo);
        QFETCH(int, ano);
        QTEST(Pensiones::numeroPeriodo(periodo, ano), "numero");
        QTEST(Pensiones::fechaPeriodo(periodo, ano), "fecha");
    }

    // Out-of-range, non-numeric and one-digit periods must each make numeroPeriodo throw
    // Inmuebles::Error.
    void periodoInvalido_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::newRow("trece") << QStringLiteral("13");
        QTest::newRow("cero") << QStringLiteral("00");
        QTest::newRow("texto") << QStringLiteral("1x");
        QTest::newRow("un digito") << QStringLiteral("3");
    }
    void periodoInvalido()
    {
        QFETCH(QString, periodo);
        QVERIFY_THROWS_EXCEPTION(Inmuebles::Error, Pensiones::numeroPeriodo(periodo, 2024));
    }

    // With bloqueo 1 the colour follows the end date against hoy (purple one day ahead, lime one
    // day past); bloqueo 2 gives red and 3 gives green whatever the end date.
    void colores_data()
    {
        QTest::addColumn<int>("finDias");
        QTest::addColumn<QString>("bloqueo");
        QTest::addColumn<QString>("color");
        QTest::newRow("vence mañana") << 1 << QStringLiteral("1") << QStringLiteral("purple");
        QTest::newRow("vencio ayer") << -1 << QStringLiteral("1") << QStringLiteral("lime");
        QTest::newRow("en mora") << 300 << QStringLiteral("2") << QStringLiteral("red");
        QTest::newRow("en mora y vencido") << -30 << QStringLiteral("2") << QStringLiteral("red");
        QTest::newRow("finalizado") << -30 << QStringLiteral("3") << QStringLiteral("green");
    }
    void colores()
    {
        QFETCH(int, finDias);
        QFETCH(QString, bloqueo);
        Inmuebles::Contrato c;
        // hoy is fixed and the end date is set relative to it, so the colour is the same on any
        // day the test runs.
        const QDate hoy(2026, 6, 15);
        c.fin = hoy.addDays(finDias);
        c.bloqueo = bloqueo;
        QTEST(Inmuebles::colorContrato(c, hoy), "color");
    }

    void tipos()
    {
        // Codes 3 and 5 have names; an unknown code such as 7 and an empty string both fall back
        // to Sin Determinar.
        QCOMPARE(Inmuebles::kindText(QStringLiteral("3")), QStringLiteral("Apartamento"));
        QCOMPARE(Inmuebles::kindText(QStringLiteral("5")), QStringLiteral("Bodega"));
        QCOMPARE(Inmuebles::kindText(QStringLiteral("7")), QStringLiteral("Sin Determinar"));
        QCOMPARE(Inmuebles::kindText(QString()), QStringLiteral("Sin Determinar"));
    }
};

// No widgets are created, so a core application is enough.
QTEST_GUILESS_MAIN(TstLiquidacion)
#include "tst_liquidacion.moc"
