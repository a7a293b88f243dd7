/*
 * Computes and prints the financial statements whose layouts are stored in LINEASINFORMES and
 * LINEASCUENTAS: both sides of the balance sheet, the ledger and balances, the income statement,
 * the changes in equity, and the two statements of changes. validar checks the options first.
 * procesar then works in one transaction under a row lock: it sums each detail line's accounts
 * from MOVIMIENTOBALANCE and SALDOCONTABLE, or for CSF and FLC takes the change of a balance sheet
 * line. It rolls the figures up through the sum lines, stores them per company in VALORESINFORMES
 * and records the run in PROCESOSINFORMES. informe and llenarHoja later read those stored figures
 * and lay them out, so CSF and FLC need BGA and BGP processed first with the same comparative
 * dates. guardarLineas replaces a layout, and cargarDemo seeds sample layouts into an empty table.
 */
#include "EstadosFinancieros.h"

#include "Database.h"
#include "Engine.h"
#include "Format.h"
#include "Reintento.h"
#include "Sheet.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace EstadosFinancieros {

namespace {

// Display masks: amounts with two decimals, percentage columns with four.
const QString kMonto = QStringLiteral("#,##0.00");
const QString kPorcentaje = QStringLiteral("#,##0.0000");
const Fmt::Separators kSeparadores = Fmt::Separators::fixedPoint();
// Printable width in millimetres; every band and column position is laid out against it.
constexpr double kAncho = 195.9;   // letter portrait, 10 mm margins

// Exact, case-sensitive comparison, so "gyp" matches none of the statements.
bool es(const QString &codigo, const char *c) { return codigo == QLatin1String(c); }
// Statements read from account balances at a final date and, optionally, at a comparative date;
// GyP shares this path with both balance sheet sides.
bool modoBalance(const QString &c) { return es(c, "BGA") || es(c, "BGP") || es(c, "GyP"); }
// Statements whose detail lines take the change of a stored balance sheet line instead of summing
// accounts.
bool modoDiferencia(const QString &c) { return es(c, "CSF") || es(c, "FLC"); }

// Midnight at the start of a day; montoCon builds half-open date ranges from it, so movement timed
// late on the last day still counts.
QDateTime inicioDia(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// Whether an account takes movement (summed exactly); per run, asked once.
class Plan
{
public:
    explicit Plan(const QSqlDatabase &db) : m_db(db) {}
    // A flag other than "S" is cached as false too, so repeated lookups of a prefix-only account
    // cost no further query.
    bool movimiento(const QString &cuenta)
    {
        auto it = m_cache.constFind(cuenta);
        if (it != m_cache.constEnd())
            return *it;
        const bool m = Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT MOVIMIENTO FROM PLANUNICOCUENTAS "
                                                                      "WHERE CUENTA = ?"),
                                                {cuenta}))
                       == QLatin1String("S");
        m_cache.insert(cuenta, m);
        return m;
    }

private:
    QSqlDatabase m_db;
    // Account to movement flag, kept for the lifetime of one Plan: procesar makes one per run, and
    // monto makes one per call.
    QHash<QString, bool> m_cache;
};

// Sums one account's debits and credits for a company between two dates and, when ano is positive,
// adds its opening of that year in apertura. An account flagged for movement is matched exactly.
// Any other account, or every account when siemprePrefijo is set, matches by prefix, so "11"
// gathers 1105, 1110 and the rest. The opening query uses the same account filter and cost centre
// but ignores the dates.
Monto montoCon(Plan &plan, const QSqlDatabase &db, const QString &compania, const QString &cuentaDada,
               const QDate &desde, const QDate &hasta, int ano, const QString &centro, bool siemprePrefijo = false,
               int anoSinCierre = 0)
{
    Monto m;
    // A blank account after trimming yields an all-zero Monto without touching the database.
    const QString cuenta = cuentaDada.trimmed();
    if (cuenta.isEmpty())
        return m;
    const bool exacta = !siemprePrefijo && plan.movimiento(cuenta);
    // The same account filter serves the movement query here and the opening query below.
    const QString filtroCuenta = exacta ? QStringLiteral("CUENTA = ?") : QStringLiteral("CUENTA STARTING WITH ?");
    QString sql = QStringLiteral("SELECT COALESCE(SUM(VALORDEBITO), 0), COALESCE(SUM(VALORCREDITO), 0) "
                                 "FROM MOVIMIENTOBALANCE WHERE CODIGOCOMPANIA = ? AND ")
                  + filtroCuenta + QStringLiteral(" AND FECHA < ?");
    // The upper bound is the start of the next day: hasta 2025-03-31 gives FECHA < 2025-04-01
    // 00:00. Parameters must follow the order of the placeholders appended below.
    QVariantList v{compania, cuenta, inicioDia(hasta.addDays(1))};
    // An invalid desde means no lower bound, so the sum runs from the first movement on.
    if (desde.isValid()) {
        sql += QStringLiteral(" AND FECHA >= ?");
        v << inicioDia(desde);
    }
    // An empty centre sums every cost centre.
    if (!centro.isEmpty()) {
        sql += QStringLiteral(" AND CODIGOCENTROCOSTO = ?");
        v << centro;
    }
    if (anoSinCierre > 0) {
        // The year-end closing voucher of that year (its type is the year)
        // brings income and expenses to zero: a statement of the year's
        // result reads the year as it was before it.
        sql += QStringLiteral(" AND NOT (CODIGOTIPOCOMPROBANTE = ? AND FECHA >= ? AND FECHA < ?)");
        // Example: anoSinCierre 2024 drops vouchers of type "2024" dated from 2024-01-01 up to,
        // but not including, 2025-01-01.
        v << QString::number(anoSinCierre) << inicioDia(QDate(anoSinCierre, 1, 1))
          << inicioDia(QDate(anoSinCierre + 1, 1, 1));
    }
    QSqlQuery q = Db::exec(db, sql, v);
    if (Db::next(q)) {
        m.debito = Db::number(q, 0);
        m.credito = Db::number(q, 1);
    }
    // D rows add to the opening and C rows subtract from it; any other TIPO counts zero. Keeping
    // the opening in apertura leaves debito and credito as the period's own movement.
    if (ano > 0) {
        QString s = QStringLiteral("SELECT COALESCE(SUM(CASE WHEN TIPO = 'D' THEN VALOR WHEN TIPO = 'C' THEN -VALOR "
                                   "ELSE 0 END), 0) FROM SALDOCONTABLE WHERE CODIGOCOMPANIA = ? AND ANO = ? AND ")
                    + filtroCuenta;
        QVariantList w{compania, QString::number(ano), cuenta};
        if (!centro.isEmpty()) {
            s += QStringLiteral(" AND CODIGOCENTROCOSTO = ?");
            w << centro;
        }
        m.apertura = Db::scalar(db, s, w).toDouble();
    }
    return m;
}

