#pragma once
#include "Schema.h"

// The balance family beyond the result tables of the core schema: the
// detailed and historic balance tables, the ledgers' summary tables and the
// views that give the figures of a period from the journal.
//
// Which lines count. The fiscal figures leave out the lines of IFRS-only
// voucher types (TIPOCOMPROBANTE.TIPO 'X'); those lines are the IFRS movement
// of BALANCEFINALNIIF. The year-end closing voucher is the voucher whose type
// code is the company's working year (COMPANIA.ANO, as the closing window
// writes it): its lines count only when COMPANIA.CIERRE names that year, i.e.
// when a range ending in December was prepared "con cierre". Closing vouchers
// of earlier years (another type code) always count, so a new year opens
// with the income accounts at zero.
void registerBalanceSchema(Db::SchemaRegistry &registry);
