#pragma once

// Registers the treasury windows with the dispatcher.
void registerTreasuryPrograms();

// Each group of windows registers its own programs (its own file).
void registerPayablesPrograms();     // 61 "Autorización de Pagos"
void registerEgressPrograms();       // 54 and 55 "Generacion de Egresos"
void registerBankPrograms();         // 19 "Cuentas Bancarias" and the dispersion
void registerPagosPrograms();        // 8, 17 imputation form; 60 payment documents
void registerCajaMenorPrograms();    // 52 petty cash, 15 its concepts
void registerRendicionPrograms();    // 21 the branches' monthly expense plan
void registerCarteraPrograms();      // 50 and 51 open items and aging ("Excel Movimiento")
void registerRecibosPrograms();      // 53 cash receipts; 5, 16, 14 their catalogues
void registerRecibosYPrograms();     // 56 receipts of the receivables table
