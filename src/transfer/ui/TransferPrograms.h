#pragma once

// Registers the transfer-file window and the take-over window.
void registerTransferPrograms();
