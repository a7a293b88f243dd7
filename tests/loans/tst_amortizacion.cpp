/*
 * Checks the loan arithmetic in Amortizacion with fixed worked figures and against a French
 * schedule computed independently below. The functions under test take plain values or a
 * Datos/DatosPago struct and return numbers or a result carrying a rechazo reason. Invalid input
 * must give both a non-empty reason and an empty schedule. The comparison against the independent
 * schedule first asserts the to-nearest rounding mode, because nearbyint rounds according to the
 * current mode.
 */
#include "Amortizacion.h"

#include <QtTest>

#include <cfenv>
#include <cmath>

// The loans' arithmetic: the fixed-instalment schedule (checked against an
// amortisation computed here on its own), due dates, accrual numbers, the
// 30/360 day count, the split of a payment, the instalments a payment covers
// and the pay-off.
namespace {

// One expected schedule row: the interest, the capital and the balance left after the instalment.
struct Fila
{
    double interes, capital, saldo;
};

// French amortisation computed independently: the power with powl in long
// double, roundings with nearbyint (ties to even in the default mode).
QVector<Fila> amortizacionIndependiente(double valor, int n, double tasaPct)
{
    // Monthly rate as a fraction, for example 2.5 becomes 0.025.
    const long double i = (long double)tasaPct / 100.0L;
    // r = (1+i)^n; for 2.5 % over 12 months r ≈ 1.344889.
    const long double r = powl(1.0L + i, n);
    // Instalment = P·i·r/(r−1), rounded to whole pesos. For 1,000,000 at 2.5 % over 12 months this
    // is 0.025·1.344889/0.344889 ≈ 0.097487, giving 97,487 as ejemploDelMillon expects.
    const double cuota = double(nearbyintl(i * r / (r - 1.0L) * (long double)valor));
    QVector<Fila> filas;
    double saldo = valor;
    for (int j = 1; j <= n; ++j) {
        // Interest is charged on the balance before the instalment and rounded to whole pesos, so
        // every value in the schedule stays integral.
        const double interes = std::nearbyint(double(i) * saldo);
        // The last instalment takes the whole remaining balance, so the balance ends at exactly 0
        // and the capitals add up to the loan. Its payment can therefore differ from the regular
        // instalment, for example 95,112 + 2,378 = 97,490 against 97,487.
        const double capital = j == n ? saldo : cuota - interes;
        saldo -= capital;
        filas.append({interes, capital, saldo});
    }
    return filas;
}

} // namespace

class TstAmortizacion : public QObject
{
    Q_OBJECT
private slots:
    void ejemploDelMillon();
    void contraCalculoIndependiente_data();
    void contraCalculoIndependiente();
    void tasaCero();
    void seguroMensualSobreSaldoAnterior();
    void rechazos_data();
    void rechazos();
    void vencimientos_data();
    void vencimientos();
    void numeroCausacion_data();
    void numeroCausacion();
    void dias360_data();
    void dias360();
    void pago_data();
    void pago();
    void pagoMenorQueLoCausadoSeRechaza();
    void pagoMayorQueLoDebidoSeRechaza();
    void cuotasCubiertas_data();
    void cuotasCubiertas();
    void cancelacion();
    void moraPorCuota();
    void numeroCargoProducidos();
};

// First month: interest is 2.5 % of 1,000,000 = 25,000, capital is 97,487 − 25,000 = 72,487, and
// the balance left is 927,513. The due dates run one month from 15 January.
void TstAmortizacion::ejemploDelMillon()
{
    QCOMPARE(Amortizacion::valorCuota(1000000, 12, 2.5), 97487.0);
    Amortizacion::Datos d{1000000, 12, 2.5, 0, QDate(2024, 1, 15)};
    const QVector<Amortizacion::Cuota> c = Amortizacion::calcular(d);
    QCOMPARE(c.size(), 12);
    QCOMPARE(c[0].cuota, 1);
    QCOMPARE(c[0].interes, 25000.0);
    QCOMPARE(c[0].capital, 72487.0);
    QCOMPARE(c[0].saldo, 927513.0);
    QCOMPARE(c[0].vencimiento, QDate(2024, 2, 15));
    QCOMPARE(c[11].capital, 95112.0);
    QCOMPARE(c[11].interes, 2378.0);
    QCOMPARE(c[11].saldo, 0.0);
    QCOMPARE(c[11].vencimiento, QDate(2025, 1, 15));
    QCOMPARE(c[11].valorPago(), 97490.0);
}

