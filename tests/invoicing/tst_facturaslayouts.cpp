/*
 * Exercises the printed sale invoice and what surrounds it on a fresh accounting database: the
 * record source each layout prints from (payment term, due date, date text, amounts in words,
 * owner layouts chosen by FORMATOFACTURAPROPIETARIO), printing to text and PDF directly and
 * through the command line, the invoice list with its NIT filter and withholding columns, the
 * import of invoice lines from a workbook, and the windows for resolutions, format 1647, the list
 * and the import. initTestCase adds the FL voucher type with series FV and a second customer. The
 * helper factura() books the invoices the tests then read back through primerRegistro or print.
 * Slots run in declaration order and share one database, so invoices and resolution texts build up
 * from slot to slot; any slot that sets an owner layout clears it again with propietario(0) before
 * its checks.
 */
#include "CliRunner.h"
#include "Database.h"
#include "ErrorDisplay.h"
#include "FacturaLayouts.h"
#include "Facturas.h"
#include "ImportacionLineas.h"
#include "InformeFacturacion.h"
#include "MontoEscritoUS.h"
#include "TestDb.h"
#include "UntFacturasHerramientas.h"
#include "Workbook.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

// The printed invoice (layouts, payment term, dates, words, the owner's
// layout chosen by the owner table), the invoice list and the import of
// invoice lines from a workbook.
namespace {

const QString kCia = QStringLiteral("01");
// Voucher type created in initTestCase, so the invoices here are numbered apart from the demo's
// own types.
const QString kTipo = QStringLiteral("FL");
const double kCliente = 900345127;   // COMERCIALIZADORA DEL VALLE S.A.S. in the demo
const double kOtro = 901555321;      // a second customer, set up in initTestCase

} // namespace

class TstFacturasLayouts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void montoEscritoUS_data();
    void montoEscritoUS();
    void formaPago_data();
    void formaPago();
    void formatoDelPropietario();
    void copiaCliente_data();
    void copiaCliente();
    void palabrasEnDolares();
    void pdfPorLineaDeComandos_data();
    void pdfPorLineaDeComandos();
    void informeFacturacion_data();
    void informeFacturacion();
    void informeConRetenciones();
    void tituloDeLaFactura_data();
    void tituloDeLaFactura();
    void descripcionImportada();
    void importaLineas();
    void importacionRechazadaYDetenida();
    void importacionRechazaNegativos();
    void ventanaResolucion();
    void ventanaResolucionSinConexion();
    void ventanaFormato1647();
    void ventanaInforme();
    void ventanaExcel();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Books an invoice of two lines and returns its number: valor split as 2 units of valor / 2
    // with 19 % VAT, plus 50,000 without VAT, so the total is valor × 1.19 + 50,000 (100,000 gives
    // 169,000). A rate above 1 also marks it USD.
    int factura(double nit, const QDate &fecha, int dias, double valor, double tasa = 1);
    // First record of the layout's source, keyed by field name; empty when the source has no rows.
    QVariantMap primerRegistro(int numero, FacturaLayouts::Formato f, const FacturaLayouts::FormatoPropio &p = {},
                               const FacturaLayouts::Opciones &o = {});
    // Rewrites the owner table so that it holds at most one row.
    void propietario(int formato);   // 0: none

    std::unique_ptr<TestDb::Connection> m_c;
    QString m_path;
    int m_ano = 0;
    // The NIT from REGISTRO; an owner row counts only when its NIT is this one.
    double m_duenio = 0;
};

int TstFacturasLayouts::factura(double nit, const QDate &fecha, int dias, double valor, double tasa)
{
    Facturas::Factura f;
    f.compania = kCia;
    f.tipo = kTipo;
    f.nit = nit;
    f.fecha = fecha;
    f.diaFactura = dias;
    f.tasa = tasa;
    // Only a foreign rate sets the currency field.
    if (tasa > 1)
        f.moneda = QStringLiteral("USD");
    Facturas::Linea l;
    l.detalle = QStringLiteral("Transporte de carga Cali - Buenaventura");
    l.cantidad = 2;
    l.valorUnidad = valor / 2;
    l.iva = true;
    l.porcentajeIva = 19;
    f.lineas.append(l);
    Facturas::Linea l2;
    l2.detalle = QStringLiteral("Cargue y descargue");
    l2.cantidad = 1;
    l2.valorUnidad = 50000;
    f.lineas.append(l2);
    // A failure is only warned about; callers check that the returned number is positive.
    const Facturas::Resultado r = Facturas::Facturador(db(), 1).crear(f);
    if (!r)
        qWarning("%s", qPrintable(r.mensaje));
    return r.numero;
}

QVariantMap TstFacturasLayouts::primerRegistro(int numero, FacturaLayouts::Formato f,
                                               const FacturaLayouts::FormatoPropio &p,
                                               const FacturaLayouts::Opciones &o)
{
    std::unique_ptr<Rpt::RecordSource> src = FacturaLayouts::fuente(db(), kCia, kTipo, numero, f, p, o);
    QVariantMap m;
    // No row gives an empty map, so every value() lookup in the tests yields a null variant and
    // the comparisons fail.
    if (!src->next())
        return m;
    const QStringList campos = src->fields();
    // Field names and values are paired by position.
    for (int i = 0; i < campos.size(); ++i)
        m.insert(campos.at(i), src->value(i));
    return m;
}

void TstFacturasLayouts::propietario(int formato)
{
    // Clears every owner row first, so no earlier owner layout survives the call.
    Db::exec(db(), QStringLiteral("DELETE FROM FORMATOFACTURAPROPIETARIO"));
    // 0 leaves the table empty, meaning no owner layout; any other number is stored for m_duenio
    // with fixed check digit 7 and a legend.
    if (formato > 0)
        Db::exec(db(), QStringLiteral("INSERT INTO FORMATOFACTURAPROPIETARIO (FORMATO, NIT, DIGITOFIJO, LEYENDA) "
                                      "VALUES (?, ?, '7', 'Resolucion DIAN 18760000001 del 1 de enero, del 1 al 5000')"),
                 {formato, m_duenio});
}

