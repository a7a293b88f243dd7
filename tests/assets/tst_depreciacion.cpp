#include "CliRunner.h"
#include "Database.h"
#include "Depreciacion.h"
#include "FallaInyectada.h"
#include "TestDb.h"
#include "VoucherWriter.h"

#include <QtTest>

// The depreciation run: the figures of one asset, the voucher it writes from
// the ledger (plates, the accumulated credits, the cap, the truncated base),
// its replacement when run again with its number, what it refuses, a
// failure half-way, the copy into an IFRS voucher, and the demo's month run
// twice from the command line.
namespace {

const QString kCia = QStringLiteral("K1");
const QString kActivo = QStringLiteral("15240501");     // demo chart: 10 % a year, 51601501 / 15921501
const QString kActivoRapido = QStringLiteral("15249981");   // 150 % a year: its amount exceeds the base
const QString kGasto = QStringLiteral("51601501");
const QString kAcumulada = QStringLiteral("15921501");
const QString kBanco = QStringLiteral("11100501");

struct Linea
{
    QString cuenta;
    QString placa;
    QChar tipo;
    double valor;
    QString detalle;
};

bool operator==(const Linea &a, const Linea &b)
{
    return a.cuenta == b.cuenta && a.placa == b.placa && a.tipo == b.tipo && a.valor == b.valor && a.detalle == b.detalle;
}

char *toString(const Linea &l)
{
    return QTest::toString(QStringLiteral("%1 %2 %3 %4 %5").arg(l.cuenta, l.placa, QString(l.tipo)).arg(l.valor).arg(l.detalle));
}

} // namespace

Q_DECLARE_METATYPE(QList<Linea>)

class TstDepreciacion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void calculo_data();
    void calculo();
    void nombreMes();
    void ejecucion_data();
    void ejecucion();
    void otraVezMismoNumero();
    void noReemplazaAjeno();
    void rechazos_data();
    void rechazos();
    void fallaDejaElAnterior();
    void reversa();
    void demoDosVeces();

private:
    QSqlDatabase db() const { return m_c->db(); }
    QList<Linea> lineas(const QString &tipo, int numero) const;
    void borrarCorridas();
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
};

QList<Linea> TstDepreciacion::lineas(const QString &tipo, int numero) const
{
    QList<Linea> out;
    const Voucher v = VoucherWriter(db(), 1).leer(kCia, tipo, numero);
    for (const VoucherLine &l : v.lineas)
        out.append({l.cuenta, l.placa.trimmed(), l.tipo, l.valor, l.detalle});
    return out;
}

void TstDepreciacion::borrarCorridas()
{
    Db::exec(db(), QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE IN ('DX', 'NX')"), {kCia});
    Db::exec(db(), QStringLiteral("DELETE FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE IN ('DX', 'NX')"), {kCia});
}

void TstDepreciacion::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("depreciacion.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                  "CEDULAREVISOR, CEDULACONTADOR, ANO) SELECT ?, NIT, 'PRUEBA DE ACTIVOS', "
                                  "CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR, '2015' FROM COMPANIA "
                                  "WHERE CODIGOCOMPANIA = '01'"),
             {kCia});
    for (const auto &t : {std::pair{"ZZ", "0"}, std::pair{"DX", "5"}, std::pair{"NX", "X"}})
        Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                      "VALUES (?, ?, 'PRUEBA', ?)"),
                 {kCia, QString::fromLatin1(t.first), QString::fromLatin1(t.second)});
    Db::exec(db(), QStringLiteral("UPDATE REGISTRO SET NIT = 900123456"));
    TestDb::cuentasDeMovimiento(db(), {kActivoRapido});
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET DEPRECIA = 'S', PORCENTAJE = 150, CUENTADEPRECIACIONDB = ?, "
                                  "CUENTADEPRECIACIONCR = ? WHERE CUENTA = ?"),
             {kGasto, kAcumulada, kActivoRapido});
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT PORCENTAJE FROM PLANUNICOCUENTAS WHERE CUENTA = ? AND DEPRECIA = 'S'"),
                        {kActivo}).toDouble(), 10.0);

    auto placa = [](VoucherLine l, const QString &p) {
        l.placa = p;
        return l;
    };
    Voucher v;
    v.compania = kCia;
    v.tipo = QStringLiteral("ZZ");
    v.fecha = QDateTime(QDate(2015, 1, 10), QTime(0, 0));
    v.lineas = {placa(VoucherLine::debito(kActivo, 1000000), QStringLiteral("P-1")),
                placa(VoucherLine::debito(kActivo, 1234.99), QStringLiteral("P-3")),
                placa(VoucherLine::debito(kActivoRapido, 5000), QStringLiteral("P-2")),
                // fully depreciated: no rows
                placa(VoucherLine::debito(kActivo, 500000), QStringLiteral("P-4")),
                placa(VoucherLine::credito(kAcumulada, 500000), QStringLiteral("P-4")),
                // no plate: no asset
                VoucherLine::debito(kActivo, 2000000),
                VoucherLine::credito(kBanco, 1000000 + 1234.99 + 5000 + 2000000)};
    VoucherWriter(db(), 1).crear(v);
}

