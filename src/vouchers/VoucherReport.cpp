#include "VoucherReport.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Engine.h"
#include "Format.h"
#include "MontoEscrito.h"
#include "NombreUsuario.h"
#include "Sinks.h"
#include "TarvoFolder.h"

#include <QHash>
#include <QImage>
#include <QVariantMap>

namespace VoucherReport {

namespace {

using namespace Rpt;

const QString kMoneda = QStringLiteral("#,##0.00");
const QString kNitNoExiste = QStringLiteral("Nit No Existe En Terceros");

// Column positions of the voucher lines (mm from the left margin). Each
// column's texts end kHueco before the next column (and before the frame of
// the headings at kFin).
constexpr double kItem = 0, kCuenta = 10, kNombre = 29, kTercero = 88, kPlaca = 109, kDocumento = 122,
                 kDebito = 143, kCredito = 170, kFin = 195.9, kHueco = 1.5;
constexpr double kAnchoCredito = kFin - kCredito - kHueco;

QString enLetras(double valor)
{
    try {
        return MontoEscrito(valor);
    } catch (const std::exception &) {
        return {};
    }
}

// A label and its value one after the other.
void rotulo(Band &b, double x, double y, double w, const QString &label, double wv, ValueFn value,
            const QString &mask = {})
{
    b.label(x, y, w, 5, label).bold();
    b.expr(x + w, y, wv, 5, std::move(value), mask);
}

} // namespace

Empresa leerEmpresa(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    Empresa e;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NOMBRE, NIT, DV FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania});
    if (Db::next(q)) {
        e.nombre = Db::text(q, 0);
        const double nit = q.value(1).toDouble();
        if (nit > 0)
            e.nit = QStringLiteral("NIT ") + nitConDv(nit, Db::text(q, 2));
    }
    e.tipoDescripcion = Db::valueText(Db::scalar(
        db, QStringLiteral("SELECT DESCRIPCION FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
        {compania, tipo}));
    try {
        QSqlQuery l = Db::exec(db, QStringLiteral("SELECT FIRST 1 LOGO FROM REGISTRO"));
        if (Db::next(l) && !l.value(0).isNull())
            e.logo.loadFromData(l.value(0).toByteArray());
    } catch (const Db::DbError &) {
        // No logo: the heading prints without it.
    }
    return e;
}

QString periodo(const QDate &fecha)
{
    if (!fecha.isValid())
        return {};
    QString mes = Fmt::monthName(fecha.month());
    if (!mes.isEmpty())
        mes[0] = mes[0].toUpper();
    return mes + QLatin1Char('-') + QString::number(fecha.year());
}

QString terceroTexto(double nit, const QString &razonSocial, bool existe)
{
    if (nit == 0)
        return {};
    if (!existe)
        return kNitNoExiste;
    return nitConDigito(nit) + QLatin1Char(' ') + razonSocial;
}

