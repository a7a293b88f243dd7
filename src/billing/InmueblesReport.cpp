/*
 * Builds three property reports: the monthly invoices with their payment slips, a stand-alone
 * payment receipt, and the list of contracts near their end. Each report is a
 * BalanceReports::Informe that pairs an Rpt::Report layout with a ListSource of QVariantMap rows.
 * Amounts come from Inmuebles::liquidar or liquidarRecibo. codigos turns the four amounts and
 * deadlines into slip codes, and ponerCodigos stores them in the row under keys ending in 1 to 4,
 * which the shared pagos band reads back. Layout fields name keys of those maps, so a key renamed
 * on one side must be renamed on the other.
 */
#include "InmueblesReport.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "MontoEscrito.h"

#include <QSqlQuery>

namespace InmueblesReport {

namespace {

// Printable width shared by full-width lines, labels and boxes; pagos splits it into two columns
// of 98.
constexpr double kAncho = 196;
// Whole-peso currency mask for the invoice and slip amounts bound as fields.
const QString kPesos = QStringLiteral("$##,##0.");
// Two-decimal mask for the receipt's breakdown, which is formatted into static labels.
const QString kMonto = QStringLiteral("###,###.00");

// A third party as read from TERCEROS; when no row exists, existe stays false and every text is
// empty.
struct Tercero
{
    bool existe = false;
    QString nombre, direccion, telefono, email, dv;
};

// Reads only the first row for the NIT; with no match it returns the default Tercero, so callers
// must test existe before using the name.
Tercero tercero(const QSqlDatabase &db, double nit)
{
    Tercero t;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT RAZONSOCIAL, DIRECCION, TELEFONO, EMAIL, DV FROM TERCEROS WHERE NIT = ?"),
                           {nit});
    if (Db::next(q)) {
        t.existe = true;
        t.nombre = Db::text(q, 0);
        t.direccion = Db::text(q, 1);
        t.telefono = Db::text(q, 2);
        t.email = Db::text(q, 3);
        t.dv = Db::text(q, 4);
    }
    return t;
}

// For a missing third party, the fixed text replaces the number entirely; otherwise the NIT is
// grouped and followed by "-" and the stored check digit.
QString nitTexto(double nit, const Tercero &t)
{
    if (!t.existe)
        return QStringLiteral(" No Creado Como Tercero");
    return Fmt::formatFloat(QStringLiteral("###,###."), nit) + QStringLiteral("-") + t.dv;
}

// The four slip symbols drawn from the page's codes: bars only, the
// readable line is a label of its own under each.
Rpt::PaintFn barras(const QString &data, const QString &readable)
{
    // Held in a shared_ptr so the returned closure keeps the encoded symbol alive for as long as
    // the report may repaint it.
    auto code = std::make_shared<Gs1Barcode>();
    PaymentSlipCode c;
    c.data = data;
    c.readable = readable;
    QString error;
    // Encoding runs once, here; a failure is kept and painted as a message in the symbol's area,
    // so one bad code does not abort the whole report.
    const bool ok = paymentSlipBarcode(c, code.get(), &error);
    return [code, ok, error](QPainter &p, const QRectF &area) {
        if (ok)
            code->paint(p, area, false);
        else
            p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Código de barras inválido: ") + error);
    };
}

// Writes the owner's header at y and advances y by 15 (6 + 4 + 5). The name comes from the first
// REGISTRO row and the contact line from TERCEROS for REGISTRO's NIT.
void encabezadoDueno(Rpt::Band &b, const QSqlDatabase &db, double &y)
{
    const QString nombre = Db::valueText(Db::scalar(db, QStringLiteral("SELECT FIRST 1 NOMBRE FROM REGISTRO")));
    const double nit = Inmuebles::nitPropietario(db);
    const Tercero t = tercero(db, nit);
    b.label(0, y, 120, 6, nombre).bold().size(11);
    y += 6;
    if (t.existe)
        b.label(0, y, 120, 4, t.direccion + QStringLiteral("  ") + t.telefono + QStringLiteral("  ") + t.email).size(8);
    else
        b.label(0, y, 120, 4, Fmt::formatFloat(QStringLiteral("###,###."), nit) + QStringLiteral(" No Creado Como Tercero"))
            .size(8);
    y += 4;
    // The registration number is a fixed text, not read from the database.
    b.label(0, y, 120, 4, QStringLiteral("MATRICULA DE ARRENDADOR N. ") + QStringLiteral("0001")).size(8);
    y += 5;
}

// The four deadlines with their amounts and symbols, and the bank stub.
void pagos(Rpt::Band &b, double y, const QString &prefijoFecha, const QString &prefijoValor)
{
    // Lays out the four deadlines as a 2×2 grid: i % 2 picks the column and i / 2 the row, with
    // rows 34 apart. For example, i = 3 gives x = 98 and yy = y + 34.
    const double w = kAncho / 2;
    for (int i = 0; i < 4; ++i) {
        const double x = (i % 2) * w, yy = y + (i / 2) * 34;
        const QString n = QString::number(i + 1);
        b.label(x, yy, 24, 4, prefijoFecha).bold().size(8);
        b.field(x + 24, yy, 24, 4, QStringLiteral("FECHA") + n, QStringLiteral("dd/mm/yyyy")).size(8);
        b.label(x + 50, yy, 12, 4, prefijoValor).bold().size(8);
        b.field(x + 62, yy, 30, 4, QStringLiteral("VALOR") + n, kPesos).right().size(8);
        // The symbol is built per record from that row's DATAn and LEGIBLEn; n is captured by
        // value because the closure outlives the loop.
        b.painting(x, yy + 5, w - 4, 21, [n](const Rpt::Record &r) {
            return barras(r.text(QStringLiteral("DATA") + n), r.text(QStringLiteral("LEGIBLE") + n));
        });
        // The readable line is a separate field under the bars, at 26.5, just below the 21-high
        // symbol that starts at 5.
        b.field(x, yy + 26.5, w - 2, 4, QStringLiteral("LEGIBLE") + n).center().size(6);
    }
}

// Draws the bank stub: a 30-high box with the client, reference and NIT texts from the record,
// plus empty framed boxes for the cashier.
void talon(Rpt::Band &b, double y)
{
    b.rect(0, y, kAncho, 30);
    b.label(2, y + 1, 80, 4.5, QStringLiteral("DAVIVIENDA CONVENIO")).bold();
    b.expr(2, y + 6, 120, 4, [](const Rpt::Record &r) { return QStringLiteral("CLIENTE ") + r.text(QStringLiteral("NOMBRE")); }).size(8);
    b.expr(2, y + 10.5, 120, 4, [](const Rpt::Record &r) {
        return QStringLiteral("REFERENCIA     ") + r.text(QStringLiteral("REFERENCIA"));
    }).size(8);
    b.expr(2, y + 15, 120, 4, [](const Rpt::Record &r) {
        return QStringLiteral("C.C./NIT       ") + r.text(QStringLiteral("NITTEXTO"));
    }).size(8);
    b.field(2, y + 19.5, 120, 4, QStringLiteral("NITDUENO")).size(8);
    const char *const cajas[] = {"Cod Banco", "Cheque No.", "Valor"};
    for (int i = 0; i < 3; ++i)
        b.label(125, y + 1 + i * 5, 30, 4, QString::fromLatin1(cajas[i])).frame().size(7);
    b.label(158, y + 1, 36, 4, QStringLiteral("VALOR PAGADO")).frame().size(7);
    b.label(158, y + 6, 36, 4, QStringLiteral("Efectivo")).frame().size(7);
    b.label(125, y + 24, 69, 4, QStringLiteral("Sello y Firma del Cajero")).center().size(7);
}

// The keys written here (DATAn, LEGIBLEn, VALORn, FECHAn) are exactly those pagos binds, so both
// must keep the same suffixes 1 to 4.
void ponerCodigos(QVariantMap &m, const std::array<PaymentSlipCode, 4> &c, const std::array<double, 4> &valores,
                  const std::array<QDate, 4> &fechas)
{
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        m.insert(QStringLiteral("DATA") + n, c[i].data);
        m.insert(QStringLiteral("LEGIBLE") + n, c[i].readable);
        m.insert(QStringLiteral("VALOR") + n, valores[i]);
        m.insert(QStringLiteral("FECHA") + n, fechas[i]);
    }
}

} // namespace

