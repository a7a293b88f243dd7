#pragma once
#include "CatalogoBase.h"

// Withholding and tax concepts (program 10). The first letter of a code
// gives its kind (R withholding, I VAT, C ICA, K CREE, H fees); a double
// click on either account column opens the account look-up.
class TFrmConceptosdeRetencion : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmConceptosdeRetencion(QWidget *parent = nullptr);

    // Opens the account look-up for the account column of the current row.
    void elegirCuenta(const QString &campo);
};
