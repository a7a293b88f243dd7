#include "DataPrograms.h"
#include "Dispatcher.h"
#include "CatalogosPrograms.h"
#include "UntTerceros.h"

void registerDataPrograms()
{
    RegistraPrograma(9, [](QWidget *p) { return new TFrmTerceros(p); });
    registerCatalogosPrograms();   // programs 1, 2, 3, 4, 10, 11, 12, 13
}
