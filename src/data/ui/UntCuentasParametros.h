#pragma once
#include "CatalogoBase.h"

class QTabWidget;

// Account parameters (program 4): the tax-report, depreciation and inflation
// columns of the posting accounts, edited in place on three pages. "Filtrar"
// keeps the accounts whose code begins with the typed text.
class TFrmCuentasParametros : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmCuentasParametros(QWidget *parent = nullptr);

    QLineEdit *filtro() const { return m_filtro; }
    QTabWidget *paginas() const { return m_paginas; }
    QTableView *vista(int pagina) const { return m_vistas.value(pagina); }

private:
    QLineEdit *m_filtro = nullptr;
    QTabWidget *m_paginas = nullptr;
    QVector<QTableView *> m_vistas;
};
