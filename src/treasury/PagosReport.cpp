/*
 * Builds the data and page layouts for three prints: a payable printed as a collection account,
 * the same payable printed as an equivalent document, and a company's payment-type plan. fuente
 * runs a single joined query for one payable and turns the row into a map keyed by the names the
 * two layouts read. imprimir uses that source to check that the payable exists, rewinds it, and
 * hands it to renderToFile. fuentePlan reads the payment types and, for each one, the codes of its
 * concepts. Each layout is built new on every call, so no state is kept between prints.
 */
#include "PagosReport.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Engine.h"
#include "Format.h"
#include "Pagos.h"

#include <QSqlQuery>

using namespace Rpt;

namespace PagosReport {

namespace {


} // namespace

std::unique_ptr<RecordSource> fuente(const QSqlDatabase &db, const Seleccion &s)
{
    // The inner join to COMPANIA means a payable whose company has no row gives no record. The
    // LEFT JOIN to TERCEROS still gives a record when the NIT has no supplier row, with the
    // supplier's name, address and phone left null.
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT C.CONSECUTIVO, C.NUMERODOCUMENTO, C.VALOR, C.IVA, C.DETALLE, C.FECHAPAGO, C.NIT, "
                       "C.CODIGOTIPODOCUMENTO, E.NOMBRE, E.NIT, E.DIRECCION, E.CODIGOCIUDAD, T.RAZONSOCIAL, T.DIRECCION, "
                       "T.TELEFONO, E.CODIGOCIUDAD FROM CXP C JOIN COMPANIA E ON E.CODIGOCOMPANIA = C.CODIGOCOMPANIA "
                       "LEFT JOIN TERCEROS T ON T.NIT = C.NIT WHERE C.CODIGOCOMPANIA = ? AND C.CONSECUTIVO = ?"),
        {s.compania.trimmed(), s.cxp});
    QVector<QVariantMap> filas;
    // Only the first matching row is read, so the source holds either no record or one.
    if (Db::next(q)) {
        QVariantMap m;
        const QDate fecha = q.value(5).toDate();
        m[QStringLiteral("CONSECUTIVO")] = q.value(0).toInt();
        // For example, payable 57 gives the title "CUENTA DE COBRO No. 57".
        m[QStringLiteral("TITULO")] = QStringLiteral("CUENTA DE COBRO No. ") + QString::number(q.value(0).toInt());
        m[QStringLiteral("DOCUMENTO")] = Db::text(q, 1).trimmed();
        m[QStringLiteral("VALOR")] = q.value(2).toDouble();
        m[QStringLiteral("IVA")] = q.value(3).toDouble();
        m[QStringLiteral("DETALLE")] = Db::text(q, 4).trimmed();
        m[QStringLiteral("FECHA")] = fecha;
        bool numerica = false;
        // The city code is column 15, the company's CODIGOCIUDAD read as text. If it is not
        // numeric, no CIUDADES lookup is made and the city stays empty.
        const int codigoCiudad = Db::text(q, 15).trimmed().toInt(&numerica);
        const QString ciudad = numerica ? Db::valueText(Db::scalar(db, QStringLiteral("SELECT NOMBRE FROM CIUDADES WHERE "
                                                                                      "CIUDAD = ?"),
                                                                   {codigoCiudad}))
                                              .trimmed()
                                        : QString();
        // With a city, the value is the city, a comma and a space, then the date. With no city,
        // only the date is shown.
        m[QStringLiteral("CIUDADFECHA")] = (ciudad.isEmpty() ? QString() : ciudad + QStringLiteral(", "))
                                           + Fmt::formatDate(QStringLiteral("dd \"de\" MMMM yyyy"), fecha);
        m[QStringLiteral("FECHAEQUIVALENTE")] = Fmt::formatDate(QStringLiteral("MMMM dd \"De\" yyyy"), fecha);
        m[QStringLiteral("TIPO")] = Db::text(q, 7).trimmed();
        m[QStringLiteral("EMPRESA")] = Db::text(q, 8).trimmed();
        // The company NIT is read as a double and printed with its verification digit.
        m[QStringLiteral("EMPRESANIT")] = QStringLiteral("NIT ") + nitConDigito(q.value(9).toDouble());
        m[QStringLiteral("EMPRESADIRECCION")] = Db::text(q, 10).trimmed();
        m[QStringLiteral("PROVEEDOR")] = Db::text(q, 12).trimmed();
        // The supplier's identification comes from CXP.NIT (column 6), not from TERCEROS, so it
        // prints even when the supplier row is missing.
        m[QStringLiteral("PROVEEDORNIT")] = QStringLiteral("Identificación ") + nitConDigito(q.value(6).toDouble());
        m[QStringLiteral("PROVEEDORDIRECCION")] = QStringLiteral("DIRECCIÓN : ") + Db::text(q, 13).trimmed();
        m[QStringLiteral("PROVEEDORTELEFONO")] = QStringLiteral("TELÉFONO : ") + Db::text(q, 14).trimmed();
        // Joins the voucher type code and the payable number; for example, type "CE" and payable
        // 57 give "CE 57".
        m[QStringLiteral("COMPROBANTE")] = Db::text(q, 7).trimmed() + QLatin1Char(' ') + QString::number(q.value(0).toInt());
        filas.append(m);
    }
    return std::make_unique<ListSource>(filas);
}

