#pragma once
#include "Payables.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QWidget;

// What the payment authorisation windows share: their messages and questions
// (tests replace them), the company they start on and how they show amounts.
namespace TesAutoriza {

extern std::function<void(QWidget *, const QString &)> mostrar;
extern std::function<bool(QWidget *, const QString &)> confirmar;

QSqlDatabase db();
// The current company of the accounting module, or the first one.
QString companiaInicial(QSqlDatabase db);
QString monto(double valor);                       // "1.234,50", "0,00"
QString nit(double valor);                         // digits only
QString nombreTercero(QSqlDatabase db, double nit);
// Payable, document, third party, balance and due date on one line.
QString resumen(QSqlDatabase db, const CuentaPorPagar &c);

} // namespace TesAutoriza
