/*
 * Copies master data and movements from the earlier installation's database into the working one,
 * one table at a time. Most copies go through copiarFilas: it reads source rows as column-name
 * maps, lets a per-table lambda rewrite them, skips rows whose destination primary key is already
 * present, and inserts the rest in batches of kLote rows per transaction. Vouchers take another
 * path through comprobantes, which first copies cost centres and then rebuilds each voucher and
 * its lines for VoucherWriter. Every copy returns a Resultado with counters and refusal messages,
 * and reports progress through the optional progreso callback.
 */
#include "Herencia.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Schema.h"
#include "VoucherWriter.h"

#include <QDate>
#include <QSqlQuery>

#include <memory>

// The updated count is added only when positive, and the closing note appears when nothing was
// inserted or updated. For example, copiados 0, existentes 5, rechazados 0 gives "X: 0 copiados, 5
// ya existían, 0 rechazados (no se insertó nada)".
QString Herencia::Resultado::texto(const QString &que) const
{
    QString s = QStringLiteral("%1: %2 copiados, %3 ya existían").arg(que).arg(copiados).arg(existentes);
    if (actualizados > 0)
        s += QStringLiteral(", %1 actualizados").arg(actualizados);
    s += QStringLiteral(", %1 rechazados").arg(rechazados);
    if (copiados == 0 && actualizados == 0)
        s += QStringLiteral(" (no se insertó nada)");
    return s;
}

Herencia::Herencia(QSqlDatabase anterior, QSqlDatabase actual, int codigoUsuario)
    : m_anterior(std::move(anterior)), m_actual(std::move(actual)), m_usuario(codigoUsuario)
{
}

// Reads column names from the RDB$ catalog in declaration order, trimming the fixed-width names.
// An unknown table gives an empty list, which copiarFilas treats as a missing source table.
QStringList Herencia::columnas(const QSqlDatabase &db, const QString &tabla) const
{
    QStringList r;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                          "TRIM(RDB$RELATION_NAME) = ? ORDER BY RDB$FIELD_POSITION"),
                           {tabla});
    while (Db::next(q))
        r << Db::text(q, 0);
    return r;
}

bool Herencia::existeTabla(const QSqlDatabase &db, const QString &tabla) const
{
    return Db::SelfRepair(db).relationExists(tabla);
}

// Nothing is reported when no progreso callback has been set.
void Herencia::avisar(const QString &que, int filas)
{
    if (progreso)
        progreso(QStringLiteral("%1: %2 filas").arg(que).arg(filas));
}

