/*
 * Tests the format 1647 rows built from a period's invoices, with and without the two vehicles
 * databases, and the xlsx workbook the command line writes from them. initTestCase builds one
 * accounting database and two vehicles databases that every slot shares: three March invoices for
 * two customers, six trip sheets and the holder of their plates. QtTest runs the slots in
 * declaration order. lineaDeComandos runs last and closes the vehicles connections before the
 * command line opens those files by path. filaDe finds a customer's row by the NIT in column 2.
 */
#include "CliRunner.h"
#include "Database.h"
#include "Facturas.h"
#include "Formato1647.h"
#include "TestDb.h"
#include "Workbook.h"

#include <QTemporaryDir>
#include <QtTest>

// Format 1647: one row per invoiced customer, or one per plate of its
// invoiced trip sheets (main and external vehicles databases) with the
// vehicle's holder; the workbook written by "corvela-cli informe formato-1647".
namespace {

// Company code used for every invoice and for the voucher-type rows.
const QString kCia = QStringLiteral("01");
// NIT of the customer whose invoiced trip sheets split it into one row per plate. It comes from
// the demo data: initTestCase does not insert it.
const double kConPlacas = 900345127;      // COMERCIALIZADORA DEL VALLE S.A.S. (demo)
const double kSinPlacas = 901555321;      // a customer set up in initTestCase
// Holder NIT set on all three VEHICULOS rows, so every plate row must carry this holder's
// document, names, address and city.
const double kTenedor = 79456123;         // holder of the three vehicles, set up in initTestCase

} // namespace

class TstFormato1647 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tresPlacasTresFilas();
    void sinBaseDeVehiculos();
    void unSoloDia_data();
    void unSoloDia();
    void lineaDeComandos();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Creates one invoice of type F47 with a single line of the given value and returns its
    // number; callers require that number to be positive.
    int factura(double nit, const QDate &fecha, double valor);
    // Returns the first row whose column 2 equals nit, or an empty list. For a customer with
    // several plate rows, that is only the first of them.
    QVariantList filaDe(const Formato1647::Resultado &r, double nit, const QString &placa = {}) const;

    // Connections to the accounting database and to the main and external vehicles databases, in
    // that order; lineaDeComandos resets m_v and m_e.
    std::unique_ptr<TestDb::Connection> m_c, m_v, m_e;
    QString m_path, m_vPath, m_ePath;
    // The company's year, read in initTestCase; every fixture date and every period is built in
    // it.
    int m_ano = 0;
};

int TstFormato1647::factura(double nit, const QDate &fecha, double valor)
{
    Facturas::Factura f;
    f.compania = kCia;
    f.tipo = QStringLiteral("F47");
    f.nit = nit;
    f.fecha = fecha;
    Facturas::Linea l;
    l.detalle = QStringLiteral("Servicio de transporte");
    l.cantidad = 1;
    l.valorUnidad = valor;
    f.lineas.append(l);
    // On failure the message is only logged; the returned number is what the caller checks.
    const Facturas::Resultado r = Facturas::Facturador(db(), 1).crear(f);
    if (!r)
        qWarning("%s", qPrintable(r.mensaje));
    return r.numero;
}

