#pragma once
#include "Report.h"

#include <QDateTime>

// "LISTADO DE TERCEROS": one line per third party with its NIT ("###,###."),
// name, address, telephones and e-mail, over the rows of Terceros::listado().
Rpt::Report TFrmTercerosRpt(const QDateTime &impreso = QDateTime::currentDateTime());
