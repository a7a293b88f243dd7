/*
 * Repairs a company's accounting lines: it moves lines from one account or third party to another,
 * deletes a range of vouchers, recomputes and checks header totals, and lists lines whose account
 * or references are wrong. Each change takes two steps. A revisar method checks the input and
 * returns a Cambio or Rango whose descripcion the caller can show. The matching method then
 * repeats that check, writes in a transaction run through Db::enTurno, and logs the action under
 * the user's code. Header totals come from the kTotales update, run after account and NIT changes
 * and on demand.
 */
#include "Reparaciones.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "RecordSource.h"
#include "Report.h"
#include "Reintento.h"
#include "Session.h"
#include "ValidaPeriodo.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// The totals of a header from its lines of the same date.
const char *const kTotales =
    "UPDATE COMPROBANTECONTABLE C SET "
    "VALORDB = (SELECT COALESCE(SUM(M.VALOR), 0) FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = C.CODIGOCOMPANIA "
    "AND M.CODIGOTIPOCOMPROBANTE = C.CODIGOTIPOCOMPROBANTE AND M.NUMEROCOMPROBANTE = C.NUMEROCOMPROBANTE "
    "AND M.FECHA = C.FECHA AND M.TIPO = 'D'), "
    "VALORCR = (SELECT COALESCE(SUM(M.VALOR), 0) FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = C.CODIGOCOMPANIA "
    "AND M.CODIGOTIPOCOMPROBANTE = C.CODIGOTIPOCOMPROBANTE AND M.NUMEROCOMPROBANTE = C.NUMEROCOMPROBANTE "
    "AND M.FECHA = C.FECHA AND M.TIPO = 'C') "
    "WHERE C.CODIGOCOMPANIA = ?";

QString nitTexto(double nit) { return QString::number(nit, 'f', 0); }

} // namespace

// These are sentences shown to the user. kOcupado is handed to Db::enTurno with every write below.
const QString Reparaciones::kTerminoOk = QStringLiteral("Termino Correctamente");
const QString Reparaciones::kBorradoCompleto = QStringLiteral("Borrado Completo");
const QString Reparaciones::kConfirmar = QStringLiteral("Esta seguro(a) que desea Ejecutar esta Tarea? ");
const QString Reparaciones::kOcupado =
    QStringLiteral("Otro usuario está modificando estos movimientos; intente de nuevo en un momento.");

Reparaciones::Reparaciones(QSqlDatabase db, int codigoUsuario)
    : m_db(std::move(db)), m_usuario(codigoUsuario)
{
}

// The three-argument arg fills %1 to %3 with the company and the two codes. lineas and
// comprobantes then fill %4 and %5.
QString Reparaciones::Cambio::descripcion() const
{
    return QStringLiteral("Compañía %1: %2 por %3 en %4 líneas de %5 comprobantes")
        .arg(compania, actual, nueva)
        .arg(lineas)
        .arg(comprobantes);
}

QString Reparaciones::Rango::descripcion() const
{
    return QStringLiteral("Compañía %1, tipo %2, comprobantes %3 al %4: %5 comprobantes, %6 líneas")
        .arg(compania, tipo)
        .arg(inicial)
        .arg(final)
        .arg(cabeceras)
        .arg(lineas);
}

// With company 01, type CE and vouchers 5 to 9, this gives "Elimina Comprobantes 01-CE-5- al -9",
// the text eliminar logs.
QString Reparaciones::Rango::textoLog() const
{
    return QStringLiteral("Elimina Comprobantes %1-%2-%3- al -%4").arg(compania, tipo).arg(inicial).arg(final);
}

// Every check starts here and carries on with the trimmed code returned. A blank code is refused
// before any query.
QString Reparaciones::exigirCompania(const QString &compania) const
{
    const QString cia = compania.trimmed();
    if (cia.isEmpty())
        throw ReparacionError(QStringLiteral("Falta la compañía"));
    if (!Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {cia}).isValid())
        throw ReparacionError(QStringLiteral("No existe la compañía %1").arg(cia));
    return cia;
}