// Throws Inmuebles::Error with the encoder's message at the first amount or date that
// paymentSlipCode rejects, so no partial set is ever returned.
std::array<PaymentSlipCode, 4> codigos(const QString &codBar, double arrendatario, const std::array<double, 4> &valores,
                                       const std::array<QDate, 4> &fechas)
{
    std::array<PaymentSlipCode, 4> r;
    for (int i = 0; i < 4; ++i) {
        QString error;
        if (!paymentSlipCode(codBar, arrendatario, valores[i], fechas[i], &r[i], &error))
            throw Inmuebles::Error(error);
    }
    return r;
}

// One row and one page per billable contract whose number lies in [desde, hasta], both ends
// included. When paginas is given, each contract's number, invoice and codes are appended to it in
// the same order.
BalanceReports::Informe facturas(const QSqlDatabase &db, const QDate &fecha, const QString &concepto, int desde,
                                 int hasta, QVector<Pagina> *paginas)
{
    const Inmuebles::Parametros p = Inmuebles::leerParametros(db);
    const int ano = Db::valueText(Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                             {p.compania})).toInt();
    const double dueno = Inmuebles::nitPropietario(db);
    const Tercero td = tercero(db, dueno);
    const QString mes = Fmt::monthName(fecha.month());
    QVector<QVariantMap> filas;
    for (const Inmuebles::Contrato &c : Inmuebles::contratos(db, true)) {
        if (c.consecutivo < desde || c.consecutivo > hasta)
            continue;
        const Inmuebles::Liquidacion l = Inmuebles::liquidar(c, p, fecha.month(), ano > 0 ? ano : fecha.year());
        std::array<double, 4> valores;
        // Liquidacion.pago excludes the arrears, so the balance is added to each deadline here.
        // For example, a payment of 1,000,000 with a balance of 200,000 gives a slip value of
        // 1,200,000.
        for (int i = 0; i < 4; ++i)
            valores[i] = l.pago[i] + c.saldo;
        const auto cod = codigos(p.codBar, c.arrendatario, valores, l.pagoHasta);
        const Tercero t = tercero(db, c.arrendatario);
        const Tercero pr = tercero(db, c.propietario);
        // TOTAL covers rent, fee and their VAT only; withholdings, bank charges and the balance
        // are printed separately below it.
        const double total = c.cannon + c.administracion + l.ivaCannon + l.ivaAdministracion;
        // HAYCANON and HAYADM drive the printWhen of the two concept lines; LINEA1 is also emptied
        // when there is no rent.
        QVariantMap m{{QStringLiteral("FACTURA"), c.factura},
                      {QStringLiteral("NOMBRE"), t.existe ? t.nombre : QString()},
                      {QStringLiteral("NITTEXTO"), nitTexto(c.arrendatario, t)},
                      {QStringLiteral("DIRECCIONT"), t.direccion},
                      {QStringLiteral("REFERENCIA"), Fmt::formatFloat(QStringLiteral("000000000000"), c.arrendatario)},
                      {QStringLiteral("NITDUENO"), Fmt::formatFloat(QStringLiteral("###,###."), dueno) + QStringLiteral("-") + td.dv},
                      {QStringLiteral("LINEA1"), c.cannon > 0 ? concepto + QStringLiteral(" ") + mes + QStringLiteral(" ") + c.direccion : QString()},
                      {QStringLiteral("IVA1"), l.ivaCannon},
                      {QStringLiteral("VAL1"), c.cannon},
                      {QStringLiteral("HAYADM"), c.administracion > 0},
                      {QStringLiteral("HAYCANON"), c.cannon > 0},
                      {QStringLiteral("LINEA2"), QStringLiteral("Administracion Mes de ") + mes + QStringLiteral(" ") + c.direccion},
                      {QStringLiteral("IVA2"), l.ivaAdministracion},
                      {QStringLiteral("VAL2"), c.administracion + l.ivaAdministracion},
                      {QStringLiteral("TOTAL"), total},
                      {QStringLiteral("SON"), MontoEscrito(total)},
                      {QStringLiteral("RETENCION"), l.retencion},
                      {QStringLiteral("RETEICA"), l.reteIca},
                      {QStringLiteral("RETEIVA"), l.reteIva},
                      {QStringLiteral("GASTOS"), c.gastosBancarios},
                      {QStringLiteral("SALDO"), c.saldo},
                      {QStringLiteral("APAGAR"), l.pago[0] - c.gastosBancarios},
                      {QStringLiteral("MANDANTE"), QStringLiteral("Mandante :") + (pr.existe ? pr.nombre : QStringLiteral("Sin Registrar"))
                                                       + QStringLiteral(", Identificacion: ")
                                                       + Fmt::formatFloat(QStringLiteral("###,###."), c.propietario)}};
        // The codes are stored for the slip band, and their values include the balance added
        // above.
        ponerCodigos(m, cod, valores, l.pagoHasta);
        filas.append(m);
        if (paginas)
            paginas->append(Pagina{c.consecutivo, c.factura, cod});
    }

    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    rep.setTitle(QStringLiteral("Factura de Venta"));
    rep.setPaper(Rpt::Paper::Letter).setMargins(10, 8, 10, 8);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    // newPage starts every invoice on a page of its own; the whole invoice, slips and stub
    // included, is a single 255-high detail band.
    Rpt::Band &d = rep.detail(255);
    d.newPage();
    double y = 0;
    encabezadoDueno(d, db, y);
    // Five fixed header texts, right-aligned; only the first is larger and bold.
    const char *const fijos[] = {"Factura de Venta", "Articulo 617 E.T", "ICA Actividad Economica 6810", "Tasa 9.66 x 1.000",
                                 "IVA Regimen Comun"};
    for (int i = 0; i < 5; ++i)
        d.label(130, i * 4, 66, 4, QString::fromLatin1(fijos[i])).right().size(i == 0 ? 10 : 7).bold(i == 0);
    d.label(150, 20, 14, 5, QStringLiteral("No.")).bold();
    d.field(164, 20, 32, 5, QStringLiteral("FACTURA")).bold().right();
    y = 26;
    d.label(0, y, 25, 4, QStringLiteral("SEÑORES:")).bold();
    d.field(25, y, 110, 4, QStringLiteral("NOMBRE"));
    d.label(140, y, 56, 4, QStringLiteral("FECHA DE FACTURA")).center().bold();
    d.label(0, y + 4.5, 25, 4, QStringLiteral("NIT:")).bold();
    d.field(25, y + 4.5, 110, 4, QStringLiteral("NITTEXTO"));
    // The billing date is split into three framed boxes and is the same on every invoice of the
    // run.
    d.label(140, y + 4.5, 18, 4, Fmt::formatDate(QStringLiteral("dd"), fecha)).center().frame();
    d.label(158, y + 4.5, 18, 4, Fmt::formatDate(QStringLiteral("mm"), fecha)).center().frame();
    d.label(176, y + 4.5, 20, 4, Fmt::formatDate(QStringLiteral("yyyy"), fecha)).center().frame();
    d.label(0, y + 9, 25, 4, QStringLiteral("DIRECCION:")).bold();
    d.field(25, y + 9, 110, 4, QStringLiteral("DIRECCIONT"));
    y += 15;
    d.line(0, y, kAncho, y);
    d.label(0, y + 0.5, 120, 4, QStringLiteral("CONCEPTO")).bold();
    d.label(120, y + 0.5, 36, 4, QStringLiteral("IVA")).bold().right();
    d.label(156, y + 0.5, 40, 4, QStringLiteral("VALOR")).bold().right();
    y += 5;
    // Rent-line fields are hidden for contracts without rent, which leaves a blank line rather
    // than moving the fee line up.
    d.field(0, y, 120, 4, QStringLiteral("LINEA1")).printWhen([](const Rpt::Record &r) { return r.value(QStringLiteral("HAYCANON")).toBool(); });
    d.field(120, y, 36, 4, QStringLiteral("IVA1"), kPesos).right().printWhen([](const Rpt::Record &r) { return r.value(QStringLiteral("HAYCANON")).toBool(); });
    d.field(156, y, 40, 4, QStringLiteral("VAL1"), kPesos).right().printWhen([](const Rpt::Record &r) { return r.value(QStringLiteral("HAYCANON")).toBool(); });
    y += 4.5;
    auto hayAdm = [](const Rpt::Record &r) { return r.value(QStringLiteral("HAYADM")).toBool(); };
    d.field(0, y, 120, 4, QStringLiteral("LINEA2")).printWhen(hayAdm);
    d.field(120, y, 36, 4, QStringLiteral("IVA2"), kPesos).right().printWhen(hayAdm);
    d.field(156, y, 40, 4, QStringLiteral("VAL2"), kPesos).right().printWhen(hayAdm);
    y += 6;
    d.line(0, y, kAncho, y);
    d.label(120, y + 0.5, 36, 4, QStringLiteral("TOTAL")).bold().right();
    d.field(156, y + 0.5, 40, 4, QStringLiteral("TOTAL"), kPesos).right().bold();
    d.label(0, y + 0.5, 12, 4, QStringLiteral("SON:")).bold();
    d.field(12, y + 0.5, 106, 4, QStringLiteral("SON")).size(7);
    y += 5;
    // The labels and the row keys are paired by index, so both arrays must keep the same order and
    // count.
    const char *const etiquetas[] = {"RETENCION", "RETEICA", "RETEIVA", "GASTOS BANCARIOS", "SALDO"};
    const char *const campos[] = {"RETENCION", "RETEICA", "RETEIVA", "GASTOS", "SALDO"};
    for (int i = 0; i < 5; ++i) {
        d.label(120, y + i * 4, 36, 4, QString::fromLatin1(etiquetas[i])).right().size(7);
        d.field(156, y + i * 4, 40, 4, QString::fromLatin1(campos[i]), kPesos).right().size(7);
    }
    d.label(0, y, 20, 4, QStringLiteral("VALOR")).bold();
    d.label(0, y + 4, 20, 4, QStringLiteral("A")).bold();
    d.label(0, y + 8, 20, 4, QStringLiteral("PAGAR")).bold();
    d.field(20, y + 4, 40, 4, QStringLiteral("APAGAR"), kPesos).bold();
    // Skips past the five 4-high deduction lines plus a gap, since the "VALOR A PAGAR" block sits
    // beside them.
    y += 21;
    d.field(0, y, kAncho, 4, QStringLiteral("MANDANTE")).size(7);
    d.label(0, y + 4, kAncho, 4, QStringLiteral("Las retenciones se haran Al mandante segun el Articulo 394 E.T.")).size(7);
    d.label(0, y + 8, kAncho, 4, p.observaciones).size(7);
    d.label(0, y + 12, kAncho, 4, p.importante).size(7);
    d.label(0, y + 16, kAncho, 4, p.resolucion).size(7);
    y += 22;
    d.line(0, y, kAncho, y);
    // The slip grid takes two rows of 34 from y + 2, ending before the stub at y + 72.
    pagos(d, y + 2, QStringLiteral("PAGO HASTA"), QStringLiteral("VALOR"));
    talon(d, y + 72);
    // Each map becomes one pass of the detail band, that is, one invoice page.
    inf.fuente = std::make_unique<Rpt::ListSource>(filas);
    return inf;
}

