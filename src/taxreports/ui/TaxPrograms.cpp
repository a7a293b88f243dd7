/*
 * Maps program numbers to the factories of the tax windows: 5001 and 5002 both open the
 * exogenous-format window, and 33 opens the withholding certificates.
 */
#include "TaxPrograms.h"

#include "Dispatcher.h"
#include "UntCertificadosIr.h"
#include "UntFormatosDian.h"

void registerTaxPrograms()
{
    RegistraPrograma(5001, [](QWidget *parent) -> QDialog * { return new TFrmFormatosDian(parent); });
    RegistraPrograma(5002, [](QWidget *parent) -> QDialog * { return new TFrmFormatosDian(parent); });
    RegistraPrograma(33, [](QWidget *parent) -> QDialog * { return new TFrmCertificadosIr(parent); });
}
