#pragma once
#include "BuscarLugar.h"

// Foreign-city look-up "PAISES": the cities of CIUDADESPAISES with their
// country; closing returns PaisSeleccionado and CiudadSeleccionada (0 when
// no city is shown).
class TFrmBuscarPais : public TFrmBuscarLugar
{
    Q_OBJECT
public:
    explicit TFrmBuscarPais(QWidget *parent = nullptr);

protected:
    QList<Fila> leer(const QString &prefijo) const override;
    void devolver(const QVariantList &clave) override;
};
