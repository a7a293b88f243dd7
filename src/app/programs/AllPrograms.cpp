#include "AllPrograms.h"

#include "DataPrograms.h"
#include "ShellPrograms.h"
#include "VoucherPrograms.h"

void registerAllPrograms()
{
    registerShellPrograms();
    registerDataPrograms();
    registerVoucherPrograms();
}