std::unique_ptr<RecordSource> fuente(const QSqlDatabase &db, const Seleccion &s)
{
    const Empresa e = leerEmpresa(db, s.compania, s.tipo);
    QString where = s.porFecha ? QStringLiteral("M.FECHA >= ? AND M.FECHA < ?")
                               : QStringLiteral("M.NUMEROCOMPROBANTE BETWEEN ? AND ?");
    QVariantList values = {s.compania, s.tipo};
    if (s.porFecha)
        values << QDateTime(s.fechaDesde, QTime(0, 0)) << QDateTime(s.fechaHasta.addDays(1), QTime(0, 0));
    else
        values << s.desde << s.hasta;
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT M.NUMEROCOMPROBANTE, M.FECHA, M.ITEM, M.CUENTA, P.DESCRIPCION, M.DETALLE, M.NIT, M.TIPO, "
                       "M.VALOR, M.CODIGOCENTROCOSTO, M.PLACA, M.DOCUMENTO, M.CODIGOUSUARIO, MO.DESCRIPCION, M.TASA, "
                       "M.VALOROTRAMONEDA, P.RECIBETASACAMBIO, T.NIT, T.RAZONSOCIAL, C.DESCRIPCION "
                       "FROM MOVIMIENTOCONTABLE M "
                       "LEFT JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA "
                       "LEFT JOIN MONEDA MO ON MO.CODIGOMONEDA = M.CODIGOMONEDA "
                       "LEFT JOIN TERCEROS T ON T.NIT = M.NIT "
                       "LEFT JOIN COMPROBANTECONTABLE C ON C.CODIGOCOMPANIA = M.CODIGOCOMPANIA AND "
                       "C.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE AND C.NUMEROCOMPROBANTE = M.NUMEROCOMPROBANTE "
                       "AND C.FECHA = M.FECHA "
                       "WHERE M.CODIGOCOMPANIA = ? AND M.CODIGOTIPOCOMPROBANTE = ? AND ")
            + where + QStringLiteral(" ORDER BY M.NUMEROCOMPROBANTE, M.FECHA, M.ITEM"),
        values);
    QVector<QVariantMap> rows;
    while (Db::next(q)) {
        QVariantMap r;
        const double nit = q.value(6).toDouble();
        const bool debito = Db::text(q, 7) == QLatin1String("D");
        const double valor = q.value(8).toDouble();
        r[QStringLiteral("NUMERO")] = q.value(0).toInt();
        r[QStringLiteral("FECHA")] = q.value(1).toDateTime().date();
        r[QStringLiteral("ITEM")] = q.value(2).toInt();
        r[QStringLiteral("CUENTA")] = Db::text(q, 3);
        r[QStringLiteral("NOMBRECUENTA")] = Db::text(q, 4);
        r[QStringLiteral("DETALLE")] = Db::text(q, 5);
        r[QStringLiteral("NIT")] = nit;
        r[QStringLiteral("TERCERO")] = terceroTexto(nit, Db::text(q, 18), !q.value(17).isNull());
        r[QStringLiteral("DEBITO")] = debito ? valor : 0.0;
        r[QStringLiteral("CREDITO")] = debito ? 0.0 : valor;
        r[QStringLiteral("CENTROCOSTO")] = Db::text(q, 9);
        r[QStringLiteral("PLACA")] = Db::text(q, 10);
        r[QStringLiteral("DOCUMENTO")] = Db::text(q, 11);
        r[QStringLiteral("USUARIO")] = q.value(12).toInt();
        r[QStringLiteral("MONEDA")] = Db::text(q, 13);
        r[QStringLiteral("TASA")] = q.value(14).toDouble();
        r[QStringLiteral("VALOROTRAMONEDA")] = q.value(15).toDouble();
        r[QStringLiteral("OTRAMONEDA")] = Db::text(q, 16) == QLatin1String("S");
        r[QStringLiteral("REVELACIONES")] = Db::blobText(q, 19);
        rows.append(r);
    }

    // What each voucher prints once: its third party (the first line that
    // names one), who recorded it and its totals.
    QHash<QString, QString> usuarios;
    int i = 0;
    while (i < rows.size()) {
        int j = i;
        const QVariant numero = rows[i][QStringLiteral("NUMERO")];
        const QVariant fecha = rows[i][QStringLiteral("FECHA")];
        double debitos = 0, creditos = 0;
        QString tercero;
        while (j < rows.size() && rows[j][QStringLiteral("NUMERO")] == numero && rows[j][QStringLiteral("FECHA")] == fecha) {
            debitos += rows[j][QStringLiteral("DEBITO")].toDouble();
            creditos += rows[j][QStringLiteral("CREDITO")].toDouble();
            if (tercero.isEmpty())
                tercero = rows[j][QStringLiteral("TERCERO")].toString();
            ++j;
        }
        const QString codigoUsuario = rows[i][QStringLiteral("USUARIO")].toString();
        if (!usuarios.contains(codigoUsuario)) {
            QString nombre = NombreUsuario(db, codigoUsuario);
            if (s.porFecha && nombre == kUsuarioNoRegistrado)
                nombre = QStringLiteral("Administrador");
            usuarios.insert(codigoUsuario, nombre.trimmed());
        }
        const bool cuadra = Fmt::formatFloat(kMoneda, debitos) == Fmt::formatFloat(kMoneda, creditos);
        for (int k = i; k < j; ++k) {
            QVariantMap &r = rows[k];
            r[QStringLiteral("EMPRESA")] = e.nombre;
            r[QStringLiteral("EMPRESANIT")] = e.nit;
            r[QStringLiteral("TIPODESCRIPCION")] = e.tipoDescripcion;
            r[QStringLiteral("TIPO")] = s.tipo;
            r[QStringLiteral("PERIODO")] = QStringLiteral("Periodo : ") + periodo(fecha.toDate());
            r[QStringLiteral("TERCEROCOMPROBANTE")] = tercero;
            r[QStringLiteral("TOTALDEBITOS")] = debitos;
            r[QStringLiteral("TOTALCREDITOS")] = creditos;
            r[QStringLiteral("CUADRE")] = cuadra ? QStringLiteral("Ok!") : QStringLiteral("(*)");
            r[QStringLiteral("SON")] = QStringLiteral("Son : ") + enLetras(debitos);
            r[QStringLiteral("ELABORO")] = usuarios.value(codigoUsuario);
        }
        i = j;
    }
    return std::make_unique<ListSource>(rows);
}

