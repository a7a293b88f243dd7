/*
 * Registers program 52 for TFrmCajaMenor and 15 for TFrmCajaMenorSet; each call builds a new
 * dialog.
 */
#include "TreasuryPrograms.h"

#include "Dispatcher.h"
#include "UntCajaMenor.h"
#include "UntCajaMenorSet.h"

void registerCajaMenorPrograms()
{
    RegistraPrograma(52, [](QWidget *parent) -> QDialog * { return new TFrmCajaMenor(parent); });
    RegistraPrograma(15, [](QWidget *parent) -> QDialog * { return new TFrmCajaMenorSet(parent); });
}
