#include "TreasuryPrograms.h"

#include "Dispatcher.h"
#include "UntTesEgresos.h"

void registerEgressPrograms()
{
    RegistraPrograma(54, [](QWidget *parent) -> QDialog * { return new TFrmTesEgresos(parent); });
}
