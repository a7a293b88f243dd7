#include "ConversionNiif.h"

#include "Database.h"
#include "TablasBalance.h"

#include <QSqlQuery>

ConversionNiif::ConversionNiif(QSqlDatabase db) : m_db(db) {}

QString ConversionNiif::textoBoton(const QString &ultimoBalance)
{
    return QStringLiteral("&Bance ") + ultimoBalance + QStringLiteral("(Preparar Niif)");
}

QVector<FilaBalance> ConversionNiif::convertir(const QString &compania)
{
    Db::Transaction tr(m_db);
    if (progreso)
        progreso(QStringLiteral("Conversion Cuentas a Cuentas Niif"));
    TablasBalance::borrar(m_db, QStringLiteral("BALANCESNIIF"), compania);
    Db::exec(m_db, QStringLiteral("UPDATE BALANCES B SET CUENTANIIF = COALESCE((SELECT TRIM(P.CUENTANIIF) FROM "
                                  "PLANUNICOCUENTAS P WHERE P.CUENTA = B.CUENTA), B.CUENTANIIF) "
                                  "WHERE B.CODIGOCOMPANIA = ?"),
             {compania});

    const QHash<QString, CuentaPlan> plan = TablasBalance::leerPlan(m_db);
    auto codigoNiif = [&plan](const QString &cuenta) {
        const auto p = plan.constFind(cuenta);
        return p == plan.cend() || p->cuentaNiif.isEmpty() ? cuenta : p->cuentaNiif;
    };

    // What each fiscal row carries of its own (a summary account with lines
    // of its own included), translated to the IFRS codes.
    QHash<QString, Cifras> propias;
    const QHash<QString, Cifras> fiscales = cifrasPropias(TablasBalance::leerBalance(m_db, compania));
    for (auto it = fiscales.cbegin(); it != fiscales.cend(); ++it)
        propias[codigoNiif(it.key())] += it.value();
    // The IFRS-only movement on top.
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CUENTA, SALDOINICIAL, MOVIMIENTODB, MOVIMIENTOCR "
                                                "FROM BALANCEFINALNIIF WHERE CODIGOCOMPANIA = ?"),
                           {compania});
    while (Db::next(q))
        propias[codigoNiif(Db::text(q, 0))] += Cifras{Db::number(q, 1), Db::number(q, 2), Db::number(q, 3)};

    // The IFRS chart: each IFRS code with its level; a code that some posting
    // account converts to is a posting code.
    QHash<QString, CuentaPlan> planNiif;
    for (bool resumen : {false, true})
        for (auto it = plan.cbegin(); it != plan.cend(); ++it) {
            if (it->resumen() != resumen)
                continue;
            const QString codigo = it->cuentaNiif.isEmpty() ? it.key() : it->cuentaNiif;
            if (!planNiif.contains(codigo))
                planNiif.insert(codigo, {it->movimiento, it->nivelNiif, codigo, it->nivelNiif});
        }

    QVector<FilaBalance> filas = acumularPorPrefijo(propias, planNiif);
    TablasBalance::escribirBalance(m_db, compania, filas, true);
    tr.commit();
    return filas;
}
