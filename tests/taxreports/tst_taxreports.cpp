/*
 * Tests the exogenous-format sheets, the withholding certificates, the tax auxiliary report and
 * the corvela-cli report commands against one demo accounting database. initTestCase creates that
 * database and adds fixture accounts, third parties, withholding concepts and one voucher per
 * kFixture entry. Every test reads the same database in slot order, and most expected numbers are
 * traced from kFixture: the CG lines count, the NI lines never do, and kNit13's debit and credit
 * of 100 net to zero. textos rewrites the certificate texts, and vistaReparada, declared last,
 * drops the view that the format sheets read before its repair re-creates it.
 */
#include "AllSchemas.h"
#include "Certificados.h"
#include "CliRunner.h"
#include "Database.h"
#include "Engine.h"
#include "FormatosDian.h"
#include "TestDb.h"
#include "VoucherWriter.h"
#include "Workbook.h"
#include "Schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// The exogenous formats and the withholding certificates over the demo
// company plus a fixture of its own: formats 9901/9902 on accounts
// 51959901/51959902, withholding concepts R99/H98 on 23659901/23659902.
namespace {

const QString kCia = QStringLiteral("01");
// Each NIT except kNitSinTercero gets a TERCEROS row in initTestCase; kNitSinTercero has none, so
// its sheet row keeps only the concept, the NIT and the amounts.
const double kNit31 = 900000031;    // TIPODOC 31
const double kNit13 = 70000013;     // a person
const double kNitSinTercero = 123456;
const double kNitRete = 800000099;
const double kNitUno = 800000098;   // only a withholding of 1

// One fixture voucher line: tipo is the voucher type code, lado 'D' or 'C' picks the debit or
// credit side, and base and iva go to the line's VAT base and VAT value.
struct Linea
{
    const char *tipo;
    int mes, dia;
    const char *cuenta;
    char lado;
    double valor;
    double nit;
    double base, iva;
};

// Each entry becomes a voucher of its own, balanced against 28959901; entries on 51959901/51959902
// feed the format sheets, and those on 23659901/23659902 feed the certificates.
const Linea kFixture[] = {
    {"CG", 3, 10, "51959901", 'D', 1234567.89, kNit31, 1000000.5, 190000.99},
    {"CG", 4, 10, "51959901", 'D', 100, kNit13, 0, 0},
    {"CG", 5, 10, "51959901", 'C', 100, kNit13, 0, 0},          // the group of kNit13 sums to zero
    {"CG", 6, 10, "51959902", 'D', 500, kNitSinTercero, 0, 0},  // also format 9902 (second pair)
    {"NI", 6, 20, "51959901", 'D', 777, kNit31, 0, 0},          // IFRS-only: never counted
    {"CG", 2, 15, "23659901", 'C', 200000, kNitRete, 0, 0},
    {"CG", 8, 15, "23659901", 'C', 50000, kNitRete, 0, 0},
    {"NI", 8, 16, "23659901", 'C', 9000, kNitRete, 0, 0},       // IFRS-only: never certified
    {"CG", 9, 1, "23659902", 'C', 5000, kNitRete, 0, 0},        // "H" without rate: a payment
    {"CG", 9, 2, "23659901", 'C', 1, kNitUno, 0, 0},            // 1 or less: no certificate line
};

// Returns an empty string when the file cannot be opened, so a missing report fails the later
// contains checks rather than the read.
QString leerTexto(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

// Slots run in declaration order over the one database that initTestCase prepares; each test's
// expectations assume the fixture exactly as posted there.
class TstTaxReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void base_data();
    void base();
    void truncar_data();
    void truncar();
    void hojaSaldo();
    void hojaMovimiento();
    void segundoPar();
    void listaMovimientos();
    void auxiliarTributario();
    void certificados_data();
    void certificados();
    void lineasDeCertificado();
    void textos();
    void vistaEnLaBase();
    void demoExogenaIgualAlLibro_data();
    void demoExogenaIgualAlLibro();
    void cliCertificados();
    void vistaReparada();

private:
    QSqlDatabase db() const { return m_c->db(); }
    FormatosDian::Seleccion seleccion(const QString &formato) const;
    // The path is kept because the CLI tests open the same file from another process.
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // The company's year from COMPANIA.ANO; every fixture date and every selection range falls
    // inside it.
    int m_ano = 0;
    // Receives the report and workbook files written by the tests.
    QTemporaryDir m_dir;
};

void TstTaxReports::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // demo is true, so the copy already holds the demo data that demoExogenaIgualAlLibro compares
    // against the ledger.
    m_path = TestDb::newAccounting(QStringLiteral("tax.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);
    // 51959902 carries two format pairs (9901/7002 and 9902/8001), which the 7002 row of hojaSaldo
    // and the single row of segundoPar rely on. The 2365 accounts carry no format, and 28959901 is
    // the counterpart of every voucher.
    struct Cuenta { const char *cuenta, *f1, *c1, *f2, *c2; };
    const Cuenta cuentas[] = {
        {"51959901", "9901", "7001", nullptr, nullptr},
        {"51959902", "9901", "7002", "9902", "8001"},
        {"23659901", nullptr, nullptr, nullptr, nullptr},
        {"23659902", nullptr, nullptr, nullptr, nullptr},
        {"28959901", nullptr, nullptr, nullptr, nullptr},
    };
    // nullptr becomes a typed null string, so the format columns receive SQL NULL rather than
    // empty text.
    auto v = [](const char *s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(QMetaType(QMetaType::QString)); };
    for (const Cuenta &c : cuentas)
        Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, MOVIMIENTO, "
                                      "RECIBETERCERO, TIPOAUXILIAR, DIANFORMATO1, DIANCONCEPTO1, DIANFORMATO2, "
                                      "DIANCONCEPTO2) VALUES (?, ?, ?, 'S', 'S', 'T', ?, ?, ?, ?)"),
                 {v(c.cuenta), v(c.cuenta), QStringLiteral("CUENTA PRUEBA %1").arg(QLatin1String(c.cuenta)), v(c.f1),
                  v(c.c1), v(c.f2), v(c.c2)});
    // City codes 5001 and 11001 are expected to come out in the sheet as department 05 or 11 and
    // municipality 001. The placeholder surnames and names of this TIPODOC 31 company must not
    // appear there.
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, TIPODOC, PRIMERAPELLIDO, SEGUNDOAPELLIDO, "
                                  "PRIMERNOMBRE, SEGUNDONOMBRE, RAZONSOCIAL, DIRECCION, TELEFONO, CODIGOCIUDAD) "
                                  "VALUES (?, '4', '31', 'NOAPELLIDO', 'NOAPELLIDO2', 'NONOMBRE', 'NONOMBRE2', "
                                  "'EMPRESA TREINTAIUNO SAS', 'CALLE 1 # 2-3', '6041234567', 5001)"),
             {kNit31});
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, TIPODOC, PRIMERAPELLIDO, SEGUNDOAPELLIDO, "
                                  "PRIMERNOMBRE, SEGUNDONOMBRE, RAZONSOCIAL, DIRECCION, CODIGOCIUDAD) "
                                  "VALUES (?, '7', '13', 'PEREZ', 'GOMEZ', 'JUAN', 'CARLOS', 'PEREZ GOMEZ JUAN CARLOS', "
                                  "'CARRERA 9 # 8-7', 11001)"),
             {kNit13});
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, TIPODOC, RAZONSOCIAL, DIRECCION, TELEFONO, "
                                  "CODIGOCIUDAD) VALUES (?, '2', '31', 'PROVEEDOR RETENIDO LTDA', 'AVENIDA 5 # 6-7', "
                                  "'6015550000', 11001)"),
             {kNitRete});
    // Only the fields needed for a named third party; no address or city.
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, TIPODOC, RAZONSOCIAL) VALUES (?, '5', '31', "
                                  "'RETENIDO DE UN PESO')"),
             {kNitUno});
    // R99 has rate 2.5 on 23659901, so its withholdings have a derivable base. H98 has rate 0 on
    // 23659902, so its line is treated as a payment without a rate.
    Db::exec(db(), QStringLiteral("INSERT INTO CONCEPTO (CODIGOCONCEPTO, DESCRIPCION, MONTO, PORCENTAJE, CUENTA) "
                                  "VALUES ('R99', 'RETENCION PRUEBA COMPRAS', 0, 2.5, '23659901')"));
    Db::exec(db(), QStringLiteral("INSERT INTO CONCEPTO (CODIGOCONCEPTO, DESCRIPCION, MONTO, PORCENTAJE, CUENTA) "
                                  "VALUES ('H98', 'PAGOS PRUEBA HONORARIOS', 0, 0, '23659902')"));

    VoucherWriter w(db(), 1);
    int n = 0;
    for (const Linea &l : kFixture) {
        Voucher vo;
        vo.compania = kCia;
        vo.tipo = QString::fromLatin1(l.tipo);
        // Voucher numbers run from 9101 to 9110 in fixture order.
        vo.numero = 9100 + (++n);
        vo.fecha = QDateTime(QDate(m_ano, l.mes, l.dia), QTime(0, 0));
        const QString cuenta = QString::fromLatin1(l.cuenta);
        VoucherLine a = l.lado == 'D' ? VoucherLine::debito(cuenta, l.valor, QStringLiteral("Prueba %1").arg(n))
                                      : VoucherLine::credito(cuenta, l.valor, QStringLiteral("Prueba %1").arg(n));
        // Only line a carries the NIT, the VAT base and the VAT value; the counterpart line
        // carries none of them.
        a.nit = l.nit;
        a.baseIva = l.base;
        a.valorIva = l.iva;
        a.documento = QStringLiteral("D%1").arg(n);
        // The counterpart takes the opposite side for the same value, so every voucher balances.
        VoucherLine b = l.lado == 'D' ? VoucherLine::credito(QStringLiteral("28959901"), l.valor)
                                      : VoucherLine::debito(QStringLiteral("28959901"), l.valor);
        vo.lineas = {a, b};
        w.crear(vo);
    }
}

