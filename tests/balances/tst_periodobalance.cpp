#include "AcumuladoCuentas.h"
#include "PeriodoBalance.h"
#include "PreparacionBalance.h"

#include <QtTest>

class TstPeriodoBalance : public QObject
{
    Q_OBJECT
private slots:
    void parametros_data();
    void parametros();
    void rangosRechazados_data();
    void rangosRechazados();
    void anteriorSoloParaElPeriodoPreparado();
    void acumuladoPorPrefijo();
    void redondeoAntesDeSubir();
};

void TstPeriodoBalance::parametros_data()
{
    QTest::addColumn<int>("inicial");
    QTest::addColumn<int>("final");
    QTest::addColumn<bool>("conCierre");
    QTest::addColumn<bool>("esfa");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fin");
    QTest::addColumn<QDate>("corte");
    QTest::addColumn<QString>("cierre");
    QTest::addColumn<bool>("unMes");

    QTest::newRow("enero a marzo") << 1 << 3 << false << false << "Enero A Marzo De 2015" << QDate(2015, 1, 1)
                                   << QDate(2015, 3, 31) << QDate(2015, 1, 1) << "0000" << false;
    QTest::newRow("un mes") << 3 << 3 << false << false << "Marzo De 2015" << QDate(2015, 3, 1) << QDate(2015, 3, 31)
                            << QDate(2015, 1, 1) << "0000" << true;
    QTest::newRow("febrero") << 2 << 2 << false << false << "Febrero De 2015" << QDate(2015, 2, 1)
                             << QDate(2015, 2, 28) << QDate(2015, 1, 1) << "0000" << true;
    // Ending in December: the cut-off moves to the next year; the closing
    // counts only "con cierre".
    QTest::newRow("diciembre sin cierre") << 1 << 12 << false << false << "Enero A Diciembre De 2015"
                                          << QDate(2015, 1, 1) << QDate(2015, 12, 31) << QDate(2016, 1, 1) << "0000"
                                          << false;
    QTest::newRow("diciembre con cierre") << 12 << 12 << true << false << "Diciembre De 2015" << QDate(2015, 12, 1)
                                          << QDate(2015, 12, 31) << QDate(2016, 1, 1) << "2015" << true;
    QTest::newRow("cierre fuera de diciembre") << 1 << 11 << true << false << "Enero A Noviembre De 2015"
                                               << QDate(2015, 1, 1) << QDate(2015, 11, 30) << QDate(2015, 1, 1)
                                               << "0000" << false;
    // ESFA: the balance as at the first day.
    QTest::newRow("esfa") << 1 << 3 << false << true << "Enero A Marzo De 2015" << QDate(2015, 1, 1)
                          << QDate(2015, 1, 1) << QDate(2015, 1, 1) << "0000" << false;
}

void TstPeriodoBalance::parametros()
{
    QFETCH(int, inicial);
    QFETCH(int, final);
    QFETCH(bool, conCierre);
    QFETCH(bool, esfa);
    const PeriodoBalance p = PeriodoBalance::calcular(2015, inicial, final, conCierre, esfa);
    QTEST(p.texto, "texto");
    QTEST(p.fechaInicio, "inicio");
    QTEST(p.fechaFin, "fin");
    QTEST(p.fechaCorte, "corte");
    QTEST(p.cierre, "cierre");
    QTEST(p.unMes(), "unMes");
}

void TstPeriodoBalance::rangosRechazados_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("inicial");
    QTest::addColumn<int>("final");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("mes 13") << 2015 << 1 << 13 << "El Periodo Final debe estar entre 01 y 12";
    QTest::newRow("mes 0") << 2015 << 0 << 3 << "El Periodo Inicial debe estar entre 01 y 12";
    QTest::newRow("al reves") << 2015 << 5 << 3 << "El Periodo Final no puede ser anterior al Periodo Inicial";
    QTest::newRow("sin vigencia") << 0 << 1 << 3 << "La vigencia 0 no es un año válido";
}

void TstPeriodoBalance::rangosRechazados()
{
    QFETCH(int, ano);
    QFETCH(int, inicial);
    QFETCH(int, final);
    QFETCH(QString, mensaje);
    try {
        PeriodoBalance::calcular(ano, inicial, final);
        QFAIL("se aceptó un rango inválido");
    } catch (const BalanceError &e) {
        QCOMPARE(e.mensaje, mensaje);
    }
}

void TstPeriodoBalance::anteriorSoloParaElPeriodoPreparado()
{
    const PeriodoBalance marzo = PeriodoBalance::calcular(2015, 3, 3);
    QCOMPARE(PreparacionBalance::verificarAnterior(QStringLiteral("Marzo De 2015"), marzo), QString());
    QCOMPARE(PreparacionBalance::verificarAnterior(QStringLiteral("Enero A Marzo De 2015"), marzo),
             QStringLiteral("No igual al Preparado [Marzo De 2015]"));
}

