#include "BalancePrograms.h"

#include "Dispatcher.h"
#include "UntBalancePrueba.h"
#include "UntBalancePruebaNiif.h"

void registerBalancePrograms()
{
    RegistraPrograma(40, [](QWidget *parent) -> QDialog * { return new TFrmBalancePrueba(parent); });
    RegistraPrograma(41, [](QWidget *parent) -> QDialog * { return new TFrmBalancePruebaNiif(parent); });
}
