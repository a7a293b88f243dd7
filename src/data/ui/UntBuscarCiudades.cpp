#include "UntBuscarCiudades.h"

#include "Database.h"
#include "Lugares.h"
#include "SeleccionTerceros.h"

TFrmBuscarCiudades::TFrmBuscarCiudades(QWidget *parent)
    : TFrmBuscarLugar(QStringLiteral("CIUDADES"),
                      {QStringLiteral("Ciudad"), QStringLiteral("Nombre"), QStringLiteral("Departamento")}, parent)
{
    setObjectName(QStringLiteral("FrmBuscarCiudades"));
    filtrar({});
}

QList<TFrmBuscarLugar::Fila> TFrmBuscarCiudades::leer(const QString &prefijo) const
{
    QList<Fila> out;
    for (const CiudadNacional &c : Lugares(Db::database(Db::kMain)).ciudades(prefijo))
        out.append({{QString::number(c.ciudad), c.nombre, c.nombreDepartamento}, {c.ciudad}});
    return out;
}

void TFrmBuscarCiudades::devolver(const QVariantList &clave)
{
    CiudadNacionalSeleccionada = clave.isEmpty() ? 0 : clave.at(0).toInt();
}
