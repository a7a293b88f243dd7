#include "TreasuryPrograms.h"

#include "Dispatcher.h"
#include "UntTesEgresos.h"
#include "UntTesEgresosXg.h"

void registerEgressPrograms()
{
    RegistraPrograma(54, [](QWidget *parent) -> QDialog * { return new TFrmTesEgresos(parent); });
    RegistraPrograma(55, [](QWidget *parent) -> QDialog * { return new TFrmTesEgresosXg(parent); });
}
