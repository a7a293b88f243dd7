#include "Lugares.h"

#include "Database.h"

Lugares::Lugares(QSqlDatabase db)
    : m_db(std::move(db))
{
}

namespace {

// " WHERE UPPER(C.NOMBRE) STARTING WITH UPPER(?)" with its value, or nothing
// for an empty prefix (an empty text would reach the database as null).
QString startingWith(const QString &prefijo, QVariantList &values)
{
    const QString p = prefijo.trimmed();
    if (p.isEmpty())
        return {};
    values << p;
    return QStringLiteral(" WHERE UPPER(C.NOMBRE) STARTING WITH UPPER(?)");
}

} // namespace

QList<CiudadPais> Lugares::ciudadesPaises(const QString &prefijo) const
{
    QVariantList v;
    const QString where = startingWith(prefijo, v);
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT C.PAIS, C.CIUDAD, C.NOMBRE, P.NOMBRE FROM CIUDADESPAISES C "
                                          "LEFT JOIN PAISES P ON P.PAIS = C.PAIS") +
                               where + QStringLiteral(" ORDER BY C.NOMBRE, C.PAIS, C.CIUDAD"),
                           v);
    QList<CiudadPais> out;
    while (Db::next(q))
        out.append({q.value(0).toInt(), q.value(1).toInt(), Db::text(q, 2), Db::text(q, 3)});
    return out;
}

QList<CiudadNacional> Lugares::ciudades(const QString &prefijo) const
{
    QVariantList v;
    const QString where = startingWith(prefijo, v);
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT C.CIUDAD, C.NOMBRE, C.DEPARTAMENTO, D.NOMBRE FROM CIUDADES C "
                                          "LEFT JOIN DEPARTAMENTO D ON D.CODIGODEPARTAMENTO = C.DEPARTAMENTO") +
                               where + QStringLiteral(" ORDER BY C.NOMBRE, C.CIUDAD"),
                           v);
    QList<CiudadNacional> out;
    while (Db::next(q))
        out.append({q.value(0).toInt(), Db::text(q, 1), Db::text(q, 2), Db::text(q, 3)});
    return out;
}
