#pragma once
#include <QSqlDatabase>
#include <QString>

// A small company "01" (working year 2015) whose balance figures the tests
// work out by hand:
//
//   SI-1  2014-12-31  D 110505 1000        D 111005 4000
//                     C 281505 5000 (NIT 900, plate ABC123)
//   CG-1  2015-01-15  D 130505 2500 (NIT 800)   C 413505 2500 (cost centre 01)
//   CG-2  2015-02-10  D 110505 700              C 130505 700 (NIT 800)
//   CG-3  2015-03-05  D 510505 300              C 110505 300
//   CG-4  2015-03-20  D 281505 1200 (plate ABC123, no third party)
//                     C 111005 1200
//   CG-5  2015-03-25  D 110505 150              C 4140 150 (a summary account)
//   NI-1  2015-03-31  D 510505 100   C 130505 100 (NIT 800)   IFRS-only type
//   CG-6  2015-04-10  D 613505 50               C 110505 50
//   2015-1 2015-12-31 closing: D 413505 2500 (cc 01), D 4140 150,
//                     C 510505 300, C 360505 2350
//
// Chart (levels 1, 2, 4, 6): classes 1 2 3 4 5 6 9, their groups and
// accounts; 9 > 91 never gets a line. IFRS codes equal the fiscal ones except
// 110505 and 111005, which both convert to 110501.
namespace BalanceFixture {

inline const QString kCompania = QStringLiteral("01");

// Fills an empty accounting database (schema and seed rows only).
void llenar(QSqlDatabase db);

} // namespace BalanceFixture