// The rows span 1 to 120 instalments and rates from 0.5 % to 5 %, including tiny loans such as 48
// over 48 instalments, where rounding dominates every row.
void TstAmortizacion::contraCalculoIndependiente_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("cuotas");
    QTest::addColumn<double>("tasa");
    QTest::newRow("0.5% 1 cuota") << 1000000.0 << 1 << 0.5;
    QTest::newRow("5% 1 cuota") << 999999.0 << 1 << 5.0;
    QTest::newRow("0.5% 120 cuotas") << 1000000000.0 << 120 << 0.5;
    QTest::newRow("5% 120 cuotas") << 1000000000.0 << 120 << 5.0;
    QTest::newRow("1% 36") << 25000000.0 << 36 << 1.0;
    QTest::newRow("1.75% 24") << 3456789.0 << 24 << 1.75;
    QTest::newRow("2.5% 12") << 1000000.0 << 12 << 2.5;
    QTest::newRow("3.3% 60") << 777777777.0 << 60 << 3.3;
    QTest::newRow("4.99% 7") << 12345.0 << 7 << 4.99;
    QTest::newRow("0.75% 99") << 500000000.0 << 99 << 0.75;
    QTest::newRow("2% 2") << 100.0 << 2 << 2.0;
    QTest::newRow("1.2% 48 pequeño") << 48.0 << 48 << 1.2;
    QTest::newRow("4.2% 119") << 987654321.0 << 119 << 4.2;
}

void TstAmortizacion::contraCalculoIndependiente()
{
    QFETCH(double, valor);
    QFETCH(int, cuotas);
    QFETCH(double, tasa);
    // Fails early if the process is not rounding to nearest, since both computations would
    // otherwise round differently from what is intended.
    QCOMPARE(std::fegetround(), FE_TONEAREST);
    const QVector<Fila> esperado = amortizacionIndependiente(valor, cuotas, tasa);
    const QVector<Amortizacion::Cuota> c = Amortizacion::calcular({valor, cuotas, tasa, 0, QDate(2020, 5, 31)});
    QCOMPARE(c.size(), cuotas);
    double sumaCapital = 0;
    for (int j = 0; j < cuotas; ++j) {
        QCOMPARE(c[j].cuota, j + 1);
        QCOMPARE(c[j].interes, esperado[j].interes);
        QCOMPARE(c[j].capital, esperado[j].capital);
        QCOMPARE(c[j].saldo, esperado[j].saldo);
        QCOMPARE(c[j].interes, std::round(c[j].interes));   // whole pesos
        sumaCapital += c[j].capital;
    }
    QCOMPARE(c.last().saldo, 0.0);
    // An exact comparison holds because every capital is a whole number well inside the range a
    // double represents exactly.
    QCOMPARE(sumaCapital, valor);
}

void TstAmortizacion::tasaCero()
{
    // The instalment formula has no meaning at 0 %: the capital is divided
    // evenly and the last instalment takes the rest.
    QCOMPARE(Amortizacion::valorCuota(1000000, 3, 0), 333333.0);
    // At 0 %, 1,000,000/3 rounds to 333,333 for the first two instalments, and the last takes
    // 1,000,000 − 666,666 = 333,334. The isfinite loop guards against the r − 1 = 0 division of
    // the general formula.
    const QVector<Amortizacion::Cuota> c = Amortizacion::calcular({1000000, 3, 0, 0, QDate(2024, 1, 1)});
    QCOMPARE(c.size(), 3);
    QCOMPARE(c[0].capital, 333333.0);
    QCOMPARE(c[0].interes, 0.0);
    QCOMPARE(c[1].capital, 333333.0);
    QCOMPARE(c[2].capital, 333334.0);
    QCOMPARE(c[2].saldo, 0.0);
    for (const auto &x : c)
        QVERIFY(std::isfinite(x.capital) && std::isfinite(x.saldo));
}