Report definicion(const QSqlDatabase &db, const Seleccion &s)
{
    const Empresa e = leerEmpresa(db, s.compania, s.tipo);
    Report rep;
    rep.setTitle(QStringLiteral("Informe de comprobantes"));
    rep.setPaper(Paper::Letter).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);

    // Company, logo, type and period.
    Band &head = rep.pageHeader(24);
    if (!e.logo.isNull())
        head.image(0, 0, 28, 18, e.logo);
    head.field(30, 0, 136, 7, QStringLiteral("EMPRESA")).center().bold().size(13);
    head.field(30, 7, 136, 5, QStringLiteral("EMPRESANIT")).center();
    head.field(30, 12.5, 136, 6, QStringLiteral("TIPODESCRIPCION")).center().bold().size(11);
    head.field(146, 0, 50, 5, QStringLiteral("PERIODO")).right();
    head.line(0, 21, kFin, 21).pen(0.5);

    // Number, date, type and third party of each voucher, each on its own page.
    Group &comprobante = rep.group(QStringLiteral("COMPROBANTE"), [](const Record &r) {
        return QVariant(r.text(QStringLiteral("NUMERO")) + QLatin1Char('|') + r.text(QStringLiteral("FECHA")));
    });
    comprobante.newPage().repeatHeader();
    Band &gh = comprobante.header(24);
    gh.label(0, 0, 31, 6, QStringLiteral("Comprobante")).bold().size(10);
    gh.field(32, 0, 30, 6, QStringLiteral("NUMERO")).bold().size(12);
    gh.label(70, 0, 34, 6, QStringLiteral("Fecha Comprobante")).bold();
    gh.field(104, 0, 32, 6, QStringLiteral("FECHA"), QStringLiteral("dd/mmm/yyyy")).size(10);
    gh.label(146, 0, 12, 6, QStringLiteral("Tipo")).bold();
    gh.field(158, 0, 38, 6, QStringLiteral("TIPO")).size(10);
    rotulo(gh, 0, 7.5, 32, QStringLiteral("Tercero"), 163, [](const Record &r) {
        return QVariant(r.text(QStringLiteral("TERCEROCOMPROBANTE")));
    });
    gh.rect(0, 15, kFin, 8).fill(QColor(0xE6, 0xE9, 0xEF)).pen(0.2);
    gh.label(kItem + kHueco, 15, kCuenta - kItem - kHueco, 4, QStringLiteral("Item")).bold().size(7.5);
    gh.label(kCuenta, 15, kNombre - kCuenta - kHueco, 4, QStringLiteral("Cuenta")).bold().size(7.5);
    gh.label(kNombre, 15, kTercero - kNombre - kHueco, 4, QStringLiteral("Nombre de la cuenta")).bold().size(7.5);
    gh.label(kNombre, 19, kTercero - kNombre - kHueco, 4, QStringLiteral("Detalle")).italic().size(7.5);
    gh.label(kTercero, 15, kPlaca - kTercero - kHueco, 4, QStringLiteral("Tercero")).bold().size(7.5);
    gh.label(kPlaca, 15, kDocumento - kPlaca - kHueco, 4, QStringLiteral("Placa")).bold().size(7.5);
    gh.label(kDocumento, 15, kDebito - kDocumento - kHueco, 4, QStringLiteral("Documento")).bold().size(7.5);
    gh.label(kDebito, 15, kCredito - kDebito - kHueco, 4, QStringLiteral("DEBITO")).bold().right().size(7.5);
    gh.label(kCredito, 15, kAnchoCredito, 4, QStringLiteral("CREDITO")).bold().right().size(7.5);

    Band &line = rep.detail(8.6);
    line.field(kItem + kHueco, 0.3, kCuenta - kItem - kHueco, 4, QStringLiteral("ITEM"));
    line.field(kCuenta, 0.3, kNombre - kCuenta - kHueco, 4, QStringLiteral("CUENTA"));
    line.field(kNombre, 0.3, kTercero - kNombre - kHueco, 4, QStringLiteral("NOMBRECUENTA")).size(7);
    line.field(kNombre, 4.3, kDebito - kNombre - kHueco, 4, QStringLiteral("DETALLE")).italic().size(7).color(QColor(0x33, 0x33, 0x55));
    line.field(kTercero, 0.3, kPlaca - kTercero - kHueco, 4, QStringLiteral("NIT"), QStringLiteral("###,###.")).size(7.5);
    line.field(kPlaca, 0.3, kDocumento - kPlaca - kHueco, 4, QStringLiteral("PLACA")).size(7.5);
    line.field(kDocumento, 0.3, kDebito - kDocumento - kHueco, 4, QStringLiteral("DOCUMENTO")).size(7.5);
    line.expr(kDebito, 0.3, kCredito - kDebito - kHueco, 4, [](const Record &r) {
        return r.number(QStringLiteral("DEBITO")) != 0 ? QVariant(r.number(QStringLiteral("DEBITO"))) : QVariant();
    }, kMoneda).right();
    line.expr(kCredito, 0.3, kAnchoCredito, 4, [](const Record &r) {
        return r.number(QStringLiteral("CREDITO")) != 0 ? QVariant(r.number(QStringLiteral("CREDITO"))) : QVariant();
    }, kMoneda).right();
    line.line(0, 8.5, kFin, 8.5).pen(0.1).color(QColor(0xBB, 0xBB, 0xBB));

    // Currency, rate and foreign amount under each line of a foreign-currency account.
    SubDetail &om = rep.subDetail([](const Record &master) -> std::unique_ptr<RecordSource> {
        if (!master.value(QStringLiteral("OTRAMONEDA")).toBool())
            return nullptr;
        const bool debito = master.number(QStringLiteral("DEBITO")) != 0;
        const double ajena = master.number(QStringLiteral("VALOROTRAMONEDA"));
        return std::make_unique<ListSource>(QVector<QVariantMap>{QVariantMap{
            {QStringLiteral("MONEDATEXTO"), QStringLiteral("Moneda: %1   Tasa: %2").arg(
                master.text(QStringLiteral("MONEDA")), Fmt::formatFloat(kMoneda, master.number(QStringLiteral("TASA"))))},
            {QStringLiteral("OMDEBITO"), debito ? QVariant(ajena) : QVariant()},
            {QStringLiteral("OMCREDITO"), debito ? QVariant() : QVariant(ajena)}}});
    });
    Band &omLine = om.detail(4.5);
    omLine.field(kNombre, 0, 100, 4, QStringLiteral("MONEDATEXTO")).italic().size(7);
    omLine.field(kDebito, 0, kCredito - kDebito - kHueco, 4, QStringLiteral("OMDEBITO"), kMoneda).italic().size(7).right();
    omLine.field(kCredito, 0, kAnchoCredito, 4, QStringLiteral("OMCREDITO"), kMoneda).italic().size(7).right();

    // Totals, amount in words, who recorded it, signatures, disclosures.
    Band &foot = comprobante.footer(64);
    foot.line(kDebito, 0.8, kFin, 0.8).pen(0.4);
    foot.label(kTercero, 1.5, 36, 5.5, QStringLiteral("Total ")).bold().right().size(9);
    foot.field(kDocumento, 1.5, 17, 5.5, QStringLiteral("CUADRE")).bold().center().size(9);
    foot.field(kDebito, 1.5, kCredito - kDebito - kHueco, 5.5, QStringLiteral("TOTALDEBITOS"), kMoneda).bold().right().size(9);
    foot.field(kCredito, 1.5, kAnchoCredito, 5.5, QStringLiteral("TOTALCREDITOS"), kMoneda).bold().right().size(9);
    foot.memo(0, 9, kFin, 5, QStringLiteral("SON")).bold();
    const double w = (kFin - 8) / 3;
    const QStringList firmas = {QStringLiteral("ELABORADOR POR"), QStringLiteral("AUTORIZADO POR"), QStringLiteral("RECIBIDO")};
    for (int k = 0; k < 3; ++k) {
        const double x = k * (w + 4);
        foot.rect(x, 17, w, 24).pen(0.3);
        foot.line(x + 5, 34, x + w - 5, 34).pen(0.2);
        foot.label(x, 35, w, 5, firmas.at(k)).bold().center().size(7.5);
    }
    foot.field(2, 29, w - 4, 4.5, QStringLiteral("ELABORO")).center().size(8);
    foot.label(0, 43, 30, 5, QStringLiteral("Revelaciones :")).bold();
    foot.memo(0, 48, kFin, 5, QStringLiteral("REVELACIONES"));

    Band &pie = rep.pageFooter(7);
    pie.line(0, 1, kFin, 1).pen(0.2);
    pie.printDate(0, 2, 80, 4.5, QStringLiteral("dd/mm/yyyy hh:nn")).size(7);
    pie.pageNumber(116, 2, 80, 4.5).right().size(7);
    return rep;
}

