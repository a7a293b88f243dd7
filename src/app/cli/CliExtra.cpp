#include "CliCommands.h"

QList<CliCommand> extraCommands()
{
    return backupCommands() + barcodeCommands() + sheetCommands() + rutinaCommands() + voucherCommands() + payablesCommands() + egressCommands() + informeCommands() + balanceCommands() + benchCommands();
}
