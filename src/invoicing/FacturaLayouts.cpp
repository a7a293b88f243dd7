#include "FacturaLayouts.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "FacturasDatos.h"
#include "Reintento.h"
#include "Engine.h"
#include "Facturas.h"
#include "Format.h"
#include "MontoEscrito.h"
#include "MontoEscritoUS.h"
#include "NombreUsuario.h"

#include <QSqlQuery>

using namespace Rpt;

namespace FacturaLayouts {

void registerSchema(Db::SchemaRegistry &r)
{
    // Owners with stationery of their own: FORMATO is the layout number
    // (1 to 10) printed by "Factura Cliente" when REGISTRO.NIT is NIT. Owner
    // 8 prints a fixed check digit after the company NIT and a fixed sentence
    // with its billing resolution. Installation data: empty until an
    // installation fills it.
    r.addTable(QStringLiteral("FORMATOFACTURAPROPIETARIO"), QStringLiteral(
        "CREATE TABLE FORMATOFACTURAPROPIETARIO (\n"
        "  FORMATO INTEGER NOT NULL,\n"
        "  NIT DOUBLE PRECISION NOT NULL,\n"
        "  DIGITOFIJO CHAR(1),\n"
        "  LEYENDA VARCHAR(400),\n"
        "  PRIMARY KEY (FORMATO),\n"
        "  CHECK (FORMATO BETWEEN 1 AND 10))"));
}

FormatoPropio formatoDelPropietario(const QSqlDatabase &db)
{
    FormatoPropio f;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT FIRST 1 P.FORMATO, P.DIGITOFIJO, P.LEYENDA FROM "
                                              "FORMATOFACTURAPROPIETARIO P WHERE P.NIT IN (SELECT R.NIT FROM REGISTRO R) "
                                              "ORDER BY P.FORMATO"));
    if (Db::next(q)) {
        f.numero = q.value(0).toInt();
        f.digitoFijo = Db::text(q, 1).trimmed();
        f.leyenda = Db::text(q, 2).trimmed();
    }
    return f;
}

bool tieneFormatoPropio(const QSqlDatabase &db)
{
    return formatoDelPropietario(db).numero > 0;
}

QString nombreLayout(Formato f, int numeroPropio)
{
    switch (f) {
    case Formato::ConLogo: return QStringLiteral("TFrmFacturas02ConLogo");
    case Formato::SinLogo: return QStringLiteral("TFrmFacturas02SinLogo");
    case Formato::Cliente: break;
    }
    return numeroPropio > 0 ? QStringLiteral("TFrmLayoutCliente%1").arg(numeroPropio)
                            : QStringLiteral("TFrmFacturas02SinLogoTrm1");
}

namespace {

const QString kMoneda = QStringLiteral("###,###.00");

// A NIT as the invoices show it (nitConDigito), with the check digit kept
// for it when there is one.
QString enLetras(double total, bool ingles)
{
    try {
        return ingles ? MontoEscritoUS(QStringLiteral("D"), total) : MontoEscrito(total);
    } catch (const std::exception &) {
        return {};   // a negative total has no words
    }
}

// Which layout family the record is for: the dates and the words depend on it.
enum class Familia { General, Generica, Propia };

} // namespace