void TstFacturasLayouts::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("layouts.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);
    // The owner's NIT, which propietario() and the list's NITREGISTRO depend on.
    m_duenio = Db::scalar(db(), QStringLiteral("SELECT NIT FROM REGISTRO")).toDouble();
    QVERIFY(m_duenio > 0);
    // Type FL, of kind 4, for these tests' invoices.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, ?, 'FACTURAS LAYOUTS', '4')"),
             {kCia, kTipo});
    // Its imputation form: receivable 130505, series FV, VAT 19 % and the resolution text the
    // printed invoices must show.
    Db::exec(db(), QStringLiteral("INSERT INTO FORMULARIOIMPUTACION (CODIGOCOMPANIA, ITEM, TIPO, DESCRIPCION, "
                                  "TIPOCOMPROBANTE, CUENTADB, CUENTACR, CUENTADBP, CUENTAIVA, PORCENTAJEIVA, CUENTARTF, "
                                  "SERIEFAC, RESOLUCIONFACTURACION) VALUES (?, 961, 'C', 'Factura de venta', ?, '130505', "
                                  "'41450501', '41450502', '24080201', 19, '13551501', 'FV', "
                                  "'Autorizacion de numeracion 18760000001 de 2024, del FV 1 al FV 5000')"),
             {kCia, kTipo});
    // Second customer, with check digit 1; the list window shows it as 901.555.321-1.
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, TIPODOC, RAZONSOCIAL, DIRECCION, CODIGOCIUDAD) "
                                  "VALUES (?, '1', '31', 'DISTRIBUIDORA LOS ANDES LTDA', 'CRA 1 # 2-3', 11001)"),
             {kOtro});
}

void TstFacturasLayouts::montoEscritoUS_data()
{
    // The expected text is compared exactly, including runs of spaces and the DOLLARS suffix with
    // or without cents.
    QTest::addColumn<double>("monto");
    QTest::addColumn<QString>("letras");
    QTest::newRow("1234.5") << 1234.5 << "ONE THOUSAND TWO HUNDRED THIRTY - FOUR    DOLLARS AND 50/100";
    QTest::newRow("2001000") << 2001000.0 << "TWO  MILLIONS ONE THOUSAND   DOLLARS.";
    QTest::newRow("5000000") << 5000000.0 << "FIVE  MILLIONS    DOLLARS.";
    QTest::newRow("1000000000") << 1000000000.0 << "THOUSAND MILLION   DOLLARS.";
    QTest::newRow("1000000500") << 1000000500.0 << "THOUSAND MILLION FIVE HUNDRED    DOLLARS.";
    QTest::newRow("118") << 118.0 << "ONE HUNDRED EIGTHTEEN    DOLLARS.";
    QTest::newRow("21") << 21.0 << "TWENTY - ONE    DOLLARS.";
    QTest::newRow("840") << 840.0 << "EIGH HUNDRED FOURTY    DOLLARS.";
    QTest::newRow("8.08") << 8.08 << "EIGTH    DOLLARS AND 8/100";
}

void TstFacturasLayouts::montoEscritoUS()
{
    QFETCH(double, monto);
    QFETCH(QString, letras);
    // Both entry points give the same text for currency D; any other currency code throws
    // std::invalid_argument.
    QCOMPARE(MontoEscritoUS(QStringLiteral("D"), monto), letras);
    QCOMPARE(montoEnLetrasFactura(monto, true), letras);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MontoEscritoUS(QStringLiteral("E"), monto));
}

void TstFacturasLayouts::formaPago_data()
{
    QTest::addColumn<int>("dias");
    QTest::addColumn<int>("formato");     // 0 con logo, 1 generic customer layout
    QTest::addColumn<QString>("pago");
    QTest::addColumn<QDate>("vence");     // March 10 of the company's year + days (year set in the test)
    QTest::addColumn<QString>("fecha");
    // Up to 1 credit day is CONTADO. The layouts differ on the 1-day due date: the one with logo
    // keeps 10 March, while the customer layout adds the day and gives 11 March.
    QTest::newRow("0 dias, con logo") << 0 << 0 << "CONTADO" << QDate(1, 3, 10) << "10 marzo  ";
    QTest::newRow("1 dia, con logo") << 1 << 0 << "CONTADO" << QDate(1, 3, 10) << "10 marzo  ";
    // 30 days from 10 March falls due on 9 April in either layout.
    QTest::newRow("30 dias, con logo") << 30 << 0 << "CREDITO" << QDate(1, 4, 9) << "10 marzo  ";
    QTest::newRow("0 dias, cliente") << 0 << 1 << "CONTADO" << QDate(1, 3, 10) << "10  mar  ";
    QTest::newRow("1 dia, cliente") << 1 << 1 << "CONTADO" << QDate(1, 3, 11) << "10  mar  ";
    QTest::newRow("30 dias, cliente") << 30 << 1 << "CREDITO" << QDate(1, 4, 9) << "10  mar  ";
}

void TstFacturasLayouts::formaPago()
{
    QFETCH(int, dias);
    QFETCH(int, formato);
    QFETCH(QString, pago);
    QFETCH(QDate, vence);
    QFETCH(QString, fecha);
    // Each row books a fresh invoice of 100,000 on 10 March.
    const int n = factura(kCliente, QDate(m_ano, 3, 10), dias, 100000);
    QVERIFY(n > 0);
    const QVariantMap r = primerRegistro(n, formato == 0 ? FacturaLayouts::Formato::ConLogo : FacturaLayouts::Formato::Cliente);
    QCOMPARE(r.value(QStringLiteral("FORMAPAGO")).toString(), pago);
    QCOMPARE(r.value(QStringLiteral("VENCIMIENTO")).toDate(), QDate(m_ano, vence.month(), vence.day()));
    // The layout's date text is followed by the company's year.
    QCOMPARE(r.value(QStringLiteral("FECHATEXTO")).toString(), fecha + QString::number(m_ano));
    QCOMPARE(r.value(QStringLiteral("CLIENTE")).toString(), QStringLiteral("COMERCIALIZADORA DEL VALLE S.A.S."));
    // The NIT is formatted with thousands points and followed by the check digit read from
    // TERCEROS.
    QCOMPARE(r.value(QStringLiteral("CLIENTENIT")).toString(), QStringLiteral("900.345.127-") +
                                                                  Db::valueText(Db::scalar(db(), QStringLiteral(
                                                                      "SELECT DV FROM TERCEROS WHERE NIT = ?"), {kCliente})));
    // Series and number on the general layout, the number alone on the generic one.
    QCOMPARE(r.value(QStringLiteral("NUMERO")).toString(),
             formato == 0 ? QStringLiteral("FV %1").arg(n) : QString::number(n));
}

