/*
 * Turns the payment authorisations of SOLICITUDCHEQUE into the bank's transfer files and into the
 * voucher that posts the payments. planoBanco reads the rows pending dispersion and formats each
 * one through lineaPlano. It groups them by paying account and writes one file per account, named
 * by nombreArchivo. comprobante and generarCheques share contabilizar, which checks the voucher
 * type, number, date and period, reads the pending rows, checks every ledger account and builds
 * two voucher lines per authorisation. VoucherWriter writes the voucher, and its tambien callback
 * re-reads and locks each authorisation and marks it paid with the voucher number.
 */
#include "Dispersion.h"

#include "Cuentas.h"
#include "Database.h"
#include "Format.h"
#include "OutputFile.h"
#include "ValidaPeriodo.h"
#include "VoucherWriter.h"

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <climits>

namespace Dispersion {

namespace {

// Ledger account used in place of an authorisation's CUENTA when that column holds "N".
const QString kCuentaProveedores = QStringLiteral("220505");

// Pads with spaces or cuts to exactly ancho characters, so each field keeps its column in the
// fixed-width line.
QString ajustado(const QString &texto, int ancho) { return texto.leftJustified(ancho, QLatin1Char(' '), true); }

// Builds an error flagged for the user, so contabilizar's catch returns its text as a refusal
// instead of rethrowing it.
Db::DbError rechazo(const QString &mensaje) { return Db::DbError::forUser(mensaje, 0); }

} // namespace

QString nombreArchivo(const QString &cuentaBancaria)
{
    // Letters, digits, '-' and '_' only: no separator, no "..", nothing the
    // system reads as a device or a hidden file.
    QString nombre;
    // Any non-ASCII letter or digit is replaced as well: "Cta. 12/3" becomes "Cta__12_3".
    for (const QChar c : cuentaBancaria.trimmed())
        nombre += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_')
                      ? c
                      : QLatin1Char('_');
    // A name made only of '_' (from ".." or "/", for instance) or an empty one gets the prefix
    // "cuenta": ".." gives "cuenta__" and an empty code gives "cuenta".
    bool soloRelleno = true;
    for (const QChar c : nombre)
        soloRelleno = soloRelleno && c == QLatin1Char('_');
    return soloRelleno ? QStringLiteral("cuenta") + nombre : nombre;
}

QString lineaPlano(const Transferencia &t, QString *error)
{
    auto falla = [error](const QString &m) {
        if (error)
            *error = m;
        return QString();
    };
    // The NIT is truncated to an integer before its digits are counted; a NIT of 900123456 pads to
    // "00900123456".
    const QString nit = QString::number(qint64(t.nit));
    if (t.nit < 0 || nit.size() > 11)
        return falla(QStringLiteral("El NIT %1 no cabe en las 11 posiciones del archivo del banco").arg(nit));
    // Both the range test and the written text use the rounded value; the upper bound keeps the
    // integer part within the ten digits of the mask.
    const double valor = Fmt::Round2(t.valor);
    if (valor < 0 || valor >= 1e10)
        return falla(QStringLiteral("El valor %1 no cabe en el archivo del banco")
                         .arg(Fmt::formatFloat(QStringLiteral("#,##0.00"), valor)));
    // The field widths add up to kAnchoLinea: 1 + 11 + 40 + 2 + 11 + 13 + 4 = 82. A value of
    // 1234.5 is written "0000001234.50".
    return QStringLiteral("2") + nit.rightJustified(11, QLatin1Char('0')) + ajustado(t.concepto, 40)
           + ajustado(t.tipoCuenta, 2) + ajustado(t.cuenta, 11)
           + Fmt::formatFloat(QStringLiteral("0000000000.00"), valor, Fmt::Separators::fixedPoint())
           + QStringLiteral("0000");
}

ResultadoPlano planoBanco(const QSqlDatabase &db, const QString &compania, const QString &carpeta)
{
    ResultadoPlano r;
    // Every line is built before any file is written: a refusal leaves the
    // files of an earlier run as they were.
    QMap<QString, QStringList> lineas;   // paying account -> its lines, in order
    // Per paying account, the sum of the unrounded values; it is rounded only when it is stored in
    // Archivo::total.
    QMap<QString, double> totales;
    // Paying accounts in first-seen order. Because the query sorts by CUENTABANCARIA, this is also
    // the order of the files in the result.
    QStringList orden;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT S.CONSECUTIVO, S.NIT1, S.CONCEPTO, S.VALOR, S.NC, S.CUENTABANCARIA, "
                                          "T.NIT, T.TCTTERCERO, T.CTBTERCERO FROM SOLICITUDCHEQUE S LEFT JOIN TERCEROS T "
                                          "ON T.NIT = S.NIT1 WHERE S.CODIGOCOMPANIA = ? AND S.STATUS = 'D' "
                                          "ORDER BY S.CUENTABANCARIA, S.NIT1, S.CONSECUTIVO"),
                           {compania});
    // Any refusal inside this loop returns before the file stage, with ok still false and archivos
    // empty.
    while (Db::next(q)) {
        const int consecutivo = q.value(0).toInt();
        // A credit note lowers what is owed; it is no transfer to the
        // beneficiary, so it never goes to the bank.
        if (Db::text(q, 4).trimmed() == QLatin1String("S")) {
            ++r.notasCreditoOmitidas;
            continue;
        }
        Transferencia t;
        t.nit = q.value(1).toDouble();
        t.concepto = Db::text(q, 2);
        t.valor = q.value(3).toDouble();
        t.tipoCuenta = Db::text(q, 7).trimmed();
        t.cuenta = Db::text(q, 8).trimmed();
        // T.NIT is null when the LEFT JOIN finds no TERCEROS row for NIT1. That case and an empty
        // CTBTERCERO both stop the whole run at the first such authorisation.
        if (q.value(6).isNull() || t.cuenta.isEmpty()) {
            r.mensaje = QStringLiteral("La autorización %1: el beneficiario %2 no tiene cuenta bancaria asignada "
                                       "(1. Asignar Cuentas A Terceros)")
                            .arg(consecutivo)
                            .arg(qint64(t.nit));
            return r;
        }
        QString error;
        const QString linea = lineaPlano(t, &error);
        if (linea.isEmpty()) {
            r.mensaje = QStringLiteral("La autorización %1: %2").arg(consecutivo).arg(error);
            return r;
        }
        const QString cuenta = Db::text(q, 5).trimmed();
        if (!lineas.contains(cuenta))
            orden.append(cuenta);
        lineas[cuenta].append(linea);
        totales[cuenta] += t.valor;
    }
    // Releases the result set before the files are written.
    q.finish();

    // Each OutputFile created here is held in abiertos and deleted by the scope guard on every
    // return path, whether committed or not.
    QVector<OutputFile *> abiertos;
    auto cerrar = qScopeGuard([&abiertos] { qDeleteAll(abiertos); });
    QSet<QString> nombres;
    for (const QString &cuenta : orden) {
        Archivo a;
        a.cuentaBancaria = cuenta;
        // The file is named after the bank account, always inside the folder;
        // two accounts that read alike get a suffix.
        QString nombre = nombreArchivo(cuenta);
        // Names are compared in lower case: accounts "ABC" and "abc" give "ABC" and "abc_2", and a
        // third clash would give "_3".
        for (int i = 2; nombres.contains(nombre.toLower()); ++i)
            nombre = nombreArchivo(cuenta) + QStringLiteral("_%1").arg(i);
        nombres.insert(nombre.toLower());
        a.ruta = QDir(carpeta).filePath(nombre);
        a.lineas = int(lineas[cuenta].size());
        a.total = Fmt::Round2(totales[cuenta]);
        auto *f = new OutputFile(a.ruta);
        abiertos.append(f);
        QByteArray bytes;
        for (const QString &l : lineas[cuenta])
            bytes += l.toLatin1() + "\r\n";   // one byte per character: every line is 82 long
        // A failure to open or write stops before any commit and clears archivos, so the caller is
        // handed no file as produced.
        if (!f->open() || !f->write(bytes)) {
            r.mensaje = f->errorString();
            r.archivos.clear();
            return r;
        }
        r.archivos.append(a);
    }
    // Commits run only after every file has been opened and written, in the same account order.
    for (OutputFile *f : abiertos)
        if (!f->commit()) {
            r.mensaje = f->errorString();
            return r;
        }
    // With nothing pending, orden is empty and the run still ends ok with no files.
    r.ok = true;
    return r;
}