// Reads the record of the last run of one statement for one company; existe is set only when such
// a row is found.
Proceso leerProceso(const QSqlDatabase &db, const QString &compania, const QString &codigo)
{
    Proceso p;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOCOMPANIA, FECHAFINAL, FECHACOMPARATIVA, MENSUAL, "
                                              "CODIGOCENTROCOSTO FROM PROCESOSINFORMES WHERE CODIGOCOMPANIA = ? AND "
                                              "CODIGO = ?"),
                           {compania, codigo});
    if (!Db::next(q))
        return p;
    p.existe = true;
    p.compania = Db::text(q, 0);
    p.final = q.value(1).toDate();
    // A null comparative date becomes an invalid QDate, which is how callers recognise a
    // non-comparative run.
    p.comparacion = q.value(2).isNull() ? QDate() : q.value(2).toDate();
    // Only "S" marks a monthly run.
    p.mensual = Db::text(q, 3) == QLatin1String("S");
    p.centroCosto = Db::text(q, 4);
    return p;
}

// The comparative balance sheet the differences are taken from: both sides
// must come from one comparative run of this company.
void exigirBalanceComparativo(const QSqlDatabase &db, const Opciones &o)
{
    // Both sides must exist with a comparative date, and then they must agree on final date,
    // comparative date, monthly flag and cost centre. The changes are read from both sides' stored
    // columns, so both must describe the same two dates.
    const Proceso a = leerProceso(db, o.compania, QStringLiteral("BGA"));
    const Proceso p = leerProceso(db, o.compania, QStringLiteral("BGP"));
    const QString nombre = nombreEstado(o.codigo);
    if (!a.existe || !p.existe || !a.comparacion.isValid() || !p.comparacion.isValid() || a.compania != o.compania
        || p.compania != o.compania)
        throw Rechazo(QStringLiteral("El %1 toma las variaciones del Balance General comparativo: procese antes el "
                                     "Activo y el Pasivo de la compañía %2 con un periodo anterior")
                          .arg(nombre, o.compania));
    if (a.final != p.final || a.comparacion != p.comparacion || a.mensual != p.mensual
        || a.centroCosto != p.centroCosto)
        throw Rechazo(QStringLiteral("El Activo y el Pasivo del Balance General se procesaron con periodos distintos: "
                                     "procese los dos con las mismas fechas antes del %1")
                          .arg(nombre));
}

// Checks run in order and the first failure throws Rechazo; nothing is written. The company count
// and, for CSF and FLC, the balance sheet runs come from the database; the other checks look only
// at the options.
void validar(const QSqlDatabase &db, const Opciones &o)
{
    if (!codigoValido(o.codigo))
        throw Rechazo(QStringLiteral("No existe el informe '%1': use BGA, BGP, MB, CSF, GyP, CPA o FLC").arg(o.codigo));
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {o.compania}).toInt()
        == 0)
        throw Rechazo(QStringLiteral("No existe la compañía %1").arg(o.compania));
    if (!o.final.isValid())
        throw Rechazo(QStringLiteral("Falta el Periodo Final"));
    // An MB run without inicial starts on January 1 of the final year, so only a given inicial
    // needs checking.
    if (es(o.codigo, "MB") && o.inicial.isValid() && o.inicial > o.final)
        throw Rechazo(QStringLiteral("El Periodo Inicial es posterior al Periodo Final"));
    if (modoBalance(o.codigo) && o.comparativo() && o.comparacion > o.final)
        throw Rechazo(QStringLiteral("El Periodo Anterior es posterior al Periodo Final"));
    // balanceConfirmado comes from the caller. CSF refuses without it, before the stored balance
    // sheet runs are even looked at.
    if (es(o.codigo, "CSF") && !o.balanceConfirmado)
        throw Rechazo(QStringLiteral("El Estado de Cambios en la Situación Financiera necesita el Balance General "
                                     "(Activo y Pasivo) ya procesado: no se calculó nada"));
    if (modoDiferencia(o.codigo))
        exigirBalanceComparativo(db, o);
}

// Per-line amounts in the order procesar adds them: v goes to valor, vc to valorComparativo, and c
// to valorC.
struct Figuras
{
    double v = 0, vc = 0, c = 0;
};

// The figures a detail line's accounts bring in.
Figuras detalle(Plan &plan, const QSqlDatabase &db, const Opciones &o, const Linea &l,
                const QHash<int, Linea> &externasA, const QHash<int, Linea> &externasP)
{
    // Column use by statement. Balance sheets and GyP put the balance at the final date in v and
    // at the comparative date in vc. MB puts the period's debits in v, its credits in c and the
    // balance before the period in vc. CPA puts debits in vc, credits in c and their difference in
    // v.
    Figuras f;
    if (modoDiferencia(o.codigo)) {
        // A line with no external line, or one pointing at a line absent from the chosen balance
        // sheet, contributes zero.
        if (l.lineaSumaExt == 0)
            return f;
        // Any origin other than 'P', blank included, reads the asset side.
        const QHash<int, Linea> &ext = l.origenExterna == QLatin1Char('P') ? externasP : externasA;
        const auto it = ext.constFind(l.lineaSumaExt);
        if (it == ext.constEnd())
            return f;
        // CSF: the change of the balance line; FLC: its effect on cash
        // (an asset that grows takes cash, a liability that grows gives it).
        const double cambio = it->valor - it->valorComparativo;
        f.v = es(o.codigo, "CSF") ? cambio : -cambio;
        return f;
    }
    // GyP and CPA read the year as it stood before its closing voucher; of the two, only GyP
    // reaches the balance branch below with this flag.
    const bool resultados = es(o.codigo, "GyP") || es(o.codigo, "CPA");
    for (const QString &cuenta : l.cuentas) {
        if (modoBalance(o.codigo)) {
            // A monthly run sums from the first of the final month, otherwise from the very
            // beginning; the opening of the final year is added in either case.
            const QDate desde = o.mensual ? QDate(o.final.year(), o.final.month(), 1) : QDate();
            // The opening of SALDOCONTABLE counts in a monthly run too.
            f.v += montoCon(plan, db, o.compania, cuenta, desde, o.final, o.final.year(),
                            o.centroCosto, false, resultados ? o.final.year() : 0)
                       .valor();
            if (o.comparativo()) {
                // The comparative column repeats the same rule at the comparative date, with that
                // date's month and year.
                const QDate d = o.mensual ? QDate(o.comparacion.year(), o.comparacion.month(), 1) : QDate();
                f.vc += montoCon(plan, db, o.compania, cuenta, d, o.comparacion, o.comparacion.year(),
                                 o.centroCosto, false, resultados ? o.comparacion.year() : 0)
                            .valor();
            }
        } else if (es(o.codigo, "MB")) {
            // Example: final 2025-06-30 with no inicial gives debits and credits from 2025-01-01
            // to 2025-06-30 with no opening. The previous balance is all movement up to 2024-12-31
            // plus the 2025 opening.
            const QDate inicial = o.inicial.isValid() ? o.inicial : QDate(o.final.year(), 1, 1);
            const Monto m = montoCon(plan, db, o.compania, cuenta, inicial, o.final, 0, o.centroCosto);
            f.v += m.debito;
            f.c += m.credito;
            f.vc += montoCon(plan, db, o.compania, cuenta, QDate(), inicial.addDays(-1), inicial.year(), o.centroCosto)
                        .valor();
        } else if (es(o.codigo, "CPA")) {
            // Covers every movement from year 1 through December 31 of the final year. Accounts
            // are matched by prefix even when flagged for movement, the final year's closing
            // voucher is left out, and no opening balance is added.
            const Monto m = montoCon(plan, db, o.compania, cuenta, QDate(1, 1, 1), QDate(o.final.year(), 12, 31), 0,
                                     o.centroCosto, true, o.final.year());
            f.vc += m.debito;    // decreases of equity
            f.c += m.credito;    // increases
            f.v += m.credito - m.debito;
        }
    }
    return f;
}

