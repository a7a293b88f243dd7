#pragma once
#include <QString>

class QLineEdit;

// An amount box: a line edit that takes digits, thousands points, the decimal
// comma (and the keypad's point), '-' where negatives are allowed, and that
// names a value it cannot read as soon as the person leaves it, keeping the
// focus there. The window still reads the text with Fmt::parseAmount when it
// acts.
namespace AmountBox {

// Makes `box` an amount box; `name` is how messages call it ("Descuento Al Pago").
void install(QLineEdit *box, const QString &name, bool allowNegative = false, int maxDecimals = 2);

// What is wrong with the box's text; empty when it is an amount or blank.
QString problem(const QLineEdit *box);

} // namespace AmountBox
