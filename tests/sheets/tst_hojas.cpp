/*
 * Tests the spreadsheet import, export and report code against one accounting database built in
 * initTestCase: company H1, two voucher types, a few accounts and concepts, two third parties and
 * six vouchers in February and March 2015. Each slot fills an in-memory Xlsx sheet or a file, runs
 * one HojaTerceros, HojaCuentas or ReportesHoja entry point or the command-line tool, and checks
 * cells, returned counts and database rows. The slots share that database and run in declaration
 * order, so later ones see earlier changes: importarTerceros renames the customer, and
 * datosPorCuentas expects the new name.
 */
#include "CliRunner.h"
#include "Database.h"
#include "DigitoVerificacion.h"
#include "MaestrosHoja.h"
#include "ReportesHoja.h"
#include "SpreadsheetSession.h"
#include "TestDb.h"
#include "VoucherWriter.h"
#include "Workbook.h"

#include <QtTest>

#include <sys/resource.h>

#include <memory>

// Third parties and accounts through a spreadsheet (template, import marks,
// export, the associates report) and the spreadsheet reports with their
// figures: the "Ica" base, the withholding bases, the opening balances.
namespace {

// Company code created in initTestCase by copying company '01'; every voucher and report here uses
// it.
const QString kCia = QStringLiteral("H1");
// Eight-digit account codes; relaciones relies on the two IVA codes sharing the prefix 2408019 and
// the two withholding codes sharing 2365259, the ...8 code sorting before the ...9 one.
const QString kIngreso = QStringLiteral("41459901");
const QString kCaja = QStringLiteral("11050599");
const QString kRetencion = QStringLiteral("23652599");
const QString kRetencionCero = QStringLiteral("23652598");
const QString kBanco = QStringLiteral("11100599");
const QString kIva19 = QStringLiteral("24080199");
const QString kIvaSinTarifa = QStringLiteral("24080198");
// NITs are doubles because they are bound straight into NIT columns; the customer is renamed later
// by importarTerceros.
const double kNitCliente = 800111222;
const double kNitProveedor = 900333444;

// Peak resident set size of this process as getrusage reports it (kilobytes on Linux); being a
// peak it never drops, so the difference of two readings bounds the growth between them.
long maxRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

// Qt Test runs these slots in declaration order against one shared database, and several depend on
// that order; moving one can change the figures another expects.
class TstHojas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void plantillaIgualAImportacion();
    void importarTerceros_data();
    void importarTerceros();
    void exportarEImportarDeNuevo();
    void importarCuentas_data();
    void importarCuentas();
    void ica_data();
    void ica();
    void retenciones_data();
    void retenciones();
    void datosPorCuentas_data();
    void datosPorCuentas();
    void relaciones();
    void planoPorCuentas();
    void superintendencia();
    void cincuentaMilTerceros();
    void cliInformeHoja();
    void cliImportarTerceros();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Posts one voucher of company H1 dated at midnight; HJ is the ordinary type and HX the one
    // the reports count only when NIIF is requested.
    void asiento(const QDate &fecha, const QVector<VoucherLine> &lineas, const QString &tipo = QStringLiteral("HJ"));
    // Inserts a third party with check digit '0', document type '31', a fixed address and phone
    // and regime '1'; only the NIT, name and city vary.
    void tercero(double nit, const QString &nombre, int ciudad);
    // Database file path, kept for the command-line slots, which open the database themselves.
    QString m_path;
    // Connection for the whole run; db() reads through it, so initTestCase must have set it before
    // any other slot.
    std::unique_ptr<TestDb::Connection> m_c;
};

void TstHojas::asiento(const QDate &fecha, const QVector<VoucherLine> &lineas, const QString &tipo)
{
    Voucher v;
    v.compania = kCia;
    v.tipo = tipo;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    v.lineas = lineas;
    VoucherWriter(db(), 1).crear(v);
}

void TstHojas::tercero(double nit, const QString &nombre, int ciudad)
{
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, TIPODOC, RAZONSOCIAL, DIRECCION, TELEFONO, "
                                  "CODIGOCIUDAD, REGIMEN) VALUES (?, '0', '31', ?, 'CALLE 1', '6011234', ?, '1')"),
             {nit, nombre, ciudad});
}

// Takes the line by value and returns the copy with the NIT set, so it can wrap the VoucherLine
// factory calls inline.
static VoucherLine conNit(VoucherLine l, double nit)
{
    l.nit = nit;
    return l;
}

