#pragma once
#include <QFont>
#include <QSqlDatabase>
#include <QString>

class QWidget;

// What the invoice window asks of the printing and side tools: the layouts,
// the billing resolutions, the invoice list, format 1647 and the import of
// invoice lines from a spreadsheet.
namespace FacturasHerramientas {

enum class Formato { ConLogo, SinLogo, Cliente };

struct OpcionesImpresion
{
    bool copiaCliente = false;     // "Copia Cliente"
    QFont letraDetalle;            // "Letra Del Detalle"
    QString pedido, remision, representante;
};

// Previews the invoice on the layout (the owner's layout for Formato::Cliente).
void imprimir(QWidget *parent, const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero,
              Formato formato, const OpcionesImpresion &opciones);
// True when the installation owner has a layout of its own (the window then
// hides "Facturar Con Logo" and "Facturar Sin Logo").
bool tieneFormatoPropio(const QSqlDatabase &db);

void abrirResolucion(QWidget *parent, const QSqlDatabase &db, const QString &compania, const QString &tipo);
void abrirInforme(QWidget *parent, const QSqlDatabase &db, const QString &compania, const QString &tipo);
void abrirFormato1647(QWidget *parent, const QSqlDatabase &db);
// "Relacion": lines from a workbook into the invoice; true when any line was added.
bool importarLineas(QWidget *parent, const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero);

} // namespace FacturasHerramientas