// Covers the whole year m_ano for company 01; callers narrow desde/hasta or set other fields on
// the copy it returns.
FormatosDian::Seleccion TstTaxReports::seleccion(const QString &formato) const
{
    FormatosDian::Seleccion s;
    s.compania = kCia;
    s.formato = formato;
    s.desde = QDate(m_ano, 1, 1);
    s.hasta = QDate(m_ano, 12, 31);
    return s;
}

// Expected base is withholding divided by rate times 100, truncated to whole pesos: 100000 / 3.5 ×
// 100 = 2857142.857… gives 2857142, and 486864 / 0.966 × 100 gives 50400000. Quotients that are
// whole numbers must not lose a peso to truncation, and a zero rate gives a zero base.
void TstTaxReports::base_data()
{
    QTest::addColumn<double>("retencion");
    QTest::addColumn<double>("porcentaje");
    QTest::addColumn<double>("base");
    QTest::newRow("2.5 %") << 250000.0 << 2.5 << 10000000.0;
    QTest::newRow("3.5 % truncado") << 100000.0 << 3.5 << 2857142.0;
    QTest::newRow("1.1 % exacto") << 11000.0 << 1.1 << 1000000.0;
    QTest::newRow("0.966 %") << 486864.0 << 0.966 << 50400000.0;
    QTest::newRow("11 %") << 1100.0 << 11.0 << 10000.0;
    QTest::newRow("sin tasa") << 5000.0 << 0.0 << 0.0;
}

