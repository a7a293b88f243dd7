#include "CliRunner.h"
#include "Database.h"
#include "Pagos.h"
#include "PagosReport.h"
#include "TestDb.h"

#include <QFile>
#include <QSet>
#include <QtTest>

#include <thread>

// Payment documents booked as payables: the lines of a document, the
// distribution, the payable numbering, the posting and its reprocessing, the
// batch sheet, the cash disbursement and the command line.
namespace {

// Company code used for every row written and queried; the three accounts below are the debit, VAT
// and credit accounts of the payment type built by tipoFijo.
const QString kCia = QStringLiteral("01");
const QString kGasto = QStringLiteral("51350501");
const QString kIva = QStringLiteral("24081001");
const QString kProveedor = QStringLiteral("22050501");

// Builds a withholding concept with a derived description. monto is the minimum base, and a row
// below shows that a base equal to it is not withheld. porcentaje is the rate, and asumida, when
// non-empty, is the account debited with the withholding so the supplier is not charged.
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

// Renders voucher lines as "account type value" with two decimals, joined by '|', which is the
// form every expected string in this file uses; line order is part of the comparison.
QString texto(const QVector<VoucherLine> &lineas)
{
    QStringList out;
    for (const VoucherLine &l : lineas)
        out << QStringLiteral("%1 %2 %3").arg(l.cuenta, QString(l.tipo)).arg(l.valor, 0, 'f', 2);
    return out.join(QLatin1Char('|'));
}

// Payment type with only the company and the debit, VAT and credit accounts set; every other field
// keeps its default unless a test sets it.
Pagos::TipoPago tipoFijo()
{
    Pagos::TipoPago t;
    t.compania = kCia;
    t.cuentaDb = kGasto;
    t.cuentaIva = kIva;
    t.cuentaCr = kProveedor;
    return t;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and the database slots depend on
// it: members filled by initTestCase and formulario feed every later slot.
class TstPagos : public QObject
{
    Q_OBJECT
private slots:
    // Creates the demo database once; every slot after it shares this file and connection.
    void initTestCase();
    // Without the database.
    void lineasDocumento_data();
    void lineasDocumento();
    void baseDelIva_data();
    void baseDelIva();
    void distribucion_data();
    void distribucion();
    void numeroConVigencia_data();
    void numeroConVigencia();
    void lineasPlanilla_data();
    void lineasPlanilla();
    // On a demo database.
    void formulario();
    void resolverCuenta();
    void numeracion();
    void documentoNuevo();
    void periodoCerrado();
    void reprocesoConFallaConservaLoAnterior();
    void equivalente();
    void planillaNoCausaDosVeces();
    void planillaCreeDelTercero();
    void egresoCajaGuardaElNeto();
    void chequeDigitadoNoRetrocede_data();
    void chequeDigitadoNoRetrocede();
    void cuentaDeCobro();
    void lineaDeComandos();
    // Runs the command-line tool from two threads at once to check that monthly numbering neither
    // skips nor repeats.
    void dosProcesosALaVez();
    // Must stay last, because it checks the vouchers recorded by every slot above it.
    void todosLosComprobantesCuadran();

private:
    QSqlDatabase db() const { return m_c->db(); }
    QDate dia(int mes, int d) const { return QDate(m_ano, mes, d); }
    // Builds a November document of the simple payment type for the demo supplier, dated in the
    // company year read by initTestCase.
    Pagos::Documento documento(const QString &numero, double valor, double iva) const;
    // cuenta truncates the scalar to int, so money values are read with numero instead.
    int cuenta(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v).toInt(); }
    double numero(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v).toDouble(); }

    // Path of the created database, passed to the command-line runs so those processes open the
    // same file.
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // Company year from COMPANIA; dia builds every booking date in it.
    int m_ano = 0;
    double m_nit = 0;        // a supplier of the demo
    int m_tipoSimple = 0;    // no concepts, no distribution
    int m_tipoRetiene = 0;   // 2.5 % from 0 and the 15 % VAT withholding
    QVector<QPair<QString, int>> m_escritos;   // vouchers written here
};

void TstPagos::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("pagos.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // A missing company row reads as 0 here and stops the run before any date is built from it.
    m_ano = cuenta(QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia});
    QVERIFY(m_ano > 2000);
    // Reading the NIT back proves the demo supplier exists; documents, the batch sheet and the
    // disbursement are all booked for it.
    m_nit = numero(QStringLiteral("SELECT NIT FROM TERCEROS WHERE NIT = 900345127"));
    QCOMPARE(m_nit, 900345127.0);
    // Concepts of these tests, with no assumed account.
    Db::exec(db(), QStringLiteral("INSERT INTO CONCEPTO (CODIGOCONCEPTO, DESCRIPCION, MONTO, PORCENTAJE, CUENTA) VALUES "
                                  "('TR25', 'COMPRAS', 0, 2.5, '23654001')"));
    // Both concepts have a zero minimum, so 2.5 % applies to any base and 15 % to any VAT;
    // formulario attaches both to the withholding type.
    Db::exec(db(), QStringLiteral("INSERT INTO CONCEPTO (CODIGOCONCEPTO, DESCRIPCION, MONTO, PORCENTAJE, CUENTA) VALUES "
                                  "('IT15', 'RETEIVA', 0, 15, '23670101')"));
}

Pagos::Documento TstPagos::documento(const QString &numero, double valor, double iva) const
{
    Pagos::Documento d;
    d.compania = kCia;
    d.tipoPago = m_tipoSimple;
    d.nit = m_nit;
    d.numero = numero;
    // November 20 of the company year; periodoCerrado closes November to make this date refused.
    d.fecha = dia(11, 20);
    d.valor = valor;
    d.iva = iva;
    d.detalle = QStringLiteral("COMPRA ") + numero;
    return d;
}

// --- Without the database ---------------------------------------------------

void TstPagos::lineasDocumento_data()
{
    using C = QVector<Retenciones::Concepto>;
    // Each row gives the value, VAT, withholding base, credit-note and apply-withholdings flags,
    // the concepts, the expected lines and the net owed to the supplier.
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("iva");
    QTest::addColumn<double>("base");
    QTest::addColumn<bool>("notaCredito");
    QTest::addColumn<bool>("retiene");
    QTest::addColumn<C>("conceptos");
    QTest::addColumn<QString>("lineas");
    QTest::addColumn<double>("proveedor");
    // With no concepts the supplier is credited value plus VAT: 1000 + 160 = 1160.
    QTest::newRow("1.000 con IVA 160") << 1000.0 << 160.0 << 1000.0 << false << true << C{}
                                       << "51350501 D 1000.00|24081001 D 160.00|22050501 C 1160.00" << 1160.0;
    // A zero minimum withholds on any base: 11 % of 100 is 11, leaving 89.
    QTest::newRow("minimo 0: aplica a toda base") << 100.0 << 0.0 << 100.0 << false << true
                                                  << C{concepto("R11", 0, 11, "23651501")}
                                                  << "51350501 D 100.00|23651501 C 11.00|22050501 C 89.00" << 89.0;
    // A base equal to the 1000 minimum does not reach it, so nothing is withheld; the base must
    // exceed the minimum.
    QTest::newRow("base igual al minimo: no aplica") << 1000.0 << 0.0 << 1000.0 << false << true
                                                     << C{concepto("R01", 1000, 2.5, "23654001")}
                                                     << "51350501 D 1000.00|22050501 C 1000.00" << 1000.0;
    // 2.5 % of 1000001 is 25000.025, expected as 25000.00, and 1000001 - 25000 = 975001.
    QTest::newRow("2,5 % de 1.000.001 es 25.000") << 1000001.0 << 0.0 << 1000001.0 << false << true
                                                  << C{concepto("R01", 0, 2.5, "23654001")}
                                                  << "51350501 D 1000001.00|23654001 C 25000.00|22050501 C 975001.00"
                                                  << 975001.0;
    // With an assumed account the withholding is credited and the same 25000 debited to that
    // account, so the supplier still gets the full 1000001.
    QTest::newRow("asumida: credito y debito, proveedor igual")
        << 1000001.0 << 0.0 << 1000001.0 << false << true << C{concepto("R01", 0, 2.5, "23654001", "53159501")}
        << "51350501 D 1000001.00|23654001 C 25000.00|53159501 D 25000.00|22050501 C 1000001.00" << 1000001.0;
    // The VAT withholding is taken on the VAT, not the value: 15 % of 160 is 24, and 1160 - 24 =
    // 1136.
    QTest::newRow("reteiva sobre el IVA") << 1000.0 << 160.0 << 1000.0 << false << true << C{concepto("I01", 0, 15, "23670101")}
                                          << "51350501 D 1000.00|24081001 D 160.00|23670101 C 24.00|22050501 C 1136.00"
                                          << 1136.0;
    // The base column, not the value, drives the rate: 10 % of 400 is 40, and the supplier gets
    // 1000 - 40 = 960.
    QTest::newRow("base distinta del valor") << 1000.0 << 0.0 << 400.0 << false << true << C{concepto("R11", 0, 10, "23651501")}
                                             << "51350501 D 1000.00|23651501 C 40.00|22050501 C 960.00" << 960.0;
    // With withholdings turned off, the concept is ignored.
    QTest::newRow("sin Aplica Retenciones") << 1000.0 << 0.0 << 1000.0 << false << false
                                            << C{concepto("R11", 0, 10, "23651501")}
                                            << "51350501 D 1000.00|22050501 C 1000.00" << 1000.0;
    // A credit note swaps every debit and credit and keeps the amounts: 1000 + 160 - 100 = 1060,
    // on the debit side.
    QTest::newRow("nota credito: todo al reves") << 1000.0 << 160.0 << 1000.0 << true
                                                 << true << C{concepto("R11", 0, 10, "23651501")}
                                                 << "51350501 C 1000.00|24081001 C 160.00|23651501 D 100.00|22050501 D "
                                                    "1060.00"
                                                 << 1060.0;
}

