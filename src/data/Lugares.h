#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>

// Places: countries with their foreign cities (PAISES, CIUDADESPAISES) and
// the national municipalities (CIUDADES with their DEPARTAMENTO), as the
// third party window and the place look-ups read them.
struct CiudadPais
{
    int pais = 0;
    int ciudad = 0;
    QString nombre;
    QString nombrePais;
};

struct CiudadNacional
{
    int ciudad = 0;
    QString nombre;
    QString departamento;
    QString nombreDepartamento;
};

class Lugares
{
public:
    explicit Lugares(QSqlDatabase db);

    // Foreign cities whose name begins with `prefijo` (any case; all of them
    // for an empty prefix), ordered by name.
    QList<CiudadPais> ciudadesPaises(const QString &prefijo = {}) const;
    // National cities whose name begins with `prefijo`, ordered by name.
    QList<CiudadNacional> ciudades(const QString &prefijo = {}) const;

private:
    QSqlDatabase m_db;
};