// Runs kTotales only on headers that have a line whose column now holds valor, the value just
// written. This recomputes the headers whose lines moved and leaves the rest alone. The column
// name goes into the SQL text, while the value is bound. It is called inside the caller's
// transaction.
void Reparaciones::recalcularAfectados(const QString &compania, const QString &columna, const QVariant &valor)
{
    Db::exec(m_db,
             QString::fromLatin1(kTotales)
                 + QStringLiteral(" AND EXISTS (SELECT 1 FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = "
                                  "C.CODIGOCOMPANIA AND M.CODIGOTIPOCOMPROBANTE = C.CODIGOTIPOCOMPROBANTE AND "
                                  "M.NUMEROCOMPROBANTE = C.NUMEROCOMPROBANTE AND M.FECHA = C.FECHA AND M.%1 = ?)")
                       .arg(columna),
             {compania, valor});
}

// ------------------------------------------------------------- accounts

Reparaciones::Cambio Reparaciones::revisarCambioCuenta(const QString &compania, const QString &actual,
                                                       const QString &nueva) const
{
    Cambio c;
    c.compania = exigirCompania(compania);
    c.actual = actual.trimmed();
    c.nueva = nueva.trimmed();
    if (c.actual.isEmpty())
        throw ReparacionError(QStringLiteral("Falta la Cuenta Actual"));
    if (c.nueva.isEmpty())
        throw ReparacionError(QStringLiteral("Falta la Cuenta Nueva"));
    if (c.actual == c.nueva)
        throw ReparacionError(QStringLiteral("La Cuenta Nueva es la misma Cuenta Actual"));
    // Codes longer than the column cannot be in the chart nor in any line.
    constexpr int kAnchoCuenta = 15;
    // A code longer than the 15-character column cannot match any row, so it is refused without a
    // query.
    if (c.nueva.size() > kAnchoCuenta)
        throw ReparacionError(QStringLiteral("Cuenta No Existe en el puc ") + c.nueva);
    if (c.actual.size() > kAnchoCuenta)
        throw ReparacionError(QStringLiteral("La compañía %1 no tiene movimientos con la cuenta %2").arg(c.compania, c.actual));
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT MOVIMIENTO FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {c.nueva});
    if (!Db::next(q))
        throw ReparacionError(QStringLiteral("Cuenta No Existe en el puc ") + c.nueva);
    // Only accounts marked S in MOVIMIENTO may take lines. An account that exists but groups
    // others is refused.
    if (Db::text(q, 0) != QLatin1String("S"))
        throw ReparacionError(QStringLiteral("La cuenta %1 no es de movimiento; escoja una cuenta auxiliar del plan de "
                                             "cuentas").arg(c.nueva));
    // A current account already gone from the chart only adds a warning, since its lines still
    // need moving.
    if (!Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {c.actual}).isValid())
        c.avisos << QStringLiteral("Cuenta No Existe en el puc ") + c.actual;
    // Vouchers are counted by type and number joined with a bar, so the same number on two dates
    // counts once.
    QSqlQuery n = Db::exec(m_db,
                           QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT CODIGOTIPOCOMPROBANTE || '|' || "
                                          "NUMEROCOMPROBANTE) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                          "CUENTA = ?"),
                           {c.compania, c.actual});
    if (Db::next(n)) {
        c.lineas = n.value(0).toInt();
        c.comprobantes = n.value(1).toInt();
    }
    // With no lines to move, the change is refused rather than reported as zero.
    if (c.lineas == 0)
        throw ReparacionError(QStringLiteral("La compañía %1 no tiene movimientos con la cuenta %2").arg(c.compania, c.actual));
    return c;
}

int Reparaciones::cambiarCuenta(const Cambio &c)
{
    // Checked again: the chart or the lines may have changed since.
    const Cambio ahora = revisarCambioCuenta(c.compania, c.actual, c.nueva);
    // The update and the recomputed totals share one transaction, so a failure leaves both
    // untouched. The log is written only after enTurno returns, with the number of lines the
    // update changed.
    const int lineas = Db::enTurno(
        [&] {
            Db::Transaction t(m_db);
            const int n = Db::exec(m_db, QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET CUENTA = ? WHERE "
                                                        "CODIGOCOMPANIA = ? AND CUENTA = ?"),
                                   {ahora.nueva, ahora.compania, ahora.actual})
                              .numRowsAffected();
            recalcularAfectados(ahora.compania, QStringLiteral("CUENTA"), ahora.nueva);
            t.commit();
            return n;
        },
        kOcupado);
    EscribeLog(m_db, m_usuario,
               QStringLiteral("Cambia Cuenta %1-%2-%3-%4 lineas").arg(ahora.compania, ahora.actual, ahora.nueva).arg(lineas),
               QDateTime::currentDateTime());
    return lineas;
}