void TstHojas::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("hojas.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // Copies company '01' into H1 with its own name and year 2015; the report titles below check
    // the name 'PRUEBA DE HOJAS'.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                  "CEDULAREVISOR, CEDULACONTADOR, ANO) SELECT ?, NIT, 'PRUEBA DE HOJAS', "
                                  "CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR, '2015' FROM COMPANIA "
                                  "WHERE CODIGOCOMPANIA = '01'"),
             {kCia});
    // HJ gets class '0' and HX class 'X'; the datosPorCuentas and planoPorCuentas figures show HX
    // lines counted only with conNiif set.
    for (const auto &[tipo, clase] : {std::pair{"HJ", "0"}, std::pair{"HX", "X"}})
        Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                      "DESCRIPCION, TIPO) VALUES (?, ?, 'PRUEBA', ?)"),
                 {kCia, QString::fromLatin1(tipo), QString::fromLatin1(clase)});
    // These are the codes the vouchers below post to.
    TestDb::cuentasDeMovimiento(db(), {kIngreso, kCaja, kRetencion, kRetencionCero, kBanco, kIva19, kIvaSinTarifa});
    // Concepts tie a rate to each IVA account: 19 for kIva19 and 0 for kIvaSinTarifa, which
    // relacionIva uses to derive a base.
    Db::exec(db(), QStringLiteral("INSERT INTO CONCEPTO (CODIGOCONCEPTO, DESCRIPCION, MONTO, CUENTA) VALUES "
                                  "('HJ1', 'IVA 19', 19, ?)"), {kIva19});
    Db::exec(db(), QStringLiteral("INSERT INTO CONCEPTO (CODIGOCONCEPTO, DESCRIPCION, MONTO, CUENTA) VALUES "
                                  "('HJ2', 'IVA SIN TARIFA', 0, ?)"), {kIvaSinTarifa});
    // Marks the withholding account with 'R' and 2.5 percent; retenciones divides the credits by
    // this rate, 150000 / 2.5 % = 6000000.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET ADMINISTRAIVA = 'R', PORCENTAJE = ? WHERE CUENTA = ?"),
             {2.5, kRetencion});
    // A zero rate gives no base, so the withholdings report leaves that cell empty.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET ADMINISTRAIVA = 'R', PORCENTAJE = 0 WHERE CUENTA = ?"),
             {kRetencionCero});
    tercero(kNitCliente, QStringLiteral("CLIENTE DE HOJAS"), 11001);
    tercero(kNitProveedor, QStringLiteral("PROVEEDOR DE HOJAS"), 11001);
    // March 2015: income 10.000,50 from the customer; withholdings 150.000,75 and 3.000 (0 %) on the supplier.
    asiento(QDate(2015, 3, 10), {conNit(VoucherLine::debito(kCaja, 10000.5), kNitCliente),
                                 conNit(VoucherLine::credito(kIngreso, 10000.5), kNitCliente)});
    // The bank debit equals the two withholding credits, 150000.75 + 3000 = 153000.75; only the
    // credits carry the supplier's NIT.
    asiento(QDate(2015, 3, 12), {VoucherLine::debito(kBanco, 153000.75),
                                 conNit(VoucherLine::credito(kRetencion, 150000.75), kNitProveedor),
                                 conNit(VoucherLine::credito(kRetencionCero, 3000), kNitProveedor)});
    // March: deductible VAT from the supplier: 1.900 at 19 %, 500 on an account whose concept has no rate.
    asiento(QDate(2015, 3, 15), {conNit(VoucherLine::debito(kIva19, 1900), kNitProveedor),
                                 conNit(VoucherLine::debito(kIvaSinTarifa, 500), kNitProveedor),
                                 VoucherLine::credito(kBanco, 2400)});
    // February: cash before the period; an IFRS-only line in February and in March.
    asiento(QDate(2015, 2, 1), {VoucherLine::debito(kCaja, 700), VoucherLine::credito(kBanco, 700)});
    // HX lines: 40 into cash in February and 5 out in March, which only the NIIF variants of the
    // cash reports include.
    asiento(QDate(2015, 2, 2), {VoucherLine::debito(kCaja, 40), VoucherLine::credito(kBanco, 40)}, QStringLiteral("HX"));
    asiento(QDate(2015, 3, 20), {VoucherLine::credito(kCaja, 5), VoucherLine::debito(kBanco, 5)}, QStringLiteral("HX"));
}

void TstHojas::plantillaIgualAImportacion()
{
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    // The template must put each default import field under its title, so a filled-in template
    // imports as it stands.
    HojaTerceros::plantilla(h);
    QCOMPARE(h.text(1, 1), QStringLiteral("Identificacion"));
    QCOMPARE(h.text(1, 2), QStringLiteral("Digito de Verificacion"));
    // Each import column sits under the title that names its field.
    const QMap<QString, QString> tituloDe{{QStringLiteral("TIPODOC"), QStringLiteral("Tipo Documento")},
                                         {QStringLiteral("RAZONSOCIAL"), QStringLiteral("Razon Social")},
                                         {QStringLiteral("PRIMERAPELLIDO"), QStringLiteral("Primer Apellido")},
                                         {QStringLiteral("SEGUNDOAPELLIDO"), QStringLiteral("Segundo Apellido")},
                                         {QStringLiteral("PRIMERNOMBRE"), QStringLiteral("Primer Nombre")},
                                         {QStringLiteral("SEGUNDONOMBRE"), QStringLiteral("Segundo Nombre")},
                                         {QStringLiteral("DIRECCION"), QStringLiteral("Direccion")},
                                         {QStringLiteral("TELEFONO"), QStringLiteral("Telefono")},
                                         {QStringLiteral("CODIGOCIUDAD"), QStringLiteral("Codigo de Ciudad")},
                                         {QStringLiteral("EMAIL"), QStringLiteral("Email")},
                                         {QStringLiteral("WEB"), QStringLiteral("Web")},
                                         {QStringLiteral("REGIMEN"), QStringLiteral("Clase")}};
    // Twelve default fields; their columnaHoja values are the columns importar reads.
    const QVector<HojaTerceros::Campo> campos = HojaTerceros::Opciones::camposPorDefecto();
    QCOMPARE(campos.size(), 12);
    for (const HojaTerceros::Campo &c : campos)
        QCOMPARE(h.text(1, c.columnaHoja), tituloDe.value(c.columna));
    // The mark column starts untitled; importar writes each row's result there.
    QVERIFY(h.text(1, HojaTerceros::kColumnaMarca).isEmpty());

    Xlsx::Workbook libroCuentas;
    Xlsx::Sheet &hc = libroCuentas.addSheet();
    // Accounts template: fiscal code, IFRS code and description in columns 1 to 3, the cells
    // importarCuentas fills.
    HojaCuentas::plantilla(hc);
    QCOMPARE(hc.text(1, 1), QStringLiteral("Cuenta"));
    QCOMPARE(hc.text(1, 2), QStringLiteral("Cuenta Niif"));
    QCOMPARE(hc.text(1, 3), QStringLiteral("Descripcion"));
}

