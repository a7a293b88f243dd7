#include "ShellPrograms.h"

#include "Dispatcher.h"
#include "UntConsola.h"

void registerShellPrograms()
{
    RegistraPrograma(TFrmConsola::kPrograma, [](QWidget *parent) { return new TFrmConsola(parent); });
}
