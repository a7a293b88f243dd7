#include "CliCommands.h"

QList<CliCommand> cajaMenorCommands()
{
    return {};
}
