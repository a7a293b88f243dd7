#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The company's bank accounts (CUENTABANCARIA): what a row needs before it
// is stored and when it may be deleted. No windows here.
namespace CuentasBancarias {

struct Datos
{
    QString cuenta;            // CUENTABANCARIA
    QVariant nitBanco;         // NITBANCO (null: not typed)
    QVariant nitTitular;       // NITTITULAR
    QString cuentaContable;    // CUENTACONTABLE
    QVariant ciudad;           // CODIGOCIUDAD
    QString estado;            // ESTADO, "A" or "N"
    QVariant chequeFinal;      // CHEQUEFINAL, the last cheque used (null: none)
};

// Why the row cannot be stored, or an empty text when it can: the account
// number, the bank and the holder (both third parties), the ledger account
// (in the chart) and the city are required; the state is "A" or "N"; the
// last cheque is a whole number, not negative.
QString validar(const QSqlDatabase &db, const Datos &d);

// Why the company's bank account cannot be deleted (an egress or a payment
// authorisation uses it), or an empty text when it can.
QString motivoNoBorrar(const QSqlDatabase &db, const QString &compania, const QString &cuenta);

// The bank's name (RAZONSOCIAL of the third party), empty when it is none.
QString nombreBanco(const QSqlDatabase &db, const QVariant &nitBanco);

// Bank codes a beneficiary's account may carry: "01" to "99" without "44".
QStringList codigosBanco();
// Account types of a beneficiary's account.
QStringList tiposCuenta();

// A beneficiary's bank data (TERCEROS.BCOTERCERO, CTBTERCERO, TCTTERCERO).
struct CuentaTercero
{
    double nit = 0;
    QString razonSocial;
    QString banco;       // "01".."99" without "44", or empty
    QString cuenta;      // up to 16 characters
    QString tipo;        // "01", "02" or empty
};

// Every third party with its bank data, by NIT or by name and NIT.
QVector<CuentaTercero> cuentasTerceros(const QSqlDatabase &db, bool porNombre);

// Why the bank data cannot be stored, or an empty text when it can.
QString validarCuentaTercero(const CuentaTercero &c);
// Stores the third party's bank data in one transaction (blank values are
// stored as NULL). Returns why it was refused, empty when stored; a
// database failure throws.
QString guardarCuentaTercero(const QSqlDatabase &db, const CuentaTercero &c);

} // namespace CuentasBancarias
