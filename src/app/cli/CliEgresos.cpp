#include "CliCommands.h"

QList<CliCommand> egressCommands()
{
    return {};
}
