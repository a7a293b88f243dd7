#include "ActivosFijos.h"
#include "ActivosReport.h"
#include "CliRunner.h"
#include "Database.h"
#include "Engine.h"
#include "Sinks.h"
#include "TestDb.h"
#include "Workbook.h"

#include <QtTest>

// The asset register (its checks, the worksheet import with its marks), the
// demo's assets and their report "ACTIVOS FIJOS" on screen, in a sheet and
// from the command line.
class TstActivos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void demo();
    void rechazos_data();
    void rechazos();
    void modificar();
    void importar();
    void informe();
    void hoja();
    void informeCli();

private:
    QSqlDatabase db() const { return m_c->db(); }
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
};

void TstActivos::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("activos.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
}

void TstActivos::demo()
{
    const QVector<Activo> lista = ActivosFijos(db()).lista(QStringLiteral("01"));
    QStringList codigos;
    QSet<QDate> fechas;
    for (const Activo &a : lista) {
        codigos << a.codigo;
        fechas.insert(a.fechaAdquisicion);
    }
    QCOMPARE(codigos, (QStringList{"COM-0001", "COM-0002", "MUE-0001", "VEH-0001"}));
    QCOMPARE(fechas.size(), 4);
    // The plates are in the ledger; the accounts' balances are what they were.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT SUM(VALORDEBITO) - SUM(VALORCREDITO) FROM MOVIMIENTOCONTABLE "
                                             "WHERE CODIGOCOMPANIA = '01' AND CUENTA = '15280501' AND PLACA = 'COM-0001'"))
                 .toDouble(),
             24000000.0);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT SUM(VALORCREDITO) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = '01' "
                                             "AND CUENTA = '15921501' AND PLACA = 'MUE-0001'"))
                 .toDouble(),
             12400000.0);
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT SUM(VALORDEBITO), SUM(VALORCREDITO) FROM MOVIMIENTOCONTABLE "
                                                "WHERE CODIGOCOMPANIA = '01' AND CODIGOTIPOCOMPROBANTE = 'CG' AND "
                                                "DETALLE STARTING WITH 'Placa '"));
    QVERIFY(Db::next(q));
    QCOMPARE(q.value(0).toDouble(), q.value(1).toDouble());
    QCOMPARE(ActivosFijos(db()).nombreCentroCosto(QStringLiteral("01")), QStringLiteral("ADMINISTRACION"));
    QCOMPARE(ActivosFijos(db()).nombreCentroCosto(QStringLiteral("ZZ9")), QStringLiteral("No Creado"));
}

void TstActivos::rechazos_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("centro");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("sin código") << QString() << QStringLiteral("15240501") << QStringLiteral("01") << 1.0
                                << QStringLiteral("Falta el código (placa) del activo");
    QTest::newRow("código largo") << QStringLiteral("12345678901234567") << QString() << QString() << 1.0
                                  << QStringLiteral("tiene más de 16 caracteres");
    QTest::newRow("cuenta de resumen") << QStringLiteral("X-1") << QStringLiteral("1524") << QString() << 1.0
                                       << QStringLiteral("La cuenta 1524 no es de movimiento");
    QTest::newRow("cuenta inexistente") << QStringLiteral("X-1") << QStringLiteral("99999999") << QString() << 1.0
                                        << QStringLiteral("La cuenta 99999999 no existe");
    QTest::newRow("centro inexistente") << QStringLiteral("X-1") << QString() << QStringLiteral("ZZ9") << 1.0
                                        << QStringLiteral("El centro de costo ZZ9 no existe");
    QTest::newRow("valor negativo") << QStringLiteral("X-1") << QString() << QString() << -5.0
                                    << QStringLiteral("El valor de compra no puede ser negativo");
    QTest::newRow("repetido") << QStringLiteral("MUE-0001") << QString() << QString() << 1.0
                              << QStringLiteral("Ya existe el activo MUE-0001");
}

