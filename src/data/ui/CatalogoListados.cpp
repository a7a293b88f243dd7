#include "CatalogoListados.h"

#include "Database.h"
#include "PreviewWindow.h"
#include "UserMessage.h"

#include <QMessageBox>

namespace Listados {

namespace {
constexpr double kFila = 4.5;

// Owner's name, title, "Impreso:" with the date and "Pagina" with the page.
double encabezado(Rpt::Report &r, const QSqlDatabase &db, const QString &titulo)
{
    r.setPaper(Rpt::Paper::Letter).setMargins(12, 10, 10, 10);
    r.setTitle(titulo);
    const double ancho = r.contentRectMm().width();
    QString dueno;
    try {
        dueno = Db::valueText(Db::scalar(db, QStringLiteral("SELECT FIRST 1 NOMBRE FROM REGISTRO")));
    } catch (const Db::DbError &) {
    }
    auto &h = r.pageHeader(20);
    h.label(0, 0, ancho, 6, dueno).center().bold().size(11);
    h.label(0, 6, ancho, 6, titulo).center().bold().size(12);
    h.label(0, 13, 16, 5, QStringLiteral("Impreso:"));
    h.printDate(16, 13, 30, 5, QStringLiteral("dd/mm/yyyy"));
    h.pageNumber(ancho - 40, 13, 40, 5, QStringLiteral("Pagina %1")).right();
    return ancho;
}

QString rango(const QString &tabla, const QString &clave, const QString &columnas, bool todas)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columnas, tabla);
    if (!todas)
        sql += QStringLiteral(" WHERE %1 >= ? AND %1 <= ?").arg(clave);
    return sql + QStringLiteral(" ORDER BY %1").arg(clave);
}

QVariantList valores(const QString &inicial, const QString &final, bool todas)
{
    return todas ? QVariantList{} : QVariantList{inicial, final};
}
} // namespace

Listado cuentas(const QSqlDatabase &db, const QString &inicial, const QString &final, bool todas)
{
    Listado l;
    Rpt::Report &r = l.reporte;
    const double ancho = encabezado(r, db, QStringLiteral("LISTADO DE CUENTAS"));
    auto &c = r.columnHeader(7);
    c.label(0, 0, 26, 5, QStringLiteral("Cuenta")).bold();
    c.label(27, 0, 67, 5, QStringLiteral("Descripciòn")).bold();
    c.label(95, 0, 58, 5, QStringLiteral("Descfripcion Niif")).bold();
    c.label(154, 0, 12, 5, QStringLiteral("Nivel")).bold().center();
    c.label(167, 0, ancho - 167, 5, QStringLiteral("Movimiento")).bold().center();
    c.line(0, 6, ancho, 6);
    auto &d = r.detail(kFila);
    d.field(0, 0, 26, kFila, QStringLiteral("CUENTA"));
    d.field(27, 0, 67, kFila, QStringLiteral("DESCRIPCION")).size(8);
    d.field(95, 0, 58, kFila, QStringLiteral("DESCRIPCIONOI")).size(8);
    d.field(154, 0, 12, kFila, QStringLiteral("NIVEL")).center();
    d.field(167, 0, ancho - 167, kFila, QStringLiteral("MOVIMIENTO")).center();
    const QString cols = QStringLiteral("CUENTA, CUENTANIIF, NIVEL, NIVELNIIF, CODIGOCOMPANIA, DESCRIPCION, DESCRIPCIONOI, "
                                        "TIPCUE, MOVIMIENTO, TIPOAUXILIAR, RECIBETERCERO, RECIBECENTROCOSTO, "
                                        "RECIBETASACAMBIO, RECIBEBLOQUE");
    l.datos = std::make_unique<Rpt::SqlSource>(db, rango(QStringLiteral("PLANUNICOCUENTAS"), QStringLiteral("CUENTA"), cols, todas),
                                               valores(inicial, final, todas));
    return l;
}

Listado centrosCosto(const QSqlDatabase &db, const QString &inicial, const QString &final, bool todas)
{
    Listado l;
    Rpt::Report &r = l.reporte;
    const double ancho = encabezado(r, db, QStringLiteral("LISTADO DE CENTROS DE COSTOS"));
    auto &c = r.columnHeader(7);
    c.label(0, 0, 30, 5, QStringLiteral("Centro")).bold();
    c.label(32, 0, ancho - 32, 5, QStringLiteral("Descripciòn")).bold();
    c.line(0, 6, ancho, 6);
    auto &d = r.detail(kFila);
    d.field(0, 0, 30, kFila, QStringLiteral("CODIGOCENTROCOSTO"));
    d.field(32, 0, ancho - 32, kFila, QStringLiteral("DESCRIPCION"));
    l.datos = std::make_unique<Rpt::SqlSource>(
        db, rango(QStringLiteral("CENTROCOSTO"), QStringLiteral("CODIGOCENTROCOSTO"),
                  QStringLiteral("CODIGOCENTROCOSTO, DESCRIPCION"), todas),
        valores(inicial, final, todas));
    return l;
}

Listado conceptos(const QSqlDatabase &db, const QString &inicial, const QString &final, bool todas)
{
    Listado l;
    Rpt::Report &r = l.reporte;
    const double ancho = encabezado(r, db, QStringLiteral("LISTADO DE CUENTAS"));
    auto &c = r.columnHeader(7);
    c.label(0, 0, 14, 5, QStringLiteral("Codigo")).bold();
    c.label(15, 0, 70, 5, QStringLiteral("Descripciòn")).bold();
    c.label(86, 0, 30, 5, QStringLiteral("Monto")).bold().right();
    c.label(117, 0, 20, 5, QStringLiteral("Porcentaje")).bold().right();
    c.label(140, 0, 26, 5, QStringLiteral("Cuenta")).bold();
    c.label(167, 0, ancho - 167, 5, QStringLiteral("Iva Ret. Teorico")).bold();
    c.line(0, 6, ancho, 6);
    auto &d = r.detail(kFila);
    d.field(0, 0, 14, kFila, QStringLiteral("CODIGOCONCEPTO"));
    d.field(15, 0, 70, kFila, QStringLiteral("DESCRIPCION")).size(8);
    d.field(86, 0, 30, kFila, QStringLiteral("MONTO"), QStringLiteral("###,###.00")).right();
    d.field(117, 0, 20, kFila, QStringLiteral("PORCENTAJE"), QStringLiteral("###,###.0000")).right();
    d.field(140, 0, 26, kFila, QStringLiteral("CUENTA"));
    d.field(167, 0, ancho - 167, kFila, QStringLiteral("CUENTACR"));
    l.datos = std::make_unique<Rpt::SqlSource>(
        db, rango(QStringLiteral("CONCEPTO"), QStringLiteral("CODIGOCONCEPTO"),
                  QStringLiteral("CODIGOCONCEPTO, DESCRIPCION, MONTO, PORCENTAJE, CUENTA, CUENTACR"), todas),
        valores(inicial, final, todas));
    return l;
}

void mostrar(const std::function<Listado()> &preparar, QWidget *parent)
{
    try {
        Listado l = preparar();
        Rpt::PreviewWindow::preview(l.reporte, std::move(l.datos), parent);
    } catch (const Db::DbError &e) {
        QMessageBox::warning(parent, QStringLiteral("Imprimir"), Db::userMessage(e));
    }
}

} // namespace Listados
