/*
 * Splits the ledger into open documents. partidas() runs one query over MOVIMIENTOFISCAL joined to
 * the chart of accounts, filtered by side, cut-off, NIT range, vehicle accounts and account, and
 * ordered so that each document's lines arrive together. A single Grupo adds up debits and credits
 * until the account, NIT or document changes; then the threshold decides whether the item is kept.
 * guardar() rewrites the AUXILIARCARTERA work table from those items, and tramo(), limitesLibro()
 * and titulosTramosLibro() give the age brackets that the worksheets use.
 */
#include "Cartera.h"

#include "Database.h"
#include "Format.h"
#include "Reintento.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>

namespace Cartera {

bool Umbral::abierto(double saldo) const
{
    // Rounds before comparing, so 0.004 counts as 0. With reciboCaja() {1, true}, a balance of
    // 1.00 is closed, 1.01 is open and -3 is closed. With informe() {0, false}, -0.01 is open.
    const double b = Fmt::Round2(saldo);
    if (b > saldoMinimo)
        return true;
    return !soloPositivos && b < -saldoMinimo;
}

namespace {

// The document being gathered while the lines stream by.
struct Grupo
{
    bool activo = false;
    QString cuenta;
    double nit = 0;
    QString documento;
    Partida p;
};

void guardarUnaVez(const QSqlDatabase &db, const QVector<Partida> &items);

} // namespace

QVector<Partida> partidas(const QSqlDatabase &db, const Seleccion &s)
{
    // When grouping by document, every line gets the company's NIT, so the key reduces to account
    // and document. The company is read only in that case.
    const bool porNit = s.agrupacion == Agrupacion::PorNit;
    const bool porPagar = s.lado == Lado::PorPagar;
    double nitCompania = 0;
    if (!porNit)
        nitCompania = Db::scalar(db, QStringLiteral("SELECT NIT FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                 {s.compania}).toDouble();

    // MOVIMIENTOFISCAL: the journal without the IFRS-only voucher types.
    QString sql = QStringLiteral(
        "SELECT M.CUENTA, M.NIT, M.DOCUMENTO, M.FECHA, M.TIPO, M.VALOR, M.VALOROTRAMONEDA, M.DOCUMENTO1, "
        "M.DETALLE, M.FECHAVENCIMIENTO "
        "FROM MOVIMIENTOFISCAL M JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA "
        "WHERE M.CODIGOCOMPANIA = ? AND M.FECHA < ? AND P.RECIBETERCERO = 'S' AND P.TIPOAUXILIAR = ?");
    // The cut-off becomes "before the next midnight", so lines stamped at any time on the cut-off
    // day count: a cut-off of 31/01 gives FECHA < 01/02 00:00. 'A' selects payable accounts and
    // 'B' receivable ones.
    QVariantList v{s.compania, QDateTime(s.corte.addDays(1), QTime(0, 0)),
                   porPagar ? QStringLiteral("A") : QStringLiteral("B")};
    if (porNit) {
        sql += QStringLiteral(" AND M.NIT BETWEEN ? AND ?");
        v << s.nitDesde << s.nitHasta;
    }
    if (s.sinVehiculos)
        sql += QStringLiteral(" AND COALESCE(P.ADMINISTRAVEHICULOS, 'N') <> 'S'");
    if (!s.cuenta.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND M.CUENTA = ?");
        v << s.cuenta.trimmed();
    }
    // The order must follow the grouping key, because cerrar() fires on any change of key: a
    // document whose lines were not adjacent would give two items. The date is the next sort key,
    // so the first line read is the earliest, and the item takes its date, DOCUMENTO1 and DETALLE.
    sql += porNit ? QStringLiteral(" ORDER BY M.CUENTA, M.NIT, M.DOCUMENTO, M.FECHA, M.TIPO, "
                                   "M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE")
                  : QStringLiteral(" ORDER BY M.CUENTA, M.DOCUMENTO, M.FECHA, M.TIPO, "
                                   "M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE");

    QVector<Partida> out;
    Grupo g;
    // A finished document is kept when something is still owed on it; the
    // last document of the list follows the same rule as every other one.
    auto cerrar = [&]() {
        if (!g.activo)
            return;
        Partida &p = g.p;
        // The sign depends on the side: a payable with credits 1000 and debits 400 gives 600.
        const double saldo = porPagar ? p.valorCr - p.valorDb : p.valorDb - p.valorCr;
        p.valor = Fmt::Round2(saldo);
        // The foreign balance is always debits minus credits, on both sides.
        p.valorOtraMoneda = Fmt::Round2(p.valorOtraMonedaDb - p.valorOtraMonedaCr);
        if (s.umbral.abierto(p.valor))
            out.append(p);
        g = Grupo();
    };

    QSqlQuery q = Db::exec(db, sql, v);
    while (Db::next(q)) {
        const QString cuenta = Db::text(q, 0);
        // The NIT column is read only when grouping by NIT.
        const double nit = porNit ? Db::number(q, 1) : nitCompania;
        const QString documento = Db::text(q, 2);
        // The key compares the whole document text. Only the stored item is cut to
        // kAnchoDocumento, so two documents that differ after that width give two items with the
        // same document text.
        if (g.activo && (cuenta != g.cuenta || nit != g.nit || documento != g.documento))
            cerrar();
        if (!g.activo) {
            g.activo = true;
            g.cuenta = cuenta;
            g.nit = nit;
            g.documento = documento;
            Partida &p = g.p;
            p.cuenta = cuenta;
            p.nit = nit;
            p.documento = documento.left(kAnchoDocumento);
            p.fecha = q.value(3).toDateTime().date();
            p.fechaVencimiento = p.fecha;
            const QDate vence = q.value(9).toDateTime().date();
            // The due date replaces the line date only on the receivable side, with Vencimiento
            // chosen, and only when it is later. A line dated 01/03 that is due 31/03 ages from
            // 31/03; one due 15/02 ages from 01/03.
            if (!porPagar && s.fechaBase == FechaBase::Vencimiento && vence.isValid() && vence > p.fecha)
                p.fechaVencimiento = vence;
            p.documento1 = Db::text(q, 7).left(kAnchoDocumento1);
            p.detalle = Db::text(q, 8).left(kAnchoDetalle);
        }
        const double valor = Db::number(q, 5);
        const double otra = Db::number(q, 6);
        // Only 'D' is a debit; every other TIPO value adds to the credits.
        if (Db::text(q, 4) == QLatin1String("D")) {
            g.p.valorDb += valor;
            g.p.valorOtraMonedaDb += otra;
        } else {
            g.p.valorCr += valor;
            g.p.valorOtraMonedaCr += otra;
        }
    }
    // Closes the last document, which has no change of key to trigger it.
    cerrar();
    // The sums are rounded once at the end rather than line by line; valor was already rounded in
    // cerrar().
    for (Partida &p : out) {
        p.valorDb = Fmt::Round2(p.valorDb);
        p.valorCr = Fmt::Round2(p.valorCr);
        p.valorOtraMonedaDb = Fmt::Round2(p.valorOtraMonedaDb);
        p.valorOtraMonedaCr = Fmt::Round2(p.valorOtraMonedaCr);
    }
    return out;
}

void guardar(const QSqlDatabase &db, const QVector<Partida> &items)
{
    // Another user may be rebuilding the table at the same moment: the
    // loser of the lock starts again.
    Db::enTurno([&] { guardarUnaVez(db, items); },
                QStringLiteral("Otro usuario está preparando la cartera en este momento; intente de nuevo."));
}

namespace {
void guardarUnaVez(const QSqlDatabase &db, const QVector<Partida> &items)
{
    Db::Transaction t(db);
    // The delete and every insert commit together, and commit is reached only after the last
    // insert has run.
    Db::exec(db, QStringLiteral("DELETE FROM AUXILIARCARTERA"));
    const QString ins = Db::insertSql(
        QStringLiteral("AUXILIARCARTERA"),
        {QStringLiteral("CUENTA"), QStringLiteral("NIT"), QStringLiteral("DOCUMENTO"), QStringLiteral("FECHA"),
         QStringLiteral("FECHAVENCIMIENTO"), QStringLiteral("VALOR"), QStringLiteral("VALORDB"),
         QStringLiteral("VALORCR"), QStringLiteral("VALOROTRAMONEDA"), QStringLiteral("VALOROTRAMONEDADB"),
         QStringLiteral("VALOROTRAMONEDACR"), QStringLiteral("DOCUMENTO1"), QStringLiteral("DETALLE")});
    for (const Partida &p : items)
        Db::exec(db, ins,
                 {p.cuenta, p.nit, p.documento, QDateTime(p.fecha, QTime(0, 0)),
                  QDateTime(p.fechaVencimiento, QTime(0, 0)), p.valor, p.valorDb, p.valorCr, p.valorOtraMoneda,
                  p.valorOtraMonedaDb, p.valorOtraMonedaCr, p.documento1, p.detalle});
    t.commit();
}
} // namespace

// Returns the first bracket whose upper end is not below dias. With {30, 60, 90, 120}: 45 days
// gives 1, 30 gives 0, -5 gives 0, and 150 gives 4, which is limites.size(). An empty list gives
// 0.
int tramo(int dias, const QVector<int> &limites)
{
    for (int i = 0; i < limites.size(); ++i)
        if (dias <= limites.at(i))
            return i;
    return int(limites.size());
}

QVector<int> limitesLibro(Lado lado)
{
    if (lado == Lado::PorPagar)
        return {30, 60, 90, 120};
    return {15, 30, 60, 90, 120};
}

// One title per limit plus the final "Mayor a 120" gives limites.size() + 1 titles, the same count
// as tramo()'s results 0..size.
QStringList titulosTramosLibro(Lado lado)
{
    QStringList t;
    for (int l : limitesLibro(lado))
        t << QStringLiteral("Saldo %1 Dias").arg(l);
    t << QStringLiteral("Saldo Mayor a 120 Dias");
    return t;
}

} // namespace Cartera
