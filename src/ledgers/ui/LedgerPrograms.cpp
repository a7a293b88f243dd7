#include "LedgerPrograms.h"

#include "Dispatcher.h"

void registerLedgerPrograms()
{
}
