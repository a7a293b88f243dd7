#include "TreasuryPrograms.h"

void registerPayablesPrograms()
{
}
