/*
 * Tests VoucherEditing, the line rules of the voucher editor without its window, on an accounting
 * database and a vehicles database built once in initTestCase and shared by all tests. Every test
 * row opens its own voucher with a new number from nuevoNumero, calls abrir with a date in the
 * company's year and saves LineaEdicion values through guardarLinea. Its Resultado tells whether
 * the line was stored, the message and the column to focus, and the tests check it together with
 * what reaches MOVIMIENTOCONTABLE and COMPROBANTECONTABLE.
 */
#include "Database.h"
#include "TestDb.h"
#include "VoucherEditing.h"

#include <QtTest>

// The line rules of the voucher editor, without its window: the plate of
// vehicle accounts, "Otros Datos", "Para Todo El Comprobante", accounts that
// take no lines, and a saved line changed afterwards.

namespace {

const QString kCia = QStringLiteral("01");
const QString kTipo = QStringLiteral("CG");
const QString kCaja = QStringLiteral("11050501");       // nothing more asked
const QString kRecaudo = QStringLiteral("11050510");    // takes a plate (vehicle collections)
const QString kIva = QStringLiteral("24081001");        // VAT: base and VAT, third party
const QString kGasto = QStringLiteral("51350501");      // third party and cost centre
const double kNit = 900345127;                          // a demo third party
const QString kPlaca = QStringLiteral("TPA311");        // the first vehicle of the vehicles demo

// Every line gets the detail "Prueba"; nit defaults to 0 for lines on accounts the tests treat as
// needing no third party.
LineaEdicion linea(const QString &cuenta, double debito, double credito, double nit = 0)
{
    LineaEdicion l;
    l.cuenta = cuenta;
    l.detalle = QStringLiteral("Prueba");
    l.debito = debito;
    l.credito = credito;
    l.nit = nit;
    return l;
}

} // namespace

class TstVoucherEditing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void plateOfVehicleAccounts_data();
    void plateOfVehicleAccounts();
    void otherData_data();
    void otherData();
    void forTheWholeVoucher();
    void accountsThatTakeNoLines_data();
    void accountsThatTakeNoLines();
    void changedLineKeepsOneLine();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Numbers run 96001, 96002, ... one per test row, so lines saved by different rows never share
    // a voucher.
    int nuevoNumero() { return ++m_numero; }
    // Counts the lines stored for voucher numero of this company and type.
    int lineasGuardadas(int numero) const
    {
        return Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                               "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                          {kCia, kTipo, numero})
            .toInt();
    }
    QDateTime fecha() const { return QDateTime(QDate(m_ano, 3, 14), QTime(0, 0)); }

    std::unique_ptr<TestDb::Connection> m_c;
    // Tests that want no vehicles database pass a default QSqlDatabase instead of this connection.
    std::unique_ptr<TestDb::Connection> m_vehiculos;
    int m_ano = 0;
    int m_numero = 96000;
};

void TstVoucherEditing::initTestCase()
{
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("edicion.fdb"), true));
    m_vehiculos = std::make_unique<TestDb::Connection>(TestDb::newVehicles(QStringLiteral("edicion-vh.fdb"), true));
    m_ano = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}))
                .toInt();
    // A missing company row would make toInt return 0 and fail here before any date is built.
    QVERIFY(m_ano > 2000);
    // An account in a foreign currency: rate and foreign amount.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET RECIBETASACAMBIO = 'S' WHERE CUENTA = '11100502'"));
}

void TstVoucherEditing::cleanupTestCase()
{
    m_c.reset();
    m_vehiculos.reset();
}

void TstVoucherEditing::plateOfVehicleAccounts_data()
{
    QTest::addColumn<bool>("conVehiculos");   // the vehicles database is open
    QTest::addColumn<QString>("placa");
    QTest::addColumn<bool>("guardada");
    QTest::addColumn<QString>("mensaje");
    // A known plate is stored, also in lower case; an unknown or empty plate is refused with an
    // empty message.
    QTest::newRow("placa conocida") << true << "TPA311" << true << "";
    QTest::newRow("minusculas") << true << "tpa311" << true << "";
    QTest::newRow("placa desconocida") << true << "ZZZ999" << false << "";
    QTest::newRow("sin placa") << true << "" << false << "";
    // With no vehicles database even a known plate is refused, and the message is kSinVehiculos.
    QTest::newRow("sin base de vehiculos") << false << "TPA311" << false << VoucherEditing::kSinVehiculos;
}

