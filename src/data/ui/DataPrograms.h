#pragma once

// Registers the master-data windows with the dispatcher.
void registerDataPrograms();
