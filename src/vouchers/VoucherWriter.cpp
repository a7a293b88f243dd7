/*
 * Writes accounting vouchers: a header row in COMPROBANTECONTABLE and its lines in
 * MOVIMIENTOCONTABLE, keyed by company, type and number. Most changes open a transaction, take the
 * type's turn with lockType, check the stored voucher's period and the new data, write, set or
 * recompute the header totals, and commit. enTurno repeats them after a lost lock, while crear
 * runs its own timed retry loop that may also renumber. Every line goes through normalizada before
 * it is checked, summed or written, so sides, signs and text widths agree everywhere. The hooks
 * alTomarTurno, antesDeRevisar, antesDeEscribir and tambien, when set, run at fixed points inside
 * the transaction.
 */
#include "VoucherWriter.h"

#include "Database.h"
#include "Reintento.h"
#include "UserMessage.h"
#include "ValidaPeriodo.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QThread>

#include <cmath>

namespace {

// Widths of the text columns of MOVIMIENTOCONTABLE.
constexpr int kCuenta = 15;
// normalizada cuts over-long texts to these widths before the insert, so they never reach the
// database too long.
constexpr int kDetalle = 120;
constexpr int kDocumento = 10;
constexpr int kCentroCosto = 6;
constexpr int kPlaca = 10;


// How often a writer starts again after losing a lock: the interactive
// editor a few times; a new voucher, which several programs may be posting
// at once, for up to half a minute.
constexpr int kIntentos = 5;
// kIntentos is the attempt count handed to Db::enTurno. This value is crear's limit in
// milliseconds, checked after each failed attempt, so an attempt that starts just before the limit
// may finish past it.
constexpr qint64 kEsperaNuevo = 30000;

// Sleeps 5 to 44 ms. The random part keeps two writers that lost the same lock from retrying in
// step.
void pausa() { QThread::msleep(5 + QRandomGenerator::global()->bounded(40)); }

// Empty text, zero amounts and zero codes are stored as typed NULLs, so optional columns stay NULL
// instead of holding '' or 0. A zero passed through these is therefore stored as NULL.
QVariant orNull(const QString &s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }
QVariant orNull(double v) { return v == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(v); }
QVariant orNull(int v) { return v == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v); }

} // namespace

// Builds a debit line with only account, side, amount and detail set; every other field keeps its
// default.
VoucherLine VoucherLine::debito(const QString &cuenta, double valor, const QString &detalle)
{
    VoucherLine l;
    l.cuenta = cuenta;
    l.tipo = QLatin1Char('D');
    l.valor = valor;
    l.detalle = detalle;
    return l;
}

VoucherLine VoucherLine::credito(const QString &cuenta, double valor, const QString &detalle)
{
    // Reuses debito and only flips the side, so both builders set the same fields.
    VoucherLine l = debito(cuenta, valor, detalle);
    l.tipo = QLatin1Char('C');
    return l;
}

VoucherLine VoucherLine::conSigno(const QString &cuenta, double valor, const QString &detalle)
{
    // A negative value becomes a credit of its absolute value: -250 gives a 250 credit, 250 a 250
    // debit and 0 a zero debit.
    return valor < 0 ? credito(cuenta, -valor, detalle) : debito(cuenta, valor, detalle);
}

const QString VoucherWriter::kOcupado =
    QStringLiteral("Otro usuario está modificando este tipo de comprobante; intente de nuevo en un momento.");

// Keeps the database's SQL code but replaces the text with the busy message shown to the user.
Db::DbError VoucherWriter::ocupado(const Db::DbError &e) { return Db::DbError::forUser(kOcupado, e.sqlCode()); }

template <typename F>
auto VoucherWriter::enTurno(F &&trabajo) -> decltype(trabajo())
{
    // Runs the whole job again after a lost lock, up to kIntentos times, then reports kOcupado.
    // Each lambda opens its own transaction so that every run starts from scratch.
    return Db::enTurno(std::forward<F>(trabajo), kOcupado, kIntentos);
}

VoucherWriter::VoucherWriter(QSqlDatabase db, int codigoUsuario)
    : m_db(std::move(db)), m_usuario(codigoUsuario)
{
}

