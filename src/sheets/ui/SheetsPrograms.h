#pragma once

// Registers the spreadsheet reports window and opens the master-data
// spreadsheet windows from the third party and account windows.
void registerSheetsPrograms();