void TstVoucherEditing::plateOfVehicleAccounts()
{
    QFETCH(bool, conVehiculos);
    QFETCH(QString, placa);
    QFETCH(bool, guardada);
    QFETCH(QString, mensaje);
    const int n = nuevoNumero();
    VoucherEditing e(db(), conVehiculos ? m_vehiculos->db() : QSqlDatabase(), 1, kCia, kTipo, n);
    e.abrir(fecha());
    LineaEdicion l = linea(kRecaudo, 50000, 0);
    l.placa = placa;
    const VoucherEditing::Resultado r = e.guardarLinea(l);
    QCOMPARE(r.ok, guardada);
    QCOMPARE(r.mensaje, mensaje);
    QCOMPARE(lineasGuardadas(n), guardada ? 1 : 0);
    // A refused plate sends the focus to the plate column.
    if (!guardada)
        QCOMPARE(r.foco, VoucherEditing::Columna::Placa);
    // An account without vehicles never asks for the plate.
    LineaEdicion caja = linea(kCaja, 0, 50000);
    // QVERIFY uses the Resultado as a truth value; the cash line is saved in every row, even where
    // the plate line was refused.
    QVERIFY(e.guardarLinea(caja));
}

void TstVoucherEditing::otherData_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<double>("nit");
    QTest::addColumn<bool>("importando");
    QTest::addColumn<bool>("pregunta");
    // IVA with a third party and the foreign-currency account ask once; the cash account and an
    // import never ask.
    QTest::newRow("cuenta de IVA") << kIva << kNit << false << true;
    QTest::newRow("cuenta en otra moneda") << QStringLiteral("11100502") << 0.0 << false << true;
    QTest::newRow("cuenta corriente") << kCaja << 0.0 << false << false;
    QTest::newRow("IVA importando de una hoja") << kIva << kNit << true << false;
}

void TstVoucherEditing::otherData()
{
    QFETCH(QString, cuenta);
    QFETCH(double, nit);
    QFETCH(bool, importando);
    QFETCH(bool, pregunta);
    const int n = nuevoNumero();
    VoucherEditing e(db(), QSqlDatabase(), 1, kCia, kTipo, n);
    e.abrir(fecha());
    e.importando = importando;
    int preguntas = 0;
    // Stands in for the dialog: counts the calls and fills fixed answers, so lines that are never
    // asked keep zeros.
    e.otrosDatos = [&preguntas](LineaEdicion &l, const CuentaVoucher &) {
        ++preguntas;
        l.baseIva = 100000;
        l.valorIva = 19000;
        l.tasa = 4000;
        l.valorOtraMoneda = 4.75;
    };
    LineaEdicion l = linea(cuenta, 19000, 0, nit);
    QVERIFY(e.guardarLinea(l));
    QCOMPARE(preguntas, pregunta ? 1 : 0);
    // What the dialog answered is stored with the line.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT BASEIVA, VALORIVA, VALOROTRAMONEDA FROM MOVIMIENTOCONTABLE WHERE "
                                                "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                           {kCia, kTipo, n});
    QVERIFY(Db::next(q));
    // Each stored value is the callback's answer when asked and 0 otherwise.
    QCOMPARE(q.value(0).toDouble(), pregunta ? 100000.0 : 0.0);
    QCOMPARE(q.value(1).toDouble(), pregunta ? 19000.0 : 0.0);
    QCOMPARE(q.value(2).toDouble(), pregunta ? 4.75 : 0.0);
}

void TstVoucherEditing::forTheWholeVoucher()
{
    const int n = nuevoNumero();
    VoucherEditing e(db(), m_vehiculos->db(), 1, kCia, kTipo, n);
    e.abrir(fecha());
    // Counts lines with the plate across the whole table, so comparing before and after shows only
    // this voucher's lines changed.
    const auto conPlaca = [this] {
        return Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE PLACA = ?"), {kPlaca}).toInt();
    };
    const int antes = conPlaca();
    // 300 of debit against 100 + 200 of credit balances; the expense line carries a third party
    // and cost centre.
    LineaEdicion a = linea(kCaja, 300, 0);
    LineaEdicion b = linea(kGasto, 0, 100, kNit);
    b.centroCosto = QStringLiteral("01");
    LineaEdicion c = linea(kCaja, 0, 200);
    QVERIFY(e.guardarLinea(a));
    QVERIFY(e.guardarLinea(b));
    QVERIFY(e.guardarLinea(c));
    // Sets the third party and plate on every line of the voucher and returns how many it changed,
    // here 3.
    QCOMPARE(e.paraTodoElComprobante(860034313, kPlaca), 3);
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT NIT, PLACA FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                                "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                           {kCia, kTipo, n});
    int filas = 0;
    while (Db::next(q)) {
        ++filas;
        QCOMPARE(q.value(0).toDouble(), 860034313.0);
        QCOMPARE(Db::text(q, 1), kPlaca);
    }
    QCOMPARE(filas, 3);
    // The editor shows what was stored; other vouchers are untouched.
    for (const LineaEdicion &l : e.lineas())
        QCOMPARE(l.nit, 860034313.0);
    QCOMPARE(conPlaca(), antes + 3);
}

