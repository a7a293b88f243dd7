#include "CliCommands.h"

QList<CliCommand> extraCommands()
{
    return backupCommands() + barcodeCommands() + sheetCommands() + rutinaCommands() + voucherCommands() + payablesCommands() + egressCommands() + pagosCommands() + cajaMenorCommands() + rendicionCommands() + librosCommands() + auxiliaresCommands() + facturasCommands() + recibosCommands() + informeCommands() + balanceCommands() + benchCommands();
}
