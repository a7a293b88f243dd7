#include "CliCommands.h"

QList<CliCommand> extraCommands()
{
    return backupCommands() + barcodeCommands() + sheetCommands() + rutinaCommands() + voucherCommands() + informeCommands() + balanceCommands() + benchCommands();
}
