#pragma once

// Registers the property (6001) and student (7001) windows, and the vehicle
// statement reached from the auxiliary-ledger window.
void registerBillingPrograms();
