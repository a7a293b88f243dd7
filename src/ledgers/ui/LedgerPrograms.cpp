#include "LedgerPrograms.h"

#include "Dispatcher.h"
#include "UntAuxiliaresEnt.h"

void registerLedgerPrograms()
{
    registerAuxiliaresPrograms();
}