void TstTaxReports::base()
{
    QFETCH(double, retencion);
    QFETCH(double, porcentaje);
    QFETCH(double, base);
    QCOMPARE(Certificados::base(retencion, porcentaje), base);
}

// Truncation goes toward zero and drops cents (-1234567.89 gives -1234567), yet values a hair from
// a whole number in binary, such as 0.1+0.2+0.7 or 999999.9999999, must give that whole number.
void TstTaxReports::truncar_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("entero");
    QTest::newRow("centavos") << 1234567.89 << 1234567.0;
    QTest::newRow("negativo hacia cero") << -1234567.89 << -1234567.0;
    QTest::newRow("suma binaria") << 0.1 + 0.2 + 0.7 << 1.0;
    QTest::newRow("casi un millon") << 999999.9999999 << 1000000.0;
    QTest::newRow("cero") << 0.0 << 0.0;
}

void TstTaxReports::truncar()
{
    QFETCH(double, valor);
    QFETCH(double, entero);
    QCOMPARE(FormatosDian::truncar(valor), entero);
}

void TstTaxReports::hojaSaldo()
{
    // adiciona adds the columns after 15, from "Pago o abono en cuenta no deducible" onward;
    // without it the sheet ends at column 15.
    FormatosDian::Seleccion s = seleccion(QStringLiteral("9901"));
    s.adiciona = true;
    s.prefijos = FormatosDian::prefijosIniciales();
    // With prefix 3 covering both fixture accounts, column 19 is expected to hold their unrounded
    // sums: 1234567.89 for kNit31 and 500 for kNitSinTercero.
    s.prefijos[3] = QStringLiteral("5195990");
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    QStringList avance;
    // Three rows are expected: concept 7001 for kNit13 and kNit31, and concept 7002 for
    // kNitSinTercero. The 777 NI line adds nothing, and kNit13's group gets a row of zeros even
    // though it nets to zero.
    QCOMPARE(FormatosDian::escribirHoja(db(), s, FormatosDian::Hoja::Saldo, h,
                                        [&](const QString &t) { avance << t; }),
             3);
    QCOMPARE(avance.last(), QStringLiteral("Termino la Preparacion"));
    QVERIFY(avance.contains(QStringLiteral("Procesando Concepto [7002]")));

    const QStringList encabezado = {"cpt", "tdoc", "nitd", "dv", "apl1", "apl2", "nom1", "nom2", "raz", "dir",
                                    "dpto", "mun", "pag", "Base Iva", "Valor Iva",
                                    "Pago o abono en cuenta no deducible"};
    for (int c = 0; c < encabezado.size(); ++c)
        QCOMPARE(h.text(1, c + 1), encabezado.at(c));
    QCOMPARE(h.text(1, 19), QStringLiteral("Retención en la fuente practicada en renta"));
    QCOMPARE(h.text(1, 25), QStringLiteral("Retención en la fuente asumida en CREE"));

    // Rows by concept and NIT: a person, a "31" company, a NIT without third party.
    struct Fila { int fila; QStringList textos; double c13, c14, c15, c16, c19; };
    // Row 3's amounts are truncated: 1234567.89 gives 1234567, the base 1000000.5 gives 1000000,
    // and the VAT 190000.99 gives 190000. A person fills the surname and name columns and leaves
    // raz empty; a TIPODOC 31 company does the opposite.
    const Fila filas[] = {
        {2, {"7001", "13", "70000013", "7", "PEREZ", "GOMEZ", "JUAN", "CARLOS", "", "CARRERA 9 # 8-7", "11", "001"},
         0, 0, 0, 0, 0},
        {3, {"7001", "31", "900000031", "4", "", "", "", "", "EMPRESA TREINTAIUNO SAS", "CALLE 1 # 2-3", "05", "001"},
         1234567, 1000000, 190000, 0, 1234567.89},
        {4, {"7002", "", "123456", "", "", "", "", "", "", "", "", ""}, 500, 0, 0, 0, 500},
    };
    for (const Fila &f : filas) {
        for (int c = 0; c < 12; ++c)
            QCOMPARE(h.text(f.fila, c + 1), f.textos.at(c));
        QCOMPARE(h.value(f.fila, 13).type(), Xlsx::CellValue::Type::Number);
        QCOMPARE(h.value(f.fila, 13).number(), f.c13);
        QCOMPARE(h.value(f.fila, 14).number(), f.c14);
        QCOMPARE(h.value(f.fila, 15).number(), f.c15);
        QCOMPARE(h.value(f.fila, 16).number(), f.c16);
        QCOMPARE(h.value(f.fila, 19).number(), f.c19);
    }
    QCOMPARE(h.lastRow(), 4);
    // An empty prefix takes every account of the third party in the period.
    QCOMPARE(h.value(3, 17).number(), 1234567.89);

    s.adiciona = false;
    Xlsx::Workbook otro;
    Xlsx::Sheet &h2 = otro.addSheet();
    FormatosDian::escribirHoja(db(), s, FormatosDian::Hoja::Saldo, h2);
    // Column 15 is Valor Iva, the last heading of the basic layout.
    QCOMPARE(h2.lastColumn(), 15);
}

