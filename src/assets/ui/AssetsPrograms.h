#pragma once

// Registers the asset register and the depreciation windows.
void registerAssetsPrograms();
