/*
 * Keeps a company's plan of expense rows per payment type in FORMULARIOIMPUTACIOND: reading,
 * recalculating taxes, validating, and saving or deleting rows under a lock on the payment type's
 * header row. On the branch side, prepararAsiento turns every row with a net amount into voucher
 * lines and into one fixed-width Latin-1 line of a transfer file, and hacerAsiento writes that
 * file and the voucher. On the main-office side, leerArchivo and leerLinea parse such a file,
 * prepararCarga rebuilds the same voucher lines, and cargarSucursal stores them. Both sides call
 * puedeReemplazar before escribir, and both use the branch code as voucher type and as cost centre
 * of every line.
 */
#include "Rendicion.h"

#include "Database.h"
#include "Format.h"
#include "OutputFile.h"
#include "ReemplazoComprobante.h"
#include "Reintento.h"
#include "ValidaPeriodo.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace Rendicion {

namespace {

// Amounts are written to this mask and read back as 14 digits, a separator and 2 decimals, so each
// amount field is 17 characters wide.
const QString kMascara = QStringLiteral("00000000000000.00");
// A rounded value at or above this would need a 15th integer digit, so both validators refuse it.
constexpr double kTope = 1e14;   // 14 integer digits
// Message handed to Db::enTurno with each locked write on the plan.
const QString kOcupado = QStringLiteral("Otro usuario está modificando el plan de este tipo de pago; intente de nuevo.");

// Used only to show amounts inside messages.
QString moneda(double v) { return Fmt::formatFloat(QStringLiteral("###,###.00"), v); }

// A text as it goes into the file: one Latin-1 character per character
// ("?" for the rest, a blank for control characters), cut or padded.
QString campo(const QString &texto, int ancho)
{
    // Example: campo("Café\n", 6) turns the newline into a blank, keeps "é" because it is below
    // 0x100, and pads to "Café  ".
    QString limpio;
    for (const char32_t c : texto.toUcs4()) {
        if (c < 0x20 || c == 0x7f)
            limpio += QLatin1Char(' ');
        else if (c > 0xff)
            limpio += QLatin1Char('?');
        else
            limpio += QChar(c);
    }
    // Truncation keeps each field at exactly its width, so the line's total width does not depend
    // on the text.
    return limpio.leftJustified(ancho, QLatin1Char(' '), true);
}

// The value is rounded to cents before formatting, so the mask's two decimals hold the whole
// value.
QString importe(double v) { return Fmt::formatFloat(kMascara, Fmt::Round2(v), Fmt::Separators::fixedPoint()); }

// Example: item 3 and type "CAJA" give "3|CAJA"; prepararAsiento uses it to find each row's
// payment type.
QString llave(int item, const QString &tipo) { return QString::number(item) + QLatin1Char('|') + tipo; }

// The indices follow the column order of kColumnasGasto; changing one means changing the other.
Gasto leerGasto(const QSqlQuery &q)
{
    Gasto g;
    g.compania = Db::text(q, 0).trimmed();
    g.item = q.value(1).toInt();
    g.tipo = Db::text(q, 2).trimmed();
    g.consecutivo = q.value(3).toInt();
    g.descripcion = Db::text(q, 4).trimmed();
    g.nit = q.value(5).toDouble();
    g.documento = Db::text(q, 6).trimmed();
    g.valor = q.value(7).toDouble();
    g.iva = q.value(8).toDouble();
    g.rtfFuente = q.value(9).toDouble();
    g.ica = q.value(10).toDouble();
    g.porPagar = q.value(11).toDouble();
    return g;
}

// Shared by gastos and gastosCompania so that both queries feed leerGasto the same column order.
const QString kColumnasGasto = QStringLiteral("CODIGOCOMPANIA, ITEM, TIPO, CONSECUTIVO, DESCRIPCION, CCONIT, DOCUMENTO, "
                                              "VALOR, IVA, RTFFUENTE, ICA, PORPAGAR");

// The voucher type of a branch's vouchers, created inside the writer's
// transaction when the company has none of that code, so that the voucher
// browser and the reports that go by type find the voucher.
void asegurarTipo(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    // Only a missing type is inserted; an existing one is left as it is.
    if (Db::scalar(db,
                   QStringLiteral("SELECT 1 FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                   {compania, tipo})
            .isValid())
        return;
    // The new type starts with consecutive 0, TIPO '0' and the description from descripcionTipo.
    Db::exec(db,
             QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                            "CONSECUTIVO, TIPO) VALUES (?, ?, ?, 0, '0')"),
             {compania, tipo, descripcionTipo(tipo)});
}

// Both sides write every line of the voucher with the branch's code as cost
// centre, the code that is also the voucher's type: a stored voucher of that
// number with a line on another cost centre is another document, replaced
// only when confirmed.
bool puedeReemplazar(const QSqlDatabase &db, const Voucher &v, const ReemplazoComprobante::Confirmar &confirmar,
                     QString *error)
{
    // The predicate accepts a stored voucher only when all its lines have the cost centre equal to
    // the new voucher's type; revisar decides with it and with confirmar whether replacing may go
    // on.
    const ReemplazoComprobante::Decision d = ReemplazoComprobante::revisar(
        db, v.compania, v.tipo, v.numero,
        [&](const Voucher &g) {
            for (const VoucherLine &l : g.lineas)
                if (l.centroCosto.trimmed() != v.tipo.trimmed())
                    return false;
            return true;
        },
        confirmar);
    // error is written without a null check, so callers must pass a message target.
    if (!d)
        *error = d.mensaje;
    return bool(d);
}

// Replaces the voucher; the writer's own refusals come back as messages.
bool escribir(const QSqlDatabase &db, int usuario, const Voucher &v, QString *error)
{
    // Creates a VoucherWriter for the given user and replaces the voucher.
    VoucherWriter w(db, usuario);
    // The hook runs asegurarTipo so the voucher type exists together with the voucher.
    w.tambien = [&](int) { asegurarTipo(db, v.compania, v.tipo); };
    try {
        w.reemplazar(v);
    } catch (const Db::DbError &e) {
        // Only errors meant for the user become a message; any other database error is rethrown to
        // the caller.
        if (!e.isForUser())
            throw;
        *error = e.message();
        return false;
    }
    return true;
}

// Fills the result summary from the voucher that was written; every line whose type is not 'D'
// counts as a credit.
void sumar(Resultado &r, const Voucher &v)
{
    r.numero = v.numero;
    r.tipo = v.tipo;
    r.lineas = int(v.lineas.size());
    for (const VoucherLine &l : v.lineas)
        (l.tipo == QLatin1Char('D') ? r.debitos : r.creditos) += l.valor;
    // Rounded once after summing, so the totals do not carry floating-point residue from many
    // additions.
    r.debitos = Fmt::Round2(r.debitos);
    r.creditos = Fmt::Round2(r.creditos);
}

} // namespace

// Example: "SUC01" gives "Rendición SUC01"; asegurarTipo stores this text when it creates the
// type.
QString descripcionTipo(const QString &codigo) { return QStringLiteral("Rendición ") + codigo; }

QVector<TipoPago> tiposPago(const QSqlDatabase &db, const QString &compania)
{
    return Pagos::tiposPago(db, compania);
}

// Rows of one payment type, in the order of their consecutive numbers.
QVector<Gasto> gastos(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo)
{
    QVector<Gasto> r;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT %1 FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ? AND ITEM = ? AND "
                                          "TIPO = ? ORDER BY CONSECUTIVO")
                               .arg(kColumnasGasto),
                           {compania, item, tipo});
    while (Db::next(q))
        r.append(leerGasto(q));
    return r;
}