void TstFacturasLayouts::formatoDelPropietario()
{
    // No owner row gives number 0 and no own layout, and the Cliente layout falls back to the
    // generic name.
    propietario(0);
    QCOMPARE(FacturaLayouts::formatoDelPropietario(db()).numero, 0);
    QVERIFY(!FacturaLayouts::tieneFormatoPropio(db()));
    QCOMPARE(FacturaLayouts::nombreLayout(FacturaLayouts::Formato::Cliente, 0), QStringLiteral("TFrmFacturas02SinLogoTrm1"));
    // Owner 8 is stored for m_duenio, read back with its fixed digit, and names its own layout.
    propietario(8);
    const FacturaLayouts::FormatoPropio p = FacturaLayouts::formatoDelPropietario(db());
    QCOMPARE(p.numero, 8);
    QCOMPARE(p.digitoFijo, QStringLiteral("7"));
    QVERIFY(FacturaLayouts::tieneFormatoPropio(db()));
    QCOMPARE(FacturaLayouts::nombreLayout(FacturaLayouts::Formato::Cliente, p.numero), QStringLiteral("TFrmLayoutCliente8"));
    // Owner 8 prints the fixed check digit after the company NIT.
    const int n = factura(kCliente, QDate(m_ano, 3, 10), 0, 100000);
    // p is passed directly, so the source uses owner 8 whatever the table holds.
    const QVariantMap r = primerRegistro(n, FacturaLayouts::Formato::Cliente, p);
    QVERIFY2(r.value(QStringLiteral("EMPRESANIT")).toString().endsWith(QStringLiteral("-7")),
             qPrintable(r.value(QStringLiteral("EMPRESANIT")).toString()));
    // Another NIT in the table: the generic layout again.
    Db::exec(db(), QStringLiteral("UPDATE FORMATOFACTURAPROPIETARIO SET NIT = ?"), {kOtro});
    // The NIT no longer matches REGISTRO's.
    QCOMPARE(FacturaLayouts::formatoDelPropietario(db()).numero, 0);
    // Leaves the table empty for the slots that follow.
    propietario(0);
}

void TstFacturasLayouts::copiaCliente_data()
{
    QTest::addColumn<bool>("copia");
    QTest::newRow("sin copia") << false;
    QTest::newRow("copia cliente") << true;
}

void TstFacturasLayouts::copiaCliente()
{
    QFETCH(bool, copia);
    const int n = factura(kCliente, QDate(m_ano, 3, 10), 0, 100000);
    // Printed to a text file so that its content can be searched.
    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("f.txt"));
    FacturaLayouts::Opciones o;
    o.copiaCliente = copia;
    QString error;
    QVERIFY2(FacturaLayouts::imprimir(db(), kCia, kTipo, n, FacturaLayouts::Formato::ConLogo, o, txt, &error),
             qPrintable(error));
    QFile f(txt);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    // The customer copy marker appears only when it is asked for.
    QCOMPARE(texto.contains(QStringLiteral("COPIA CLIENTE")), copia);
    QVERIFY(texto.contains(QStringLiteral("Saldo Por Pagar :")));
    QVERIFY(texto.contains(QStringLiteral("Transporte de carga Cali - Buenaventura")));
    QVERIFY(texto.contains(QStringLiteral("Autorizacion de numeracion 18760000001")));
    // 100,000 + 19 % VAT + 50,000.
    QVERIFY(texto.contains(QStringLiteral("169.000,00")));
    // The 169,000 total, written out in Spanish words.
    QVERIFY(texto.contains(QStringLiteral("CIENTO SESENTA Y NUEVE MIL")));
}

void TstFacturasLayouts::palabrasEnDolares()
{
    // Owner 5 writes the words in dollars when the invoice has an exchange rate.
    const int n = factura(kCliente, QDate(m_ano, 3, 10), 0, 1000, 3800);
    // A 1,000 invoice at rate 3,800, with owner 5 given directly rather than through the table.
    FacturaLayouts::FormatoPropio p;
    p.numero = 5;
    QVariantMap r = primerRegistro(n, FacturaLayouts::Formato::Cliente, p);
    // 1,000 + 190 VAT + 50,000
    QCOMPARE(r.value(QStringLiteral("TOTAL")).toDouble(), 51190.0);
    // TOTAL is in the invoice's currency, not multiplied by the rate.
    QCOMPARE(r.value(QStringLiteral("LETRAS")).toString(), QStringLiteral("FIFTY - ONE THOUSAND ONE HUNDRED NINETY    DOLLARS."));
    // Owner 5 also writes the date as day, month number and year.
    QCOMPARE(r.value(QStringLiteral("FECHATEXTO")).toString(), QStringLiteral("10    03  %1").arg(m_ano));
    // Every other layout in pesos.
    r = primerRegistro(n, FacturaLayouts::Formato::ConLogo);
    QVERIFY(r.value(QStringLiteral("LETRAS")).toString().startsWith(QStringLiteral("CINCUENTA Y UN MIL")));
}

void TstFacturasLayouts::pdfPorLineaDeComandos_data()
{
    // formato is the command's --formato word, propio is the owner layout put in the table, and
    // layout is the name the command must report.
    QTest::addColumn<QString>("formato");
    QTest::addColumn<int>("propio");
    QTest::addColumn<QString>("layout");
    QTest::newRow("con logo") << "con-logo" << 0 << "TFrmFacturas02ConLogo";
    QTest::newRow("sin logo") << "sin-logo" << 0 << "TFrmFacturas02SinLogo";
    QTest::newRow("cliente generico") << "cliente" << 0 << "TFrmFacturas02SinLogoTrm1";
    QTest::newRow("cliente 4") << "cliente" << 4 << "TFrmLayoutCliente4";
    QTest::newRow("cliente 10") << "cliente" << 10 << "TFrmLayoutCliente10";
}

