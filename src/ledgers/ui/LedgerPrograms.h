#pragma once

// Registers the windows of the ledgers, the closing and the repair tools.
void registerLedgerPrograms();