void TstTaxReports::hojaMovimiento()
{
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    // Columns 13 and 14 hold debits and credits separately, so kNit13 shows 100 and 100 instead of
    // a net zero. The expected column 15 value is the truncated base 1000000.
    QCOMPARE(FormatosDian::escribirHoja(db(), seleccion(QStringLiteral("9901")), FormatosDian::Hoja::Movimiento, h), 3);
    QCOMPARE(h.text(1, 13), QStringLiteral("Db"));
    QCOMPARE(h.text(1, 14), QStringLiteral("Cr"));
    QCOMPARE(h.text(1, 15), QString());
    struct Fila { int fila; const char *nit; double db, cr, base; };
    const Fila filas[] = {{2, "70000013", 100, 100, 0}, {3, "900000031", 1234567, 0, 1000000}, {4, "123456", 500, 0, 0}};
    for (const Fila &f : filas) {
        QCOMPARE(h.text(f.fila, 3), QString::fromLatin1(f.nit));
        QCOMPARE(h.value(f.fila, 13).number(), f.db);
        QCOMPARE(h.value(f.fila, 14).number(), f.cr);
        QCOMPARE(h.value(f.fila, 15).number(), f.base);
    }
}

void TstTaxReports::segundoPar()
{
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    // Format 9902 reaches only 51959902, through its second pair, so one row is expected with
    // concept 8001 and the 500 debit.
    QCOMPARE(FormatosDian::escribirHoja(db(), seleccion(QStringLiteral("9902")), FormatosDian::Hoja::Saldo, h), 1);
    QCOMPARE(h.text(2, 1), QStringLiteral("8001"));
    QCOMPARE(h.text(2, 3), QStringLiteral("123456"));
    QCOMPARE(h.value(2, 13).number(), 500.0);
}