QString VoucherWriter::motivoRechazo(const QString &compania, const QDate &fecha,
                                    const QVector<VoucherLine> &lineas) const
{
    // ValidaPeriodo uses this to decide whether the date falls in an open period. It returns
    // kPeriodoOk or the reason.
    const PeriodoCompania periodo = leerPeriodoCompania(m_db, compania);
    if (!Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania})
             .isValid())
        return QStringLiteral("No existe la compañía %1").arg(compania.trimmed());
    const QString abierto = ValidaPeriodo(fecha, periodo);
    if (abierto != kPeriodoOk)
        return abierto;
    // This checks the count alone. escribirLineas checks again against the items it actually
    // assigns, which can go higher when lines are appended.
    if (lineas.size() > kMaxItem)
        return QStringLiteral("Un comprobante admite hasta %1 líneas; este tiene %2").arg(kMaxItem).arg(lineas.size());
    // Sets make each account and cost centre be looked up once, however many lines use it. Lines
    // are normalised first, so the lookup uses the trimmed, truncated account that will be
    // written.
    QSet<QString> cuentas, centros;
    for (const VoucherLine &raw : lineas) {
        const VoucherLine l = normalizada(raw);
        cuentas.insert(l.cuenta);
        if (!l.centroCosto.trimmed().isEmpty())
            centros.insert(l.centroCosto.trimmed());
    }
    for (const QString &cuenta : std::as_const(cuentas)) {
        // A blank account is empty here after trimming and is reported before any lookup.
        if (cuenta.isEmpty())
            return QStringLiteral("Falta la cuenta de una línea del comprobante");
        const QVariant movimiento =
            Db::scalar(m_db, QStringLiteral("SELECT COALESCE(MOVIMIENTO, '') FROM PLANUNICOCUENTAS WHERE CUENTA = ?"),
                       {cuenta});
        if (!movimiento.isValid())
            return QStringLiteral("La cuenta %1 no existe en el plan de cuentas").arg(cuenta);
        // Only accounts whose MOVIMIENTO is 'S' take postings. A NULL MOVIMIENTO reads as '' and
        // is refused.
        if (movimiento.toString().trimmed() != QLatin1String("S"))
            return QStringLiteral("La cuenta %1 no es de movimiento (es una cuenta de resumen)").arg(cuenta);
    }
    for (const QString &centro : std::as_const(centros)) {
        if (!Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM CENTROCOSTO WHERE CODIGOCENTROCOSTO = ?"), {centro})
                 .isValid())
            return QStringLiteral("El centro de costo %1 no existe").arg(centro);
    }
    // Empty means the voucher may be posted. Only the first problem found is returned, not all of
    // them.
    return {};
}

void VoucherWriter::exigirAsentable(const QString &compania, const QDateTime &fecha,
                                    const QVector<VoucherLine> &lineas) const
{
    // Throws the first refusal as a user-facing error with SQL code 0.
    const QString motivo = motivoRechazo(compania, fecha.date(), lineas);
    if (!motivo.isEmpty())
        throw Db::DbError::forUser(motivo, 0);
}

