#pragma once
#include "Engine.h"
#include "Report.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The printed lists of the master-data windows: each one is a report and the
// records it runs over, shown in the preview by the window and rendered to a
// file by tests. Bounds are bound values; "todas" lists every row.
namespace Listados {

struct Listado
{
    Rpt::Report reporte;
    std::unique_ptr<Rpt::RecordSource> datos;
};

Listado cuentas(const QSqlDatabase &db, const QString &inicial, const QString &final, bool todas);
Listado centrosCosto(const QSqlDatabase &db, const QString &inicial, const QString &final, bool todas);
Listado conceptos(const QSqlDatabase &db, const QString &inicial, const QString &final, bool todas);

// Prepares the list and shows it in the preview (a message when the records
// cannot be read or the report cannot be laid out).
void mostrar(const std::function<Listado()> &preparar, QWidget *parent);

} // namespace Listados
