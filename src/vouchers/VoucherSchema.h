#pragma once
#include "Schema.h"

// The open-document views of the voucher editor's pickers:
//   CARTERA      per company, account, third party and document: VALORDB,
//                VALORCR and SALDO of the lines of accounts kept by document
//                (TIPOAUXILIAR 'A' payables, 'B' receivables), IFRS-only
//                vouchers (type 'X') left out;
//   CARTERAMVOM  the same lines of foreign-currency accounts, debit and credit
//                sums in both currencies, one row per side;
//   CARTERAOM    CARTERAMVOM summed up: SALDO and SALDOOM.
//   COMPROBANTECONTABLE_NUMERO  one header per company, type and number,
//                whatever the date (unique), where the data allows it.
void registerVoucherSchema(Db::SchemaRegistry &registry);

// The company, type and number of every voucher held by more than one header,
// one Spanish line each.
QStringList comprobantesRepetidos(const QSqlDatabase &db);
