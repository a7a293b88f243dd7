#pragma once
#include <QString>
#include <exception>
#include <functional>

// The application's one place for errors nobody else handles (database
// refusals during start-up, a table that cannot be opened, an exception that
// reached the event loop...). Windows install a message box; the command line
// and tests install their own.
namespace ErrorDisplay {

using Handler = std::function<void(const QString &message)>;

// An empty handler puts back the default one (standard error).
void setHandler(Handler handler);
void show(const QString &message);

// Shows an exception as a user reads it (a database refusal through
// Db::userMessage) and logs its full text to standard error and to
// "Errores.log" in the Tarvo folder.
void show(const std::exception &error);

} // namespace ErrorDisplay