void TstHojas::importarTerceros_data()
{
    // One row of the sheet (columns 1, 3..11 of the template), which fields are
    // checked, and what the row and the database show afterwards.
    QTest::addColumn<QStringList>("celdas");        // NIT, TIPODOC, RAZONSOCIAL, PA, SA, PN, SN, DIRECCION, TEL, CIUDAD
    QTest::addColumn<QStringList>("sinMarcar");     // columns of TERCEROS left unchecked
    QTest::addColumn<QString>("marca");
    QTest::addColumn<QString>("motivoContiene");
    QTest::addColumn<QString>("razonSocial");       // stored afterwards ("" when refused)
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<QString>("dv");

    // Type 13 builds the name from surnames and names, ignoring the given company name; the check
    // digit is computed from the number.
    QTest::newRow("cédula nueva: nombre compuesto, DV calculado")
        << QStringList{"71234567", "13", "LO QUE SEA", "PEREZ", "GOMEZ", "ANA", "MARIA", "CRA 1", "300", "5001"}
        << QStringList{} << "Grabado" << "" << "PEREZ GOMEZ ANA MARIA" << "CRA 1" << "7";
    // Dots and a dash are accepted; the digit after the dash must match the computed one,
    // otherwise the last row's refusal applies.
    QTest::newRow("NIT con puntos y dígito: nuevo")
        << QStringList{"890.900.608-9", "31", "EMPRESA NUEVA", "", "", "", "", "CALLE 9", "601", "11001"}
        << QStringList{} << "Grabado" << "" << "EMPRESA NUEVA" << "CALLE 9" << "9";
    // Renames the customer from initTestCase; DIRECCION is unchecked so the address stays 'CALLE
    // 1', while the check digit is stored anew as 7.
    QTest::newRow("existente: solo los campos marcados")
        << QStringList{"800111222", "31", "CLIENTE RENOMBRADO", "", "", "", "", "OTRA DIRECCION", "1", "5001"}
        << QStringList{"DIRECCION"} << "Regrabado" << "" << "CLIENTE RENOMBRADO" << "CALLE 1" << "7";
    // Refused rows leave the database as is; only the motive text and the counts are checked.
    QTest::newRow("letra en el NIT: rechazada")
        << QStringList{"80011A222", "31", "X", "", "", "", "", "", "", ""} << QStringList{} << "No Grabo" << "NIT"
        << "" << "" << "";
    QTest::newRow("ciudad que no existe: rechazada")
        << QStringList{"555666777", "31", "SIN CIUDAD", "", "", "", "", "", "", "99999"} << QStringList{} << "No Grabo"
        << "No existe la ciudad 99999" << "" << "" << "";
    QTest::newRow("dígito de verificación equivocado: rechazada")
        << QStringList{"890.900.608-4", "31", "X", "", "", "", "", "", "", ""} << QStringList{} << "No Grabo" << "dígito"
        << "" << "" << "";
}

void TstHojas::importarTerceros()
{
    QFETCH(QStringList, celdas);
    QFETCH(QStringList, sinMarcar);
    QFETCH(QString, marca);
    QFETCH(QString, motivoContiene);
    QFETCH(QString, razonSocial);
    QFETCH(QString, direccion);
    QFETCH(QString, dv);
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    HojaTerceros::plantilla(h);
    // NIT goes in column 1 and the rest from column 3 on, leaving column 2 (check digit) empty so
    // the import computes it.
    h.setText(2, 1, celdas.at(0));
    for (int k = 1; k < celdas.size(); ++k)
        h.setText(2, k + 2, celdas.at(k));
    HojaTerceros::Opciones op;
    // filaFinal 2 limits the import to the single data row under the titles.
    op.filaFinal = 2;
    // Every field starts checked; the row's sinMarcar list unchecks the named TERCEROS columns.
    for (HojaTerceros::Campo &c : op.campos)
        c.marcado = !sinMarcar.contains(c.columna);
    const ResumenImportacion r = HojaTerceros::importar(db(), h, op);
    QCOMPARE(h.text(2, HojaTerceros::kColumnaMarca), marca);
    // Exactly one row is processed, so the refused count is 1 for 'No Grabo' and 0 otherwise.
    QCOMPARE(r.rechazados, marca == QLatin1String("No Grabo") ? 1 : 0);
    if (!motivoContiene.isEmpty()) {
        QVERIFY2(h.text(2, HojaTerceros::kColumnaMotivo).contains(motivoContiene, Qt::CaseInsensitive),
                 qPrintable(h.text(2, HojaTerceros::kColumnaMotivo)));
        QCOMPARE(r.rechazos.size(), 1);
        // Each refusal is also listed in the summary, prefixed with its row number.
        QVERIFY(r.rechazos.first().startsWith(QStringLiteral("Fila 2: ")));
        // A refused row has nothing stored to check.
        return;
    }
    QVERIFY(h.text(2, HojaTerceros::kColumnaMotivo).isEmpty());
    QString m;
    double nit = 0;
    // The NIT cell may carry dots and a check digit, so it is parsed the same way to find the
    // stored row.
    QVERIFY(leerNitConDigito(celdas.at(0), &m, &nit));
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT RAZONSOCIAL, DIRECCION, DV FROM TERCEROS WHERE NIT = ?"), {nit});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), razonSocial);
    QCOMPARE(Db::text(q, 1), direccion);
    QCOMPARE(Db::text(q, 2), dv);
}

