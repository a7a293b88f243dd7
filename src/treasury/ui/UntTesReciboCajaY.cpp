/*
 * Opens the preview of one stored receipt of the receivables table. If the receipt is missing, or
 * it cannot be printed, the user sees a message instead.
 */
#include "UntTesReciboCajaY.h"

#include "Recibos.h"
#include "RecibosYReport.h"
#include "UntTesRcY.h"

void TFrmTesReciboCajaY::previsualizar(QWidget *parent, const QString &compania, int numero)
{
    const QSqlDatabase db = TesRcY::db();
    const RecibosReport::Seleccion s = RecibosYReport::seleccion(db, compania, numero);
    // An empty type means no receipt matched the number. Otherwise an empty message from
    // sinImpresion means printing can go ahead.
    const QString falta = s.tipo.isEmpty() ? Recibos::kNoExiste : RecibosReport::sinImpresion(db, s);
    if (!falta.isEmpty()) {
        TesRcY::mostrar(parent, falta);
        return;
    }
    TesRcY::mostrarInforme(parent, RecibosReport::definicionRecibo(db, s), RecibosReport::fuenteRecibo(db, s));
}
