#pragma once

// Registers the balance programs with the dispatcher: 40 TFrmBalancePrueba,
// 41 TFrmBalancePruebaNiif, 43 TFrmDiarioOficial; and opens the balance
// reports windows after a preparation.
void registerBalancePrograms();
