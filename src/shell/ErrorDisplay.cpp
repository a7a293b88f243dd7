#include "ErrorDisplay.h"

#include <cstdio>

namespace ErrorDisplay {

namespace {
Handler &current()
{
    static Handler h = [](const QString &m) { std::fprintf(stderr, "%s\n", qPrintable(m)); };
    return h;
}
} // namespace

void setHandler(Handler handler) { current() = std::move(handler); }

void show(const QString &message) { current()(message); }

} // namespace ErrorDisplay