// Indexes lines by number; if a number repeats, the later line wins.
QHash<int, Linea> porNumero(const QVector<Linea> &ls)
{
    QHash<int, Linea> out;
    for (const Linea &l : ls)
        out.insert(l.linea, l);
    return out;
}


} // namespace

// The seven statements in menu order; the table is built once and shared by every call.
const QVector<Estado> &estados()
{
    static const QVector<Estado> e{
        {"BGA", "Balance General - Activo"},
        {"BGP", "Balance General - Pasivo"},
        {"MB", "Mayor y Balances"},
        {"CSF", "Estado de Cambios S.Financeira"},
        {"GyP", "Estado de Resultados"},
        {"CPA", "Estado de Cambios Patrimonio"},
        {"FLC", "Flujo de Caja"},
    };
    return e;
}

// Linear search of the table; an unknown code yields an empty name, which codigoValido relies on.
QString nombreEstado(const QString &codigo)
{
    for (const Estado &e : estados())
        if (codigo == QLatin1String(e.codigo))
            return QString::fromLatin1(e.nombre);
    return {};
}

bool codigoValido(const QString &codigo) { return !nombreEstado(codigo).isEmpty(); }

// One-off sum with its own Plan, so movement flags are read again on each call.
Monto monto(const QSqlDatabase &db, const QString &compania, const QString &cuenta, const QDate &desde,
            const QDate &hasta, int ano, const QString &centroCosto)
{
    Plan plan(db);
    return montoCon(plan, db, compania, cuenta, desde, hasta, ano, centroCosto);
}

// Layout lines of a statement in line-number order. Each carries the figures last stored for the
// given company; the left join keeps lines never processed for it. Each also carries its accounts
// in ITEM order.
QVector<Linea> lineas(const QSqlDatabase &db, const QString &codigo, const QString &compania)
{
    QVector<Linea> out;
    QHash<int, int> indice;
    // The figures are the company's own: another company's run never shows here.
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT L.CODIGO, L.LINEA, L.TITULO, L.LINEASUMA, L.TIPO, V.VALOR, "
                                              "V.VALORCOMPARATIVO, V.VALORC, L.LINEASUMAEXT, L.ORIGENEXTERNA "
                                              "FROM LINEASINFORMES L LEFT JOIN VALORESINFORMES V ON V.CODIGOCOMPANIA = ? "
                                              "AND V.CODIGO = L.CODIGO AND V.LINEA = L.LINEA WHERE L.CODIGO = ? "
                                              "ORDER BY L.LINEA"),
                           {compania, codigo});
    while (Db::next(q)) {
        Linea l;
        l.codigo = Db::text(q, 0);
        l.linea = q.value(1).toInt();
        l.titulo = Db::text(q, 2);
        l.lineaSuma = q.value(3).toInt();
        // An empty type reads as detail 'D'; only the first character, uppercased, is kept.
        const QString t = Db::text(q, 4).toUpper();
        l.tipo = t.isEmpty() ? QLatin1Char('D') : t.at(0);
        l.valor = Db::number(q, 5);
        l.valorComparativo = Db::number(q, 6);
        l.valorC = Db::number(q, 7);
        l.lineaSumaExt = q.value(8).toInt();
        const QString oe = Db::text(q, 9).toUpper();
        l.origenExterna = oe.isEmpty() ? QLatin1Char(' ') : oe.at(0);
        // Maps line number to position, so the accounts query, ordered by line, can attach each
        // account to its line.
        indice.insert(l.linea, out.size());
        out.append(l);
    }
    QSqlQuery c = Db::exec(db, QStringLiteral("SELECT LINEA, CUENTA FROM LINEASCUENTAS WHERE CODIGO = ? "
                                              "ORDER BY LINEA, ITEM"),
                           {codigo});
    while (Db::next(c)) {
        const auto it = indice.constFind(c.value(0).toInt());
        const QString cuenta = Db::text(c, 1);
        // Accounts of a line missing from the layout, and blank accounts, are dropped.
        if (it != indice.constEnd() && !cuenta.isEmpty())
            out[*it].cuentas.append(cuenta);
    }
    return out;
}