void TstHojas::exportarEImportarDeNuevo()
{
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    // Exports every third party as of the given date; the returned count is of third parties only,
    // since it must equal COUNT(*).
    const int n = HojaTerceros::exportar(db(), h, QDate(2026, 12, 13));
    QVERIFY(n > 2);
    QCOMPARE(h.text(3, 1), QStringLiteral("TERCEROS A Fecha : 13/dic/2026"));
    // Row 2 carries an identification formatted with dots and check digit, the form
    // leerNitConDigito accepts.
    QCOMPARE(h.text(2, 1), QStringLiteral("900.417.238-1"));
    const int total = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TERCEROS")).toInt();
    QCOMPARE(n, total);
    HojaTerceros::Opciones op;
    // Exported data starts at row 4, so rows 4 to 3 + n are the n third parties.
    op.filaInicial = 4;
    op.filaFinal = 3 + n;
    QList<int> avances;
    // The callback receives the running count of processed rows; the last call reports all n.
    const ResumenImportacion r = HojaTerceros::importar(db(), h, op, [&](int, int hechas, int, const QString &) {
        avances << hechas;
    });
    // Every exported row already exists, so re-importing rewrites all of them, adds none and
    // leaves the table size unchanged.
    QCOMPARE(r.modificados, n);
    QCOMPARE(r.grabados, 0);
    QCOMPARE(r.rechazados, 0);
    QCOMPARE(avances.last(), n);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TERCEROS")).toInt(), total);
}

void TstHojas::importarCuentas_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("niif");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<QString>("marca");
    QTest::addColumn<QString>("niifGuardada");
    QTest::addColumn<QString>("nivel");
    // An existing account is marked 'mODIFICADO'; with an empty IFRS cell the stored IFRS code
    // equals the fiscal one.
    QTest::newRow("existente: sus dos descripciones") << kCaja << "" << "CAJA RENOMBRADA" << "mODIFICADO" << kCaja << "5";
    QTest::newRow("nueva sin código NIIF: toma el fiscal") << "11050597" << "" << "CAJA NUEVA" << "Grabado"
                                                           << "11050597" << "5";
    QTest::newRow("nueva con código NIIF") << "11050596" << "11050595" << "CAJA NIIF" << "Grabado" << "11050595" << "5";
    // Refused codes must leave no row in PLANUNICOCUENTAS; the empty code is looked up as well.
    QTest::newRow("código con letras: rechazada") << "1105A" << "" << "MALA" << "Rechazado" << "" << "";
    QTest::newRow("sin cuenta: rechazada") << "" << "" << "NADA" << "Rechazado" << "" << "";
}

void TstHojas::importarCuentas()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, niif);
    QFETCH(QString, descripcion);
    QFETCH(QString, marca);
    QFETCH(QString, niifGuardada);
    QFETCH(QString, nivel);
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    HojaCuentas::plantilla(h);
    h.setText(2, 1, cuenta);
    h.setText(2, 2, niif);
    h.setText(2, 3, descripcion);
    // Rows 2 to 2: only the single data row is imported.
    const ResumenImportacion r = HojaCuentas::importar(db(), h, 2, 2);
    QCOMPARE(h.text(2, HojaCuentas::kColumnaMarca), marca);
    if (marca == QLatin1String("Rechazado")) {
        QCOMPARE(r.rechazados, 1);
        QVERIFY(!h.text(2, HojaCuentas::kColumnaMotivo).isEmpty());
        QVERIFY(!Db::scalar(db(), QStringLiteral("SELECT 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {cuenta}).isValid());
        return;
    }
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CUENTANIIF, DESCRIPCION, DESCRIPCIONOI, NIVEL, NIVELNIIF FROM "
                                                "PLANUNICOCUENTAS WHERE CUENTA = ?"),
                           {cuenta});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), niifGuardada);
    // The one description cell fills both DESCRIPCION and DESCRIPCIONOI, and the level is stored
    // in both NIVEL and NIVELNIIF.
    QCOMPARE(Db::text(q, 1), descripcion);
    QCOMPARE(Db::text(q, 2), descripcion);
    QCOMPARE(Db::text(q, 3), nivel);
    QCOMPARE(Db::text(q, 4), nivel);
}

void TstHojas::ica_data()
{
    QTest::addColumn<QString>("tarifa");
    QTest::addColumn<QString>("base");
    // The base is the income over the rate per thousand: 10000 x 1000 / 4,14 = 2415458.9, shown as
    // 2415458; a rate of 10 gives 1000000.
    QTest::newRow("4,14 por mil") << "4,14" << "2415458";
    // A zero rate leaves the base empty instead of dividing by it.
    QTest::newRow("tarifa 0: base vacía") << "0" << "";
    QTest::newRow("10 por mil") << "10" << "1000000";
}

