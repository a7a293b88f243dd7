#pragma once
#include "CatalogoBase.h"

// Monthly closing flags of the selected company (program 13): open year,
// closing date and one check box per month ('S' closed). Its navigator moves
// the selected company of every window; closing saves a pending edit.
class TFrmParametrosdeCierre : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmParametrosdeCierre(QWidget *parent = nullptr);

protected:
    bool validar(int filaModelo) override;
};
