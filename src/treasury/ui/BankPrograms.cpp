/*
 * Registers program 19, which opens the bank accounts window.
 */
#include "TreasuryPrograms.h"

#include "Dispatcher.h"
#include "UntTesCuentaBancaria.h"

void registerBankPrograms()
{
    RegistraPrograma(19, [](QWidget *parent) -> QDialog * { return new TFrmTesCuentaBancaria(parent); });
}
