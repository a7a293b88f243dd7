#pragma once
#include <QByteArray>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// What the invoice window reads and keeps besides the invoices themselves:
// the companies, the invoices of one company and type, the accounts of an
// invoice type and of its company, the further data of an invoice and the
// company's logo. No windows here. Writes run in one transaction and give an
// empty text, or one Spanish sentence with nothing written.
namespace FacturasDatos {

struct Compania
{
    QString codigo;
    QString nombre;
    double nit = 0;
};
QVector<Compania> companias(const QSqlDatabase &db);

// The invoice numbers of this company and type only, ascending.
QVector<int> numeros(const QSqlDatabase &db, const QString &compania, const QString &tipo);

struct Cliente
{
    bool existe = false;
    QString nombre, direccion, telefono;
};
Cliente cliente(const QSqlDatabase &db, double nit);

// "Nit o Piezas" of an invoice line as the invoices show it: the NIT of a
// third party with its points and check digit (nitConDigito), a number of
// pieces (no third party) as a plain number; empty for 0.
QString nitOPiezas(const QSqlDatabase &db, double valor);

// Code and name, by name.
QVector<QPair<QString, QString>> ciudades(const QSqlDatabase &db);
QVector<QPair<QString, QString>> monedas(const QSqlDatabase &db);

// "Cuentas Contables": the type's accounts and the company's withholding
// and CREE accounts.
struct Cuentas
{
    QString cuentaDb, cuentaCr, cuentaIva, cuentaRtf, serie, cuentaDbp;
    double porcentajeCree = 0;
    QString ctaReteIva, ctaReteIca, ctaCree, ctaCreeAsumida;
    bool operator==(const Cuentas &) const = default;
};
Cuentas leerCuentas(const QSqlDatabase &db, const QString &compania, const QString &tipo);
// Every account given must be a posting account of the chart.
QString guardarCuentas(const QSqlDatabase &db, const QString &compania, const QString &tipo, const Cuentas &c);

// "Mas Datos Factura".
struct DatosMas
{
    QString marca, referencia, presupuesto, estimado, orden;
    bool operator==(const DatosMas &) const = default;
};
DatosMas leerDatosMas(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero);
// Under the invoice's change protection (Facturas::protegeCambio).
QString guardarDatosMas(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero,
                        const DatosMas &d, const QString &nombreUsuario);

// The second text of an invoice line (DETALLE1). Saving it follows the
// invoice's change protection (Facturas::protegeCambio).
QString leerDetalle1(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero, int item);
QString guardarDetalle1(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero, int item,
                        const QString &texto, const QString &nombreUsuario);

// "Cargar Logo": the picture's bytes into COMPANIA.LOGO.
QString guardarLogo(const QSqlDatabase &db, const QString &compania, const QByteArray &imagen);

} // namespace FacturasDatos
