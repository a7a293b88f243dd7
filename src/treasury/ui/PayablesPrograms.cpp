/*
 * Registers program 61, which opens a new TFrmTesAutorizaPagos.
 */
#include "TreasuryPrograms.h"

#include "Dispatcher.h"
#include "UntTesAutorizaPagos.h"

void registerPayablesPrograms()
{
    RegistraPrograma(61, [](QWidget *parent) -> QDialog * { return new TFrmTesAutorizaPagos(parent); });
}
