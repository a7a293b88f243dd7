#include "NombreUsuario.h"

#include "Database.h"

#include <optional>

namespace {

struct Usuario
{
    int codigo = 0;
    QString nombre;
};

std::optional<Usuario> leerUsuario(const QSqlDatabase &db, const QString &codigo)
{
    bool ok = false;
    const int code = codigo.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CODIGO, NOMBRE FROM USUARIOS Usuarios WHERE CODIGO = :CODIGO"),
                           {code});
    if (!Db::next(q))
        return std::nullopt;
    return Usuario{q.value(0).toInt(), Db::text(q, 1)};
}

} // namespace

QString NombreUsuario(const QSqlDatabase &db, const QString &codigo)
{
    const std::optional<Usuario> u = leerUsuario(db, codigo);
    return u ? u->nombre : kUsuarioNoRegistrado;
}

QString TextoImpresoPor(const QSqlDatabase &db, const QString &codigoCreador, int codigoActual)
{
    const std::optional<Usuario> creador = leerUsuario(db, codigoCreador);
    const std::optional<Usuario> actual = leerUsuario(db, QString::number(codigoActual));
    const QString impresoPor = QStringLiteral(" Impreso Por [%1] %2")
                                   .arg(codigoActual)
                                   .arg(actual ? actual->nombre : QString());
    if (creador)
        return QStringLiteral("[%1] %2").arg(creador->codigo).arg(creador->nombre) + impresoPor;
    return kUsuarioNoRegistrado + codigoCreador.trimmed() + impresoPor;
}