void TstHojas::ica()
{
    QFETCH(QString, tarifa);
    QFETCH(QString, base);
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    ReportesHoja::OpcionesIca o;
    o.compania = kCia;
    o.cuentaDe = kIngreso;
    o.cuentaA = kIngreso;
    o.desde = QDate(2015, 3, 1);
    o.hasta = QDate(2015, 3, 31);
    o.tarifa = tarifa;
    // One row: only the customer moved the income account in March.
    QCOMPARE(ReportesHoja::formatoIca(db(), h, o), 1);
    QCOMPARE(h.text(1, 2), QStringLiteral("800111222"));
    QCOMPARE(h.text(1, 6), QStringLiteral("Transporte de Mercancia"));
    QCOMPARE(h.text(1, 7), QStringLiteral("1-2006"));
    // The rate is echoed as given, decimal comma included.
    QCOMPARE(h.text(1, 8), tarifa);
    QCOMPARE(h.text(1, 9), base);
    // The 10000.5 credit appears without cents in column 10, the figure the base is computed from.
    QCOMPARE(h.text(1, 10), QStringLiteral("10000"));
    QCOMPARE(h.text(1, 11), QStringLiteral("0"));
}

void TstHojas::retenciones_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("creditos");
    QTest::newRow("2,5 %") << kRetencion << "6000000" << "150000";
    QTest::newRow("0 %: base vacía") << kRetencionCero << "" << "3000";
}

void TstHojas::retenciones()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, base);
    QFETCH(QString, creditos);
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    // Two rows: one per withholding account credited to the supplier in March.
    QCOMPARE(ReportesHoja::retenciones(db(), h, {kCia, QDate(2015, 3, 1), QDate(2015, 3, 31)}), 2);
    QCOMPARE(h.text(1, 1), QStringLiteral("BASES DE RETENCIONES PRACTICADAS"));
    QCOMPARE(h.text(2, 1), QStringLiteral("PRUEBA DE HOJAS"));
    QCOMPARE(h.text(3, 1), QStringLiteral("PERIODO 01 mar 2015 Hasta 31 mar 2015"));
    QCOMPARE(h.text(4, 8), QStringLiteral("Total Creditos"));
    // The title cell carries a light green fill.
    QCOMPARE(h.style(1, 1).fill.rgb(), QColor(192, 220, 192).rgb());
    // The detail rows sit on 5 and 6 in an order the test does not fix, so the row is found by the
    // account in column 3.
    int fila = 0;
    for (int f = 5; f <= 6; ++f)
        if (h.text(f, 3) == cuenta)
            fila = f;
    QVERIFY(fila > 0);
    QCOMPARE(h.text(fila, 1), QStringLiteral("PROVEEDOR DE HOJAS"));
    QCOMPARE(h.text(fila, 2), QStringLiteral("900333444"));
    // The base comes from the credit without cents: 150000 / 2.5 % = 6000000, while the 0 %
    // account leaves it empty.
    QCOMPARE(h.text(fila, 6), base);
    QCOMPARE(h.text(fila, 7), QStringLiteral("0"));
    QCOMPARE(h.text(fila, 8), creditos);
}

void TstHojas::datosPorCuentas_data()
{
    QTest::addColumn<bool>("conNiif");
    QTest::addColumn<QString>("saldoInicial");
    QTest::addColumn<int>("filas");   // after the titles: opening row + lines
    QTest::addColumn<QString>("saldoFinal");
    // Without NIIF: opening 700 from February, plus the 10000.5 March debit, ends at 10700.5 over
    // two rows.
    QTest::newRow("sin NIIF") << false << "700" << 2 << "10700.5";
    // With NIIF the HX lines count too: opening 700 + 40 = 740, then +10000.5 and -5 ends at
    // 10735.5 over three rows.
    QTest::newRow("con NIIF") << true << "740" << 3 << "10735.5";
}

void TstHojas::datosPorCuentas()
{
    QFETCH(bool, conNiif);
    QFETCH(QString, saldoInicial);
    QFETCH(int, filas);
    QFETCH(QString, saldoFinal);
    ReportesHoja::OpcionesCuentas o;
    o.compania = kCia;
    o.desde = QDate(2015, 3, 1);
    o.hasta = QDate(2015, 3, 31);
    o.cuentaDe = kCaja;
    o.cuentaA = kCaja;
    o.conNiif = conNiif;
    for (int vez = 0; vez < 2; ++vez) {   // a second run gives the same sheet
        Xlsx::Workbook libro;
        Xlsx::Sheet &h = libro.addSheet();
        // The returned count is the rows after the title row, so the final balance sits on row 1 +
        // filas.
        QCOMPARE(ReportesHoja::datosPorCuentas(db(), h, o), filas);
        QCOMPARE(h.text(2, 4), kCaja);
        QCOMPARE(h.text(2, 6), QStringLiteral("SALDO INICIAL"));
        QCOMPARE(h.text(2, 9), saldoInicial);
        // The first March line is the customer's debit, written with a decimal comma and two
        // decimals, unlike the balance column.
        QCOMPARE(h.text(3, 7), QStringLiteral("10000,50"));
        // The name is read from the third party as importarTerceros left it, not as initTestCase
        // created it.
        QCOMPARE(h.text(3, 13), QStringLiteral("CLIENTE RENOMBRADO"));
        QCOMPARE(h.text(1 + filas, 9), saldoFinal);
    }
}

