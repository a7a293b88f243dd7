#include "UntMonedas.h"

TFrmMonedas::TFrmMonedas(QWidget *parent)
    : TFrmCatalogo(QStringLiteral("MONEDA"), QStringLiteral("CODIGOMONEDA"), parent)
{
    setWindowTitle(QStringLiteral("Monedas"));
    setObjectName(QStringLiteral("FrmMonedas"));
    setColumnas({{QStringLiteral("CODIGOMONEDA"), QStringLiteral("Codigo"), 80},
                 {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripciòn"), 300}});
    resize(520, 420);
    abrir();
}
