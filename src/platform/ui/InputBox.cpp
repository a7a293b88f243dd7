/*
 * Shows a box's refusal as a warning over its window, and puts off refusing a box that was left
 * holding an unreadable value until control is back in the event loop. A property on the box marks
 * a refusal already queued. The queued call asks for the problem again, warns, and returns the
 * focus to the box.
 */
#include "InputBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace InputBox {

std::function<void(QWidget *, const QString &)> warn = [](QWidget *box, const QString &message) {
    QWidget *window = box ? box->window() : nullptr;
    // A window with no title, or no box at all, gives the warning a fixed title.
    const QString title = window && !window->windowTitle().isEmpty() ? window->windowTitle() : QStringLiteral("Tarvo");
    QMessageBox::warning(window, title, message);
};

void refuseOnLeave(QWidget *box, std::function<QString()> problem, std::function<void()> restore)
{
    static const char *kPending = "inputBoxRefusalPending";
    // A second loss of focus before the queued call runs is dropped, so one leave gives one
    // warning.
    if (!box || box->property(kPending).toBool())
        return;
    box->setProperty(kPending, true);
    QPointer<QWidget> guarded(box);
    QTimer::singleShot(0, box, [guarded, problem = std::move(problem), restore = std::move(restore)] {
        if (!guarded)
            return;
        // The mark is cleared before anything can fail, so a later leave can queue a refusal
        // again.
        guarded->setProperty(kPending, false);
        const QString message = problem();
        // A window that answered the same click with its own message has
        // already said what is wrong.
        if (message.isEmpty() || !guarded->isVisible() || QApplication::activeModalWidget())
            return;
        warn(guarded, message);
        // warn may run a dialog with its own event loop, and the box can be destroyed during it,
        // so the pointer is checked again.
        if (!guarded)
            return;
        guarded->setFocus(Qt::OtherFocusReason);
        if (restore)
            restore();
    });
}

} // namespace InputBox
