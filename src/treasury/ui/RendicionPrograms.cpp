#include "TreasuryPrograms.h"

#include "Dispatcher.h"
#include "UntContabilizarGeneral.h"

// Registers program 21, which builds a new TFrmContabilizarGeneral on the given parent.
void registerRendicionPrograms()
{
    RegistraPrograma(21, [](QWidget *parent) -> QDialog * { return new TFrmContabilizarGeneral(parent); });
}
