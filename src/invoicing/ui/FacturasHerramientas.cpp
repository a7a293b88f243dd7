#include "FacturasHerramientas.h"

namespace FacturasHerramientas {

void imprimir(QWidget *, const QSqlDatabase &, const QString &, const QString &, int, Formato,
              const OpcionesImpresion &)
{
}

bool tieneFormatoPropio(const QSqlDatabase &)
{
    return false;
}

void abrirResolucion(QWidget *, const QSqlDatabase &, const QString &, const QString &) {}
void abrirInforme(QWidget *, const QSqlDatabase &, const QString &, const QString &) {}
void abrirFormato1647(QWidget *, const QSqlDatabase &) {}

bool importarLineas(QWidget *, const QSqlDatabase &, const QString &, const QString &, int)
{
    return false;
}

} // namespace FacturasHerramientas
