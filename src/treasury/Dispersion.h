#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Electronic dispersion of funds: the authorisations pending dispersion
// (SOLICITUDCHEQUE.STATUS "D") are paid by transfer instead of by cheque.
// One transfer file per paying bank account for the bank, and the voucher
// that records the payments. No windows here.
namespace Dispersion {

// One transfer of the bank file.
struct Transferencia
{
    double nit = 0;          // beneficiary (NIT1 of the authorisation)
    QString concepto;
    QString tipoCuenta;      // TERCEROS.TCTTERCERO of the beneficiary
    QString cuenta;          // TERCEROS.CTBTERCERO of the beneficiary
    double valor = 0;
};

// Width of a line of the bank file, without its CR LF.
inline constexpr int kAnchoLinea = 82;

// The bank file's name for a paying account: its code with every character
// but letters, digits, '-' and '_' turned into '_' (never a path, never
// "..").
QString nombreArchivo(const QString &cuentaBancaria);

// The bank file's line: "2", the NIT zero-padded to 11, the concept in 40,
// the account type in 2, the account cut to its first 11, the value as ten
// integer digits, "." and two decimals, and "0000". The decimal separator
// is always "." whatever the machine's number settings: the bank reads the
// file, not a person. A NIT of more than 11 digits or a value of more than
// ten integer digits does not fit: empty result and *error says why.
QString lineaPlano(const Transferencia &t, QString *error = nullptr);

struct Archivo
{
    QString cuentaBancaria;   // paying account
    QString ruta;
    int lineas = 0;
    double total = 0;
};

struct ResultadoPlano
{
    bool ok = false;
    QString mensaje;
    QVector<Archivo> archivos;
    int notasCreditoOmitidas = 0;   // credit notes are never sent as transfers
    explicit operator bool() const { return ok; }
};

// "3. Plano Banco": every authorisation of the company pending dispersion
// (STATUS "D"), whatever its number, one file per paying account named after it
// (nombreArchivo) inside `carpeta` (an existing file of that name is replaced
// whole), lines ended
// by CR LF. A credit note (NC "S") is left out and counted. A beneficiary
// without an account on file, or a line that does not fit, refuses the run
// before any file is written. Nothing pending: no file, ok.
ResultadoPlano planoBanco(const QSqlDatabase &db, const QString &compania, const QString &carpeta);

struct ResultadoComprobante
{
    bool ok = false;
    QString mensaje;
    int numero = 0;
    int lineas = 0;
    int solicitudes = 0;
    explicit operator bool() const { return ok; }
};

// "4. Comprobante": the voucher of every authorisation pending dispersion
// (STATUS "D", whatever its number), under the voucher type and number typed
// (refused when that voucher exists), dated `fecha`; the authorisations get
// STATUS "S" and EGRESO = the voucher number. One transaction. Only a
// database failure throws.
ResultadoComprobante comprobante(const QSqlDatabase &db, int usuario, const QString &compania, const QString &tipo,
                                 int numero, const QDate &fecha);

// "Generar cheques": the voucher of the authorisations pending payment
// (STATUS "N", credit notes aside) with number from `desde` to `hasta`: per
// authorisation a debit on its account and a credit on its bank account's
// ledger account. The payment is posted here, so the authorisations get
// STATUS "S" (not "D") and EGRESO = the voucher number: neither the bank
// file nor the dispersion voucher takes them again. Refused when the typed
// voucher exists. One transaction.
ResultadoComprobante generarCheques(const QSqlDatabase &db, int usuario, const QString &compania, const QString &tipo,
                                    int numero, int desde, int hasta, const QDate &fecha);

} // namespace Dispersion
