#pragma once

// Registers the shell's own programs with the dispatcher (the console...).
void registerShellPrograms();
