#include "ErrorDisplay.h"

#include "Database.h"
#include "TarvoFolder.h"
#include "UserMessage.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>

namespace ErrorDisplay {

namespace {
void toStandardError(const QString &m) { std::fprintf(stderr, "%s\n", qPrintable(m)); }

Handler &current()
{
    static Handler h = toStandardError;
    return h;
}

void log(const QString &text)
{
    toStandardError(text);
    QFile f(TarvoFolder::file(QStringLiteral("Errores.log")));
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + text + QLatin1Char('\n')).toUtf8());
}
} // namespace

void setHandler(Handler handler) { current() = handler ? std::move(handler) : Handler(toStandardError); }

void show(const QString &message) { current()(message); }

void show(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const Db::DbError *>(&error)) {
        log(QStringLiteral("Error de base de datos (SQLCODE %1): %2").arg(db->sqlCode()).arg(db->message()));
        show(Db::userMessage(*db));
        return;
    }
    const QString text = QString::fromUtf8(error.what());
    log(QStringLiteral("Error: %1").arg(text));
    show(text);
}

} // namespace ErrorDisplay
