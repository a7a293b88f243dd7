#include "TreasuryPrograms.h"

void registerBankPrograms()
{
}