void TstDepreciacion::calculo_data()
{
    QTest::addColumn<double>("porcentaje");
    QTest::addColumn<double>("saldo");
    QTest::addColumn<bool>("mensual");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("monto");
    QTest::newRow("anual 10 % de 1.000.000") << 10.0 << 1000000.0 << false << 1000000.0 << 100000.0;
    QTest::newRow("mensual 10 % de 1.000.000") << 10.0 << 1000000.0 << true << 1000000.0 << 8333.0;
    QTest::newRow("5.000 tope anual") << 150.0 << 5000.0 << false << 5000.0 << 5000.0;
    QTest::newRow("5.000 tope mensual") << 2400.0 << 5000.0 << true << 5000.0 << 5000.0;
    QTest::newRow("1.234,99 base truncada") << 10.0 << 1234.99 << false << 1234.0 << 123.0;
    QTest::newRow("mensual 20 % de 14.400.000") << 20.0 << 14400000.0 << true << 14400000.0 << 240000.0;
    QTest::newRow("mensual redondeo a pesos") << 10.0 << 1100.0 << true << 1100.0 << 9.0;
    QTest::newRow("menos de un peso") << 10.0 << 0.6 << false << 0.0 << 0.0;
}

void TstDepreciacion::calculo()
{
    QFETCH(double, porcentaje);
    QFETCH(double, saldo);
    QFETCH(bool, mensual);
    QFETCH(double, base);
    QFETCH(double, monto);
    const double b = Depreciacion::base(saldo);
    QCOMPARE(b, base);
    QCOMPARE(Depreciacion::monto(porcentaje, b, mensual), monto);
}

void TstDepreciacion::nombreMes()
{
    QCOMPARE(Depreciacion::nombreMes(1), QStringLiteral("Enero"));
    QCOMPARE(Depreciacion::nombreMes(9), QStringLiteral("Septiembre"));
    QCOMPARE(Depreciacion::nombreMes(11), QStringLiteral("Noviembre"));
    QCOMPARE(Depreciacion::nombreMes(13), QString());
}