void TstPagos::lineasDocumento()
{
    QFETCH(double, valor);
    QFETCH(double, iva);
    QFETCH(double, base);
    QFETCH(bool, notaCredito);
    QFETCH(bool, retiene);
    QFETCH(QVector<Retenciones::Concepto>, conceptos);
    QFETCH(QString, lineas);
    QFETCH(double, proveedor);
    Pagos::Documento d;
    d.numero = QStringLiteral("F-1");
    d.nit = 900345127;
    d.valor = valor;
    d.iva = iva;
    d.baseRetencion = base;
    d.notaCredito = notaCredito;
    d.aplicarRetenciones = retiene;
    // No distribution rows, so the whole value and VAT land on one line for the expense account.
    const auto dist = Pagos::distribuir({}, d, kGasto);
    const Pagos::Asiento a = Pagos::asientoDocumento(d, tipoFijo(), dist, conceptos);
    QCOMPARE(texto(a.lineas), lineas);
    QCOMPARE(a.proveedor, proveedor);
    // The voucher must balance in every row, credit notes and assumed accounts included.
    QVERIFY(a.cuadra());
    // The VAT line's base is the truncated base of 16 %.
    for (const VoucherLine &l : a.lineas)
        if (l.cuenta == kIva)
            QCOMPARE(l.baseIva, 1000.0);
}

// The VAT line's base follows the document's rate, not a fixed 16 %.
void TstPagos::baseDelIva_data()
{
    QTest::addColumn<double>("tasaTipo");   // PORCENTAJEIVA of the payment type; 0: none
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("iva");
    QTest::addColumn<double>("iva10");
    QTest::addColumn<double>("iva5");
    QTest::addColumn<QString>("bases");     // BASEIVA of the VAT lines, in order
    QTest::addColumn<QString>("detalle");   // detail of the first VAT line
    // Without a type rate, 190000 of VAT is expected on a base of 1000000, of which it is 19 %,
    // and the detail names rate 19.
    QTest::newRow("19 % sobre el valor, tipo sin tasa") << 0.0 << 1000000.0 << 190000.0 << 0.0 << 0.0 << "1000000"
                                                          << "COMPRA Cau Iva 19 Doc. F-1";
    // 160 on 1000 gives base 1000 and rate 16 in the detail.
    QTest::newRow("16 % sobre el valor") << 0.0 << 1000.0 << 160.0 << 0.0 << 0.0 << "1000" << "COMPRA Cau Iva 16 Doc. F-1";
    // The type fixes 19 %, and 190000 is 19 % of 1000000, so only that part of the 1500000 is
    // expected as the base.
    QTest::newRow("tipo al 19 %, parte exenta") << 19.0 << 1500000.0 << 190000.0 << 0.0 << 0.0 << "1000000"
                                                  << "COMPRA Cau Iva 19 Doc. F-1";
    // 19 % of 1234567 is 234567.73, entered rounded to 234568; the expected base is the value
    // itself, 1234567.
    QTest::newRow("tipo al 19 %, IVA redondeado") << 19.0 << 1234567.0 << 234568.0 << 0.0 << 0.0 << "1234567"
                                                    << "COMPRA Cau Iva 19 Doc. F-1";
    // The type's 16 % is the rate named, and 190000 / 0.16 = 1187500 would pass the value, so the
    // expected base stops at 1000000.
    QTest::newRow("tipo al 16 %, IVA del 19 %: no pasa del valor") << 16.0 << 1000000.0 << 190000.0 << 0.0 << 0.0
                                                                     << "1000000" << "COMPRA Cau Iva 16 Doc. F-1";
    // Two VAT amounts give two VAT lines: 50 at 10 % and 25 at 5 %, each on a base of 500. The
    // detail of the first line names rate 10.
    QTest::newRow("IVA 10 y 5 sobre mitades") << 0.0 << 1000.0 << 0.0 << 50.0 << 25.0 << "500|500"
                                                << "COMPRA Cau Iva 10 Doc. F-1";
}

void TstPagos::baseDelIva()
{
    QFETCH(double, tasaTipo);
    QFETCH(double, valor);
    QFETCH(double, iva);
    QFETCH(double, iva10);
    QFETCH(double, iva5);
    QFETCH(QString, bases);
    QFETCH(QString, detalle);
    Pagos::TipoPago t = tipoFijo();
    t.porcentajeIva = tasaTipo;
    // Both accounts share the 2408 prefix the scan below matches, so any line written to them
    // would add to the compared bases.
    t.cuentaRtf = QStringLiteral("24081002");
    t.cuentaIca = QStringLiteral("24081003");
    Pagos::Documento d;
    d.numero = QStringLiteral("F-1");
    d.nit = 900345127;
    d.valor = valor;
    d.iva = iva;
    d.iva10 = iva10;
    d.iva5 = iva5;
    d.detalle = QStringLiteral("COMPRA");
    d.aplicarRetenciones = false;
    const Pagos::Asiento a = Pagos::asientoDocumento(d, t, Pagos::distribuir({}, d, kGasto), {});
    QStringList leidas;
    QString primero;
    for (const VoucherLine &l : a.lineas)
        if (l.cuenta.startsWith(QStringLiteral("2408"))) {
            // Printed with no decimals, so each base is compared to the nearest unit.
            leidas << QString::number(l.baseIva, 'f', 0);
            // Only the first matching line's detail is kept for the comparison.
            if (primero.isEmpty())
                primero = l.detalle;
        }
    QCOMPARE(leidas.join(QLatin1Char('|')), bases);
    QCOMPARE(primero, detalle);
    QVERIFY(a.cuadra());
}

