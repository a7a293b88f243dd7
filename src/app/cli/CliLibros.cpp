#include "CliCommands.h"

QList<CliCommand> librosCommands()
{
    return {};
}
