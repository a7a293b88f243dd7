/*
 * Produces the invoice list report. fuente checks the filter, reads the heading values (company
 * name and logo, registrant NIT with check digit, date title) and copies them into every invoice
 * record, where the page header reads them as fields. reporte lays out the header, detail and
 * summary bands over those field names. imprimir runs fuente and renders reporte with its records
 * to a file, stopping if fuente refuses.
 */
#include "InformeFacturacion.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Engine.h"
#include "Format.h"

#include <QDateTime>
#include <QSqlQuery>

using namespace Rpt;

namespace InformeFacturacion {

std::unique_ptr<RecordSource> fuente(const QSqlDatabase &db, const Filtro &f, QString *error)
{
    QVector<QVariantMap> filas;
    // An invalid date gets the same message as reversed dates.
    if (!f.desde.isValid() || !f.hasta.isValid() || f.hasta < f.desde) {
        if (error)
            *error = QStringLiteral("La fecha final no puede ser anterior a la fecha inicial.");
        return nullptr;
    }
    double nit = 0;
    const bool porNit = !f.nit.trimmed().isEmpty();
    if (porNit) {
        QString mensaje;
        // A typed NIT that leerNitConDigito refuses stops here with the message it gives.
        if (!leerNitConDigito(f.nit, &mensaje, &nit)) {
            if (error)
                *error = mensaje;
            return nullptr;
        }
    }

    QVariantMap cabeza;
    QSqlQuery c = Db::exec(db, QStringLiteral("SELECT NOMBRE, LOGO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                           {f.compania.trimmed()});
    if (Db::next(c)) {
        cabeza.insert(QStringLiteral("EMPRESA"), Db::text(c, 0).trimmed());
        cabeza.insert(QStringLiteral("LOGO"), c.value(1).toByteArray());
    }
    const QVariant dueno = Db::scalar(db, QStringLiteral("SELECT FIRST 1 NIT FROM REGISTRO"));
    // NITREGISTRO stays blank when REGISTRO gives no NIT.
    cabeza.insert(QStringLiteral("NITREGISTRO"), dueno.isNull() ? QString() : nitConDigito(dueno.toDouble()));
    cabeza.insert(QStringLiteral("TITULO"), QStringLiteral("Del ") + Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), f.desde)
                                                + QStringLiteral(" al ")
                                                + Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), f.hasta));

    // Filtered by type and dates only: f.compania chooses the heading, so every company's invoices
    // of that type appear, ordered by number and then company.
    QString sql = QStringLiteral("SELECT F.CONSECUTIVO, F.FECHAFACTURACION, T.RAZONSOCIAL, F.SUBTOTAL, F.VALORIVA, "
                                 "F.TOTAL, F.NIT, F.CODIGOCOMPANIA, F.VALORRETFTE, F.VALORRETIVA, F.VALORRETICA, F.VALOR6, "
                                 "F.VALOR21 FROM FACTURACIONFIJAIMP F JOIN TERCEROS T "
                                 "ON T.NIT = F.NIT WHERE F.TIPO = ? AND F.FECHAFACTURACION >= ? AND "
                                 "F.FECHAFACTURACION < ?");
    // Half-open range ending at midnight after hasta, so the last day counts whole.
    QVariantList valores{f.tipo.trimmed(), QDateTime(f.desde, QTime(0, 0)), QDateTime(f.hasta.addDays(1), QTime(0, 0))};
    if (porNit) {
        sql += QStringLiteral(" AND F.NIT = ?");
        valores << nit;
    }
    sql += QStringLiteral(" ORDER BY F.CONSECUTIVO, F.CODIGOCOMPANIA");
    QSqlQuery q = Db::exec(db, sql, valores);
    while (Db::next(q)) {
        QVariantMap m = cabeza;
        m.insert(QStringLiteral("FACTURA"), q.value(0).toInt());
        m.insert(QStringLiteral("FECHAFACTURA"), q.value(1).toDate());
        m.insert(QStringLiteral("CLIENTE"), Db::text(q, 2).trimmed());
        m.insert(QStringLiteral("SUBTOTAL"), q.value(3).toDouble());
        m.insert(QStringLiteral("VALORIVA"), q.value(4).toDouble());
        m.insert(QStringLiteral("TOTAL"), q.value(5).toDouble());
        m.insert(QStringLiteral("NIT"), q.value(6).toDouble());
        // What the booking takes off the value: the three withholdings, and
        // the advance with the discount.
        m.insert(QStringLiteral("RETENCIONES"),
                 Fmt::Round2(Db::number(q, 8) + Db::number(q, 9) + Db::number(q, 10)));
        m.insert(QStringLiteral("ANTICIPODESCUENTO"), Fmt::Round2(Db::number(q, 11) + Db::number(q, 12)));
        filas.append(m);
    }
    if (filas.isEmpty())
        filas.append(cabeza);   // the heading and zero sums
    return std::make_unique<ListSource>(filas);
}

