#pragma once
#include "Schema.h"

#include <QSqlDatabase>
#include <QStringList>

// What start-up adds to an older accounting database: the seven probes in
// their fixed order, then the tax view, then whatever else the registry holds
// that the database lacks. The first refused statement stops the run.
namespace StartupRepair {

// The seven probes followed by FORMATODIANMOVIMIENTO2, in order.
QVector<Db::SchemaObject> fixedRepairs();

struct Outcome
{
    QStringList created;   // descriptions of what was added, in order
    QString error;         // the refusal that stopped the run; empty when none
    QStringList pending;   // objects left out because of the data, and why (the data is left as it is)
    bool ok() const { return error.isEmpty(); }
};

// Runs the repairs on db. `registry` adds the objects of every subsystem
// after the fixed ones (pass an empty registry to run only the fixed ones).
Outcome run(QSqlDatabase db, const Db::SchemaRegistry &registry);

} // namespace StartupRepair