void TstDepreciacion::ejecucion_data()
{
    QTest::addColumn<bool>("niif");
    QTest::addColumn<bool>("mensual");
    QTest::addColumn<QList<Linea>>("esperadas");
    const QChar D = QLatin1Char('D'), C = QLatin1Char('C');
    QTest::newRow("fiscal anual")
        << false << false
        << QList<Linea>{
               {kGasto, "P-1", D, 100000, "Drprccion Mes Diciembre Valor 100.000 Saldo 1.000.000"},
               {kAcumulada, "P-1", C, 100000, "Drprccion Mes Diciembre Valor 100.000,00 Saldo 1.000.000,00"},
               {kGasto, "P-3", D, 123, "Drprccion Mes Diciembre Valor 123 Saldo 1.234"},
               {kAcumulada, "P-3", C, 123, "Drprccion Mes Diciembre Valor 123,00 Saldo 1.234,00"},
               {kGasto, "P-2", D, 5000, "Drprccion Mes Diciembre Valor 5.000 Saldo 5.000"},
               {kAcumulada, "P-2", C, 5000, "Drprccion Mes Diciembre Valor 5.000,00 Saldo 5.000,00"}};
    QTest::newRow("fiscal mensual")
        << false << true
        << QList<Linea>{
               {kGasto, "P-1", D, 8333, "Drprccion Mes Diciembre Valor 8.333 Saldo 1.000.000"},
               {kAcumulada, "P-1", C, 8333, "Drprccion Mes Diciembre Valor 8.333,00 Saldo 1.000.000,00"},
               {kGasto, "P-3", D, 10, "Drprccion Mes Diciembre Valor 10 Saldo 1.234"},
               {kAcumulada, "P-3", C, 10, "Drprccion Mes Diciembre Valor 10,00 Saldo 1.234,00"},
               {kGasto, "P-2", D, 625, "Drprccion Mes Diciembre Valor 625 Saldo 5.000"},
               {kAcumulada, "P-2", C, 625, "Drprccion Mes Diciembre Valor 625,00 Saldo 5.000,00"}};
    QTest::newRow("niif mensual: lados al revés")
        << true << true
        << QList<Linea>{
               {kGasto, "P-1", C, 8333, "Rev Drprccion Mes Diciembre Valor 8.333 Saldo 1.000.000"},
               {kAcumulada, "P-1", D, 8333, "Rev Drprccion Mes Diciembre Valor 8.333,00 Saldo 1.000.000,00"},
               {kGasto, "P-3", C, 10, "Rev Drprccion Mes Diciembre Valor 10 Saldo 1.234"},
               {kAcumulada, "P-3", D, 10, "Rev Drprccion Mes Diciembre Valor 10,00 Saldo 1.234,00"},
               {kGasto, "P-2", C, 625, "Rev Drprccion Mes Diciembre Valor 625 Saldo 5.000"},
               {kAcumulada, "P-2", D, 625, "Rev Drprccion Mes Diciembre Valor 625,00 Saldo 5.000,00"}};
}

void TstDepreciacion::ejecucion()
{
    QFETCH(bool, niif);
    QFETCH(bool, mensual);
    QFETCH(QList<Linea>, esperadas);
    borrarCorridas();
    Depreciacion::Opciones op;
    op.compania = kCia;
    op.clase = niif ? Depreciacion::Clase::Niif : Depreciacion::Clase::Fiscal;
    op.fecha = QDate(2015, 12, 31);
    op.mensual = mensual;
    const Depreciacion::Resultado r = Depreciacion::ejecutar(db(), 1, op);
    QCOMPARE(r.tipo, niif ? QStringLiteral("NX") : QStringLiteral("DX"));
    QCOMPARE(r.numero, 1);
    QCOMPARE(r.activos, 3);
    QCOMPARE(lineas(r.tipo, r.numero), esperadas);
    // Every voucher balances, and its rows carry the owner's NIT and the user.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT SUM(VALORDEBITO), SUM(VALORCREDITO), MIN(NIT), MAX(NIT), "
                                                "MIN(CODIGOUSUARIO), MIN(ITEM), MAX(ITEM), MIN(CODIGOMONEDA) "
                                                "FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                                "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                           {kCia, r.tipo, r.numero});
    QVERIFY(Db::next(q));
    QCOMPARE(q.value(0).toDouble(), q.value(1).toDouble());
    QCOMPARE(q.value(0).toDouble(), mensual ? 8968.0 : 105123.0);
    QCOMPARE(r.total, mensual ? 8968.0 : 105123.0);
    QCOMPARE(q.value(2).toDouble(), 900123456.0);
    QCOMPARE(q.value(3).toDouble(), 900123456.0);
    QCOMPARE(q.value(4).toInt(), 1);
    QCOMPARE(q.value(5).toInt(), 1);
    QCOMPARE(q.value(6).toInt(), 6);
    QCOMPARE(Db::valueText(q.value(7)), QStringLiteral("1"));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT CSCDEPRESIACION FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt(), 1);
}

