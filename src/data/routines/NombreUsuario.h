#pragma once
#include <QSqlDatabase>
#include <QString>

// The user names printed in report footers, read from USUARIOS by code.
inline const QString kUsuarioNoRegistrado = QStringLiteral("[No Registrado] ");

// NOMBRE of the user with that code, or "[No Registrado] " when there is none
// (a code that is not a whole number names nobody).
QString NombreUsuario(const QSqlDatabase &db, const QString &codigo);

// Who created a document and who prints it:
//   "[7] ANA Impreso Por [1] ADMINISTRADOR"
//   "[No Registrado] 9 Impreso Por [1] ADMINISTRADOR"   (creator 9 unknown)
// `codigoActual` is the signed-in user.
QString TextoImpresoPor(const QSqlDatabase &db, const QString &codigoCreador, int codigoActual);
