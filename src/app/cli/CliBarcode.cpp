#include "CliCommands.h"

QList<CliCommand> barcodeCommands() { return {}; }
