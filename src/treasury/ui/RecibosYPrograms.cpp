#include "TreasuryPrograms.h"

void registerRecibosYPrograms()
{
}