std::unique_ptr<RecordSource> fuente(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero,
                                     Formato formato, const FormatoPropio &propio, const Opciones &opciones)
{
    const int n = formato == Formato::Cliente ? propio.numero : 0;
    QSqlQuery h = Db::exec(
        db,
        QStringLiteral("SELECT F.CONSECUTIVO, F.NIT, T.DV, T.RAZONSOCIAL, F.DIRECCIONF, F.TELEFONOF, F.CODIGOCIUDADF, "
                       "F.EMAILF, F.DIRECCIONI, F.TELEFONOI, F.TASA, F.MONEDA, F.TIPO, F.SUBTOTAL, F.VALORIVA, "
                       "F.VALORRETFTE, F.VALORRETIVA, F.VALORRETICA, F.TOTAL, F.DIAFACTURA, F.VALOR, F.VALOR6, F.VALOR11, "
                       "F.VALOR21, F.IVABASE, F.IVAPORCENTAJE, F.FECHAFACTURACION, F.DETALLE, T.NITE, T.TIPODOC, "
                       "F.MARCA, F.REFERENCIA, F.PRESUPUESTO, F.ESTIMADO, F.ORDEN "
                       "FROM FACTURACIONFIJAIMP F LEFT JOIN TERCEROS T ON T.NIT = F.NIT "
                       "WHERE F.CONSECUTIVO = ? AND F.CODIGOCOMPANIA = ? AND F.TIPO = ?"),
        {numero, compania.trimmed(), tipo.trimmed()});
    QVector<QVariantMap> filas;
    if (!Db::next(h))
        return std::make_unique<ListSource>(filas);

    QVariantMap m;
    auto pon = [&m](const char *nombre, const QVariant &v) { m.insert(QLatin1String(nombre), v); };
    const QDate fecha = h.value(26).toDate();
    const int dias = h.value(19).toInt();
    const double tasa = h.value(10).toDouble();
    const double total = h.value(18).toDouble();

    // Dates and payment term of the layout.
    QString patron = QStringLiteral("dd mmmm  yyyy");
    QDate vence = dias > 1 ? fecha.addDays(dias) : fecha;
    const bool familiaGeneral = formato != Formato::Cliente || n == 3 || n == 4 || n == 7 || n == 8;
    if (!familiaGeneral) {
        vence = Facturas::vencimiento(fecha, dias);
        patron = n == 5 ? QStringLiteral("dd    mm  yyyy") : n == 9 ? QStringLiteral("dd mm  yyyy")
                                                                    : QStringLiteral("dd  mmm  yyyy");
    }
    pon("FECHA", fecha);
    pon("VENCIMIENTO", vence);
    pon("FECHATEXTO", Fmt::formatDate(patron, fecha));
    pon("VENCETEXTO", Fmt::formatDate(patron, vence));
    pon("FORMAPAGO", Facturas::formaPago(dias));

    // The invoice.
    const std::optional<Facturas::TipoFactura> t = Facturas::tipoFactura(db, compania, tipo);
    const QString serie = t ? t->serieFac : QString();
    pon("CONSECUTIVO", numero);
    QString numeroTexto = QString::number(numero);
    if (familiaGeneral)
        numeroTexto = n == 7 ? serie + QStringLiteral("EA ") + numeroTexto
                             : (serie.isEmpty() ? numeroTexto : serie + QLatin1Char(' ') + numeroTexto);
    pon("NUMERO", numeroTexto);
    pon("RESOLUCIONTIPO", t ? t->resolucion : QString());
    const char *montos[] = {"SUBTOTAL", "VALORIVA", "VALORRETFTE", "VALORRETIVA", "VALORRETICA", "TOTAL"};
    for (int i = 0; i < 6; ++i)
        pon(montos[i], h.value(13 + i).toDouble());
    pon("VALOR", h.value(20).toDouble());
    pon("VALOR6", h.value(21).toDouble());
    pon("VALOR11", h.value(22).toDouble());
    pon("VALOR21", h.value(23).toDouble());
    pon("IVABASE", h.value(24).toDouble());
    pon("IVAPORCENTAJE", h.value(25).toDouble());
    pon("TASA", tasa);
    pon("MONEDA", Db::text(h, 11).trimmed());
    const QString observaciones = Db::valueText(h.value(27)).trimmed();
    pon("OBSERVACIONES", observaciones);
    pon("OBSERVACIONES2", QStringLiteral("Observaciones: \n") + observaciones);
    pon("LETRAS", enLetras(total, n == 5 && formato == Formato::Cliente && tasa > 1));
    pon("COPIA", opciones.copiaCliente ? QStringLiteral("COPIA CLIENTE") : QString());
    pon("PEDIDO", opciones.pedido);
    pon("REMISION", opciones.remision);
    pon("REPRESENTANTE", opciones.representante);
    const char *mas[] = {"MARCA", "REFERENCIA", "PRESUPUESTO", "ESTIMADO", "ORDEN"};
    for (int i = 0; i < 5; ++i)
        pon(mas[i], Db::text(h, 30 + i).trimmed());

    // The customer.
    const double nit = h.value(1).toDouble();
    const QString razon = Db::text(h, 3).trimmed();
    pon("NIT", nit);
    pon("CLIENTE", razon.isEmpty() ? Facturas::kNoAsignado : razon);
    QString identificacion = nitConDv(nit, Db::text(h, 2));
    if (n == 5 && Db::text(h, 29).trimmed() == QLatin1String("16") && !Db::text(h, 28).trimmed().isEmpty())
        identificacion = Db::text(h, 28).trimmed();
    pon("CLIENTENIT", identificacion);
    pon("DIRECCIONF", Db::text(h, 4).trimmed());
    pon("TELEFONOF", Db::text(h, 5).trimmed());
    pon("EMAILF", Db::text(h, 7).trimmed());
    pon("DIRECCIONI", Db::text(h, 8).trimmed());
    pon("TELEFONOI", Db::text(h, 9).trimmed());
    bool esNumero = false;
    const int ciudad = Db::text(h, 6).trimmed().toInt(&esNumero);
    pon("CIUDAD", esNumero ? Db::valueText(Db::scalar(db, QStringLiteral("SELECT NOMBRE FROM CIUDADES WHERE CIUDAD = ?"),
                                                      {ciudad}))
                           : QString());

    // The company, and the company as a third party.
    QSqlQuery c = Db::exec(db, QStringLiteral("SELECT C.NOMBRE, C.NIT, C.LOGO, T.DV, T.DIRECCION, T.TELEFONO, C.DV "
                                              "FROM COMPANIA C LEFT JOIN TERCEROS T ON T.NIT = C.NIT "
                                              "WHERE C.CODIGOCOMPANIA = ?"),
                           {compania.trimmed()});
    if (Db::next(c)) {
        const QString dv = n == 8 && formato == Formato::Cliente && !propio.digitoFijo.isEmpty()
                               ? propio.digitoFijo
                               : (Db::text(c, 3).trimmed().isEmpty() ? Db::text(c, 6) : Db::text(c, 3));
        pon("EMPRESA", Db::text(c, 0).trimmed());
        pon("EMPRESANIT", QStringLiteral("Nit: ") + nitConDv(c.value(1).toDouble(), dv));
        pon("LOGO", c.value(2).toByteArray());
        pon("EMPRESADIRECCION", Db::text(c, 4).trimmed());
        pon("EMPRESATELEFONO", Db::text(c, 5).trimmed());
    }
    pon("LEYENDA", propio.leyenda);
    QString usuario;
    if (opciones.codigoUsuario > 0) {
        usuario = NombreUsuario(db, QString::number(opciones.codigoUsuario)).trimmed();
        if (usuario == kUsuarioNoRegistrado.trimmed())
            usuario.clear();
    }
    pon("ELABORADO", usuario);

    // One record per line.
    QSqlQuery l = Db::exec(db, QStringLiteral("SELECT ITEM, DETALLE, DETALLE1, CANTIDAD, VALORUNIDAD, PORCENTAJEIVA, "
                                              "VALORTOTAL, PLACA, NIT, IVA, VALORIVA FROM FACTURACIONFIJADIMP WHERE "
                                              "CONSECUTIVO = ? AND CODIGOCOMPANIA = ? AND TIPO = ? "
                                              "ORDER BY CONSECUTIVO, ITEM"),
                           {numero, compania.trimmed(), tipo.trimmed()});
    while (Db::next(l)) {
        QVariantMap r = m;
        const QString detalle = Db::valueText(l.value(1)).trimmed();
        const QString detalle1 = Db::valueText(l.value(2)).trimmed();
        r.insert(QStringLiteral("ITEM"), l.value(0).toInt());
        r.insert(QStringLiteral("DETALLELINEA"), detalle1.isEmpty() ? detalle : detalle + QLatin1Char(' ') + detalle1);
        r.insert(QStringLiteral("DETALLE1"), detalle1);
        r.insert(QStringLiteral("DESCRIPCION"), detalle);
        r.insert(QStringLiteral("CANTIDAD"), l.value(3).toDouble());
        r.insert(QStringLiteral("VALORUNIDAD"), l.value(4).toDouble());
        r.insert(QStringLiteral("PORCENTAJEIVA"), l.value(5).toDouble());
        r.insert(QStringLiteral("VALORTOTAL"), l.value(6).toDouble());
        r.insert(QStringLiteral("PLACA"), Db::text(l, 7).trimmed());
        const double nitLinea = l.value(8).toDouble();
        r.insert(QStringLiteral("NITLINEA"), FacturasDatos::nitOPiezas(db, nitLinea));
        filas.append(r);
    }
    if (filas.isEmpty())
        filas.append(m);
    return std::make_unique<ListSource>(filas);
}

