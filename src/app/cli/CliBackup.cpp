#include "CliCommands.h"

QList<CliCommand> backupCommands() { return {}; }
