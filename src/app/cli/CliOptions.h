#pragma once
#include "CliCommands.h"

#include "Database.h"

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

private:
    QHash<QString, QString> m_values;
    QStringList m_flags;
    QStringList m_positional;
};

// Opens BASE for one command under its own connection name and closes it again.
class CliDatabase
{
public:
    explicit CliDatabase(const QString &base, const QString &name = QStringLiteral("cli-balance")) : m_name(name)
    {
        if (!Db::isServerPath(base) && !QFileInfo::exists(base))
            throw CliError(QStringLiteral("No existe la base de datos: %1").arg(base));
        Db::open(m_name, base);
    }
    ~CliDatabase() { Db::close(m_name); }
    QSqlDatabase db() const { return Db::database(m_name); }

private:
    QString m_name;
};
