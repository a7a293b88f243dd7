/*
 * Joins every command group's list with QList's + operator. The result holds each group's commands
 * in the order of these calls.
 */
#include "CliCommands.h"

QList<CliCommand> extraCommands()
{
    return backupCommands() + barcodeCommands() + sheetCommands() + rutinaCommands() + voucherCommands() + payablesCommands() + egressCommands() + pagosCommands() + cajaMenorCommands() + rendicionCommands() + librosCommands() + auxiliaresCommands() + facturasCommands() + recibosCommands() + recibosYCommands() + ajusteCommands() + presupuestoCommands() + activosCommands() + transferCommands() + hojasCommands() + prestamoCommands() + inmueblesCommands() + informeCommands() + balanceCommands() + benchCommands();
}
