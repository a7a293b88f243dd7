#pragma once
#include "Schema.h"

// The treasury's tables:
//   CUENTABANCARIA   the company's bank accounts and their cheque counter
//                    (CHEQUEFINAL: the last cheque used);
//   CXP              payables, one per company and CONSECUTIVO;
//   CXPDETALLE       the distribution of a payable;
//   CXPABONOS        the instalments paid on a payable (the authorisation
//                    that paid each one in SOLICITUDCHEQUE);
//   CXPPENDIENTES    the payables as the authorisation window edits them (a
//                    view over CXP: an edit through it is an edit of CXP);
//   SOLICITUDCHEQUE  payment authorisations, STATUS "N" pending, "D" pending
//                    for transfer, "S" on an egress (EGRESO its number);
//   EGRESOS          one row per egress (its disbursement voucher: type and number);
//   MOVIMIENTOCONTABLE_TES  movement lines some cheque layouts print.
void registerTreasurySchema(Db::SchemaRegistry &registry);

// Purchase documents and the imputation form that books them
// (FORMULARIOIMPUTACION, ...C its withholding concepts, ...DSTBCION its fixed
// distribution, ...D a branch's monthly expense rows), FACTURACOMPRA,
// PARACAUSAR (documents to be booked in batch), FACTURAEQUIVALENTE(D), and
// petty cash (MOVIMIENTOCAJAMENORCP concepts, MOVIMIENTOCAJAMENOR movements).
// Called by registerTreasurySchema.
void registerPagosSchema(Db::SchemaRegistry &registry);
