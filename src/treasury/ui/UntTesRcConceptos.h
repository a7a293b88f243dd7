#pragma once
#include "CatalogoBase.h"

// "Conceptos de Recibos de Caja": the receipt concepts (RCCONCEPTO) in a
// grid; double-clicking the account column opens the account look-up. A new
// concept takes the next numeric code; an account not in the chart stops
// the save.
class TFrmTesRcConceptos : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmTesRcConceptos(QWidget *parent = nullptr);
    void buscarCuenta();   // for the current row

protected:
    void alInsertar(QSqlRecord &registro) override;
    bool validar(int filaModelo) override;
};

namespace RecibosCatalogos {
// The next concept code: the highest numeric code among the rows plus one.
QString siguienteCodigo(const TFrmCatalogo &w);
// The defaults of a new concept: the next code, a credit, no amount.
void nuevoConcepto(const TFrmCatalogo &w, QSqlRecord &r);
// "La Cuenta No esta Creada [..]" shown and false when the account of the
// row is not in the chart.
bool cuentaValida(TFrmCatalogo &w, int filaModelo, const QString &campo);
} // namespace RecibosCatalogos
