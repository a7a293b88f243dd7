#include "TreasuryPrograms.h"

void registerEgressPrograms()
{
}
