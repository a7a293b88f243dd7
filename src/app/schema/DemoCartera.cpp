#include "DemoCartera.h"

void cargarDemoCartera(QSqlDatabase)
{
}
