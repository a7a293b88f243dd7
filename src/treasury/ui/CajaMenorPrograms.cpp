#include "TreasuryPrograms.h"

#include "Dispatcher.h"

void registerCajaMenorPrograms()
{
}
