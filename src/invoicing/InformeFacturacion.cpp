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
    if (!f.desde.isValid() || !f.hasta.isValid() || f.hasta < f.desde) {
        if (error)
            *error = QStringLiteral("La fecha final no puede ser anterior a la fecha inicial.");
        return nullptr;
    }
    double nit = 0;
    const bool porNit = !f.nit.trimmed().isEmpty();
    if (porNit) {
        QString mensaje;
        if (!validarNit(f.nit, &mensaje, &nit)) {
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
    cabeza.insert(QStringLiteral("NITREGISTRO"),
                  dueno.isNull() ? QString() : Fmt::formatFloat(QStringLiteral("###,###."), dueno.toDouble()));
    cabeza.insert(QStringLiteral("TITULO"), QStringLiteral("Del ") + Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), f.desde)
                                                + QStringLiteral(" al ")
                                                + Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), f.hasta));

    QString sql = QStringLiteral("SELECT F.CONSECUTIVO, F.FECHAFACTURACION, T.RAZONSOCIAL, F.SUBTOTAL, F.VALORIVA, "
                                 "F.TOTAL, F.NIT, F.CODIGOCOMPANIA FROM FACTURACIONFIJAIMP F JOIN TERCEROS T "
                                 "ON T.NIT = F.NIT WHERE F.TIPO = ? AND F.FECHAFACTURACION >= ? AND "
                                 "F.FECHAFACTURACION < ?");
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
        filas.append(m);
    }
    if (filas.isEmpty())
        filas.append(cabeza);   // the heading and zero sums
    return std::make_unique<ListSource>(filas);
}

Report reporte()
{
    const double ancho = 190;   // A4, 10 mm margins
    const QString mascara = QStringLiteral("###,###.");
    Report rep;
    rep.setTitle(QStringLiteral("Relacion Facturas"));
    rep.setPaper(Paper::A4);
    rep.setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    Band &h = rep.pageHeader(34);
    h.image(0, 0, 30, 20, QStringLiteral("LOGO"));
    h.field(32, 0, 120, 7, QStringLiteral("EMPRESA")).bold().size(12);
    h.label(32, 7, 8, 5, QStringLiteral("Nit")).bold();
    h.field(40, 7, 60, 5, QStringLiteral("NITREGISTRO"));
    h.field(32, 13, 120, 6, QStringLiteral("TITULO")).bold().size(10);
    h.pageNumber(ancho - 40, 0, 40, 5).right();
    h.rect(0, 27, ancho, 6).fill(QColor(225, 225, 225));
    h.label(1, 27, 18, 6, QStringLiteral("Factura")).bold();
    h.label(20, 27, 24, 6, QStringLiteral("Fecha Factura")).bold();
    h.label(45, 27, 70, 6, QStringLiteral("Cliente")).bold();
    h.label(115, 27, 25, 6, QStringLiteral("Antes de Iva")).bold().right();
    h.label(140, 27, 24, 6, QStringLiteral("Valor Iva")).bold().right();
    h.label(164, 27, ancho - 165, 6, QStringLiteral("Valor")).bold().right();
    Band &d = rep.detail(5);
    d.printWhen([](const Record &r) { return r.contains(QStringLiteral("FACTURA")); });
    d.field(1, 0, 18, 5, QStringLiteral("FACTURA"));
    d.field(20, 0, 24, 5, QStringLiteral("FECHAFACTURA"), QStringLiteral("dd/mm/yyyy"));
    d.field(45, 0, 70, 5, QStringLiteral("CLIENTE"));
    d.field(115, 0, 25, 5, QStringLiteral("SUBTOTAL"), mascara).right();
    d.field(140, 0, 24, 5, QStringLiteral("VALORIVA"), mascara).right();
    d.field(164, 0, ancho - 165, 5, QStringLiteral("TOTAL"), mascara).right();
    Band &s = rep.summary(8);
    s.line(115, 1, ancho, 1);
    s.sum(115, 2, 25, 5, QStringLiteral("SUBTOTAL"), mascara).right().bold();
    s.sum(140, 2, 24, 5, QStringLiteral("VALORIVA"), mascara).right().bold();
    s.sum(164, 2, ancho - 165, 5, QStringLiteral("TOTAL"), mascara).right().bold();
    return rep;
}

bool imprimir(const QSqlDatabase &db, const Filtro &f, const QString &path, QString *error)
{
    std::unique_ptr<RecordSource> src = fuente(db, f, error);
    if (!src)
        return false;
    return renderToFile(reporte(), *src, path, error);
}

} // namespace InformeFacturacion