void TstTaxReports::listaMovimientos()
{
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet();
    // No format is given. April to May holds kNit13's debit of 10 April and its credit of 10 May,
    // while the 500 line is in June.
    FormatosDian::Seleccion s = seleccion(QString());
    s.desde = QDate(m_ano, 4, 1);
    s.hasta = QDate(m_ano, 5, 31);
    FormatosDian::escribirMovimientos(db(), s, h);
    QCOMPARE(h.text(1, 1), QStringLiteral("Cuenta"));
    QCOMPARE(h.text(1, 18), QStringLiteral("Valor Iva"));
    int debito = 0, credito = 0;
    for (int r = 2; r <= h.lastRow(); ++r) {
        if (h.text(r, 11) != QLatin1String("70000013") || h.text(r, 1) != QLatin1String("51959901"))
            continue;
        // Each side fills only its own value column, 9 for a debit and 10 for a credit, and leaves
        // the other empty.
        if (h.text(r, 8) == QLatin1String("D")) {
            ++debito;
            QCOMPARE(h.value(r, 9).number(), 100.0);
            QVERIFY(h.value(r, 10).isEmpty());
        } else {
            ++credito;
            QCOMPARE(h.value(r, 10).number(), 100.0);
            QVERIFY(h.value(r, 9).isEmpty());
        }
        QCOMPARE(h.text(r, 13), QStringLiteral("PEREZ GOMEZ JUAN CARLOS"));
    }
    QCOMPARE(debito, 1);
    QCOMPARE(credito, 1);
}

void TstTaxReports::auxiliarTributario()
{
    // The report covers the whole year for company 01, and every CG fixture line with a NIT should
    // appear under its third party.
    BalanceReports::Informe inf =
        FormatosDian::auxiliarTributario(db(), kCia, QDate(m_ano, 1, 1), QDate(m_ano, 12, 31));
    const QString path = m_dir.filePath(QStringLiteral("tributario.txt"));
    QString error;
    QVERIFY2(Rpt::renderToFile(inf.report, *inf.fuente, path, &error), qPrintable(error));
    const QString t = leerTexto(path);
    QVERIFY(t.contains(QStringLiteral("Movimientos por NIT")));
    // NITs are printed in dotted groups with the check digit from TERCEROS.DV, for example
    // 70.000.013-7.
    QVERIFY(t.contains(QStringLiteral("NIT 70.000.013-7")));
    QVERIFY(t.contains(QStringLiteral("NIT 900.000.031-4")));
    // The person: 100 debit and 100 credit, separate account and NIT totals.
    const int i = t.indexOf(QStringLiteral("NIT 70.000.013-7"));
    const int j = t.indexOf(QStringLiteral("TOTAL POR NIT"), i);
    QVERIFY(i >= 0 && j > i);
    // The block extends 200 characters past the "TOTAL POR NIT" heading so that the totals'
    // figures fall inside it.
    const QString bloque = t.mid(i, j - i + 200);
    QVERIFY(bloque.contains(QStringLiteral("TOTAL POR CUENTA")));
    QVERIFY(bloque.contains(QStringLiteral("100,00")));
    // The 31 company: the base and the VAT of its line; the IFRS line is not there.
    const int k = t.indexOf(QStringLiteral("NIT 900.000.031-4"));
    const int l = t.indexOf(QStringLiteral("TOTAL POR NIT"), k);
    QVERIFY(k >= 0 && l > k);
    const QString empresa = t.mid(k, l - k + 200);
    QVERIFY(empresa.contains(QStringLiteral("1.234.567,89")));
    QVERIFY(empresa.contains(QStringLiteral("1.000.000,50")));
    QVERIFY(empresa.contains(QStringLiteral("190.000,99")));
    // 777 is the NI line of kNit31, which must stay out of the report.
    QVERIFY2(!empresa.contains(QStringLiteral("777,00")), qPrintable(empresa));
}

