/*
 * Ties two program numbers to factories that build the asset register and the depreciation windows
 * on demand.
 */
#include "AssetsPrograms.h"

#include "Dispatcher.h"
#include "UntActivosFijos.h"
#include "UntDepreciacion.h"

void registerAssetsPrograms()
{
    RegistraPrograma(2001, [](QWidget *parent) -> QDialog * { return new TFrmActivosFijos(parent); });
    RegistraPrograma(29, [](QWidget *parent) -> QDialog * { return new TFrmDepreciacion(parent); });
}