// ------------------------------------------------------------- third parties

Reparaciones::Cambio Reparaciones::revisarCambioNit(const QString &compania, const QString &actual,
                                                    const QString &nuevo) const
{
    Cambio c;
    c.compania = exigirCompania(compania);
    QString error;
    double nitActual = 0, nitNuevo = 0;
    // validarNit fills error for the message and the number that is compared and bound below.
    if (!validarNit(actual, &error, &nitActual))
        throw ReparacionError(QStringLiteral("Nit Actual: ") + error);
    if (!validarNit(nuevo, &error, &nitNuevo))
        throw ReparacionError(QStringLiteral("Nit Nuevo: ") + error);
    // Zero or less is refused on either side, as the message says 0 is not a third party.
    if (nitActual <= 0)
        throw ReparacionError(QStringLiteral("Nit Actual: el NIT 0 no es un tercero"));
    if (nitNuevo <= 0)
        throw ReparacionError(QStringLiteral("Nit Nuevo: el NIT 0 no es un tercero"));
    if (nitActual == nitNuevo)
        throw ReparacionError(QStringLiteral("El Nit Nuevo es el mismo Nit Actual"));
    c.actual = nitTexto(nitActual);
    c.nueva = nitTexto(nitNuevo);
    // Only the new NIT must exist in TERCEROS. The current one may be missing, as long as lines
    // carry it.
    if (!Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM TERCEROS WHERE NIT = ?"), {nitNuevo}).isValid())
        throw ReparacionError(QStringLiteral("Tercero No Existe ") + c.nueva);
    QSqlQuery n = Db::exec(m_db,
                           QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT CODIGOTIPOCOMPROBANTE || '|' || "
                                          "NUMEROCOMPROBANTE) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                          "NIT = ?"),
                           {c.compania, nitActual});
    if (Db::next(n)) {
        c.lineas = n.value(0).toInt();
        c.comprobantes = n.value(1).toInt();
    }
    if (c.lineas == 0)
        throw ReparacionError(QStringLiteral("La compañía %1 no tiene movimientos con el Nit %2").arg(c.compania, c.actual));
    return c;
}

int Reparaciones::cambiarNit(const Cambio &c)
{
    const Cambio ahora = revisarCambioNit(c.compania, c.actual, c.nueva);
    // The NITs were kept as text in Cambio. They go back to numbers so they are bound the same way
    // as in the check.
    const double actual = ahora.actual.toDouble(), nuevo = ahora.nueva.toDouble();
    const int lineas = Db::enTurno(
        [&] {
            Db::Transaction t(m_db);
            const int n = Db::exec(m_db, QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET NIT = ? WHERE CODIGOCOMPANIA = ? "
                                                        "AND NIT = ?"),
                                   {nuevo, ahora.compania, actual})
                              .numRowsAffected();
            recalcularAfectados(ahora.compania, QStringLiteral("NIT"), nuevo);
            t.commit();
            return n;
        },
        kOcupado);
    EscribeLog(m_db, m_usuario,
               QStringLiteral("Cambia Nit %1-%2-%3-%4 lineas").arg(ahora.compania, ahora.actual, ahora.nueva).arg(lineas),
               QDateTime::currentDateTime());
    return lineas;
}

// ------------------------------------------------------------- deletion