void TstTaxReports::certificados_data()
{
    QTest::addColumn<bool>("reportaMonto");
    QTest::addColumn<bool>("firma");
    QTest::addColumn<QStringList>("esta");
    QTest::addColumn<QStringList>("noEsta");
    // kNitRete's R99 withholdings are 200000 + 50000 = 250000, giving a base of 250000 / 2.5 × 100
    // = 10.000.000. Adding the 9000 NI line would show 259.000. kNitUno's withholding of 1 and the
    // H98 payment must not appear.
    QTest::newRow("con monto y firma")
        << true << true
        << QStringList{"CERTIFICADOS DE RETENCIONES", "PROVEEDOR RETENIDO LTDA", "800.000.099-2",
                       "RETENCIONES EFECTUADAS POR LOS SIGUIENTES CONCEPTOS :", "Porcentaje", "Monto",
                       "RETENCION PRUEBA COMPRAS", "2.5", "10.000.000", "250.000", "250.000,00", "ATENTAMENTE,",
                       "enero-1-", "diciembre-31-"}
        << QStringList{"RETENIDO DE UN PESO", "259.000", "PAGOS PRUEBA HONORARIOS"};
    // Without reportaMonto the rate and base columns disappear, and without firma the closing
    // "ATENTAMENTE," does too; the concept and withheld amount remain.
    QTest::newRow("sin monto ni firma")
        << false << false << QStringList{"RETENCION PRUEBA COMPRAS", "250.000", "250.000,00", "Retención"}
        << QStringList{"Porcentaje", "10.000.000", "ATENTAMENTE,"};
}

void TstTaxReports::certificados()
{
    QFETCH(bool, reportaMonto);
    QFETCH(bool, firma);
    QFETCH(QStringList, esta);
    QFETCH(QStringList, noEsta);
    Certificados::Seleccion s;
    s.compania = kCia;
    s.periodo = m_ano;
    s.desde = QDate(m_ano, 1, 1);
    s.hasta = QDate(m_ano, 12, 31);
    // The range includes both kNitUno and kNitRete, yet one certificate is expected because
    // kNitUno's withholding of 1 does not qualify.
    s.nitDesde = 800000098;
    s.nitHasta = 800000099;
    s.reportaMonto = reportaMonto;
    s.firma = firma;
    const QString path = m_dir.filePath(QStringLiteral("cert.txt"));
    QString error;
    QCOMPARE(Certificados::escribir(db(), s, path, &error), 1);
    const QString t = leerTexto(path);
    for (const QString &x : esta)
        QVERIFY2(t.contains(x), qPrintable(x));
    for (const QString &x : noEsta)
        QVERIFY2(!t.contains(x), qPrintable(x));
}

void TstTaxReports::lineasDeCertificado()
{
    Certificados::Seleccion s;
    s.compania = kCia;
    s.desde = QDate(m_ano, 1, 1);
    s.hasta = QDate(m_ano, 12, 31);
    s.nitDesde = 800000098;
    s.nitHasta = 800000099;
    // In this class only the H98 line is expected: an amount of 5000 with no withholding, not
    // added to the total. The R99 lines do not appear.
    s.clase = Certificados::Clase::IngresosYRetenciones;
    const QVector<Certificados::Linea> ls = Certificados::lineas(db(), s);
    QCOMPARE(ls.size(), 1);
    QCOMPARE(ls.at(0).concepto, QStringLiteral("H98"));
    QCOMPARE(ls.at(0).monto, 5000.0);
    QVERIFY(ls.at(0).conMonto);
    QVERIFY(!ls.at(0).conRetencion);
    QVERIFY(!ls.at(0).sumaAlTotal);

    const QString path = m_dir.filePath(QStringLiteral("ingresos.txt"));
    QCOMPARE(Certificados::escribir(db(), s, path), 1);
    const QString t = leerTexto(path);
    QVERIFY(t.contains(QStringLiteral("CERTIFICADOS DE INGRESOS Y RETENCIONES")));
    QVERIFY(t.contains(QStringLiteral("Que al señor (a) PROVEEDOR RETENIDO LTDA")));
    QVERIFY(t.contains(QStringLiteral("5.000,00")));
    QVERIFY(!t.contains(QStringLiteral("RETENCIONES EFECTUADAS POR LOS SIGUIENTES CONCEPTOS :")));

    // A third party with nothing over 1 has no certificate.
    s.clase = Certificados::Clase::Retencion;
    s.nitDesde = s.nitHasta = kNitUno;
    QString error;
    // With no qualifying third party, escribir is expected to return -1 and set the error text.
    QCOMPARE(Certificados::escribir(db(), s, m_dir.filePath(QStringLiteral("nada.txt")), &error), -1);
    QVERIFY(!error.isEmpty());
}