void TstPagos::distribucion_data()
{
    using F = QVector<Pagos::FilaDistribucion>;
    // Builds a distribution row; the rows below expect porcentaje above 100 to be read as a fixed
    // amount.
    auto fila = [](double p, const char *centro) {
        Pagos::FilaDistribucion f;
        f.porcentaje = p;
        f.centroCosto = QString::fromLatin1(centro);
        return f;
    };
    QTest::addColumn<F>("filas");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("iva");
    QTest::addColumn<QString>("esperado");   // valor/iva/centro per row
    // No rows: one line with the whole value and VAT on the document's centre 09.
    QTest::newRow("sin filas: una con todo") << F{} << 1000.0 << 160.0 << "1000/160/09";
    // 150 is over 100, so it is a fixed 150 with no VAT; the remaining 850 and all 160 of VAT go
    // to the document's centre.
    QTest::newRow("150 es un valor fijo") << F{fila(150, "01")} << 1000.0 << 160.0 << "150/0/01|850/160/09";
    // Each half of 1001 is expected as 500 and of 161 as 80; the last row takes what is left, 501
    // and 81, so the lines add up to the document.
    QTest::newRow("mitades: el peso va a la ultima") << F{fila(50, "01"), fila(50, "02")} << 1001.0 << 161.0
                                                     << "500/80/01|501/81/02";
    // A percentage short of 100 leaves the rest, here 400, on a line for the document's centre.
    QTest::newRow("60 % deja el resto en el documento") << F{fila(60, "01")} << 1000.0 << 0.0 << "600/0/01|400/0/09";
    // The fixed 200 comes off first and the 100 % row takes the remaining 800 and all the VAT, so
    // no line is left for the document's centre.
    QTest::newRow("fijo y 100 %: el porcentaje toma lo que queda") << F{fila(200, "01"), fila(100, "02")} << 1000.0
                                                                   << 100.0 << "200/0/01|800/100/02";
}

void TstPagos::distribucion()
{
    QFETCH(QVector<Pagos::FilaDistribucion>, filas);
    QFETCH(double, valor);
    QFETCH(double, iva);
    QFETCH(QString, esperado);
    Pagos::Documento d;
    d.numero = QStringLiteral("F-9");
    d.valor = valor;
    d.iva = iva;
    // Centre 09 marks the expected lines that fall back to the document.
    d.centroCosto = QStringLiteral("09");
    QStringList out;
    // arg() prints whole amounts without decimals, matching the expected strings.
    for (const Pagos::LineaDistribucion &l : Pagos::distribuir(filas, d, kGasto))
        out << QStringLiteral("%1/%2/%3").arg(l.valor).arg(l.valorIva).arg(l.centroCosto);
    QCOMPARE(out.join(QLatin1Char('|')), esperado);
}

void TstPagos::numeroConVigencia_data()
{
    QTest::addColumn<int>("contador");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<int>("numero");   // 0: refused
    // The number is the counter followed by month and year: counter 5 in December 2015 gives
    // 5122015.
    QTest::newRow("quinto de diciembre de 2015") << 5 << QDate(2015, 12, 3) << 5122015;
    // A one-digit month is padded to two digits, so March gives 5032016.
    QTest::newRow("quinto de marzo de 2016") << 5 << QDate(2016, 3, 31) << 5032016;
    // 214122015 is below the int limit of 2147483647.
    QTest::newRow("cabe en un entero") << 214 << QDate(2015, 12, 1) << 214122015;
    // 2148122015 exceeds 2147483647, so no number is returned.
    QTest::newRow("pasa del entero") << 2148 << QDate(2015, 12, 1) << 0;
}

void TstPagos::numeroConVigencia()
{
    QFETCH(int, contador);
    QFETCH(QDate, fecha);
    QFETCH(int, numero);
    const std::optional<int> n = Pagos::numeroConVigencia(contador, fecha);
    // An empty optional compares as 0, the table's refused marker.
    QCOMPARE(n.value_or(0), numero);
}

void TstPagos::lineasPlanilla_data()
{
    QTest::addColumn<bool>("administraIva");
    QTest::addColumn<QString>("lineas");
    // The 2.5 % concept withholds 25 of 1000, and the supplier gets 1160 - 25 = 1135.
    QTest::newRow("el IVA en su cuenta") << false << "51350501 D 1000.00|24081001 D 160.00|23654001 C 25.00|22050501 C 1135.00";
    // When the account administers VAT, the VAT is folded into the debit, 1000 + 160, and no VAT
    // line is written.
    QTest::newRow("la cuenta maneja el IVA: debito con IVA")
        << true << "51350501 D 1160.00|23654001 C 25.00|22050501 C 1135.00";
}

void TstPagos::lineasPlanilla()
{
    QFETCH(bool, administraIva);
    QFETCH(QString, lineas);
    Pagos::FilaPlanilla f;
    f.nit = 900345127;
    f.numeroDocumento = QStringLiteral("P-1");
    f.valor = 1000;
    f.iva = 160;
    const Pagos::Asiento a = Pagos::asientoPlanilla(f, tipoFijo(), administraIva, {concepto("R01", 0, 2.5, "23654001")});
    QCOMPARE(texto(a.lineas), lineas);
    QVERIFY(a.cuadra());
}

// --- On the database ----------------------------------------------------------

void TstPagos::formulario()
{
    // New payment types are numbered after the company's highest ITEM, so the two created below
    // must get antes + 1 and antes + 2.
    const int antes = cuenta(QStringLiteral("SELECT COALESCE(MAX(ITEM), 0) FROM FORMULARIOIMPUTACION WHERE "
                                            "CODIGOCOMPANIA = ?"),
                             {kCia});
    Pagos::TipoPago t = tipoFijo();
    t.descripcion = QStringLiteral("SERVICIOS SIN RETENCION");
    const Pagos::Resultado r1 = Pagos::nuevoTipoPago(db(), t);
    QVERIFY2(r1, qPrintable(r1.mensaje));
    QCOMPARE(r1.numero, antes + 1);
    // Kept as the type with no concepts, used by documento() and later slots.
    m_tipoSimple = r1.numero;
    t.descripcion = QStringLiteral("COMPRAS CON RETENCION");
    const Pagos::Resultado r2 = Pagos::nuevoTipoPago(db(), t);
    QCOMPARE(r2.numero, antes + 2);
    // Gets TR25 and IT15 below; every withholding expectation later in the file depends on this
    // pair.
    m_tipoRetiene = r2.numero;

    QVERIFY(Pagos::agregarConcepto(db(), kCia, m_tipoRetiene, QStringLiteral("D"), QStringLiteral("TR25")));
    QVERIFY(Pagos::agregarConcepto(db(), kCia, m_tipoRetiene, QStringLiteral("D"), QStringLiteral("IT15")));
    // Adding a concept that is already on the type is refused with a message.
    const Pagos::Resultado dos = Pagos::agregarConcepto(db(), kCia, m_tipoRetiene, QStringLiteral("D"), QStringLiteral("TR25"));
    QVERIFY(!dos);
    QCOMPARE(dos.mensaje, QStringLiteral("Ya  existe Retencion"));
    // An unknown concept code is refused.
    QVERIFY(!Pagos::agregarConcepto(db(), kCia, m_tipoRetiene, QStringLiteral("D"), QStringLiteral("ZZZZ")));

    // In the order of their codes; CUENTACR counts only when in the chart.
    Db::exec(db(), QStringLiteral("UPDATE CONCEPTO SET CUENTACR = '99999999' WHERE CODIGOCONCEPTO = 'IT15'"));
    // IT15 sorts before TR25. Its 99999999 account is outside the chart, so no assumed account is
    // read.
    QVector<Retenciones::Concepto> cs = Pagos::conceptos(db(), kCia, m_tipoRetiene, QStringLiteral("D"));
    QCOMPARE(cs.size(), 2);
    QCOMPARE(cs.at(0).codigo, QStringLiteral("IT15"));
    QCOMPARE(cs.at(0).cuentaAsumida, QString());
    QCOMPARE(cs.at(1).codigo, QStringLiteral("TR25"));
    QCOMPARE(cs.at(1).porcentaje, 2.5);
    // 51359501 is in the chart, so IT15 now carries it as its assumed account.
    Db::exec(db(), QStringLiteral("UPDATE CONCEPTO SET CUENTACR = '51359501' WHERE CODIGOCONCEPTO = 'IT15'"));
    cs = Pagos::conceptos(db(), kCia, m_tipoRetiene, QStringLiteral("D"));
    QCOMPARE(cs.at(0).cuentaAsumida, QStringLiteral("51359501"));
    // Cleared so later bookings credit the IT15 withholding normally; planillaNoCausaDosVeces
    // expects a plain 24 credit.
    Db::exec(db(), QStringLiteral("UPDATE CONCEPTO SET CUENTACR = NULL WHERE CODIGOCONCEPTO = 'IT15'"));

    Pagos::FilaDistribucion f;
    f.porcentaje = 150;
    f.centroCosto = QStringLiteral("01");
    // The first row saved for the type gets number 1, which the delete below uses.
    const Pagos::Resultado rf = Pagos::guardarFilaDistribucion(db(), kCia, m_tipoRetiene, QStringLiteral("D"), f);
    QCOMPARE(rf.numero, 1);
    QCOMPARE(Pagos::distribucionDelTipo(db(), kCia, m_tipoRetiene, QStringLiteral("D")).size(), 1);
    // Removed so the withholding type books with no distribution in later slots.
    QVERIFY(Pagos::borrarFilaDistribucion(db(), kCia, m_tipoRetiene, QStringLiteral("D"), 1));
    QVERIFY(Pagos::distribucionDelTipo(db(), kCia, m_tipoRetiene, QStringLiteral("D")).isEmpty());
}

