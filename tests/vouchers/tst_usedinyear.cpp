/*
 * Tests the list of type CE vouchers used in the company's year, read through
 * VoucherReport::fuenteUsados and printed through VoucherReport::definicionUsados. initTestCase
 * builds one database shared by all tests, sets the company's year to 2019 and writes five
 * vouchers around it: one a second before the year, three inside and one at the first instant of
 * the next year. filas reads the source into Fila rows by field name, and the tests check which
 * vouchers are taken, the unbalanced mark, the payee and the printed text.
 */
#include "Database.h"
#include "Engine.h"
#include "Sinks.h"
#include "TestDb.h"
#include "VoucherReport.h"
#include "VoucherWriter.h"

#include <QtTest>

// The list of the vouchers of one type used in the company's year: which
// vouchers it takes (the company's year, not the clock's), the unbalanced
// mark and the payee.

namespace {

const QString kCia = QStringLiteral("01");
const QString kTipo = QStringLiteral("CE");
// A third party present in the demo data; its name is the payee expected for 802 and 803.
const double kConocido = 900345127;     // COMERCIALIZADORA DEL VALLE S.A.S. in the demo
const double kDesconocido = 123;        // not a third party

// One row of the list, filled by filas from the fields of the same names.
struct Fila
{
    QDate fecha;
    int numero;
    QString beneficiario;
    double debitos;
    // "*" for a voucher whose debits and credits differ, empty otherwise, as the marksAndPayees
    // rows expect.
    QString marca;
};

} // namespace

class TstUsedInYear : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void takesTheCompanysYear();
    void marksAndPayees_data();
    void marksAndPayees();
    void printedList();

private:
    QSqlDatabase db() const { return m_c->db(); }
    void comprobante(int numero, const QDateTime &fecha, double debito, double credito, double nit)
    {
        // Only the debit line carries the third party; debit and credit are passed apart so a
        // voucher such as 803 can be written unbalanced.
        VoucherLine d = VoucherLine::debito(QStringLiteral("51350501"), debito, QStringLiteral("Gasto"));
        d.nit = nit;
        Voucher v;
        v.compania = kCia;
        v.tipo = kTipo;
        // Numbers are set explicitly so each test can find a voucher by its number.
        v.numero = numero;
        v.fecha = fecha;
        v.lineas = {d, VoucherLine::credito(QStringLiteral("11050501"), credito)};
        // Vouchers just outside the year are written with their own year
        // opened a moment (the writer refuses a closed period).
        ano(QString::number(fecha.date().year()));
        VoucherWriter(db(), 1).crear(v);
        // Put back after every write, so the list is always read against 2019.
        ano(QStringLiteral("2019"));
    }
    void ano(const QString &a)
    {
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET ANO = ? WHERE CODIGOCOMPANIA = ?"), {a, kCia});
    }
    QVector<Fila> filas() const
    {
        auto src = VoucherReport::fuenteUsados(db(), kCia, kTipo);
        const QStringList f = src->fields();
        QVector<Fila> out;
        // Field positions are looked up by name on each row; a field the source lacks gives index
        // -1.
        while (src->next())
            out.append({src->value(f.indexOf(QStringLiteral("FECHA"))).toDate(),
                        src->value(f.indexOf(QStringLiteral("NUMERO"))).toInt(),
                        src->value(f.indexOf(QStringLiteral("BENEFICIARIO"))).toString(),
                        src->value(f.indexOf(QStringLiteral("DEBITOS"))).toDouble(),
                        src->value(f.indexOf(QStringLiteral("MARCA"))).toString()});
        return out;
    }

    std::unique_ptr<TestDb::Connection> m_c;
};

void TstUsedInYear::initTestCase()
{
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("usados.fdb"), true));
    // A closed-down year long before the demo's: the clock says nothing here.
    ano(QStringLiteral("2019"));
    // 801 falls one second before the year and 805 at the first instant of 2020; both must be left
    // out.
    comprobante(801, QDateTime(QDate(2018, 12, 31), QTime(23, 59, 59)), 100, 100, kConocido);
    comprobante(802, QDateTime(QDate(2019, 1, 1), QTime(0, 0)), 200, 200, kConocido);
    comprobante(803, QDateTime(QDate(2019, 6, 15), QTime(0, 0)), 1000, 900, kConocido);
    comprobante(804, QDateTime(QDate(2019, 12, 31), QTime(23, 59, 59)), 400, 400, kDesconocido);
    comprobante(805, QDateTime(QDate(2020, 1, 1), QTime(0, 0)), 500, 500, kConocido);
}

void TstUsedInYear::cleanupTestCase() { m_c.reset(); }

void TstUsedInYear::takesTheCompanysYear()
{
    QVector<int> numeros;
    QVector<QDate> fechas;
    for (const Fila &f : filas()) {
        numeros << f.numero;
        fechas << f.fecha;
    }
    // From the first of January to the last second of 31 December, by date.
    QCOMPARE(numeros, (QVector<int>{802, 803, 804}));
    QCOMPARE(fechas, (QVector<QDate>{QDate(2019, 1, 1), QDate(2019, 6, 15), QDate(2019, 12, 31)}));
}

void TstUsedInYear::marksAndPayees_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("beneficiario");
    QTest::addColumn<double>("debitos");
    QTest::addColumn<QString>("marca");
    QTest::newRow("cuadrado") << 802 << "COMERCIALIZADORA DEL VALLE S.A.S." << 200.0 << "";
    // 803 has 1000 of debits against 900 of credits, so it is marked; DEBITOS shows the debit
    // side.
    QTest::newRow("descuadrado") << 803 << "COMERCIALIZADORA DEL VALLE S.A.S." << 1000.0 << "*";
    // 123 matches no third party, so the payee falls back to "Sin beneficiario".
    QTest::newRow("tercero desconocido") << 804 << "Sin beneficiario" << 400.0 << "";
}

void TstUsedInYear::marksAndPayees()
{
    QFETCH(int, numero);
    QFETCH(QString, beneficiario);
    QFETCH(double, debitos);
    QFETCH(QString, marca);
    for (const Fila &f : filas())
        if (f.numero == numero) {
            QCOMPARE(f.beneficiario, beneficiario);
            QCOMPARE(f.debitos, debitos);
            QCOMPARE(f.marca, marca);
            return;
        }
    // Reached only when the number is missing from the list.
    QFAIL("el comprobante no está en la lista");
}

void TstUsedInYear::printedList()
{
    auto src = VoucherReport::fuenteUsados(db(), kCia, kTipo);
    Rpt::TextSink sink;
    const Rpt::RenderResult r = Rpt::render(VoucherReport::definicionUsados(db(), kCia, kTipo), *src, sink);
    QVERIFY2(r.ok, qPrintable(r.error));
    const QString t = sink.pages().join(QLatin1Char('\n'));
    QVERIFY2(t.contains(QStringLiteral("Sin beneficiario")), qPrintable(t));
    // 803's 1000 of debits, printed with a dot for thousands and a comma for decimals.
    QVERIFY(t.contains(QStringLiteral("1.000,00")));
    QVERIFY(t.contains(QLatin1Char('*')));
    QVERIFY(t.contains(QStringLiteral("2019")));
    // The vouchers just outside the year leave no trace of their numbers anywhere in the printed
    // pages.
    QVERIFY(!t.contains(QStringLiteral("805")));
    QVERIFY(!t.contains(QStringLiteral("801")));
}

QTEST_MAIN(TstUsedInYear)
#include "tst_usedinyear.moc"