void TstAmortizacion::seguroMensualSobreSaldoAnterior()
{
    // 12 % a year enters as 1 % a month on the balance before each instalment.
    const QVector<Amortizacion::Cuota> c = Amortizacion::calcular({1000000, 12, 2.5, 12.0 / 12, QDate(2024, 1, 15)});
    QCOMPARE(c[0].seguro, 10000.0);
    QCOMPARE(c[1].seguro, 9275.0);   // 1 % of 927,513
    QCOMPARE(c[0].valorPago(), 107487.0);
}

// Each row breaks one field at a time. The NaN rate checks a value that compares false against
// every bound.
void TstAmortizacion::rechazos_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("cuotas");
    QTest::addColumn<double>("tasa");
    QTest::addColumn<QDate>("inicio");
    QTest::newRow("valor cero") << 0.0 << 12 << 2.5 << QDate(2024, 1, 1);
    QTest::newRow("valor negativo") << -5.0 << 12 << 2.5 << QDate(2024, 1, 1);
    QTest::newRow("sin cuotas") << 1000.0 << 0 << 2.5 << QDate(2024, 1, 1);
    QTest::newRow("tasa negativa") << 1000.0 << 12 << -1.0 << QDate(2024, 1, 1);
    QTest::newRow("sin fecha") << 1000.0 << 12 << 2.5 << QDate();
    QTest::newRow("tasa no numero") << 1000.0 << 12 << std::nan("") << QDate(2024, 1, 1);
}

void TstAmortizacion::rechazos()
{
    QFETCH(double, valor);
    QFETCH(int, cuotas);
    QFETCH(double, tasa);
    QFETCH(QDate, inicio);
    const Amortizacion::Datos d{valor, cuotas, tasa, 0, inicio};
    // motivoRechazo and calcular must agree: a reason is given and no schedule is produced.
    QVERIFY(!Amortizacion::motivoRechazo(d).isEmpty());
    QVERIFY(Amortizacion::calcular(d).isEmpty());
}

// Each due date counts whole months from the start date and clamps the day to the month's end. 31
// January gives 29 February in 2024 and 28 February in 2023, yet March returns to the 31st, so the
// clamp never carries forward; 30 November gives 29 February and then 30 March.
void TstAmortizacion::vencimientos_data()
{
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QList<QDate>>("fechas");
    QTest::newRow("31 enero bisiesto") << QDate(2024, 1, 31)
        << QList<QDate>{QDate(2024, 2, 29), QDate(2024, 3, 31), QDate(2024, 4, 30), QDate(2024, 5, 31)};
    QTest::newRow("31 enero comun") << QDate(2023, 1, 31)
        << QList<QDate>{QDate(2023, 2, 28), QDate(2023, 3, 31), QDate(2023, 4, 30), QDate(2023, 5, 31)};
    QTest::newRow("diciembre") << QDate(2023, 12, 15)
        << QList<QDate>{QDate(2024, 1, 15), QDate(2024, 2, 15), QDate(2024, 3, 15), QDate(2024, 4, 15)};
    QTest::newRow("30 noviembre") << QDate(2023, 11, 30)
        << QList<QDate>{QDate(2023, 12, 30), QDate(2024, 1, 30), QDate(2024, 2, 29), QDate(2024, 3, 30)};
}

void TstAmortizacion::vencimientos()
{
    QFETCH(QDate, inicio);
    QFETCH(QList<QDate>, fechas);
    // The schedule length equals the number of expected dates, so vencimiento and the dates inside
    // calcular are checked for each one.
    const QVector<Amortizacion::Cuota> c = Amortizacion::calcular({1000000, int(fechas.size()), 2, 0, inicio});
    for (int j = 0; j < fechas.size(); ++j) {
        QCOMPARE(Amortizacion::vencimiento(inicio, j + 1), fechas[j]);
        QCOMPARE(c[j].vencimiento, fechas[j]);
    }
}

