#include "TreasuryPrograms.h"

#include "Dispatcher.h"

void registerRendicionPrograms()
{
}
