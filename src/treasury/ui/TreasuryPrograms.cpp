#include "TreasuryPrograms.h"

void registerTreasuryPrograms()
{
    registerPayablesPrograms();
    registerEgressPrograms();
    registerBankPrograms();
    registerPagosPrograms();
    registerCajaMenorPrograms();
    registerRendicionPrograms();
    registerCarteraPrograms();
}