// The expected numbers read as yy·10^7 + month·10^5 + loan number. For example, December 2021 with
// loan 99999 gives 210,000,000 + 1,200,000 + 99,999 = 211,299,999, and January 2000 with loan 1
// gives 100,001. A loan of six digits, or loan 0, gives 0.
void TstAmortizacion::numeroCausacion_data()
{
    QTest::addColumn<QDate>("vence");
    QTest::addColumn<int>("prestamo");
    QTest::addColumn<int>("numero");
    QTest::newRow("99999 dic 2021") << QDate(2021, 12, 31) << 99999 << 211299999;
    QTest::newRow("123 marzo 2024") << QDate(2024, 3, 10) << 123 << 240300123;
    QTest::newRow("1 enero 2000") << QDate(2000, 1, 1) << 1 << 100001;
    QTest::newRow("99999 dic 2099") << QDate(2099, 12, 1) << 99999 << 991299999;
    QTest::newRow("seis cifras no cabe") << QDate(2024, 3, 10) << 100000 << 0;
    QTest::newRow("cero") << QDate(2024, 3, 10) << 0 << 0;
}

void TstAmortizacion::numeroCausacion()
{
    QFETCH(QDate, vence);
    QFETCH(int, prestamo);
    QFETCH(int, numero);
    QCOMPARE(Amortizacion::numeroCausacion(vence, prestamo), numero);
}

// Every row fits 360·Δyear + 30·Δmonth + Δday + 1, counting both ends. Examples: 10 March to 10
// April gives 31; 29 February to 1 March gives 30 − 28 + 1 = 3; 10 January to 25 March gives 60 +
// 15 + 1 = 76.
void TstAmortizacion::dias360_data()
{
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<int>("dias");
    QTest::newRow("10 a 10") << QDate(2024, 3, 10) << QDate(2024, 4, 10) << 31;
    QTest::newRow("mismo dia") << QDate(2024, 3, 10) << QDate(2024, 3, 10) << 1;
    QTest::newRow("febrero a marzo") << QDate(2024, 2, 29) << QDate(2024, 3, 1) << 3;
    QTest::newRow("31 dic a 1 ene") << QDate(2023, 12, 31) << QDate(2024, 1, 1) << 1;   // the 31st counts as day 31
    QTest::newRow("75 dias de atraso") << QDate(2024, 1, 10) << QDate(2024, 3, 25) << 76;
}

void TstAmortizacion::dias360()
{
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(int, dias);
    QCOMPARE(Amortizacion::dias360(desde, hasta), dias);
}

// Every row has a balance of 1,000,000 at 2.5 %, so a month of interest is 25,000. In the 75-day
// row, interest is 25,000·76/30 = 63,333.3, which becomes 63,333; insurance is 1 % of the balance,
// 10,000; and the capital is the rest, 200,000 − 10,000 − 4,445 − 63,333 = 122,222.
void TstAmortizacion::pago_data()
{
    QTest::addColumn<QDate>("pendiente");
    QTest::addColumn<QDate>("proceso");
    QTest::addColumn<double>("seguroPct");
    QTest::addColumn<double>("pago");
    QTest::addColumn<int>("dias");
    QTest::addColumn<double>("seguro");
    QTest::addColumn<double>("mora");
    QTest::addColumn<double>("intereses");
    QTest::addColumn<double>("capital");
    // Saldo 1,000,000, 2.5 % a month, late rate 2 %, first pending capital 72,487.
    QTest::newRow("5 dias tarde: 30 dias sin mora") << QDate(2024, 3, 10) << QDate(2024, 3, 15) << 0.0 << 100000.0
                                                    << 30 << 0.0 << 0.0 << 25000.0 << 75000.0;
    QTest::newRow("antes del vencimiento: 30") << QDate(2024, 3, 10) << QDate(2024, 2, 20) << 0.0 << 100000.0
                                               << 30 << 0.0 << 0.0 << 25000.0 << 75000.0;
    QTest::newRow("75 dias tarde: mora de 46 dias") << QDate(2024, 1, 10) << QDate(2024, 3, 25) << 1.0 << 200000.0
                                                    << 76 << 10000.0 << 4445.0 << 63333.0 << 122222.0;
    QTest::newRow("pago exacto sin capital") << QDate(2024, 3, 10) << QDate(2024, 3, 15) << 0.0 << 25000.0
                                             << 30 << 0.0 << 0.0 << 25000.0 << 0.0;
}

