#pragma once
#include "PeriodoBalance.h"

#include <QComboBox>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>

// Small pieces the balance windows share.
namespace BalanceUi {

// Fills the combo with the companies by name (code as item data) and selects
// `actual` (or the data module's selected company when empty).
QVector<CompaniaBalance> llenarCompanias(QComboBox *combo, const QSqlDatabase &db, const QString &actual = {});

// The selected company of the data module, when there is one.
QString companiaSeleccionada();

// An information box with the window's caption.
void aviso(QWidget *parent, const QString &texto);

} // namespace BalanceUi
