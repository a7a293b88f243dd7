#pragma once
#include "BuscarLugar.h"

// National-city look-up: the municipalities of CIUDADES with their
// department; closing returns CiudadNacionalSeleccionada (0 when none).
class TFrmBuscarCiudades : public TFrmBuscarLugar
{
    Q_OBJECT
public:
    explicit TFrmBuscarCiudades(QWidget *parent = nullptr);

protected:
    QList<Fila> leer(const QString &prefijo) const override;
    void devolver(const QVariantList &clave) override;
};
