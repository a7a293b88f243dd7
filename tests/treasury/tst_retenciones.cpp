/*
 * Checks Retenciones::aplicar, which turns a taxable base and an IVA amount into withholding lines
 * on each concept's account, plus the total withheld from the payment. Each data row lists
 * concepts built by hand. texto flattens the lines as "account side value", joined by '|', so a
 * whole result compares as one string.
 */
#include "Retenciones.h"

#include <QtTest>

// The withholding rule of purchase documents, on concepts given by hand.
namespace {

// Builds a concept whose description is "DESC " plus its code. monto is the minimum base, and an
// empty assumed account means the withholding is not assumed.
Retenciones::Concepto concepto(const char *codigo, double monto, double porcentaje, const char *cuenta,
                               const char *asumida = "")
{
    Retenciones::Concepto c;
    c.codigo = QString::fromLatin1(codigo);
    c.descripcion = QStringLiteral("DESC ") + c.codigo;
    c.monto = monto;
    c.porcentaje = porcentaje;
    c.cuenta = QString::fromLatin1(cuenta);
    c.cuentaAsumida = QString::fromLatin1(asumida);
    return c;
}

QString texto(const Retenciones::Resultado &r)
{
    QStringList out;
    for (const VoucherLine &l : r.lineas)
        out << QStringLiteral("%1 %2 %3").arg(l.cuenta, QString(l.tipo)).arg(l.valor, 0, 'f', 2);
    return out.join(QLatin1Char('|'));
}

} // namespace

class TstRetenciones : public QObject
{
    Q_OBJECT
private slots:
    void aplicar_data();
    void aplicar();
    void detalle();
};

void TstRetenciones::aplicar_data()
{
    using C = QVector<Retenciones::Concepto>;
    QTest::addColumn<C>("conceptos");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("iva");
    QTest::addColumn<bool>("notaCredito");
    QTest::addColumn<QString>("lineas");
    QTest::addColumn<double>("total");
    // With minimum 0 any positive base applies: 2.5 % of 1,000 is 25, credited.
    QTest::newRow("minimo 0: toda base positiva") << C{concepto("R01", 0, 2.5, "23654001")} << 1000.0 << 0.0 << false
                                                  << "23654001 C 25.00" << 25.0;
    // The base must exceed the minimum; an equal base gives no line and a total of 0.
    QTest::newRow("base igual al minimo: no aplica") << C{concepto("R01", 1000, 2.5, "23654001")} << 1000.0 << 0.0
                                                     << false << "" << 0.0;
    // 2.5 % of 1,000,001 is 25,000.025, kept in whole pesos as 25,000.
    QTest::newRow("2,5 % de 1.000.001 en pesos") << C{concepto("R01", 0, 2.5, "23654001")} << 1000001.0 << 0.0 << false
                                                 << "23654001 C 25000.00" << 25000.0;
    // Halves round to even: 1 % of 250 is 2.5, giving 2, and 1.4 % of 250 is 3.5, giving 4.
    QTest::newRow("mitades al par") << C{concepto("R02", 0, 1, "23652501"), concepto("R03", 0, 1.4, "23653001")}
                                    << 250.0 << 0.0 << false << "23652501 C 2.00|23653001 C 4.00" << 6.0;
    // The IVA concept takes the IVA amount as its base: 15 % of 160 is 24, not a share of the
    // 1,000.
    QTest::newRow("IVA sobre el IVA") << C{concepto("I01", 0, 15, "23670101")} << 1000.0 << 160.0 << false
                                      << "23670101 C 24.00" << 24.0;
    // An assumed withholding also debits the assumed account, so it does not count in the total.
    QTest::newRow("asumida: no rebaja el pago") << C{concepto("R01", 0, 2.5, "23654001", "53159501")} << 1000.0 << 0.0
                                                << false << "23654001 C 25.00|53159501 D 25.00" << 0.0;
    // In a credit note every side is reversed. The assumed concept's 10 still stays out of the
    // total, which is only R01's 25.
    QTest::newRow("nota credito: lados cambiados")
        << C{concepto("R01", 0, 2.5, "23654001"), concepto("C01", 0, 1, "23680101", "53159501")} << 1000.0 << 0.0 << true
        << "23654001 D 25.00|23680101 D 10.00|53159501 C 10.00" << 25.0;
    // 0.1 % of 4 is 0.004, which rounds to 0 and writes no line.
    QTest::newRow("redondea a cero: sin linea") << C{concepto("R01", 0, 0.1, "23654001")} << 4.0 << 0.0 << false << ""
                                                << 0.0;
}

void TstRetenciones::aplicar()
{
    QFETCH(QVector<Retenciones::Concepto>, conceptos);
    QFETCH(double, base);
    QFETCH(double, iva);
    QFETCH(bool, notaCredito);
    QFETCH(QString, lineas);
    QFETCH(double, total);
    const Retenciones::Resultado r = Retenciones::aplicar(conceptos, base, iva, QStringLiteral("Doc"), notaCredito);
    QCOMPARE(texto(r), lineas);
    QCOMPARE(r.total, total);
}

void TstRetenciones::detalle()
{
    // The detail joins the document, "Ret." or "Ret Iva.", the rate with a decimal comma, the base
    // with Spanish separators and the concept's description. The IVA line's base is the 190,000 of
    // IVA.
    const Retenciones::Resultado r = Retenciones::aplicar(
        {concepto("R01", 0, 2.5, "23654001"), concepto("I01", 0, 15, "23670101")}, 1000000, 190000,
        QStringLiteral("Factura FE-9"), false);
    QCOMPARE(r.lineas.size(), 2);
    QCOMPARE(r.lineas.at(0).detalle, QStringLiteral("Factura FE-9 Ret. 2,5% Sobre 1.000.000,00 DESC R01"));
    QCOMPARE(r.lineas.at(1).detalle, QStringLiteral("Factura FE-9 Ret Iva. 15% Sobre 190.000,00 DESC I01"));
}

QTEST_GUILESS_MAIN(TstRetenciones)
#include "tst_retenciones.moc"
