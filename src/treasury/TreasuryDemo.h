#pragma once
#include <QSqlDatabase>

// The treasury of the demo company: two bank accounts, the suppliers'
// invoices of the last quarter as payables, a few payment authorisations
// (one by transfer) and the egresses and cheques of the first disbursement
// vouchers of the year. Adds no voucher: the demo's balances stay as they are.
void loadTreasuryDemo(QSqlDatabase db);
