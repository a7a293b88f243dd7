#include "CliCommands.h"

QList<CliCommand> extraCommands()
{
    return backupCommands() + barcodeCommands() + sheetCommands() + rutinaCommands() + informeCommands() + balanceCommands() + benchCommands();
}
