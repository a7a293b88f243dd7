#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <stdexcept>

// One USUARIOS row as the user window edits it.
struct UserRecord
{
    int codigo = 0;
    QString nombre;
    QString clave;
    bool activo = true;              // ACTIVO 'S' / 'N'
    QDateTime fechaHora;             // FECHAHORA, last change
    QDateTime fechaVencimiento;      // FECHAVENCIMIENTO, null when invalid
};

// Input the user window cannot store; what() is the Spanish message to show.
class UserAdminError : public std::runtime_error
{
public:
    explicit UserAdminError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The rules of the user window: users, their MENU.OPCIONES, the protected
// administrator names. Each save and each delete is one transaction.
class UserAdmin
{
public:
    // Answers a question of the run ("¿Desea Eliminar ese Usuario?"): true for OK.
    using Confirmer = std::function<bool(const QString &question)>;

    static const QString kNoDeleteAdmin;      // "No puede eliminar el Administrador"
    static const QString kConfirmDelete;      // "¿Desea Eliminar ese Usuario?"
    static const QString kPasswordsDiffer;    // "La clave y la confirmacion son diferentes"
    static constexpr int kOpcionesWidth = 200;

    explicit UserAdmin(QSqlDatabase db);
    QSqlDatabase database() const { return m_db; }

    // "Administrador", "ADMINISTRADOR", "Admin", "ADMIN", exactly.
    static bool esNombreProtegido(const QString &nombre);

    // All users ordered by NOMBRE. Throws Db::DbError.
    QVector<UserRecord> users() const;
    std::optional<UserRecord> user(int codigo) const;
    // The user's MENU.OPCIONES (trimmed), or nothing when there is no MENU row.
    std::optional<QString> opciones(int codigo) const;

    // Stores the user and its MENU row in one transaction. isNew: an INSERT
    // (refused when the code exists); otherwise an UPDATE of that code.
    // opcionesFromTree is what the permission tree says; a protected name
    // stores 200 '1' instead. FECHAHORA becomes `now`.
    // Throws UserAdminError for bad input, Db::DbError when the database refuses.
    void save(const UserRecord &user, bool isNew, const QString &opcionesFromTree,
              const QDateTime &now = QDateTime::currentDateTime());

    enum class DeleteResult { Refused, Cancelled, Deleted };
    // Deletes the USUARIOS row after confirm(kConfirmDelete); the MENU row
    // stays (a new user with the same code inherits it). A protected name is
    // refused (message kNoDeleteAdmin) without asking.
    DeleteResult remove(const UserRecord &user, const Confirmer &confirm, QString *message = nullptr);

    // What a save would store in OPCIONES.
    static QString opcionesToStore(const QString &nombre, const QString &opcionesFromTree);

private:
    QSqlDatabase m_db;
};
