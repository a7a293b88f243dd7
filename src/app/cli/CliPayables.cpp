#include "CliCommands.h"

QList<CliCommand> payablesCommands()
{
    return {};
}
