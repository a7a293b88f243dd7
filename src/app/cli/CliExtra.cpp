#include "CliCommands.h"

QList<CliCommand> extraCommands()
{
    return backupCommands() + barcodeCommands() + sheetCommands() + rutinaCommands() + voucherCommands() + payablesCommands() + egressCommands() + pagosCommands() + cajaMenorCommands() + rendicionCommands() + librosCommands() + auxiliaresCommands() + facturasCommands() + recibosCommands() + recibosYCommands() + ajusteCommands() + presupuestoCommands() + inmueblesCommands() + informeCommands() + balanceCommands() + benchCommands();
}
