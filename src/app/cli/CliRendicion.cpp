#include "CliCommands.h"

QList<CliCommand> rendicionCommands()
{
    return {};
}