void TstActivos::rechazos()
{
    QFETCH(QString, codigo);
    QFETCH(QString, cuenta);
    QFETCH(QString, centro);
    QFETCH(double, valor);
    QFETCH(QString, mensaje);
    Activo a;
    a.compania = QStringLiteral("01");
    a.codigo = codigo;
    a.cuenta = cuenta;
    a.centroCosto = centro;
    a.valorCompra = valor;
    const int antes = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ACTIVOSFIJOS")).toInt();
    try {
        ActivosFijos(db()).guardar(a, true);
        QFAIL("not refused");
    } catch (const ActivosError &e) {
        QVERIFY2(e.mensaje.contains(mensaje), qPrintable(e.mensaje));
    }
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ACTIVOSFIJOS")).toInt(), antes);
}

void TstActivos::modificar()
{
    ActivosFijos r(db());
    Activo a;
    a.compania = QStringLiteral("01");
    a.codigo = QStringLiteral("TMP-1");
    a.cuenta = QStringLiteral("15240501");
    a.descripcion = QStringLiteral("ARCHIVADOR");
    a.valorCompra = 850000;
    a.fechaAdquisicion = QDate(2020, 2, 29);
    r.guardar(a, true);
    a.descripcion = QStringLiteral("ARCHIVADOR METALICO");
    a.cantidad = 2;
    r.guardar(a, false);
    const Activo b = r.leer(QStringLiteral("01"), QStringLiteral("TMP-1"));
    QCOMPARE(b.descripcion, QStringLiteral("ARCHIVADOR METALICO"));
    QCOMPARE(b.cantidad, 2.0);
    QCOMPARE(b.fechaAdquisicion, QDate(2020, 2, 29));
    QCOMPARE(b.valorCompra, 850000.0);
    Db::exec(db(), QStringLiteral("DELETE FROM ACTIVOSFIJOS WHERE CODIGO = 'TMP-1'"));
}

void TstActivos::importar()
{
    // rows 2..5 of a sheet: two good rows, a bad account, a bad date
    const QMap<int, QStringList> hoja = {
        {2, {"IMP-1", "SILLA", "15240501", "ERGO", "S1", "A1", "01", "3", "15/03/2021", "450000"}},
        {3, {"IMP-2", "IMPRESORA", "15280501", "EPSA", "L3", "B2", "02", "1", "2022-07-01", "1.250.000"}},
        {4, {"IMP-3", "MESA", "1524", "", "", "", "01", "1", "01/01/2020", "100"}},
        {5, {"IMP-4", "MESA", "15240501", "", "", "", "01", "1", "31/02/2020", "100"}},
    };
    QMap<QPair<int, int>, QString> marcas;
    QList<int> avance;
    const ActivosFijos::Importacion r = ActivosFijos(db()).importar(
        QStringLiteral("01"), 2, 5, [&](int f, int c) { return hoja.value(f).value(c - 1); },
        [&](int f, int c, const QString &t) { marcas[{f, c}] = t; }, [&](int f) { avance << f; });
    QCOMPARE(r.grabadas, 2);
    QCOMPARE(r.errores, 2);
    QCOMPARE(avance, (QList<int>{2, 3, 4, 5}));
    QCOMPARE(marcas.value({2, 12}), QStringLiteral("OK"));
    QCOMPARE(marcas.value({3, 12}), QStringLiteral("OK"));
    QCOMPARE(marcas.value({4, 12}), QStringLiteral("Err"));
    QVERIFY(marcas.value({4, 13}).contains(QStringLiteral("no es de movimiento")));
    QCOMPARE(marcas.value({5, 12}), QStringLiteral("Err"));
    QVERIFY(marcas.value({5, 13}).contains(QStringLiteral("Fecha de compra")));
    const Activo b = ActivosFijos(db()).leer(QStringLiteral("01"), QStringLiteral("IMP-2"));
    QCOMPARE(b.valorCompra, 1250000.0);
    QCOMPARE(b.fechaAdquisicion, QDate(2022, 7, 1));
    QCOMPARE(b.marca, QStringLiteral("EPSA"));
    QCOMPARE(b.centroCosto, QStringLiteral("02"));
    QVERIFY(ActivosFijos(db()).leer(QStringLiteral("01"), QStringLiteral("IMP-3")).codigo.isEmpty());
    Db::exec(db(), QStringLiteral("DELETE FROM ACTIVOSFIJOS WHERE CODIGO STARTING WITH 'IMP-'"));
}

