#pragma once

// Registers the window of every program number with the dispatcher.
void registerAllPrograms();
