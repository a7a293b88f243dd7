#include "MasterDataSchema.h"

void registerMasterDataSchema(Db::SchemaRegistry &registry)
{
    // How the company's data are closed: 'A' automatically on the 10th, 'N'
    // by hand. Kept apart from CIERREDICIEMBRE, which is December's lock flag.
    registry.addColumn(QStringLiteral("COMPANIA"), QStringLiteral("TIPOCIERREDATOS"),
                       QStringLiteral("ALTER TABLE COMPANIA ADD TIPOCIERREDATOS CHAR(1)"));
}