void TstActivos::informe()
{
    BalanceReports::Informe inf = ActivosReport::informe(db(), QStringLiteral("01"), QString(), QString());
    Rpt::TextSink sink;
    QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
    const QString t = sink.text();
    QVERIFY2(t.contains(QStringLiteral("ACTIVOS FIJOS")), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("Vigencia ")));
    QVERIFY(t.contains(QStringLiteral("Impreso : ")));
    QVERIFY(t.contains(QStringLiteral("Pagina : 1")));
    QVERIFY(t.contains(QStringLiteral("Nit: ")));
    QVERIFY(t.contains(QStringLiteral("Descripcion   Marca Modelo Numero de Serie")));
    QVERIFY(t.contains(QStringLiteral("ESCRITORIOS Y SILLAS GERENCIA Marca OFIMUEBLES Modelo EJECUTIVO 2 SerieES-2208")));
    QVERIFY(t.contains(QStringLiteral("Total Centro ADMINISTRACION")));
    QVERIFY(t.contains(QStringLiteral("Total Centro COMERCIAL Y VENTAS")));
    // centre 01: 132.400.000 bought, 50.800.000 depreciated, 81.600.000 left;
    // centre 02: 7.200.000, nothing depreciated; in all 139.600.000 / 50.800.000 / 88.800.000.
    for (const char *s : {"132.400.000", "50.800.000", "81.600.000", "139.600.000", "88.800.000", "TOTAL GENERAL"})
        QVERIFY2(t.contains(QString::fromLatin1(s)), s);
    const QStringList lineas = t.split(QLatin1Char('\n'));
    const auto linea = [&](const QString &clave) {
        for (const QString &l : lineas)
            if (l.contains(clave))
                return l.simplified();
        return QString();
    };
    QVERIFY2(linea(QStringLiteral("TOTAL GENERAL")).endsWith(QStringLiteral("139.600.000 50.800.000 88.800.000")),
             qPrintable(linea(QStringLiteral("TOTAL GENERAL"))));
    QVERIFY2(linea(QStringLiteral("COM-0001")).endsWith(QStringLiteral("24.000.000 01/08/") + QString::number(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"))).toInt() - 2)
                                                       + QStringLiteral(" 9.600.000 14.400.000")),
             qPrintable(linea(QStringLiteral("COM-0001"))));
    // the cost-centre range
    BalanceReports::Informe solo02 = ActivosReport::informe(db(), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("02"));
    Rpt::TextSink s2;
    QVERIFY(Rpt::render(solo02.report, *solo02.fuente, s2).ok);
    QVERIFY(s2.text().contains(QStringLiteral("COM-0002")));
    QVERIFY(!s2.text().contains(QStringLiteral("MUE-0001")));
    QVERIFY_THROWS_EXCEPTION(ActivosError, ActivosReport::informe(db(), QStringLiteral("QQ"), QString(), QString()));
}

void TstActivos::hoja()
{
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet(QStringLiteral("Hoja1"));
    ActivosReport::llenarHoja(h, db(), QStringLiteral("01"), QString(), QString());
    QCOMPARE(h.text(1, 1), QStringLiteral("ACTIVOS FIJOS"));
    bool total = false;
    for (int r = 6; r < 30; ++r)
        if (h.text(r, 3) == QLatin1String("TOTAL GENERAL")) {
            total = true;
            QCOMPARE(h.text(r, 5), QStringLiteral("139600000"));
            QCOMPARE(h.text(r, 7), QStringLiteral("50800000"));
            QCOMPARE(h.text(r, 8), QStringLiteral("88800000"));
        }
    QVERIFY(total);
}

void TstActivos::informeCli()
{
    const QString pdf = TestDb::tarvoDir() + QStringLiteral("/activos.pdf");
    const CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("activos"), m_path, QStringLiteral("--compania"),
                                    QStringLiteral("01"), QStringLiteral("--salida"), pdf});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(QFileInfo(pdf).size() > 1000);
    const CliRun mal = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("activos"), m_path, QStringLiteral("--compania"),
                                      QStringLiteral("01"), QStringLiteral("--salida"), TestDb::tarvoDir() + QStringLiteral("/a.txt")});
    QCOMPARE(mal.status, 2);   // a bad option
    QVERIFY(mal.err.contains(QStringLiteral(".pdf o .xlsx")));
}

QTEST_MAIN(TstActivos)
#include "tst_activos.moc"
