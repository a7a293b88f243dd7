#pragma once
#include <QComboBox>
#include <QSqlDatabase>
#include <QString>
#include <QWidget>

// Small pieces the closing and repair windows share.
namespace LedgerUi {

// Fills the combo with the companies by name (code as item data) and selects
// the data module's selected company (else the first).
void llenarCompanias(QComboBox *combo, const QSqlDatabase &db);

// The account look-up, listing the posting accounts only (or, with
// `soloMovimiento` false, the whole chart); empty when closed without a choice.
QString buscarCuenta(QWidget *parent, bool soloMovimiento = true);

// True when the code is in the chart of accounts.
bool cuentaEnPlan(const QSqlDatabase &db, const QString &cuenta);

} // namespace LedgerUi
