#pragma once
#include "UntContabilizarCxp.h"

// The open documents of a foreign-currency account (CARTERAOM): the same
// picker with the foreign balance SALDOOM.
class TFrmContabilizarCxpOm : public TFrmContabilizarCxp
{
    Q_OBJECT
public:
    TFrmContabilizarCxpOm(const QString &compania, const QString &cuenta, double nit, QWidget *parent = nullptr)
        : TFrmContabilizarCxp(compania, cuenta, nit, true, parent)
    {
    }
};