Report reporte()
{
    // 210 mm page width less two 10 mm margins; the last column takes what remains after x = 168,
    // that is 22.
    const double ancho = 190;   // A4, 10 mm margins
    const QString mascara = QStringLiteral("###,###.");
    Report rep;
    rep.setTitle(QStringLiteral("Relacion Facturas"));
    rep.setPaper(Paper::A4);
    rep.setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    Band &h = rep.pageHeader(37);
    h.image(0, 0, 30, 20, QStringLiteral("LOGO"));
    h.field(32, 0, 120, 7, QStringLiteral("EMPRESA")).bold().size(12);
    h.label(32, 7, 8, 5, QStringLiteral("Nit")).bold();
    h.field(40, 7, 60, 5, QStringLiteral("NITREGISTRO"));
    h.field(32, 13, 120, 6, QStringLiteral("TITULO")).bold().size(10);
    h.pageNumber(ancho - 40, 0, 40, 5).right();
    // Columns: each row reads value before VAT + VAT - withholdings -
    // advance and discount = value, as the invoice is booked.
    struct Columna
    {
        double x, ancho;
        const char *titulo;
        const char *campo;
    };
    const Columna columnas[] = {
        {1, 14, "Factura", "FACTURA"},
        {15, 19, "Fecha Factura", "FECHAFACTURA"},
        {35, 46, "Cliente", "CLIENTE"},
        {81, 22, "Antes de Iva", "SUBTOTAL"},
        {103, 21, "Valor Iva", "VALORIVA"},
        {124, 23, "Retenciones", "RETENCIONES"},
        {147, 21, "Anticipo y Descuento", "ANTICIPODESCUENTO"},
        {168, ancho - 168, "Valor", "TOTAL"},
    };
    // Grey band behind the column titles, at the same y (27) and height (9) as their labels.
    h.rect(0, 27, ancho, 9).fill(QColor(225, 225, 225));
    Band &d = rep.detail(5);
    d.printWhen([](const Record &r) { return r.contains(QStringLiteral("FACTURA")); });
    Band &s = rep.summary(8);
    s.line(81, 1, ancho, 1);
    for (const Columna &c : columnas) {
        const QString campo = QLatin1String(c.campo);
        // Columns from x = 81 on are amounts: right-aligned, masked, and summed in the summary
        // band under the line starting at that same x.
        const bool importe = c.x >= 81;
        // Each element is 1 narrower than its column, leaving a gap before the next column.
        Element &t = h.label(c.x, 27, c.ancho - 1, 9, QString::fromUtf8(c.titulo)).bold().wrap();
        if (importe) {
            t.right();
            d.field(c.x, 0, c.ancho - 1, 5, campo, mascara).right();
            s.sum(c.x, 2, c.ancho - 1, 5, campo, mascara).right().bold();
        } else if (campo == QLatin1String("FECHAFACTURA")) {
            d.field(c.x, 0, c.ancho - 1, 5, campo, QStringLiteral("dd/mm/yyyy"));
        } else {
            d.field(c.x, 0, c.ancho - 1, 5, campo);
        }
    }
    return rep;
}

bool imprimir(const QSqlDatabase &db, const Filtro &f, const QString &path, QString *error)
{
    // On refusal fuente has already filled *error.
    std::unique_ptr<RecordSource> src = fuente(db, f, error);
    if (!src)
        return false;
    return renderToFile(reporte(), *src, path, error);
}

} // namespace InformeFacturacion