// Validates, then rebuilds the company's figures for one statement inside a transaction and
// returns the lines with their new figures.
QVector<Linea> procesar(const QSqlDatabase &db, const Opciones &o)
{
    validar(db, o);
    return Db::enTurno(
        [&]() {
            Db::Transaction t(db);
            // The run's row first: two runs of one statement take turns.
            QSqlQuery bloqueo = Db::exec(db, QStringLiteral("SELECT CODIGO FROM PROCESOSINFORMES WHERE "
                                                            "CODIGOCOMPANIA = ? AND CODIGO = ? WITH LOCK"),
                                         {o.compania, o.codigo});
            // habia decides below between updating and inserting the run record; WITH LOCK can
            // hold only a row that already exists.
            const bool habia = Db::next(bloqueo);
            // Checked again inside the transaction, since the balance sheet runs may have changed
            // after validar read them.
            if (modoDiferencia(o.codigo))
                exigirBalanceComparativo(db, o);
            // The figures lineas reads here are not used; every column is reset just below.
            QVector<Linea> ls = lineas(db, o.codigo);
            QHash<int, int> indice;
            for (int i = 0; i < ls.size(); ++i) {
                ls[i].valor = ls[i].valorComparativo = ls[i].valorC = 0;   // every column starts again
                indice.insert(ls[i].linea, i);
            }
            QHash<int, Linea> extA, extP;
            // The balance sheet lines, with this company's stored figures, that CSF and FLC take
            // their changes from.
            if (modoDiferencia(o.codigo)) {
                extA = porNumero(lineas(db, QStringLiteral("BGA"), o.compania));
                extP = porNumero(lineas(db, QStringLiteral("BGP"), o.compania));
            }
            // One Plan for the whole run, so each account's movement flag is queried at most once.
            Plan plan(db);
            // Adds figures to a line by its number; 0 and numbers absent from the layout are
            // ignored.
            auto sumar = [&](int destino, const Figuras &f) {
                const auto it = indice.constFind(destino);
                if (destino == 0 || it == indice.constEnd())
                    return;
                ls[*it].valor += f.v;
                ls[*it].valorComparativo += f.vc;
                ls[*it].valorC += f.c;
            };
            // Lines are visited in ascending number, so a sum line forwards only what
            // lower-numbered lines have added; a higher-numbered line feeding it arrives too late
            // to reach the sum line's own destination. Demo BGP: details 20 to 80 add to 100,
            // which at its turn forwards to 300; details 120 to 160 add to 200, which forwards to
            // 300. Title lines take no part.
            for (int i = 0; i < ls.size(); ++i) {
                const Linea &l = ls[i];
                if (l.tipo == QLatin1Char('D')) {
                    const Figuras f = detalle(plan, db, o, l, extA, extP);
                    // A detail line shows its own figures and also adds them to its sum line;
                    // pointing at itself adds them once.
                    const int propia = l.linea, suma = l.lineaSuma;
                    sumar(propia, f);
                    if (suma != propia)
                        sumar(suma, f);
                } else if (l.tipo == QLatin1Char('S') && l.lineaSuma != l.linea) {
                    // What the sum line holds now, every column.
                    sumar(l.lineaSuma, Figuras{l.valor, l.valorComparativo, l.valorC});
                }
            }
            // The company's previous figures for this statement are replaced, one row per layout
            // line, zeros included.
            Db::exec(db, QStringLiteral("DELETE FROM VALORESINFORMES WHERE CODIGOCOMPANIA = ? AND CODIGO = ?"),
                     {o.compania, o.codigo});
            for (const Linea &l : ls)
                Db::exec(db, QStringLiteral("INSERT INTO VALORESINFORMES (CODIGOCOMPANIA, CODIGO, LINEA, VALOR, "
                                            "VALORCOMPARATIVO, VALORC) VALUES (?, ?, ?, ?, ?, ?)"),
                         {o.compania, o.codigo, l.linea, l.valor, l.valorComparativo, l.valorC});
            // The comparative date is stored only for a comparative BGA, BGP or GyP run; every
            // other run stores NULL, which procesoImpreso and exigirBalanceComparativo then read
            // as non-comparative.
            const QVariant comparacion = modoBalance(o.codigo) && o.comparativo() ? QVariant(o.comparacion)
                                                                                  : QVariant(QMetaType(QMetaType::QDate));
            // One parameter order serves both statements below: the four values first, then the
            // two key columns.
            const QVariantList v{o.final, comparacion, o.mensual ? QStringLiteral("S") : QStringLiteral("N"),
                                 o.centroCosto, o.compania, o.codigo};
            if (habia)
                Db::exec(db, QStringLiteral("UPDATE PROCESOSINFORMES SET FECHAFINAL = ?, FECHACOMPARATIVA = ?, "
                                            "MENSUAL = ?, CODIGOCENTROCOSTO = ? WHERE CODIGOCOMPANIA = ? AND CODIGO = ?"),
                         v);
            else
                Db::exec(db, QStringLiteral("INSERT INTO PROCESOSINFORMES (FECHAFINAL, FECHACOMPARATIVA, MENSUAL, "
                                            "CODIGOCENTROCOSTO, CODIGOCOMPANIA, CODIGO) VALUES (?, ?, ?, ?, ?, ?)"),
                         v);
            // Figures and run record are committed together, after both have been written.
            t.commit();
            return ls;
        },
        QStringLiteral("Otro usuario está procesando el mismo informe; intente de nuevo en un momento"), 5, true);
}

