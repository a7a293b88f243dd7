#include "UntTesReciboCajaY.h"

#include "Recibos.h"
#include "RecibosYReport.h"
#include "UntTesRcY.h"

void TFrmTesReciboCajaY::previsualizar(QWidget *parent, const QString &compania, int numero)
{
    const QSqlDatabase db = TesRcY::db();
    const RecibosReport::Seleccion s = RecibosYReport::seleccion(db, compania, numero);
    if (s.tipo.isEmpty() || RecibosReport::buscar(db, s.compania, s.caja, s.numero, s.tipo).isEmpty()) {
        TesRcY::mostrar(parent, Recibos::kNoExiste);
        return;
    }
    TesRcY::mostrarInforme(parent, RecibosReport::definicionRecibo(db, s), RecibosReport::fuenteRecibo(db, s));
}
