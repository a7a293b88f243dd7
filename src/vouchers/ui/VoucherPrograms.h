#pragma once

// Registers the voucher windows with the dispatcher: 20 "Documentos",
// 24 "Copia Comprobantes", 30 "Impresion de Comprobantes".
void registerVoucherPrograms();
