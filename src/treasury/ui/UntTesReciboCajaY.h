#pragma once
#include <QString>

class QWidget;

// "Informe de comprobantes": the printed receipt of one receivables-table
// receipt, shown in the preview.
class TFrmTesReciboCajaY
{
public:
    static void previsualizar(QWidget *parent, const QString &compania, int numero);
};