// Replaces the whole layout of a statement after checking every line, so any failing line throws
// before anything is written. The layout has no company key and serves every company; stored
// figures in VALORESINFORMES are left untouched.
void guardarLineas(const QSqlDatabase &db, const QString &codigo, const QVector<Linea> &ls)
{
    if (!codigoValido(codigo))
        throw Rechazo(QStringLiteral("No existe el informe '%1'").arg(codigo));
    QSet<int> vistas;
    for (const Linea &l : ls) {
        if (l.linea <= 0)
            throw Rechazo(QStringLiteral("El número de línea debe ser mayor que cero"));
        // Line numbers must be unique, because procesar and lineas address lines by number.
        if (vistas.contains(l.linea))
            throw Rechazo(QStringLiteral("La línea %1 está repetida").arg(l.linea));
        vistas.insert(l.linea);
        if (l.tipo != QLatin1Char('D') && l.tipo != QLatin1Char('S') && l.tipo != QLatin1Char('T'))
            throw Rechazo(QStringLiteral("La línea %1: el tipo es D (detalle), S (suma) o T (título)").arg(l.linea));
        // Lengths are checked on the trimmed text, and the trimmed text is what gets stored.
        if (l.titulo.trimmed().size() > 40)
            throw Rechazo(QStringLiteral("La línea %1: el título tiene más de 40 caracteres").arg(l.linea));
        if (l.lineaSuma < 0 || l.lineaSumaExt < 0)
            throw Rechazo(QStringLiteral("La línea %1: las líneas de suma no son negativas").arg(l.linea));
        // A null or blank origin means none and is stored as NULL.
        const QChar o = l.origenExterna;
        if (!o.isNull() && o != QLatin1Char(' ') && o != QLatin1Char('A') && o != QLatin1Char('P'))
            throw Rechazo(QStringLiteral("La línea %1: el origen externo es A (activo) o P (pasivo)").arg(l.linea));
        for (const QString &c : l.cuentas)
            if (c.trimmed().size() > 15)
                throw Rechazo(QStringLiteral("La línea %1: la cuenta %2 tiene más de 15 caracteres").arg(l.linea).arg(c));
    }
    Db::enTurno(
        [&]() {
            Db::Transaction t(db);
            // Accounts are deleted first, then lines, so neither table keeps rows of the old
            // layout.
            Db::exec(db, QStringLiteral("DELETE FROM LINEASCUENTAS WHERE CODIGO = ?"), {codigo});
            Db::exec(db, QStringLiteral("DELETE FROM LINEASINFORMES WHERE CODIGO = ?"), {codigo});
            for (const Linea &l : ls) {
                const QChar o = l.origenExterna;
                Db::exec(db, QStringLiteral("INSERT INTO LINEASINFORMES (CODIGO, LINEA, TITULO, LINEASUMA, TIPO, VALOR, "
                                            "VALORCOMPARATIVO, VALORC, LINEASUMAEXT, ORIGENEXTERNA) "
                                            "VALUES (?, ?, ?, ?, ?, 0, 0, 0, ?, ?)"),
                         {codigo, l.linea, l.titulo.trimmed(), l.lineaSuma, QString(l.tipo), l.lineaSumaExt,
                          (o.isNull() || o == QLatin1Char(' ')) ? QVariant(QMetaType(QMetaType::QString))
                                                                : QVariant(QString(o))});
                // ITEM numbers run 1, 2, 3 over the non-blank accounts only, keeping the order
                // given.
                int item = 0;
                for (const QString &c : l.cuentas)
                    if (!c.trimmed().isEmpty())
                        Db::exec(db, QStringLiteral("INSERT INTO LINEASCUENTAS (CODIGO, LINEA, ITEM, CUENTA) "
                                                    "VALUES (?, ?, ?, ?)"),
                                 {codigo, l.linea, ++item, c.trimmed()});
            }
            t.commit();
        },
        QStringLiteral("Otro usuario está guardando las líneas de este informe; intente de nuevo en un momento"));
}

// existe in the result tells whether the statement was ever processed for the company.
Proceso ultimoProceso(const QSqlDatabase &db, const QString &compania, const QString &codigo)
{
    return leerProceso(db, compania, codigo);
}

// Share of valor in base, in percent. A base under half a cent gives 0, and so does any result
// outside -100..100: 250 of 1,000 gives 25, while 1,500 of 1,000 would be 150 and gives 0.
double porcentaje(double valor, double base)
{
    if (std::fabs(base) < 0.005)
        return 0;
    const double p = valor * 100.0 / base;
    return (p < -100.0 || p > 100.0) ? 0 : p;
}

// Drops detail and sum lines whose printed columns all round to zero; title lines always stay. The
// comparative column counts only in a comparative run or in MB and CPA, and the third column only
// in MB and CPA.
QVector<Linea> lineasImpresas(const QVector<Linea> &todas, const QString &codigo, bool comparativo)
{
    const bool tresColumnas = es(codigo, "MB") || es(codigo, "CPA");
    QVector<Linea> out;
    for (const Linea &l : todas) {
        const bool cifras = Fmt::Round2(l.valor) != 0
                            || ((comparativo || tresColumnas) && Fmt::Round2(l.valorComparativo) != 0)
                            || (tresColumnas && Fmt::Round2(l.valorC) != 0);
        if (cifras || l.tipo == QLatin1Char('T'))
            out.append(l);
    }
    return out;
}

