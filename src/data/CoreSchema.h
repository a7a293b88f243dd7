#pragma once
#include "Schema.h"

#include <QString>

// Tables, keys and views of the accounting database that every subsystem uses
// (companies, chart of accounts, third parties, voucher headers and lines,
// users, menus, programs, log...), in creation order: a table comes after the
// tables its foreign keys name.
void registerCoreSchema(Db::SchemaRegistry &registry);

// Statements the start-up repair of older databases runs word for word; the
// registry above uses the same texts.
QString paisesDdl();
QString ciudadesPaisesDdl();
QString formatoDianMovimiento2Ddl();
