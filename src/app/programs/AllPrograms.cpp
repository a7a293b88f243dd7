#include "AllPrograms.h"

#include "DataPrograms.h"
#include "ShellPrograms.h"

void registerAllPrograms()
{
    registerShellPrograms();
    registerDataPrograms();
}