void TstVoucherEditing::accountsThatTakeNoLines_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("mensaje");
    // Summary accounts such as 1105 and 110505 are refused as not of movement; an unknown or empty
    // account asks for a valid one.
    QTest::newRow("cuenta de resumen") << "1105" << "Cuenta No es de Movimiento";
    QTest::newRow("subcuenta de resumen") << "110505" << "Cuenta No es de Movimiento";
    QTest::newRow("cuenta desconocida") << "99999999" << "Entre Cuenta Valida";
    QTest::newRow("sin cuenta") << "" << "Entre Cuenta Valida";
}

void TstVoucherEditing::accountsThatTakeNoLines()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, mensaje);
    const int n = nuevoNumero();
    VoucherEditing e(db(), QSqlDatabase(), 1, kCia, kTipo, n);
    e.abrir(fecha());
    // validarCuenta returns the same message that guardarLinea reports.
    QCOMPARE(e.validarCuenta(cuenta), mensaje);
    LineaEdicion l = linea(cuenta, 1000, 0);
    const VoucherEditing::Resultado r = e.guardarLinea(l);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, mensaje);
    // A refused account sends the focus to the account column, and nothing is stored.
    QCOMPARE(r.foco, VoucherEditing::Columna::Cuenta);
    QCOMPARE(lineasGuardadas(n), 0);
}

void TstVoucherEditing::changedLineKeepsOneLine()
{
    const int n = nuevoNumero();
    VoucherEditing e(db(), QSqlDatabase(), 1, kCia, kTipo, n);
    e.abrir(fecha());
    LineaEdicion a = linea(kCaja, 100, 0);
    LineaEdicion b = linea(kCaja, 0, 100);
    QVERIFY(e.guardarLinea(a));
    QVERIFY(e.guardarLinea(b));
    // guardarLinea writes the item number back into the line it is given.
    QCOMPARE(a.item, 1);
    // The first line becomes a credit of 250.
    LineaEdicion cambio = e.lineas().at(0);
    QCOMPARE(cambio.item, 1);
    cambio.debito = 0;
    cambio.credito = 250;
    QVERIFY(e.guardarLinea(cambio));
    QCOMPARE(lineasGuardadas(n), 2);
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT TIPO, VALOR, VALORDEBITO, VALORCREDITO FROM MOVIMIENTOCONTABLE "
                                                "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                                "NUMEROCOMPROBANTE = ? AND ITEM = 1"),
                           {kCia, kTipo, n});
    QVERIFY(Db::next(q));
    // The changed line becomes type C with VALOR 250, its debit cleared.
    QCOMPARE(Db::text(q, 0), QStringLiteral("C"));
    QCOMPARE(q.value(1).toDouble(), 250.0);
    QCOMPARE(q.value(2).toDouble(), 0.0);
    QCOMPARE(q.value(3).toDouble(), 250.0);
    QVERIFY(!Db::next(q));
    // The header's totals followed.
    QSqlQuery h = Db::exec(db(), QStringLiteral("SELECT VALORDB, VALORCR FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? "
                                                "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                           {kCia, kTipo, n});
    QVERIFY(Db::next(h));
    // Both lines are now credits: 250 + 100 = 350 of credits against 0 of debits.
    QCOMPARE(h.value(0).toDouble(), 0.0);
    QCOMPARE(h.value(1).toDouble(), 350.0);
    // The difference is debits minus credits, 0 - 350 = -350,00.
    QCOMPARE(e.mensajeCierre(), QStringLiteral("Comprobante Descuadrado en: -350,00"));
}

QTEST_MAIN(TstVoucherEditing)
#include "tst_voucherediting.moc"