void TstHojas::relaciones()
{
    // Prefix 2408019 matches both IVA accounts; the empty last member is the second prefix, unused
    // until the movement relation.
    ReportesHoja::OpcionesRelacion o{kCia, QDate(2015, 3, 1), QDate(2015, 3, 31), QStringLiteral("2408019"), {}};
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    QCOMPARE(ReportesHoja::relacionIva(db(), h, o), 1);
    QCOMPARE(h.text(1, 1), QStringLiteral("PRUEBA DE HOJAS"));
    QCOMPARE(h.text(2, 1), QStringLiteral("SOLICITUD DE COMPENSACION DE IMPUESTO A LAS VENTAS"));
    QCOMPARE(h.text(3, 1), QStringLiteral("PERIODO :01/mar/2015 a 31/mar/2015"));
    // Each matched account gets its own column from 7 on, ascending by code.
    QCOMPARE(h.text(6, 7), kIvaSinTarifa);
    QCOMPARE(h.text(6, 8), kIva19);
    QCOMPARE(h.text(8, 1), QStringLiteral("900333444"));
    QCOMPARE(h.text(8, 7), QStringLiteral("500"));
    QCOMPARE(h.text(8, 8), QStringLiteral("1900"));
    QCOMPARE(h.text(8, 5), QStringLiteral("10000"));   // 1.900 x 100 / 19; the concept without rate adds nothing
    // Column 6 sums the account columns, 500 + 1900.
    QCOMPARE(h.text(8, 6), QStringLiteral("2400"));

    // The movement relation: balances of both prefixes up to the last date.
    o.segundoPrefijo = QStringLiteral("2365259");
    Xlsx::Workbook libro2;
    Xlsx::Sheet &m = libro2.addSheet();
    QCOMPARE(ReportesHoja::relacionMovimiento(db(), m, o), 1);
    QCOMPARE(m.text(2, 1), QStringLiteral("RELACION DE CUENTAS 2408019"));
    const QStringList cuentas{kRetencionCero, kRetencion, kIvaSinTarifa, kIva19};
    // Balances are debits minus credits, so the credited withholdings come out negative.
    const QStringList saldos{QStringLiteral("-3000"), QStringLiteral("-150000.75"), QStringLiteral("500"),
                             QStringLiteral("1900")};
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(m.text(6, 7 + k), cuentas.at(k));
        QCOMPARE(m.text(8, 7 + k), saldos.at(k));
    }
    QCOMPARE(m.text(8, 5), QStringLiteral("0"));
    // -3000 - 150000.75 + 500 + 1900 = -150600.75, while the base column shows 0 here.
    QCOMPARE(m.text(8, 6), QStringLiteral("-150600.75"));
}

void TstHojas::planoPorCuentas()
{
    ReportesHoja::OpcionesCuentas o;
    o.compania = kCia;
    o.desde = QDate(2015, 3, 1);
    o.hasta = QDate(2015, 3, 31);
    o.cuentaDe = kCaja;
    o.cuentaA = kCaja;
    for (const bool niif : {false, true}) {
        o.conNiif = niif;
        QBuffer b;
        QVERIFY(b.open(QIODevice::WriteOnly));
        // Returns the count of lines written: the HJ debit, plus the HX credit when NIIF is on.
        QCOMPARE(ReportesHoja::datosPorCuentasPlano(db(), b, o), niif ? 2 : 1);
        // Lines end in CRLF, so splitting on '\n' leaves the '\r' on each.
        const QList<QByteArray> lineas = b.data().split('\n');
        QCOMPARE(lineas.at(0), QByteArray("Tipo De Comprobante*Numero Comprobante*Item*Cuenta*Documento*Detalle*"
                                          "Valor Debito*Valor Credito*Centro de Costos*Nit*Fecha*\r"));
        // Fields are separated by '*'; document, detail and cost centre are empty, and amounts use
        // a decimal point.
        QCOMPARE(lineas.at(1), QByteArray("HJ*1*1*11050599***10000.5*0**800111222*10/mar/2015\r"));
        if (niif)
            QCOMPARE(lineas.at(2), QByteArray("HX*2*1*11050599***0*5**0*20/mar/2015\r"));
    }
}