void TstPagos::resolverCuenta()
{
    // An account present in the chart comes back unchanged, with no warning.
    const Pagos::CuentaResuelta existe = Pagos::resolverCuenta(db(), kGasto);
    QVERIFY(existe.ok);
    QCOMPARE(existe.cuenta, kGasto);
    QVERIFY(existe.aviso.isEmpty());
    // A missing account is replaced by 513525 and a warning naming both is returned; ok stays
    // true.
    const Pagos::CuentaResuelta cambia = Pagos::resolverCuenta(db(), QStringLiteral("51350502"));
    QVERIFY(cambia.ok);
    QCOMPARE(cambia.cuenta, QStringLiteral("513525"));
    QCOMPARE(cambia.aviso, QStringLiteral("La Cuenta No esta Creada [51350502] Se Cambio Por 513525"));
    // An account with no replacement fails.
    QVERIFY(!Pagos::resolverCuenta(db(), QStringLiteral("99999999")).ok);
    // 5135 is not a movement account, while the full eight-digit expense account is.
    QVERIFY(!Pagos::esCuentaMovimiento(db(), QStringLiteral("5135")));
    QVERIFY(Pagos::esCuentaMovimiento(db(), kGasto));
    // In the demo chart only the expense account lies under 513505.
    const QVector<Pagos::CuentaPlan> bajo = Pagos::cuentasMovimientoBajo(db(), QStringLiteral("513505"));
    QCOMPARE(bajo.size(), 1);
    QCOMPARE(bajo.first().cuenta, kGasto);
}

void TstPagos::numeracion()
{
    // Counter per month: the fifth document of December 2015.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CSCUENTASXPAGAR = 0 WHERE CODIGOCOMPANIA = ?"), {kCia});
    // The number depends on the date's month, so every call here uses December 2015 and its 122015
    // counter row.
    const QDate diciembre(2015, 12, 10);
    auto contador = [&] {
        return cuenta(QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                     "CODIGOTIPOCOMPROBANTE = 'CP' AND VIGENCIA = '122015'"),
                      {kCia});
    };
    // Takes a number inside a committed transaction, as a booking would, so the counter change is
    // kept.
    auto tomar = [&]() -> int {
        Db::Transaction t(db());
        const int n = Pagos::tomarNumeroCxp(db(), kCia, diciembre);
        t.commit();
        return n;
    };
    // Counter seeded at 4, so the next number is 5 with month and year appended.
    Db::exec(db(), QStringLiteral("INSERT INTO CONSECUTIVO (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, VIGENCIA, CONSECUTIVO) "
                                  "VALUES (?, 'CP', '122015', 4)"),
             {kCia});
    // The preview computes 5122015 without consuming it.
    QCOMPARE(Pagos::numeroCxpPrevisto(db(), kCia, diciembre), 5122015);
    QCOMPARE(contador(), 4);   // the preview writes nothing
    QCOMPARE(tomar(), 5122015);
    QCOMPARE(contador(), 5);
    // A number held by another payable or voucher is skipped.
    Db::exec(db(), QStringLiteral("INSERT INTO CXP (CONSECUTIVO, CODIGOCOMPANIA, CODIGOTIPODOCUMENTO, NITAUTORIZACION) "
                                  "VALUES (6122015, ?, 'CP', 1)"),
             {kCia});
    // 6122015 is held by the inserted payable, so the counter moves past it to 7 and 7122015 is
    // returned.
    QCOMPARE(tomar(), 7122015);
    QCOMPARE(contador(), 7);
    // The blocking payable is removed so it does not disturb later counts.
    Db::exec(db(), QStringLiteral("DELETE FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = 6122015"), {kCia});
    // Beyond the INTEGER range: refused, nothing advanced.
    Db::exec(db(), QStringLiteral("UPDATE CONSECUTIVO SET CONSECUTIVO = 2147 WHERE CODIGOCOMPANIA = ? AND "
                                  "CODIGOTIPOCOMPROBANTE = 'CP' AND VIGENCIA = '122015'"),
             {kCia});
    // Counter 2147 makes the next number 2148122015, which is over the int limit.
    bool refused = false;
    try {
        tomar();
    } catch (const Db::DbError &e) {
        // Only the user-facing out-of-range error counts; any other DbError leaves refused false.
        refused = e.isForUser() && e.message() == Pagos::kNumeroFueraDeRango;
    }
    QVERIFY(refused);
    // The refused call must not consume a counter value.
    QCOMPARE(contador(), 2147);
    // The preview reports 0 when the next number would not fit.
    QCOMPARE(Pagos::numeroCxpPrevisto(db(), kCia, diciembre), 0);

    // Running: the highest voucher of the type + 1, and the counter still moves.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CSCUENTASXPAGAR = 1 WHERE CODIGOCOMPANIA = ?"), {kCia});
    // With the company flag set to 1, the month plays no part: the next payable is the highest CP
    // voucher number plus one.
    const int alto = cuenta(QStringLiteral("SELECT MAX(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE WHERE "
                                           "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CP'"),
                            {kCia});
    QCOMPARE(tomar(), alto + 1);
    // The counter still advances from 2147 to 2148, though it no longer shapes the number.
    QCOMPARE(contador(), 2148);
}

