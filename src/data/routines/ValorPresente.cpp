#include "ValorPresente.h"

double ValorPresente(int n, double factor, double amount)
{
    if (n <= 0)
        n = 1;
    double divisor = 1;
    for (int i = 0; i < n; ++i)
        divisor *= factor;
    return amount / divisor;
}
