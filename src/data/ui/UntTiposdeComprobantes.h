#pragma once
#include "CatalogoBase.h"

// Voucher types (program 2): the companies ("Empresas") above and the voucher
// types of the selected one ("Tipos Comprobantes") below, each grid with its
// own search box. Choosing a company selects it for every window.
class TFrmTiposdeComprobantes : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmTiposdeComprobantes(QWidget *parent = nullptr);

    TFrmCatalogo *empresas() const { return m_empresas; }

protected:
    bool validar(int filaModelo) override;

private:
    TFrmCatalogo *m_empresas = nullptr;
};
