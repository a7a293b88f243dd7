/*
 * Builds the reprint of a cheque with its disbursement voucher on one of several bank forms.
 * fuente reads the egress header once, then the voucher's accounting lines, copying the header
 * fields into every line record and adding the debit and credit totals and the user names.
 * definicion lays out the cheque and voucher heading in the EGRESO group header, the lines as the
 * detail band, and the totals and signatures in the group footer. imprimir checks that the source
 * has a record before rendering. Both fuente and definicion take the form's differences from
 * rasgos(Formato), so a layout flag must be read the same way in both.
 */
#include "ChequeReport.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Engine.h"
#include "Format.h"
#include "MontoEscrito.h"
#include "NombreUsuario.h"

#include <QImage>
#include <QVariantMap>

namespace ChequeReport {

namespace {

using namespace Rpt;

// Masks for the amounts: kCheque is the cheque's asterisk-filled figure; kMonedaCr marks credits
// when they share the debit column.
const QString kMonedaLinea = QStringLiteral("#,###,###.00");
const QString kMonedaCr = QStringLiteral("#,###,###.00CR");
const QString kCheque = QStringLiteral("$*,***,***.00");

// Layout flags of a form; the defaults are the standard sheet, which HojaSinLogo keeps unchanged.
struct Rasgos
{
    bool mediaPagina = false;
    bool leeTes = false;            // MOVIMIENTOCONTABLE_TES when "Egreso Actualizado" is cleared
    bool creditosCr = false;        // credits in the debit column with "CR"
    bool banco = true;              // "Banco :" bank name and branch
    bool nitEmpresa = true;         // the company's NIT
    bool pie = true;                // signature captions, description, who printed
    bool piesUsuario = false;       // only who recorded and who printed
    bool rotulos = true;            // captions before the values
    bool fechaEgreso = true;        // the egress date under the cheque
    bool rotuloFechaEgreso = true;
    bool logo = true;
    QString fechaCheque = QStringLiteral("yyyy  mmm  dd");
};

// The switch has no default, so a Formato without a case gets the standard sheet's flags.
// FormasBanco, BancoGanadero and BancoBogota share one set, differing only in piesUsuario, which
// is on for BancoBogota alone.
Rasgos rasgos(Formato f)
{
    Rasgos r;
    switch (f) {
    case Formato::SinLogoMediaPagina:
        r.mediaPagina = true;
        break;
    case Formato::HojaSinLogo:
        break;
    case Formato::FormasBanco:
    case Formato::BancoGanadero:
    case Formato::BancoBogota:
        r.leeTes = true;
        r.creditosCr = true;
        r.rotuloFechaEgreso = false;
        r.banco = false;
        r.nitEmpresa = false;
        r.pie = false;
        r.piesUsuario = f == Formato::BancoBogota;
        r.logo = false;
        break;
    case Formato::Davivienda:
        r.leeTes = true;
        r.creditosCr = true;
        r.rotulos = false;
        r.fechaCheque = QStringLiteral("yyyy    mmm   dd");
        r.logo = false;
        break;
    case Formato::BancoOccidente:
        r.leeTes = true;
        r.creditosCr = true;
        r.fechaEgreso = false;
        r.logo = false;
        break;
    case Formato::Appenzell:
        r.leeTes = true;
        r.fechaEgreso = false;
        r.logo = false;
        break;
    }
    return r;
}

// Any std::exception from MontoEscrito gives an empty string, so the cheque still prints with the
// words line blank.
QString enLetras(double valor)
{
    try {
        return MontoEscrito(valor);
    } catch (const std::exception &) {
        return {};
    }
}

// Takes the LOGO of the first REGISTRO row; a null value, unreadable data or a Db::DbError leaves
// a null image, which definicion skips.
QImage logoInstalacion(const QSqlDatabase &db)
{
    QImage logo;
    try {
        QSqlQuery l = Db::exec(db, QStringLiteral("SELECT FIRST 1 LOGO FROM REGISTRO"));
        if (Db::next(l) && !l.value(0).isNull())
            logo.loadFromData(l.value(0).toByteArray());
    } catch (const Db::DbError &) {
        // No logo: the form prints without it.
    }
    return logo;
}

// A caption and its value; forms without captions print the value alone.
void rotulo(Band &b, const Rasgos &r, double x, double y, double w, const QString &caption, double wv,
            const QString &field, const QString &mask = {})
{
    // With captions the value starts after the caption's width, e.g. x 70 and w 16 put the value
    // at 86; without captions the value takes the caption's place at x.
    if (r.rotulos)
        b.label(x, y, w, 5, caption).bold();
    b.field(r.rotulos ? x + w : x, y, wv, 5, field, mask);
}

} // namespace

// The order must match Formato, because nombre and formatoPorNombre index this list by int(f). The
// first name keeps its trailing blank.
QStringList nombresFormatos()
{
    return {QStringLiteral("Sin Logo Media Pagina "), QStringLiteral("Hoja sin Logo Cheque"), QStringLiteral("Formas Banco"),
            QStringLiteral("Banco Ganadero"),         QStringLiteral("Banco Bogotá"),         QStringLiteral("Davivienda"),
            QStringLiteral("Banco Occidente"),        QStringLiteral("Appenzell")};
}

QString nombre(Formato f) { return nombresFormatos().at(int(f)); }

// Returns the first name matching after trimming both sides, case-insensitively; *f is written
// only on a match.
bool formatoPorNombre(const QString &texto, Formato *f)
{
    const QStringList nombres = nombresFormatos();
    for (int i = 0; i < nombres.size(); ++i)
        if (nombres.at(i).trimmed().compare(texto.trimmed(), Qt::CaseInsensitive) == 0) {
            *f = Formato(i);
            return true;
        }
    return false;
}

// Example: TIPEGRESOS "CE" and egress rows of types {"CE","NC"} give "CE"; rows of type {"NC"}
// alone give "NC"; {"NC","ND"} without "CE" among them give an empty string.
QString tipoDelEgreso(const QSqlDatabase &db, const QString &compania, int egreso)
{
    const QString preferido = Db::valueText(
        Db::scalar(db, QStringLiteral("SELECT TIPEGRESOS FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}));
    QStringList tipos;
    // The egress rows of the number carry their voucher's type.
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT DISTINCT CODIGOTIPOCOMPROBANTE FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND "
                                          "NUMEROEGRESO = ? AND CODIGOTIPOCOMPROBANTE <> ''"),
                           {compania, egreso});
    while (Db::next(q))
        tipos << Db::text(q, 0);
    if (!preferido.isEmpty() && tipos.contains(preferido))
        return preferido;
    return tipos.size() == 1 ? tipos.first() : QString();
}

std::unique_ptr<RecordSource> fuente(const QSqlDatabase &db, const Seleccion &s)
{
    const Rasgos r = rasgos(s.formato);
    QVariantMap cabecera;
    {
        // s.tipo is bound twice: first for the description's subquery, then for the egress filter,
        // following the order of the placeholders. Only the first matching row is read.
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral("SELECT E.NUMEROEGRESO, E.FECHA, E.FECHAEGRESO, E.NUMEROCHEQUE, E.VALOR, E.CUENTABANCARIA, "
                           "E.NIT, B.SUCURSAL, (SELECT FIRST 1 T.RAZONSOCIAL FROM TERCEROS T WHERE T.NIT = B.NITBANCO), "
                           "(SELECT FIRST 1 T.RAZONSOCIAL FROM TERCEROS T WHERE T.NIT = E.NIT), "
                           "C.NOMBRE, C.NIT, (SELECT FIRST 1 T.DV FROM TERCEROS T WHERE T.NIT = C.NIT), "
                           "(SELECT COUNT(*) FROM TERCEROS T WHERE T.NIT = C.NIT), "
                           "(SELECT FIRST 1 V.DESCRIPCION FROM COMPROBANTECONTABLE V WHERE V.CODIGOCOMPANIA = "
                           "E.CODIGOCOMPANIA AND V.CODIGOTIPOCOMPROBANTE = ? AND V.NUMEROCOMPROBANTE = E.NUMEROEGRESO) "
                           "FROM EGRESOS E JOIN COMPANIA C ON C.CODIGOCOMPANIA = E.CODIGOCOMPANIA "
                           "LEFT JOIN CUENTABANCARIA B ON B.CUENTABANCARIA = E.CUENTABANCARIA "
                           "WHERE E.CODIGOCOMPANIA = ? AND E.CODIGOTIPOCOMPROBANTE = ? AND E.NUMEROEGRESO = ?"),
            {s.tipo, s.compania, s.tipo, s.egreso});
        // No egress: an empty source, which imprimir reports as "Egreso No Existe".
        if (!Db::next(q))
            return std::make_unique<ListSource>(QVector<QVariantMap>{});
        const double valor = q.value(4).toDouble();
        // The beneficiary's NIT is printed with "###,###." only when TERCEROS has no name for it.
        const double nitBeneficiario = q.value(6).toDouble();
        const QString beneficiario = Db::text(q, 9);
        // Column 13 counts the TERCEROS rows for the company's NIT; zero prints "Nit no Existe en
        // Terceros" in place of the NIT with its check digit.
        const double nitEmpresa = q.value(11).toDouble();
        cabecera = {
            {QStringLiteral("EGRESO"), q.value(0).toInt()},
            {QStringLiteral("FECHACHEQUE"), Fmt::formatDate(r.fechaCheque, q.value(1).toDate())},
            {QStringLiteral("FECHAEGRESO"), Fmt::formatDate(QStringLiteral("yyyy mmm dd"), q.value(2).toDate())},
            {QStringLiteral("NUMEROCHEQUE"), q.value(3).toInt()},
            {QStringLiteral("VALOR"), valor},
            {QStringLiteral("VALORCHEQUE"), Fmt::formatFloat(kCheque, valor)},
            {QStringLiteral("ENLETRAS"), enLetras(valor)},
            {QStringLiteral("CUENTABANCARIA"), Db::text(q, 5)},
            {QStringLiteral("BANCO"), Db::text(q, 8) + QStringLiteral(" Suc: ") + Db::text(q, 7)},
            {QStringLiteral("BENEFICIARIO"),
             beneficiario.isEmpty() ? Fmt::formatFloat(QStringLiteral("###,###."), nitBeneficiario) : beneficiario},
            {QStringLiteral("EMPRESA"), Db::text(q, 10)},
            {QStringLiteral("EMPRESANIT"),
             q.value(13).toInt() > 0 ? QStringLiteral("Nit ") + nitConDv(nitEmpresa, Db::text(q, 12))
                                     : QStringLiteral("Nit no Existe en Terceros")},
            {QStringLiteral("DESCRIPCION"), Db::text(q, 14)},
        };
    }

    // Only forms with leeTes read MOVIMIENTOCONTABLE_TES, and only when egresoActualizado is
    // cleared. tabla is always one of the two literals spliced into the query.
    const QString tabla = r.leeTes && !s.egresoActualizado ? QStringLiteral("MOVIMIENTOCONTABLE_TES")
                                                           : QStringLiteral("MOVIMIENTOCONTABLE");
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT ITEM, DETALLE, CUENTA, DOCUMENTO, NIT, TIPO, VALOR, CODIGOUSUARIO FROM %1 "
                                          "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? "
                                          "ORDER BY ITEM")
                               .arg(tabla),
                           {s.compania, s.tipo, s.egreso});
    QVector<QVariantMap> filas;
    QString creador;
    double debitos = 0, creditos = 0;
    while (Db::next(q)) {
        // Each line record starts as a copy of the header, so the group header and footer find the
        // cheque's fields in whatever record they read.
        QVariantMap f = cabecera;
        // Any TIPO other than "D" counts as a credit.
        const bool debito = Db::text(q, 5) == QLatin1String("D");
        const double valor = q.value(6).toDouble();
        (debito ? debitos : creditos) += valor;
        f[QStringLiteral("DETALLE")] = Db::text(q, 1);
        f[QStringLiteral("CUENTA")] = Db::text(q, 2);
        f[QStringLiteral("DOCUMENTO")] = Db::text(q, 3);
        f[QStringLiteral("NIT")] = q.value(4).toDouble();
        // The empty QVariant leaves the other column blank on that line.
        f[QStringLiteral("DEBITO")] = debito ? QVariant(valor) : QVariant();
        f[QStringLiteral("CREDITO")] = debito ? QVariant() : QVariant(valor);
        // "Elaboró" comes from the first line that has a user code.
        if (creador.isEmpty())
            creador = Db::text(q, 7);
        filas.append(f);
    }
    // This record has no CUENTA key, so the detail band's printWhen skips it while the header and
    // footer print, with totals of zero.
    if (filas.isEmpty())
        filas.append(cabecera);   // an egress without lines still prints its cheque
    const QString elaboro = creador.isEmpty() ? QString() : NombreUsuario(db, creador).trimmed();
    const QString impreso = TextoImpresoPor(db, creador, s.usuarioActual);
    // The totals are known only after the loop, so they are written into every record afterwards.
    for (QVariantMap &f : filas) {
        f[QStringLiteral("TOTALDEBITOS")] = debitos;
        f[QStringLiteral("TOTALCREDITOS")] = creditos;
        f[QStringLiteral("ELABORO")] = elaboro;
        f[QStringLiteral("IMPRESOPOR")] = impreso;
    }
    return std::make_unique<ListSource>(filas);
}

