#include "DataPrograms.h"

void registerDataPrograms() {}