// Builds a receipt for one contract using the caller's balance and deadlines instead of the
// contract's. Inmuebles::contrato throws when the number is missing, and codigos throws when a
// slip code cannot be built.
BalanceReports::Informe recibo(const QSqlDatabase &db, int numero, double saldo, const std::array<QDate, 4> &fechas,
                               const QString &mensaje, Pagina *pagina)
{
    const Inmuebles::Parametros p = Inmuebles::leerParametros(db);
    const Inmuebles::Contrato c = Inmuebles::contrato(db, numero);
    // All four dates are checked before any amount is computed, because every slip code needs a
    // deadline.
    for (const QDate &f : fechas)
        if (!f.isValid())
            throw Inmuebles::Error(QStringLiteral("Las cuatro fechas de pago deben ser fechas válidas"));
    // The amounts use the balance passed in, not the contract's stored saldo.
    const Inmuebles::Recibo r = Inmuebles::liquidarRecibo(c, p, saldo);
    const auto cod = codigos(p.codBar, c.arrendatario, r.valor, fechas);
    // pagina receives the same codes that are drawn, so the caller can match the printed slips.
    if (pagina)
        *pagina = Pagina{c.consecutivo, c.factura, cod};
    const Tercero t = tercero(db, c.arrendatario);
    const double dueno = Inmuebles::nitPropietario(db);
    const Tercero td = tercero(db, dueno);
    // Unlike the invoice, the name falls back to the not-created text when the tenant is not a
    // third party.
    QVariantMap m{{QStringLiteral("NOMBRE"), t.existe ? t.nombre : QStringLiteral(" No Creado Como Tercero")},
                  {QStringLiteral("NITTEXTO"), nitTexto(c.arrendatario, t)},
                  {QStringLiteral("REFERENCIA"), Fmt::formatFloat(QStringLiteral("000000000000"), c.arrendatario)},
                  {QStringLiteral("NITDUENO"), Fmt::formatFloat(QStringLiteral("###,###."), dueno) + QStringLiteral("-") + td.dv}};
    ponerCodigos(m, cod, r.valor, fechas);

    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    rep.setTitle(QStringLiteral("Recibo de Pago"));
    rep.setPaper(Rpt::Paper::Letter).setMargins(10, 8, 10, 8);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    Rpt::Band &d = rep.detail(250);
    double y = 0;
    encabezadoDueno(d, db, y);
    d.label(0, y, 50, 4, QStringLiteral("Mensaje para el Cliente")).bold();
    d.label(50, y, 146, 4, mensaje).wrap();
    y += 6;
    d.label(0, y, 40, 4, QStringLiteral("ARRENDATARIO(A)")).bold();
    d.field(40, y, 100, 4, QStringLiteral("NOMBRE"));
    d.field(140, y, 56, 4, QStringLiteral("NITTEXTO")).right();
    y += 5;
    // The period shown is the first payment date, written with a month abbreviation.
    d.label(0, y, kAncho, 4, QStringLiteral("Contrato No. ") + QString::number(c.consecutivo) + QStringLiteral(" Canon de: ")
                                  + Fmt::formatDate(QStringLiteral("dd mmm yyyy"), fechas[0]));
    y += 6;
    // There is only one record, so the breakdown is formatted now into static labels rather than
    // bound fields.
    const struct { const char *texto; double valor; } lineas[] = {
        {"CANON ARRENDAMIENTO :", c.cannon}, {"ADMINISTRACION P.H.:", c.administracion}, {"IVA.:", r.iva},
        {"RETENCION.:", r.retencion},       {"RETEICA.:", r.reteIca},                  {"RETE IVA.:", r.reteIva},
        {"SALDO.:", saldo},                 {"OTROS.:", c.gastosBancarios},           {"TOTAL .:", r.total},
    };
    for (const auto &l : lineas) {
        d.label(60, y, 50, 4, QString::fromLatin1(l.texto)).right();
        d.label(110, y, 40, 4, Fmt::formatFloat(kMonto, l.valor)).right();
        y += 4.2;
    }
    y += 3;
    pagos(d, y, QStringLiteral("FECHA DE PAGO"), QStringLiteral("VALOR"));
    talon(d, y + 70);
    // Observations are placed below the stub, which starts at y + 70 and is 30 high.
    d.label(0, y + 103, kAncho, 4, p.observaciones).size(7);
    // A single-row source, so the detail band prints exactly once.
    inf.fuente = std::make_unique<Rpt::ListSource>(QVector<QVariantMap>{m});
    return inf;
}