Reparaciones::Rango Reparaciones::revisarEliminacion(const QString &compania, const QString &tipo,
                                                     const QString &inicial, const QString &final) const
{
    Rango r;
    r.compania = exigirCompania(compania);
    r.tipo = tipo.trimmed();
    if (r.tipo.isEmpty())
        throw ReparacionError(QStringLiteral("Falta el Tipo de Comprobante"));
    const Fmt::Parsed a = Fmt::parseInteger(inicial, 1);
    if (!a.ok)
        throw ReparacionError(QStringLiteral("Comprobante Inicial: ") + a.error);
    const Fmt::Parsed b = Fmt::parseInteger(final, 1);
    if (!b.ok)
        throw ReparacionError(QStringLiteral("Al: ") + b.error);
    r.inicial = int(a.value);
    r.final = int(b.value);
    // The range includes both ends, so equal numbers select one voucher.
    if (r.final < r.inicial)
        throw ReparacionError(QStringLiteral("Comprobante Final menor al Inicial"));
    const QVariantList rango = {r.compania, r.tipo, r.inicial, r.final};
    const QString donde = QStringLiteral(" WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                         "NUMEROCOMPROBANTE >= ? AND NUMEROCOMPROBANTE <= ?");
    r.lineas = Db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE") + donde, rango).toInt();
    r.cabeceras = Db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE") + donde, rango).toInt();
    // A range with only headers or only lines is still accepted, so orphans on either side can be
    // deleted.
    if (r.lineas == 0 && r.cabeceras == 0)
        throw ReparacionError(QStringLiteral("No hay comprobantes %1 del %2 al %3").arg(r.tipo).arg(r.inicial).arg(r.final));
    // Deleting is posting too: not in a closed year or month.
    QSqlQuery f = Db::exec(m_db,
                           QStringLiteral("SELECT DISTINCT CAST(FECHA AS DATE), NUMEROCOMPROBANTE FROM MOVIMIENTOCONTABLE")
                               + donde
                               + QStringLiteral(" UNION SELECT DISTINCT CAST(FECHA AS DATE), NUMEROCOMPROBANTE FROM "
                                                "COMPROBANTECONTABLE")
                               + donde,
                           rango + rango);
    // The union lists each distinct date and number from both lines and headers, and rango is
    // bound twice because the WHERE appears twice. The first date ValidaPeriodo rejects stops the
    // whole deletion, naming the voucher.
    while (Db::next(f)) {
        const QDate fecha = f.value(0).toDate();
        const QString periodo = ValidaPeriodo(m_db, r.compania, fecha);
        if (periodo != kPeriodoOk)
            throw ReparacionError(QStringLiteral("%1 (comprobante %2 del %3)")
                                      .arg(periodo)
                                      .arg(f.value(1).toInt())
                                      .arg(fecha.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    return r;
}

int Reparaciones::eliminar(const Rango &r)
{
    // The numbers go back through the same parsing as typed input, so every check applies again,
    // the period check included.
    const Rango ahora = revisarEliminacion(r.compania, r.tipo, QString::number(r.inicial), QString::number(r.final));
    const QVariantList rango = {ahora.compania, ahora.tipo, ahora.inicial, ahora.final};
    const QString donde = QStringLiteral(" WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                         "NUMEROCOMPROBANTE >= ? AND NUMEROCOMPROBANTE <= ?");
    const int lineas = Db::enTurno(
        [&] {
            Db::Transaction t(m_db);
            // Lines are deleted first, then headers, in one transaction. Only the count of deleted
            // lines is returned.
            const int n = Db::exec(m_db, QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE") + donde, rango).numRowsAffected();
            Db::exec(m_db, QStringLiteral("DELETE FROM COMPROBANTECONTABLE") + donde, rango);
            t.commit();
            return n;
        },
        kOcupado);
    EscribeLog(m_db, m_usuario, ahora.textoLog(), QDateTime::currentDateTime());
    return lineas;
}

// ------------------------------------------------------------- totals

Reparaciones::Totales Reparaciones::totales(const QString &compania, int periodo, const QString &tipo) const
{
    // The year always comes from the company row. A missing or non-numeric ANO, or one below 1900,
    // is refused.
    const QString cia = exigirCompania(compania);
    bool ok = false;
    const int ano = Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                             {cia}))
                        .toInt(&ok);
    if (!ok || ano < 1900)
        throw ReparacionError(QStringLiteral("La compañía %1 no tiene una vigencia (año) válida").arg(cia));
    // Period 0 asks for the whole year, and 1 to 12 for one month.
    if (periodo < 0 || periodo > 12)
        throw ReparacionError(QStringLiteral("El periodo debe estar entre 1 y 12"));
    // For period 2, desde is the 1st of February and hasta the day before the 1st of March, which
    // covers leap years. The query binds midnight after hasta, so every time on the last day
    // counts.
    const QDate desde(ano, periodo == 0 ? 1 : periodo, 1);
    const QDate hasta = periodo == 0 ? QDate(ano, 12, 31) : desde.addMonths(1).addDays(-1);
    QString sql = QStringLiteral("SELECT COALESCE(SUM(CASE WHEN TIPO = 'D' THEN VALOR ELSE 0 END), 0), "
                                 "COALESCE(SUM(CASE WHEN TIPO = 'C' THEN VALOR ELSE 0 END), 0) FROM MOVIMIENTOCONTABLE "
                                 "WHERE CODIGOCOMPANIA = ? AND FECHA >= ? AND FECHA < ?");
    QVariantList valores = {cia, QDateTime(desde, QTime(0, 0)), QDateTime(hasta.addDays(1), QTime(0, 0))};
    // A blank voucher type adds no filter.
    if (!tipo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND CODIGOTIPOCOMPROBANTE = ?");
        valores << tipo.trimmed();
    }
    QSqlQuery q = Db::exec(m_db, sql, valores);
    Totales t;
    // With no matching lines, COALESCE gives zeros.
    if (Db::next(q)) {
        t.debitos = Db::number(q, 0);
        t.creditos = Db::number(q, 1);
    }
    return t;
}

int Reparaciones::recalcularTotales(const QString &compania)
{
    const QString cia = exigirCompania(compania);
    // Recomputes every header of the company from its lines of the same date. The return is the
    // number of headers updated.
    return Db::enTurno(
        [&] {
            Db::Transaction t(m_db);
            const int n = Db::exec(m_db, QString::fromLatin1(kTotales), {cia}).numRowsAffected();
            t.commit();
            return n;
        },
        kOcupado);
}

// Compares the stored VALORDB and VALORCR, not the lines, so the list follows the lines only after
// the totals are recomputed.
QVector<Reparaciones::Descuadre> Reparaciones::descuadres(const QString &compania) const
{
    const QString cia = exigirCompania(compania);
    QVector<Descuadre> out;
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, VALORDB, VALORCR "
                                          "FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? "
                                          "ORDER BY CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA"),
                           {cia});
    while (Db::next(q)) {
        const double db = Db::number(q, 3), cr = Db::number(q, 4);
        // Fmt::sameAmount decides whether the two sides match. Only headers it finds different are
        // kept.
        if (!Fmt::sameAmount(db, cr))
            out.append({Db::text(q, 0), q.value(1).toInt(), q.value(2).toDate(), db, cr});
    }
    return out;
}

// ------------------------------------------------------------- lists

namespace {

// Reads the columns by position, in the order of kColumnas. An empty side defaults to D.
Reparaciones::Linea leerLinea(const QSqlQuery &q)
{
    Reparaciones::Linea l;
    l.compania = Db::text(q, 0);
    l.tipo = Db::text(q, 1);
    l.numero = q.value(2).toInt();
    l.item = q.value(3).toInt();
    l.cuenta = Db::text(q, 4);
    l.movimiento = Db::text(q, 5);
    l.fecha = q.value(6).toDate();
    const QString lado = Db::text(q, 7);
    l.lado = lado.isEmpty() ? QLatin1Char('D') : lado.at(0);
    l.valor = Db::number(q, 8);
    l.nit = Db::number(q, 9);
    l.centroCosto = Db::text(q, 10);
    l.producto = Db::text(q, 11);
    l.detalle = Db::text(q, 12);
    return l;
}

// Because of the inner join with the chart, a line whose account is not in PLANUNICOCUENTAS
// appears in neither list.
const char *const kColumnas =
    "SELECT M.CODIGOCOMPANIA, M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.ITEM, M.CUENTA, P.MOVIMIENTO, M.FECHA, "
    "M.TIPO, M.VALOR, M.NIT, M.CODIGOCENTROCOSTO, M.CODIGOPRODUCTO, M.DETALLE "
    "FROM MOVIMIENTOCONTABLE M INNER JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA) ";

} // namespace

// Lists, across every company, the nonzero lines posted to accounts not marked S, chart rows with
// MOVIMIENTO null included.
QVector<Reparaciones::Linea> Reparaciones::lineasEnCuentasResumen() const
{
    QVector<Linea> out;
    QSqlQuery q = Db::exec(m_db, QString::fromLatin1(kColumnas)
                                     + QStringLiteral("WHERE M.VALOR <> 0 AND (P.MOVIMIENTO IS NULL OR P.MOVIMIENTO <> 'S') "
                                                      "ORDER BY M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.ITEM, "
                                                      "M.CUENTA, M.FECHA"));
    while (Db::next(q))
        out.append(leerLinea(q));
    return out;
}

// Each case selects lines whose account asks for a reference (its RECIBE flag is S) but whose code
// is null or absent from the catalogue.
QVector<Reparaciones::Linea> Reparaciones::lineasSinReferencia(Falta falta) const
{
    QString condicion;
    switch (falta) {
    case Falta::Tercero:
        condicion = QStringLiteral("P.RECIBETERCERO = 'S' AND (M.NIT IS NULL OR NOT EXISTS (SELECT 1 FROM TERCEROS T "
                                   "WHERE T.NIT = M.NIT))");
        break;
    case Falta::CentroCosto:
        condicion = QStringLiteral("P.RECIBECENTROCOSTO = 'S' AND (M.CODIGOCENTROCOSTO IS NULL OR NOT EXISTS (SELECT 1 "
                                   "FROM CENTROCOSTO C WHERE C.CODIGOCENTROCOSTO = M.CODIGOCENTROCOSTO))");
        break;
    case Falta::Producto: {
        // The product catalogue is optional: without it only a missing code counts.
        const bool catalogo = Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM RDB$RELATIONS WHERE "
                                                              "RDB$RELATION_NAME = 'PRODUCTO'"))
                                  .isValid();
        // The lookup in Firebird's RDB$RELATIONS decides which of the two conditions applies.
        condicion = catalogo ? QStringLiteral("P.RECIBEPRODUCTO = 'S' AND (M.CODIGOPRODUCTO IS NULL OR NOT EXISTS "
                                              "(SELECT 1 FROM PRODUCTO X WHERE X.CODIGOPRODUCTO = M.CODIGOPRODUCTO))")
                             : QStringLiteral("P.RECIBEPRODUCTO = 'S' AND (M.CODIGOPRODUCTO IS NULL OR "
                                              "TRIM(M.CODIGOPRODUCTO) = '')");
        break;
    }
    }
    QVector<Linea> out;
    // Ordering by company and account groups the listing by where the reference is required.
    QSqlQuery q = Db::exec(m_db, QString::fromLatin1(kColumnas) + QStringLiteral("WHERE ") + condicion
                                     + QStringLiteral(" ORDER BY M.CODIGOCOMPANIA, M.CUENTA, M.CODIGOTIPOCOMPROBANTE, "
                                                      "M.NUMEROCOMPROBANTE, M.ITEM"));
    while (Db::next(q))
        out.append(leerLinea(q));
    return out;
}

