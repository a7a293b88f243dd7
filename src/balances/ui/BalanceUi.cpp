#include "BalanceUi.h"

#include "DmContabilidad.h"

#include <QMessageBox>

namespace BalanceUi {

QString companiaSeleccionada() { return DmContabilidad ? DmContabilidad->companiaActual() : QString(); }

QVector<CompaniaBalance> llenarCompanias(QComboBox *combo, const QSqlDatabase &db, const QString &actual)
{
    const QVector<CompaniaBalance> companias = companiasBalance(db);
    const QString elegida = actual.isEmpty() ? companiaSeleccionada() : actual;
    combo->blockSignals(true);
    combo->clear();
    for (const CompaniaBalance &c : companias)
        combo->addItem(c.nombre.isEmpty() ? c.codigo : c.nombre, c.codigo);
    const int i = combo->findData(elegida);
    combo->setCurrentIndex(i >= 0 ? i : (combo->count() > 0 ? 0 : -1));
    combo->blockSignals(false);
    return companias;
}

void aviso(QWidget *parent, const QString &texto)
{
    QMessageBox::information(parent, parent ? parent->windowTitle() : QString(), texto);
}

} // namespace BalanceUi
