/*
 * Registers, through RegistraPrograma, factories that build the transfer-file window and the
 * take-over window, each created with the given parent.
 */
#include "TransferPrograms.h"

#include "Dispatcher.h"
#include "UntExportaImporta.h"
#include "UntHeredar.h"

void registerTransferPrograms()
{
    RegistraPrograma(27, [](QWidget *parent) -> QDialog * { return new TFrmExportaImporta(parent); });
    RegistraPrograma(28, [](QWidget *parent) -> QDialog * { return new TFrmHeredar(parent); });
}
