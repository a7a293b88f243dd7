#include "CliCommands.h"

QList<CliCommand> pagosCommands()
{
    return {};
}
