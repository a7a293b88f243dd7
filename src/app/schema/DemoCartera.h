#pragma once
#include <QSqlDatabase>

// The demo's customers: invoices booked with their receivables, cash boxes,
// receipt concepts and receipts that pay some of them in full and some in
// part, so that the aging shows every bucket.
void cargarDemoCartera(QSqlDatabase db);
