#pragma once

// Registers the loans windows with the dispatcher (programs 3001 to 3008).
void registerLoansPrograms();
