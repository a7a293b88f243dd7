/*
 * Implements "informe cheque", which renders the check for one disbursement voucher (egreso) into
 * a pdf, txt, html or png file. informeCheque checks the extension and parses the voucher number.
 * It fills a ChequeReport::Seleccion and resolves an optional format name. It then opens BASE,
 * because the voucher type, when --tipo is absent, is read from the database.
 * ChequeReport::imprimir writes the file, and the command is registered at static initialization
 * like the other reports.
 */
#include "CliInformes.h"
#include "CliOptions.h"

#include "ChequeReport.h"
#include "Format.h"

#include <QFileInfo>

namespace {

// informe cheque BASE --compania C --egreso N [--tipo T] [--formato F] [--movimiento-tesoreria] --salida FILE
int informeCheque(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--egreso"), QStringLiteral("--salida")},
                       {QStringLiteral("--movimiento-tesoreria")}, 1,
                       {QStringLiteral("--tipo"), QStringLiteral("--formato")});
    const QString salida = o.value(QStringLiteral("--salida"));
    const QString ext = QFileInfo(salida).suffix().toLower();
    if (!QStringList{QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("html"), QStringLiteral("htm"),
                     QStringLiteral("png")}
             .contains(ext))
        throw CliError(QStringLiteral("El cheque se escribe en .pdf, .txt, .html o .png, no en: %1").arg(salida));
    // A parse failure is reported with --egreso in front of the parser's own text.
    const Fmt::Parsed numero = Fmt::parseInteger(o.value(QStringLiteral("--egreso")), 1);
    if (!numero.ok)
        throw CliError(QStringLiteral("--egreso: %1").arg(numero.error));
    ChequeReport::Seleccion s;
    s.compania = o.value(QStringLiteral("--compania"));
    s.egreso = int(numero.value);
    s.usuarioActual = 1;   // the command line prints as the administrator
    // The egresoActualizado setting is true unless --movimiento-tesoreria is given.
    s.egresoActualizado = !o.has(QStringLiteral("--movimiento-tesoreria"));
    // This check runs only when --formato is given; an unknown name lists every accepted one in
    // the error.
    if (o.has(QStringLiteral("--formato")) && !ChequeReport::formatoPorNombre(o.value(QStringLiteral("--formato")), &s.formato))
        throw CliError(QStringLiteral("--formato debe ser uno de: %1").arg(ChequeReport::nombresFormatos().join(QStringLiteral(", "))));
    CliDatabase base(o.positional(0), QStringLiteral("cli-cheque"));
    // An explicit --tipo is trimmed and upper-cased. Otherwise the type is looked up for this
    // company and voucher, which is why the database is opened first.
    s.tipo = o.has(QStringLiteral("--tipo")) ? o.value(QStringLiteral("--tipo")).trimmed().toUpper()
                                             : ChequeReport::tipoDelEgreso(base.db(), s.compania, s.egreso);
    // An empty type means neither the option nor the lookup found a voucher type, so the user is
    // asked for --tipo.
    if (s.tipo.isEmpty())
        throw CliError(QStringLiteral("No se sabe de qué tipo de comprobante es el egreso %1: indique --tipo").arg(s.egreso));
    QString error;
    if (!ChequeReport::imprimir(base.db(), s, salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << QStringLiteral("Cheque del egreso %1 (%2) escrito en %3\n")
                   .arg(s.egreso)
                   .arg(ChequeReport::nombre(s.formato).trimmed(), salida);
    return 0;
}

const bool registrado = registerInforme(
    QStringLiteral("cheque"),
    QStringLiteral("informe cheque BASE --compania C --egreso N [--tipo T] [--formato NOMBRE] "
                   "[--movimiento-tesoreria] --salida FILE.pdf|.txt|.html|.png"),
    informeCheque);

} // namespace
