#pragma once
#include "CatalogoBase.h"

// Cost centres (program 12) and their printed list. A cost centre used by a
// voucher line cannot be deleted.
class TFrmCentrosdeCosto : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmCentrosdeCosto(QWidget *parent = nullptr);

protected:
    bool puedeBorrar(int filaModelo) override;
};