void TstAmortizacion::pago()
{
    QFETCH(QDate, pendiente);
    QFETCH(QDate, proceso);
    QFETCH(double, seguroPct);
    QFETCH(double, pago);
    Amortizacion::DatosPago d;
    d.fechaProceso = proceso;
    d.primeraPendiente = pendiente;
    d.saldoCapital = 1000000;
    d.capitalPrimera = 72487;
    d.interes = 2.5;
    d.interesMora = 2;
    d.porcentajeSeguro = seguroPct;
    d.pago = pago;
    const Amortizacion::Pago p = Amortizacion::liquidarPago(d);
    QVERIFY2(p.rechazo.isEmpty(), qPrintable(p.rechazo));
    // QTEST reads the expected value of each field straight from the data row's column of the same
    // name.
    QTEST(p.dias, "dias");
    QTEST(p.seguro, "seguro");
    QTEST(p.mora, "mora");
    QTEST(p.intereses, "intereses");
    QTEST(p.capital, "capital");
    // The voucher balances: debit P = the credits.
    QCOMPARE(p.seguro + p.mora + p.intereses + p.capital, pago);
}

// The minimum equals the charges of the 75-day case, 10,000 + 4,445 + 63,333 = 77,778, and the
// reason formats it with dot thousands and comma decimals. A payment of zero is refused as well.
void TstAmortizacion::pagoMenorQueLoCausadoSeRechaza()
{
    Amortizacion::DatosPago d;
    d.fechaProceso = QDate(2024, 3, 25);
    d.primeraPendiente = QDate(2024, 1, 10);
    d.saldoCapital = 1000000;
    d.capitalPrimera = 72487;
    d.interes = 2.5;
    d.interesMora = 2;
    d.porcentajeSeguro = 1;
    d.pago = 50000;
    const Amortizacion::Pago p = Amortizacion::liquidarPago(d);
    QCOMPARE(p.minimo, 77778.0);
    QCOMPARE(p.rechazo, QStringLiteral("El Valor del Pago Debe Ser :77.778,00"));
    d.pago = 0;
    QVERIFY(!Amortizacion::liquidarPago(d).rechazo.isEmpty());
}

// The most that can be paid is the period's interest plus the whole balance, 2 % of 100,000 +
// 100,000 = 102,000; one peso more is refused.
void TstAmortizacion::pagoMayorQueLoDebidoSeRechaza()
{
    Amortizacion::DatosPago d;
    d.fechaProceso = QDate(2024, 3, 15);
    d.primeraPendiente = QDate(2024, 3, 10);
    d.saldoCapital = 100000;
    d.capitalPrimera = 50000;
    d.interes = 2;
    d.pago = 102000;   // interest 2,000 + the whole capital
    QVERIFY(Amortizacion::liquidarPago(d).rechazo.isEmpty());
    d.pago = 102001;
    QVERIFY(Amortizacion::liquidarPago(d).rechazo.startsWith(QStringLiteral("El pago supera lo que se debe")));
}