void TstFacturasLayouts::pdfPorLineaDeComandos()
{
    QFETCH(QString, formato);
    QFETCH(int, propio);
    QFETCH(QString, layout);
    // The invoice is booked before the owner row is set, so the owner layout is in place only
    // while the command runs.
    const int n = factura(kCliente, QDate(m_ano, 3, 10), 30, 2000000);
    propietario(propio);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("factura.pdf"));
    const CliRun run = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("factura"), m_path, QStringLiteral("--compania"),
                                      kCia, QStringLiteral("--tipo"), kTipo, QStringLiteral("--numero"), QString::number(n),
                                      QStringLiteral("--formato"), formato, QStringLiteral("--salida"), pdf});
    // Cleared before any check, so a failing QVERIFY cannot leave the owner layout set for the
    // slots that follow.
    propietario(0);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // Standard output names the layout it used.
    QVERIFY2(run.out.contains(layout), qPrintable(run.out));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A PDF file starts with %PDF-.
    QVERIFY(f.read(5) == "%PDF-");
    // Only the requested file is written, nothing beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("factura.pdf")});
    // An invoice that does not exist is refused and writes nothing.
    const QString otro = dir.filePath(QStringLiteral("otra.pdf"));
    const CliRun no = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("factura"), m_path, QStringLiteral("--compania"),
                                     kCia, QStringLiteral("--tipo"), kTipo, QStringLiteral("--numero"), QStringLiteral("99999"),
                                     QStringLiteral("--formato"), formato, QStringLiteral("--salida"), otro});
    // Status 1 with the missing invoice named on stderr, and no file is created.
    QCOMPARE(no.status, 1);
    QVERIFY(no.err.contains(QStringLiteral("No existe la factura 99999")));
    QVERIFY(!QFile::exists(otro));
}

void TstFacturasLayouts::informeFacturacion_data()
{
    QTest::addColumn<QString>("nit");
    QTest::addColumn<int>("facturas");   // of April 20
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("error");
    // Both invoices of 20 April: 109,500 + 240,400 = 349,900.
    QTest::newRow("todos") << "" << 2 << 349900.0 << "";
    // Only kOtro's 160,000 invoice: 190,400 + 50,000.
    QTest::newRow("por un nit") << "901555321" << 1 << 240400.0 << "";
    // Anything but digits is refused, with a message and no source.
    QTest::newRow("nit con letras") << "9015x" << 0 << 0.0 << "El NIT solo puede tener dígitos";
    QTest::newRow("inyeccion") << "1 OR 1=1" << 0 << 0.0 << "El NIT solo puede tener dígitos";
}

void TstFacturasLayouts::informeFacturacion()
{
    QFETCH(QString, nit);
    QFETCH(int, facturas);
    QFETCH(double, total);
    QFETCH(QString, error);
    // A data-driven slot runs once per row, so the two invoices are booked only on the first row;
    // booking them again would double every total.
    static bool creadas = false;
    if (!creadas) {
        // Two invoices of April 20: value with 19 % VAT plus 50,000 without.
        QVERIFY(factura(kCliente, QDate(m_ano, 4, 20), 0, 50000) > 0);    // 59,500 + 50,000 = 109,500
        QVERIFY(factura(kOtro, QDate(m_ano, 4, 20), 0, 160000) > 0);      // 190,400 + 50,000 = 240,400
        creadas = true;
    }
    InformeFacturacion::Filtro f;
    f.compania = kCia;
    f.tipo = kTipo;
    // A single day keeps out the invoices that other slots dated on other days.
    f.desde = QDate(m_ano, 4, 20);
    f.hasta = QDate(m_ano, 4, 20);
    f.nit = nit;
    QString mensaje;
    std::unique_ptr<Rpt::RecordSource> src = InformeFacturacion::fuente(db(), f, &mensaje);
    // Refused rows must return no source and a message starting with the expected text.
    if (!error.isEmpty()) {
        QVERIFY(!src);
        QVERIFY2(mensaje.startsWith(error), qPrintable(mensaje));
        return;
    }
    QVERIFY(src);
    int n = 0;
    double suma = 0;
    // Column positions are looked up by name rather than assumed.
    const int iFactura = src->fields().indexOf(QStringLiteral("FACTURA"));
    const int iTotal = src->fields().indexOf(QStringLiteral("TOTAL"));
    const int iTitulo = src->fields().indexOf(QStringLiteral("TITULO"));
    while (src->next()) {
        ++n;
        QVERIFY(src->value(iFactura).toInt() > 0);
        suma += src->value(iTotal).toDouble();
        // Every row carries the period heading in dd/MM/yyyy form.
        QCOMPARE(src->value(iTitulo).toString(), QStringLiteral("Del 20/04/%1 al 20/04/%1").arg(m_ano));
    }
    QCOMPARE(n, facturas);
    QCOMPARE(suma, total);
    QTemporaryDir dir;
    // The same filter also prints to a PDF file.
    QVERIFY2(InformeFacturacion::imprimir(db(), f, dir.filePath(QStringLiteral("l.pdf")), &mensaje), qPrintable(mensaje));
}

