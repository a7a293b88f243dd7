#include "UntTercerosRpt.h"

Rpt::Report TFrmTercerosRpt(const QDateTime &impreso)
{
    Rpt::Report rep;
    rep.setTitle(QStringLiteral("LISTADO DE TERCEROS"))
        .setPaper(Rpt::Paper::Letter)
        .setMargins(10, 10, 10, 10)
        .setFont(QStringLiteral("DejaVu Sans"), 7)
        .setPrintMoment(impreso);

    auto &header = rep.pageHeader(18);
    header.label(0, 0, 196, 7, QStringLiteral("LISTADO DE TERCEROS")).center().bold().size(12);
    header.label(0, 8, 16, 5, QStringLiteral("Impreso:"));
    header.printDate(16, 8, 50, 5, QStringLiteral("dd/mm/yyyy hh:nn"));
    header.pageNumber(136, 8, 60, 5, QStringLiteral("Pagina %1 de %2")).right();
    header.line(0, 17, 196, 17);

    auto &columns = rep.columnHeader(6);
    columns.label(0, 0, 21, 5, QStringLiteral("Nit")).right().bold();
    columns.label(23, 0, 58, 5, QStringLiteral("Razon Social")).bold();
    columns.label(82, 0, 44, 5, QStringLiteral("Dirección")).bold();
    columns.label(127, 0, 23, 5, QStringLiteral("Telefono")).bold();
    columns.label(151, 0, 45, 5, QStringLiteral("Mail")).bold();
    columns.line(0, 5.5, 196, 5.5);

    auto &line = rep.detail(4.5);
    line.field(0, 0, 21, 4.5, QStringLiteral("NIT"), QStringLiteral("###,###.")).right();
    line.field(23, 0, 58, 4.5, QStringLiteral("RAZONSOCIAL"));
    line.field(82, 0, 44, 4.5, QStringLiteral("DIRECCION"));
    line.field(127, 0, 23, 4.5, QStringLiteral("TELEFONO"));
    line.field(151, 0, 45, 4.5, QStringLiteral("EMAIL"));

    auto &summary = rep.summary(8);
    summary.line(0, 1, 196, 1);
    summary.label(0, 2, 40, 5, QStringLiteral("Total terceros:")).bold();
    summary.count(40, 2, 20, 5).bold();
    return rep;
}