// ------------------------------------------------------------- printout

Rpt::Report Reparaciones::informeSinNit(const QSqlDatabase &db)
{
    // The title block takes the first row of REGISTRO. With no row, the name and NIT stay empty.
    QString nombre, nit;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NOMBRE, NIT FROM REGISTRO"));
    if (Db::next(q)) {
        nombre = Db::text(q, 0);
        nit = Fmt::formatFloat(QStringLiteral("###,###."), Db::number(q, 1));
    }
    Rpt::Report rep;
    rep.setTitle(QStringLiteral("REGISTROS GRABADOS SIN NIT"));
    rep.setPaper(Rpt::Paper::Letter).setMargins(10, 10, 10, 10);
    auto &cabeza = rep.pageHeader(24);
    cabeza.label(0, 0, 150, 6, nombre).bold().size(11);
    cabeza.pageNumber(150, 0, 46, 6, QStringLiteral("Pagina : %1")).right();
    cabeza.label(0, 6, 150, 5, QStringLiteral("Nit: ") + nit);
    cabeza.label(0, 11, 196, 6, QStringLiteral("REGISTROS GRABADOS SIN NIT")).center().bold().size(11);
    // Each heading uses the same x and width as its detail field, so the columns line up.
    const struct
    {
        double x, w;
        const char *titulo;
        bool derecha;
    } columnas[] = {{0, 10, "Cia.", false},      {10, 16, "TpoCmp.", false}, {26, 18, "Numero", true},
                    {44, 10, "Item", true},      {56, 22, "Cuenta", false},  {78, 22, "Nit", true},
                    {102, 52, "Detalle", false}, {154, 21, "Debito", true},  {175, 21, "Credito", true}};
    for (const auto &c : columnas) {
        auto &e = cabeza.label(c.x, 18, c.w, 5, QString::fromLatin1(c.titulo)).bold();
        if (c.derecha)
            e.right();
    }
    // The rule sits just above the bottom of the 24-high header.
    cabeza.line(0, 23.5, 196, 23.5);
    auto &linea = rep.detail(5);
    linea.field(0, 0, 10, 5, QStringLiteral("CODIGOCOMPANIA"));
    linea.field(10, 0, 16, 5, QStringLiteral("CODIGOTIPOCOMPROBANTE"));
    linea.field(26, 0, 18, 5, QStringLiteral("NUMEROCOMPROBANTE")).right();
    linea.field(44, 0, 10, 5, QStringLiteral("ITEM")).right();
    linea.field(56, 0, 22, 5, QStringLiteral("CUENTA"));
    // A null NIT prints blank. fuente leaves NIT null for any line whose NIT is not positive.
    linea.expr(78, 0, 22, 5, [](const Rpt::Record &r) {
        return r.value(QStringLiteral("NIT")).isNull() ? QVariant(QString())
                                                       : QVariant(Fmt::formatFloat(QStringLiteral("###,###."),
                                                                                   r.number(QStringLiteral("NIT"))));
    }).right();
    linea.field(102, 0, 52, 5, QStringLiteral("DETALLE"));
    const QString mascara = QStringLiteral("###,###.00");
    // The value goes to the debit column when TIPO is D and to the credit column otherwise, so
    // each line fills exactly one of them.
    linea.expr(154, 0, 21, 5, [mascara](const Rpt::Record &r) {
        return r.text(QStringLiteral("TIPO")) == QLatin1String("D")
            ? QVariant(Fmt::formatFloat(mascara, r.number(QStringLiteral("VALOR"))))
            : QVariant(QString());
    }).right();
    linea.expr(175, 0, 21, 5, [mascara](const Rpt::Record &r) {
        return r.text(QStringLiteral("TIPO")) != QLatin1String("D")
            ? QVariant(Fmt::formatFloat(mascara, r.number(QStringLiteral("VALOR"))))
            : QVariant(QString());
    }).right();
    return rep;
}