namespace {

constexpr double kAncho = 195.9;   // letter, 10 mm margins

bool conLinea(const Record &r) { return r.contains(QStringLiteral("ITEM")); }

Report base()
{
    Report rep;
    rep.setTitle(kTituloFactura);
    rep.setPaper(Paper::Letter);
    rep.setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    return rep;
}

void letraDetalle(Element &e, const Opciones &o)
{
    if (!o.familiaDetalle.isEmpty())
        e.family(o.familiaDetalle);
    if (o.puntosDetalle > 0)
        e.size(o.puntosDetalle);
    e.bold(o.negritaDetalle).italic(o.cursivaDetalle);
}

// Rows of captions and values: the summary boxes of the headed layouts.
void renglon(Band &b, double x, double y, const QString &rotulo, const QString &campo, double anchoRotulo = 32,
             double anchoValor = 32)
{
    b.label(x, y, anchoRotulo, 5, rotulo).bold();
    b.field(x + anchoRotulo, y, anchoValor, 5, campo, kMoneda).right();
}

Predicate conIva()
{
    return [](const Record &r) { return r.number(QStringLiteral("VALORIVA")) >= 1; };
}

// "Facturar Con Logo" and "Facturar Sin Logo", and the owner layouts built on
// them (3: the general layout without the customer-copy label; 4, 7 and 8:
// headed sheets with their own column, observations and VAT line).
Report general(Formato formato, int propio, const Opciones &o)
{
    const bool logo = formato == Formato::ConLogo || propio == 3;
    const bool sinLogo = formato == Formato::SinLogo;
    Report rep = base();

    Band &h = rep.pageHeader(84);
    double x0 = 0;
    if (logo) {
        h.image(0, 0, 38, 24, QStringLiteral("LOGO"));
        x0 = 40;
    }
    if (!sinLogo)
        h.field(x0, 0, 120 - x0, 8, QStringLiteral("EMPRESA")).bold().size(12).wrap();
    h.field(x0, 9, 120 - x0, 5, QStringLiteral("EMPRESANIT"));
    h.field(x0, 14, 120 - x0, 5, QStringLiteral("EMPRESADIRECCION"));
    h.field(x0, 19, 120 - x0, 5, QStringLiteral("EMPRESATELEFONO"));
    h.rect(124, 0, kAncho - 124, 24);
    h.label(126, 1, kAncho - 128, 6, QStringLiteral("Factura de Venta")).center().bold().size(11);
    h.field(126, 8, kAncho - 128, 7, QStringLiteral("NUMERO")).center().bold().size(13);
    h.label(126, 16, 26, 6, QStringLiteral("Tipo de Pago")).bold();
    h.field(152, 16, kAncho - 154, 6, QStringLiteral("FORMAPAGO")).bold();
    h.label(124, 26, 26, 5, QStringLiteral("Fecha  :")).bold();
    h.field(150, 26, kAncho - 150, 5, QStringLiteral("FECHATEXTO"));
    h.label(124, 31, 26, 5, QStringLiteral("Vencimiento :")).bold();
    h.field(150, 31, kAncho - 150, 5, QStringLiteral("VENCETEXTO"));
    if (formato != Formato::Cliente)
        h.field(124, 37, kAncho - 124, 6, QStringLiteral("COPIA")).center().bold().size(11);
    h.rect(0, 44, kAncho, 32);
    const char *rotulos[] = {"Cliente :", "Nit :", "Dirección :", "Telefono :", "Ciudad :"};
    const char *campos[] = {"CLIENTE", "CLIENTENIT", "DIRECCIONF", "TELEFONOF", "CIUDAD"};
    for (int i = 0; i < 5; ++i) {
        h.label(2, 45 + 6 * i, 24, 6, QString::fromUtf8(rotulos[i])).bold();
        h.field(26, 45 + 6 * i, kAncho - 28, 6, QLatin1String(campos[i]));
    }

    // Column heads and lines.
    const bool columnaPropia = propio == 4 || propio == 7;
    const double xDet = 12, wDet = columnaPropia ? 84 : 100, wPropia = 30;
    const double xCant = xDet + wDet, xUnit = xCant + 18, xIva = xUnit + 28, xVal = xIva + 12;
    h.rect(0, 78, kAncho, 6).fill(QColor(225, 225, 225));
    h.label(1, 78, 11, 6, QStringLiteral("Item")).bold();
    h.label(xDet, 78, wDet, 6, QStringLiteral("Detalle")).bold();
    h.label(xCant, 78, 18, 6, QStringLiteral("Cantidad")).bold().right();
    h.label(xUnit, 78, 28, 6, QStringLiteral("Valor Unitario")).bold().right();
    h.label(xIva, 78, 12, 6, QStringLiteral("% Iva")).bold().right();
    h.label(xVal, 78, kAncho - xVal - 1, 6, QStringLiteral("Valor")).bold().right();

    Band &d = rep.detail(5);
    d.printWhen(conLinea);
    d.canSplit();
    d.field(1, 0, 10, 5, QStringLiteral("ITEM"));
    if (columnaPropia) {
        // Owner 4: the process with the line's second description; owner 7: the universality.
        Element &e = d.memo(xDet, 0, wDet - wPropia, 5, QStringLiteral("DESCRIPCION"));
        letraDetalle(e, o);
        d.memo(xDet + wDet - wPropia, 0, wPropia, 5, propio == 4 ? QStringLiteral("DETALLE1") : QStringLiteral("PLACA"));
    } else {
        Element &e = d.memo(xDet, 0, wDet, 5, QStringLiteral("DETALLELINEA"));
        letraDetalle(e, o);
    }
    d.field(xCant, 0, 18, 5, QStringLiteral("CANTIDAD"), QStringLiteral("###,##0.##")).right();
    d.field(xUnit, 0, 28, 5, QStringLiteral("VALORUNIDAD"), kMoneda).right();
    d.field(xIva, 0, 12, 5, QStringLiteral("PORCENTAJEIVA"), QStringLiteral("##0.##")).right();
    d.field(xVal, 0, kAncho - xVal - 1, 5, QStringLiteral("VALORTOTAL"), kMoneda).right();
    if (columnaPropia) {
        // The heading of the owner's column, beside the description's.
        h.label(xDet + wDet - wPropia, 78, wPropia, 6,
                propio == 4 ? QStringLiteral("PROCESO") : QStringLiteral("UNIVERSALIDAD"))
            .bold();
    }

    // Summary.
    // Summary: observations beside the totals; then the legal text, the
    // words and the signatures, each below what came before however long
    // the texts grow.
    Band &s = rep.summary(48);
    s.line(0, 1, kAncho, 1);
    const bool obsPropia = propio == 4 || propio == 7 || propio == 8;
    s.memo(0, 3, 120, 5, obsPropia ? QStringLiteral("OBSERVACIONES2") : QStringLiteral("OBSERVACIONES"));
    double y = 3;
    const double xr = 128, wr = 34, wv = kAncho - xr - wr;
    renglon(s, xr, y, QStringLiteral("Sub Total :"), QStringLiteral("VALOR"), wr, wv);
    y += 5;
    renglon(s, xr, y, QStringLiteral("Anticipo"), QStringLiteral("VALOR6"), wr, wv);
    y += 5;
    {
        Element &r = s.label(xr, y, wr, 5, QStringLiteral("Valor Iva :")).bold();
        Element &v = s.field(xr + wr, y, wv, 5, QStringLiteral("VALORIVA"), kMoneda).right();
        if (obsPropia) {
            r.printWhen(conIva());
            v.printWhen(conIva());
        }
        y += 5;
    }
    renglon(s, xr, y, QStringLiteral("Retefuente :"), QStringLiteral("VALORRETFTE"), wr, wv);
    y += 5;
    renglon(s, xr, y, QStringLiteral("Rete Iva :"), QStringLiteral("VALORRETIVA"), wr, wv);
    y += 5;
    renglon(s, xr, y, QStringLiteral("Rete Ica :"), QStringLiteral("VALORRETICA"), wr, wv);
    y += 5;
    if (sinLogo) {
        renglon(s, xr, y, QStringLiteral("Descuento :"), QStringLiteral("VALOR21"), wr, wv);
        y += 5;
    }
    s.line(xr, y + 0.5, kAncho, y + 0.5);
    renglon(s, xr, y + 1, QStringLiteral("Saldo Por Pagar :"), QStringLiteral("TOTAL"), wr, wv);

    Band &legal = rep.closing(8);
    legal.memo(0, 1, kAncho, 5, propio == 8 ? QStringLiteral("LEYENDA") : QStringLiteral("RESOLUCIONTIPO")).size(7);

    Band &f = rep.closing(44);
    if (sinLogo) {
        f.label(0, 2, 12, 5, QStringLiteral("SON:")).bold();
        f.memo(12, 2, kAncho - 12, 5, QStringLiteral("LETRAS")).bold();
    } else {
        f.memo(0, 2, kAncho, 5, QStringLiteral("LETRAS")).bold();
    }
    f.line(0, 30, 60, 30);
    f.label(0, 31, 60, 5, QStringLiteral("Recibido:"));
    f.label(0, 36, 60, 5, QStringLiteral("Firma Y Sello"));
    f.field(68, 25, 60, 5, QStringLiteral("ELABORADO")).center();
    f.line(68, 30, 128, 30);
    f.label(68, 31, 60, 5, QStringLiteral("Elaborado")).center();
    f.line(136, 30, kAncho, 30);
    f.label(136, 31, kAncho - 136, 5, QStringLiteral("Firma")).center();
    rep.pageFooter(6).pageNumber(kAncho - 60, 1, 60, 5).right();
    return rep;
}

// Pre-printed stationery: data only, at the places of the paper (the generic
// customer layout and owners 1, 2, 5, 6 and 9).
Report preimpreso(int propio, const Opciones &o)
{
    Report rep = base();
    rep.setFont(QStringLiteral("DejaVu Sans"), 9);
    Band &h = rep.pageHeader(70);
    h.field(20, 30, 110, 5, QStringLiteral("CLIENTE"));
    h.field(20, 35, 60, 5, QStringLiteral("CLIENTENIT"));
    h.field(20, 40, 110, 5, QStringLiteral("DIRECCIONF"));
    h.field(20, 45, 50, 5, QStringLiteral("TELEFONOF"));
    h.field(80, 45, 50, 5, QStringLiteral("CIUDAD"));
    h.field(145, 18, 50, 6, QStringLiteral("NUMERO")).right().bold().size(11);
    h.field(145, 30, 50, 5, QStringLiteral("FECHATEXTO")).right();
    if (propio != 9)
        h.field(145, 35, 50, 5, QStringLiteral("VENCETEXTO")).right();
    h.field(145, 40, 50, 5, QStringLiteral("FORMAPAGO")).right();
    if (propio == 1 || propio == 5)
        h.field(20, 50, 110, 5, QStringLiteral("EMAILF"));
    if (propio == 1 || propio == 2)
        h.field(145, 45, 50, 5, QStringLiteral("PEDIDO")).right();
    if (propio == 1) {
        h.field(145, 50, 50, 5, QStringLiteral("REMISION")).right();
        h.field(20, 55, 110, 5, QStringLiteral("REPRESENTANTE"));
    }
    if (propio == 9) {
        const char *mas[] = {"MARCA", "REFERENCIA", "PRESUPUESTO", "ESTIMADO", "ORDEN"};
        for (int i = 0; i < 5; ++i)
            h.field(10 + 37 * i, 58, 36, 5, QLatin1String(mas[i]));
    }
    Band &d = rep.detail(5);
    d.printWhen(conLinea);
    d.canSplit();
    d.field(0, 0, 16, 5, QStringLiteral("CANTIDAD"), QStringLiteral("###,##0.##")).right();
    double wDet = 102;
    if (propio == 5) {
        d.field(18, 0, 16, 5, QStringLiteral("PLACA"));
        d.field(34, 0, 22, 5, QStringLiteral("NITLINEA"));
        Element &e = d.memo(56, 0, 64, 5, QStringLiteral("DETALLELINEA"));
        letraDetalle(e, o);
    } else {
        Element &e = d.memo(18, 0, wDet, 5, QStringLiteral("DETALLELINEA"));
        letraDetalle(e, o);
    }
    d.field(120, 0, 28, 5, QStringLiteral("VALORUNIDAD"), kMoneda).right();
    d.field(148, 0, 12, 5, QStringLiteral("PORCENTAJEIVA"), QStringLiteral("##0.##")).right();
    d.field(160, 0, kAncho - 160, 5, QStringLiteral("VALORTOTAL"), kMoneda).right();
    Band &s = rep.summary(20);
    s.field(160, 4, kAncho - 160, 5, QStringLiteral("SUBTOTAL"), kMoneda).right();
    s.field(160, 9, kAncho - 160, 5, QStringLiteral("VALORIVA"), kMoneda).right();
    s.field(160, 14, kAncho - 160, 5, QStringLiteral("TOTAL"), kMoneda).right().bold();
    s.memo(0, 4, 150, 5, QStringLiteral("OBSERVACIONES"));
    Band &f = rep.closing(24);
    f.memo(0, 2, 150, 5, QStringLiteral("LETRAS"));
    f.field(0, 16, 80, 5, QStringLiteral("ELABORADO"));
    return rep;
}

// Owner 10: a plain sheet with its own captions.
Report hojaSimple(const Opciones &o)
{
    Report rep = base();
    Band &h = rep.pageHeader(48);
    h.field(0, 0, 120, 7, QStringLiteral("EMPRESA")).bold().size(12);
    h.field(0, 7, 120, 5, QStringLiteral("EMPRESANIT"));
    h.field(130, 0, kAncho - 130, 7, QStringLiteral("NUMERO")).right().bold().size(12);
    h.field(130, 7, kAncho - 130, 5, QStringLiteral("FECHATEXTO")).right();
    h.field(130, 12, kAncho - 130, 5, QStringLiteral("VENCETEXTO")).right();
    h.field(130, 17, kAncho - 130, 5, QStringLiteral("FORMAPAGO")).right();
    const char *rotulos[] = {"CLIENTE :", "NIT :", "DIRECCION :", "TELEFONO :", "CIUDAD :"};
    const char *campos[] = {"CLIENTE", "CLIENTENIT", "DIRECCIONF", "TELEFONOF", "CIUDAD"};
    for (int i = 0; i < 5; ++i) {
        h.label(0, 17 + 5 * i, 24, 5, QString::fromUtf8(rotulos[i])).bold();
        h.field(24, 17 + 5 * i, 100, 5, QLatin1String(campos[i]));
    }
    h.line(0, 46, kAncho, 46);
    Band &d = rep.detail(5);
    d.printWhen(conLinea);
    d.canSplit();
    d.field(0, 0, 16, 5, QStringLiteral("CANTIDAD"), QStringLiteral("###,##0.##")).right();
    Element &e = d.memo(18, 0, 102, 5, QStringLiteral("DETALLELINEA"));
    letraDetalle(e, o);
    d.field(120, 0, 36, 5, QStringLiteral("VALORUNIDAD"), kMoneda).right();
    d.field(156, 0, kAncho - 156, 5, QStringLiteral("VALORTOTAL"), kMoneda).right();
    Band &s = rep.summary(20);
    s.line(0, 1, kAncho, 1);
    s.label(120, 3, 36, 5, QStringLiteral("SUB TOTAL")).bold();
    s.field(156, 3, kAncho - 156, 5, QStringLiteral("SUBTOTAL"), kMoneda).right();
    s.label(120, 8, 36, 5, QStringLiteral("IVA")).bold();
    s.field(156, 8, kAncho - 156, 5, QStringLiteral("VALORIVA"), kMoneda).right();
    s.label(120, 13, 36, 5, QStringLiteral("TOTAL")).bold();
    s.field(156, 13, kAncho - 156, 5, QStringLiteral("TOTAL"), kMoneda).right().bold();
    s.memo(0, 3, 116, 5, QStringLiteral("OBSERVACIONES"));
    Band &f = rep.closing(16);
    f.label(0, 2, 16, 5, QStringLiteral("SON : ")).bold();
    f.memo(16, 2, kAncho - 16, 5, QStringLiteral("LETRAS"));
    f.field(0, 10, 80, 5, QStringLiteral("ELABORADO"));
    return rep;
}

} // namespace

