#include "Demo.h"
void loadDemoData(QSqlDatabase) {}
