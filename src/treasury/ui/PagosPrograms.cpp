#include "TreasuryPrograms.h"

#include "Dispatcher.h"
#include "UntPagos.h"
#include "UntPagosConceptos.h"

void registerPagosPrograms()
{
    // "Codificar Cuentas Causaciòn" is reached from two places of the tree.
    RegistraPrograma(8, [](QWidget *p) { return new TFrmPagosConceptos(p); });
    RegistraPrograma(17, [](QWidget *p) { return new TFrmPagosConceptos(p); });
    RegistraPrograma(60, [](QWidget *p) { return new TFrmPagos(p); });
}
