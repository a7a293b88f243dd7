#include "CliCommands.h"

QList<CliCommand> sheetCommands() { return {}; }
