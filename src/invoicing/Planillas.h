#pragma once
#include "Facturas.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The trip sheets of the vehicles database billed on a sale invoice: the
// customer's sheets, one invoice line per sheet (the sheet then carries the
// invoice number) or one line per item of an invoice's sheets. No windows.
namespace Planillas {

extern const QString kDetallePorItem;   // text of the lines of "Facurar Por Item"
extern const QString kYaFacturada;      // the sheet was invoiced meanwhile
extern const QString kNoExiste;         // no such sheet of the customer

struct Planilla
{
    int numero = 0;
    QString placa;
    double nit = 0;
    QDate fecha;
    QString hora, origen, destino, funcionarios;
    int dias = 0;
    double valorFactura = 0;
    QDate fechaCumplido;
    int factura = 0;        // 0: not invoiced
    int facturaItem = 0;
};

enum class Vista {
    PorFacturar,   // the customer's sheets with a value and no invoice
    Todos,         // all of the customer's sheets with a value completed from 2015 on
    DeLaFactura,   // the customer's sheets carrying one invoice number
};

QVector<Planilla> listar(const QSqlDatabase &vehiculos, double cliente, Vista vista, int factura = 0);

// "Planilla 50001 Fecha 03/Feb/2026 Hora 06:15 Origen ... Destino ... Detalle ... Vehiculo ABC123"
QString detalle(const Planilla &p);

// The trip-revenue account of the vehicles database (its parameter row),
// on which a booking that details the trip sheets credits each sheet.
QString cuentaAdministracion(const QSqlDatabase &vehiculos);
// The text of a sheet's row in such a booking: "Planilla 50001a " + customer.
QString detalleContable(int numero, const QString &cliente);

// Adds the line of one sheet to the invoice and writes the invoice number
// into the sheet. A sheet already invoiced is refused; when the line cannot
// be written the sheet stays unbilled, and when the sheet cannot be marked
// the line is taken out again. Resultado::lineas: the line's item.
Facturas::Resultado facturarCumplido(const QSqlDatabase &contabilidad, const QSqlDatabase &vehiculos,
                                     int codigoUsuario, const QString &nombreUsuario, const QString &compania,
                                     const QString &tipo, int numero, int planilla);

// One line per item of the sheets that carry `planilla`'s invoice number and
// customer: quantity the days, unit value the invoiced value per day; all
// the lines in one transaction, or none.
// Resultado::lineas: lines added.
Facturas::Resultado facturarPorItem(const QSqlDatabase &contabilidad, const QSqlDatabase &vehiculos,
                                    int codigoUsuario, const QString &nombreUsuario, const QString &compania,
                                    const QString &tipo, int numero, int planilla);

} // namespace Planillas