// The rows show instalments marked in order while the remaining payment strictly exceeds their
// capital; a larger one is skipped and the walk goes on. For example, 700,000 covers 500,000
// (leaving 200,000), skips 600,000, then covers 100,000, leaving 100,000. An exactly equal amount
// is not marked.
void TstAmortizacion::cuotasCubiertas_data()
{
    QTest::addColumn<QList<double>>("capitales");
    QTest::addColumn<double>("pago");
    QTest::addColumn<QList<int>>("marcadas");
    QTest::addColumn<double>("resto");
    QTest::newRow("tres de un millon") << QList<double>{300000, 310000, 320000} << 1000000.0 << QList<int>{0, 1, 2} << 70000.0;
    QTest::newRow("una menor mas adelante") << QList<double>{500000, 600000, 100000} << 700000.0 << QList<int>{0, 2} << 100000.0;
    QTest::newRow("igual no se marca") << QList<double>{300000, 310000} << 300000.0 << QList<int>{} << 300000.0;
    QTest::newRow("ninguna") << QList<double>{300000} << 1000.0 << QList<int>{} << 1000.0;
}

void TstAmortizacion::cuotasCubiertas()
{
    QFETCH(QList<double>, capitales);
    QFETCH(double, pago);
    QFETCH(QList<int>, marcadas);
    QFETCH(double, resto);
    // Starts at -1 so the check proves the remainder is written even when nothing is marked.
    double r = -1;
    QCOMPARE(Amortizacion::cuotasCubiertas(QVector<double>(capitales.begin(), capitales.end()), pago, &r),
             QVector<int>(marcadas.begin(), marcadas.end()));
    QCOMPARE(r, resto);
}

// The days use the inclusive 30/360 count: on the due date that is 1 day, so 600,000·3 %/30 = 600
// and the total is 600,600. From 10 March to 9 April it is 30 days, giving 18,000.
void TstAmortizacion::cancelacion()
{
    // On the due date itself: one day of interest.
    Amortizacion::Cancelacion c = Amortizacion::liquidarCancelacion(QDate(2024, 3, 10), QDate(2024, 3, 10), 600000, 3);
    QVERIFY(c.rechazo.isEmpty());
    QCOMPARE(c.dias, 1);
    QCOMPARE(c.intereses, 600.0);
    QCOMPARE(c.total, 600600.0);
    c = Amortizacion::liquidarCancelacion(QDate(2024, 4, 9), QDate(2024, 3, 10), 600000, 3);
    QCOMPARE(c.dias, 30);
    QCOMPARE(c.intereses, 18000.0);
    // Before the pending due date it would book negative interest: refused.
    c = Amortizacion::liquidarCancelacion(QDate(2024, 3, 1), QDate(2024, 3, 10), 600000, 3);
    QVERIFY(!c.rechazo.isEmpty());
    QCOMPARE(c.intereses, 0.0);
}

// valorMoraCuota(90,000, 2, 10) = 90,000·2 %·10/30 = 600. With 90,001 the result is 600.006, which
// drops to 600, and a zero rate gives 0.
void TstAmortizacion::moraPorCuota()
{
    QCOMPARE(Amortizacion::diasMoraCuota(QDate(2024, 3, 10), QDate(2024, 3, 11)), 0);   // 2 days: under 3
    QCOMPARE(Amortizacion::diasMoraCuota(QDate(2024, 3, 10), QDate(2024, 3, 12)), 3);
    QCOMPARE(Amortizacion::valorMoraCuota(90000, 2, 10), 600.0);
    QCOMPARE(Amortizacion::valorMoraCuota(90000, 0, 10), 0.0);
    QCOMPARE(Amortizacion::valorMoraCuota(90001, 2, 10), 600.0);   // truncated
}

// Both cases fit year·1000 + month·10 + 1: 2024·1000 + 60 + 1 = 2,024,061. The loans windows
// expect the same form for payment vouchers.
void TstAmortizacion::numeroCargoProducidos()
{
    QCOMPARE(Amortizacion::numeroCargoProducidos(QDate(2024, 6, 30)), 2024061);
    QCOMPARE(Amortizacion::numeroCargoProducidos(QDate(2024, 12, 30)), 2024121);
}

// No widgets are created, so no GUI application is needed.
QTEST_GUILESS_MAIN(TstAmortizacion)
#include "tst_amortizacion.moc"
