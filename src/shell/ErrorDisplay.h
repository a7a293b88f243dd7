#pragma once
#include <QString>
#include <functional>

// The application's one place for errors nobody else handles (database
// refusals during start-up, a table that cannot be opened...). Windows install
// a message box; the command line and tests install their own.
namespace ErrorDisplay {

using Handler = std::function<void(const QString &message)>;

void setHandler(Handler handler);
void show(const QString &message);

} // namespace ErrorDisplay