// Month name and year, as "Marzo - 2025"; an invalid date gives an empty text.
QString periodoTexto(const QDate &fecha)
{
    static const char *const meses[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto",
                                        "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    if (!fecha.isValid())
        return {};
    return QString::fromLatin1(meses[fecha.month() - 1]) + QStringLiteral(" - ") + QString::number(fecha.year());
}

namespace {

// The columns a statement prints: titles and the figure of each line.
struct Columnas
{
    QStringList titulos;
    // One flag per title, true for the "%" columns; it chooses the mask and the rounding.
    QVector<bool> porcentual;
    // Figures of one line in title order, given the base the line's share is taken of.
    std::function<QVector<double>(const Linea &, double base)> valores;
};

// Credit-nature statements print with the sign turned, so that liabilities,
// equity and a profit read as positive figures.
double signo(const QString &codigo) { return (es(codigo, "BGP") || es(codigo, "GyP")) ? -1.0 : 1.0; }

// MB prints balance before, debits, credits and new balance (1,000 + 300 - 200 = 1,100). CPA
// prints decreases, increases and balance, and CSF and FLC print one value. BGA, BGP and GyP print
// current, previous, change and its percent of the previous figure when the run was comparative;
// otherwise they print the figure and its share of the line's base.
Columnas columnas(const Opciones &o, const Proceso &p)
{
    Columnas c;
    const double s = signo(o.codigo);
    if (es(o.codigo, "MB")) {
        c.titulos = {QStringLiteral("Saldo Anterior"), QStringLiteral("Débitos"), QStringLiteral("Créditos"),
                     QStringLiteral("Saldo Actual")};
        c.valores = [](const Linea &l, double) {
            return QVector<double>{l.valorComparativo, l.valor, l.valorC, l.valorComparativo + l.valor - l.valorC};
        };
    } else if (es(o.codigo, "CPA")) {
        c.titulos = {QStringLiteral("Disminuciones"), QStringLiteral("Aumentos"), QStringLiteral("Saldo")};
        c.valores = [](const Linea &l, double) { return QVector<double>{l.valorComparativo, l.valorC, l.valor}; };
    } else if (modoDiferencia(o.codigo)) {
        c.titulos = {QStringLiteral("Valor")};
        c.valores = [](const Linea &l, double) { return QVector<double>{l.valor}; };
    } else if (p.comparacion.isValid()) {
        c.titulos = {periodoTexto(p.final), periodoTexto(p.comparacion), QStringLiteral("Variación"),
                     QStringLiteral("%")};
        c.valores = [s](const Linea &l, double) {
            // The sign is applied before the change: a BGP line stored as -1,000 before and -1,200
            // now reads 1,200, 1,000, a change of 200 and 20%.
            const double var = s * (l.valor - l.valorComparativo);
            return QVector<double>{s * l.valor, s * l.valorComparativo, var,
                                   porcentaje(var, s * l.valorComparativo)};
        };
    } else {
        c.titulos = {periodoTexto(p.final), QStringLiteral("%")};
        c.valores = [s](const Linea &l, double base) {
            return QVector<double>{s * l.valor, porcentaje(s * l.valor, s * base)};
        };
    }
    // A column is a percentage exactly when its title is "%".
    for (const QString &t : c.titulos)
        c.porcentual.append(t == QLatin1String("%"));
    return c;
}

// The figure each line's share is taken of: the line its sums end in; in
// the income statement, the first detail line (the operating income).
QHash<int, double> bases(const QVector<Linea> &ls, const QString &codigo)
{
    // In GyP every line's base is the first detail line's stored figure; columnas turns its sign
    // together with the line's.
    if (es(codigo, "GyP")) {
        double ingresos = 0;
        for (const Linea &l : ls)
            if (l.tipo == QLatin1Char('D')) {
                ingresos = l.valor;
                break;
            }
        QHash<int, double> out;
        for (const Linea &l : ls)
            out.insert(l.linea, ingresos);
        return out;
    }
    QHash<int, const Linea *> por;
    for (const Linea &l : ls)
        por.insert(l.linea, &l);
    QHash<int, double> out;
    for (const Linea &l : ls) {
        const Linea *r = &l;
        for (int paso = 0; paso < 100 && r->lineaSuma != 0 && r->lineaSuma != r->linea && por.contains(r->lineaSuma);
             ++paso)
            r = por.value(r->lineaSuma);
        out.insert(l.linea, r->valor);
    }
    return out;
}

// What the printed figures were computed for; the statements of changes
// carry the dates of the balance sheet they were taken from.
Proceso procesoImpreso(const QSqlDatabase &db, const Opciones &o)
{
    // With no stored run, the dates come from the options. For CSF and FLC the dates are those of
    // BGA's run, while the monthly flag and cost centre stay those of the statement's own run.
    Proceso p = leerProceso(db, o.compania, o.codigo);
    if (!p.existe) {
        p.final = o.final;
        p.comparacion = o.comparacion;
    } else if (modoDiferencia(o.codigo)) {
        const Proceso balance = leerProceso(db, o.compania, QStringLiteral("BGA"));
        p.final = balance.final;
        p.comparacion = balance.comparacion;
    }
    return p;
}

// MB reads "De Enero - 2025 A Junio - 2025". A comparative balance sheet, GyP, CSF or FLC run
// reads "... Versus ...". Otherwise the text is "Mes de" for a monthly run or "A", and a cost
// centre is appended in every case.
QString subtitulo(const Opciones &o, const Proceso &p)
{
    QString s;
    if (es(o.codigo, "MB"))
        s = QStringLiteral("De ") + periodoTexto(o.inicial.isValid() ? o.inicial : QDate(p.final.year(), 1, 1))
            + QStringLiteral(" A ") + periodoTexto(p.final);
    else if (p.comparacion.isValid() && (modoBalance(o.codigo) || modoDiferencia(o.codigo)))
        s = periodoTexto(p.final) + QStringLiteral(" Versus ") + periodoTexto(p.comparacion);
    else
        s = (p.mensual ? QStringLiteral("Mes de ") : QStringLiteral("A ")) + periodoTexto(p.final);
    if (!p.centroCosto.isEmpty())
        s += QStringLiteral(" - Centro de Costo ") + p.centroCosto;
    return s;
}

} // namespace

// Builds the printable report from the stored figures without recomputing anything, so it shows
// the company's last procesar run.
BalanceReports::Informe informe(const QSqlDatabase &db, const Opciones &o)
{
    const Proceso p = procesoImpreso(db, o);
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, o.compania);
    const QVector<Linea> todas = lineas(db, o.codigo, o.compania);
    const QVector<Linea> impresas = lineasImpresas(todas, o.codigo, p.comparacion.isValid());
    const QHash<int, double> base = bases(todas, o.codigo);
    const Columnas c = columnas(o, p);

    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    const QString titulo = nombreEstado(o.codigo).toUpper();
    rep.setTitle(titulo).setPaper(Rpt::Paper::Letter).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7.5).setSeparators(kSeparadores);
    // Page header of 25 mm: company, NIT, title and subtitle centred, then print date on the left
    // and page count on the right in the last row.
    Rpt::Band &h = rep.pageHeader(25);
    h.label(0, 0, kAncho, 6, e.nombre).center().bold().size(12);
    h.label(0, 6, kAncho, 4.5, QStringLiteral("NIT ") + e.nit).center().size(9);
    h.label(0, 10.5, kAncho, 5, titulo).center().bold().size(11);
    h.label(0, 15.5, kAncho, 4.5, subtitulo(o, p)).center().size(9);
    h.printDate(0, 20.5, kAncho / 2, 4, QStringLiteral("'Impreso: 'dd/mm/yyyy")).size(7.5);
    h.pageNumber(kAncho / 2, 20.5, kAncho / 2, 4, QStringLiteral("Pagina : %1 de %2")).right().size(7.5);

    const int n = c.titulos.size();
    // The concept column is 68 mm wide with four or more figure columns and 100 mm otherwise, and
    // the rest is split evenly: four columns get (195.9 - 68) / 4 = 31.975 mm each, two get 47.95
    // mm. Each field is 1 mm narrower than its slot.
    const double x0 = n >= 4 ? 68 : 100;
    const double w = (kAncho - x0) / n;
    Rpt::Band &ch = rep.columnHeader(7);
    ch.line(0, 0.5, kAncho, 0.5).pen(0.3);
    ch.label(0, 1.5, x0, 4.5, QStringLiteral("Concepto")).bold();
    for (int i = 0; i < n; ++i)
        ch.label(x0 + i * w, 1.5, w - 1, 4.5, c.titulos[i]).right().bold();
    ch.line(0, 6.5, kAncho, 6.5).pen(0.3);

    // Detail lines print plain with the title indented 4 mm, while sum and title lines print bold
    // from the margin. Both fields sit in one band, and TIPO picks which one prints.
    auto resaltada = [](const Rpt::Record &r) { return r.text(QStringLiteral("TIPO")) != QLatin1String("D"); };
    auto normal = [](const Rpt::Record &r) { return r.text(QStringLiteral("TIPO")) == QLatin1String("D"); };
    Rpt::Band &d = rep.detail(4.6);
    d.field(4, 0, x0 - 4, 4.6, QStringLiteral("TITULO")).printWhen(normal);
    d.field(0, 0, x0, 4.6, QStringLiteral("TITULO")).bold().printWhen(resaltada);
    QVector<QVariantMap> filas;
    for (const Linea &l : impresas) {
        QVariantMap m;
        m.insert(QStringLiteral("TITULO"), l.titulo);
        m.insert(QStringLiteral("TIPO"), QString(l.tipo));
        // A line missing from the base map gets 0, so its share prints as 0.
        const QVector<double> v = c.valores(l, base.value(l.linea));
        // A title with no figures prints as a caption alone.
        const bool soloTitulo = l.tipo == QLatin1Char('T')
                                && std::all_of(v.begin(), v.end(), [](double x) { return Fmt::Round2(x) == 0; });
        for (int i = 0; i < n; ++i)
            m.insert(QStringLiteral("V%1").arg(i),
                     soloTitulo ? QVariant() : QVariant(Fmt::Round2(v[i]) == 0 ? 0.0 : v[i]));
        filas.append(m);
    }
    for (int i = 0; i < n; ++i) {
        const QString campo = QStringLiteral("V%1").arg(i);
        const QString mascara = c.porcentual[i] ? kPorcentaje : kMonto;
        d.field(x0 + i * w, 0, w - 1, 4.6, campo, mascara).right().printWhen(normal);
        d.field(x0 + i * w, 0, w - 1, 4.6, campo, mascara).right().bold().printWhen(resaltada);
    }
    Rpt::Band &s = rep.summary(8);
    s.line(0, 1, kAncho, 1).pen(0.3);
    // The count includes the title lines kept by lineasImpresas.
    s.label(0, 2, kAncho, 4.5, QStringLiteral("Valores en pesos. Lineas: %1").arg(impresas.size())).size(7);
    // The report's rows travel with it in fuente.
    inf.fuente = std::make_unique<Rpt::ListSource>(filas);
    return inf;
}