Report cuentaCobro()
{
    Report rep;
    rep.setTitle(QStringLiteral("Cuenta de Cobro"));
    rep.setPaper(Paper::Letter);
    rep.setMargins(20, 20, 20, 20);
    rep.setFont(QStringLiteral("DejaVu Sans"), 10);
    // Letter paper is 215.9 wide; taking away the 20 and 20 side margins leaves 175.9 for
    // full-width fields.
    const double ancho = 175.9;
    Band &b = rep.detail(150);
    // Each record starts on a new page, inside a 150-high detail band.
    b.newPage();
    b.field(0, 0, ancho, 9, QStringLiteral("TITULO")).center().bold().size(14);
    b.field(0, 14, ancho, 6, QStringLiteral("CIUDADFECHA"));
    b.field(0, 28, ancho, 6, QStringLiteral("EMPRESA")).center().bold();
    b.field(0, 34, ancho, 6, QStringLiteral("EMPRESANIT")).center();
    b.label(0, 44, ancho, 6, QStringLiteral("DEBE A:")).center();
    b.label(0, 54, ancho, 6, QStringLiteral("PROVEEDOR")).center().bold();
    b.field(0, 60, ancho, 6, QStringLiteral("PROVEEDOR")).center().bold();
    b.field(0, 66, ancho, 6, QStringLiteral("PROVEEDORNIT")).center();
    b.label(0, 80, 45, 6, QStringLiteral("POR COMCEPTO DE :")).bold();
    b.memo(45, 80, ancho - 45, 6, QStringLiteral("DETALLE"));
    b.label(0, 92, 45, 6, QStringLiteral("VALOR :")).bold();
    // The value is printed with thousands separators and two decimals.
    b.field(45, 92, 60, 6, QStringLiteral("VALOR"), QStringLiteral("###,###.00"));
    b.field(0, 120, ancho, 6, QStringLiteral("PROVEEDORDIRECCION"));
    b.field(0, 126, ancho, 6, QStringLiteral("PROVEEDORTELEFONO"));
    // Draws a rule 80 wide at height 118, just above the supplier's address and phone at 120 and
    // 126.
    b.line(0, 118, 80, 118);
    return rep;
}

Report documentoEquivalente()
{
    Report rep;
    rep.setTitle(QStringLiteral("Documento Equivalente a Factura"));
    rep.setPaper(Paper::Letter);
    rep.setMargins(20, 20, 20, 20);
    rep.setFont(QStringLiteral("DejaVu Sans"), 10);
    const double ancho = 175.9;
    Band &b = rep.detail(120);
    b.newPage();
    b.label(0, 0, ancho, 9, QStringLiteral("DOCUMENTO EQUIVALENTE A FACTURA")).center().bold().size(13);
    b.field(0, 12, ancho, 6, QStringLiteral("EMPRESA")).center().bold();
    b.field(0, 18, ancho, 6, QStringLiteral("EMPRESANIT")).center();
    b.field(0, 28, 100, 6, QStringLiteral("FECHAEQUIVALENTE"));
    // This field runs from 110 to the right edge (width 65.9) and is right-aligned, beside the
    // date, which takes the first 100.
    b.field(110, 28, ancho - 110, 6, QStringLiteral("COMPROBANTE")).right().bold();
    b.field(0, 40, ancho, 6, QStringLiteral("PROVEEDOR")).bold();
    b.field(0, 46, ancho, 6, QStringLiteral("PROVEEDORNIT"));
    b.label(0, 58, 45, 6, QStringLiteral("POR COMCEPTO DE :")).bold();
    b.memo(45, 58, ancho - 45, 6, QStringLiteral("DETALLE"));
    b.label(0, 70, 45, 6, QStringLiteral("VALOR :")).bold();
    b.field(45, 70, 60, 6, QStringLiteral("VALOR"), QStringLiteral("###,###.00"));
    return rep;
}