// An existing target company returns false before the source is consulted, so a missing old
// company only raises when a copy is actually needed.
bool Herencia::asegurarCompania(const QString &companiaAnterior, const QString &compania)
{
    if (Db::scalar(m_actual, QStringLiteral("SELECT FIRST 1 1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania})
            .isValid())
        return false;
    if (!Db::scalar(m_anterior, QStringLiteral("SELECT FIRST 1 1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                    {companiaAnterior})
             .isValid())
        throw Db::DbError::forUser(
            QStringLiteral("No existe la compañía %1 en la base de datos anterior").arg(companiaAnterior), 0);
    // The company code is rewritten before the key probe and the insert, so both use the new code.
    const Resultado r = copiarFilas(
        QStringLiteral("Compañía"), QStringLiteral("COMPANIA"), QStringLiteral("COMPANIA"),
        QStringLiteral("CODIGOCOMPANIA = ?"), {companiaAnterior}, {},
        [&](QVariantMap &f) { f[QStringLiteral("CODIGOCOMPANIA")] = compania; }, {});
    // Anything other than exactly one inserted row raises; on a refusal the first refusal message
    // is quoted.
    if (r.copiados != 1)
        throw Db::DbError::forUser(QStringLiteral("No se pudo crear la compañía %1: %2")
                                       .arg(compania, r.mensajes.value(0)),
                                   0);
    return true;
}

Herencia::Resultado Herencia::copiarFilas(const QString &que, const QString &origen, const QString &destino,
                                          const QString &donde, const QVariantList &valores,
                                          const QStringList &soloColumnas,
                                          const std::function<void(QVariantMap &)> &ajustar,
                                          const std::function<QString(const QVariantMap &)> &error)
{
    Resultado r;
    // The source list decides what is read and the destination list decides what is written, so a
    // column that only one side has drops out without error.
    const QStringList deOrigen = columnas(m_anterior, origen);
    const QStringList deDestino = columnas(m_actual, destino);
    // Only the source is checked here; a destination without the table yields an empty column and
    // key list.
    if (deOrigen.isEmpty())
        throw Db::DbError::forUser(QStringLiteral("La base de datos anterior no tiene la tabla %1").arg(origen), 0);
    // An empty soloColumnas reads every source column; otherwise source order is kept and listed
    // names the source lacks are ignored.
    QStringList leer;
    for (const QString &c : deOrigen)
        if (soloColumnas.isEmpty() || soloColumnas.contains(c))
            leer << c;
    // The destination key builds the existence probe. For example, key (CODIGOCOMPANIA, TIPO)
    // gives "SELECT FIRST 1 1 FROM X WHERE CODIGOCOMPANIA = ? AND TIPO = ?".
    const QStringList clave = Db::SelfRepair(m_actual).primaryKey(destino);
    QStringList condicion;
    for (const QString &c : clave)
        condicion << c + QStringLiteral(" = ?");
    const QString existeSql = QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE %2").arg(destino, condicion.join(QStringLiteral(" AND ")));

    // An empty donde reads the whole table; valores bind the placeholders in donde.
    QSqlQuery q = Db::exec(m_anterior,
                           QStringLiteral("SELECT %1 FROM %2%3")
                               .arg(leer.join(QStringLiteral(", ")), origen,
                                    donde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + donde),
                           valores);
    // The transaction opens lazily on the first row, so an empty source never opens one, and it is
    // recreated after each batch commit.
    std::unique_ptr<Db::Transaction> t;
    int filas = 0;
    while (Db::next(q)) {
        QVariantMap f;
        for (int i = 0; i < leer.size(); ++i)
            f.insert(leer.at(i), q.value(i));
        // ajustar runs before the key is taken, so the probe looks up the rewritten values, such
        // as a new company code.
        if (ajustar)
            ajustar(f);
        if (!t)
            t = std::make_unique<Db::Transaction>(m_actual);
        QVariantList k;
        for (const QString &c : clave)
            k << f.value(c);
        // With no destination key the probe is skipped and every row is attempted as an insert.
        if (!clave.isEmpty() && Db::scalar(m_actual, existeSql, k).isValid()) {
            r.existentes++;
        } else {
            QStringList cols;
            QVariantList vals;
            // Only map entries the destination has become columns, so keys added by ajustar that
            // the destination lacks are dropped. The map's key order keeps cols and vals paired.
            for (auto it = f.cbegin(); it != f.cend(); ++it)
                if (deDestino.contains(it.key())) {
                    cols << it.key();
                    vals << it.value();
                }
            // A refused row is counted with error(f), or plain "Error", plus the database message
            // flattened to one line, and the loop continues in the same open transaction.
            try {
                Db::exec(m_actual, Db::insertSql(destino, cols), vals);
                r.copiados++;
            } catch (const Db::DbError &e) {
                r.rechazados++;
                r.mensajes << (error ? error(f) : QStringLiteral("Error")) + QStringLiteral(": ") + e.message().simplified();
            }
        }
        // With 1200 rows, commits happen after rows 500 and 1000; the last 200 are committed after
        // the loop.
        if (++filas % kLote == 0) {
            t->commit();
            t.reset();
            avisar(que, filas);
        }
    }
    if (t)
        t->commit();
    // The final count is reported even when it is zero.
    avisar(que, filas);
    return r;
}

// Copies only the listed columns, then fills the NIIF account, level and second description from
// the old values and sets two flags to "N". Refusals name the account.
Herencia::Resultado Herencia::cuentas()
{
    return copiarFilas(
        QStringLiteral("Pasar Plan De Cuentas"), QStringLiteral("PLANUNICOCUENTAS"), QStringLiteral("PLANUNICOCUENTAS"),
        {}, {},
        {QStringLiteral("CUENTA"), QStringLiteral("NIVEL"), QStringLiteral("DESCRIPCION"), QStringLiteral("TIPCUE"),
         QStringLiteral("MOVIMIENTO"), QStringLiteral("TIPOAUXILIAR"), QStringLiteral("RECIBETERCERO"),
         QStringLiteral("RECIBECENTROCOSTO"), QStringLiteral("RECIBETASACAMBIO"), QStringLiteral("RECIBEBLOQUE"),
         QStringLiteral("AJUSTAINFLACION"), QStringLiteral("CUENTAINFLACIONCR"), QStringLiteral("CUENTAINFLACIONDB"),
         QStringLiteral("DEPRECIA"), QStringLiteral("PORCENTAJE"), QStringLiteral("CUENTADEPRECIACIONDB"),
         QStringLiteral("CUENTADEPRECIACIONCR"), QStringLiteral("DIANFORMATO1"), QStringLiteral("DIANCONCEPTO1")},
        [](QVariantMap &f) {
            f[QStringLiteral("CUENTANIIF")] = f.value(QStringLiteral("CUENTA"));
            f[QStringLiteral("NIVELNIIF")] = f.value(QStringLiteral("NIVEL"));
            f[QStringLiteral("DESCRIPCIONOI")] = f.value(QStringLiteral("DESCRIPCION"));
            f[QStringLiteral("ADMINISTRAIVA")] = QStringLiteral("N");
            f[QStringLiteral("ADMINISTRAVEHICULOS")] = QStringLiteral("N");
        },
        [](const QVariantMap &f) { return QStringLiteral("Error ") + Db::valueText(f.value(QStringLiteral("CUENTA"))); });
}

Herencia::Resultado Herencia::terceros()
{
    // An older installation keeps them in TERCERO; a newer one in TERCEROS.
    const QString origen = existeTabla(m_anterior, QStringLiteral("TERCERO")) ? QStringLiteral("TERCERO")
                                                                                : QStringLiteral("TERCEROS");
    return copiarFilas(
        QStringLiteral("Pasar Terceros"), origen, QStringLiteral("TERCEROS"), {}, {},
        {QStringLiteral("NIT"), QStringLiteral("RAZONSOCIAL"), QStringLiteral("DIRECCION"), QStringLiteral("TELEFONO"),
         QStringLiteral("PRIMERAPELLIDO"), QStringLiteral("SEGUNDOAPELLIDO"), QStringLiteral("NOMBRE"),
         QStringLiteral("PRIMERNOMBRE")},
        [](QVariantMap &f) {
            // take removes NOMBRE from the row, so it is never written. Its value wins, with
            // PRIMERNOMBRE as the fallback.
            QString nombre = Db::valueText(f.take(QStringLiteral("NOMBRE")));
            if (nombre.isEmpty())
                nombre = Db::valueText(f.value(QStringLiteral("PRIMERNOMBRE")));
            // An empty name becomes a typed null string, so the column is inserted as NULL rather
            // than as empty text.
            f[QStringLiteral("PRIMERNOMBRE")] = nombre.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(nombre);
            // Every third party gets this same CODIGOCIUDAD value.
            f[QStringLiteral("CODIGOCIUDAD")] = 11001;
            // DV is computed from the NIT read as a number. It is not among the columns read, so
            // when DigitoVerificacion throws, the row is inserted without DV.
            try {
                f[QStringLiteral("DV")] = QString::number(DigitoVerificacion(f.value(QStringLiteral("NIT")).toDouble()));
            } catch (const std::exception &) {
            }
        },
        [](const QVariantMap &f) {
            // The NIT is shown as a whole number in the refusal text.
            return QStringLiteral("Error ") + QString::number(qint64(f.value(QStringLiteral("NIT")).toDouble()));
        });
}

// Reads the table name with the trailing X when the old database has it, and always writes to
// FORMULARIOIMPUTACIONC under the new company code.
Herencia::Resultado Herencia::pagos(const QString &companiaAnterior, const QString &compania)
{
    const QString origen = existeTabla(m_anterior, QStringLiteral("FORMULARIOIMPUTACIONCX"))
                               ? QStringLiteral("FORMULARIOIMPUTACIONCX")
                               : QStringLiteral("FORMULARIOIMPUTACIONC");
    return copiarFilas(
        QStringLiteral("Modelo de Pagos"), origen, QStringLiteral("FORMULARIOIMPUTACIONC"),
        QStringLiteral("CODIGOCOMPANIA = ?"), {companiaAnterior}, {},
        [&](QVariantMap &f) { f[QStringLiteral("CODIGOCOMPANIA")] = compania; },
        [](const QVariantMap &f) {
            return QStringLiteral("Error %1-%2").arg(Db::valueText(f.value(QStringLiteral("ITEM"))),
                                                      Db::valueText(f.value(QStringLiteral("CODIGOCONCEPTO"))));
        });
}

Herencia::Resultado Herencia::conceptos()
{
    // Copies every shared column unchanged; refusals name the concept code.
    return copiarFilas(QStringLiteral("Conceptos Recibos de Caja"), QStringLiteral("RCCONCEPTO"),
                       QStringLiteral("RCCONCEPTO"), {}, {}, {}, {}, [](const QVariantMap &f) {
                           return QStringLiteral("Error ") + Db::valueText(f.value(QStringLiteral("CODIGOCONCEPTO")));
                       });
}

Herencia::Resultado Herencia::comprobantes(const QString &que, const QString &companiaAnterior,
                                           const QString &compania, const QString &donde, const QVariantList &valores,
                                           bool soloCuentasDelPlan)
{
    // Collects the voucher outcome; the cost centre copy contributes only its messages, not its
    // counters.
    Resultado r;
    // The lines name cost centres the working database may not have yet (no
    // other copy brings them): the missing ones come first.
    const Resultado centros = copiarFilas(que, QStringLiteral("CENTROCOSTO"), QStringLiteral("CENTROCOSTO"), {}, {}, {},
                                          {}, [](const QVariantMap &f) {
                                              return QStringLiteral("Error centro de costo ") +
                                                     Db::valueText(f.value(QStringLiteral("CODIGOCENTROCOSTO")));
                                          });
    r.mensajes += centros.mensajes;
    VoucherWriter writer(m_actual, m_usuario);
    // Produces one row per voucher (type, number) with the earliest date among its rows, in type
    // and number order. donde must not be empty because it follows WHERE.
    QSqlQuery h = Db::exec(m_anterior,
                           QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, MIN(FECHA) FROM "
                                          "COMPROBANTECONTABLE WHERE %1 GROUP BY CODIGOTIPOCOMPROBANTE, "
                                          "NUMEROCOMPROBANTE ORDER BY CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE")
                               .arg(donde),
                           valores);
    // The optional EXISTS runs in the earlier database, so it drops lines whose account is missing
    // from that database's chart of accounts.
    const QString lineasSql =
        QStringLiteral("SELECT ITEM, DOCUMENTO, DOCUMENTO1, DETALLE, TIPO, VALOR, FECHAGRABACION, CUENTA, PLACA, "
                       "CODIGOMONEDA, CODIGOCENTROCOSTO, NIT, TASA, VALOROTRAMONEDA, BASEIVA, VALORIVA FROM "
                       "MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = ? AND M.CODIGOTIPOCOMPROBANTE = ? AND "
                       "M.NUMEROCOMPROBANTE = ?%1 ORDER BY ITEM")
            .arg(soloCuentasDelPlan ? QStringLiteral(" AND EXISTS (SELECT 1 FROM PLANUNICOCUENTAS P WHERE P.CUENTA = M.CUENTA)")
                                    : QString());
    int filas = 0;
    while (Db::next(h)) {
        Voucher v;
        v.compania = compania;
        v.tipo = Db::text(h, 0);
        v.numero = h.value(1).toInt();
        v.fecha = h.value(2).toDateTime();
        const QString nombre = QStringLiteral("Error ") + compania + QLatin1Char('-') + v.tipo + QLatin1Char('-') +
                               QString::number(v.numero);
        // Progress every 100 vouchers counts skipped vouchers too.
        if (++filas % 100 == 0)
            avisar(que, filas);
        // Existence is checked under the new company code; an existing voucher is counted and its
        // lines are never read.
        if (writer.existe(compania, v.tipo, v.numero)) {
            r.existentes++;
            continue;
        }
        // Lines are read under the old company code, while the voucher carries the new one.
        QSqlQuery q = Db::exec(m_anterior, lineasSql, {companiaAnterior, v.tipo, v.numero});
        while (Db::next(q)) {
            VoucherLine l;
            l.item = q.value(0).toInt();
            l.documento = Db::text(q, 1);
            l.documento1 = Db::text(q, 2);
            l.detalle = Db::text(q, 3);
            // Any type other than "C", including empty, becomes a debit line.
            l.tipo = Db::text(q, 4) == QLatin1String("C") ? QLatin1Char('C') : QLatin1Char('D');
            l.valor = q.value(5).toDouble();
            l.fechaGrabacion = q.value(6).toDateTime();
            l.cuenta = Db::text(q, 7);
            l.placa = Db::text(q, 8);
            l.codigoMoneda = Db::text(q, 9);
            l.centroCosto = Db::text(q, 10);
            l.nit = q.value(11).toDouble();
            l.tasa = q.value(12).toDouble();
            l.valorOtraMoneda = q.value(13).toDouble();
            l.baseIva = q.value(14).toDouble();
            l.valorIva = q.value(15).toDouble();
            v.lineas.append(l);
        }
        // A refused voucher is counted with its new company-type-number name, and the loop goes on
        // to the next voucher.
        try {
            writer.crear(v);
            r.copiados++;
        } catch (const Db::DbError &e) {
            r.rechazados++;
            r.mensajes << nombre + QStringLiteral(": ") + e.message().simplified();
        }
    }
    avisar(que, filas);
    return r;
}

Herencia::Resultado Herencia::comprobantesPorNumero(const QString &companiaAnterior, const QString &compania,
                                                    const QString &tipo, int desde, int hasta)
{
    // BETWEEN makes both ends of the number range inclusive, and all lines are copied whatever
    // their account.
    return comprobantes(QStringLiteral("Pasar Comprobantes X Numero"), companiaAnterior, compania,
                        QStringLiteral("CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE "
                                       "BETWEEN ? AND ?"),
                        {companiaAnterior, tipo, desde, hasta}, false);
}

Herencia::Resultado Herencia::comprobantesPorFecha(const QString &companiaAnterior, const QString &compania)
{
    // Every voucher of the company is taken, but only lines whose account is in the earlier chart
    // are copied.
    return comprobantes(QStringLiteral("Pasar Comprobantes X Fecha"), companiaAnterior, compania,
                        QStringLiteral("CODIGOCOMPANIA = ?"), {companiaAnterior}, true);
}

Herencia::Resultado Herencia::facturas(const QString &companiaAnterior, const QString &compania)
{
    // One cutoff value serves both copies, so a detail row is taken only when its header
    // qualifies.
    const QDateTime desde(QDate(2015, 1, 1), QTime(0, 0));
    // Headers are copied before details, and TOTAL is reset to zero on each inserted header.
    Resultado r = copiarFilas(
        QStringLiteral("Facturacion"), QStringLiteral("FACTURACIONFIJAIMP"), QStringLiteral("FACTURACIONFIJAIMP"),
        QStringLiteral("CODIGOCOMPANIA = ? AND FECHAFACTURACION >= ?"), {companiaAnterior, desde}, {},
        [&](QVariantMap &f) {
            f[QStringLiteral("CODIGOCOMPANIA")] = compania;
            f[QStringLiteral("TOTAL")] = 0.0;
        },
        [](const QVariantMap &f) {
            return QStringLiteral("Error factura ") + Db::valueText(f.value(QStringLiteral("CONSECUTIVO")));
        });
    // The EXISTS test runs against the headers of the earlier database, not against those just
    // inserted.
    const Resultado d = copiarFilas(
        QStringLiteral("Facturacion"), QStringLiteral("FACTURACIONFIJADIMP"), QStringLiteral("FACTURACIONFIJADIMP"),
        QStringLiteral("CODIGOCOMPANIA = ? AND EXISTS (SELECT 1 FROM FACTURACIONFIJAIMP H WHERE H.CODIGOCOMPANIA = "
                       "FACTURACIONFIJADIMP.CODIGOCOMPANIA AND H.TIPO = FACTURACIONFIJADIMP.TIPO AND H.CONSECUTIVO = "
                       "FACTURACIONFIJADIMP.CONSECUTIVO AND H.FECHAFACTURACION >= ?)"),
        {companiaAnterior, desde}, {}, [&](QVariantMap &f) { f[QStringLiteral("CODIGOCOMPANIA")] = compania; },
        [](const QVariantMap &f) {
            return QStringLiteral("Error detalle factura ") + Db::valueText(f.value(QStringLiteral("CONSECUTIVO")));
        });
    // The detail counters are added to the header result; actualizados stays at zero.
    r.copiados += d.copiados;
    r.existentes += d.existentes;
    r.rechazados += d.rechazados;
    r.mensajes += d.mensajes;
    return r;
}

Herencia::Resultado Herencia::cxp(const QString &companiaAnterior, const QString &compania)
{
    // A payable already taken over only gets its document number and
    // instalment count refreshed; a new one is inserted.
    Resultado refrescados;
    const QStringList deOrigen = columnas(m_anterior, QStringLiteral("CXP"));
    {
        // Reads the same unpaid payables, after the same cutoff, that the insert step below reads.
        QSqlQuery q = Db::exec(m_anterior,
                               QStringLiteral("SELECT CONSECUTIVO, NUMERODOCUMENTO, NUMEROCOTAS FROM CXP WHERE "
                                              "CODIGOCOMPANIA = ? AND PAGADO = 'N' AND FECHAPAGO > ?"),
                               {companiaAnterior, QDateTime(QDate(2016, 1, 1), QTime(0, 0))});
        // All refreshes share one transaction, committed once after the loop.
        Db::Transaction t(m_actual);
        while (Db::next(q)) {
            // Parameter order follows the UPDATE: document, instalments, consecutive, company,
            // then document and instalments again for the difference test.
            const QVariantList nuevo = {q.value(1), q.value(2), q.value(0), compania};
            // IS DISTINCT FROM also treats a change to or from NULL as a difference, and only rows
            // that really change are counted. The company code is compared without regard to case.
            QSqlQuery u = Db::exec(m_actual,
                                   QStringLiteral("UPDATE CXP SET NUMERODOCUMENTO = ?, NUMEROCOTAS = ? WHERE "
                                                  "CONSECUTIVO = ? AND UPPER(CODIGOCOMPANIA) = UPPER(?) AND "
                                                  "(NUMERODOCUMENTO IS DISTINCT FROM ? OR NUMEROCOTAS IS DISTINCT FROM ?)"),
                                   nuevo + QVariantList{q.value(1), q.value(2)});
            // qMax keeps a -1 result, which Qt returns when the affected count is unknown, from
            // lowering the total.
            refrescados.actualizados += qMax(0, u.numRowsAffected());
        }
        t.commit();
    }
    // Runs after the refresh, so the rows inserted here are never counted as refreshed.
    Resultado r = copiarFilas(
        QStringLiteral("Cxp"), QStringLiteral("CXP"), QStringLiteral("CXP"),
        QStringLiteral("CODIGOCOMPANIA = ? AND PAGADO = 'N' AND FECHAPAGO > ?"),
        {companiaAnterior, QDateTime(QDate(2016, 1, 1), QTime(0, 0))}, {},
        [&](QVariantMap &f) {
            // The fallbacks below read old column names from the row; every source column is read
            // because no column list is given.
            f[QStringLiteral("CODIGOCOMPANIA")] = compania;
            // An older CXP names these otherwise; a newer one has them.
            if (!deOrigen.contains(QStringLiteral("CUENTACAUSADA")))
                f[QStringLiteral("CUENTACAUSADA")] = f.value(QStringLiteral("CUENTADB"));
            if (!deOrigen.contains(QStringLiteral("NITCLIENTE")))
                f[QStringLiteral("NITCLIENTE")] = f.value(QStringLiteral("NIT"));
            if (!deOrigen.contains(QStringLiteral("APAGAR")))
                f[QStringLiteral("APAGAR")] = f.value(QStringLiteral("SALDO"));
            if (!deOrigen.contains(QStringLiteral("FECHA")))
                f[QStringLiteral("FECHA")] = f.value(QStringLiteral("FECHAPAGO"));
            // A missing or empty currency code becomes "1".
            if (Db::valueText(f.value(QStringLiteral("CODIGOMONEDA"))).isEmpty())
                f[QStringLiteral("CODIGOMONEDA")] = QStringLiteral("1");
        },
        [&](const QVariantMap &f) {
            return QStringLiteral("Error ") + compania + QLatin1Char('-') +
                   Db::valueText(f.value(QStringLiteral("CONSECUTIVO")));
        });
    // Only the refresh count is taken from the first step; everything else comes from the insert
    // copy.
    r.actualizados = refrescados.actualizados;
    return r;
}
