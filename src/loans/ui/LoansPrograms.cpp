/*
 * Registers eight loans windows with the dispatcher under program numbers 3001 to 3008. Each entry
 * is a factory that builds a new dialog parented to the widget it receives, so a fresh window is
 * made every time the program runs.
 */
#include "LoansPrograms.h"

#include "Database.h"
#include "Dispatcher.h"
#include "UntPrtAfiliados.h"
#include "UntPrtOrientacion.h"
#include "UntPrtPrestamos.h"
#include "UntPrtPrestamosPago.h"
#include "UntPrtRetiroAsociados.h"

void registerLoansPrograms()
{
    RegistraPrograma(3001, [](QWidget *parent) -> QDialog * { return new TFrmPrtOrientacion(parent); });
    RegistraPrograma(3002, [](QWidget *parent) -> QDialog * { return new TFrmPrtPrestamos(parent); });
    // Program 3004 opens TFrmPrtPrestamosPago2 and 3005 opens TFrmPrtPrestamosPago1, so the order
    // of the numbers does not follow the class suffix.
    RegistraPrograma(3003, [](QWidget *parent) -> QDialog * { return new TFrmPrtPrestamosAProducidos(parent); });
    RegistraPrograma(3004, [](QWidget *parent) -> QDialog * { return new TFrmPrtPrestamosPago2(parent); });
    RegistraPrograma(3005, [](QWidget *parent) -> QDialog * { return new TFrmPrtPrestamosPago1(parent); });
    RegistraPrograma(3006, [](QWidget *parent) -> QDialog * { return new TFrmPrtPrestamosParametros(parent); });
    RegistraPrograma(3007, [](QWidget *parent) -> QDialog * { return new TFrmPrtRetiroAsociados(parent); });
    RegistraPrograma(3008, [](QWidget *parent) -> QDialog * { return new TFrmPrtAfiliados(parent); });
}
