#pragma once

// Present value: amount / factor^n. An n of 0 or less counts as 1.
double ValorPresente(int n, double factor, double amount);