Report definicionTirilla(const QSqlDatabase &db, const Seleccion &s)
{
    const Empresa e = leerEmpresa(db, s.compania, s.tipo);
    // A roll 80 mm wide; each voucher starts a new piece.
    constexpr double kAncho = 72, kMitad = kAncho / 2;
    Report rep;
    rep.setTitle(QStringLiteral("COMPROBANTE CONTABLE"));
    rep.setPaperSize(80, 200).setMargins(4, 4, 4, 4);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7);

    // The company's name takes two lines when it needs them.
    Band &head = rep.pageHeader(25);
    head.label(0, 0, kAncho, 9, e.nombre).center().bold().size(8.5).wrap();
    head.label(0, 9, kAncho, 4, e.nit).center();
    head.label(0, 13, kAncho, 5, QStringLiteral("COMPROBANTE CONTABLE")).center().bold().size(9);
    head.label(0, 18, kAncho, 4, e.tipoDescripcion).center();
    head.line(0, 23.5, kAncho, 23.5).pen(0.3);

    Group &comprobante = rep.group(QStringLiteral("COMPROBANTE"), [](const Record &r) {
        return QVariant(r.text(QStringLiteral("NUMERO")) + QLatin1Char('|') + r.text(QStringLiteral("FECHA")));
    });
    comprobante.newPage().repeatHeader();
    Band &gh = comprobante.header(27);
    gh.label(0, 0, 24, 5, QStringLiteral("Comprobante")).bold();
    gh.field(24, 0, 22, 5, QStringLiteral("NUMERO")).bold().size(9);
    gh.label(46, 0, 9, 5, QStringLiteral("Tipo")).bold();
    gh.field(55, 0, 17, 5, QStringLiteral("TIPO"));
    gh.label(0, 5, 30, 4.5, QStringLiteral("Fecha Comprobante")).bold();
    gh.field(30, 5, 24, 4.5, QStringLiteral("FECHA"), QStringLiteral("dd/mmm/yyyy"));
    gh.field(0, 9.5, kAncho, 4.5, QStringLiteral("PERIODO"));
    gh.label(0, 14, 14, 4.5, QStringLiteral("Tercero")).bold();
    gh.memo(14, 14, kAncho - 14, 4.5, QStringLiteral("TERCEROCOMPROBANTE"));
    gh.line(0, 20, kAncho, 20).pen(0.2);
    gh.label(0, 21, kMitad, 4, QStringLiteral("Cuenta / Detalle")).bold();
    gh.label(kMitad, 21, kMitad / 2, 4, QStringLiteral("DEBITO")).bold().right();
    gh.label(kMitad + kMitad / 2, 21, kMitad / 2, 4, QStringLiteral("CREDITO")).bold().right();
    gh.line(0, 26, kAncho, 26).pen(0.2);

    Band &line = rep.detail(13);
    line.field(0, 0, 6, 4, QStringLiteral("ITEM"));
    line.field(6, 0, 18, 4, QStringLiteral("CUENTA"));
    line.field(24, 0, kAncho - 24, 4, QStringLiteral("NOMBRECUENTA")).size(6.5);
    line.field(0, 4, kAncho, 4, QStringLiteral("DETALLE")).italic().size(6.5);
    line.expr(0, 8, kMitad, 4, [](const Record &r) {
        return QVariant(r.text(QStringLiteral("DOCUMENTO")) + QLatin1Char(' ') + r.text(QStringLiteral("PLACA")));
    }).size(6.5);
    line.expr(kMitad, 8, kMitad / 2, 4, [](const Record &r) {
        return r.number(QStringLiteral("DEBITO")) != 0 ? QVariant(r.number(QStringLiteral("DEBITO"))) : QVariant();
    }, kMoneda).right();
    line.expr(kMitad + kMitad / 2, 8, kMitad / 2, 4, [](const Record &r) {
        return r.number(QStringLiteral("CREDITO")) != 0 ? QVariant(r.number(QStringLiteral("CREDITO"))) : QVariant();
    }, kMoneda).right();
    line.line(0, 12.6, kAncho, 12.6).pen(0.1).color(QColor(0xBB, 0xBB, 0xBB));

    Band &foot = comprobante.footer(62);
    foot.label(0, 1, 14, 5, QStringLiteral("Total ")).bold();
    foot.field(14, 1, 12, 5, QStringLiteral("CUADRE")).bold().center();
    foot.field(kMitad - 10, 1, kMitad / 2 + 10, 5, QStringLiteral("TOTALDEBITOS"), kMoneda).bold().right();
    foot.field(kMitad + kMitad / 2, 1, kMitad / 2, 5, QStringLiteral("TOTALCREDITOS"), kMoneda).bold().right();
    foot.memo(0, 7, kAncho, 4, QStringLiteral("SON")).bold();
    foot.field(0, 13, kAncho, 4, QStringLiteral("ELABORO")).center();
    const QStringList firmas = {QStringLiteral("ELABORADOR POR"), QStringLiteral("AUTORIZADO POR"), QStringLiteral("RECIBIDO")};
    for (int k = 0; k < 3; ++k) {
        const double y = 23 + k * 10;
        foot.line(8, y, kAncho - 8, y).pen(0.2);
        foot.label(0, y + 0.5, kAncho, 4, firmas.at(k)).bold().center().size(6.5);
    }
    foot.label(0, 53, 30, 4, QStringLiteral("Revelaciones :")).bold();
    foot.memo(0, 57, kAncho, 4, QStringLiteral("REVELACIONES"));
    return rep;
}

