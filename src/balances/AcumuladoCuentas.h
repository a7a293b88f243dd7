#pragma once
#include <QHash>
#include <QString>
#include <QVector>

// The figures of one balance row.
struct Cifras
{
    double saldoInicial = 0;
    double debito = 0;
    double credito = 0;

    double saldo() const { return saldoInicial + debito - credito; }
    Cifras &operator+=(const Cifras &o)
    {
        saldoInicial += o.saldoInicial;
        debito += o.debito;
        credito += o.credito;
        return *this;
    }
    Cifras &operator-=(const Cifras &o)
    {
        saldoInicial -= o.saldoInicial;
        debito -= o.debito;
        credito -= o.credito;
        return *this;
    }
    // Rounded to 2 decimals, as stored.
    Cifras redondeadas() const;
    // Opening, debit and credit all 0 at 2 decimals: the row is not kept.
    bool esCero() const;
};

// What the chart says of an account code.
struct CuentaPlan
{
    QString movimiento;   // 'S' posting account, anything else a summary account
    QString nivel;
    QString cuentaNiif;
    QString nivelNiif;
    bool resumen() const { return movimiento != QLatin1String("S"); }
};

struct FilaBalance
{
    QString cuenta;
    QString movimiento;
    QString nivel;
    QString cuentaNiif;
    Cifras cifras;       // rounded to 2 decimals
};

// The roll-up through the chart levels by code prefix. Each account's own
// figures, rounded to the cent, go into its row and into the row of every
// summary account whose
// code begins the account's code. A summary account with lines of its own
// keeps them (and passes them up) instead of having them overwritten. An
// account missing from the chart keeps its row as a posting account. Rows
// whose opening, debit and credit are all 0 are left out, so a summary
// account without figures below it never appears. Rows come in code order.
QVector<FilaBalance> acumularPorPrefijo(const QHash<QString, Cifras> &propias, const QHash<QString, CuentaPlan> &plan);

// The reverse: the figures each row carries of its own, given a rolled-up
// balance (rows of posting accounts are their own; a summary row keeps what
// its descendants do not explain).
QHash<QString, Cifras> cifrasPropias(const QVector<FilaBalance> &filas);
