#include "VoucherPrograms.h"

#include "Dispatcher.h"
#include "UntComprobantesEnt.h"
#include "UntContabilizar.h"
#include "UntCopiaAsientos.h"

void registerVoucherPrograms()
{
    RegistraPrograma(20, [](QWidget *parent) -> QDialog * { return new TFrmContabilizar(parent); });
    RegistraPrograma(24, [](QWidget *parent) -> QDialog * { return new TFrmCopiaAsientos(parent); });
    RegistraPrograma(30, [](QWidget *parent) -> QDialog * { return new TFrmComprobantesEnt(parent); });
}