// Uses the same figures, filter and columns as informe, written to a sheet. The heading fills rows
// 1 to 4 and the column titles row 6. From row 7 there is one row per printed line: number in
// column 1, title in column 2, figures from column 3 on.
void llenarHoja(Xlsx::Sheet &hoja, const QSqlDatabase &db, const Opciones &o)
{
    const Proceso p = procesoImpreso(db, o);
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, o.compania);
    const QVector<Linea> todas = lineas(db, o.codigo, o.compania);
    const QVector<Linea> impresas = lineasImpresas(todas, o.codigo, p.comparacion.isValid());
    const QHash<int, double> base = bases(todas, o.codigo);
    const Columnas c = columnas(o, p);
    hoja.setText(1, 1, e.nombre);
    hoja.setText(2, 1, QStringLiteral("NIT ") + e.nit);
    hoja.setText(3, 1, nombreEstado(o.codigo).toUpper());
    hoja.setText(4, 1, subtitulo(o, p));
    hoja.setColumnWidth(1, 8);
    hoja.setColumnWidth(2, 42);
    hoja.setText(6, 1, QStringLiteral("Linea"));
    hoja.setText(6, 2, QStringLiteral("Concepto"));
    hoja.setBold(6, 1);
    hoja.setBold(6, 2);
    for (int i = 0; i < c.titulos.size(); ++i) {
        hoja.setColumnWidth(3 + i, 18);
        hoja.setColumnFormat(3 + i, c.porcentual[i] ? QStringLiteral("0.0000") : QStringLiteral("#,##0.00"));
        hoja.setText(6, 3 + i, c.titulos[i]);
        hoja.setBold(6, 3 + i);
    }
    int fila = 7;
    for (const Linea &l : impresas) {
        hoja.setNumber(fila, 1, l.linea);
        hoja.setText(fila, 2, l.titulo);
        const QVector<double> v = c.valores(l, base.value(l.linea));
        const bool soloTitulo = l.tipo == QLatin1Char('T')
                                && std::all_of(v.begin(), v.end(), [](double x) { return Fmt::Round2(x) == 0; });
        for (int i = 0; i < v.size() && !soloTitulo; ++i)
            hoja.setNumber(fila, 3 + i, c.porcentual[i] ? std::round(v[i] * 10000) / 10000 : Fmt::Round2(v[i]));
        // Sum and title rows are bold across the number, the title and every figure column.
        if (l.tipo != QLatin1Char('D'))
            for (int col = 1; col <= 2 + v.size(); ++col)
                hoja.setBold(fila, col);
        ++fila;
    }
}

// ------------------------------------------------------------------ demo