QString titulo(const RecordSource &src)
{
    const int i = src.fields().indexOf(QStringLiteral("NUMERO"));
    const QString numero = i < 0 ? QString() : src.value(i).toString().trimmed();
    return numero.isEmpty() ? kTituloFactura : kTituloFactura + QLatin1Char(' ') + numero;
}

Report layout(Formato formato, const FormatoPropio &propio, const Opciones &opciones)
{
    if (formato != Formato::Cliente)
        return general(formato, 0, opciones);
    switch (propio.numero) {
    case 3:
    case 4:
    case 7:
    case 8: return general(formato, propio.numero, opciones);
    case 10: return hojaSimple(opciones);
    default: return preimpreso(propio.numero, opciones);
    }
}

bool imprimir(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero, Formato formato,
              const Opciones &opciones, const QString &path, QString *error)
{
    const FormatoPropio propio = formato == Formato::Cliente ? formatoDelPropietario(db) : FormatoPropio{};
    std::unique_ptr<RecordSource> src = fuente(db, compania, tipo, numero, formato, propio, opciones);
    if (!src->next()) {
        if (error)
            *error = QStringLiteral("No existe la factura %1 del tipo %2 en la compañía %3")
                         .arg(numero)
                         .arg(tipo.trimmed(), compania.trimmed());
        return false;
    }
    Report rep = layout(formato, propio, opciones);
    rep.setTitle(titulo(*src));
    src->rewind();
    return renderToFile(rep, *src, path, error);
}