Report definicion(const QSqlDatabase &db, const Seleccion &s)
{
    const Rasgos r = rasgos(s.formato);
    Report rep;
    // Trimming drops the trailing blank of "Sin Logo Media Pagina ".
    rep.setTitle(QStringLiteral("Cheque ") + nombre(s.formato).trimmed());
    // Half sheet: letter width (215.9 mm) by half the letter height.
    if (r.mediaPagina)
        rep.setPaperSize(215.9, 139.7);
    else
        rep.setPaper(Paper::Letter);
    rep.setMargins(10, 8, 10, 8);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    // The printable width: 215.9 minus the left and right margins of 10 each.
    const double ancho = 195.9;
    // Vertical room left for the bank's cheque; the voucher starts below it.
    const double cheque = r.mediaPagina ? 60 : 78;   // height of the cheque itself

    // Every record carries the same EGRESO, so the group runs once and starts a new page.
    Group &egreso = rep.group(QStringLiteral("EGRESO"), [](const Record &rec) { return rec.value(QStringLiteral("EGRESO")); });
    egreso.newPage();
    Band &h = egreso.header(cheque + 40);
    // The cheque: date, amount, beneficiary and the amount in words where
    // the bank's form leaves room for them.
    h.field(112, 6, 60, 6, QStringLiteral("FECHACHEQUE")).size(10);
    h.field(148, 14, 47, 6, QStringLiteral("VALORCHEQUE")).bold().right().size(11);
    h.field(18, 23, 125, 6, QStringLiteral("BENEFICIARIO")).size(10);
    h.memo(18, 31, 177, 10, QStringLiteral("ENLETRAS")).size(9);

    // The voucher under it.
    double y = cheque;
    if (r.logo) {
        const QImage logo = logoInstalacion(db);
        if (!logo.isNull())
            h.image(0, y, 26, 14, logo);
    }
    h.field(28, y, 110, 6, QStringLiteral("EMPRESA")).bold().size(10);
    if (r.nitEmpresa)
        h.field(28, y + 6, 110, 5, QStringLiteral("EMPRESANIT"));
    h.label(122, y, 56, 5, QStringLiteral("COMPROBANTE DE EGRESO No. :")).bold();
    h.field(178, y, 17.9, 5, QStringLiteral("EGRESO")).bold().right();
    y += 12;
    if (r.fechaEgreso) {
        // Bank forms without the date caption, and Davivienda without any captions, print the date
        // alone.
        if (r.rotulos && r.rotuloFechaEgreso)
            rotulo(h, r, 0, y, 25, QStringLiteral("Fecha Egreso : "), 40, QStringLiteral("FECHAEGRESO"));
        else
            h.field(0, y, 40, 5, QStringLiteral("FECHAEGRESO"));
    }
    rotulo(h, r, 70, y, 16, QStringLiteral("Cheque  :"), 30, QStringLiteral("NUMEROCHEQUE"));
    rotulo(h, r, 120, y, 16, QStringLiteral("Cuenta  :"), 60, QStringLiteral("CUENTABANCARIA"));
    y += 6;
    if (r.banco)
        rotulo(h, r, 0, y, 16, QStringLiteral("Banco :"), 100, QStringLiteral("BANCO"));
    y += 6;
    rotulo(h, r, 0, y, 24, QStringLiteral("Beneficiario :"), 150, QStringLiteral("BENEFICIARIO"));
    y += 7;
    // Traced for a full sheet: y goes 78, 90, 96, 102, 109, so the header ends at 115 after the
    // column titles.
    h.line(0, y - 0.5, ancho, y - 0.5).pen(0.3);
    // Column positions; kCredito 170 plus its width 25.9 ends at ancho.
    constexpr double kDetalle = 0, kCuenta = 70, kDocumento = 95, kNit = 118, kDebito = 142, kCredito = 170;
    h.label(kDetalle, y, 68, 5, QStringLiteral("Detalle")).bold();
    h.label(kCuenta, y, 24, 5, QStringLiteral("Cuenta")).bold();
    h.label(kDocumento, y, 22, 5, QStringLiteral("Documento")).bold();
    h.label(kNit, y, 22, 5, QStringLiteral("Nit")).bold();
    h.label(kDebito, y, 26, 5, QStringLiteral("Debito")).bold().right();
    h.label(kCredito, y, 25.9, 5, QStringLiteral("Credito")).bold().right();
    h.line(0, y + 5.5, ancho, y + 5.5).pen(0.2);
    h.height(y + 6);

    Band &linea = rep.detail(4.6);
    linea.printWhen([](const Record &rec) { return rec.contains(QStringLiteral("CUENTA")); });
    linea.field(kDetalle, 0, 68, 4.5, QStringLiteral("DETALLE"));
    linea.field(kCuenta, 0, 24, 4.5, QStringLiteral("CUENTA"));
    linea.field(kDocumento, 0, 22, 4.5, QStringLiteral("DOCUMENTO"));
    linea.field(kNit, 0, 22, 4.5, QStringLiteral("NIT"), QStringLiteral("###,###."));
    linea.field(kDebito, 0, 26, 4.5, QStringLiteral("DEBITO"), kMonedaLinea).right();
    // With creditosCr, credits print in the debit column with the "CR" mask. The two fields share
    // a place, but each line sets only one of DEBITO and CREDITO.
    if (r.creditosCr)
        linea.field(kDebito, 0, 26, 4.5, QStringLiteral("CREDITO"), kMonedaCr).right();
    else
        linea.field(kCredito, 0, 25.9, 4.5, QStringLiteral("CREDITO"), kMonedaLinea).right();

    // 42 mm when signatures or "Impreso Por" print, else room only for the totals.
    Band &f = egreso.footer(r.pie || r.piesUsuario ? 42 : 10);
    f.line(kDebito, 0.5, ancho, 0.5).pen(0.3);
    f.field(kDebito, 1, 26, 5, QStringLiteral("TOTALDEBITOS"), kMonedaLinea).bold().right();
    // With credits in the debit column there is no credit column to total.
    if (!r.creditosCr)
        f.field(kCredito, 1, 25.9, 5, QStringLiteral("TOTALCREDITOS"), kMonedaLinea).bold().right();
    if (r.pie) {
        f.field(0, 1, 135, 5, QStringLiteral("DESCRIPCION"));
        const QStringList firmas = {QStringLiteral("ELABORADOR POR"), QStringLiteral("AUTORIZADO POR"),
                                    QStringLiteral("RECIBIDO"), QStringLiteral("REVISADO")};
        // w = (195.9 − 9) / 4 = 46.725. The boxes start at 0, 49.725, 99.45 and 149.175 with 3 mm
        // gaps, and the last ends at 195.9.
        const double w = (ancho - 9) / 4;
        for (int k = 0; k < firmas.size(); ++k) {
            const double x = k * (w + 3);
            f.rect(x, 8, w, 20).pen(0.3);
            f.label(x, 23, w, 5, firmas.at(k)).bold().center().size(7);
        }
        // Who recorded the voucher, inside the first box above "ELABORADOR POR".
        f.field(1, 17, w - 2, 5, QStringLiteral("ELABORO")).center().size(7.5);
    }
    if (r.pie || r.piesUsuario)
        f.field(0, 30, ancho, 5, QStringLiteral("IMPRESOPOR")).size(7);
    return rep;
}

// next() probes for the egress, and rewind() returns the source to its first record; without the
// rewind the render would start past that record.
bool imprimir(const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error)
{
    std::unique_ptr<RecordSource> src = fuente(db, s);
    if (!src->next()) {
        if (error)
            *error = QStringLiteral("Egreso No Existe");
        return false;
    }
    src->rewind();
    return renderToFile(definicion(db, s), *src, path, error);
}

} // namespace ChequeReport