void TstPagos::documentoNuevo()
{
    Pagos::Causador c(db(), 1);
    const Pagos::Documento d = documento(QStringLiteral("FAC-100"), 1000, 160);
    // Read before booking, because the preview must equal the number actually taken.
    const int previsto = Pagos::numeroCxpPrevisto(db(), kCia, d.fecha);
    const Pagos::Resultado r = c.documento(d);
    QVERIFY2(r, qPrintable(r.mensaje));
    QCOMPARE(r.numero, previsto);
    QCOMPARE(r.tipoComprobante, QStringLiteral("CP"));
    // The simple type withholds nothing, so the balance is 1000 + 160.
    QCOMPARE(r.saldo, 1160.0);
    // Recorded for the final balance check.
    m_escritos.append({QStringLiteral("CP"), r.numero});
    QCOMPARE(numero(QStringLiteral("SELECT SALDO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, r.numero}),
             1160.0);
    // FACTURACOMPRA links back to the payable through CSCUENTAXPAGAR; cuentaDeCobro finds FAC-100
    // this way.
    QCOMPARE(cuenta(QStringLiteral("SELECT CSCUENTAXPAGAR FROM FACTURACOMPRA WHERE CODIGOCOMPANIA = ? AND NUMERO = "
                                   "'FAC-100'"),
                    {kCia}),
             r.numero);
    // One detail row for a document with no distribution.
    QCOMPARE(cuenta(QStringLiteral("SELECT COUNT(*) FROM CXPDETALLE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                    {kCia, r.numero}),
             1);
    VoucherWriter w(db(), 1);
    const Voucher v = w.leer(kCia, QStringLiteral("CP"), r.numero);
    QCOMPARE(texto(v.lineas), QStringLiteral("51350501 D 1000.00|24081001 D 160.00|22050501 C 1160.00"));
    // The VAT line detail joins the document detail, the rate and the document number.
    QCOMPARE(v.lineas.at(1).detalle, QStringLiteral("COMPRA FAC-100 Cau Iva 16 Doc. FAC-100"));
    QCOMPARE(v.fecha.date(), dia(11, 20));

    // 19 % VAT on the whole value: the VAT line stores the value as its base.
    const Pagos::Resultado r19 = c.documento(documento(QStringLiteral("FAC-119"), 1000000, 190000));
    QVERIFY2(r19, qPrintable(r19.mensaje));
    m_escritos.append({QStringLiteral("CP"), r19.numero});
    const Voucher v19 = w.leer(kCia, QStringLiteral("CP"), r19.numero);
    QCOMPARE(texto(v19.lineas), QStringLiteral("51350501 D 1000000.00|24081001 D 190000.00|22050501 C 1190000.00"));
    // The stored base is the whole 1000000, of which 190000 is 19 %.
    QCOMPARE(v19.lineas.at(1).baseIva, 1000000.0);
    QCOMPARE(v19.lineas.at(1).detalle, QStringLiteral("COMPRA FAC-119 Cau Iva 19 Doc. FAC-119"));

    // The same supplier and number again.
    const Pagos::Resultado otra = c.documento(d);
    // d is the FAC-100 document booked above, so the same supplier and number are refused.
    QVERIFY(!otra);
    QCOMPARE(otra.mensaje, QStringLiteral("Factura del Cliente Existe"));

    // Withholdings, and a document booked without its voucher.
    Pagos::Documento conRet = documento(QStringLiteral("FAC-101"), 1000001, 160);
    conRet.tipoPago = m_tipoRetiene;
    const Pagos::Resultado rr = c.documento(conRet);
    QVERIFY2(rr, qPrintable(rr.mensaje));
    m_escritos.append({QStringLiteral("CP"), rr.numero});
    // TR25 takes 2.5 % of 1000001, which is 25000, and IT15 takes 15 % of 160, which is 24: 25024
    // in all.
    QCOMPARE(rr.retenciones, 25024.0);
    // 1000161 - 25024 = 975137.
    QCOMPARE(rr.saldo, 1000001.0 + 160 - 25024);
    Pagos::Documento sinAsiento = documento(QStringLiteral("FAC-102"), 500, 0);
    // With causar false only the payable is booked: no voucher type is returned and no CP voucher
    // exists under its number.
    sinAsiento.causar = false;
    const Pagos::Resultado rs = c.documento(sinAsiento);
    QVERIFY2(rs, qPrintable(rs.mensaje));
    QVERIFY(rs.tipoComprobante.isEmpty());
    QVERIFY(!w.existe(kCia, QStringLiteral("CP"), rs.numero));
    QCOMPARE(numero(QStringLiteral("SELECT SALDO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, rs.numero}),
             500.0);
    // It still takes a payable number of its own, distinct from the booked ones.
    QVERIFY(rs.numero != r.numero && rs.numero != rr.numero);
}

void TstPagos::periodoCerrado()
{
    // Closing November refuses the November 20 date of documento().
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERRENOVIEMBRE = 'S' WHERE CODIGOCOMPANIA = ?"), {kCia});
    const int cxps = cuenta(QStringLiteral("SELECT COUNT(*) FROM CXP"));
    Pagos::Causador c(db(), 1);
    const Pagos::Resultado r = c.documento(documento(QStringLiteral("FAC-CERR"), 1000, 0));
    // Reopened before any check, so a failed assertion cannot leave November closed for the slots
    // that follow.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERRENOVIEMBRE = 'N' WHERE CODIGOCOMPANIA = ?"), {kCia});
    QVERIFY(!r);
    QCOMPARE(r.mensaje, QStringLiteral("Noviembre Ya Cerrado .........."));
    // Neither a payable nor a purchase invoice row may remain from the refused booking.
    QCOMPARE(cuenta(QStringLiteral("SELECT COUNT(*) FROM CXP")), cxps);
    QCOMPARE(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURACOMPRA WHERE NUMERO = 'FAC-CERR'")), 0);
}

void TstPagos::reprocesoConFallaConservaLoAnterior()
{
    Pagos::Causador c(db(), 1);
    const Pagos::Resultado r = c.documento(documento(QStringLiteral("FAC-200"), 1000, 160));
    QVERIFY2(r, qPrintable(r.mensaje));
    m_escritos.append({QStringLiteral("CP"), r.numero});
    // Reloads the booked payable as a document, the starting point for reprocessing.
    std::optional<Pagos::Documento> d = Pagos::documentoDeCxp(db(), kCia, r.numero);
    QVERIFY(d);
    QCOMPARE(d->numero, QStringLiteral("FAC-200"));
    d->tipoPago = m_tipoSimple;   // as chosen again on the form
    d->valor = 2000;
    d->iva = 320;
    // Cleared so the rebuild books a single line on the expense account.
    d->distribucion.clear();

    // A failure half-way (the old voucher already deleted) leaves it all.
    c.antesDeEscribir = [] { throw Db::DbError(QStringLiteral("falla de prueba")); };
    // Only a DbError counts as the expected failure; the checks after it read back FAC-200's
    // original 1000 and 160 figures.
    bool fallo = false;
    try {
        c.documento(*d);
    } catch (const Db::DbError &) {
        fallo = true;
    }
    QVERIFY(fallo);
    VoucherWriter w(db(), 1);
    QCOMPARE(texto(w.leer(kCia, QStringLiteral("CP"), r.numero).lineas),
             QStringLiteral("51350501 D 1000.00|24081001 D 160.00|22050501 C 1160.00"));
    QCOMPARE(numero(QStringLiteral("SELECT SALDO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, r.numero}),
             1160.0);
    // The detail still sums to the old 1000, not the new 2000.
    QCOMPARE(numero(QStringLiteral("SELECT SUM(VALOR) FROM CXPDETALLE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                    {kCia, r.numero}),
             1000.0);
    QCOMPARE(numero(QStringLiteral("SELECT VALOR FROM FACTURACOMPRA WHERE CODIGOCOMPANIA = ? AND CSCUENTAXPAGAR = ?"),
                    {kCia, r.numero}),
             1000.0);

    // Without the failure: same number, everything rebuilt; the question of
    // the existing voucher is asked and answered.
    c.antesDeEscribir = nullptr;
    // confirmar receives the question text; returning true lets the booking delete and rebuild the
    // existing voucher.
    QString pregunta;
    c.confirmar = [&](const QString &p) {
        pregunta = p;
        return true;
    };
    const Pagos::Resultado otra = c.documento(*d);
    QVERIFY2(otra, qPrintable(otra.mensaje));
    // The rebuild keeps the payable number.
    QCOMPARE(otra.numero, r.numero);
    QCOMPARE(pregunta, QStringLiteral("Numero de Comprobante Ya Existe [%1] Borramos y Continuamos con ese comprobante ?")
                           .arg(r.numero));
    QCOMPARE(texto(w.leer(kCia, QStringLiteral("CP"), r.numero).lineas),
             QStringLiteral("51350501 D 2000.00|24081001 D 320.00|22050501 C 2320.00"));
    // 2000 + 320 = 2320.
    QCOMPARE(numero(QStringLiteral("SELECT SALDO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, r.numero}),
             2320.0);
    // Still one payable row under the number, so it was rebuilt rather than duplicated.
    QCOMPARE(cuenta(QStringLiteral("SELECT COUNT(*) FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                    {kCia, r.numero}),
             1);
    // Answered No: nothing happens.
    c.confirmar = [](const QString &) { return false; };
    // A changed value that must not reach the database when the answer is No.
    d->valor = 3000;
    // The refusal comes back as the kCancelado message, and the balance stays at 2320.
    QCOMPARE(c.documento(*d).mensaje, Pagos::kCancelado);
    QCOMPARE(numero(QStringLiteral("SELECT SALDO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, r.numero}),
             2320.0);
}

void TstPagos::equivalente()
{
    Pagos::Causador c(db(), 1);
    Pagos::Equivalente e;
    e.diasPlazo = 30;
    e.documento = documento(QString(), 300000, 0);
    // An unknown third party is refused with its own message.
    e.documento.nit = 123;
    QCOMPARE(c.equivalente(e).mensaje, QStringLiteral("No Existe Tercero"));
    e.documento.nit = m_nit;
    Pagos::ItemEquivalente i;
    i.detalle = QStringLiteral("TRANSPORTE");
    i.cantidad = 3;
    // 3 × 100000 = 300000, the figure the header, the detail total and the payable balance are all
    // checked against.
    i.valorUnidad = 100000;
    e.items = {i};
    const Pagos::Resultado r = c.equivalente(e);
    QVERIFY2(r, qPrintable(r.mensaje));
    // The first equivalent document of the company is expected to get consecutive 1.
    QCOMPARE(r.consecutivo, 1);
    m_escritos.append({QStringLiteral("CP"), r.numero});
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT CONSECUTIVO, DIRECCION, CODIGOCIUDAD, VALOR FROM FACTURAEQUIVALENTE "
                                          "WHERE CODIGOCOMPANIA = ? AND TIPO = 'CP'"),
                           {kCia});
    QVERIFY(Db::next(q));
    QCOMPARE(q.value(0).toInt(), 1);
    // The address only has to be present; the city code is compared exactly.
    QVERIFY(!Db::text(q, 1).trimmed().isEmpty());
    QCOMPARE(Db::text(q, 2).trimmed(), QStringLiteral("76001"));
    QCOMPARE(q.value(3).toDouble(), 300000.0);
    // Releases the result set before the next queries.
    q.finish();
    QCOMPARE(numero(QStringLiteral("SELECT VALORTOTAL FROM FACTURAEQUIVALENTED WHERE CODIGOCOMPANIA = ?"), {kCia}), 300000.0);
    QCOMPARE(numero(QStringLiteral("SELECT SALDO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, r.numero}),
             300000.0);
    // Reusing consecutive 1 is refused with the duplicate-invoice message.
    e.consecutivo = 1;
    QCOMPARE(c.equivalente(e).mensaje, QStringLiteral("Factura del Cliente Existe"));
}

void TstPagos::planillaNoCausaDosVeces()
{
    // Demo rows still without a payable; the run below must book these plus the two valid rows
    // added here.
    const int pendientes = cuenta(QStringLiteral("SELECT COUNT(*) FROM PARACAUSAR WHERE CODIGOCOMPANIA = ? AND "
                                                 "COALESCE(CSCUENTAXPAGAR, 0) = 0"),
                                  {kCia});
    Pagos::FilaPlanilla f;
    f.itemFormulario = m_tipoRetiene;
    f.nit = m_nit;
    f.numeroDocumento = QStringLiteral("PL-1");
    f.valor = 1000;
    f.iva = 160;
    f.detalle = QStringLiteral("PLANILLA");
    // PL-1 on the withholding type and PL-2 on the simple type are the two rows that can be
    // booked.
    QVERIFY(Pagos::guardarFilaPlanilla(db(), kCia, f));
    f.numeroDocumento = QStringLiteral("PL-2");
    f.itemFormulario = m_tipoSimple;
    QVERIFY(Pagos::guardarFilaPlanilla(db(), kCia, f));
    f.numeroDocumento = QStringLiteral("PL-3");
    f.itemFormulario = 999;   // no such payment type
    // Saving accepts a row whose payment type does not exist; it is rejected only when booked, and
    // its returned number is kept for the message check.
    const Pagos::Resultado sinTipo = Pagos::guardarFilaPlanilla(db(), kCia, f);
    QVERIFY(sinTipo);
    f.numeroDocumento = QStringLiteral("PL-4");
    f.itemFormulario = m_tipoSimple;
    f.nit = 123;               // no such third party
    QVERIFY(Pagos::guardarFilaPlanilla(db(), kCia, f));
    // A row with an unknown third party is listed under a fixed name instead of failing.
    const QVector<Pagos::FilaPlanilla> filas = Pagos::planilla(db(), kCia);
    QCOMPARE(filas.last().numeroDocumento, QStringLiteral("PL-4"));
    QCOMPARE(filas.last().nombreTercero, QStringLiteral("Tercero No Creado"));

    Pagos::Causador c(db(), 1);
    const int cxps = cuenta(QStringLiteral("SELECT COUNT(*) FROM CXP"));
    // November 30 of the company year.
    const Pagos::ResumenPlanilla r = c.causarPlanilla(kCia, dia(11, 30));
    QCOMPARE(r.mensaje, QStringLiteral("Proceso Terminado"));
    QCOMPARE(r.causadas, pendientes + 2);
    // PL-3 and PL-4 are rejected; the rest are booked.
    QCOMPARE(r.rechazadas, 2);
    // The first rejection message starts with the number returned when PL-3 was saved.
    QVERIFY(r.rechazos.at(0).startsWith(QStringLiteral("Fila %1: ").arg(sinTipo.numero)));
    // One new payable per booked row.
    QCOMPARE(cuenta(QStringLiteral("SELECT COUNT(*) FROM CXP")), cxps + pendientes + 2);
    for (int n : r.cxps)
        m_escritos.append({QStringLiteral("CP"), n});
    // CSCUENTAXPAGAR marks a sheet row as booked and names its payable.
    const int pl1 = cuenta(QStringLiteral("SELECT CSCUENTAXPAGAR FROM PARACAUSAR WHERE CODIGOCOMPANIA = ? AND "
                                          "NUMERODOCUMENTO = 'PL-1'"),
                           {kCia});
    QVERIFY(r.cxps.contains(pl1));
    VoucherWriter w(db(), 1);
    // 2.5 % of 1.000 and 15 % of the VAT 160.
    QCOMPARE(texto(w.leer(kCia, QStringLiteral("CP"), pl1).lineas),
             QStringLiteral("51350501 D 1000.00|24081001 D 160.00|23670101 C 24.00|23654001 C 25.00|22050501 C 1111.00"));
    // 1000 + 160 - 24 - 25 = 1111.
    QCOMPARE(numero(QStringLiteral("SELECT SALDO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, pl1}),
             1111.0);

    // Again: nothing booked twice.
    const int vouchers = cuenta(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'CP'"));
    const Pagos::ResumenPlanilla otra = c.causarPlanilla(kCia, dia(11, 30));
    QCOMPARE(otra.causadas, 0);
    QCOMPARE(otra.rechazadas, 2);
    QCOMPARE(cuenta(QStringLiteral("SELECT COUNT(*) FROM CXP")), cxps + pendientes + 2);
    QCOMPARE(cuenta(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'CP'")),
             vouchers);
}

void TstPagos::planillaCreeDelTercero()
{
    // A "K" concept takes the third party's own rate and account.
    Db::exec(db(), QStringLiteral("INSERT INTO CONCEPTO (CODIGOCONCEPTO, DESCRIPCION, MONTO, PORCENTAJE, CUENTA) VALUES "
                                  "('K001', 'CREE', 0, 9, '23654001')"));
    // 0.8 % of 500000 is 4000, credited to the third party's account, which leaves 496000.
    Db::exec(db(), QStringLiteral("UPDATE TERCEROS SET PORCENTAJECREE = 0.8, CUENTACREE = '23652502' WHERE NIT = ?"),
             {m_nit});
    Pagos::TipoPago t = tipoFijo();
    t.descripcion = QStringLiteral("CON CREE");
    const Pagos::Resultado tipo = Pagos::nuevoTipoPago(db(), t);
    QVERIFY(tipo);
    QVERIFY(Pagos::agregarConcepto(db(), kCia, tipo.numero, QStringLiteral("D"), QStringLiteral("K001")));
    Pagos::FilaPlanilla f;
    f.itemFormulario = tipo.numero;
    f.nit = m_nit;
    f.numeroDocumento = QStringLiteral("PL-K");
    f.valor = 500000;
    f.detalle = QStringLiteral("CREE");
    QVERIFY(Pagos::guardarFilaPlanilla(db(), kCia, f));
    // Only PL-K is pending now, because earlier rows are booked or rejected, so a single payable
    // is expected.
    const Pagos::ResumenPlanilla r = Pagos::Causador(db(), 1).causarPlanilla(kCia, dia(11, 30));
    // Reset before the checks, so a failure cannot leave these values on the shared supplier.
    Db::exec(db(), QStringLiteral("UPDATE TERCEROS SET PORCENTAJECREE = NULL, CUENTACREE = NULL WHERE NIT = ?"), {m_nit});
    QCOMPARE(r.causadas, 1);
    m_escritos.append({QStringLiteral("CP"), r.cxps.first()});
    const Voucher v = VoucherWriter(db(), 1).leer(kCia, QStringLiteral("CP"), r.cxps.first());
    QCOMPARE(texto(v.lineas), QStringLiteral("51350501 D 500000.00|23652502 C 4000.00|22050501 C 496000.00"));
    // The withholding line's detail carries the rate and the base in the local number format.
    QVERIFY2(v.lineas.at(1).detalle.contains(QStringLiteral("Ret. ,8% Sobre 500.000,00")), qPrintable(v.lineas.at(1).detalle));
}

void TstPagos::egresoCajaGuardaElNeto()
{
    Pagos::Causador c(db(), 1);
    // Current last cheque of the demo bank account; the disbursement should use the next one.
    const int cheque = cuenta(QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = "
                                             "'204-98713-5'"));
    QCOMPARE(Pagos::chequeSiguiente(db(), kCia, QStringLiteral("204-98713-5")), cheque + 1);
    Pagos::EgresoCaja e;
    e.compania = kCia;
    e.cuentaBancaria = QStringLiteral("204-98713-5");
    e.nit = m_nit;
    e.valor = 1000000;
    // The VAT withholding works on this base, not on a VAT line: 15 % of 160000 is 24000.
    e.baseRetencionIva = 160000;
    e.detalle = QStringLiteral("PAGO CAJA");
    e.documento = QStringLiteral("EC-1");
    e.tipoPago = m_tipoRetiene;
    e.fecha = dia(11, 25);
    e.fechaCheque = dia(12, 5);
    // Preview of the disbursement number, which must match the one booked.
    const int previsto = Pagos::egresoCajaPrevisto(db(), kCia);
    const Pagos::Resultado r = c.egresoCaja(e);
    QVERIFY2(r, qPrintable(r.mensaje));
    m_escritos.append({r.tipoComprobante, r.numero});
    QCOMPARE(r.numero, previsto);
    QCOMPARE(r.cheque, cheque + 1);
    // 2.5 % of 1.000.000 and 15 % of 160.000: the bank pays 951.000.
    QCOMPARE(r.saldo, 951000.0);
    // The disbursement stores the net paid, not the gross.
    QCOMPARE(numero(QStringLiteral("SELECT VALOR FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"),
                    {kCia, r.numero}),
             951000.0);
    QCOMPARE(cuenta(QStringLiteral("SELECT NUMEROCHEQUE FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"),
                    {kCia, r.numero}),
             cheque + 1);
    // The bank account's last cheque advances to the one used.
    QCOMPARE(cuenta(QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = '204-98713-5'")),
             cheque + 1);
    // The company's disbursement counter is left at the booked number.
    QCOMPARE(cuenta(QStringLiteral("SELECT CSEGRESOS FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}), r.numero);
    VoucherWriter w(db(), 1);
    const Voucher v = w.leer(kCia, QStringLiteral("CE"), r.numero);
    // No supplier line: the withholdings are credited and the net 951000 is credited on the last
    // line.
    QCOMPARE(texto(v.lineas),
             QStringLiteral("51350501 D 1000000.00|23670101 C 24000.00|23654001 C 25000.00|11100502 C 951000.00"));
    // The net line falls due on the cheque date, December 5.
    QCOMPARE(v.lineas.last().fechaVencimiento.date(), dia(12, 5));
}

void TstPagos::chequeDigitadoNoRetrocede_data()
{
    QTest::addColumn<int>("digitado");   // 0: the next one
    QTest::addColumn<int>("cheque");
    QTest::addColumn<int>("contador");   // CHEQUEFINAL afterwards
    // A zero cheque takes 700 + 1 and moves the counter to it.
    QTest::newRow("siguiente") << 0 << 701 << 701;
    // An older cheque is used as typed and the counter stays at 700.
    QTest::newRow("de una chequera anterior") << 650 << 650 << 700;
    // A cheque ahead of the counter moves the counter up to it.
    QTest::newRow("adelante") << 720 << 720 << 720;
}

void TstPagos::chequeDigitadoNoRetrocede()
{
    QFETCH(int, digitado);
    QFETCH(int, cheque);
    QFETCH(int, contador);
    // Each row starts from 700, whatever earlier rows left.
    Db::exec(db(), QStringLiteral("UPDATE CUENTABANCARIA SET CHEQUEFINAL = 700 WHERE CUENTABANCARIA = '204-98713-5'"));
    Pagos::EgresoCaja e;
    e.compania = kCia;
    e.cuentaBancaria = QStringLiteral("204-98713-5");
    e.nit = m_nit;
    e.valor = 50000;
    e.detalle = QStringLiteral("PAGO CHEQUE DIGITADO");
    e.documento = QStringLiteral("EC-2");
    e.tipoPago = m_tipoRetiene;
    e.fecha = dia(11, 26);
    e.cheque = digitado;
    const Pagos::Resultado r = Pagos::Causador(db(), 1).egresoCaja(e);
    QVERIFY2(r, qPrintable(r.mensaje));
    m_escritos.append({r.tipoComprobante, r.numero});
    QCOMPARE(r.cheque, cheque);
    QCOMPARE(cuenta(QStringLiteral("SELECT NUMEROCHEQUE FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? "
                                   "AND NUMEROEGRESO = ?"),
                    {kCia, r.tipoComprobante, r.numero}),
             cheque);
    QCOMPARE(cuenta(QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = '204-98713-5'")),
             contador);
}

void TstPagos::cuentaDeCobro()
{
    // The payable of FAC-100, booked in documentoNuevo.
    const int cxp = cuenta(QStringLiteral("SELECT CSCUENTAXPAGAR FROM FACTURACOMPRA WHERE CODIGOCOMPANIA = ? AND NUMERO = "
                                          "'FAC-100'"),
                           {kCia});
    // Report files go to the test data directory.
    const QString salida = TestDb::tarvoDir() + QStringLiteral("/cobro.txt");
    QString error;
    QVERIFY2(PagosReport::imprimirCuentaCobro(db(), {kCia, cxp}, salida, &error), qPrintable(error));
    QFile f(salida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString t = QString::fromUtf8(f.readAll());
    QVERIFY2(t.contains(QStringLiteral("CUENTA DE COBRO No. %1").arg(cxp)), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("COMERCIALIZADORA DEL VALLE S.A.S.")));
    // The value appears with dot thousands and comma decimals.
    QVERIFY(t.contains(QStringLiteral("1.000,00")));
    // A payable number with no document makes the report fail.
    QVERIFY(!PagosReport::imprimirCuentaCobro(db(), {kCia, 42}, salida, &error));
    QVERIFY(PagosReport::imprimirDocumentoEquivalente(db(), {kCia, cxp}, TestDb::tarvoDir() + QStringLiteral("/de.txt"),
                                                      &error));
    const QString plan = TestDb::tarvoDir() + QStringLiteral("/plan.txt");
    // The plan report lists payment types with their concepts joined by commas, in code order.
    QVERIFY2(PagosReport::imprimirPlan(db(), kCia, plan, &error), qPrintable(error));
    QFile p(plan);
    QVERIFY(p.open(QIODevice::ReadOnly));
    const QString tp = QString::fromUtf8(p.readAll());
    QVERIFY(tp.contains(QStringLiteral("COMPRAS CON RETENCION")));
    QVERIFY(tp.contains(QStringLiteral("IT15, TR25")));
}

void TstPagos::lineaDeComandos()
{
    // The tool books a document with the withholding type; success is exit status 0.
    const CliRun ok = runCorvelaCli({QStringLiteral("documento-pago"), m_path, QStringLiteral("--compania"), kCia,
                                     QStringLiteral("--tipo-pago"), QString::number(m_tipoRetiene), QStringLiteral("--nit"),
                                     QStringLiteral("900345127"), QStringLiteral("--documento"), QStringLiteral("CLI-1"),
                                     QStringLiteral("--fecha"), dia(11, 15).toString(Qt::ISODate),
                                     QStringLiteral("--valor"), QStringLiteral("2000000"), QStringLiteral("--iva"),
                                     QStringLiteral("320000")});
    QVERIFY2(ok.status == 0, qPrintable(ok.err + ok.out));
    // The payable the tool wrote is found through its purchase invoice.
    const int cxp = cuenta(QStringLiteral("SELECT CSCUENTAXPAGAR FROM FACTURACOMPRA WHERE CODIGOCOMPANIA = ? AND NUMERO = "
                                          "'CLI-1'"),
                           {kCia});
    QVERIFY(cxp > 0);
    m_escritos.append({QStringLiteral("CP"), cxp});
    QVERIFY2(ok.out.contains(QStringLiteral("Cuenta por pagar %1").arg(cxp)), qPrintable(ok.out));
    // 2.5 % of 2.000.000 (50.000) and 15 % of 320.000 (48.000).
    QCOMPARE(numero(QStringLiteral("SELECT SALDO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, cxp}),
             2222000.0);

    // Same arguments but a value that does not parse: exit status 1 and a single-line error on
    // stderr.
    const CliRun malo = runCorvelaCli({QStringLiteral("documento-pago"), m_path, QStringLiteral("--compania"), kCia,
                                       QStringLiteral("--tipo-pago"), QString::number(m_tipoRetiene),
                                       QStringLiteral("--nit"), QStringLiteral("900345127"), QStringLiteral("--documento"),
                                       QStringLiteral("CLI-1"), QStringLiteral("--fecha"),
                                       dia(11, 15).toString(Qt::ISODate), QStringLiteral("--valor"),
                                       QStringLiteral("2.000.000x")});
    QCOMPARE(malo.status, 1);
    QVERIFY(!malo.err.trimmed().isEmpty());
    QVERIFY(!malo.err.trimmed().contains(QLatin1Char('\n')));
}

void TstPagos::dosProcesosALaVez()
{
    // Monthly numbering, two users booking documents of November at once.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CSCUENTASXPAGAR = 0 WHERE CODIGOCOMPANIA = ?"), {kCia});
    // Monthly counter key for November of the company year, for example 112015.
    const QString vigencia = QStringLiteral("11%1").arg(m_ano);
    const int antes = cuenta(QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                            "CODIGOTIPOCOMPROBANTE = 'CP' AND VIGENCIA = ?"),
                             {kCia, vigencia});
    // Documents per user; together the two users must consume exactly 2 × 4 counter values.
    constexpr int kCada = 4;
    QVector<CliRun> runs[2];
    // Each call starts a separate process of the tool on the same database file, with a timeout
    // argument of 120000; the threads only run these processes at the same time.
    auto usuario = [&](int u) {
        for (int i = 0; i < kCada; ++i)
            runs[u].append(runCorvelaCli({QStringLiteral("documento-pago"), m_path, QStringLiteral("--compania"), kCia,
                                          QStringLiteral("--tipo-pago"), QString::number(m_tipoRetiene),
                                          QStringLiteral("--nit"), QStringLiteral("900345127"),
                                          QStringLiteral("--documento"), QStringLiteral("PAR-%1-%2").arg(u).arg(i),
                                          QStringLiteral("--fecha"), dia(11, 18).toString(Qt::ISODate),
                                          QStringLiteral("--valor"), QStringLiteral("100000"), QStringLiteral("--iva"),
                                          QStringLiteral("16000")},
                                         120000));
    };
    std::thread a(usuario, 0), b(usuario, 1);
    a.join();
    b.join();
    // Back to running numbering, as the earlier slots left it, before any check can fail.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CSCUENTASXPAGAR = 1 WHERE CODIGOCOMPANIA = ?"), {kCia});
    for (const QVector<CliRun> &rs : runs)
        for (const CliRun &r : rs)
            QVERIFY2(r.status == 0, qPrintable(r.err + r.out));
    QSet<int> esperados, escritos;
    // Counter k is followed by month and year: with vigencia 112015, k = 11 gives 11112015.
    for (int k = antes + 1; k <= antes + 2 * kCada; ++k)
        esperados.insert((QString::number(k) + vigencia).toInt());
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CSCUENTAXPAGAR FROM FACTURACOMPRA WHERE CODIGOCOMPANIA = ? AND "
                                                "NUMERO STARTING WITH 'PAR-'"),
                           {kCia});
    while (Db::next(q))
        escritos.insert(q.value(0).toInt());
    // Equal sets mean no number was lost or handed out twice.
    QCOMPARE(escritos, esperados);
    for (int n : escritos) {
        m_escritos.append({QStringLiteral("CP"), n});
        // 100.000 + 16.000 less 15 % of the VAT (2.400) and 2,5 % (2.500).
        QCOMPARE(numero(QStringLiteral("SELECT SALDO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, n}),
                 111100.0);
    }
    // The counter ends exactly 8 above where it started.
    QCOMPARE(cuenta(QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = 'CP' AND VIGENCIA = ?"),
                    {kCia, vigencia}),
             antes + 2 * kCada);
}

void TstPagos::todosLosComprobantesCuadran()
{
    // The slots above record well over eight vouchers; fewer means some did not run or did not
    // record.
    QVERIFY(m_escritos.size() >= 8);
    // Sums the debits and credits of each recorded voucher's movement lines; the query after the
    // loop repeats the check for every CP voucher linked to a purchase invoice, with a 0.005
    // tolerance.
    for (const auto &[tipo, n] : m_escritos) {
        const double d = numero(QStringLiteral("SELECT COALESCE(SUM(VALORDEBITO), 0) FROM MOVIMIENTOCONTABLE WHERE "
                                               "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                                {kCia, tipo, n});
        const double c = numero(QStringLiteral("SELECT COALESCE(SUM(VALORCREDITO), 0) FROM MOVIMIENTOCONTABLE WHERE "
                                               "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                                {kCia, tipo, n});
        // Compared in whole cents, so floating-point noise below half a cent is ignored.
        QVERIFY2(qRound64(d * 100) == qRound64(c * 100), qPrintable(QStringLiteral("%1 %2: %3 / %4").arg(tipo).arg(n).arg(d).arg(c)));
    }
    // And every voucher of the demo's own payment documents.
    QCOMPARE(cuenta(QStringLiteral("SELECT COUNT(*) FROM (SELECT M.NUMEROCOMPROBANTE FROM MOVIMIENTOCONTABLE M JOIN "
                                   "FACTURACOMPRA F ON F.CODIGOCOMPANIA = M.CODIGOCOMPANIA AND F.CSCUENTAXPAGAR = "
                                   "M.NUMEROCOMPROBANTE WHERE M.CODIGOTIPOCOMPROBANTE = 'CP' GROUP BY M.NUMEROCOMPROBANTE "
                                   "HAVING ABS(SUM(M.VALORDEBITO) - SUM(M.VALORCREDITO)) >= 0.005)")),
             0);
}

// Generates a main that runs every slot in declaration order; the moc include supplies the
// Q_OBJECT code for the class defined in this file.
QTEST_MAIN(TstPagos)
#include "tst_pagos.moc"