void TstTaxReports::textos()
{
    // ponerTexto sets the company's certificate texts. The first four are expected to be the same
    // consignment sentence and the fifth a different one.
    Certificados::ponerTexto(db(), kCia);
    const QStringList t = Certificados::textos(db(), kCia);
    const QString esperado = QStringLiteral(
        "IGUALMENTE CERTIFICAMOS QUE DICHOS VALORES FUERON CONSIGNADOS EN LA ADMINISTRACION DE IMPUESTOS NACIONALES.");
    for (int i = 0; i < 4; ++i)
        QCOMPARE(t.at(i), esperado);
    QVERIFY(t.at(4) != esperado);
    QStringList nuevos = t;
    nuevos[4] = QStringLiteral("TEXTO DE HONORARIOS");
    // Saving a changed fifth text must read back unchanged, while the other four are saved as they
    // were.
    Certificados::guardarTextos(db(), kCia, nuevos);
    QCOMPARE(Certificados::textos(db(), kCia).at(4), QStringLiteral("TEXTO DE HONORARIOS"));
}

void TstTaxReports::vistaEnLaBase()
{
    // The view exists and the company row's dates are not touched by the exports.
    const QVariant antes = Db::scalar(db(), QStringLiteral("SELECT FECHAFIN FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia});
    Xlsx::Workbook libro;
    FormatosDian::Seleccion s = seleccion(QStringLiteral("9901"));
    // An hasta before year end is the selection under which COMPANIA.FECHAFIN must still come back
    // unchanged.
    s.hasta = QDate(m_ano, 6, 30);
    FormatosDian::escribirHoja(db(), s, FormatosDian::Hoja::Saldo, libro.addSheet());
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT FECHAFIN FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}), antes);
    // RDB$RELATIONS lists views as well as tables, so a count of 1 means the view
    // FORMATODIANMOVIMIENTO exists.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                             "'FORMATODIANMOVIMIENTO'")).toInt(),
             1);
}

void TstTaxReports::demoExogenaIgualAlLibro_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addColumn<bool>("movimiento");
    // Four demo formats, each run in movement mode and in balance mode.
    for (const char *f : {"1001", "1007", "1008", "1009"}) {
        QTest::newRow(QByteArray(f) + " movimiento") << QString::fromLatin1(f) << true;
        QTest::newRow(QByteArray(f) + " saldo") << QString::fromLatin1(f) << false;
    }
}

void TstTaxReports::demoExogenaIgualAlLibro()
{
    QFETCH(QString, formato);
    QFETCH(bool, movimiento);
    const QString salida = m_dir.filePath(QStringLiteral("exogena_%1_%2.xlsx").arg(formato).arg(movimiento));
    QStringList args{QStringLiteral("informe"), QStringLiteral("exogena"), m_path, QStringLiteral("--compania"), kCia,
                     QStringLiteral("--formato"), formato, QStringLiteral("--ano"), QString::number(m_ano),
                     QStringLiteral("--salida"), salida};
    if (movimiento)
        args << QStringLiteral("--movimiento");
    // The CLI runs as a separate process on the same file; a non-zero status fails the test and
    // shows its stderr.
    const CliRun r = runCorvelaCli(args);
    QVERIFY2(r.status == 0, qPrintable(r.err));

    // The ledger's fiscal lines of the format, computed here with their own SQL.
    QHash<QString, QPair<double, double>> libro;   // "concept|nit" -> (col 13, col 14)
    // This query computes the expected rows independently. It groups by concept and NIT the lines
    // whose account's first format is the one asked, skipping voucher types with TIPO 'X'. With
    // movement off (? = 0) everything up to year end counts as a balance; with movement on, only
    // the lines of the year count.
    QSqlQuery q = Db::exec(db(), QStringLiteral(
        "SELECT TRIM(P.DIANCONCEPTO1), M.NIT, SUM(M.VALORDEBITO), SUM(M.VALORCREDITO)\n"
        "FROM MOVIMIENTOCONTABLE M\n"
        "   JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA\n"
        "   JOIN TIPOCOMPROBANTE T ON T.CODIGOCOMPANIA = M.CODIGOCOMPANIA\n"
        "        AND T.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE\n"
        "WHERE M.CODIGOCOMPANIA = ? AND T.TIPO <> 'X' AND TRIM(P.DIANFORMATO1) = ?\n"
        "  AND M.FECHA <= ? AND (? = 0 OR M.FECHA >= ?)\n"
        "GROUP BY 1, 2"),
        {kCia, formato, QDateTime(QDate(m_ano, 12, 31), QTime(23, 59, 59)), movimiento ? 1 : 0,
         QDateTime(QDate(m_ano, 1, 1), QTime(0, 0))});
    while (q.next()) {
        const double d = q.value(2).toDouble(), c = q.value(3).toDouble();
        // Rounds to cents, then truncates: 1234567.8899999 rounds to 1234567.89 and truncates to
        // 1234567, so floating noise in the sums cannot cost a peso.
        auto t = [](double x) { return std::trunc(std::round(x * 100) / 100); };
        // The NIT is printed without decimals, for example 900000031, so the key matches the
        // sheet's NIT text; balance mode keeps only the net debit minus credit.
        libro.insert(q.value(0).toString() + QLatin1Char('|') + QString::number(q.value(1).toDouble(), 'f', 0),
                     movimiento ? qMakePair(t(d), t(c)) : qMakePair(t(d - c), 0.0));
    }
    QVERIFY(libro.size() > 0);

    QString error;
    std::optional<Xlsx::Workbook> wb = Xlsx::Workbook::load(salida, &error);
    QVERIFY2(wb.has_value(), qPrintable(error));
    const Xlsx::Sheet &h = wb->sheet(1);
    // The row counts must agree and every sheet row must match a ledger group, so no group is
    // missing or added.
    QCOMPARE(h.lastRow() - 1, int(libro.size()));
    for (int r = 2; r <= h.lastRow(); ++r) {
        const QString clave = h.text(r, 1) + QLatin1Char('|') + h.text(r, 3);
        QVERIFY2(libro.contains(clave), qPrintable(clave));
        QCOMPARE(h.value(r, 13).number(), libro.value(clave).first);
        // In balance mode column 14 is not compared; only the net value in column 13 is checked.
        if (movimiento)
            QCOMPARE(h.value(r, 14).number(), libro.value(clave).second);
    }
}

