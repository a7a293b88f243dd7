/*
 * Helpers the ledger windows share: a company combo filled from the balance companies, an account
 * look-up that returns the global choice, and a test for membership in the chart.
 */
#include "LedgerUi.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "PeriodoBalance.h"
#include "UntBuscaCuentas.h"

namespace LedgerUi {

void llenarCompanias(QComboBox *combo, const QSqlDatabase &db)
{
    const QString actual = DmContabilidad ? DmContabilidad->companiaActual() : QString();
    // Signals stay blocked while refilling, so listeners see no passing index changes.
    combo->blockSignals(true);
    combo->clear();
    for (const CompaniaBalance &c : companiasBalance(db))
        combo->addItem(c.nombre.isEmpty() ? c.codigo : QStringLiteral("%1 - %2").arg(c.codigo, c.nombre), c.codigo);
    const int i = combo->findData(actual);
    combo->setCurrentIndex(i >= 0 ? i : (combo->count() > 0 ? 0 : -1));
    combo->blockSignals(false);
}

QString buscarCuenta(QWidget *parent, bool soloMovimiento)
{
    // Cleared first, so a look-up closed without a choice returns empty rather than an earlier
    // pick.
    CuentaSeleccionada.clear();
    TFrmBuscaCuentas dlg(parent, soloMovimiento ? PlanCuentas::Filtro::Clase::Movimiento
                                                : PlanCuentas::Filtro::Clase::Todas);
    dlg.exec();
    return CuentaSeleccionada;
}

bool cuentaEnPlan(const QSqlDatabase &db, const QString &cuenta)
{
    // A blank code is false without querying; otherwise the code is trimmed and cut to 15
    // characters.
    return !cuenta.trimmed().isEmpty()
        && Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"),
                      {cuenta.trimmed().left(15)})
               .isValid();
}

} // namespace LedgerUi
