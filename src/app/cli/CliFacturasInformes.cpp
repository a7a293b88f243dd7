#include "CliInformes.h"
