/*
 * Maps program numbers to factories, each building a new closing or repair window as a dialog on
 * the given parent, then lets the auxiliary windows register their own numbers.
 */
#include "LedgerPrograms.h"

#include "Dispatcher.h"
#include "UntAuxiliaresEnt.h"
#include "UntCierredeResultados.h"
#include "UntUtilidadesCuentas.h"
#include "UntUtilidadesDescuadres.h"
#include "UntUtilidadesElimina.h"
#include "UntUtilidadesTerceros.h"

void registerLedgerPrograms()
{
    RegistraPrograma(23, [](QWidget *parent) -> QDialog * { return new TFrmCierredeResultados(parent); });
    RegistraPrograma(70, [](QWidget *parent) -> QDialog * { return new TFrmUtilidadesCuentas(parent); });
    RegistraPrograma(71, [](QWidget *parent) -> QDialog * { return new TFrmUtilidadesElimina(parent); });
    RegistraPrograma(72, [](QWidget *parent) -> QDialog * { return new TFrmUtilidadesTerceros(parent); });
    RegistraPrograma(73, [](QWidget *parent) -> QDialog * { return new TFrmUtilidadesDescuadres(parent); });
    // Adds programs 31 and 32, registered next to their windows.
    registerAuxiliaresPrograms();
}
