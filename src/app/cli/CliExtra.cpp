#include "CliCommands.h"

QList<CliCommand> extraCommands()
{
    return barcodeCommands() + sheetCommands();
}
