/*
 * Turns a QLineEdit into an amount field. install stores the field's name, its sign rule and its
 * decimal count as dynamic properties, and sets a validator that lets only amount characters be
 * typed. It attaches one LeaveGuard per box. When focus moves to another widget while the text
 * does not parse as an amount, the guard hands the box to InputBox::refuseOnLeave, with problem as
 * the check. problem reads the same properties and returns an empty string for empty or valid
 * text.
 */
#include "AmountBox.h"

#include "Format.h"
#include "InputBox.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>

namespace {

// These property keys tie install, problem and LeaveGuard to the same box settings.
const char *kName = "amountBoxName";
const char *kNegative = "amountBoxNegative";
const char *kDecimals = "amountBoxDecimals";
const char *kGuarded = "amountBoxGuarded";

class LeaveGuard : public QObject
{
public:
    // The guard is a child of the box, so it is deleted along with it.
    explicit LeaveGuard(QLineEdit *box)
        : QObject(box)
        , m_box(box)
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // A context menu or another application taking the screen is not leaving the box.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !m_box->isReadOnly()
                && !AmountBox::problem(m_box).isEmpty()) {
                // The callbacks may run after the box is gone. Through the QPointer they then
                // report no problem and select nothing.
                QPointer<QLineEdit> box(m_box);
                InputBox::refuseOnLeave(
                    m_box, [box] { return box ? AmountBox::problem(box) : QString(); },
                    [box] {
                        if (box)
                            box->selectAll();
                    });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_box;
};

} // namespace

namespace AmountBox {

void install(QLineEdit *box, const QString &name, bool allowNegative, int maxDecimals)
{
    box->setProperty(kName, name);
    box->setProperty(kNegative, allowNegative);
    box->setProperty(kDecimals, maxDecimals);
    // What a person may type; whether it reads as an amount is told on leaving.
    const QString pattern = allowNegative ? QStringLiteral("\\$?\\s*-?[0-9.,]*") : QStringLiteral("\\$?\\s*[0-9.,]*");
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    // kGuarded keeps a repeated install from attaching a second guard; the properties and the
    // validator are still replaced.
    if (!box->property(kGuarded).toBool()) {
        box->setProperty(kGuarded, true);
        new LeaveGuard(box);
    }
}

QString problem(const QLineEdit *box)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return {};
    const Fmt::Parsed p = Fmt::parseAmount(text, box->property(kNegative).toBool(),
                                           box->property(kDecimals).isValid() ? box->property(kDecimals).toInt() : 2);
    if (p.ok)
        return {};
    const QString name = box->property(kName).toString();
    return name.isEmpty() ? p.error : QStringLiteral("El valor de «%1» no es válido: %2").arg(name, p.error);
}

} // namespace AmountBox
