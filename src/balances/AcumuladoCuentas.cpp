#include "AcumuladoCuentas.h"

#include "Format.h"

#include <QMap>

#include <algorithm>

Cifras Cifras::redondeadas() const
{
    return {Fmt::Round2(saldoInicial), Fmt::Round2(debito), Fmt::Round2(credito)};
}

bool Cifras::esCero() const
{
    const Cifras r = redondeadas();
    return r.saldoInicial == 0 && r.debito == 0 && r.credito == 0;
}

QVector<FilaBalance> acumularPorPrefijo(const QHash<QString, Cifras> &propias, const QHash<QString, CuentaPlan> &plan)
{
    QMap<QString, Cifras> filas;   // ordered by code
    for (auto it = propias.cbegin(); it != propias.cend(); ++it) {
        const QString &cuenta = it.key();
        // Each account's own figures are rounded to the cent before they go
        // up, so a parent is always the sum of the rows printed under it.
        const Cifras propia = it.value().redondeadas();
        // Into itself (posting, unknown, or a summary account's own lines)...
        filas[cuenta] += propia;
        // ... and into every summary account above it.
        for (int largo = 1; largo < cuenta.size(); ++largo) {
            const auto padre = plan.constFind(cuenta.left(largo));
            if (padre != plan.cend() && padre->resumen())
                filas[padre.key()] += propia;
        }
    }
    QVector<FilaBalance> out;
    out.reserve(filas.size());
    for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
        if (it.value().esCero())
            continue;
        FilaBalance f;
        f.cuenta = it.key();
        const auto p = plan.constFind(it.key());
        if (p != plan.cend()) {
            f.movimiento = p->movimiento;
            f.nivel = p->nivel;
            f.cuentaNiif = p->cuentaNiif;
        } else {
            f.movimiento = QStringLiteral("S");
        }
        f.cifras = it.value().redondeadas();
        out.append(f);
    }
    return out;
}

QHash<QString, Cifras> cifrasPropias(const QVector<FilaBalance> &filas)
{
    QHash<QString, const FilaBalance *> porCuenta;
    for (const FilaBalance &f : filas)
        porCuenta.insert(f.cuenta, &f);
    // Longest codes first: a row's descendants are settled before it.
    QVector<const FilaBalance *> orden;
    for (const FilaBalance &f : filas)
        orden.append(&f);
    std::stable_sort(orden.begin(), orden.end(),
                     [](const FilaBalance *a, const FilaBalance *b) { return a->cuenta.size() > b->cuenta.size(); });
    QHash<QString, Cifras> debajo;   // own figures of the rows below each summary row
    QHash<QString, Cifras> propias;
    for (const FilaBalance *f : orden) {
        Cifras propia = f->cifras;
        if (f->movimiento != QLatin1String("S"))
            propia -= debajo.value(f->cuenta);
        for (int largo = 1; largo < f->cuenta.size(); ++largo) {
            const auto padre = porCuenta.constFind(f->cuenta.left(largo));
            if (padre != porCuenta.cend() && (*padre)->movimiento != QLatin1String("S"))
                debajo[padre.key()] += propia;
        }
        if (!propia.esCero())
            propias.insert(f->cuenta, propia);
    }
    return propias;
}