void TstPeriodoBalance::acumuladoPorPrefijo()
{
    // Chart: 1 > 11 > 1105 (summary, with a line of its own) > 110505; 1110
    // (summary) without figures; 2 > 2505 posting.
    QHash<QString, CuentaPlan> plan;
    for (const char *c : {"1", "11", "1105", "1110", "2"})
        plan.insert(QString::fromLatin1(c), {QStringLiteral("N"), QString::number(qstrlen(c)), {}, {}});
    for (const char *c : {"110505", "2505"})
        plan.insert(QString::fromLatin1(c), {QStringLiteral("S"), QStringLiteral("4"), {}, {}});
    QHash<QString, Cifras> propias;
    propias.insert(QStringLiteral("110505"), {100, 40, 10});
    propias.insert(QStringLiteral("1105"), {0, 5, 0});        // the summary account's own line
    propias.insert(QStringLiteral("2505"), {-100, 0, 35});
    propias.insert(QStringLiteral("999"), {0, 0, 0});         // nothing: no row

    const QVector<FilaBalance> filas = acumularPorPrefijo(propias, plan);
    QStringList cuentas;
    for (const FilaBalance &f : filas)
        cuentas << f.cuenta;
    // 1110 has no figures below it: gone.
    QCOMPARE(cuentas, (QStringList{"1", "11", "1105", "110505", "2", "2505"}));
    auto fila = [&filas](const char *c) {
        for (const FilaBalance &f : filas)
            if (f.cuenta == QLatin1String(c))
                return f;
        return FilaBalance{};
    };
    // 1105 = 110505 (100, 40, 10) + its own (0, 5, 0) = (100, 45, 10), saldo 135.
    QCOMPARE(fila("1105").cifras.debito, 45.0);
    QCOMPARE(fila("1").cifras.saldo(), 135.0);
    QCOMPARE(fila("2").cifras.saldo(), -135.0);   // -100 + 0 - 35

    // And back: what each row carries of its own.
    const QHash<QString, Cifras> own = cifrasPropias(filas);
    QCOMPARE(own.size(), 3);
    QCOMPARE(own.value(QStringLiteral("1105")).debito, 5.0);
    QCOMPARE(own.value(QStringLiteral("110505")).saldoInicial, 100.0);
    QCOMPARE(own.value(QStringLiteral("2505")).credito, 35.0);
}

void TstPeriodoBalance::redondeoAntesDeSubir()
{
    // Figures in fractions of a cent (a line not written by the voucher
    // writer). Chart: 1 > 11 > 1105 > 110505, 110510, 110515; 11 > 1110 >
    // 111005, 111010; 2 > 2505.
    QHash<QString, CuentaPlan> plan;
    for (const char *c : {"1", "11", "1105", "1110", "2"})
        plan.insert(QString::fromLatin1(c), {QStringLiteral("N"), QString::number(qstrlen(c)), {}, {}});
    for (const char *c : {"110505", "110510", "110515", "111005", "111010", "2505"})
        plan.insert(QString::fromLatin1(c), {QStringLiteral("S"), QStringLiteral("4"), {}, {}});
    QHash<QString, Cifras> propias;
    propias.insert(QStringLiteral("110505"), {0.015, 0.005, 0.004});
    propias.insert(QStringLiteral("110510"), {0.015, 0.005, 0.006});
    propias.insert(QStringLiteral("110515"), {0.135, 1.235, 0.0049});
    propias.insert(QStringLiteral("111005"), {0.005, 0.005, 0.005});
    propias.insert(QStringLiteral("111010"), {0, 0.005, 0});
    propias.insert(QStringLiteral("2505"), {-0.015, 0, 0.005});
    const QVector<FilaBalance> filas = acumularPorPrefijo(propias, plan);

    // Rows as printed: "code opening debit credit balance" in cents.
    auto centavos = [](double v) { return qRound64(v * 100); };
    QStringList impresas;
    for (const FilaBalance &f : filas)
        impresas << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(f.cuenta)
                        .arg(centavos(f.cifras.saldoInicial))
                        .arg(centavos(f.cifras.debito))
                        .arg(centavos(f.cifras.credito))
                        .arg(centavos(f.cifras.saldo()));
    // 0.015 prints 0.02 twice and its parents add 0.02 + 0.02 (+ 0.14); the
    // half cents of 1110's accounts print nothing, and neither does 1110.
    QCOMPARE(impresas, (QStringList{"1 18 124 1 141", "11 18 124 1 141", "1105 18 124 1 141", "110505 2 0 0 2",
                                    "110510 2 0 1 1", "110515 14 124 0 138", "2 -2 0 0 -2", "2505 -2 0 0 -2"}));

    // Every printed summary row is the sum of the printed rows right below it.
    for (const FilaBalance &padre : filas) {
        if (padre.movimiento == QLatin1String("S"))
            continue;
        qint64 suma[3] = {0, 0, 0};
        for (const FilaBalance &hija : filas) {
            if (hija.cuenta.size() <= padre.cuenta.size() || !hija.cuenta.startsWith(padre.cuenta))
                continue;
            bool directa = true;   // no printed row between them
            for (const FilaBalance &medio : filas)
                if (medio.cuenta.size() > padre.cuenta.size() && medio.cuenta.size() < hija.cuenta.size()
                    && hija.cuenta.startsWith(medio.cuenta))
                    directa = false;
            if (!directa)
                continue;
            suma[0] += centavos(hija.cifras.saldoInicial);
            suma[1] += centavos(hija.cifras.debito);
            suma[2] += centavos(hija.cifras.credito);
        }
        QCOMPARE(suma[0], centavos(padre.cifras.saldoInicial));
        QCOMPARE(suma[1], centavos(padre.cifras.debito));
        QCOMPARE(suma[2], centavos(padre.cifras.credito));
    }
}

QTEST_GUILESS_MAIN(TstPeriodoBalance)
#include "tst_periodobalance.moc"
