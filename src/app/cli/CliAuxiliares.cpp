#include "CliCommands.h"

QList<CliCommand> auxiliaresCommands()
{
    return {};
}
