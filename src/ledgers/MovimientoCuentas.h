#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <array>
#include <stdexcept>

namespace Xlsx {
class Sheet;
}

// A refused movement sheet, with the sentence the user reads.
class MovimientoError : public std::runtime_error
{
public:
    explicit MovimientoError(const QString &m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

// A year of movement per account as a sheet: for every account of a range,
// the debits, credits and balance at the end of each month of the company's
// working year, for the whole company (from the ledgers' summary table, as
// of its last refresh) or for one cost centre (from the lines).
class MovimientoCuentas
{
public:
    struct Parametros
    {
        QString compania;
        QString desde = QStringLiteral("1");   // "De"
        QString hasta = QStringLiteral("9");   // "A": its sub-accounts included
        QString centroCosto;                   // empty: the whole company
        int ano = 0;                           // 0: the company's working year
    };

    struct Mes
    {
        double debitos = 0;
        double creditos = 0;
        double saldo = 0;   // at the month's end
    };
    struct Cuenta
    {
        QString cuenta;
        QString descripcion;
        double saldoAnterior = 0;   // before 1 January
        std::array<Mes, 12> meses;
    };

    struct Resultado
    {
        QString nombreCompania;
        int ano = 0;
        QString centroCosto;              // its description, for the cost-centre sheet
        QVector<Cuenta> cuentas;
    };

    explicit MovimientoCuentas(QSqlDatabase db);

    // Throws MovimientoError (unknown company or cost centre, no year, no
    // account of the range used by the company).
    Resultado calcular(const Parametros &p) const;

    // Rows 1-5 (titles) and one row per account from row 7.
    static void llenarHoja(Xlsx::Sheet &hoja, const Resultado &r);

    // "ENERO" .. "DICIEMBRE".
    static QString mesMayusculas(int mes);

private:
    QSqlDatabase m_db;
};