namespace {

// The voucher of "4. Comprobante" (every authorisation pending dispersion:
// `desde` and `hasta` are not applied) or of "Generar cheques"
// (authorisations pending payment in the range, credit notes aside).
ResultadoComprobante contabilizar(const QSqlDatabase &db, int usuario, const QString &compania, const QString &tipo,
                                  int numero, int desde, int hasta, const QDate &fecha, bool cheques)
{
    ResultadoComprobante r;
    r.numero = numero;
    auto rechaza = [&r](const QString &m) {
        r.mensaje = m;
        return r;
    };
    // These checks run before any row is read: the type is defined for the company, the number is
    // positive, the date is valid, ValidaPeriodo accepts the period, and the voucher does not yet
    // exist.
    if (!Db::scalar(db,
                    QStringLiteral("SELECT 1 FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                    {compania, tipo})
             .isValid())
        return rechaza(QStringLiteral("El Tipo de Comprobante No esta Definido (Perametros Generales / Crear Compañia "
                                      "/ Consecutivos)"));
    if (numero <= 0)
        return rechaza(QStringLiteral("Falta el número del comprobante de dispersión"));
    if (!fecha.isValid())
        return rechaza(QStringLiteral("Falta la fecha del comprobante"));
    const QString periodo = ValidaPeriodo(db, compania, fecha);
    if (periodo != kPeriodoOk)
        return rechaza(periodo);
    VoucherWriter writer(db, usuario);
    // The typed number is checked: an existing voucher is never added to.
    const QString yaExiste = QStringLiteral("El comprobante %1 %2 ya existe").arg(tipo).arg(numero);
    if (writer.existe(compania, tipo, numero))
        return rechaza(yaExiste);

    // Dispersion picks STATUS "D" and cheque generation picks "N"; in both cases tambien moves the
    // rows to "S".
    const QChar estado = cheques ? QLatin1Char('N') : QLatin1Char('D');
    struct Pago
    {
        int consecutivo;
        double nit;
        double valor;
        bool nc;
        QString cuenta, documento, concepto, centro, cuentaBanco, nombre;
        bool recibeTercero;
    };
    QVector<Pago> pagos;
    // For the dispersion voucher the bounds are INT_MIN and INT_MAX, so BETWEEN keeps every
    // consecutive. Cheque generation also drops credit notes through the extra condition.
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT S.CONSECUTIVO, S.NIT, S.VALOR, S.NC, S.CUENTA, S.DOCUMENTO, S.CONCEPTO, "
                                          "S.CODIGOCENTROCOSTO, B.CUENTACONTABLE, T.RAZONSOCIAL, S.CUENTABANCARIA FROM "
                                          "SOLICITUDCHEQUE S LEFT JOIN CUENTABANCARIA B ON B.CUENTABANCARIA = "
                                          "S.CUENTABANCARIA AND B.CODIGOCOMPANIA = S.CODIGOCOMPANIA LEFT JOIN TERCEROS T "
                                          "ON T.NIT = S.NIT WHERE S.CODIGOCOMPANIA = ? AND S.STATUS = ? AND "
                                          "S.CONSECUTIVO BETWEEN ? AND ? %1 ORDER BY S.CUENTABANCARIA, S.NIT, "
                                          "S.CONSECUTIVO")
                               .arg(cheques ? QLatin1String("AND (S.NC IS NULL OR S.NC <> 'S')") : QLatin1String("")),
                           {compania, QString(estado), cheques ? desde : INT_MIN, cheques ? hasta : INT_MAX});
    while (Db::next(q)) {
        Pago p;
        p.consecutivo = q.value(0).toInt();
        p.nit = q.value(1).toDouble();
        p.valor = q.value(2).toDouble();
        p.nc = Db::text(q, 3).trimmed() == QLatin1String("S");
        p.cuenta = Db::text(q, 4).trimmed();
        // CUENTA "N" stands for the suppliers' account, as in the egress.
        if (p.cuenta == QLatin1String("N"))
            p.cuenta = kCuentaProveedores;
        p.documento = Db::text(q, 5);
        p.concepto = Db::text(q, 6);
        p.centro = Db::text(q, 7);
        p.cuentaBanco = Db::text(q, 8).trimmed();
        p.nombre = Db::text(q, 9).trimmed();
        // An empty ledger account means the LEFT JOIN found no CUENTABANCARIA row for the company,
        // or its CUENTACONTABLE is blank. The first such row refuses the voucher.
        if (p.cuentaBanco.isEmpty())
            return rechaza(QStringLiteral("La autorización %1: la cuenta bancaria %2 no existe")
                               .arg(p.consecutivo)
                               .arg(Db::text(q, 10).trimmed()));
        pagos.append(p);
    }
    q.finish();
    if (pagos.isEmpty())
        return rechaza(cheques ? QStringLiteral("No hay autorizaciones pendientes de pago entre %1 y %2").arg(desde).arg(hasta)
                               : QStringLiteral("No hay autorizaciones pendientes de dispersión"));
    // Each distinct ledger account, both the payment's and its bank's, is checked once by
    // PlanCuentas::noAsentable. The first refusal names the authorisation that brought that
    // account in.
    QStringList cuentas;
    for (const Pago &p : pagos)
        for (const QString &c : {p.cuenta, p.cuentaBanco})
            if (!cuentas.contains(c)) {
                cuentas << c;
                const QString motivo = PlanCuentas::noAsentable(db, c);
                if (!motivo.isEmpty())
                    return rechaza(QStringLiteral("La autorización %1: %2").arg(p.consecutivo).arg(motivo));
            }
    // RECIBETERCERO "S" lets the dispersion lines carry the NIT; otherwise they go with NIT 0. The
    // cheque lines ignore this flag and always carry the NIT.
    for (Pago &p : pagos)
        p.recibeTercero = Db::valueText(Db::scalar(db,
                                                   QStringLiteral("SELECT RECIBETERCERO FROM PLANUNICOCUENTAS WHERE "
                                                                  "CUENTA = ?"),
                                                   {p.cuenta}))
                              .trimmed()
                          == QLatin1String("S");

    Voucher v;
    v.compania = compania;
    v.tipo = tipo;
    v.numero = numero;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    v.descripcion = cheques ? QStringLiteral("Generacion de cheques") : QStringLiteral("Dispersion de fondos");
    // Two lines per authorisation, a debit and a credit of the same value, so the voucher
    // balances. A payment of 500 gives a debit of 500 on its account and a credit of 500 on the
    // bank's ledger account.
    for (const Pago &p : pagos) {
        if (cheques) {
            VoucherLine l = VoucherLine::debito(p.cuenta, p.valor, p.concepto);
            l.documento = p.documento;
            l.centroCosto = p.centro;
            l.nit = p.nit;
            // The bank line copies the payment line, so it keeps its concept, document, centre and
            // NIT and changes only the account and the side.
            VoucherLine b = l;
            b.cuenta = p.cuentaBanco;
            b.tipo = QLatin1Char('C');
            v.lineas << l << b;
            continue;
        }
        // A credit note reverses both sides: a credit on its account and a debit on the bank's.
        VoucherLine l = p.nc ? VoucherLine::credito(p.cuenta, p.valor, p.concepto)
                             : VoucherLine::debito(p.cuenta, p.valor, p.concepto);
        l.documento = p.documento;
        l.centroCosto = p.centro;
        l.nit = p.recibeTercero ? p.nit : 0;
        VoucherLine b = p.nc ? VoucherLine::debito(p.cuentaBanco, p.valor) : VoucherLine::credito(p.cuentaBanco, p.valor);
        // The bank line's detail is the trimmed document, a space and the beneficiary's name.
        b.detalle = p.documento.trimmed() + QLatin1Char(' ') + p.nombre;
        b.documento = p.documento;
        b.centroCosto = p.centro;
        b.nit = l.nit;
        v.lineas << l << b;
    }
    // The writer calls this with the voucher number n. Each authorisation is read again WITH LOCK
    // and must still have the status, value and credit-note flag read above, or the voucher is
    // refused. It then gets STATUS "S" and EGRESO n.
    writer.tambien = [&](int n) {
        for (const Pago &p : pagos) {
            QSqlQuery s = Db::exec(db,
                                   QStringLiteral("SELECT STATUS, VALOR, NC FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = "
                                                  "? AND CONSECUTIVO = ? WITH LOCK"),
                                   {compania, p.consecutivo});
            if (!Db::next(s) || Db::text(s, 0).trimmed() != QString(estado) || !Fmt::sameAmount(s.value(1).toDouble(), p.valor)
                || (Db::text(s, 2).trimmed() == QLatin1String("S")) != p.nc)
                throw rechazo(QStringLiteral("La autorización %1 fue pagada o modificada por otro usuario; vuelva a "
                                             "generar el comprobante")
                                  .arg(p.consecutivo));
            s.finish();
            Db::exec(db,
                     QStringLiteral("UPDATE SOLICITUDCHEQUE SET STATUS = 'S', EGRESO = ? WHERE CODIGOCOMPANIA = ? AND "
                                    "CONSECUTIVO = ?"),
                     {n, compania, p.consecutivo});
        }
    };
    try {
        // An error flagged for the user, as rechazo builds them, becomes the refusal text. SQL
        // code -803 is reported with the existing-voucher text. Any other error is rethrown.
        writer.crear(v);
    } catch (const Db::DbError &e) {
        if (e.isForUser())
            return rechaza(e.message());
        if (e.sqlCode() == -803)
            return rechaza(yaExiste);
        throw;
    }
    r.ok = true;
    // lineas is always twice solicitudes, since each authorisation adds two lines.
    r.lineas = int(v.lineas.size());
    r.solicitudes = int(pagos.size());
    return r;
}

} // namespace

ResultadoComprobante comprobante(const QSqlDatabase &db, int usuario, const QString &compania, const QString &tipo,
                                 int numero, const QDate &fecha)
{
    // The full int range as bounds lets every pending dispersion row through, whatever its
    // consecutive.
    return contabilizar(db, usuario, compania, tipo, numero, INT_MIN, INT_MAX, fecha, false);
}

ResultadoComprobante generarCheques(const QSqlDatabase &db, int usuario, const QString &compania, const QString &tipo,
                                    int numero, int desde, int hasta, const QDate &fecha)
{
    return contabilizar(db, usuario, compania, tipo, numero, desde, hasta, fecha, true);
}

} // namespace Dispersion
