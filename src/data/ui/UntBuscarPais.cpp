#include "UntBuscarPais.h"

#include "Database.h"
#include "Lugares.h"
#include "SeleccionTerceros.h"

TFrmBuscarPais::TFrmBuscarPais(QWidget *parent)
    : TFrmBuscarLugar(QStringLiteral("PAISES"),
                      {QStringLiteral("Ciudad"), QStringLiteral("Nombre"), QStringLiteral("Pais"),
                       QStringLiteral("Nombre Pais")},
                      parent)
{
    setObjectName(QStringLiteral("FrmBuscarPais"));
    filtrar({});
}

QList<TFrmBuscarLugar::Fila> TFrmBuscarPais::leer(const QString &prefijo) const
{
    QList<Fila> out;
    for (const CiudadPais &c : Lugares(Db::database(Db::kMain)).ciudadesPaises(prefijo))
        out.append({{QString::number(c.ciudad), c.nombre, QString::number(c.pais), c.nombrePais}, {c.pais, c.ciudad}});
    return out;
}

void TFrmBuscarPais::devolver(const QVariantList &clave)
{
    PaisSeleccionado = clave.isEmpty() ? 0 : clave.at(0).toInt();
    CiudadSeleccionada = clave.isEmpty() ? 0 : clave.at(1).toInt();
}
