#pragma once
#include "Database.h"
#include "ErrorDisplay.h"

#include <exception>

// The guard of a window's entry point (a button, a menu entry, a key): runs
// the handler's work; a database refusal (another user's change to the same
// rows, a lost connection...) or any other failure is shown in the
// application's error dialog as a user reads it, and the handler is abandoned
// (false). What the work committed stays; what its open transaction held is
// rolled back by Db::Transaction. The window and the program go on.
template <typename F>
bool protegerBd(F &&work)
{
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        ErrorDisplay::show(e);
        return false;
    }
}