// The list shows what the booking takes off each invoice, so that every
// row and the sums read: before VAT + VAT - withholdings - advance and
// discount = value. The owner's NIT with its points and check digit.
void TstFacturasLayouts::informeConRetenciones()
{
    Facturas::Factura a;
    a.compania = kCia;
    a.tipo = kTipo;
    a.nit = kCliente;
    a.fecha = QDate(m_ano, 4, 21);
    // Invoice a: 1,000,000 + 190,000 VAT; withholdings 40,000 + 28,500 + 9,660 = 78,160; advance
    // and discount 100,000 + 20,000 = 120,000; value 1,190,000 − 78,160 − 120,000 = 991,840.
    a.valorRetFte = 40000;
    a.valorRetIva = 28500;
    a.valorRetIca = 9660;
    a.anticipo = 100000;
    a.descuento = 20000;
    Facturas::Linea l;
    l.detalle = QStringLiteral("Transporte de carga");
    l.cantidad = 1;
    l.valorUnidad = 1000000;
    l.iva = true;
    l.porcentajeIva = 19;
    a.lineas = {l};
    // b copies a, then changes the customer, drops the VAT and every deduction except 12,500
    // withheld: 500,000 − 12,500 = 487,500.
    Facturas::Factura b = a;
    b.nit = kOtro;
    b.valorRetIva = b.valorRetIca = b.anticipo = b.descuento = 0;
    b.valorRetFte = 12500;
    b.lineas[0].valorUnidad = 500000;
    b.lineas[0].iva = false;
    b.lineas[0].porcentajeIva = 0;
    QVERIFY(Facturas::Facturador(db(), 1).crear(a).ok);
    QVERIFY(Facturas::Facturador(db(), 1).crear(b).ok);

    InformeFacturacion::Filtro f;
    f.compania = kCia;
    f.tipo = kTipo;
    // 21 April only, which keeps out informeFacturacion's invoices of the 20th.
    f.desde = f.hasta = QDate(m_ano, 4, 21);
    QString mensaje;
    std::unique_ptr<Rpt::RecordSource> src = InformeFacturacion::fuente(db(), f, &mensaje);
    QVERIFY2(src, qPrintable(mensaje));
    const QStringList columnas{QStringLiteral("SUBTOTAL"), QStringLiteral("VALORIVA"), QStringLiteral("RETENCIONES"),
                               QStringLiteral("ANTICIPODESCUENTO"), QStringLiteral("TOTAL")};
    QList<QList<double>> filas;
    while (src->next()) {
        QList<double> fila;
        for (const QString &c : columnas)
            fila << src->value(src->fields().indexOf(c)).toDouble();
        filas << fila;
        // Every row carries the owner's NIT with points and check digit.
        QCOMPARE(src->value(src->fields().indexOf(QStringLiteral("NITREGISTRO"))).toString(),
                 QStringLiteral("900.417.238-1"));
    }
    // The rows are compared in order, so a's row must come before b's.
    QCOMPARE(filas, (QList<QList<double>>{{1000000, 190000, 78160, 120000, 991840}, {500000, 0, 12500, 0, 487500}}));

    // As printed: the columns, each row and the sums.
    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("relacion.txt"));
    QVERIFY2(InformeFacturacion::imprimir(db(), f, txt, &mensaje), qPrintable(mensaje));
    QFile archivo(txt);
    QVERIFY(archivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(archivo.readAll());
    // The headings, a's figures and the sums: 1,500,000 before VAT, 78,160 + 12,500 = 90,660
    // withheld, and 991,840 + 487,500 = 1,479,340 in value.
    for (const QString &t : {QStringLiteral("Retenciones"), QStringLiteral("Anticipo y"), QStringLiteral("900.417.238-1"),
                             QStringLiteral("78.160"), QStringLiteral("120.000"), QStringLiteral("991.840"),
                             QStringLiteral("1.500.000"), QStringLiteral("90.660"), QStringLiteral("1.479.340")})
        QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral(" no está en:\n") + texto));
}

void TstFacturasLayouts::tituloDeLaFactura_data()
{
    // formato is mapped to the enum below; propio is the owner layout number.
    QTest::addColumn<int>("formato");   // 0 con logo, 1 sin logo, 2 cliente
    QTest::addColumn<int>("propio");
    QTest::newRow("con logo") << 0 << 0;
    QTest::newRow("sin logo") << 1 << 0;
    QTest::newRow("cliente genérico") << 2 << 0;
    QTest::newRow("cliente 3") << 2 << 3;
    QTest::newRow("cliente 5") << 2 << 5;
    QTest::newRow("cliente 10") << 2 << 10;
}

// The preview and the document carry the invoice's title, never the name
// of a layout.
void TstFacturasLayouts::tituloDeLaFactura()
{
    QFETCH(int, formato);
    QFETCH(int, propio);
    // 0, 1 and anything else map to ConLogo, SinLogo and Cliente.
    const FacturaLayouts::Formato fmt = formato == 0   ? FacturaLayouts::Formato::ConLogo
                                        : formato == 1 ? FacturaLayouts::Formato::SinLogo
                                                       : FacturaLayouts::Formato::Cliente;
    const int n = factura(kCliente, QDate(m_ano, 3, 10), 0, 100000);
    QVERIFY(n > 0);
    FacturaLayouts::FormatoPropio p;
    p.numero = propio;
    std::unique_ptr<Rpt::RecordSource> src = FacturaLayouts::fuente(db(), kCia, kTipo, n, fmt, p, {});
    QVERIFY(src->next());
    // The general layouts and owner 3 print the series before the number.
    const QString esperado = (formato < 2 || propio == 3 ? QStringLiteral("Factura de Venta FV %1")
                                                         : QStringLiteral("Factura de Venta %1"))
                                 .arg(n);
    // titulo() takes the number from the source's record, while the layout's own title carries no
    // number.
    QCOMPARE(FacturaLayouts::titulo(*src), esperado);
    QCOMPARE(FacturaLayouts::layout(fmt, p, {}).title(), QStringLiteral("Factura de Venta"));

    // The PDF's title, through the printing of the command line.
    propietario(propio);
    // The owner is set only around imprimir, which is not given p; fuente above received p
    // directly.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("factura.pdf"));
    QString error;
    const bool escrito = FacturaLayouts::imprimir(db(), kCia, kTipo, n, fmt, {}, pdf, &error);
    propietario(0);
    QVERIFY2(escrito, qPrintable(error));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // No layout class name may reach the PDF.
    QVERIFY(!bytes.contains("TFrm"));
    // PDF text may be stored as single bytes or as UTF-16 with the high byte first, so the title
    // is accepted in either encoding.
    QByteArray utf16;
    for (const QChar c : esperado)
        utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xff);
    QVERIFY2(bytes.contains(esperado.toLatin1()) || bytes.contains(utf16), qPrintable(esperado));
}