// Builds an in-memory source from lines already read. The names list and each row must stay in the
// same order, since the report reads fields by these names. TIPO carries the side as a
// one-character string.
std::unique_ptr<Rpt::RecordSource> Reparaciones::fuente(const QVector<Linea> &lineas)
{
    QVector<QVariantList> filas;
    for (const Linea &l : lineas)
        filas.append({l.compania, l.tipo, l.numero, l.item, l.cuenta, l.nit > 0 ? QVariant(l.nit) : QVariant(),
                      l.detalle, QString(l.lado), l.valor, l.fecha, l.centroCosto, l.producto, l.movimiento});
    return std::make_unique<Rpt::ListSource>(
        QStringList{QStringLiteral("CODIGOCOMPANIA"), QStringLiteral("CODIGOTIPOCOMPROBANTE"),
                    QStringLiteral("NUMEROCOMPROBANTE"), QStringLiteral("ITEM"), QStringLiteral("CUENTA"),
                    QStringLiteral("NIT"), QStringLiteral("DETALLE"), QStringLiteral("TIPO"), QStringLiteral("VALOR"),
                    QStringLiteral("FECHA"), QStringLiteral("CODIGOCENTROCOSTO"), QStringLiteral("CODIGOPRODUCTO"),
                    QStringLiteral("MOVIMIENTO")},
        filas);
}
