#include "LedgerPrograms.h"

#include "Dispatcher.h"
#include "UntCierredeResultados.h"

void registerLedgerPrograms()
{
    RegistraPrograma(23, [](QWidget *parent) -> QDialog * { return new TFrmCierredeResultados(parent); });
}
