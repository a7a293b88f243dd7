#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The period counters of the CONSECUTIVO table: one row per company, voucher
// type and VIGENCIA (two-digit month and four-digit year, "032016"). Every
// call runs inside the caller's transaction: the row is created when missing
// and locked before it is read, so two users never take the same value.
namespace ContadorPeriodo {

// "MMyyyy" of the date: March 2016 gives "032016".
QString vigencia(const QDate &fecha);

// The counter's value (0 for a new row), the row locked until the caller's
// transaction ends.
int leer(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QString &vigencia);

// Stores `valor` in the counter row (created when missing).
void fijar(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QString &vigencia, int valor);

// Adds one to the counter and returns the new value.
int avanzar(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QString &vigencia);

} // namespace ContadorPeriodo