namespace {

// Both document prints go through here. The next() call used to check for a record also advances
// the source, so rewind() puts it back at the start before rendering. An empty source returns
// false with a message naming the payable.
bool imprimir(const Report &rep, const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error)
{
    std::unique_ptr<RecordSource> src = fuente(db, s);
    if (!src->next()) {
        if (error)
            *error = QStringLiteral("No existe la cuenta por pagar %1").arg(s.cxp);
        return false;
    }
    src->rewind();
    return renderToFile(rep, *src, path, error);
}

} // namespace

bool imprimirCuentaCobro(const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error)
{
    return imprimir(cuentaCobro(), db, s, path, error);
}

bool imprimirDocumentoEquivalente(const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error)
{
    return imprimir(documentoEquivalente(), db, s, path, error);
}

std::unique_ptr<RecordSource> fuentePlan(const QSqlDatabase &db, const QString &compania)
{
    QVector<QVariantMap> filas;
    // Produces one row per payment type, in the order tiposPago returns them, and runs one concept
    // lookup for each type.
    for (const Pagos::TipoPago &t : Pagos::tiposPago(db, compania)) {
        QStringList codigos;
        for (const Pagos::ConceptoTipo &c : Pagos::conceptosDelTipo(db, compania, t.item, t.tipo))
            codigos << c.codigo;
        QVariantMap m;
        m[QStringLiteral("ITEM")] = t.item;
        m[QStringLiteral("TIPO")] = t.tipo;
        m[QStringLiteral("DESCRIPCION")] = t.descripcion;
        m[QStringLiteral("CUENTADB")] = t.cuentaDb;
        m[QStringLiteral("CUENTAIVA")] = t.cuentaIva;
        m[QStringLiteral("CUENTACR")] = t.cuentaCr;
        // For example, concepts "01" and "05" give "01, 05"; a type with no concepts gives an
        // empty string.
        m[QStringLiteral("CONCEPTOS")] = codigos.join(QStringLiteral(", "));
        filas.append(m);
    }
    return std::make_unique<ListSource>(filas);
}

Report planImputacion()
{
    Report rep;
    rep.setTitle(QStringLiteral("Plan Imputacion"));
    rep.setPaper(Paper::Letter);
    rep.setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    // The 14-high header holds the title at 0 to 7 and the column captions at 8 to 13. Their x
    // positions and widths match the detail fields below, and they add up to 195.9, which is 215.9
    // minus the 10 and 10 margins.
    Band &h = rep.pageHeader(14);
    h.label(0, 0, 195.9, 7, QStringLiteral("Plan Imputacion")).center().bold().size(12);
    h.label(0, 8, 12, 5, QStringLiteral("Item")).bold();
    h.label(12, 8, 8, 5, QStringLiteral("Tipo")).bold();
    h.label(20, 8, 62, 5, QStringLiteral("Tipo De Pago")).bold();
    h.label(82, 8, 24, 5, QStringLiteral("Cuenta Debito")).bold();
    h.label(106, 8, 24, 5, QStringLiteral("Cuenta Iva")).bold();
    h.label(130, 8, 24, 5, QStringLiteral("Cuenta Credito")).bold();
    h.label(154, 8, 41.9, 5, QStringLiteral("Retenciones")).bold();
    Band &d = rep.detail(5);
    d.field(0, 0, 12, 5, QStringLiteral("ITEM"));
    d.field(12, 0, 8, 5, QStringLiteral("TIPO"));
    d.field(20, 0, 62, 5, QStringLiteral("DESCRIPCION"));
    d.field(82, 0, 24, 5, QStringLiteral("CUENTADB"));
    d.field(106, 0, 24, 5, QStringLiteral("CUENTAIVA"));
    d.field(130, 0, 24, 5, QStringLiteral("CUENTACR"));
    d.field(154, 0, 41.9, 5, QStringLiteral("CONCEPTOS"));
    // The page number sits right-aligned in the last 59.9 of the 195.9 width.
    rep.pageFooter(6).pageNumber(136, 1, 59.9, 5).right();
    return rep;
}

// There is no existence check here, so a company with no payment types still renders a print with
// only headers and footers.
bool imprimirPlan(const QSqlDatabase &db, const QString &compania, const QString &path, QString *error)
{
    std::unique_ptr<RecordSource> src = fuentePlan(db, compania);
    return renderToFile(planImputacion(), *src, path, error);
}

} // namespace PagosReport