// All rows of the company, sorted by payment type and consecutive number; prepararAsiento builds
// the voucher in this order.
QVector<Gasto> gastosCompania(const QSqlDatabase &db, const QString &compania)
{
    QVector<Gasto> r;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT %1 FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ? ORDER BY "
                                          "CODIGOCOMPANIA, ITEM, TIPO, CONSECUTIVO")
                               .arg(kColumnasGasto),
                           {compania});
    while (Db::next(q))
        r.append(leerGasto(q));
    return r;
}

// Taxes come from the payment type's percentages applied to the rounded value, and a percentage of
// zero or below gives no tax. Example: value 1000 with IVA 19, retention 2.5 and ICA 0.966 gives
// 190, 25 and 9.66, and a net of 1000 + 190 - 25 - 9.66 = 1155.34.
void recalcular(Gasto &g, const TipoPago &t)
{
    g.valor = Fmt::Round2(g.valor);
    auto impuesto = [&g](double porcentaje) { return porcentaje > 0 ? Fmt::Round2(porcentaje * g.valor / 100) : 0.0; };
    g.iva = impuesto(t.porcentajeIva);
    g.rtfFuente = impuesto(t.porcentajeRte);
    g.ica = impuesto(t.porcentajeIca);
    g.porPagar = Fmt::Round2(g.valor + g.iva - g.rtfFuente - g.ica);
}

// Keeps the tax amounts as entered, rounds them, and only derives the net from them.
void recalcularNeto(Gasto &g)
{
    g.valor = Fmt::Round2(g.valor);
    g.iva = Fmt::Round2(g.iva);
    g.rtfFuente = Fmt::Round2(g.rtfFuente);
    g.ica = Fmt::Round2(g.ica);
    g.porPagar = Fmt::Round2(g.valor + g.iva - g.rtfFuente - g.ica);
}

