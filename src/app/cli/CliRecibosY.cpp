#include "CliCommands.h"

QList<CliCommand> recibosYCommands()
{
    return {};
}
