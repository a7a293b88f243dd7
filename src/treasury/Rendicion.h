#pragma once
#include "Pagos.h"
#include "ReemplazoComprobante.h"
#include "VoucherWriter.h"

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The branches' monthly expense plan ("Plan Rendicion de Cuentas"): per
// payment type of the company's imputation form (FORMULARIOIMPUTACION, read
// only here) the branch lists the month's expenses (FORMULARIOIMPUTACIOND).
// "Hacer Asiento" turns the whole plan into one voucher of the branch (type =
// the company code) and a fixed-width transfer file; at the main office
// "Cargar de Sucursal" reads such a file and books the same expenses as one
// voucher whose type and cost centre are the branch's code. No windows here.
namespace Rendicion {

// A payment type of the imputation form (read only here).
using TipoPago = Pagos::TipoPago;

// One expense row of the plan.
struct Gasto
{
    QString compania;
    int item = 0;
    QString tipo;
    int consecutivo = 0;   // 0: a row not stored yet
    QString descripcion;
    double nit = 0;        // CCONIT; 0: no third party
    QString documento;
    double valor = 0;
    double iva = 0;
    double rtfFuente = 0;
    double ica = 0;
    double porPagar = 0;
};

struct Resultado
{
    bool ok = false;
    QString mensaje;
    int numero = 0;      // the voucher written
    int gastos = 0;      // expense rows posted / lines of the file
    int lineas = 0;      // voucher lines
    double debitos = 0;
    double creditos = 0;
    QString tipo;        // the voucher type written
    explicit operator bool() const { return ok; }
};

// Payment types of a company, by ITEM and kind.
QVector<TipoPago> tiposPago(const QSqlDatabase &db, const QString &compania);
// The expense rows of one payment type, by CONSECUTIVO.
QVector<Gasto> gastos(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo);
// Every expense row of the company, by item, kind and CONSECUTIVO.
QVector<Gasto> gastosCompania(const QSqlDatabase &db, const QString &compania);

// The taxes of a row from its type's percentages: IVA, RTFFUENTE and ICA are
// each percentage x VALOR / 100 rounded to two decimals (0 when the
// percentage is not above 0); PORPAGAR = VALOR + IVA - RTFFUENTE - ICA. Every
// row's voucher lines therefore balance to the cent.
void recalcular(Gasto &g, const TipoPago &t);
// After IVA, RTFFUENTE or ICA are typed by hand: each rounded to two
// decimals and PORPAGAR = VALOR + IVA - RTFFUENTE - ICA again.
void recalcularNeto(Gasto &g);

// The third party as the plan shows it: the NIT "###,###", a blank and its
// RAZONSOCIAL; empty for NIT 0, the NIT alone when it is not on file.
QString nombreTercero(const QSqlDatabase &db, double nit);

// Refusal of a row's amounts (negative amounts: the transfer file has no
// place for a sign; net that does not match its parts); empty when fine.
QString validarGasto(const Gasto &g);

// Stores a row: a new one (consecutivo 0) takes MAX(CONSECUTIVO) + 1 of its
// company, item and kind, under the lock of its payment type, in the same
// transaction as the insert (g.consecutivo is set); a stored one is
// rewritten. Refused (ok false) when the amounts are refused or the type
// does not exist. Only a database failure throws.
Resultado guardarGasto(const QSqlDatabase &db, Gasto &g);
bool eliminarGasto(const QSqlDatabase &db, const Gasto &g);

// Clearing of the plan: deletes the expense rows of this company only;
// returns how many.
int borrarPlan(const QSqlDatabase &db, const QString &compania);

// --- The transfer file -------------------------------------------------------
// One line per expense row, 279 characters (plus CR LF), Latin-1 (a character
// outside Latin-1 is written as "?"); amounts as "00000000000000.00" with a
// "." decimal separator whatever the machine's number settings, NIT as 11
// digits, the date "dd/mm/yyyy", fields cut or blank-padded to their width.
inline constexpr int kAnchoLinea = 279;

struct LineaArchivo
{
    QString tipo;          // 1-5: the branch's company code
    int numero = 0;        // 6-11
    QString descripcion;   // 12-71
    QString documento;     // 72-81
    QDate fecha;           // 82-91
    double nit = 0;        // 93-103
    QString cuentaDb;      // 105-120
    double valor = 0;      // 122-138
    QString cuentaIva;     // 140-155
    double iva = 0;        // 157-173
    QString cuentaRtf;     // 175-190
    double rtfFuente = 0;  // 192-208
    QString cuentaIca;     // 210-225
    double ica = 0;        // 227-243
    QString cuentaCr;      // 245-260
    double porPagar = 0;   // 262-278
};

// The line of one row; empty (and *error says why) when a value does not fit
// (a NIT of more than 11 digits, a negative amount, a number above 999999).
QString lineaArchivo(const LineaArchivo &l, QString *error = nullptr);
// Reads one line strictly: its length, the "*" separators, digits where
// digits go, the date. False with *error in Spanish.
bool leerLinea(const QString &linea, LineaArchivo *l, QString *error = nullptr);
// Reads a whole file's text (CR LF or LF; a last empty line is ignored):
// every line is checked, and every line carries the same type, number and
// date. False with *error naming the line.
bool leerArchivo(const QByteArray &contenido, QVector<LineaArchivo> *lineas, QString *error = nullptr);

// --- Branch: "Hacer Asiento" -------------------------------------------------
// What "Hacer Asiento" writes, built in memory from the company's rows with
// PORPAGAR <> 0 (by item, kind and CONSECUTIVO): the voucher of company C,
// type C, number N, date F (per row: operation D, VAT D, withholding C,
// municipal tax C, net C; the taxes only when above 0) and the transfer
// file's bytes.
struct Asiento
{
    Voucher voucher;
    QVector<LineaArchivo> lineas;
    QByteArray archivo;
};
// False with *error when the plan cannot be posted: no rows, a row refused,
// a payment type or one of its accounts missing, a date in a closed period.
bool prepararAsiento(const QSqlDatabase &db, const QString &compania, int numero, const QDate &fecha, Asiento *a,
                     QString *error);

// Builds the voucher and the file first, writes the file under a temporary
// name beside `archivo`, replaces the voucher of the same number in one
// transaction (creating the voucher type "Rendición " + C when the company
// has none of that code) and only then puts the file in place. A refusal or
// a failure leaves the earlier voucher and file as they were. A stored
// voucher of that number is replaced without asking when it is a branch
// voucher (every line on the cost centre of its type's code); another one
// only when `confirmar` says so, else the run is refused naming it.
Resultado hacerAsiento(const QSqlDatabase &db, int usuario, const QString &compania, int numero, const QDate &fecha,
                       const QString &archivo, const ReemplazoComprobante::Confirmar &confirmar = {});

// --- Main office: "Cargar de Sucursal" ---------------------------------------
// The voucher of company M booked from a branch file: type and cost centre =
// the branch code of the file, its number and date; per line operation D,
// VAT D, withholding C, municipal tax C (each when above 0), net C; accounts
// read as 15 characters.
bool prepararCarga(const QSqlDatabase &db, const QString &compania, const QVector<LineaArchivo> &lineas,
                   Voucher *v, QString *error);

// Reads and checks the WHOLE file before anything is deleted, checks the
// period of its date, then replaces the voucher of the same type and number
// in one transaction (creating the type "Rendición " + branch when company
// M has none of that code). A refused file changes nothing. The voucher
// it would replace is treated as hacerAsiento() does.
Resultado cargarSucursal(const QSqlDatabase &db, int usuario, const QString &compania, const QString &archivo,
                         const ReemplazoComprobante::Confirmar &confirmar = {});

// The description of the voucher type created for a branch's vouchers.
QString descripcionTipo(const QString &codigo);

} // namespace Rendicion
