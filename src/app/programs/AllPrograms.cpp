#include "AllPrograms.h"

#include "AssetsPrograms.h"
#include "BalancePrograms.h"
#include "BillingPrograms.h"
#include "BudgetPrograms.h"
#include "LoansPrograms.h"
#include "DataPrograms.h"
#include "LedgerPrograms.h"
#include "SheetsPrograms.h"
#include "ShellPrograms.h"
#include "TaxPrograms.h"
#include "TransferPrograms.h"
#include "TreasuryPrograms.h"
#include "VoucherPrograms.h"

void registerAllPrograms()
{
    registerShellPrograms();
    registerDataPrograms();
    registerBalancePrograms();
    registerVoucherPrograms();
    registerTreasuryPrograms();
    registerLedgerPrograms();
    registerBudgetPrograms();
    registerLoansPrograms();
    registerBillingPrograms();
    registerTaxPrograms();
    registerAssetsPrograms();
    registerSheetsPrograms();
    registerTransferPrograms();
}
