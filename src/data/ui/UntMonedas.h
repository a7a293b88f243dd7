#pragma once
#include "CatalogoBase.h"

// Currencies (program 11).
class TFrmMonedas : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmMonedas(QWidget *parent = nullptr);
};
