#pragma once
#include "BalanceReports.h"
#include "Sheet.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The exogenous formats of the tax authority: worksheets laid out in the
// columns of a format, one row per concept and third party, the list of the
// period's movements, and the tax auxiliary (movements by third party with
// their bases). Every figure comes from the fiscal lines: IFRS-only voucher
// types never enter. The period is a value of each call; the company row is
// not changed.
namespace FormatosDian {

// Headings of the ten additional columns (16 to 25), the names of their tabs
// in the window and the account prefixes they start with.
const QStringList &titulosAdicionales();
const QStringList &pestanasAdicionales();
QStringList prefijosIniciales();

struct Seleccion
{
    QString compania;
    QString formato = QStringLiteral("1001");
    QDate desde;           // first day of the period (the balance export reads from the beginning)
    QDate hasta;           // last day of the period
    bool adiciona = false; // "Adiciona?": columns 16 to 25
    QStringList prefijos;  // ten prefixes; a missing or empty one takes every account
};

// 1 January and 31 December of the company's working year (ANO); invalid
// dates when the company has no year.
QPair<QDate, QDate> periodoDelAno(const QSqlDatabase &db, const QString &compania);

using Progreso = std::function<void(const QString &texto)>;

enum class Hoja { Saldo, Movimiento };

// Writes the format's worksheet into `hoja` from row 1: "Saldo" gives the
// balance (debit - credit) of the movements up to `hasta`, "Movimiento" the
// debit and credit sums of the period. Returns the number of (concept, NIT)
// rows written. Throws Db::DbError.
int escribirHoja(const QSqlDatabase &db, const Seleccion &s, Hoja tipo, Xlsx::Sheet &hoja,
                 const Progreso &progreso = {});

// "Movimiento": every fiscal line of the period on a chart account with a
// third party of TERCEROS, ordered by NIT, account, date, document and
// detail. Returns the number of lines written.
int escribirMovimientos(const QSqlDatabase &db, const Seleccion &s, Xlsx::Sheet &hoja);

// The tax auxiliary "Movimientos por NIT ": lines of the period on accounts
// that take a third party, by NIT and account.
BalanceReports::Informe auxiliarTributario(const QSqlDatabase &db, const QString &compania, const QDate &desde,
                                           const QDate &hasta);

// A whole amount as the format writes it: toward zero, after the amount is
// taken to cents (1,234,567.89 -> 1234567; a sum that reads 999,999.9999999
// is 1,000,000).
double truncar(double valor);

} // namespace FormatosDian
