#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <array>
#include <stdexcept>

// A refused budget operation, with the sentence the user reads.
class PresupuestoError : public std::runtime_error
{
public:
    explicit PresupuestoError(const QString &m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

// The budget of a company and year: per posting account (and cost centre),
// a monthly budget and the monthly actual taken from the ledger.
class Presupuesto
{
public:
    struct Fila
    {
        QString cuenta;
        QString centroCosto;   // CODIGOCOSTOS; not a cost centre: the whole account; "SUMA": no label
        QString descripcion;
        std::array<double, 12> presupuesto{};
        std::array<double, 12> real{};
        QString nombreCuenta;  // read only: the chart's description

        double totalPresupuesto() const;
        // Months 1 .. periodo.
        double presupuestoAcumulado(int periodo) const;
        double realAcumulado(int periodo) const;
    };

    explicit Presupuesto(QSqlDatabase db);

    // "ENERO" .. "DICIEMBRE": the month part of the PPTO and REAL columns.
    static QString columnaMes(int mes);
    // "Enero" .. "Diciembre" as the entry grid heads its months.
    static QString nombreMes(int mes);
    // "Distribuir": the typed amount split evenly over the twelve months (not rounded).
    static std::array<double, 12> distribuir(double valor);

    // The company's working year (COMPANIA.ANO); throws for an unknown company.
    QString vigencia(const QString &compania) const;

    // Rows of the company and year, by account and cost centre.
    QVector<Fila> leer(const QString &compania, const QString &vigencia) const;

    // Replaces the company's budget of that year by `filas`, in one
    // transaction. Everything is checked first: an account that is not a
    // posting account, an empty or too long cost-centre code, a repeated
    // (account, cost centre) refuse the whole save and write nothing. The
    // actuals are written as the rows carry them (as read).
    void guardar(const QString &compania, const QString &vigencia, const QVector<Fila> &filas) const;

    // "Actualizar Presupuesto": each row's twelve actuals = debits - credits
    // of the company's fiscal lines (IFRS-only voucher types left out) on the
    // row's account in that month of the year; only the row's cost centre
    // when its code is a cost centre. One transaction; returns the rows updated.
    int actualizar(const QString &compania, const QString &vigencia) const;

private:
    QSqlDatabase m_db;
};
