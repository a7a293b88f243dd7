#pragma once
#include "CatalogoBase.h"

class QComboBox;
class QLabel;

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

    // The name shown beside an officer's number (manager, auditor,
    // accountant): the third party's RAZONSOCIAL, "No Registrado en terceros"
    // when the number is not a third party.
    static QString nombreOficial(const QVariant &cedula);

protected:
    void alInsertar(QSqlRecord &registro) override;
    bool validar(int filaModelo) override;
    void alCambiarFila() override;

private:
    struct Oficial
    {
        QString campo;
        QLabel *nombre;
    };
    QVector<Oficial> m_oficiales;
};
