#include "LedgerSchema.h"

void registerLedgerSchema(Db::SchemaRegistry &r)
{
    Q_UNUSED(r);
}
