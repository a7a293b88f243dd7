#pragma once

// Registers the budget windows and the cost-centre reports window.
void registerBudgetPrograms();