void TstDepreciacion::otraVezMismoNumero()
{
    borrarCorridas();
    Depreciacion::Opciones op;
    op.compania = kCia;
    op.fecha = QDate(2015, 12, 31);
    op.mensual = false;
    const Depreciacion::Resultado r1 = Depreciacion::ejecutar(db(), 1, op);
    const QList<Linea> primera = lineas(QStringLiteral("DX"), r1.numero);
    QCOMPARE(primera.size(), 6);
    QCOMPARE(primera.first().valor, 100000.0);
    // The second run reads the ledger without the voucher it replaces: the
    // same voucher again, not one on a base already lowered by the first.
    op.numero = r1.numero;
    const Depreciacion::Resultado r2 = Depreciacion::ejecutar(db(), 1, op);
    QCOMPARE(r2.numero, r1.numero);
    QCOMPARE(lineas(QStringLiteral("DX"), r2.numero), primera);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = 'DX'"), {kCia}).toInt(), 1);
    // A new number is a further month: it counts the first voucher.
    op.numero = 0;
    const Depreciacion::Resultado r3 = Depreciacion::ejecutar(db(), 1, op);
    QCOMPARE(r3.numero, r1.numero + 1);
    QCOMPARE(lineas(QStringLiteral("DX"), r3.numero).first().valor, 90000.0);
}

void TstDepreciacion::noReemplazaAjeno()
{
    borrarCorridas();
    Voucher v;
    v.compania = kCia;
    v.tipo = QStringLiteral("DX");
    v.numero = 7;
    v.fecha = QDateTime(QDate(2015, 11, 30), QTime(0, 0));
    v.lineas = {VoucherLine::debito(kGasto, 77, QStringLiteral("Ajuste manual")),
                VoucherLine::credito(kBanco, 77, QStringLiteral("Ajuste manual"))};
    VoucherWriter(db(), 1).crear(v);
    Depreciacion::Opciones op;
    op.compania = kCia;
    op.fecha = QDate(2015, 12, 31);
    op.numero = 7;
    try {
        Depreciacion::ejecutar(db(), 1, op);
        QFAIL("replaced a voucher it did not write");
    } catch (const ActivosError &e) {
        QVERIFY2(e.mensaje.contains(QStringLiteral("DX 7 ya existe")), qPrintable(e.mensaje));
    }
    const QList<Linea> quedan = lineas(QStringLiteral("DX"), 7);
    QCOMPARE(quedan.size(), 2);
    QCOMPARE(quedan.first().detalle, QStringLiteral("Ajuste manual"));
    // The proposed number is the next of the type the run uses.
    QCOMPARE(Depreciacion::numeroPropuesto(db(), kCia, QStringLiteral("DX")), 8);
}

void TstDepreciacion::rechazos_data()
{
    QTest::addColumn<QString>("compania");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("compañía") << QStringLiteral("QQ") << QString() << QDate(2015, 12, 31) << QStringLiteral("No existe la compañía QQ");
    QTest::newRow("tipo que no es de depreciación") << kCia << QStringLiteral("ZZ") << QDate(2015, 12, 31)
                                                    << QStringLiteral("El tipo de comprobante ZZ no es de depreciación (tipo 5)");
    QTest::newRow("año cerrado") << kCia << QString() << QDate(2016, 1, 31) << QStringLiteral("Año Ya Cerrado");
    QTest::newRow("sin fecha") << kCia << QString() << QDate() << QStringLiteral("Falta la fecha");
}

void TstDepreciacion::rechazos()
{
    QFETCH(QString, compania);
    QFETCH(QString, tipo);
    QFETCH(QDate, fecha);
    QFETCH(QString, mensaje);
    borrarCorridas();
    Depreciacion::Opciones op;
    op.compania = compania;
    op.tipo = tipo;
    op.fecha = fecha;
    try {
        Depreciacion::ejecutar(db(), 1, op);
        QFAIL("not refused");
    } catch (const ActivosError &e) {
        QVERIFY2(e.mensaje.contains(mensaje), qPrintable(e.mensaje));
    }
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOTIPOCOMPROBANTE IN ('DX', 'NX')")).toInt(), 0);
}

