#include "UserListings.h"

#include "UserAdmin.h"

namespace UserListings {

namespace {
constexpr double kRowMm = 5;

ReportJob job(Rpt::Report report, const QSqlDatabase &db, const QString &sql)
{
    ReportJob j;
    j.report = std::make_shared<Rpt::Report>(std::move(report));
    // The connection is looked up again each time the records are opened.
    const QString connection = db.connectionName();
    j.source = [connection, sql]() -> std::unique_ptr<Rpt::RecordSource> {
        return std::make_unique<Rpt::SqlSource>(QSqlDatabase::database(connection, false), sql);
    };
    return j;
}

void titleAndFooter(Rpt::Report &r, const QString &title, double width)
{
    r.setTitle(title);
    r.pageHeader(12).label(0, 0, width, 8, title).center().bold().size(13);
    r.pageFooter(8).pageNumber(0, 2, width, 5, QStringLiteral("Page %1")).right().size(8);
}
} // namespace

QString positionRuler(int width)
{
    QString out;
    for (int k = 1; k <= width; ++k)
        out += k % 10 == 0 ? QChar(u'0' + (k / 10) % 10) : (k % 5 == 0 ? QLatin1Char('+') : QLatin1Char('.'));
    return out;
}

ReportJob menu(const QSqlDatabase &db)
{
    Rpt::Report r;
    r.setPaper(Rpt::Paper::Letter, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    const double width = r.contentRectMm().width();
    titleAndFooter(r, QStringLiteral("MENU DEL SISTEMA"), width);
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    constexpr double kOpcionesX = 20;
    constexpr double kMonoPoints = 5.5;   // 200 characters in about 234 mm

    auto &head = r.columnHeader(11);
    head.label(0, 0, 18, 5, QStringLiteral("CODIGO")).bold();
    head.label(kOpcionesX, 0, width - kOpcionesX, 5, QStringLiteral("OPCIONES")).bold();
    head.label(kOpcionesX, 5, width - kOpcionesX, 4, positionRuler(UserAdmin::kOpcionesWidth))
        .family(mono).size(kMonoPoints).color(Qt::darkGray);
    head.line(0, 10.5, width, 10.5);

    auto &row = r.detail(kRowMm);
    row.field(0, 0, 14, kRowMm, QStringLiteral("CODIGOUSUARIO")).right();
    row.field(kOpcionesX, 0, width - kOpcionesX, kRowMm, QStringLiteral("OPCIONES")).family(mono).size(kMonoPoints);
    return job(std::move(r), db, QStringLiteral("SELECT CODIGOUSUARIO, OPCIONES FROM MENU ORDER BY CODIGOUSUARIO"));
}

ReportJob users(const QSqlDatabase &db)
{
    Rpt::Report r;
    r.setPaper(Rpt::Paper::Letter).setMargins(10, 10, 10, 10);
    const double width = r.contentRectMm().width();
    titleAndFooter(r, QStringLiteral("USUARIOS DEL SISTEMA"), width);

    struct Column { const char *title; const char *field; double x; double w; bool right; };
    static const Column columns[] = {
        {"CODIGO", "CODIGO", 0, 14, true},
        {"NOMBRE", "NOMBRE", 18, 52, false},
        {"CLAVE", "CLAVE", 72, 34, false},
        {"ACTIVO", "ACTIVO", 108, 14, false},
        {"FECHAHORA", "FECHAHORA", 124, 34, false},
        {"FECHAVENCIMIENTO", "FECHAVENCIMIENTO", 159, 37, false},
    };
    auto &head = r.columnHeader(7);
    auto &row = r.detail(kRowMm);
    for (const Column &c : columns) {
        auto &h = head.label(c.x, 0, c.w, 5, QString::fromLatin1(c.title)).bold().size(8);
        auto &d = row.field(c.x, 0, c.w, kRowMm, QString::fromLatin1(c.field));
        if (c.right) {
            h.right();
            d.right();
        }
    }
    head.line(0, 6, width, 6);
    return job(std::move(r), db,
               QStringLiteral("SELECT CODIGO, NOMBRE, CLAVE, ACTIVO, FECHAHORA, FECHAVENCIMIENTO "
                              "FROM USUARIOS ORDER BY CODIGO"));
}

} // namespace UserListings
