#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>

// The period lock of a company: its open year (COMPANIA.ANO) and the closing
// flags of the twelve months (CIERREENERO .. CIERREDICIEMBRE, 'S' closed).
struct PeriodoCompania
{
    QString ano;
    std::array<QString, 12> cierres;   // January first

    // The COMPANIA columns, in the order of `cierres`.
    static QStringList columnasCierre();
};

inline const QString kPeriodoOk = QStringLiteral("OK");

// "OK" when a voucher may be dated on `fecha`; otherwise the refusal message
// callers show as it is: "Año Ya Cerrado .........." when the date's year is
// not the open year (an empty ANO refuses every date), or the month's
// "Enero Ya Cerrado .........." ... "Diciembre Ya Cerrado .........." when its
// flag is 'S'. Never fails.
QString ValidaPeriodo(const QDate &fecha, const PeriodoCompania &periodo);

// The same on a company's row, read by its code. A company that does not
// exist has no open year. Only a database failure throws (Db::DbError).
QString ValidaPeriodo(const QSqlDatabase &db, const QString &codigoCompania, const QDate &fecha);
PeriodoCompania leerPeriodoCompania(const QSqlDatabase &db, const QString &codigoCompania);
