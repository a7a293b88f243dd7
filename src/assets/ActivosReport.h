#pragma once
#include "ActivosFijos.h"
#include "BalanceReports.h"

namespace Xlsx {
class Sheet;
}

// "ACTIVOS FIJOS": each asset at its purchase value less the depreciation
// booked against its plate, grouped by cost centre.
namespace ActivosReport {

struct Fila
{
    Activo activo;
    QString nombreCentro;
    QString cuentaDepreciacionCr;
    double depreciado = 0;     // credits on the accumulated account with the plate, all dates
    double valorLibro() const { return activo.valorCompra - depreciado; }
};

// The company's assets of the cost centres desde..hasta (inclusive; empty
// bounds are open), by cost-centre description, then code. Throws
// ActivosError for an unknown company.
QVector<Fila> filas(const QSqlDatabase &db, const QString &compania, const QString &desde, const QString &hasta);

// "Placa ... Marca ... Modelo ... Serie..." as the detail line prints it.
QString lineaDescripcion(const Activo &a);

BalanceReports::Informe informe(const QSqlDatabase &db, const QString &compania, const QString &desde,
                                const QString &hasta);
// The same list in a sheet, the totals per centre and the general total below.
void llenarHoja(Xlsx::Sheet &hoja, const QSqlDatabase &db, const QString &compania, const QString &desde,
                const QString &hasta);

} // namespace ActivosReport
