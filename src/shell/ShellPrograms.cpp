#include "ShellPrograms.h"

void registerShellPrograms() {}