namespace {

struct LineaDemo
{
    int linea;
    const char *titulo;
    // Line the figures are added to; 0 for none.
    int suma;
    char tipo;
    const char *cuentas;   // comma-separated
    // External balance sheet line and its side, used by CSF and FLC only.
    int ext = 0;
    char origen = ' ';
};

struct EstadoDemo
{
    const char *codigo;
    QVector<LineaDemo> lineas;
};

const QVector<EstadoDemo> &demo()
{
    static const QVector<EstadoDemo> d{
        {"BGA",
         {{10, "ACTIVO", 0, 'T', ""},
          {20, "DISPONIBLE", 100, 'D', "11"},
          {30, "INVERSIONES", 100, 'D', "12"},
          {40, "DEUDORES", 100, 'D', "13"},
          {50, "INVENTARIOS", 100, 'D', "14"},
          {60, "PROPIEDADES, PLANTA Y EQUIPO", 100, 'D', "15"},
          {70, "DIFERIDOS Y OTROS ACTIVOS", 100, 'D', "16,17,18,19"},
          {100, "TOTAL ACTIVO", 0, 'S', ""}}},
        {"BGP",
         {{10, "PASIVO", 0, 'T', ""},
          {20, "OBLIGACIONES FINANCIERAS", 100, 'D', "21"},
          {30, "PROVEEDORES", 100, 'D', "22"},
          {40, "CUENTAS POR PAGAR", 100, 'D', "23"},
          {50, "IMPUESTOS, GRAVAMENES Y TASAS", 100, 'D', "24"},
          {60, "OBLIGACIONES LABORALES", 100, 'D', "25"},
          {70, "PASIVOS ESTIMADOS Y PROVISIONES", 100, 'D', "26"},
          {80, "OTROS PASIVOS", 100, 'D', "27,28,29"},
          {100, "TOTAL PASIVO", 300, 'S', ""},
          {110, "PATRIMONIO", 0, 'T', ""},
          {120, "CAPITAL SOCIAL", 200, 'D', "31,32"},
          {130, "RESERVAS", 200, 'D', "33,34,35"},
          {140, "RESULTADOS DEL EJERCICIO", 200, 'D', "36"},
          {150, "RESULTADOS DE EJERCICIOS ANTERIORES", 200, 'D', "37,38,39"},
          {160, "UTILIDAD (PERDIDA) DEL PERIODO", 200, 'D', "4,5,6,7"},
          {200, "TOTAL PATRIMONIO", 300, 'S', ""},
          {300, "TOTAL PASIVO Y PATRIMONIO", 0, 'S', ""}}},
        {"MB",
         {{10, "ACTIVO", 100, 'D', "1"},
          {20, "PASIVO", 100, 'D', "2"},
          {30, "PATRIMONIO", 100, 'D', "3"},
          {40, "INGRESOS", 100, 'D', "4"},
          {50, "GASTOS", 100, 'D', "5"},
          {60, "COSTOS DE VENTAS", 100, 'D', "6"},
          {70, "COSTOS DE PRODUCCION O DE OPERACION", 100, 'D', "7"},
          {80, "CUENTAS DE ORDEN DEUDORAS", 100, 'D', "8"},
          {90, "CUENTAS DE ORDEN ACREEDORAS", 100, 'D', "9"},
          {100, "SUMAS IGUALES", 0, 'S', ""}}},
        {"CSF",
         {{10, "VARIACION DE LOS ACTIVOS", 0, 'T', ""},
          {20, "DISPONIBLE", 100, 'D', "", 20, 'A'},
          {30, "INVERSIONES", 100, 'D', "", 30, 'A'},
          {40, "DEUDORES", 100, 'D', "", 40, 'A'},
          {50, "INVENTARIOS", 100, 'D', "", 50, 'A'},
          {60, "PROPIEDADES, PLANTA Y EQUIPO", 100, 'D', "", 60, 'A'},
          {70, "DIFERIDOS Y OTROS ACTIVOS", 100, 'D', "", 70, 'A'},
          {100, "TOTAL VARIACION DEL ACTIVO", 300, 'S', ""},
          {110, "VARIACION DEL PASIVO Y EL PATRIMONIO", 0, 'T', ""},
          {120, "PASIVO", 200, 'D', "", 100, 'P'},
          {130, "PATRIMONIO", 200, 'D', "", 200, 'P'},
          {200, "TOTAL VARIACION DEL PASIVO Y PATRIMONIO", 300, 'S', ""},
          {300, "DIFERENCIA (DEBE SER CERO)", 0, 'S', ""}}},
        {"GyP",
         {{10, "INGRESOS OPERACIONALES", 50, 'D', "41"},
          {20, "COSTO DE VENTAS", 50, 'D', "6"},
          {30, "COSTOS DE PRODUCCION O DE OPERACION", 50, 'D', "7"},
          {50, "UTILIDAD BRUTA", 90, 'S', ""},
          {60, "GASTOS OPERACIONALES DE ADMINISTRACION", 90, 'D', "51"},
          {70, "GASTOS OPERACIONALES DE VENTAS", 90, 'D', "52"},
          {90, "UTILIDAD OPERACIONAL", 150, 'S', ""},
          {100, "INGRESOS NO OPERACIONALES", 150, 'D', "42,43,44,45,46,47,48,49"},
          {110, "GASTOS NO OPERACIONALES", 150, 'D', "53,55,56,57,58,59"},
          {150, "UTILIDAD ANTES DE IMPUESTOS", 200, 'S', ""},
          {160, "IMPUESTO DE RENTA Y COMPLEMENTARIOS", 200, 'D', "54"},
          {200, "UTILIDAD NETA DEL EJERCICIO", 0, 'S', ""}}},
        {"CPA",
         {{10, "CAPITAL SOCIAL", 100, 'D', "31,32"},
          {20, "RESERVAS", 100, 'D', "33,34,35"},
          {30, "RESULTADOS DEL EJERCICIO", 100, 'D', "36,4,5,6,7"},
          {40, "RESULTADOS DE EJERCICIOS ANTERIORES", 100, 'D', "37,38,39"},
          {100, "TOTAL PATRIMONIO", 0, 'S', ""}}},
        {"FLC",
         {{10, "FLUJO DE EFECTIVO", 0, 'T', ""},
          {20, "(AUMENTO) DISMINUCION DE INVERSIONES", 100, 'D', "", 30, 'A'},
          {30, "(AUMENTO) DISMINUCION DE DEUDORES", 100, 'D', "", 40, 'A'},
          {40, "(AUMENTO) DISMINUCION DE INVENTARIOS", 100, 'D', "", 50, 'A'},
          {50, "(COMPRA) VENTA DE PROPIEDAD, PLANTA Y EQ", 100, 'D', "", 60, 'A'},
          {60, "(AUMENTO) DISMINUCION DE OTROS ACTIVOS", 100, 'D', "", 70, 'A'},
          {70, "AUMENTO (DISMINUCION) DEL PASIVO", 100, 'D', "", 100, 'P'},
          {80, "AUMENTO (DISMINUCION) DEL PATRIMONIO", 100, 'D', "", 200, 'P'},
          {100, "AUMENTO (DISMINUCION) DEL EFECTIVO", 0, 'S', ""}}},
    };
    return d;
}

} // namespace

// Seeds the sample layouts only when LINEASINFORMES holds no row for any statement. All rows go in
// one transaction and are written directly, without guardarLineas's checks.
void cargarDemo(QSqlDatabase db)
{
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM LINEASINFORMES")).toInt() > 0)
        return;
    Db::Transaction t(db);
    for (const EstadoDemo &e : demo()) {
        const QString codigo = QString::fromLatin1(e.codigo);
        for (const LineaDemo &l : e.lineas) {
            Db::exec(db, QStringLiteral("INSERT INTO LINEASINFORMES (CODIGO, LINEA, TITULO, LINEASUMA, TIPO, VALOR, "
                                        "VALORCOMPARATIVO, VALORC, LINEASUMAEXT, ORIGENEXTERNA) "
                                        "VALUES (?, ?, ?, ?, ?, 0, 0, 0, ?, ?)"),
                     {codigo, l.linea, QString::fromLatin1(l.titulo), l.suma, QString(QLatin1Char(l.tipo)), l.ext,
                      l.origen == ' ' ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString(QLatin1Char(l.origen)))});
            int item = 0;
            // Empty parts of the account list are skipped, and ITEM counts from 1 for each line.
            for (const QString &cuenta : QString::fromLatin1(l.cuentas).split(QLatin1Char(','), Qt::SkipEmptyParts))
                Db::exec(db, QStringLiteral("INSERT INTO LINEASCUENTAS (CODIGO, LINEA, ITEM, CUENTA) VALUES (?, ?, ?, ?)"),
                         {codigo, l.linea, ++item, cuenta});
        }
    }
    t.commit();
}

} // namespace EstadosFinancieros