void VoucherWriter::exigirPeriodoDelGuardado(const QString &compania, const QString &tipo, int numero) const
{
    // Uses the voucher's date as stored, not the new one, so a voucher already in a closed period
    // cannot be changed even when moved to an open date. FIRST 1 copes with twins of the same
    // number.
    const QVariant fecha = Db::scalar(m_db,
                                      QStringLiteral("SELECT FIRST 1 FECHA FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? "
                                                     "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                                      {compania, tipo, numero});
    // No header (a new number) or no date means there is nothing to protect.
    if (!fecha.isValid() || fecha.isNull())
        return;
    const QString abierto = ValidaPeriodo(m_db, compania, fecha.toDate());
    if (abierto != kPeriodoOk)
        throw Db::DbError::forUser(
            QStringLiteral("El comprobante %1 %2 es de un periodo cerrado: %3").arg(tipo).arg(numero).arg(abierto), 0);
}

VoucherLine VoucherWriter::normalizada(VoucherLine l)
{
    // A negative amount flips the side: D -100 becomes C 100. The next line then turns any side
    // other than C or c into D.
    if (l.valor < 0) {
        l.valor = -l.valor;
        l.tipo = l.tipo == QLatin1Char('C') ? QLatin1Char('D') : QLatin1Char('C');
    }
    l.tipo = l.tipo.toUpper() == QLatin1Char('C') ? QLatin1Char('C') : QLatin1Char('D');
    // The account is trimmed and then cut. The other texts are only cut; movimientoCierre keeps
    // one character and codigoMoneda five.
    l.cuenta = l.cuenta.trimmed().left(kCuenta);
    l.detalle = l.detalle.left(kDetalle);
    l.documento = l.documento.left(kDocumento);
    l.documento1 = l.documento1.left(kDocumento);
    l.centroCosto = l.centroCosto.left(kCentroCosto);
    l.placa = l.placa.left(kPlaca);
    l.movimientoCierre = l.movimientoCierre.left(1);
    l.codigoMoneda = l.codigoMoneda.trimmed().left(5);
    return l;
}

// MAX over no rows is NULL, which toInt reads as 0, so the first voucher of a type gets number 1.
int VoucherWriter::maxNumero(const QString &compania, const QString &tipo) const
{
    return Db::scalar(m_db,
                      QStringLiteral("SELECT MAX(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE "
                                     "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                      {compania, tipo})
        .toInt();
}

// Only a hint: crear works out its own number after taking the type's turn, so the number returned
// here may already be taken when the voucher is written.
int VoucherWriter::siguienteNumero(const QString &compania, const QString &tipo) const
{
    return maxNumero(compania, tipo) + 1;
}

bool VoucherWriter::existe(const QString &compania, const QString &tipo, int numero) const
{
    return Db::scalar(m_db,
                      QStringLiteral("SELECT FIRST 1 1 FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? "
                                     "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                      {compania, tipo, numero})
        .isValid();
}

void VoucherWriter::lockType(const QString &compania, const QString &tipo)
{
    // Writers of one company and type take turns: touching the type's row
    // holds it until the transaction ends, so a second writer waits and then
    // starts again with the number the first one took.
    if (alTomarTurno)
        alTomarTurno();
    // The UPDATE changes nothing but takes a lock on the row. alTomarTurno, when set, runs just
    // before it.
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("UPDATE TIPOCOMPROBANTE SET CODIGOTIPOCOMPROBANTE = CODIGOTIPOCOMPROBANTE "
                                          "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                           {compania, tipo});
    // A type without a TIPOCOMPROBANTE row touches no row, so the company row serves as the turn
    // instead and writers of such types queue on it.
    if (q.numRowsAffected() <= 0)
        Db::exec(m_db, QStringLiteral("UPDATE COMPANIA SET CODIGOCOMPANIA = CODIGOCOMPANIA WHERE CODIGOCOMPANIA = ?"),
                 {compania});
}

void VoucherWriter::escribirCabecera(const Voucher &v, int numero)
{
    // Totals come from the normalised lines, so a negative debit counts as a credit, the same way
    // escribirLineas writes it.
    double debitos = 0, creditos = 0;
    for (const VoucherLine &raw : v.lineas) {
        const VoucherLine l = normalizada(raw);
        (l.tipo == QLatin1Char('D') ? debitos : creditos) += l.valor;
    }
    // Inserts only the header. A duplicate key here fails on the unique number index, which crear
    // retries when it chose the number itself.
    Db::exec(m_db,
             QStringLiteral("INSERT INTO COMPROBANTECONTABLE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, "
                            "FECHA, DESCRIPCION, VALORDB, VALORCR) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {v.compania, v.tipo, numero, v.fecha, orNull(v.descripcion), debitos, creditos});
}

void VoucherWriter::escribirLineas(const QString &compania, const QString &tipo, int numero, const QDateTime &fecha,
                                   const QVector<VoucherLine> &lineas, int primerItem)
{
    // An empty list returns before the statement is even prepared.
    if (lineas.isEmpty())
        return;
    // Prepared once and bound per line. The 26 values below must stay in the order of this column
    // list.
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral(
            "INSERT INTO MOVIMIENTOCONTABLE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, ITEM, "
            "CUENTA, DETALLE, TIPO, VALOR, VALORDEBITO, VALORCREDITO, NIT, DOCUMENTO, DOCUMENTO1, CODIGOCENTROCOSTO, "
            "PLACA, NUMEROVH, CODIGOMONEDA, TASA, VALOROTRAMONEDA, BASEIVA, VALORIVA, FECHAVENCIMIENTO, "
            "FECHAGRABACION, CODIGOUSUARIO, MOVIMIENTOCIERRE) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        throw Db::DbError(q.lastError().text());
    const QDateTime ahora = QDateTime::currentDateTime();
    int item = primerItem;
    for (const VoucherLine &raw : lineas) {
        const VoucherLine l = normalizada(raw);
        const bool debito = l.tipo == QLatin1Char('D');
        // A line's own item wins; otherwise the running counter is used. The counter always
        // continues after the item just written. Example: primerItem 1 with items 0, 5, 0 gives 1,
        // 5, 6.
        const int esteItem = l.item > 0 ? l.item : item;
        // Refused with code 0 as soon as an item would pass kMaxItem, for example when appending
        // to a voucher that already holds its last item.
        if (esteItem > kMaxItem)
            throw Db::DbError::forUser(
                QStringLiteral("El comprobante %1 %2 llegaría a la línea %3; un comprobante admite hasta %4 líneas")
                    .arg(tipo)
                    .arg(numero)
                    .arg(esteItem)
                    .arg(kMaxItem),
                0);
        item = esteItem + 1;
        // VALOR holds the amount, and VALORDEBITO/VALORCREDITO split it by side. An empty plate is
        // stored as a single space and an empty currency as "1". A missing due date becomes the
        // voucher's date, a missing recording time becomes now, and a missing user becomes this
        // writer's user.
        const QVariantList values = {compania, tipo, numero, fecha, esteItem, l.cuenta, orNull(l.detalle),
                                     QString(l.tipo), l.valor, debito ? l.valor : 0.0, debito ? 0.0 : l.valor,
                                     orNull(l.nit), orNull(l.documento), orNull(l.documento1), orNull(l.centroCosto),
                                     l.placa.isEmpty() ? QStringLiteral(" ") : l.placa, orNull(l.numeroVh),
                                     l.codigoMoneda.isEmpty() ? QStringLiteral("1") : l.codigoMoneda, orNull(l.tasa),
                                     orNull(l.valorOtraMoneda), orNull(l.baseIva), orNull(l.valorIva),
                                     l.fechaVencimiento.isValid() ? l.fechaVencimiento : fecha,
                                     l.fechaGrabacion.isValid() ? l.fechaGrabacion : ahora,
                                     l.codigoUsuario > 0 ? l.codigoUsuario : m_usuario, orNull(l.movimientoCierre)};
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        // Prefers the database's own message and native code, so callers can tell errors apart by
        // code.
        if (!q.exec())
            throw Db::DbError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText(),
                              q.lastError().nativeErrorCode().toInt());
    }
}

void VoucherWriter::borrar(const QString &compania, const QString &tipo, int numero)
{
    // Deletes the lines and then the header of this key. A voucher that does not exist leaves
    // nothing to delete.
    const QVariantList key = {compania, tipo, numero};
    Db::exec(m_db,
             QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? "
                            "AND NUMEROCOMPROBANTE = ?"),
             key);
    Db::exec(m_db,
             QStringLiteral("DELETE FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? "
                            "AND NUMEROCOMPROBANTE = ?"),
             key);
}

int VoucherWriter::crear(const Voucher &v)
{
    // Under heavy contention the loser of a lock starts again after a short,
    // random pause, for at most half a minute. A number asked for that is
    // already taken is refused at once.
    QElapsedTimer clock;
    // Measured from the first attempt across all retries.
    clock.start();
    for (;;) {
        try {
            // Each attempt opens a new transaction and takes the turn again, so the number is
            // worked out from what the winner committed.
            Db::Transaction t(m_db);
            lockType(v.compania, v.tipo);
            if (antesDeRevisar)
                antesDeRevisar();
            exigirAsentable(v.compania, v.fecha, v.lineas);
            // Zero or below asks for the number after the highest. A positive number is checked
            // against the existing headers and refused with -803; since v.numero is positive, the
            // catch below does not retry it.
            int numero = v.numero;
            if (numero <= 0)
                numero = maxNumero(v.compania, v.tipo) + 1;
            else if (existe(v.compania, v.tipo, numero))
                throw Db::DbError(QStringLiteral("Ya existe el comprobante %1 %2").arg(v.tipo).arg(numero), -803);
            escribirCabecera(v, numero);
            escribirLineas(v.compania, v.tipo, numero, v.fecha, v.lineas, 1);
            // tambien runs inside the transaction with the chosen number, so its writes are
            // committed together with the voucher.
            if (tambien)
                tambien(numero);
            t.commit();
            return numero;
        } catch (const Db::DbError &e) {
            // A duplicate number can only come from a writer that skipped the
            // type's lock: the next attempt takes the number after it.
            const bool otraVez = Db::isConflict(e) || (v.numero <= 0 && e.sqlCode() == -803);
            if (!otraVez)
                throw;
            // Once the half-minute has passed, the last error is reported with the busy message.
            if (clock.elapsed() > kEsperaNuevo)
                throw ocupado(e);
            qDebug("Comprobante %s: se intenta de nuevo tras %d: %s", qPrintable(v.tipo), e.sqlCode(),
                   qPrintable(e.message().simplified()));
            pausa();
        }
    }
}

void VoucherWriter::reemplazar(const Voucher &v)
{
    // Replacing keeps the number, so a voucher without one cannot be replaced.
    if (v.numero <= 0)
        throw Db::DbError(QStringLiteral("Falta el número del comprobante a reemplazar"));
    enTurno([&] {
        Db::Transaction t(m_db);
        lockType(v.compania, v.tipo);
        // Checks the period of the stored date first; exigirAsentable then checks the new date and
        // lines.
        exigirPeriodoDelGuardado(v.compania, v.tipo, v.numero);
        if (antesDeRevisar)
            antesDeRevisar();
        exigirAsentable(v.compania, v.fecha, v.lineas);
        // The old header and lines are deleted and the voucher is written anew under the same
        // number. Items come from the new lines or restart at 1.
        borrar(v.compania, v.tipo, v.numero);
        if (antesDeEscribir)
            antesDeEscribir();
        escribirCabecera(v, v.numero);
        escribirLineas(v.compania, v.tipo, v.numero, v.fecha, v.lineas, 1);
        if (tambien)
            tambien(v.numero);
        t.commit();
    });
}

void VoucherWriter::agregarLineas(const QString &compania, const QString &tipo, int numero, const QDateTime &fecha,
                                  const QVector<VoucherLine> &lineas)
{
    enTurno([&] {
        Db::Transaction t(m_db);
        lockType(compania, tipo);
        exigirPeriodoDelGuardado(compania, tipo, numero);
        exigirAsentable(compania, fecha, lineas);
        // Items continue after the current highest. The header totals are then recomputed from all
        // the voucher's rows, since the new lines alone would not give them.
        escribirLineas(compania, tipo, numero, fecha, lineas, maxItem(compania, tipo, numero) + 1);
        escribirTotales(compania, tipo, numero);
        if (tambien)
            tambien(numero);
        t.commit();
    });
}

int VoucherWriter::eliminar(const QString &compania, const QString &tipo, int numero)
{
    return enTurno([&] {
        Db::Transaction t(m_db);
        lockType(compania, tipo);
        exigirPeriodoDelGuardado(compania, tipo, numero);
        // Counted before deleting, so the caller learns how many lines were removed.
        const int lines = Db::scalar(m_db,
                                     QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
                                                    "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                                     {compania, tipo, numero})
                              .toInt();
        borrar(compania, tipo, numero);
        t.commit();
        return lines;
    });
}

void VoucherWriter::actualizarTotales(const QString &compania, const QString &tipo, int numero)
{
    // Takes no turn and checks no period; it only rewrites the header totals from the rows already
    // stored.
    enTurno([&] {
        Db::Transaction t(m_db);
        escribirTotales(compania, tipo, numero);
        t.commit();
    });
}

void VoucherWriter::escribirTotales(const QString &compania, const QString &tipo, int numero)
{
    // Sums VALOR per side over the voucher's rows. COALESCE gives 0 for a side with no rows, so a
    // voucher without lines shows 0 and 0.
    Db::exec(m_db,
             QStringLiteral("UPDATE COMPROBANTECONTABLE C SET "
                            "VALORDB = (SELECT COALESCE(SUM(VALOR), 0) FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = "
                            "C.CODIGOCOMPANIA AND M.CODIGOTIPOCOMPROBANTE = C.CODIGOTIPOCOMPROBANTE AND "
                            "M.NUMEROCOMPROBANTE = C.NUMEROCOMPROBANTE AND M.TIPO = 'D'), "
                            "VALORCR = (SELECT COALESCE(SUM(VALOR), 0) FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = "
                            "C.CODIGOCOMPANIA AND M.CODIGOTIPOCOMPROBANTE = C.CODIGOTIPOCOMPROBANTE AND "
                            "M.NUMEROCOMPROBANTE = C.NUMEROCOMPROBANTE AND M.TIPO = 'C') "
                            "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
             {compania, tipo, numero});
}

// --- Whole-voucher tools -----------------------------------------------------

int VoucherWriter::maxItem(const QString &compania, const QString &tipo, int numero) const
{
    // Returns 0 when the voucher has no lines, so appending starts at item 1.
    return Db::scalar(m_db,
                      QStringLiteral("SELECT MAX(ITEM) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
                                     "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                      {compania, tipo, numero})
        .toInt();
}

Voucher VoucherWriter::leer(const QString &compania, const QString &tipo, int numero) const
{
    Voucher v;
    v.compania = compania;
    v.tipo = tipo;
    const QVariantList key = {compania, tipo, numero};
    // FIRST 1 ordered by date takes the earliest header when twins of one number exist.
    QSqlQuery h = Db::exec(m_db,
                           QStringLiteral("SELECT FIRST 1 FECHA, DESCRIPCION FROM COMPROBANTECONTABLE WHERE "
                                          "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? "
                                          "ORDER BY FECHA"),
                           key);
    // Without a header only company and type are filled in. numero keeps the Voucher default,
    // which copiar compares with 0.
    if (!Db::next(h))
        return v;
    v.numero = numero;
    v.fecha = h.value(0).toDateTime();
    v.descripcion = Db::blobText(h, 1);
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT ITEM, CUENTA, DETALLE, TIPO, VALOR, NIT, DOCUMENTO, DOCUMENTO1, "
                                          "CODIGOCENTROCOSTO, PLACA, NUMEROVH, CODIGOMONEDA, TASA, VALOROTRAMONEDA, "
                                          "BASEIVA, VALORIVA, FECHAVENCIMIENTO, FECHAGRABACION, CODIGOUSUARIO, "
                                          "MOVIMIENTOCIERRE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                          "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                           key);
    while (Db::next(q)) {
        VoucherLine l;
        l.item = q.value(0).toInt();
        l.cuenta = Db::text(q, 1);
        l.detalle = Db::text(q, 2);
        // Any stored side other than "C" reads as a debit.
        l.tipo = Db::text(q, 3) == QLatin1String("C") ? QLatin1Char('C') : QLatin1Char('D');
        l.valor = q.value(4).toDouble();
        l.nit = q.value(5).toDouble();
        l.documento = Db::text(q, 6);
        l.documento1 = Db::text(q, 7);
        l.centroCosto = Db::text(q, 8);
        l.placa = Db::text(q, 9);
        l.numeroVh = q.value(10).toInt();
        l.codigoMoneda = Db::text(q, 11);
        l.tasa = q.value(12).toDouble();
        l.valorOtraMoneda = q.value(13).toDouble();
        l.baseIva = q.value(14).toDouble();
        l.valorIva = q.value(15).toDouble();
        l.fechaVencimiento = q.value(16).toDateTime();
        l.fechaGrabacion = q.value(17).toDateTime();
        l.codigoUsuario = q.value(18).toInt();
        l.movimientoCierre = Db::text(q, 19);
        v.lineas.append(l);
    }
    return v;
}

int VoucherWriter::anular(const QString &compania, const QString &tipo, int numero)
{
    return enTurno([&] {
        Db::Transaction t(m_db);
        lockType(compania, tipo);
        exigirPeriodoDelGuardado(compania, tipo, numero);
        const Voucher v = leer(compania, tipo, numero);
        QVector<VoucherLine> reversas;
        for (VoucherLine l : v.lineas) {
            l.item = 0;   // numbered after the highest
            // Each reversal swaps the side and prefixes the detail. The due date, recording time,
            // amounts and other fields are copied from the voided line.
            l.detalle = QStringLiteral("Anulacion ") + l.detalle;
            l.tipo = l.tipo == QLatin1Char('D') ? QLatin1Char('C') : QLatin1Char('D');
            if (l.codigoUsuario <= 0)
                l.codigoUsuario = m_usuario;
            reversas.append(l);
        }
        // Each reversal keeps the date of the line it voids (the voucher's date).
        escribirLineas(compania, tipo, numero, v.fecha, reversas, maxItem(compania, tipo, numero) + 1);
        // After the reversals every account nets to zero and the header totals double: D 100 / C
        // 100 becomes VALORDB 200, VALORCR 200.
        escribirTotales(compania, tipo, numero);
        if (tambien)
            tambien(numero);
        t.commit();
        // The number of reversal lines written, 0 for a voucher that has no lines or is not found.
        return int(reversas.size());
    });
}

int VoucherWriter::anularACero(const QString &compania, const QString &tipo, int numero)
{
    return enTurno([&] {
        Db::Transaction t(m_db);
        lockType(compania, tipo);
        exigirPeriodoDelGuardado(compania, tipo, numero);
        // Keeps every line but zeroes its amounts. The header totals are set to 0 directly instead
        // of being recomputed.
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET VALOR = 0, VALORDEBITO = 0, VALORCREDITO = 0 "
                                              "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                               {compania, tipo, numero});
        const int n = q.numRowsAffected();
        Db::exec(m_db,
                 QStringLiteral("UPDATE COMPROBANTECONTABLE SET VALORDB = 0, VALORCR = 0 WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                 {compania, tipo, numero});
        t.commit();
        return n;
    });
}

void VoucherWriter::copiar(const QString &compania, const QString &tipo, int origen, int destino,
                           const QDateTime &fecha, const QString &detalle)
{
    // Refused at once, before any transaction is opened.
    if (origen == destino)
        throw Db::DbError(QStringLiteral("No se puede copiar el comprobante %1 sobre su mismo número").arg(origen));
    enTurno([&] {
        Db::Transaction t(m_db);
        lockType(compania, tipo);
        // Read after taking the type's turn, so other writers of this type that take turns cannot
        // change the source in the meantime.
        const Voucher fuente = leer(compania, tipo, origen);
        if (fuente.numero == 0)
            throw Db::DbError(QStringLiteral("Comprobante No Encontrado!"));
        Voucher copia;
        copia.compania = compania;
        copia.tipo = tipo;
        copia.numero = destino;
        copia.fecha = fecha;
        for (const VoucherLine &l : fuente.lineas) {
            // What a copy carries: item, account, side, amount, currency, cost
            // centre, third party, plate, document and the line mark; user and
            // recording time are the copier's.
            VoucherLine c;
            c.item = l.item;
            c.cuenta = l.cuenta;
            c.tipo = l.tipo;
            c.valor = l.valor;
            c.codigoMoneda = l.codigoMoneda;
            c.centroCosto = l.centroCosto;
            c.nit = l.nit;
            c.placa = l.placa;
            c.documento = l.documento;
            c.movimientoCierre = l.movimientoCierre;
            // A null detalle keeps each line's own detail. Any non-null text, even an empty one,
            // replaces the detail on every line.
            c.detalle = detalle.isNull() ? l.detalle : detalle;
            copia.lineas.append(c);
        }
        // If the destination already exists, its stored date is checked before it is overwritten;
        // then the new date and copied lines are checked.
        exigirPeriodoDelGuardado(compania, tipo, destino);
        exigirAsentable(compania, fecha, copia.lineas);
        borrar(compania, tipo, destino);
        escribirCabecera(copia, destino);
        // Items are copied too, so escribirLineas keeps the source's numbering. No tambien call is
        // made here.
        escribirLineas(compania, tipo, destino, fecha, copia.lineas, 1);
        t.commit();
    });
}

void VoucherWriter::cambiarFecha(const QString &compania, const QString &tipo, int numero, const QDateTime &fecha)
{
    enTurno([&] {
        Db::Transaction t(m_db);
        lockType(compania, tipo);
        exigirPeriodoDelGuardado(compania, tipo, numero);
        // With no lines, only the company and the new date's period are checked.
        exigirAsentable(compania, fecha, {});
        const QVariantList values = {fecha, compania, tipo, numero};
        // Header and lines get the same date, and one value list fits both statements.
        Db::exec(m_db,
                 QStringLiteral("UPDATE COMPROBANTECONTABLE SET FECHA = ? WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                 values);
        Db::exec(m_db,
                 QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET FECHA = ? WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                 values);
        t.commit();
    });
}

// --- One line at a time ------------------------------------------------------

int VoucherWriter::crearCabeceraNueva(const QString &compania, const QString &tipo, int numero,
                                      const QDateTime &fecha, bool siguienteLibre)
{
    // A free positive number is used as given. A number that is zero, negative or taken gives 0
    // when siguienteLibre is false, and otherwise the number after the highest. Example: asking
    // for 12 when 12 exists and 20 is the highest gives 21.
    return enTurno([&] {
        Db::Transaction t(m_db);
        lockType(compania, tipo);
        exigirAsentable(compania, fecha, {});
        int n = numero;
        if (n <= 0 || existe(compania, tipo, n)) {
            if (!siguienteLibre)
                return 0;
            n = maxNumero(compania, tipo) + 1;
        }
        Voucher v;
        v.compania = compania;
        v.tipo = tipo;
        v.fecha = fecha;
        // Writes only the header, with no lines, so both totals are 0 and the description is NULL.
        escribirCabecera(v, n);
        t.commit();
        return n;
    });
}

bool VoucherWriter::crearCabecera(const QString &compania, const QString &tipo, int numero, const QDateTime &fecha)
{
    // True when crearCabeceraNueva returned 0, that is, when it wrote no header because the number
    // was not positive or already existed.
    return crearCabeceraNueva(compania, tipo, numero, fecha, false) == 0;
}

void VoucherWriter::guardarDescripcion(const QString &compania, const QString &tipo, int numero,
                                       const QString &descripcion)
{
    // Takes no turn and checks no period. An empty description is stored as NULL.
    enTurno([&] {
        Db::Transaction t(m_db);
        Db::exec(m_db,
                 QStringLiteral("UPDATE COMPROBANTECONTABLE SET DESCRIPCION = ? WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                 {orNull(descripcion), compania, tipo, numero});
        t.commit();
    });
}

int VoucherWriter::guardarLinea(const QString &compania, const QString &tipo, int numero, const QDateTime &fecha,
                                const VoucherLine &linea)
{
    return enTurno([&] {
        Db::Transaction t(m_db);
        lockType(compania, tipo);
        exigirPeriodoDelGuardado(compania, tipo, numero);
        exigirAsentable(compania, fecha, {linea});
        VoucherLine l = linea;
        // A new line is stamped with the one who saves it and now; a line
        // edited later keeps who recorded it and when.
        l.codigoUsuario = 0;
        l.fechaGrabacion = QDateTime();
        if (l.item <= 0) {
            // A new line goes after the highest item.
            l.item = maxItem(compania, tipo, numero) + 1;
        } else {
            const QVariantList key = {compania, tipo, numero, l.item};
            QSqlQuery antes = Db::exec(m_db,
                                       QStringLiteral("SELECT CODIGOUSUARIO, FECHAGRABACION FROM MOVIMIENTOCONTABLE "
                                                      "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                                      "NUMEROCOMPROBANTE = ? AND ITEM = ?"),
                                       key);
            // An item number that does not exist yet is inserted under that number and stamped as
            // new.
            if (Db::next(antes)) {
                l.codigoUsuario = antes.value(0).toInt();
                l.fechaGrabacion = antes.value(1).toDateTime();
            }
            // finish releases the SELECT's result before the DELETE of the same row.
            antes.finish();
            Db::exec(m_db,
                     QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                    "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND ITEM = ?"),
                     key);
        }
        // primerItem is the line's own item, so the line keeps it. The totals are then recomputed
        // from all rows.
        escribirLineas(compania, tipo, numero, fecha, {l}, l.item);
        escribirTotales(compania, tipo, numero);
        t.commit();
        return l.item;
    });
}

bool VoucherWriter::eliminarLinea(const QString &compania, const QString &tipo, int numero, int item)
{
    return enTurno([&] {
        Db::Transaction t(m_db);
        lockType(compania, tipo);
        exigirPeriodoDelGuardado(compania, tipo, numero);
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                              "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND ITEM = ?"),
                               {compania, tipo, numero, item});
        // False when no row had that item; the totals are recomputed either way.
        const bool borrada = q.numRowsAffected() > 0;
        escribirTotales(compania, tipo, numero);
        t.commit();
        return borrada;
    });
}

int VoucherWriter::asignarTerceroYPlaca(const QString &compania, const QString &tipo, int numero, double nit,
                                        const QString &placa)
{
    return enTurno([&] {
        Db::Transaction t(m_db);
        lockType(compania, tipo);
        exigirPeriodoDelGuardado(compania, tipo, numero);
        // Applies to every line of the voucher. A NIT of 0 is stored as NULL, an empty plate as a
        // single space, and longer plates are cut to kPlaca.
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET NIT = ?, PLACA = ? WHERE CODIGOCOMPANIA = ? "
                                              "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                               {orNull(nit), placa.isEmpty() ? QStringLiteral(" ") : placa.left(kPlaca), compania,
                                tipo, numero});
        // The number of lines updated.
        const int n = q.numRowsAffected();
        t.commit();
        return n;
    });
}