void TstDepreciacion::fallaDejaElAnterior()
{
    borrarCorridas();
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CSCDEPRESIACION = NULL WHERE CODIGOCOMPANIA = ?"), {kCia});
    Depreciacion::Opciones op;
    op.compania = kCia;
    op.fecha = QDate(2015, 12, 31);
    op.mensual = false;
    const Depreciacion::Resultado r = Depreciacion::ejecutar(db(), 1, op);
    const QList<Linea> antes = lineas(QStringLiteral("DX"), r.numero);
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CSCDEPRESIACION = 99 WHERE CODIGOCOMPANIA = ?"), {kCia});
    op.numero = r.numero;
    op.mensual = true;   // would write other amounts
    {
        FallaInyectada falla(db(), QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("INSERT"), QStringLiteral("NEW.ITEM = 3"));
        QVERIFY_THROWS_EXCEPTION(Db::DbError, Depreciacion::ejecutar(db(), 1, op));
    }
    QCOMPARE(lineas(QStringLiteral("DX"), r.numero), antes);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT CSCDEPRESIACION FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt(), 99);
    // Failing after the old voucher was deleted leaves it too.
    bool llamado = false;
    QVERIFY_THROWS_EXCEPTION(Db::DbError, Depreciacion::ejecutar(db(), 1, op, [&] {
        llamado = true;
        throw Db::DbError(QStringLiteral("corte"));
    }));
    QVERIFY(llamado);
    QCOMPARE(lineas(QStringLiteral("DX"), r.numero), antes);
}

void TstDepreciacion::reversa()
{
    borrarCorridas();
    Depreciacion::Opciones op;
    op.compania = kCia;
    op.fecha = QDate(2015, 12, 31);
    op.mensual = true;
    const Depreciacion::Resultado r = Depreciacion::ejecutar(db(), 1, op);
    Depreciacion::Reversa rv;
    rv.compania = kCia;
    rv.tipoOrigen = QStringLiteral("DX");
    rv.numeroOrigen = r.numero;
    rv.fecha = QDate(2015, 12, 31);
    try {
        Depreciacion::reversar(db(), 1, rv);
        QFAIL("same date accepted");
    } catch (const ActivosError &e) {
        QCOMPARE(e.mensaje, QStringLiteral("No se puede copiar con la misma fecha !!!!!"));
    }
    rv.numeroOrigen = 555;
    rv.fecha = QDate(2015, 12, 30);
    try {
        Depreciacion::reversar(db(), 1, rv);
        QFAIL("missing voucher accepted");
    } catch (const ActivosError &e) {
        QCOMPARE(e.mensaje, QStringLiteral("Comprobante No Encontrado!"));
    }
    rv.numeroOrigen = r.numero;
    const Depreciacion::Resultado c = Depreciacion::reversar(db(), 1, rv);
    QCOMPARE(c.tipo, QStringLiteral("NX"));
    const QList<Linea> origen = lineas(QStringLiteral("DX"), r.numero), copia = lineas(QStringLiteral("NX"), c.numero);
    QCOMPARE(copia.size(), origen.size());
    for (int i = 0; i < copia.size(); ++i) {
        QCOMPARE(copia[i].cuenta, origen[i].cuenta);
        QCOMPARE(copia[i].placa, origen[i].placa);
        QCOMPARE(copia[i].valor, origen[i].valor);
        QCOMPARE(copia[i].tipo, origen[i].tipo == QLatin1Char('D') ? QLatin1Char('C') : QLatin1Char('D'));
        QCOMPARE(copia[i].detalle, QStringLiteral("Rev ") + origen[i].detalle);
    }
    QCOMPARE(copia.first().detalle, QStringLiteral("Rev Drprccion Mes Diciembre Valor 8.333 Saldo 1.000.000"));
    QCOMPARE(c.total, 8968.0);
}

