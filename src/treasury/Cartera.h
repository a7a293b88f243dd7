#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Open items of payables and receivables taken from the ledger: every line on
// an account kept by third party and document (TIPOAUXILIAR 'A' payables, 'B'
// receivables) is gathered per account, third party and document up to a
// cut-off day, and the documents still owed are the open items. The same
// splitter serves the aging lists and the receipts; what counts as "still
// owed" is its threshold (see Umbral).
namespace Cartera {

enum class Lado {
    PorPagar,    // accounts 'A': the balance is credits - debits
    PorCobrar,   // accounts 'B': the balance is debits - credits
};

enum class Agrupacion {
    PorNit,         // account, third party and document
    PorDocumento,   // account and document, all third parties together (the company's NIT)
};

// The date an item ages from on the receivable side ("Fecha" of the aging):
// the first line's date ("Factura"), or the later of that date and the first
// line's due date ("Vencimiento").
enum class FechaBase { Factura, Vencimiento };

// When a document still counts as owed. Its balance (rounded to 2 decimals)
// must be above `saldoMinimo`; with `soloPositivos` false a balance below
// -saldoMinimo (an advance, an overpayment) counts too.
//   informe():        any balance but zero (the aging lists)
//   reciboCaja():     above 1 (a document with exactly 1 left is not offered by the cash receipt)
//   reciboCartera():  above 5 (exactly 5 left counts as paid by the receivables-table receipt)
struct Umbral
{
    double saldoMinimo = 0;
    bool soloPositivos = false;

    bool abierto(double saldo) const;
    static Umbral informe() { return {0, false}; }
    static Umbral reciboCaja() { return {1, true}; }
    static Umbral reciboCartera() { return {5, true}; }
};

struct Seleccion
{
    QString compania;
    Lado lado = Lado::PorPagar;
    QDate corte;                   // lines dated up to this day, the day included
    double nitDesde = 1;
    double nitHasta = 999999999999.0;
    QString cuenta;                // empty: every account of the side
    Agrupacion agrupacion = Agrupacion::PorNit;
    FechaBase fechaBase = FechaBase::Vencimiento;
    Umbral umbral = Umbral::informe();
    // Leaves out the accounts kept by vehicle plate (ADMINISTRAVEHICULOS 'S'):
    // their documents are owed per plate, not per document.
    bool sinVehiculos = false;
};

// One open document, as the work table AUXILIARCARTERA holds it.
struct Partida
{
    QString cuenta;
    double nit = 0;
    QString documento;
    QDate fecha;                   // of the document's first line
    QDate fechaVencimiento;        // see FechaBase (the first line's date on the payable side)
    double valor = 0;              // the balance, rounded: credits - debits (payables), debits - credits (receivables)
    double valorDb = 0;
    double valorCr = 0;
    double valorOtraMoneda = 0;    // foreign debits - foreign credits (both sides)
    double valorOtraMonedaDb = 0;
    double valorOtraMonedaCr = 0;
    QString documento1;            // of the first line, cut to 10
    QString detalle;               // of the first line, cut to 60

    double valorDocumento(Lado lado) const { return lado == Lado::PorPagar ? valorCr : valorDb; }   // invoiced
    double abonos(Lado lado) const { return lado == Lado::PorPagar ? valorDb : valorCr; }           // paid
    // The age at the cut-off: days from the due date (see FechaBase; the
    // document's date on the payable side and with "Factura" chosen).
    int dias(const QDate &corte) const { return int(fechaVencimiento.daysTo(corte)); }
};

// Column widths of AUXILIARCARTERA.
constexpr int kAnchoDocumento = 15;
constexpr int kAnchoDocumento1 = 10;
constexpr int kAnchoDetalle = 60;

// The open documents of the selection, ordered by account, NIT and document.
// Lines of IFRS-only voucher types (TIPOCOMPROBANTE.TIPO 'X') do not count.
// A document whose lines cancel out (at 2 decimals) leaves no item. The lines
// are read once, forward, and only the current document is kept in memory.
// Throws Db::DbError.
QVector<Partida> partidas(const QSqlDatabase &db, const Seleccion &s);

// Writes the items into the work table AUXILIARCARTERA in place of what it
// held, in one transaction (a lost lock starts it again). The table has no
// user or company column, so two users preparing at the very same moment
// may both leave their rows; that is why nothing here reads it back: every
// list, worksheet and receipt works on the items partidas() returns.
void guardar(const QSqlDatabase &db, const QVector<Partida> &items);

// Age brackets. `limites` are the upper ends of the brackets, in days, the end
// included: {30, 60, 90, 120} gives 0 for 0..30 days (and for a date after the
// cut-off), 1 for 31..60, 2 for 61..90, 3 for 91..120 and 4 beyond 120.
int tramo(int dias, const QVector<int> &limites);

// The brackets of the aging worksheets.
QVector<int> limitesLibro(Lado lado);    // payables 30/60/90/120; receivables 15/30/60/90/120
QStringList titulosTramosLibro(Lado lado);   // "Saldo 30 Dias" ... "Saldo Mayor a 120 Dias"

} // namespace Cartera