// Lists the contracts from Inmuebles::vencimientos with a company heading, one two-line entry
// each, and a count at the end.
BalanceReports::Informe vencimientos(const QSqlDatabase &db, const QDate &hoy)
{
    const Inmuebles::Parametros p = Inmuebles::leerParametros(db);
    QString empresa, nit;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NOMBRE, NIT, DV FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {p.compania});
        // With no COMPANIA row, the heading's name and NIT stay empty.
        if (Db::next(q)) {
            empresa = Db::text(q, 0);
            nit = Fmt::formatFloat(QStringLiteral("###,###,###"), Db::number(q, 1)) + QStringLiteral("-") + Db::text(q, 2);
        }
    }
    QVector<QVariantMap> filas;
    for (const Inmuebles::Vencimiento &v : Inmuebles::vencimientos(db, hoy))
        filas.append(QVariantMap{{QStringLiteral("CSC"), v.consecutivo},
                                 {QStringLiteral("NIT"), Fmt::formatFloat(QStringLiteral("###,###."), v.arrendatario)},
                                 {QStringLiteral("NOMBRE"), v.nombre},
                                 {QStringLiteral("FIN"), v.fin},
                                 {QStringLiteral("DIAS"), double(v.dias)},
                                 {QStringLiteral("CONTACTO"), v.contacto}});
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    rep.setTitle(QStringLiteral("INMUEBLES POR VENCIMIENTO DE CONTRATOS"));
    rep.setPaper(Rpt::Paper::Letter).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7.5);
    Rpt::Band &h = rep.pageHeader(24);
    h.label(0, 0, kAncho, 6, empresa).center().bold().size(11);
    h.label(0, 6, kAncho, 4, QStringLiteral("Nit: ") + nit).center();
    h.label(0, 10.5, kAncho, 5, QStringLiteral("INMUEBLES POR VENCIMIENTO DE CONTRATOS")).center().bold().size(10);
    h.label(0, 16, 60, 4, QStringLiteral("Fecha ") + Fmt::formatDate(QStringLiteral("dd mmm yyyy"), hoy));
    h.label(70, 16, 18, 4, QStringLiteral("Impreso : "));
    h.printDate(88, 16, 50, 4, QStringLiteral("dd/mm/yyyy"));
    h.pageNumber(146, 16, 50, 4, QStringLiteral("Pagina %1 de %2")).right();
    Rpt::Band &ch = rep.columnHeader(6);
    ch.line(0, 0.3, kAncho, 0.3);
    ch.label(0, 1, 10, 4, QStringLiteral("Csc")).bold();
    ch.label(10, 1, 80, 4, QStringLiteral("Arrendatario")).bold();
    ch.label(90, 1, 24, 4, QStringLiteral("Fin de Contrato")).bold();
    ch.label(114, 1, 18, 4, QStringLiteral("Dias y Vence")).bold().right();
    ch.line(0, 5.5, kAncho, 5.5);
    // Each entry takes two lines: the identifying data, then the contact text in a smaller font.
    Rpt::Band &d = rep.detail(8.5);
    d.field(0, 0, 10, 4, QStringLiteral("CSC"));
    d.field(10, 0, 22, 4, QStringLiteral("NIT"));
    d.field(32, 0, 58, 4, QStringLiteral("NOMBRE"));
    d.field(90, 0, 24, 4, QStringLiteral("FIN"), QStringLiteral("dd/mm/yyyy"));
    d.field(114, 0, 18, 4, QStringLiteral("DIAS"), QStringLiteral("###,###.")).right();
    d.field(10, 4, 186, 4, QStringLiteral("CONTACTO")).size(6.5);
    Rpt::Band &s = rep.summary(7);
    s.line(0, 0.5, kAncho, 0.5);
    s.label(0, 1.5, 40, 4.5, QStringLiteral("TOTAL Inmuebles")).bold();
    // Counts the detail rows, which is the number of contracts listed.
    s.count(40, 1.5, 20, 4.5).bold();
    inf.fuente = std::make_unique<Rpt::ListSource>(filas);
    return inf;
}

} // namespace InmueblesReport