void TstHojas::superintendencia()
{
    // Creates an associate with document type 13, names, an affiliation state and date and an
    // optional withdrawal date; an empty QVariant stores none.
    auto asociado = [&](double nit, const char *estado, const QVariant &retiro) {
        tercero(nit, QStringLiteral("ASOCIADO %1").arg(nit, 0, 'f', 0), 11001);
        Db::exec(db(), QStringLiteral("UPDATE TERCEROS SET TIPODOC = '13', PRIMERAPELLIDO = 'RUIZ', PRIMERNOMBRE = 'LUZ', "
                                      "SEGUNDONOMBRE = 'MAR', AFILIADOFONDO = ?, FECHAAFILIACION = ?, FECHARETIRO = ? "
                                      "WHERE NIT = ?"),
                 {QString::fromLatin1(estado), QDateTime(QDate(2010, 1, 5), QTime(0, 0)), retiro, nit});
    };
    asociado(41000001, "A", QVariant());
    asociado(41000002, "R", QDateTime(QDate(2026, 6, 30), QTime(0, 0)));   // withdrawn after the date: listed
    asociado(41000003, "R", QDateTime(QDate(2026, 5, 31), QTime(0, 0)));   // withdrawn before: left out
    const QDate hasta(2026, 6, 1);
    // Only associates with a personal file (TERCEROSHV) are reported.
    {
        Xlsx::Workbook libro;
        Xlsx::Sheet &h = libro.addSheet();
        // None of the associates has a TERCEROSHV row yet, so nothing is listed.
        QCOMPARE(HojaTerceros::reporteSuperintendencia(db(), h, hasta, QDate(2026, 12, 13)), 0);
    }
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROSHV (NIT, GENERO, ESTADOCIVIL, GRADOESCOLARIDAD) "
                                  "VALUES (41000001, 'F', '2', '4')"));
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROSHV (NIT, GENERO, ESTADOCIVIL, GRADOESCOLARIDAD) "
                                  "VALUES (41000002, 'M', '4', '9')"));
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROSHV (NIT, GENERO, ESTADOCIVIL, GRADOESCOLARIDAD) "
                                  "VALUES (41000003, 'M', '1', '1')"));
    {
        Xlsx::Workbook libro;
        Xlsx::Sheet &h = libro.addSheet();
        // Two rows: the active associate and the one withdrawn after the cutoff date.
        QCOMPARE(HojaTerceros::reporteSuperintendencia(db(), h, hasta, QDate(2026, 12, 13)), 2);
        QCOMPARE(h.text(1, 1), QStringLiteral("Superintendencia de la Economia Solidaria"));
        QCOMPARE(h.text(4, 26), QStringLiteral("Fecha de Retiro (ExAsociado)"));
        QCOMPARE(h.text(5, 2), QStringLiteral("41000001"));
        QCOMPARE(h.text(6, 2), QStringLiteral("41000002"));
        QCOMPARE(h.text(5, 5), QStringLiteral("LUZ MAR"));
        QCOMPARE(h.text(5, 9), QStringLiteral("A"));
        QCOMPARE(h.text(6, 10), QStringLiteral("R"));
        QCOMPARE(h.value(6, 26).date(), QDate(2026, 6, 30));
        QCOMPARE(h.text(5, 14), QStringLiteral("F"));
        // The expected texts pin how the TERCEROSHV codes are shown; an education code without
        // text gives an empty cell.
        QCOMPARE(h.text(5, 17), QStringLiteral("Profesional"));
        QCOMPARE(h.text(5, 21), QStringLiteral("Casado"));
        QCOMPARE(h.text(5, 22), QStringLiteral("N"));
        QCOMPARE(h.text(6, 17), QString());
        QCOMPARE(h.text(6, 21), QStringLiteral("Soltero"));
        QCOMPARE(h.text(6, 22), QStringLiteral("S"));
    }
    // Removes the personal files so later runs of the report start from none; the TERCEROS rows
    // stay.
    Db::exec(db(), QStringLiteral("DELETE FROM TERCEROSHV WHERE NIT BETWEEN 41000001 AND 41000003"));
}

void TstHojas::cincuentaMilTerceros()
{
    // The workbook is written to disk so the import runs through SpreadsheetSession as it would on
    // a user's file.
    const QString archivo = TestDb::tarvoDir() + QStringLiteral("/cincuenta_mil.xlsx");
    constexpr int kFilas = 50000;
    {
        Xlsx::Workbook libro;
        Xlsx::Sheet &h = libro.addSheet();
        HojaTerceros::plantilla(h);
        for (int k = 0; k < kFilas; ++k) {
            const int fila = k + 2;
            // NITs 600000000 to 600049999 go in as numbers, as does the city; the other cells are
            // text.
            h.setNumber(fila, 1, 600000000 + k);
            // Even rows use type 13, whose name is built from surname and name; odd rows use 31.
            h.setText(fila, 3, k % 2 ? QStringLiteral("31") : QStringLiteral("13"));
            h.setText(fila, 4, QStringLiteral("EMPRESA %1").arg(k));
            h.setText(fila, 5, QStringLiteral("APELLIDO%1").arg(k % 97));
            h.setText(fila, 7, QStringLiteral("NOMBRE"));
            h.setText(fila, 9, QStringLiteral("CALLE %1 # 10-20").arg(k % 200));
            h.setText(fila, 10, QStringLiteral("601 %1").arg(k));
            h.setNumber(fila, 11, 11001);
            h.setText(fila, 12, QStringLiteral("Correo%1@Ejemplo.com").arg(k));
            h.setText(fila, 14, QStringLiteral("1"));
        }
        // One extra row with a non-numeric NIT, to be refused, making 50001 rows.
        h.setText(kFilas + 2, 1, QStringLiteral("NIT MALO"));
        QString error;
        QVERIFY2(libro.save(archivo, &error), qPrintable(error));
    }
    // Peak memory before opening the file, compared with the peak after the import.
    const long antes = maxRssKb();
    SpreadsheetSession sesion;
    QVERIFY2(sesion.open(archivo), qPrintable(sesion.detail()));
    HojaTerceros::Opciones op;
    op.filaFinal = kFilas + 2;
    int llamadas = 0;
    int ultima = 0;
    const ResumenImportacion r = HojaTerceros::importar(db(), sesion.outputSheet(), op,
                                                        [&](int, int hechas, int total, const QString &) {
                                                            ++llamadas;
                                                            ultima = hechas;
                                                            // The total is the 50001 rows from 2 to kFilas + 2.
                                                            QCOMPARE(total, kFilas + 1);
                                                        });
    QCOMPARE(r.grabados, kFilas);
    QCOMPARE(r.rechazados, 1);
    QCOMPARE(llamadas, 51);   // every 1,000 rows and the last
    QCOMPARE(ultima, kFilas + 1);
    // The workbook is held within the sheet layer's bounds and the rows are
    // not gathered: the import's own growth stays far below them.
    const long crecimientoMb = (maxRssKb() - antes) / 1024;
    QVERIFY2(crecimientoMb < 400, qPrintable(QString::number(crecimientoMb)));
    // Saving writes the marks back, so a fresh session can read them.
    QVERIFY(sesion.save());
    SpreadsheetSession leida;
    QVERIFY(leida.open(archivo));
    QCOMPARE(leida.cellText(2, HojaTerceros::kColumnaMarca), QStringLiteral("Grabado"));
    QCOMPARE(leida.cellText(kFilas + 2, HojaTerceros::kColumnaMarca), QStringLiteral("No Grabo"));
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT RAZONSOCIAL, EMAIL, DV FROM TERCEROS WHERE NIT = ?"), {600000000.0});
    QVERIFY(Db::next(q));
    // Row 2 is type 13: surname and name are joined around the empty second surname, leaving two
    // spaces.
    QCOMPARE(Db::text(q, 0), QStringLiteral("APELLIDO0  NOMBRE"));
    // The e-mail is stored lower-cased.
    QCOMPARE(Db::text(q, 1), QStringLiteral("correo0@ejemplo.com"));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE NIT BETWEEN 600000000 AND 600049999"))
                 .toInt(),
             kFilas);
    QFile::remove(archivo);
}

