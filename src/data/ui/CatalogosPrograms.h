#pragma once

// Registers the chart-of-accounts and catalogue windows with the dispatcher:
// 1 companies, 2 voucher types, 3 chart of accounts, 4 account parameters,
// 10 withholding concepts, 11 currencies, 12 cost centres, 13 closing flags.
void registerCatalogosPrograms();
