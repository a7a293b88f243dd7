#pragma once
#include "CatalogoBase.h"

// "Consecutivos" of one company: the voucher types used for the documents the
// program generates and the numbering mode of payables. Closing saves a
// pending edit.
class TFrmCompaniaCsc : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmCompaniaCsc(const QString &compania, QWidget *parent = nullptr);

protected:
    bool validar(int filaModelo) override;
};
