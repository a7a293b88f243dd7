#pragma once
#include "CliCommands.h"

#include <functional>

// "corvela-cli informe NOMBRE BASE [opciones] --salida FILE": each report
// registers its name once, from its own command file:
//
//   namespace {
//   int balancePrueba(const QStringList &args, CliContext &ctx) { ... }
//   const bool registrado = registerInforme(QStringLiteral("balance-prueba"),
//       QStringLiteral("informe balance-prueba BASE --compania C ... --salida FILE"), balancePrueba);
//   }
//
// The handler receives the arguments after the report name.
using InformeHandler = std::function<int(const QStringList &args, CliContext &ctx)>;

struct Informe
{
    QString nombre;
    QString uso;
    InformeHandler run;
};

// Returns true so that it can initialise a static; a repeated name replaces the earlier one.
bool registerInforme(const QString &nombre, const QString &uso, InformeHandler handler);
const QList<Informe> &informesRegistrados();   // by name

QList<CliCommand> informeCommands();
