/*
 * Registers three dialogs with the program dispatcher under numeric program codes, each as a
 * factory lambda that builds a new dialog on the given parent.
 */
#include "BudgetPrograms.h"

#include "Dispatcher.h"
#include "UntInformesPorCostos.h"
#include "UntPresupuesto.h"
#include "UntPresupuestoInicial.h"

void registerBudgetPrograms()
{
    RegistraPrograma(7, [](QWidget *parent) -> QDialog * { return new TFrmPresupuestoInicial(parent); });
    RegistraPrograma(36, [](QWidget *parent) -> QDialog * { return new TFrmPresupuesto(parent); });
    RegistraPrograma(34, [](QWidget *parent) -> QDialog * { return new TFrmInformesPorCostos(parent); });
}