bool imprimirTirilla(const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error)
{
    std::unique_ptr<RecordSource> src = fuente(db, s);
    if (!src->next()) {
        if (error)
            *error = QStringLiteral("No hay comprobantes %1 en la selección").arg(s.tipo);
        return false;
    }
    src->rewind();
    return renderToFile(definicionTirilla(db, s), *src, path, error);
}

std::unique_ptr<RecordSource> fuenteUsados(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    const Empresa e = leerEmpresa(db, compania, tipo);
    const int ano = Db::valueText(Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                             {compania}))
                        .toInt();
    const QString key = QStringLiteral("M.CODIGOCOMPANIA = C.CODIGOCOMPANIA AND M.CODIGOTIPOCOMPROBANTE = "
                                       "C.CODIGOTIPOCOMPROBANTE AND M.NUMEROCOMPROBANTE = C.NUMEROCOMPROBANTE");
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT C.FECHA, C.NUMEROCOMPROBANTE, "
                       "(SELECT SUM(M.VALOR) FROM MOVIMIENTOCONTABLE M WHERE %1 AND M.TIPO = 'D'), "
                       "(SELECT SUM(M.VALOR) FROM MOVIMIENTOCONTABLE M WHERE %1 AND M.TIPO = 'C'), "
                       "(SELECT FIRST 1 M.NIT FROM MOVIMIENTOCONTABLE M WHERE %1 ORDER BY M.ITEM) "
                       "FROM COMPROBANTECONTABLE C WHERE C.CODIGOCOMPANIA = ? AND C.CODIGOTIPOCOMPROBANTE = ? "
                       "AND C.FECHA >= ? AND C.FECHA < ? ORDER BY C.CODIGOCOMPANIA, C.FECHA, C.NUMEROCOMPROBANTE")
            .arg(key),
        {compania, tipo, QDateTime(QDate(ano, 1, 1), QTime(0, 0)), QDateTime(QDate(ano + 1, 1, 1), QTime(0, 0))});
    QHash<double, QString> nombres;
    QVector<QVariantMap> rows;
    while (Db::next(q)) {
        const double nit = q.value(4).toDouble();
        if (!nombres.contains(nit)) {
            const QVariant n = Db::scalar(db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"), {nit});
            nombres.insert(nit, n.isValid() ? Db::valueText(n) : QStringLiteral("Sin beneficiario"));
        }
        const double db_ = q.value(2).toDouble(), cr = q.value(3).toDouble();
        rows.append(QVariantMap{{QStringLiteral("FECHA"), q.value(0).toDateTime().date()},
                                {QStringLiteral("NUMERO"), q.value(1).toInt()},
                                {QStringLiteral("BENEFICIARIO"), nombres.value(nit)},
                                {QStringLiteral("DEBITOS"), db_},
                                {QStringLiteral("MARCA"), Fmt::sameAmount(db_, cr) ? QString() : QStringLiteral("*")},
                                {QStringLiteral("EMPRESA"), e.nombre},
                                {QStringLiteral("TIPODESCRIPCION"), e.tipoDescripcion},
                                {QStringLiteral("ANO"), ano}});
    }
    return std::make_unique<ListSource>(rows);
}

