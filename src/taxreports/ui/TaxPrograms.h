#pragma once

// Registers the windows of the exogenous formats and the withholding certificates.
void registerTaxPrograms();