QString nombreTercero(const QSqlDatabase &db, double nit)
{
    // NIT 0 means the row has no third party, so the name is empty.
    if (nit == 0)
        return {};
    const QString numero = Fmt::formatFloat(QStringLiteral("###,###"), nit);
    const QString razon =
        Db::valueText(Db::scalar(db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"), {nit})).trimmed();
    // The number is formatted with the "###,###" mask, and the TERCEROS name is appended only when
    // one is found.
    return razon.isEmpty() ? numero : numero + QLatin1Char(' ') + razon;
}

// Returns an empty text when the row is acceptable, otherwise the first failing rule: negative
// amounts, amounts too large for the file, a net that is not value + IVA - retention - ICA, or a
// NIT over 11 digits.
QString validarGasto(const Gasto &g)
{
    for (const double v : {g.valor, g.iva, g.rtfFuente, g.ica, g.porPagar})
        if (Fmt::Round2(v) < 0)
            return QStringLiteral("Los valores no pueden ser negativos (el archivo de la sucursal no lleva signo): %1")
                .arg(moneda(v));
    for (const double v : {g.valor, g.iva, g.rtfFuente, g.ica, g.porPagar})
        if (Fmt::Round2(v) >= kTope)
            return QStringLiteral("El valor %1 es demasiado grande").arg(moneda(v));
    // Compared with Fmt::sameAmount rather than ==, since the sum of doubles need not equal the
    // stored net exactly.
    if (!Fmt::sameAmount(g.valor + g.iva - g.rtfFuente - g.ica, g.porPagar))
        return QStringLiteral("El neto %1 no es el valor más el iva menos la retención y el ica (%2)")
            .arg(moneda(g.porPagar), moneda(g.valor + g.iva - g.rtfFuente - g.ica));
    if (g.nit < 0 || g.nit > 99999999999.0)
        return QStringLiteral("El NIT %1 no cabe en las 11 posiciones del archivo").arg(qint64(g.nit));
    return {};
}

// Rounds the amounts before validating, so the stored values are exactly the validated ones. On
// success g gets its consecutive number and the cut texts; on failure g keeps its input texts and
// number.
Resultado guardarGasto(const QSqlDatabase &db, Gasto &g)
{
    Resultado r;
    g.valor = Fmt::Round2(g.valor);
    g.iva = Fmt::Round2(g.iva);
    g.rtfFuente = Fmt::Round2(g.rtfFuente);
    g.ica = Fmt::Round2(g.ica);
    g.porPagar = Fmt::Round2(g.porPagar);
    r.mensaje = validarGasto(g);
    if (!r.mensaje.isEmpty())
        return r;
    // Cut to 60 and 10 characters, the widths of the description and document fields in the
    // transfer file.
    const QString descripcion = g.descripcion.trimmed().left(60);
    const QString documento = g.documento.trimmed().left(10);
    // The lambda returns the row's consecutive number, or 0 when the payment type does not exist.
    const int consecutivo = Db::enTurno(
        [&]() -> int {
            Db::Transaction t(db);
            // The payment type's row is the turn of its rows: two users adding
            // rows to one type take consecutive numbers one after the other.
            QSqlQuery lock = Db::exec(db,
                                      QStringLiteral("SELECT ITEM FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND "
                                                     "ITEM = ? AND TIPO = ? WITH LOCK"),
                                      {g.compania, g.item, g.tipo});
            // Without a header row there is nothing to lock; it returns 0 before commit, and
            // guardarGasto reports the missing type.
            if (!Db::next(lock))
                return 0;
            // finish frees this query's result set before the next statements run; the lock is
            // held by the transaction.
            lock.finish();
            int n = g.consecutivo;
            const QVariantList valores{descripcion, g.nit, documento, g.valor, g.iva, g.rtfFuente, g.ica, g.porPagar};
            bool existe = false;
            // A row that has a number is updated in place; when no row is affected, existe stays
            // false and the row is inserted again under the same number.
            if (n > 0) {
                QSqlQuery u = Db::exec(db,
                                       QStringLiteral("UPDATE FORMULARIOIMPUTACIOND SET DESCRIPCION = ?, CCONIT = ?, "
                                                      "DOCUMENTO = ?, VALOR = ?, IVA = ?, RTFFUENTE = ?, ICA = ?, "
                                                      "PORPAGAR = ? WHERE CODIGOCOMPANIA = ? AND ITEM = ? AND TIPO = ? "
                                                      "AND CONSECUTIVO = ?"),
                                       valores + QVariantList{g.compania, g.item, g.tipo, n});
                existe = u.numRowsAffected() > 0;
            } else {
                // The new number is the highest plus one, read under the lock. Example: rows 1, 2
                // and 5 give 6; no rows give 1.
                n = Db::scalar(db,
                               QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) + 1 FROM FORMULARIOIMPUTACIOND "
                                              "WHERE CODIGOCOMPANIA = ? AND ITEM = ? AND TIPO = ?"),
                               {g.compania, g.item, g.tipo})
                        .toInt();
            }
            if (!existe)
                Db::exec(db,
                         QStringLiteral("INSERT INTO FORMULARIOIMPUTACIOND (CODIGOCOMPANIA, ITEM, TIPO, CONSECUTIVO, "
                                        "DESCRIPCION, CCONIT, DOCUMENTO, VALOR, IVA, RTFFUENTE, ICA, PORPAGAR) VALUES "
                                        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         QVariantList{g.compania, g.item, g.tipo, n} + valores);
            t.commit();
            return n;
        },
        kOcupado);
    // Only the missing header gives 0, since every other path returns n > 0 or max + 1 ≥ 1.
    if (consecutivo == 0) {
        r.mensaje = QStringLiteral("El tipo de pago %1 %2 no existe en el formulario de imputación").arg(g.item).arg(g.tipo);
        return r;
    }
    g.consecutivo = consecutivo;
    g.descripcion = descripcion;
    g.documento = documento;
    r.ok = true;
    return r;
}

bool eliminarGasto(const QSqlDatabase &db, const Gasto &g)
{
    // True only when a row with that company, type and consecutive number was actually deleted.
    return Db::enTurno(
        [&] {
            Db::Transaction t(db);
            QSqlQuery q = Db::exec(db,
                                   QStringLiteral("DELETE FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ? AND ITEM = ? "
                                                  "AND TIPO = ? AND CONSECUTIVO = ?"),
                                   {g.compania, g.item, g.tipo, g.consecutivo});
            const bool borrada = q.numRowsAffected() > 0;
            t.commit();
            return borrada;
        },
        kOcupado);
}

int borrarPlan(const QSqlDatabase &db, const QString &compania)
{
    // Deletes the rows of every payment type of the company and returns how many went.
    return Db::enTurno(
        [&] {
            Db::Transaction t(db);
            QSqlQuery q =
                Db::exec(db, QStringLiteral("DELETE FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ?"), {compania});
            const int n = q.numRowsAffected();
            t.commit();
            return n;
        },
        kOcupado);
}

// --- The transfer file -------------------------------------------------------

QString lineaArchivo(const LineaArchivo &l, QString *error)
{
    // error is optional; an empty returned text is the failure signal.
    auto falla = [error](const QString &m) {
        if (error)
            *error = m;
        return QString();
    };
    // The limits match the fixed widths: 6 digits for the number and 11 for the NIT.
    if (l.numero < 0 || l.numero > 999999)
        return falla(QStringLiteral("El número de comprobante %1 no cabe en las 6 posiciones del archivo").arg(l.numero));
    if (l.nit < 0 || l.nit > 99999999999.0)
        return falla(QStringLiteral("El NIT %1 no cabe en las 11 posiciones del archivo").arg(qint64(l.nit)));
    if (!l.fecha.isValid())
        return falla(QStringLiteral("Falta la fecha del comprobante"));
    // The amount checks repeat validarGasto's, with messages about fitting the file.
    for (const double v : {l.valor, l.iva, l.rtfFuente, l.ica, l.porPagar}) {
        if (Fmt::Round2(v) < 0)
            return falla(QStringLiteral("El valor %1 es negativo: el archivo no lleva signo").arg(moneda(v)));
        if (Fmt::Round2(v) >= kTope)
            return falla(QStringLiteral("El valor %1 no cabe en el archivo").arg(moneda(v)));
    }
    const QString estrella = QStringLiteral("*");
    // Fields in order: type 5, number 6, description 60, document 10 and date 10 (positions 1 to
    // 91), then "*" at 92, the NIT at 93 to 103, and five pairs of a 16-wide account and a 17-wide
    // amount, each followed by "*", ending at position 279. The NIT is rounded with qRound64
    // before padding.
    QString s = campo(l.tipo, 5) + QString::number(l.numero).rightJustified(6, QLatin1Char('0'))
                + campo(l.descripcion, 60) + campo(l.documento, 10) + l.fecha.toString(QStringLiteral("dd/MM/yyyy"))
                + estrella + QString::number(qRound64(l.nit)).rightJustified(11, QLatin1Char('0')) + estrella
                + campo(l.cuentaDb, 16) + estrella + importe(l.valor) + estrella + campo(l.cuentaIva, 16) + estrella
                + importe(l.iva) + estrella + campo(l.cuentaRtf, 16) + estrella + importe(l.rtfFuente) + estrella
                + campo(l.cuentaIca, 16) + estrella + importe(l.ica) + estrella + campo(l.cuentaCr, 16) + estrella
                + importe(l.porPagar) + estrella;
    // The width is only asserted in debug builds; release builds rely on the fixed field widths.
    Q_ASSERT(s.size() == kAnchoLinea);
    return s;
}

// *l is written only when the whole line passes, so a failed line leaves the caller's value
// untouched.
bool leerLinea(const QString &linea, LineaArchivo *l, QString *error)
{
    auto falla = [error](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    // The width is checked first, so every later pos() and at() stays inside the line.
    if (linea.size() != kAnchoLinea)
        return falla(QStringLiteral("tiene %1 caracteres y debe tener %2").arg(linea.size()).arg(kAnchoLinea));
    // 1-based positions, as the layout is written.
    auto pos = [&linea](int desde, int hasta) { return linea.mid(desde - 1, hasta - desde + 1); };
    // Each "*" position is the one lineaArchivo writes after a field; all are checked before any
    // field is read.
    for (const int p : {92, 104, 121, 139, 156, 174, 191, 209, 226, 244, 261, 279})
        if (linea.at(p - 1) != QLatin1Char('*'))
            return falla(QStringLiteral("falta el separador \"*\" en la posición %1").arg(p));
    static const QRegularExpression kNumero(QStringLiteral("^\\d{6}$"));
    static const QRegularExpression kNit(QStringLiteral("^\\d{11}$"));
    // The decimal separator is a point; a comma (files of machines set to
    // the Colombian number format) is read as well.
    static const QRegularExpression kImporte(QStringLiteral("^\\d{14}[.,]\\d{2}$"));
    LineaArchivo r;
    // The type is trimmed, but the description is kept with its padding; prepararCarga cuts and
    // trims it.
    r.tipo = pos(1, 5).trimmed();
    if (r.tipo.isEmpty())
        return falla(QStringLiteral("falta el código de la sucursal (posiciones 1 a 5)"));
    const QString numero = pos(6, 11);
    if (!kNumero.match(numero).hasMatch())
        return falla(QStringLiteral("el número de comprobante \"%1\" (posiciones 6 a 11) no es un número").arg(numero));
    // Example: "000042" gives 42; "000000" passes here and is refused later by prepararCarga.
    r.numero = numero.toInt();
    r.descripcion = pos(12, 71);
    r.documento = pos(72, 81).trimmed();
    const QString fecha = pos(82, 91);
    r.fecha = QDate::fromString(fecha, QStringLiteral("dd/MM/yyyy"));
    if (!r.fecha.isValid())
        return falla(QStringLiteral("la fecha \"%1\" (posiciones 82 a 91) no es una fecha dd/mm/aaaa").arg(fecha));
    const QString nit = pos(93, 103);
    if (!kNit.match(nit).hasMatch())
        return falla(QStringLiteral("el NIT \"%1\" (posiciones 93 a 103) no es un número").arg(nit));
    // Exactly 11 digits are required, so leading zeros are read back as the NIT that was written.
    r.nit = nit.toDouble();
    struct Monto
    {
        int desde;
        double *destino;
        const char *nombre;
    };
    const Monto montos[] = {{122, &r.valor, "el valor"},
                            {157, &r.iva, "el iva"},
                            {192, &r.rtfFuente, "la retención"},
                            {227, &r.ica, "el ica"},
                            {262, &r.porPagar, "el neto"}};
    for (const Monto &m : montos) {
        // Each amount is 17 characters starting at its position, e.g. 122 to 138 for the value.
        QString t = pos(m.desde, m.desde + 16);
        if (!kImporte.match(t).hasMatch())
            return falla(QStringLiteral("%1 \"%2\" (posiciones %3 a %4) no es un valor 00000000000000.00")
                             .arg(QLatin1String(m.nombre), t)
                             .arg(m.desde)
                             .arg(m.desde + 16));
        t[14] = QLatin1Char('.');
        *m.destino = t.toDouble();
    }
    // Accounts are read as wide as the ledger's account column.
    r.cuentaDb = pos(105, 119).trimmed();
    r.cuentaIva = pos(140, 154).trimmed();
    r.cuentaRtf = pos(175, 189).trimmed();
    r.cuentaIca = pos(210, 224).trimmed();
    r.cuentaCr = pos(245, 259).trimmed();
    // The same net rule as validarGasto, applied to the amounts as read from the file.
    if (!Fmt::sameAmount(r.valor + r.iva - r.rtfFuente - r.ica, r.porPagar))
        return falla(QStringLiteral("el neto %1 no es el valor más el iva menos la retención y el ica (%2)")
                         .arg(moneda(r.porPagar), moneda(r.valor + r.iva - r.rtfFuente - r.ica)));
    *l = r;
    return true;
}

bool leerArchivo(const QByteArray &contenido, QVector<LineaArchivo> *lineas, QString *error)
{
    // Bytes are decoded as Latin-1, the encoding prepararAsiento writes.
    auto falla = [error](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    QList<QByteArray> partes = contenido.split('\n');
    // A final newline leaves an empty last part, which is dropped. Example: "A\r\nB\r\n" splits
    // into "A\r", "B\r" and "", and only the first two are read.
    if (!partes.isEmpty() && partes.last().isEmpty())
        partes.removeLast();
    // A file that is empty or holds only a newline ends here.
    if (partes.isEmpty())
        return falla(QStringLiteral("El archivo está vacío"));
    QVector<LineaArchivo> r;
    for (int i = 0; i < partes.size(); ++i) {
        QByteArray b = partes.at(i);
        // The "\r" of CRLF lines is removed, so the width check sees only the 279 field
        // characters.
        if (b.endsWith('\r'))
            b.chop(1);
        LineaArchivo l;
        QString motivo;
        if (!leerLinea(QString::fromLatin1(b), &l, &motivo))
            return falla(QStringLiteral("Línea %1 del archivo: %2").arg(i + 1).arg(motivo));
        // Each line is compared with the first, so all lines must share type, number and date;
        // prepararCarga relies on this.
        if (!r.isEmpty()) {
            const LineaArchivo &p = r.first();
            if (l.tipo != p.tipo || l.numero != p.numero || l.fecha != p.fecha)
                return falla(QStringLiteral("Línea %1 del archivo: es del comprobante %2 %3 del %4 y la primera del %5 "
                                            "%6 del %7; el archivo debe traer un solo comprobante")
                                 .arg(i + 1)
                                 .arg(l.tipo)
                                 .arg(l.numero)
                                 .arg(l.fecha.toString(QStringLiteral("dd/MM/yyyy")), p.tipo)
                                 .arg(p.numero)
                                 .arg(p.fecha.toString(QStringLiteral("dd/MM/yyyy"))));
        }
        r.append(l);
    }
    *lineas = r;
    return true;
}

// --- Branch ------------------------------------------------------------------

bool prepararAsiento(const QSqlDatabase &db, const QString &compania, int numero, const QDate &fecha, Asiento *a,
                     QString *error)
{
    // error is optional; *a is written only on success.
    auto falla = [error](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    if (compania.trimmed().isEmpty())
        return falla(QStringLiteral("Seleccione la Compañia"));
    if (numero < 1 || numero > 999999)
        return falla(QStringLiteral("El Nùmero de Comprobante a Reportar debe estar entre 1 y 999999"));
    if (!fecha.isValid())
        return falla(QStringLiteral("Falta la Fecha del Comprobante"));
    // ValidaPeriodo returns kPeriodoOk or the message to show.
    const QString periodo = ValidaPeriodo(db, compania, fecha);
    if (periodo != kPeriodoOk)
        return falla(periodo);

    // Payment types indexed by item and type, to look up each row's accounts.
    QHash<QString, TipoPago> tipos;
    for (const TipoPago &t : tiposPago(db, compania))
        tipos.insert(llave(t.item, t.tipo), t);

    Asiento r;
    r.voucher.compania = compania;
    // The branch's company code also serves as voucher type, as the file's type field and as cost
    // centre of each line.
    r.voucher.tipo = compania;
    r.voucher.numero = numero;
    r.voucher.fecha = QDateTime(fecha, QTime(0, 0));
    QByteArray bytes;
    for (const Gasto &g : gastosCompania(db, compania)) {
        // Rows with no net amount are skipped, so they produce neither voucher lines nor a file
        // line.
        if (Fmt::Round2(g.porPagar) == 0)
            continue;
        const QString fila = QStringLiteral("El gasto %1 del tipo de pago %2 %3").arg(g.consecutivo).arg(g.item).arg(g.tipo);
        const QString motivo = validarGasto(g);
        if (!motivo.isEmpty())
            return falla(fila + QStringLiteral(": ") + motivo);
        // A row whose payment type was removed stops the whole voucher, rather than being left
        // out.
        if (!tipos.contains(llave(g.item, g.tipo)))
            return falla(fila + QStringLiteral(": el tipo de pago no existe en el formulario de imputación"));
        const TipoPago &t = tipos[llave(g.item, g.tipo)];
        struct Parte
        {
            QString cuenta;
            QChar lado;
            double valor;
            QString detalle;
            QString nombreCuenta;
            bool siempre;
        };
        // Value and IVA are debits, and retention, ICA and net are credits, so the voucher
        // balances whenever the net rule holds. Example: 1000 + 190 on the debit side equals 25 +
        // 9.66 + 1155.34 on the credit side.
        const Parte partes[] = {
            {t.cuentaDb, QLatin1Char('D'), g.valor, g.descripcion, QStringLiteral("Cuenta Operaciòn"), true},
            {t.cuentaIva, QLatin1Char('D'), g.iva, QStringLiteral("Iva ") + g.descripcion, QStringLiteral("Cuenta Iva"),
             false},
            {t.cuentaRtf, QLatin1Char('C'), g.rtfFuente, QStringLiteral("Rte Fnte ") + g.descripcion,
             QStringLiteral("Cuenta Rte"), false},
            {t.cuentaIca, QLatin1Char('C'), g.ica, QStringLiteral("Ica ") + g.descripcion, QStringLiteral("Cuenta Ica"),
             false},
            {t.cuentaCr, QLatin1Char('C'), g.porPagar, g.descripcion, QStringLiteral("Contra Partida"), true},
        };
        for (const Parte &p : partes) {
            const double v = Fmt::Round2(p.valor);
            // Parts with no amount add no line, so an empty account only matters when that part
            // has a value.
            if (v <= 0)
                continue;
            if (p.cuenta.isEmpty())
                return falla(QStringLiteral("El tipo de pago %1 %2 (%3) no tiene %4")
                                 .arg(t.item)
                                 .arg(t.tipo, t.descripcion, p.nombreCuenta));
            VoucherLine l;
            l.cuenta = p.cuenta;
            l.tipo = p.lado;
            l.valor = v;
            l.detalle = p.detalle;
            l.nit = g.nit;
            l.documento = g.documento;
            l.centroCosto = compania;
            r.voucher.lineas.append(l);
        }
        // The file line carries the same accounts and amounts, so the main office rebuilds the
        // same lines.
        LineaArchivo la;
        la.tipo = compania;
        la.numero = numero;
        la.descripcion = g.descripcion;
        la.documento = g.documento;
        la.fecha = fecha;
        la.nit = g.nit;
        la.cuentaDb = t.cuentaDb;
        la.valor = g.valor;
        la.cuentaIva = t.cuentaIva;
        la.iva = g.iva;
        la.cuentaRtf = t.cuentaRtf;
        la.rtfFuente = g.rtfFuente;
        la.cuentaIca = t.cuentaIca;
        la.ica = g.ica;
        la.cuentaCr = t.cuentaCr;
        la.porPagar = g.porPagar;
        QString motivoLinea;
        // lineaArchivo rechecks the widths the file needs; an empty text means the row does not
        // fit.
        const QString texto = lineaArchivo(la, &motivoLinea);
        if (texto.isEmpty())
            return falla(fila + QStringLiteral(": ") + motivoLinea);
        // Lines are written in Latin-1 and end in CRLF; leerArchivo accepts this form.
        bytes += texto.toLatin1() + "\r\n";
        r.lineas.append(la);
    }
    // A plan with no row that has a net amount gives no voucher.
    if (r.lineas.isEmpty())
        return falla(QStringLiteral("No hay gastos por rendir en el plan de la compañía %1").arg(compania));
    r.archivo = bytes;
    *a = r;
    return true;
}

// Order matters: prepare, check the file name, check whether the voucher may be replaced, write
// the file under a temporary name, write the voucher, and only then publish the file.
Resultado hacerAsiento(const QSqlDatabase &db, int usuario, const QString &compania, int numero, const QDate &fecha,
                       const QString &archivo, const ReemplazoComprobante::Confirmar &confirmar)
{
    Resultado r;
    Asiento a;
    if (!prepararAsiento(db, compania, numero, fecha, &a, &r.mensaje))
        return r;
    if (archivo.trimmed().isEmpty()) {
        r.mensaje = QStringLiteral("Falta el nombre del archivo para la oficina principal");
        return r;
    }
    if (!puedeReemplazar(db, a.voucher, confirmar, &r.mensaje))
        return r;
    // The file waits under a temporary name until the voucher is in; when
    // the voucher fails it is thrown away and an older file stays.
    OutputFile f(archivo);
    if (!f.open() || !f.write(a.archivo)) {
        r.mensaje = f.errorString();
        return r;
    }
    if (!escribir(db, usuario, a.voucher, &r.mensaje))
        return r;
    // Here the voucher is already saved but the file is not, so the message asks for the entry to
    // be made again under another file name.
    if (!f.commit()) {
        r.mensaje = QStringLiteral("El comprobante %1 %2 quedó grabado, pero el archivo no: %3. Vuelva a hacer el "
                                   "asiento con otro nombre de archivo.")
                        .arg(compania)
                        .arg(numero)
                        .arg(f.errorString());
        return r;
    }
    sumar(r, a.voucher);
    // gastos counts the rows sent to the file, not the voucher lines.
    r.gastos = int(a.lineas.size());
    r.ok = true;
    return r;
}

// --- Main office -------------------------------------------------------------

bool prepararCarga(const QSqlDatabase &db, const QString &compania, const QVector<LineaArchivo> &lineas, Voucher *v,
                   QString *error)
{
    // error is optional; *v is written only on success.
    auto falla = [error](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    if (compania.trimmed().isEmpty())
        return falla(QStringLiteral("Seleccione la Compañia"));
    if (lineas.isEmpty())
        return falla(QStringLiteral("El archivo está vacío"));
    // The first line's type, number and date stand for the whole file, as leerArchivo required
    // them to match.
    const LineaArchivo &primera = lineas.first();
    if (primera.numero < 1)
        return falla(QStringLiteral("El archivo trae el comprobante número 0"));
    const QString periodo = ValidaPeriodo(db, compania, primera.fecha);
    if (periodo != kPeriodoOk)
        return falla(periodo);
    Voucher r;
    r.compania = compania;
    r.tipo = primera.tipo;
    r.numero = primera.numero;
    r.fecha = QDateTime(primera.fecha, QTime(0, 0));
    for (int i = 0; i < lineas.size(); ++i) {
        const LineaArchivo &l = lineas.at(i);
        // Tax and net details use the first 40 characters after their prefix, and the value line
        // uses 59.
        const QString corto = l.descripcion.left(40).trimmed();
        struct Parte
        {
            QString cuenta;
            QChar lado;
            double valor;
            QString detalle;
        };
        const Parte partes[] = {
            {l.cuentaDb, QLatin1Char('D'), l.valor, l.descripcion.left(59).trimmed()},
            {l.cuentaIva, QLatin1Char('D'), l.iva, QStringLiteral("Iva a ") + corto},
            {l.cuentaRtf, QLatin1Char('C'), l.rtfFuente, QStringLiteral("Rte Fte a ") + corto},
            {l.cuentaIca, QLatin1Char('C'), l.ica, QStringLiteral("Ica a ") + corto},
            {l.cuentaCr, QLatin1Char('C'), l.porPagar, QStringLiteral("Neto de ") + corto},
        };
        for (const Parte &p : partes) {
            const double valor = Fmt::Round2(p.valor);
            // As on the branch side, zero parts add no line, and an account is required only for a
            // part with an amount.
            if (valor <= 0)
                continue;
            if (p.cuenta.isEmpty())
                return falla(QStringLiteral("Línea %1 del archivo: falta la cuenta del valor %2")
                                 .arg(i + 1)
                                 .arg(moneda(valor)));
            VoucherLine m;
            m.cuenta = p.cuenta;
            m.tipo = p.lado;
            m.valor = valor;
            m.detalle = p.detalle;
            m.nit = l.nit;
            m.documento = l.documento;
            // The cost centre is the file's type, the branch code, so puedeReemplazar recognises a
            // voucher loaded earlier from the same branch.
            m.centroCosto = r.tipo;
            r.lineas.append(m);
        }
    }
    *v = r;
    return true;
}

// Reads the whole file, parses it, builds the voucher, checks whether it may be replaced and
// writes it; the file itself is not changed.
Resultado cargarSucursal(const QSqlDatabase &db, int usuario, const QString &compania, const QString &archivo,
                         const ReemplazoComprobante::Confirmar &confirmar)
{
    Resultado r;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        r.mensaje = QStringLiteral("No se pudo leer el archivo %1: %2").arg(archivo, f.errorString());
        return r;
    }
    const QByteArray contenido = f.readAll();
    f.close();
    QVector<LineaArchivo> lineas;
    if (!leerArchivo(contenido, &lineas, &r.mensaje))
        return r;
    Voucher v;
    if (!prepararCarga(db, compania, lineas, &v, &r.mensaje))
        return r;
    if (!puedeReemplazar(db, v, confirmar, &r.mensaje))
        return r;
    if (!escribir(db, usuario, v, &r.mensaje))
        return r;
    sumar(r, v);
    // gastos counts the file lines, one per expense row of the branch.
    r.gastos = int(lineas.size());
    r.ok = true;
    return r;
}

} // namespace Rendicion
