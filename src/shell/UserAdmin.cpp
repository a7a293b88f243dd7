#include "UserAdmin.h"

#include "Database.h"

#include <QSqlRecord>

const QString UserAdmin::kNoDeleteAdmin = QStringLiteral("No puede eliminar el Administrador");
const QString UserAdmin::kConfirmDelete = QStringLiteral("¿Desea Eliminar ese Usuario?");
const QString UserAdmin::kPasswordsDiffer = QStringLiteral("La clave y la confirmacion son diferentes");

namespace {
constexpr int kNombreWidth = 30;   // USUARIOS.NOMBRE CHAR(30)
constexpr int kClaveWidth = 20;    // USUARIOS.CLAVE CHAR(20)

QVariant dateValue(const QDateTime &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime)); }

UserRecord readUser(const QSqlQuery &q)
{
    UserRecord u;
    u.codigo = q.value(0).toInt();
    u.nombre = Db::text(q, 1);
    // Passwords are kept as typed: only the CHAR column's padding goes.
    QString clave = q.value(2).toString();
    while (clave.endsWith(QLatin1Char(' ')))
        clave.chop(1);
    u.clave = clave;
    u.activo = Db::text(q, 3) != QLatin1String("N");
    u.fechaHora = q.value(4).toDateTime();
    u.fechaVencimiento = q.value(5).toDateTime();
    return u;
}

const QString kSelectUsers = QStringLiteral(
    "SELECT CODIGO, NOMBRE, CLAVE, ACTIVO, FECHAHORA, FECHAVENCIMIENTO FROM USUARIOS");
} // namespace

UserAdminError::UserAdminError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

UserAdmin::UserAdmin(QSqlDatabase db) : m_db(std::move(db)) {}

bool UserAdmin::esNombreProtegido(const QString &nombre)
{
    static const QStringList names = {QStringLiteral("Administrador"), QStringLiteral("ADMINISTRADOR"),
                                      QStringLiteral("Admin"), QStringLiteral("ADMIN")};
    return names.contains(nombre);
}

QVector<UserRecord> UserAdmin::users() const
{
    QVector<UserRecord> out;
    QSqlQuery q = Db::exec(m_db, kSelectUsers + QStringLiteral(" ORDER BY NOMBRE, CODIGO"));
    while (Db::next(q))
        out.append(readUser(q));
    return out;
}

std::optional<UserRecord> UserAdmin::user(int codigo) const
{
    QSqlQuery q = Db::exec(m_db, kSelectUsers + QStringLiteral(" WHERE CODIGO = ?"), {codigo});
    if (!Db::next(q))
        return std::nullopt;
    return readUser(q);
}

std::optional<QString> UserAdmin::opciones(int codigo) const
{
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT OPCIONES FROM MENU WHERE CODIGOUSUARIO = ?"), {codigo});
    if (!Db::next(q))
        return std::nullopt;
    return Db::text(q, 0);
}

QString UserAdmin::opcionesToStore(const QString &nombre, const QString &opcionesFromTree)
{
    if (esNombreProtegido(nombre))
        return QString(kOpcionesWidth, QLatin1Char('1'));
    if (opcionesFromTree.size() <= kOpcionesWidth)
        return opcionesFromTree;
    // Positions past the column's end are allowed anyway: cutting them off
    // loses nothing unless one of them is refused.
    if (opcionesFromTree.mid(kOpcionesWidth).contains(QLatin1Char('0')))
        throw UserAdminError(QStringLiteral("El menú tiene más de %1 opciones: solo se pueden negar las primeras %1")
                                 .arg(kOpcionesWidth));
    return opcionesFromTree.left(kOpcionesWidth);
}

void UserAdmin::save(const UserRecord &user, bool isNew, const QString &opcionesFromTree, const QDateTime &now)
{
    const QString nombre = user.nombre.trimmed();
    if (user.codigo <= 0)
        throw UserAdminError(QStringLiteral("Digite el código del usuario (un número entero mayor que cero)"));
    if (nombre.isEmpty())
        throw UserAdminError(QStringLiteral("Digite el nombre del usuario"));
    if (nombre.size() > kNombreWidth)
        throw UserAdminError(QStringLiteral("El nombre del usuario no puede tener más de %1 caracteres").arg(kNombreWidth));
    if (user.clave.size() > kClaveWidth)
        throw UserAdminError(QStringLiteral("La clave no puede tener más de %1 caracteres").arg(kClaveWidth));
    const QString opciones = opcionesToStore(nombre, opcionesFromTree);

    Db::Transaction t(m_db);
    const bool exists = Db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE CODIGO = ?"),
                                   {user.codigo}).toInt() > 0;
    const QVariantList values = {nombre, user.clave, QString(user.activo ? QStringLiteral("S") : QStringLiteral("N")),
                                 now, dateValue(user.fechaVencimiento), user.codigo};
    if (isNew) {
        if (exists)
            throw UserAdminError(QStringLiteral("Ya existe un usuario con el código %1").arg(user.codigo));
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO USUARIOS (NOMBRE, CLAVE, ACTIVO, FECHAHORA, FECHAVENCIMIENTO, CODIGO) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 values);
    } else {
        if (!exists)
            throw UserAdminError(QStringLiteral("El usuario %1 ya no existe").arg(user.codigo));
        Db::exec(m_db,
                 QStringLiteral("UPDATE USUARIOS SET NOMBRE = ?, CLAVE = ?, ACTIVO = ?, FECHAHORA = ?, "
                                "FECHAVENCIMIENTO = ? WHERE CODIGO = ?"),
                 values);
    }
    Db::exec(m_db,
             QStringLiteral("UPDATE OR INSERT INTO MENU (CODIGOUSUARIO, OPCIONES) VALUES (?, ?) MATCHING (CODIGOUSUARIO)"),
             {user.codigo, opciones});
    t.commit();
}

UserAdmin::DeleteResult UserAdmin::remove(const UserRecord &user, const Confirmer &confirm, QString *message)
{
    if (esNombreProtegido(user.nombre.trimmed())) {
        if (message)
            *message = kNoDeleteAdmin;
        return DeleteResult::Refused;
    }
    if (!confirm || !confirm(kConfirmDelete))
        return DeleteResult::Cancelled;
    Db::Transaction t(m_db);
    Db::exec(m_db, QStringLiteral("DELETE FROM USUARIOS WHERE CODIGO = ?"), {user.codigo});
    t.commit();
    return DeleteResult::Deleted;
}
