#pragma once
#include "CliCommands.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

// "BASE --name value --flag" arguments of the balance and bench commands:
// options with a value, flags and a fixed number of positional arguments;
// anything else is refused with a Spanish line.
class CliOptions
{
public:
    CliOptions(const QStringList &args, const QStringList &withValue, const QStringList &flags, int positional,
               const QStringList &optional = {})
    {
        for (int i = 0; i < args.size(); ++i) {
            const QString &a = args.at(i);
            if (withValue.contains(a) || optional.contains(a)) {
                if (i + 1 >= args.size())
                    throw CliError(QStringLiteral("Falta el valor de %1").arg(a));
                m_values.insert(a, args.at(++i));
            } else if (flags.contains(a)) {
                m_flags.append(a);
            } else if (a.startsWith(QStringLiteral("--"))) {
                throw CliError(QStringLiteral("Opción desconocida: %1").arg(a));
            } else {
                m_positional.append(a);
            }
        }
        if (m_positional.size() != positional)
            throw CliError(QStringLiteral("Faltan o sobran argumentos"));
        for (const QString &w : withValue)
            if (!m_values.contains(w))
                throw CliError(QStringLiteral("Falta la opción %1").arg(w));
    }
    QString value(const QString &name) const { return m_values.value(name); }
    bool has(const QString &name) const { return m_flags.contains(name) || m_values.contains(name); }
    QString positional(int i) const { return m_positional.at(i); }

    // Typed reads: every command reads its dates, amounts, NITs, numbers and
    // texts through these, so one form is accepted everywhere and anything
    // else is refused with the option's name (never read as 0 or cut).
    QDate fecha(const QString &name) const { return leerFecha(name, value(name)); }
    QDate fecha(const QString &name, const QDate &siFalta) const { return has(name) ? fecha(name) : siFalta; }
    double monto(const QString &name, bool negativo = false) const { return leerMonto(name, value(name), negativo); }
    double nit(const QString &name) const { return leerNit(name, value(name)); }
    qint64 entero(const QString &name, qint64 min = 0, qint64 max = 2147483647) const
    {
        return leerEntero(name, value(name), min, max);
    }
    QString texto(const QString &name, int largo) const { return leerTexto(name, value(name), largo); }

    // "AAAA-MM-DD" and nothing else (no time of day, no other order).
    static QDate leerFecha(const QString &name, const QString &texto)
    {
        const QString t = texto.trimmed();
        const QDate d = t.size() == 10 ? QDate::fromString(t, QStringLiteral("yyyy-MM-dd")) : QDate();
        if (!d.isValid())
            throw CliError(QStringLiteral("%1 debe ser una fecha AAAA-MM-DD: %2").arg(name, texto));
        return d;
    }
    static double leerMonto(const QString &name, const QString &texto, bool negativo = false)
    {
        const Fmt::Parsed p = Fmt::parseAmount(texto, negativo);
        if (!p.ok)
            throw CliError(QStringLiteral("%1: %2").arg(name, p.error));
        return p.value;
    }
    static double leerNit(const QString &name, const QString &texto)
    {
        QString error;
        double n = 0;
        if (!validarNit(texto, &error, &n))
            throw CliError(QStringLiteral("%1: %2").arg(name, error));
        return n;
    }
    static qint64 leerEntero(const QString &name, const QString &texto, qint64 min = 0, qint64 max = 2147483647)
    {
        const Fmt::Parsed p = Fmt::parseInteger(texto.trimmed(), min, max);
        if (!p.ok)
            throw CliError(QStringLiteral("%1: %2").arg(name, p.error));
        return qint64(p.value);
    }
    // A code or text that a column of `largo` characters holds; a longer one
    // is refused rather than cut.
    static QString leerTexto(const QString &name, const QString &texto, int largo)
    {
        const QString t = texto.trimmed();
        if (t.size() > largo)
            throw CliError(QStringLiteral("%1 admite hasta %2 caracteres: %3").arg(name).arg(largo).arg(t));
        return t;
    }
    // A period whose start is not after its end.
    static void exigirRango(const QDate &desde, const QDate &hasta)
    {
        if (desde > hasta)
            throw CliError(QStringLiteral("La fecha inicial %1 es posterior a la final %2")
                               .arg(desde.toString(QStringLiteral("yyyy-MM-dd")), hasta.toString(QStringLiteral("yyyy-MM-dd"))));
    }

private:
    QHash<QString, QString> m_values;
    QStringList m_flags;
    QStringList m_positional;
};

// Opens a command's database; a database that cannot be opened (missing on
// its server, refused) is named, with the engine's code.
inline void abrirBaseCli(const QString &nombre, const QString &base)
{
    try {
        Db::open(nombre, base);
    } catch (const Db::DbError &e) {
        if (e.isForUser())
            throw;
        throw Db::DbError::forUser(
            QStringLiteral("No se pudo abrir la base de datos %1 (código %2)").arg(base).arg(e.sqlCode()), e.sqlCode());
    }
}

// Opens BASE for one command under its own connection name and closes it again.
class CliDatabase
{
public:
    explicit CliDatabase(const QString &base, const QString &name = QStringLiteral("cli-balance")) : m_name(name)
    {
        if (!Db::isServerPath(base) && !QFileInfo::exists(base))
            throw CliError(QStringLiteral("No existe la base de datos: %1").arg(base));
        abrirBaseCli(m_name, base);
    }
    // Opens the command's BASE (its first positional argument) and, when the
    // command names a company, refuses one that does not exist before
    // anything is read or written.
    CliDatabase(const CliOptions &o, const QString &name) : CliDatabase(o.positional(0), name)
    {
        if (o.has(QStringLiteral("--compania")))
            exigirCompania(o.value(QStringLiteral("--compania")));
    }
    ~CliDatabase() { Db::close(m_name); }
    QSqlDatabase db() const { return Db::database(m_name); }

    // Refuses a company code that is not in COMPANIA ("No existe la compañía 99").
    void exigirCompania(const QString &codigo) const
    {
        if (!Db::scalar(db(), QStringLiteral("SELECT FIRST 1 1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {codigo.trimmed()})
                 .isValid())
            throw CliError(QStringLiteral("No existe la compañía %1").arg(codigo.trimmed()));
    }

private:
    QString m_name;
};