void TstTaxReports::cliCertificados()
{
    const QString salida = m_dir.filePath(QStringLiteral("cert_cli.txt"));
    // Only kNitRete is in range, so one third party is reported, with the 10.000.000 base of its
    // R99 withholdings.
    CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("certificados"), m_path,
                              QStringLiteral("--compania"), kCia, QStringLiteral("--ano"), QString::number(m_ano),
                              QStringLiteral("--nit-desde"), QStringLiteral("800000099"), QStringLiteral("--nit-hasta"),
                              QStringLiteral("800000099"), QStringLiteral("--salida"), salida});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("1 terceros")));
    QVERIFY(leerTexto(salida).contains(QStringLiteral("10.000.000")));

    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("certificados"), m_path, QStringLiteral("--compania"),
                       kCia, QStringLiteral("--ano"), QStringLiteral("dos mil"), QStringLiteral("--salida"), salida});
    QVERIFY(r.status != 0);
    QVERIFY(r.err.contains(QStringLiteral("--ano")));
    const QString tributario = m_dir.filePath(QStringLiteral("tributario_cli.txt"));
    // From April to May the auxiliary holds only kNit13's lines.
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("auxiliar-tributario"), m_path,
                       QStringLiteral("--compania"), kCia, QStringLiteral("--desde"),
                       QStringLiteral("%1-04-01").arg(m_ano), QStringLiteral("--hasta"),
                       QStringLiteral("%1-05-31").arg(m_ano), QStringLiteral("--salida"), tributario});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(leerTexto(tributario).contains(QStringLiteral("NIT 70.000.013-7")));
    QVERIFY(!leerTexto(tributario).contains(QStringLiteral("NIT 900.000.031-4")));   // its line is of March
    // An unknown company code must fail, and the message must name it.
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("exogena"), m_path, QStringLiteral("--compania"),
                       QStringLiteral("ZZ"), QStringLiteral("--formato"), QStringLiteral("1001"),
                       QStringLiteral("--ano"), QString::number(m_ano), QStringLiteral("--salida"),
                       m_dir.filePath(QStringLiteral("x.xlsx"))});
    QVERIFY(r.status != 0);
    QVERIFY(r.err.contains(QStringLiteral("ZZ")));
}

// A database without the view gets it back from the start-up repair.
void TstTaxReports::vistaReparada()
{
    // Dropping the view breaks the format sheets that read it. ensureAll over the accounting
    // schema's objects must recreate at least one object, after which the 9902 sheet again yields
    // its single row.
    Db::execDdl(db(), QStringLiteral("DROP VIEW FORMATODIANMOVIMIENTO"));
    Db::SelfRepair repair(db());
    QVERIFY(repair.ensureAll(accountingSchema().objects()) >= 1);
    Xlsx::Workbook libro;
    QCOMPARE(FormatosDian::escribirHoja(db(), seleccion(QStringLiteral("9902")), FormatosDian::Hoja::Saldo,
                                        libro.addSheet()),
             1);
}

QTEST_MAIN(TstTaxReports)
#include "tst_taxreports.moc"
