#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTextStream>

class NivelesCuenta;

// The company's fiscal vouchers (every type but the IFRS-only ones) as a
// plain-text journal that hledger reads, to check our balances with an
// independent tool:
//
//   2015-01-31 CG-12 Causacion nomina enero
//       1:11:1105:110505:11050501    1500000.00
//       2:25:2505:250505:25050501   -1500000.00
//
// One transaction per voucher, one posting per line; the account name is the
// code preceded by its parents at each level of the chart, so that hledger's
// account tree follows the code prefixes; debits positive, credits negative,
// two decimals, no commodity.
namespace ExportacionLedger {

struct Resultado
{
    int comprobantes = 0;
    int lineas = 0;
};

Resultado exportar(const QSqlDatabase &db, const QString &compania, const QDate &desde, const QDate &hasta,
                   QTextStream &out);
// Writes to a file (UTF-8). Throws Db::DbError, or BalanceError when the file cannot be written.
Resultado exportar(const QSqlDatabase &db, const QString &compania, const QDate &desde, const QDate &hasta,
                   const QString &archivo);

// "1:11:1105:110505:11050501" for "11050501".
QString nombreCuenta(const NivelesCuenta &niveles, const QString &cuenta);

} // namespace ExportacionLedger
