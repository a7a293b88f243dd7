#pragma once
#include "ReportJob.h"

#include <QSqlDatabase>

// The two listings of the user window, for the output chooser.
namespace UserListings {

inline const QString kMenuName = QStringLiteral("MENU");
inline const QString kUsersName = QStringLiteral("USUARIO");

// "MENU DEL SISTEMA": each MENU row, CODIGO and its OPCIONES under a ruler
// of positions. Landscape, so that the 200 characters fit on one line.
ReportJob menu(const QSqlDatabase &db);
// "USUARIOS DEL SISTEMA": CODIGO, NOMBRE, CLAVE, ACTIVO, FECHAHORA, FECHAVENCIMIENTO.
ReportJob users(const QSqlDatabase &db);

// The ruler printed over OPCIONES: '.' each position, '+' each fifth, the tens
// digit each tenth.
QString positionRuler(int width);

} // namespace UserListings
