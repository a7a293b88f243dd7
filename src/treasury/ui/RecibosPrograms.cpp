/*
 * Registers the cash receipt window (53) and three catalogue windows (5, 14, 16), each built new
 * on the caller's parent.
 */
#include "TreasuryPrograms.h"

#include "Dispatcher.h"
#include "UntCajas.h"
#include "UntCajasConcepto.h"
#include "UntTesRc.h"
#include "UntTesRcConceptos.h"

void registerRecibosPrograms()
{
    RegistraPrograma(5, [](QWidget *p) { return new TFrmTesRcConceptos(p); });
    RegistraPrograma(14, [](QWidget *p) { return new TFrmCajas(p); });
    RegistraPrograma(16, [](QWidget *p) { return new TFrmCajasConcepto(p); });
    RegistraPrograma(53, [](QWidget *p) { return new TFrmTesRc(p); });
}