void TstFacturasLayouts::descripcionImportada()
{
    // The value is right-aligned in 15 characters with points and followed by the document; the
    // description and city, joined by " - ", start at column 40.
    const QString d = ImportacionLineas::descripcion(1500000, QStringLiteral("FACT-1"), QStringLiteral("ENVIO"),
                                                    QStringLiteral("BOGOTA"));
    QCOMPARE(d, QStringLiteral("      1.500.000 FACT-1                  ENVIO - BOGOTA"));
    // With a 15-character number the document X is left out of the description.
    QCOMPARE(d.indexOf(QStringLiteral(" ENVIO")), 39);
    // A number of 15 characters or more stands alone.
    QCOMPARE(ImportacionLineas::descripcion(123456789012, QStringLiteral("X"), QStringLiteral("D"), QStringLiteral("E")),
             QStringLiteral("123.456.789.012                         D - E"));
}

namespace {

// Writes a workbook with a sheet named Relacion: a heading in row 1, column B, then data rows 3 to
// 5 with the number in B, document in C, description in D, city in E and unit value in F. Row 4
// holds its numbers as text in Spanish format (2.000 and 80.000,50). conError puts the word doce
// in row 5's B, which must stop an import there. Returns the file's path.
QString libro(const QString &carpeta, bool conError)
{
    Xlsx::Workbook wb;
    Xlsx::Sheet &s = wb.addSheet(QStringLiteral("Relacion"));
    s.setText(1, 2, QStringLiteral("Numero"));
    s.setNumber(3, 2, 1500000);
    s.setText(3, 3, QStringLiteral("FACT-1"));
    s.setText(3, 4, QStringLiteral("ENVIO"));
    s.setText(3, 5, QStringLiteral("BOGOTA"));
    s.setNumber(3, 6, 250000);
    s.setText(4, 2, QStringLiteral("2.000"));
    s.setText(4, 3, QStringLiteral("FACT-2"));
    s.setText(4, 4, QStringLiteral("ENVIO"));
    s.setText(4, 5, QStringLiteral("CALI"));
    s.setText(4, 6, QStringLiteral("80.000,50"));
    s.setText(5, 2, conError ? QStringLiteral("doce") : QStringLiteral("7"));
    s.setText(5, 3, QStringLiteral("FACT-3"));
    s.setNumber(5, 6, 1000);
    const QString path = carpeta + QStringLiteral("/relacion.xlsx");
    wb.save(path);
    return path;
}

} // namespace

void TstFacturasLayouts::importaLineas()
{
    Facturas::Facturador fac(db(), 1);
    // An empty invoice for the imported lines to go into.
    const Facturas::Resultado nueva = fac.nueva(kCia, kTipo, QDate(m_ano, 5, 2));
    QVERIFY2(nueva, qPrintable(nueva.mensaje));
    QTemporaryDir dir;
    const QString path = libro(dir.path(), false);
    QStringList vistas;
    // Rows 3 to 4; the callback receives each row and its document as the row is processed.
    const ImportacionLineas::Resultado r =
        ImportacionLineas::importar(fac, QStringLiteral("Administrador"), kCia, kTipo, nueva.numero, path, 3, 4,
                                    [&](int fila, const QString &c) { vistas << QStringLiteral("%1 %2").arg(fila).arg(c); });
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.agregadas, 2);
    QCOMPARE(r.rechazadas, 0);
    QCOMPARE(vistas, (QStringList{QStringLiteral("3 FACT-1"), QStringLiteral("4 FACT-2")}));
    const std::optional<Facturas::Factura> f = fac.leer(kCia, kTipo, nueva.numero);
    QVERIFY(f);
    QCOMPARE(f->lineas.size(), 2);
    QCOMPARE(f->lineas.at(0).detalle, QStringLiteral("      1.500.000 FACT-1                  ENVIO - BOGOTA"));
    // Each line has quantity 1, the unit value from column F, no VAT, and the built description.
    QCOMPARE(f->lineas.at(0).cantidad, 1.0);
    QCOMPARE(f->lineas.at(0).valorUnidad, 250000.0);
    QVERIFY(!f->lineas.at(0).iva);
    QCOMPARE(f->lineas.at(1).detalle, QStringLiteral("          2.000 FACT-2                  ENVIO - CALI"));
    // The text 80.000,50 is read as 80,000.5.
    QCOMPARE(f->lineas.at(1).valorUnidad, 80000.5);
    // 250,000 + 80,000.5.
    QCOMPARE(f->subtotal, 330000.5);
    // Final below initial: nothing.
    const ImportacionLineas::Resultado nada =
        ImportacionLineas::importar(fac, QStringLiteral("Administrador"), kCia, kTipo, nueva.numero, path, 4, 3);
    // An empty range still counts as ok.
    QVERIFY(nada.ok);
    QCOMPARE(nada.agregadas, 0);
}

// A row whose unit value is negative is refused naming its row and marked;
// the rows around it are added.
void TstFacturasLayouts::importacionRechazaNegativos()
{
    Facturas::Facturador fac(db(), 1);
    // Dated today, unlike the back-dated invoice of importacionRechazadaYDetenida.
    const Facturas::Resultado nueva = fac.nueva(kCia, kTipo, QDate::currentDate());
    QVERIFY2(nueva, qPrintable(nueva.mensaje));
    QTemporaryDir dir;
    const QString path = libro(dir.path(), false);
    {
        // The edited workbook is saved and released before the import opens it.
        std::optional<Xlsx::Workbook> wb = Xlsx::Workbook::load(path);
        QVERIFY(wb);
        wb->sheet(1).setText(4, 6, QStringLiteral("-80.000,50"));
        QVERIFY(wb->save(path));
    }
    // Rows 3 to 5: row 5's B is 7, a number, so nothing stops the run.
    const ImportacionLineas::Resultado r =
        ImportacionLineas::importar(fac, QStringLiteral("Administrador"), kCia, kTipo, nueva.numero, path, 3, 5);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.agregadas, 2);
    QCOMPARE(r.rechazadas, 1);
    // The message names the row and echoes the value as it was read.
    QCOMPARE(r.motivos, QStringList{QStringLiteral("Fila 4: el valor unidad no puede ser negativo (-80.000,5)")});
    const std::optional<Facturas::Factura> f = fac.leer(kCia, kTipo, nueva.numero);
    QVERIFY(f);
    QCOMPARE(f->lineas.size(), 2);
    QCOMPARE(f->lineas.at(0).valorUnidad, 250000.0);
    QCOMPARE(f->lineas.at(1).valorUnidad, 1000.0);
    std::optional<Xlsx::Workbook> wb = Xlsx::Workbook::load(path);
    QVERIFY(wb);
    // Column G of the refused row is marked Rechazada; the accepted rows are left blank.
    QCOMPARE(wb->sheet(1).text(4, 7), QStringLiteral("Rechazada"));
    QCOMPARE(wb->sheet(1).text(3, 7), QString());
}

