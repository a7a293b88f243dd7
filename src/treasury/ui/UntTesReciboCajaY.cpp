#include "UntTesReciboCajaY.h"

#include "RecibosYReport.h"
#include "UntTesRcY.h"

void TFrmTesReciboCajaY::previsualizar(QWidget *parent, const QString &compania, int numero)
{
    const QSqlDatabase db = TesRcY::db();
    TesRcY::mostrarInforme(parent, RecibosYReport::definicion(db, compania, numero),
                           RecibosYReport::fuente(db, compania, numero));
}
