#include "AllSchemas.h"

#include "AssetsSchema.h"
#include "BalanceSchema.h"
#include "BillingSchema.h"
#include "BudgetSchema.h"
#include "CoreSchema.h"
#include "DemoCartera.h"
#include "InvoicingSchema.h"
#include "LedgerSchema.h"
#include "LoansSchema.h"
#include "MasterDataSchema.h"
#include "TaxSchema.h"
#include "TreasurySchema.h"
#include "VehiclesSchema.h"
#include "VoucherSchema.h"

Db::SchemaRegistry accountingSchema()
{
    Db::SchemaRegistry r;
    registerCoreSchema(r);
    registerMasterDataSchema(r);
    registerBalanceSchema(r);
    registerVoucherSchema(r);
    registerTreasurySchema(r);
    registerLedgerSchema(r);
    registerInvoicingSchema(r);
    registerBudgetSchema(r);   // its demo budget reads the demo year's lines
    registerTaxSchema(r);
    registerAssetsSchema(r);   // its demo moves the demo year's opening assets onto plates
    r.addDemo(cargarDemoCartera);   // needs the invoices and the receipts above
    registerLoansSchema(r);   // its demo fund posts payments on the demo year
    registerBillingSchema(r);   // its school adds an invoice form after the demo's own
    return r;
}

Db::SchemaRegistry vehiclesSchema()
{
    Db::SchemaRegistry r;
    registerVehiclesSchema(r);
    return r;
}
