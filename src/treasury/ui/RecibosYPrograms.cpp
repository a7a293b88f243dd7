/*
 * Registers program 56, which builds a new TFrmTesRcY on the parent.
 */
#include "TreasuryPrograms.h"

#include "Dispatcher.h"
#include "UntTesRcY.h"

void registerRecibosYPrograms()
{
    RegistraPrograma(56, [](QWidget *p) { return new TFrmTesRcY(p); });
}
