#pragma once
#include "BalanceReports.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The official journal ("LIBRO DIARIO OFICIAL"): a period's debits and
// credits per account of one chart level and per voucher type, kept in the
// work table DIARIOOFICIAL and printed with or without its heading.
namespace DiarioOficial {

struct Periodo
{
    int ano = 0;
    int mesInicial = 1;
    int mesFinal = 1;
    QDate inicio;   // day 1 of the initial month
    QDate fin;      // last day of the final month (before `inicio` when the final month comes first)
    QString texto;  // "Enero A Marzo Del Año 2025"
};

// Months 1..12 of the year; throws BalanceError for a month out of range.
Periodo periodo(int ano, int mesInicial, int mesFinal);

// Rebuilds the company's rows of DIARIOOFICIAL for the accounts of `nivel`
// from the fiscal vouchers (IFRS-only types stay out), in one transaction,
// and records the period prepared. Returns the number of account rows written.
int preparar(const QSqlDatabase &db, const QString &compania, const Periodo &p, int nivel);

// Throws BalanceError unless the company's work table was last prepared for
// exactly this period (by this or any earlier run).
void comprobarPreparado(const QSqlDatabase &db, const QString &compania, const Periodo &p);

// The printed journal; conEncabezado = false leaves out company name, NIT,
// title and "Movimiento del Periodo" (for pre-printed, numbered pages).
// Refuses (BalanceError) a work table prepared for another period.
BalanceReports::Informe informe(const QSqlDatabase &db, const QString &compania, const Periodo &p,
                                bool conEncabezado = true);

} // namespace DiarioOficial
