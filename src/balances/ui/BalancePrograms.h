#pragma once

// Registers the balance programs with the dispatcher: 40 TFrmBalancePrueba,
// 41 TFrmBalancePruebaNiif.
void registerBalancePrograms();
