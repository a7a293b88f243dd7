#include "VoucherPrograms.h"

#include "Dispatcher.h"
#include "UntAjusteCero.h"
#include "UntCapitaliza.h"
#include "UntComprobantesEnt.h"
#include "UntContabilizar.h"
#include "UntCopiaAsientos.h"

void registerVoucherPrograms()
{
    RegistraPrograma(20, [](QWidget *parent) -> QDialog * { return new TFrmContabilizar(parent); });
    RegistraPrograma(22, [](QWidget *parent) -> QDialog * { return new TFrmCapitaliza(parent); });
    RegistraPrograma(24, [](QWidget *parent) -> QDialog * { return new TFrmCopiaAsientos(parent); });
    RegistraPrograma(25, [](QWidget *parent) -> QDialog * { return new TFrmAjusteCero(parent); });
    RegistraPrograma(26, [](QWidget *parent) -> QDialog * { return new TFrmAjusteCeroT(parent); });
    RegistraPrograma(30, [](QWidget *parent) -> QDialog * { return new TFrmComprobantesEnt(parent); });
}
