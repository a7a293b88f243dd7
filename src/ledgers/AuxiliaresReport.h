#pragma once
#include "Auxiliares.h"
#include "BalanceReports.h"
#include "Sheet.h"

#include <QSqlDatabase>
#include <QString>

// The printed forms of the auxiliary ledgers and their files.
namespace AuxiliaresReport {

using Informe = BalanceReports::Informe;

// "Auxiliar Mayor Detallado": groups at the code prefixes of length 1, 2, 4
// and 6 with their opening, debits, credits and balance; each account from its
// opening balance, its lines with the running balance and "Total Cuenta ".
Informe porCuenta(const QSqlDatabase &db, const Auxiliares::Opciones &o);
// The ledger by third party and document over the user's rows of
// AUXILIARPORDOCUMENTO (built with Auxiliares::construirPorDocumento).
Informe porDocumento(const QSqlDatabase &db, const Auxiliares::Opciones &o, const QString &usuario);
// The same rows in foreign currency, with the exchange difference per
// document at the rate ("Tasa de cambio a :"); `tituloAjuste` heads the
// listing when an adjustment voucher was written.
Informe otraMoneda(const QSqlDatabase &db, const Auxiliares::Opciones &o, const QString &usuario, double tasa,
                   const QString &tituloAjuste = {});
// "Auxiliar Otra Moneda": the account ledger with the foreign amount and
// its rate beside the local amounts; with `saldoOtra` ("Auxiliar2 Otra
// Moneda") the foreign-currency running balance instead of the rate.
Informe otraMonedaPorCuenta(const QSqlDatabase &db, const Auxiliares::Opciones &o, bool saldoOtra);
// "Auxiliar por Centro de Costos".
Informe porCentro(const QSqlDatabase &db, const Auxiliares::Opciones &o);

// "Cuentas Corrientes": the statement per cost centre and third party of the
// movement accounts under "23", documents (DOCUMENTO1) between the bounds.
Informe cuentasCorrientes(const QSqlDatabase &db, const Auxiliares::Opciones &o, const QString &documentoDesde,
                          const QString &documentoHasta);

// "Auxiliares Discriminados": each account by third party ("Nits"), cost
// centre and third party ("Nit Y C.Costo"), cost centre ("Centro de
// Costos"), third party and plate ("Nit Placa") or plate ("Placa"), each group
// from its balance before the first date; the reference range of the options
// bounds the third party, the centre or the plate.
Informe discriminado(const QSqlDatabase &db, const Auxiliares::Opciones &o, Auxiliares::FuenteCentros::Agrupacion a);
// "Saldos": one line per account and third party in the ranges with its
// balance before the first date.
Informe saldosPorNit(const QSqlDatabase &db, const Auxiliares::Opciones &o);

// Documento: "Por Documento" of the account screen, each account by document.
enum class Por { Cuenta, Tercero, Centro, Documento };
// The text file the screens write: "Auxiliar.txt" (by account, by document
// and by cost centre) or "AuxiliarPorNit.txt" (by third party), in the Tarvo
// folder.
QString archivoPlano(Por por);

// Writes the ledger to `path`: .pdf/.html/.png the printed form, .txt the
// text file (one line per ledger line, fields joined by '*'), .xlsx a sheet
// of the lines. For Por::Tercero the user's rows must have been built.
// Returns the lines written (-1 and *error on failure).
qint64 escribir(const QSqlDatabase &db, const Auxiliares::Opciones &o, Por por, const QString &usuario,
                const QString &path, QString *error = nullptr);

// The ledger's rows (openings and lines) as a sheet at `path`. A ledger of
// more than `maxFilas` rows (the sheet's rows below its title row) is
// refused with a Spanish reason in *error and no file: it is counted first,
// reading it line by line. Returns the lines written (-1 on failure).
qint64 escribirHoja(Rpt::RecordSource &fuente, const QString &path, QString *error = nullptr,
                    qint64 maxFilas = Xlsx::Sheet::MaxRows - 1);

} // namespace AuxiliaresReport