// The demo's assets, depreciated for June from the command line, and the
// same month again with the number it took: the same voucher.
void TstDepreciacion::demoDosVeces()
{
    const QString ano = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")));
    const QString fecha = ano + QStringLiteral("-06-30");
    const CliRun a = runCorvelaCli({QStringLiteral("depreciacion"), m_path, QStringLiteral("--compania"), QStringLiteral("01"),
                                    QStringLiteral("--fecha"), fecha, QStringLiteral("--mensual")});
    QVERIFY2(a.status == 0, qPrintable(a.err));
    // Servers 20 % on 14.400.000, laptops 20 % on 7.200.000, the pick-up 10 %
    // on 67.200.000; the furniture is fully depreciated.
    QVERIFY2(a.out.contains(QStringLiteral("Total débitos 920.000,00, créditos 920.000,00")), qPrintable(a.out));
    QVERIFY(a.out.contains(QStringLiteral("COM-0001\tD\t240.000,00\tDrprccion Mes Junio Valor 240.000 Saldo 14.400.000")));
    QVERIFY(a.out.contains(QStringLiteral("COM-0002\tC\t120.000,00\tDrprccion Mes Junio Valor 120.000,00 Saldo 7.200.000,00")));
    QVERIFY(a.out.contains(QStringLiteral("VEH-0001\tD\t560.000,00")));
    QVERIFY(!a.out.contains(QStringLiteral("MUE-0001")));
    QVERIFY(a.out.contains(QStringLiteral("Proceso Completado")));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Comprobante DE (\\d+) del")).match(a.out);
    QVERIFY2(m.hasMatch(), qPrintable(a.out));
    const QString numero = m.captured(1);
    const CliRun b = runCorvelaCli({QStringLiteral("depreciacion"), m_path, QStringLiteral("--compania"), QStringLiteral("01"),
                                    QStringLiteral("--fecha"), fecha, QStringLiteral("--mensual"), QStringLiteral("--numero"),
                                    numero});
    QVERIFY2(b.status == 0, qPrintable(b.err));
    QCOMPARE(b.out, a.out);
    // Copied into the IFRS books: not on its own date, then on the next day.
    const QStringList rev = {QStringLiteral("depreciacion"), m_path, QStringLiteral("--compania"), QStringLiteral("01"),
                             QStringLiteral("--rev2649"), QStringLiteral("--numero"), numero, QStringLiteral("--fecha")};
    const CliRun misma = runCorvelaCli(rev + QStringList{fecha});
    QCOMPARE(misma.status, 1);
    QVERIFY2(misma.err.contains(QStringLiteral("No se puede copiar con la misma fecha !!!!!")), qPrintable(misma.err));
    const CliRun copia = runCorvelaCli(rev + QStringList{ano + QStringLiteral("-07-01")});
    QVERIFY2(copia.status == 0, qPrintable(copia.err));
    QVERIFY2(copia.out.contains(QStringLiteral("Comprobante NI ")), qPrintable(copia.out));
    QVERIFY(copia.out.contains(QStringLiteral("COM-0001\tC\t240.000,00\tRev Drprccion Mes Junio Valor 240.000 Saldo 14.400.000")));
    QVERIFY(copia.out.contains(QStringLiteral("Total débitos 920.000,00, créditos 920.000,00")));
    // The demo's own monthly vouchers are not depreciation runs: never replaced.
    const CliRun c = runCorvelaCli({QStringLiteral("depreciacion"), m_path, QStringLiteral("--compania"), QStringLiteral("01"),
                                    QStringLiteral("--fecha"), fecha, QStringLiteral("--numero"), QStringLiteral("1")});
    QCOMPARE(c.status, 1);
    QVERIFY2(c.err.contains(QStringLiteral("no es una depreciación")), qPrintable(c.err));
}

QTEST_MAIN(TstDepreciacion)
#include "tst_depreciacion.moc"