void TstHojas::cliInformeHoja()
{
    const QString salida = TestDb::tarvoDir() + QStringLiteral("/ica.xlsx");
    // Runs the command-line tool on the same database file; without --tarifa the base matches the
    // 4,14 case.
    const CliRun run = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("hoja"), m_path, QStringLiteral("--compania"),
                                      kCia, QStringLiteral("--reporte"), QStringLiteral("ica"), QStringLiteral("--cuentas"),
                                      kIngreso + QLatin1Char('-') + kIngreso, QStringLiteral("--desde"),
                                      QStringLiteral("2015-03-01"), QStringLiteral("--hasta"), QStringLiteral("2015-03-31"),
                                      QStringLiteral("--salida"), salida});
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.contains(QStringLiteral("Termino la Preparacion")));
    auto libro = Xlsx::Workbook::load(salida);
    QVERIFY(libro.has_value());
    QCOMPARE(libro->sheet(1).text(1, 9), QStringLiteral("2415458"));
    // A malformed rate makes the tool exit with status 1 and name the rate in its error output.
    const CliRun mala = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("hoja"), m_path, QStringLiteral("--compania"),
                                       kCia, QStringLiteral("--reporte"), QStringLiteral("ica"), QStringLiteral("--tarifa"),
                                       QStringLiteral("4,1x"), QStringLiteral("--salida"), salida});
    QCOMPARE(mala.status, 1);
    QVERIFY(mala.err.contains(QStringLiteral("Tarifa")));
    QFile::remove(salida);
}

void TstHojas::cliImportarTerceros()
{
    const QString archivo = TestDb::tarvoDir() + QStringLiteral("/plantilla.xlsx");
    // The template written by the tool has the regime title 'Clase' in column 14.
    QCOMPARE(runCorvelaCli({QStringLiteral("terceros"), QStringLiteral("plantilla"), archivo}).status, 0);
    {
        auto libro = Xlsx::Workbook::load(archivo);
        QVERIFY(libro.has_value());
        QCOMPARE(libro->sheet(1).text(1, 14), QStringLiteral("Clase"));
        // Row 2 gets only a NIT and a name; row 3 gets class 9, which the import refuses.
        libro->sheet(1).setText(2, 1, QStringLiteral("700800900"));
        libro->sheet(1).setText(2, 4, QStringLiteral("DESDE LA LINEA DE ORDENES"));
        libro->sheet(1).setText(3, 1, QStringLiteral("700800901"));
        libro->sheet(1).setText(3, 14, QStringLiteral("9"));
        QVERIFY(libro->save(archivo));
    }
    const CliRun run = runCorvelaCli({QStringLiteral("terceros"), QStringLiteral("importar"), m_path, archivo});
    QCOMPARE(run.status, 1);   // a row was refused
    // Progress and summary go to standard output, and refusals are listed with their row number.
    QVERIFY2(run.out.contains(QStringLiteral("Procesadas 2 de 2 filas")), qPrintable(run.out));
    QVERIFY(run.out.contains(QStringLiteral("Terceros: 1 grabados, 0 regrabados, 1 rechazados")));
    QVERIFY(run.out.contains(QStringLiteral("Fila 3: Clase no válida: 9")));
    auto leido = Xlsx::Workbook::load(archivo);
    QVERIFY(leido.has_value());
    // The tool saves the marks into the same file, in column 15.
    QCOMPARE(leido->sheet(1).text(2, 15), QStringLiteral("Grabado"));
    QCOMPARE(leido->sheet(1).text(3, 15), QStringLiteral("No Grabo"));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = 700800900"))),
             QStringLiteral("DESDE LA LINEA DE ORDENES"));
    QFile::remove(archivo);
}

// Runs the slots without a GUI application; the moc include supplies the Q_OBJECT code for a class
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TstHojas)
#include "tst_hojas.moc"
