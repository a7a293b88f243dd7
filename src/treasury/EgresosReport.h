#pragma once
#include "Egresos.h"
#include "RecordSource.h"
#include "Report.h"

#include <memory>

// "RELACION EGRESOS DIARIOS": the egresses of a date range, by number or by
// bank account, with "Total Egresos" and the "3 x1000" levy on that total.
namespace EgresosReport {

struct Seleccion
{
    QString compania;
    QDate desde;
    QDate hasta;
    Egresos::Orden orden = Egresos::Orden::Egresos;
};

// "Fecha de Corte": the first day, with " a " and the last when they differ.
QString fechaDeCorte(const QDate &desde, const QDate &hasta);

Rpt::Report definicion(const QSqlDatabase &db, const Seleccion &s, const Egresos::Relacion &r);
std::unique_ptr<Rpt::RecordSource> fuente(const Egresos::Relacion &r);

} // namespace EgresosReport