void TstFacturasLayouts::importacionRechazadaYDetenida()
{
    // An invoice dated before the day it was recorded: only the privileged
    // users may add lines, so another user's rows are marked "Rechazada".
    Facturas::Facturador fac(db(), 1);
    const Facturas::Resultado nueva = fac.nueva(kCia, kTipo, QDate(m_ano, 1, 5));
    QVERIFY(nueva);
    // The rows are refused only because the invoice is dated before today, so this check makes
    // sure that premise holds.
    QVERIFY(QDate::currentDate() != QDate(m_ano, 1, 5));
    QTemporaryDir dir;
    const QString path = libro(dir.path(), true);
    // AUXILIAR is not privileged: rows 3 and 4 are both refused and nothing is added, yet the
    // result is still ok.
    const ImportacionLineas::Resultado r =
        ImportacionLineas::importar(fac, QStringLiteral("AUXILIAR"), kCia, kTipo, nueva.numero, path, 3, 4);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.agregadas, 0);
    QCOMPARE(r.rechazadas, 2);
    std::optional<Xlsx::Workbook> wb = Xlsx::Workbook::load(path);
    QVERIFY(wb);
    QCOMPARE(wb->sheet(1).text(3, 7), QStringLiteral("Rechazada"));
    QCOMPARE(wb->sheet(1).text(4, 7), QStringLiteral("Rechazada"));
    // The marks are written into the same workbook: its data is kept and no other file appears in
    // the folder.
    QCOMPARE(wb->sheet(1).text(3, 3), QStringLiteral("FACT-1"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("relacion.xlsx")});

    // A row whose B is not a number stops the import there; rows before it stay.
    const ImportacionLineas::Resultado d =
        ImportacionLineas::importar(fac, QStringLiteral("Administrador"), kCia, kTipo, nueva.numero, path, 3, 6);
    // Administrador over rows 3 to 6: rows 3 and 4 are added, row 5's doce stops the run, and row
    // 6 is never read.
    QVERIFY(!d.ok);
    QCOMPARE(d.filaDetenida, 5);
    QCOMPARE(d.agregadas, 2);
    QVERIFY2(d.mensaje.startsWith(QStringLiteral("Fila 5, columna B")), qPrintable(d.mensaje));
    QCOMPARE(fac.leer(kCia, kTipo, nueva.numero)->lineas.size(), 2);

    // A file that is no workbook: the spreadsheet's own message, nothing added.
    const QString texto = dir.filePath(QStringLiteral("notas.xlsx"));
    {
        // Plain tab-separated text under an .xlsx name.
        QFile f(texto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Factura\tValor\n1\t2\n");
    }
    // The invoice already holds two lines, and a failed open must not change that.
    const ImportacionLineas::Resultado m =
        ImportacionLineas::importar(fac, QStringLiteral("Administrador"), kCia, kTipo, nueva.numero, texto, 3, 4);
    QVERIFY(!m.ok);
    QVERIFY2(m.mensaje.startsWith(QStringLiteral("Error intentando abrir con OLE el Excel\n")), qPrintable(m.mensaje));
    QCOMPARE(m.agregadas, 0);
    QCOMPARE(fac.leer(kCia, kTipo, nueva.numero)->lineas.size(), 2);
}

namespace {

// Grabs a window to /tmp when FACTURAS_CAPTURAS names a folder (looking at them by hand).
void captura(QWidget &w, const QString &nombre)
{
    const QString carpeta = qEnvironmentVariable("FACTURAS_CAPTURAS");
    // Without the variable nothing is saved, so ordinary runs write no images.
    if (!carpeta.isEmpty())
        w.grab().save(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".png"));
}

} // namespace

void TstFacturasLayouts::ventanaResolucion()
{
    // Window over the FL type: index 1 is the type's resolution in FORMULARIOIMPUTACION, index 0
    // the company's in COMPANIA. The texts it posts stay changed for every later slot.
    TFrmResolucionFacturacion w(nullptr, db(), kCia, kTipo);
    w.show();
    captura(w, QStringLiteral("resolucion"));
    QVERIFY(w.textoTipo()->toPlainText().startsWith(QStringLiteral("Autorizacion de numeracion")));
    // The company's text is read-only until editar(0).
    QVERIFY(w.textoCompania()->isReadOnly());
    const QString antes = w.textoCompania()->toPlainText();
    // The type's text: edited and posted with its own button.
    w.editar(1);
    w.textoTipo()->setPlainText(QStringLiteral("Resolucion 18760000099 del FV 1 al FV 9000"));
    // grabar reports whether the text was posted; the stored text is then read straight from the
    // table.
    QVERIFY(w.grabar(1));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT RESOLUCIONFACTURACION FROM FORMULARIOIMPUTACION "
                                                           "WHERE CODIGOCOMPANIA = ? AND TIPOCOMPROBANTE = ?"),
                                      {kCia, kTipo})),
             QStringLiteral("Resolucion 18760000099 del FV 1 al FV 9000"));
    // A cancelled change goes back to what is stored.
    w.editar(0);
    w.textoCompania()->setPlainText(QStringLiteral("no se guarda"));
    w.cancelar(0);
    QCOMPARE(w.textoCompania()->toPlainText(), antes);
    // Closing posts the company's text still being edited.
    w.editar(0);
    w.textoCompania()->setPlainText(QStringLiteral("Resolucion de la compania"));
    w.close();
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT RESOLUCIONFACTURACION FROM COMPANIA WHERE "
                                                           "CODIGOCOMPANIA = ?"),
                                      {kCia})),
             QStringLiteral("Resolucion de la compania"));
    // After posting on close, the window is no longer in edit mode.
    QVERIFY(!w.editando(0));
}

