/*
 * Registers programs 50 and 51, opening TFrmParceladorCxpExcel and TFrmParceladorCxcExcel on the
 * given parent.
 */
#include "TreasuryPrograms.h"

#include "Dispatcher.h"
#include "UntParcelador.h"

void registerCarteraPrograms()
{
    RegistraPrograma(50, [](QWidget *parent) -> QDialog * { return new TFrmParceladorCxpExcel(parent); });
    RegistraPrograma(51, [](QWidget *parent) -> QDialog * { return new TFrmParceladorCxcExcel(parent); });
}
