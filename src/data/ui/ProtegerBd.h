#pragma once
#include "Database.h"
#include "ErrorDisplay.h"

// Runs a window's database work; an unexpected database failure is shown in
// the application's error dialog and abandons the handler (false), leaving
// what was already committed in place.
template <typename F>
bool protegerBd(F &&work)
{
    try {
        work();
        return true;
    } catch (const Db::DbError &e) {
        ErrorDisplay::show(e.message());
        return false;
    }
}
