#pragma once
#include "CatalogoBase.h"

class QComboBox;

// Writes the activity-log row that precedes every save of a company row
// ("Varian y salvan parametros de Compañia " + code).
void registrarCambioCompania(const QString &codigo);

// Companies (program 1): identification, officers, open year and closing
// settings; "Consecutivos" opens the numbering window of the current row.
// "Tipo De Cierre Datos" is stored in TIPOCIERREDATOS ('A' automatic on the
// 10th, 'N' manual), apart from December's lock flag CIERREDICIEMBRE.
class TFrmCompania : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmCompania(QWidget *parent = nullptr);

    void abrirConsecutivos();

protected:
    void alInsertar(QSqlRecord &registro) override;
    bool validar(int filaModelo) override;
};