Report definicionUsados(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    const Empresa e = leerEmpresa(db, compania, tipo);
    Report rep;
    rep.setTitle(QStringLiteral("Informe de comprobantes Detallado"));
    rep.setPaper(Paper::Letter).setMargins(12, 10, 12, 10);
    Band &head = rep.pageHeader(22);
    head.label(0, 0, 191.9, 7, e.nombre).center().bold().size(12);
    head.label(0, 7, 191.9, 6, QStringLiteral("Informe de comprobantes Detallado")).center().bold().size(10);
    head.label(0, 13, 191.9, 5, e.tipoDescripcion + QStringLiteral(" (") + tipo + QLatin1Char(')')).center();
    head.line(0, 19, 191.9, 19).pen(0.4);
    Band &cols = rep.columnHeader(6);
    cols.label(0, 0, 28, 5, QStringLiteral("Fecha")).bold();
    cols.label(28, 0, 22, 5, QStringLiteral("Número")).bold().right();
    cols.label(56, 0, 90, 5, QStringLiteral("Beneficiario")).bold();
    cols.label(146, 0, 38, 5, QStringLiteral("Débitos")).bold().right();
    Band &d = rep.detail(5);
    d.field(0, 0, 28, 5, QStringLiteral("FECHA"), QStringLiteral("dd-mmm-yyyy"));
    d.field(28, 0, 22, 5, QStringLiteral("NUMERO")).right();
    d.field(56, 0, 90, 5, QStringLiteral("BENEFICIARIO"));
    d.field(146, 0, 38, 5, QStringLiteral("DEBITOS"), QStringLiteral("###,###.00")).right();
    d.field(185, 0, 6, 5, QStringLiteral("MARCA")).bold();
    Band &sum = rep.summary(8);
    sum.line(0, 1, 191.9, 1).pen(0.3);
    sum.label(56, 2, 40, 5, QStringLiteral("Comprobantes:")).bold();
    sum.count(96, 2, 20, 5).right();
    rep.pageFooter(6).pageNumber(111.9, 1, 80, 4.5).right().size(7);
    return rep;
}

bool imprimir(const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error)
{
    std::unique_ptr<RecordSource> src = fuente(db, s);
    if (!src->next()) {
        if (error)
            *error = QStringLiteral("No hay comprobantes %1 en la selección").arg(s.tipo);
        return false;
    }
    src->rewind();
    return renderToFile(definicion(db, s), *src, path, error);
}

QString exportarListado(const QSqlDatabase &db, const Seleccion &s, QString *error)
{
    const QString path = TarvoFolder::file(QStringLiteral("Listado.txt"));
    std::unique_ptr<RecordSource> src = fuente(db, s);
    TextOptions options;
    options.positional = false;
    TextSink sink(path, options);
    const RenderResult r = render(definicion(db, s), *src, sink);
    if (!r.ok) {
        if (error)
            *error = r.error.isEmpty() ? sink.errorString() : r.error;
        return {};
    }
    return path;
}

} // namespace VoucherReport
