#include "TreasuryPrograms.h"

void registerRecibosPrograms()
{
}
