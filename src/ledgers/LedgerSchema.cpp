#include "LedgerSchema.h"
#include "Auxiliares.h"

void registerLedgerSchema(Db::SchemaRegistry &r)
{
    Q_UNUSED(r);
    registerAuxiliaresSchema(r);
}