void TstFacturasLayouts::ventanaResolucionSinConexion()
{
    // The database goes away while a text is being edited: the error is
    // shown, the text is kept and the window stays open.
    auto otra = std::make_unique<TestDb::Connection>(m_path);
    // A separate connection, so that closing it leaves m_c open for the other slots.
    TFrmResolucionFacturacion w(nullptr, otra->db(), kCia, kTipo);
    w.show();
    QStringList errores;
    // Errors are collected instead of displayed.
    ErrorDisplay::setHandler([&](const QString &m) { errores << m; });
    w.editar(0);
    w.textoCompania()->setPlainText(QStringLiteral("texto sin guardar"));
    Db::close(otra->name());
    w.close();
    // The handler is cleared before the checks, so a failing comparison does not leave this
    // capture installed.
    ErrorDisplay::setHandler({});
    // Exactly one error, from the post that failed on close.
    QCOMPARE(errores.size(), 1);
    QVERIFY(w.isVisible());
    QVERIFY(w.editando(0));
    QCOMPARE(w.textoCompania()->toPlainText(), QStringLiteral("texto sin guardar"));
    w.cancelar(0);   // reading again fails too: the error is shown, nothing thrown
    ErrorDisplay::setHandler({});
}

void TstFacturasLayouts::ventanaFormato1647()
{
    QTemporaryDir dir;
    TFrmFormato1647 w(nullptr, db());
    w.show();
    captura(w, QStringLiteral("formato1647"));
    QCOMPARE(w.windowTitle(), QStringLiteral("FORMATO 1647 DIAN"));
    // The start date defaults to today.
    QCOMPARE(w.de()->date(), QDate::currentDate());
    w.de()->setDate(QDate(m_ano, 3, 10));
    w.a()->setDate(QDate(m_ano, 3, 10));
    QString visto;
    // The file chooser and the message box are replaced by callbacks so the test runs without
    // dialogs; the chosen name f1647 gets .xlsx appended.
    w.elegirArchivo = [&](QWidget *) { return dir.filePath(QStringLiteral("f1647")); };
    w.mostrar = [&](QWidget *, const QString &m) { visto = m; };
    w.boton()->click();
    QVERIFY2(QFile::exists(dir.filePath(QStringLiteral("f1647.xlsx"))), qPrintable(visto));
    QVERIFY2(visto.contains(QStringLiteral("filas escritas")), qPrintable(visto));
    QVERIFY(visto.contains(QStringLiteral("vehículos")));   // no vehicles database in this test
    // Reversed dates: refused, nothing asked.
    w.a()->setDate(QDate(m_ano, 3, 9));
    // The flag shows whether the chooser was called at all.
    bool pedido = false;
    w.elegirArchivo = [&](QWidget *) { pedido = true; return QString(); };
    w.boton()->click();
    // A reversed range is refused before any file is asked for.
    QVERIFY(!pedido);
    QVERIFY(visto.startsWith(QStringLiteral("La fecha final")));
}

void TstFacturasLayouts::ventanaInforme()
{
    Facturacion::TFrmInforme w(nullptr, db(), kCia, kTipo);
    w.show();
    captura(w, QStringLiteral("informe"));
    // The NIT field is shown only while "por un NIT" is checked.
    QVERIFY(!w.nit()->isVisible());
    w.porUnNit()->setChecked(true);
    QVERIFY(w.nit()->isVisible());
    w.fechaInicial()->setDate(QDate(m_ano, 3, 1));
    w.fechaFinal()->setDate(QDate(m_ano, 3, 31));
    int registros = -1;
    QString visto;
    // The report display is replaced by a record counter; -1 means it was never called.
    w.mostrarInforme = [&](QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource> s) {
        registros = 0;
        while (s->next())
            ++registros;
    };
    w.mostrar = [&](QWidget *, const QString &m) { visto = m; };
    w.nit()->setText(QStringLiteral("9003x"));
    w.relacion()->click();
    // An invalid NIT produces no report, only a message.
    QCOMPARE(registros, -1);
    QVERIFY(visto.startsWith(QStringLiteral("El NIT solo puede tener dígitos")));
    // A double-click looks the third party up.
    w.buscarTercero = [](QWidget *, double *nit) { *nit = kOtro; return true; };
    QTest::mouseDClick(w.nit(), Qt::LeftButton);
    // The NIT that was found is shown with points and with check digit 1 from TERCEROS.
    QCOMPARE(w.nit()->text(), QStringLiteral("901.555.321-1"));
    w.relacion()->click();
    QCOMPARE(registros, 1);   // no invoice of that customer in March: the heading alone
    w.porUnNit()->setChecked(false);
    w.relacion()->click();
    // Without the NIT filter, March holds the invoices of 10 March booked by earlier slots.
    QVERIFY(registros > 1);
}

void TstFacturasLayouts::ventanaExcel()
{
    Facturas::Facturador fac(db(), 1);
    const Facturas::Resultado nueva = fac.nueva(kCia, kTipo, QDate::currentDate());
    QVERIFY(nueva);
    QTemporaryDir dir;
    const QString path = libro(dir.path(), false);
    // Window over a new invoice and the workbook from libro.
    TFrmFacturasCrearExcel w(nullptr, db(), kCia, kTipo, nueva.numero, path);
    w.show();
    captura(w, QStringLiteral("excel"));
    // The range defaults to rows 3 to 10 and is narrowed to 3 to 4.
    QCOMPARE(w.inicial()->value(), 3);
    QCOMPARE(w.final()->value(), 10);
    w.final()->setValue(4);
    QString visto;
    w.mostrar = [&](QWidget *, const QString &m) { visto = m; };
    w.importar()->click();
    QCOMPARE(w.agregadas(), 2);
    QVERIFY(visto.startsWith(QStringLiteral("Líneas agregadas: 2")));
    // The progress field shows the last row processed, and the status bar shows that row's
    // document.
    QCOMPARE(w.proceso()->text(), QStringLiteral("4"));
    QCOMPARE(w.estadoBarra()->text(), QStringLiteral("FACT-2"));
    QCOMPARE(fac.leer(kCia, kTipo, nueva.numero)->lineas.size(), 2);
}

// QTEST_MAIN rather than the GUI-less form, because the window tests need a widget application.
QTEST_MAIN(TstFacturasLayouts)
#include "tst_facturaslayouts.moc"