void TstFormato1647::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("f1647.fdb"), true);
    m_vPath = TestDb::newVehicles(QStringLiteral("f1647v.fdb"));
    m_ePath = TestDb::newVehicles(QStringLiteral("f1647e.fdb"));
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_v = std::make_unique<TestDb::Connection>(m_vPath);
    m_e = std::make_unique<TestDb::Connection>(m_ePath);
    // A missing company row gives 0 from toInt, which the check below rejects.
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);

    // Voucher type F47 used by factura(), plus an imputation form row tied to that type.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'F47', 'FACTURAS 1647', '4')"),
             {kCia});
    Db::exec(db(), QStringLiteral("INSERT INTO FORMULARIOIMPUTACION (CODIGOCOMPANIA, ITEM, TIPO, DESCRIPCION, "
                                  "TIPOCOMPROBANTE, CUENTADB, CUENTACR, CUENTADBP, CUENTAIVA, PORCENTAJEIVA, CUENTARTF) "
                                  "VALUES (?, 951, 'C', 'Factura F47', 'F47', '130505', '41450501', '41450502', "
                                  "'24080201', 19, '13551501')"),
             {kCia});
    // The second customer and the holder, with their city.
    Db::exec(db(), QStringLiteral("DELETE FROM TERCEROS WHERE NIT IN (?, ?)"), {kSinPlacas, kTenedor});
    // The DELETE above clears any earlier rows for these two NITs, so the inserts start from a
    // known state. The holder's split name fields feed columns 13 to 17 of the plate rows.
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, TIPODOC, RAZONSOCIAL, DIRECCION, CODIGOCIUDAD) "
                                  "VALUES (?, '1', '31', 'DISTRIBUIDORA SIN PLACAS LTDA', 'CRA 1 # 2-3', 11001)"),
             {kSinPlacas});
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, TIPODOC, RAZONSOCIAL, PRIMERAPELLIDO, SEGUNDOAPELLIDO, "
                                  "PRIMERNOMBRE, SEGUNDONOMBRE, DIRECCION, CODIGOCIUDAD) VALUES (?, '0', '13', "
                                  "'PEREZ GOMEZ JUAN CARLOS', 'PEREZ', 'GOMEZ', 'JUAN', 'CARLOS', 'CALLE 8 # 4-20', "
                                  "5001)"),
             {kTenedor});
    // City 5001 is inserted only when absent, so an existing row keeps its own values. The plate
    // rows expect DEPARTAMENTO '05' and MUNICIPIO '001' from it in columns 19 and 20.
    if (Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CIUDADES WHERE CIUDAD = 5001")).toInt() == 0)
        Db::exec(db(), QStringLiteral("INSERT INTO CIUDADES (CIUDAD, NOMBRE, DEPARTAMENTO, MUNICIPIO) "
                                      "VALUES (5001, 'MEDELLIN', '05', '001')"));

    // The format reads every invoice of the period: only this fixture's count.
    Db::exec(db(), QStringLiteral("DELETE FROM FACTURACIONFIJADIMP"));
    Db::exec(db(), QStringLiteral("DELETE FROM FACTURACIONFIJAIMP"));
    // Invoices of March 10 and 11.
    QVERIFY(factura(kConPlacas, QDate(m_ano, 3, 10), 1000000) > 0);
    QVERIFY(factura(kConPlacas, QDate(m_ano, 3, 11), 500000) > 0);
    QVERIFY(factura(kSinPlacas, QDate(m_ano, 3, 10), 300000) > 0);

    // Two plates in the main vehicles database (one with two sheets), one in
    // the external one; a sheet not invoiced and one of April are left out.
    const QString planilla = QStringLiteral("INSERT INTO PLANILLAS (NUMERO, PLACA, NIT, VALOR, VALORFACTURA, FACTURA, "
                                            "FECHACUMPLIDO) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // FECHACUMPLIDO is a timestamp, so each sheet gets the afternoon of its day.
    auto dia = [this](int mes, int d) { return QDateTime(QDate(m_ano, mes, d), QTime(15, 30)); };
    // Plate sums in March: TAA101 gives 200,000 + 150,000 = 350,000. TBB202 gives 400,000 from
    // sheet 3 alone, since sheet 4 has FACTURA 0 and sheet 5 is dated in April. XCC303 gives
    // 250,000 from the external database.
    Db::exec(m_v->db(), planilla, {1, QStringLiteral("TAA101"), kConPlacas, 200000.0, 200000.0, 1, dia(3, 10)});
    Db::exec(m_v->db(), planilla, {2, QStringLiteral("TAA101"), kConPlacas, 150000.0, 150000.0, 1, dia(3, 11)});
    Db::exec(m_v->db(), planilla, {3, QStringLiteral("TBB202"), kConPlacas, 400000.0, 400000.0, 2, dia(3, 10)});
    Db::exec(m_v->db(), planilla, {4, QStringLiteral("TBB202"), kConPlacas, 999000.0, 999000.0, 0, dia(3, 10)});
    Db::exec(m_v->db(), planilla, {5, QStringLiteral("TBB202"), kConPlacas, 888000.0, 888000.0, 2, dia(4, 1)});
    Db::exec(m_e->db(), planilla, {7, QStringLiteral("XCC303"), kConPlacas, 250000.0, 250000.0, 1, dia(3, 11)});
    // Vehicles and their holder go only into the main vehicles database, XCC303 included, yet the
    // test expects the holder on the external plate's row as well.
    const QString vehiculo = QStringLiteral("INSERT INTO VEHICULOS (PLACA, TENEDORDOCUMENTO) VALUES (?, ?)");
    for (const char *p : {"TAA101", "TBB202", "XCC303"})
        Db::exec(m_v->db(), vehiculo, {QString::fromLatin1(p), kTenedor});
}

QVariantList TstFormato1647::filaDe(const Formato1647::Resultado &r, double nit, const QString &placa) const
{
    Q_UNUSED(placa);
    for (const QVariantList &f : r.filas)
        if (f.at(2).toDouble() == nit)
            return f;
    return {};
}

void TstFormato1647::tresPlacasTresFilas()
{
    const Formato1647::Resultado r =
        Formato1647::filas(db(), QDate(m_ano, 3, 1), QDate(m_ano, 3, 31), m_v->db(), m_e->db());
    QVERIFY(r.avisos.isEmpty());
    // Three plate rows for kConPlacas plus the single row of kSinPlacas.
    QCOMPARE(r.filas.size(), 4);
    // The customer with plates: three rows, none of its own (its invoices
    // total 1,500,000; the plates carry their trip sheets' sums).
    QVector<QVariantList> conPlacas;
    for (const QVariantList &f : r.filas) {
        // Each row has 22 columns; the workbook writes index i at spreadsheet column i + 1.
        QCOMPARE(f.size(), 22);
        QCOMPARE(f.at(0).toString(), QStringLiteral("4070"));
        if (f.at(2).toDouble() == kConPlacas)
            conPlacas.append(f);
    }
    QCOMPARE(conPlacas.size(), 3);
    // Expected in the order the plate rows come: TAA101, TBB202, then the external XCC303.
    const double sumas[] = {350000, 400000, 250000};
    for (int i = 0; i < 3; ++i) {
        const QVariantList &f = conPlacas.at(i);
        QCOMPARE(f.at(8).toString(), QStringLiteral("COMERCIALIZADORA DEL VALLE S.A.S."));
        // Column 9 and column 21 both hold the country value, compared as text; for the customer
        // without plates, column 9 is null.
        QCOMPARE(f.at(9).toString(), QStringLiteral("169"));
        QCOMPARE(f.at(10).toDouble(), sumas[i]);
        QCOMPARE(f.at(11).toString(), QStringLiteral("13"));
        QCOMPARE(f.at(12).toDouble(), kTenedor);
        QCOMPARE(f.at(13).toString(), QStringLiteral("PEREZ"));
        QCOMPARE(f.at(14).toString(), QStringLiteral("GOMEZ"));
        QCOMPARE(f.at(15).toString(), QStringLiteral("JUAN"));
        QCOMPARE(f.at(16).toString(), QStringLiteral("CARLOS"));
        QCOMPARE(f.at(17).toString(), QStringLiteral("PEREZ GOMEZ JUAN CARLOS"));
        QCOMPARE(f.at(18).toString(), QStringLiteral("CALLE 8 # 4-20"));
        QCOMPARE(f.at(19).toString(), QStringLiteral("05"));
        QCOMPARE(f.at(20).toString(), QStringLiteral("001"));
        QCOMPARE(f.at(21).toString(), QStringLiteral("169"));
    }
    // The customer without trip sheets keeps its own row: its invoices' sum,
    // no country, no holder.
    const QVariantList s = filaDe(r, kSinPlacas);
    QCOMPARE(s.at(1).toString(), QStringLiteral("31"));
    QCOMPARE(s.at(3).toInt(), 1);   // check digit of 901555321
    QCOMPARE(s.at(8).toString(), QStringLiteral("DISTRIBUIDORA SIN PLACAS LTDA"));
    QVERIFY(s.at(9).isNull());
    QCOMPARE(s.at(10).toDouble(), 300000.0);
    QVERIFY(s.at(12).isNull());
}

void TstFormato1647::sinBaseDeVehiculos()
{
    // Default-constructed QSqlDatabase objects are invalid connections. Each gives one notice, and
    // the rows fall back to one per customer with its invoices' sum: 1,000,000 + 500,000 =
    // 1,500,000 for kConPlacas.
    const Formato1647::Resultado r =
        Formato1647::filas(db(), QDate(m_ano, 3, 1), QDate(m_ano, 3, 31), QSqlDatabase(), QSqlDatabase());
    QCOMPARE(r.avisos.size(), 2);
    QVERIFY(r.avisos.at(0).contains(QStringLiteral("vehículos")));
    QCOMPARE(r.filas.size(), 2);
    QCOMPARE(filaDe(r, kConPlacas).at(10).toDouble(), 1500000.0);
    QCOMPARE(filaDe(r, kSinPlacas).at(10).toDouble(), 300000.0);
}

void TstFormato1647::unSoloDia_data()
{
    QTest::addColumn<int>("dia");
    QTest::addColumn<double>("conPlacas");   // invoices of the customer with plates (no vehicles databases)
    QTest::addColumn<int>("filas");
    // On March 10 both customers invoiced (2 rows); on March 11 only kConPlacas did (500,000); on
    // March 12 nobody did.
    QTest::newRow("10 de marzo") << 10 << 1000000.0 << 2;
    QTest::newRow("11 de marzo") << 11 << 500000.0 << 1;
    QTest::newRow("12 de marzo") << 12 << 0.0 << 0;
}

void TstFormato1647::unSoloDia()
{
    QFETCH(int, dia);
    QFETCH(double, conPlacas);
    QFETCH(int, filas);
    const QDate d(m_ano, 3, dia);
    // The same date as both bounds checks that a one-day period includes that day's invoices.
    const Formato1647::Resultado r = Formato1647::filas(db(), d, d, QSqlDatabase(), QSqlDatabase());
    QCOMPARE(r.filas.size(), filas);
    // Skipped when no row is expected, because filaDe would return an empty list and at(10) would
    // be out of range.
    if (conPlacas > 0)
        QCOMPARE(filaDe(r, kConPlacas).at(10).toDouble(), conPlacas);
}

void TstFormato1647::lineaDeComandos()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString salida = dir.filePath(QStringLiteral("f1647.xlsx"));
    // Closes the test's own connections to the two vehicles databases, which the CLI process opens
    // by path. As this is the last slot, nothing after it uses m_v or m_e.
    m_v.reset();
    m_e.reset();
    const QString desde = QDate(m_ano, 3, 1).toString(Qt::ISODate);
    const QString hasta = QDate(m_ano, 3, 31).toString(Qt::ISODate);
    CliRun run = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("formato-1647"), m_path, QStringLiteral("--desde"),
                                desde, QStringLiteral("--hasta"), hasta, QStringLiteral("--vehiculos"), m_vPath,
                                QStringLiteral("--externos"), m_ePath, QStringLiteral("--salida"), salida});
    QCOMPARE(run.status, 0);
    // The same four rows as tresPlacasTresFilas.
    QVERIFY2(run.out.contains(QStringLiteral("4 filas")), qPrintable(run.out));
    QString error;
    std::optional<Xlsx::Workbook> wb = Xlsx::Workbook::load(salida, &error);
    QVERIFY2(wb, qPrintable(error));
    const Xlsx::Sheet &s = wb->sheet(1);
    // Row 1 holds the headers, row 2 stays empty and data starts at row 3, so four rows end at row
    // 6.
    QCOMPARE(s.text(1, 1), QStringLiteral("Concepto"));
    QCOMPARE(s.text(1, 11), QStringLiteral("ingresos recibodos para tercerosa"));
    QCOMPARE(s.text(1, 22), QStringLiteral("País de residencia o domicilio"));
    QVERIFY(s.value(2, 1).isEmpty());
    QCOMPARE(s.text(3, 1), QStringLiteral("4070"));
    QCOMPARE(s.lastRow(), 6);
    // The writer leaves neither a .tmp file beside the output nor any other file in the directory.
    QVERIFY(!QFile::exists(salida + QStringLiteral(".tmp")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("f1647.xlsx")});

    // Without the vehicles databases: the customers' rows and a notice.
    run = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("formato-1647"), m_path, QStringLiteral("--desde"), desde,
                         QStringLiteral("--hasta"), hasta, QStringLiteral("--salida"), salida});
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.contains(QStringLiteral("2 filas")));
    QVERIFY(run.err.contains(QStringLiteral("Aviso")));
    // Reversed dates are refused.
    run = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("formato-1647"), m_path, QStringLiteral("--desde"), hasta,
                         QStringLiteral("--hasta"), desde, QStringLiteral("--salida"), salida});
    QVERIFY(run.status != 0);
}

QTEST_GUILESS_MAIN(TstFormato1647)
#include "tst_formato1647.moc"
