#include "CatalogosPrograms.h"

#include "Dispatcher.h"
#include "UntCentrosdeCosto.h"
#include "UntCompania.h"
#include "UntConceptosdeRetencion.h"
#include "UntCuentas.h"
#include "UntCuentasParametros.h"
#include "UntMonedas.h"
#include "UntParametrosdeCierre.h"
#include "UntTiposdeComprobantes.h"

void registerCatalogosPrograms()
{
    RegistraPrograma(1, [](QWidget *p) { return new TFrmCompania(p); });
    RegistraPrograma(2, [](QWidget *p) { return new TFrmTiposdeComprobantes(p); });
    RegistraPrograma(3, [](QWidget *p) { return new TFrmCuentas(p); });
    RegistraPrograma(4, [](QWidget *p) { return new TFrmCuentasParametros(p); });
    RegistraPrograma(10, [](QWidget *p) { return new TFrmConceptosdeRetencion(p); });
    RegistraPrograma(11, [](QWidget *p) { return new TFrmMonedas(p); });
    RegistraPrograma(12, [](QWidget *p) { return new TFrmCentrosdeCosto(p); });
    RegistraPrograma(13, [](QWidget *p) { return new TFrmParametrosdeCierre(p); });
}