Resoluciones leerResoluciones(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    Resoluciones r;
    r.compania = Db::valueText(Db::scalar(db, QStringLiteral("SELECT RESOLUCIONFACTURACION FROM COMPANIA WHERE "
                                                             "CODIGOCOMPANIA = ?"),
                                          {compania.trimmed()}));
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT RESOLUCIONFACTURACION FROM FORMULARIOIMPUTACION WHERE "
                                              "CODIGOCOMPANIA = ? AND TIPO = 'C' AND TIPOCOMPROBANTE = ? ORDER BY ITEM"),
                           {compania.trimmed(), tipo.trimmed()});
    if (Db::next(q)) {
        r.hayTipo = true;
        r.tipo = Db::valueText(q.value(0));
    }
    return r;
}

namespace {
const QString kResolucionOcupada =
    QStringLiteral("Otro usuario está cambiando esta resolución en este momento; intente de nuevo en un momento.");
} // namespace

void guardarResolucionCompania(const QSqlDatabase &db, const QString &compania, const QString &texto)
{
    Db::enTurno(
        [&] {
            Db::Transaction tr(db);
            Db::exec(db, QStringLiteral("UPDATE COMPANIA SET RESOLUCIONFACTURACION = ? WHERE CODIGOCOMPANIA = ?"),
                     {texto, compania.trimmed()});
            tr.commit();
        },
        kResolucionOcupada);
}

void guardarResolucionTipo(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QString &texto)
{
    Db::enTurno(
        [&] {
            Db::Transaction tr(db);
            Db::exec(db,
                     QStringLiteral("UPDATE FORMULARIOIMPUTACION SET RESOLUCIONFACTURACION = ? WHERE CODIGOCOMPANIA = ? "
                                    "AND TIPO = 'C' AND TIPOCOMPROBANTE = ?"),
                     {texto, compania.trimmed(), tipo.trimmed()});
            tr.commit();
        },
        kResolucionOcupada);
}

} // namespace FacturaLayouts
