#pragma once
#include <QString>
#include <functional>

class QWidget;

// What the amount and date boxes share: how a refusal reaches the person, and
// the refusal of a box that is left holding something unreadable.
namespace InputBox {

// Shows a box's refusal: a warning over the box's window (tests replace it).
extern std::function<void(QWidget *box, const QString &message)> warn;

// Called when `box` loses the focus with a value it cannot take: once control
// is back in the event loop, asks `problem` again and, when it still names a
// fault and no other dialog is speaking, shows it and puts the focus back on
// the box. `restore` (optional) runs after the focus is back.
void refuseOnLeave(QWidget *box, std::function<QString()> problem, std::function<void()> restore = {});

} // namespace InputBox
