#include "DateBox.h"

#include "InputBox.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

// Formats made only of dd, MM and yyyy between separators, where every
// position of the text is a digit or a fixed separator.
bool numericFormat(const QString &format)
{
    static const QRegularExpression re(QStringLiteral("^(dd|MM|yyyy)([/.\\- ](dd|MM|yyyy)){2}$"));
    return re.match(format).hasMatch();
}

bool wholeShape(const QString &text, const QString &format)
{
    if (text.size() != format.size())
        return false;
    for (int i = 0; i < format.size(); ++i) {
        const bool digitPlace = format.at(i).isLetter();
        if (digitPlace ? !(text.at(i).isDigit() && text.at(i).unicode() < 128) : text.at(i) != format.at(i))
            return false;
    }
    return true;
}

// Day, month and year as typed, when the text holds three numbers in the
// format's places and a four-digit year: {0, 0, 0} otherwise.
struct Parts
{
    int day = 0, month = 0, year = 0;
    bool whole = false;
};

Parts partsOf(const QString &text, const QString &format)
{
    Parts p;
    if (!numericFormat(format))
        return p;
    const QChar separator = format.at(format.indexOf(QRegularExpression(QStringLiteral("[^dMy]"))));
    const QStringList fields = format.split(separator);
    const QStringList values = text.trimmed().split(separator);
    if (values.size() != 3)
        return p;
    for (int i = 0; i < 3; ++i) {
        const QString &v = values.at(i);
        if (v.isEmpty() || v.size() > fields.at(i).size())
            return p;
        for (const QChar c : v)
            if (!(c.isDigit() && c.unicode() < 128))
                return p;
        const int n = v.toInt();
        if (fields.at(i) == QLatin1String("dd"))
            p.day = n;
        else if (fields.at(i) == QLatin1String("MM"))
            p.month = n;
        else if (v.size() == 4)
            p.year = n;
        else
            return p;   // a year not yet typed whole
    }
    p.whole = true;
    return p;
}

} // namespace

DateBox::DateBox(QWidget *parent)
    : QDateEdit(parent)
{
    setup();
}

DateBox::DateBox(QDate date, QWidget *parent)
    : QDateEdit(date, parent)
{
    setup();
}

void DateBox::setup()
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    if (QCalendarWidget *calendar = calendarWidget()) {
        calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
        calendar->setFirstDayOfWeek(Qt::Monday);
    }
    // The base class answers every move of the cursor into another section by
    // putting back the last date when the text is not one; a date that does
    // not exist stays on screen until it is corrected or refused.
    QLineEdit *edit = lineEdit();
    disconnect(edit, SIGNAL(cursorPositionChanged(int,int)), this, SLOT(_q_editorCursorPositionChanged(int,int)));
    connect(edit, &QLineEdit::cursorPositionChanged, this, [this](int from, int to) {
        if (problem().isEmpty())
            QMetaObject::invokeMethod(this, "_q_editorCursorPositionChanged", Qt::DirectConnection, Q_ARG(int, from),
                                      Q_ARG(int, to));
    });
}

QString DateBox::problem() const
{
    const QString text = lineEdit()->text();
    const Parts p = partsOf(text, displayFormat());
    if (!p.whole || QDate(p.year, p.month, p.day).isValid())
        return {};
    QString why;
    const QLocale es(QLocale::Spanish, QLocale::Colombia);
    if (p.month < 1 || p.month > 12)
        why = QStringLiteral("el mes va de 01 a 12");
    else if (p.year < 1)
        why = QStringLiteral("el año no puede ser 0000");
    else
        why = QStringLiteral("%1 de %2 tiene %3 días")
                  .arg(es.standaloneMonthName(p.month, QLocale::LongFormat))
                  .arg(p.year)
                  .arg(QDate(p.year, p.month, 1).daysInMonth());
    const QString shown = text.trimmed();
    return m_name.isEmpty() ? QStringLiteral("La fecha %1 no existe: %2.").arg(shown, why)
                            : QStringLiteral("La fecha de «%1» no es válida: %2 no existe, %3.").arg(m_name, shown, why);
}

QValidator::State DateBox::validate(QString &input, int &pos) const
{
    // A whole date that does not exist waits for its correction; the base
    // class would turn 31/02 into 28/02.
    const Parts p = partsOf(input, displayFormat());
    if (p.whole && !QDate(p.year, p.month, p.day).isValid())
        return QValidator::Intermediate;
    const QValidator::State state = QDateEdit::validate(input, pos);
    if (state == QValidator::Invalid && wholeShape(input, displayFormat()))
        return QValidator::Intermediate;   // typed over: a date out of range is told apart on leaving
    return state;
}

void DateBox::fixup(QString &input) const
{
    // The base class's repair of 31/02 is 28/02: a date that does not exist is left as typed.
    const Parts p = partsOf(input, displayFormat());
    if (p.whole && !QDate(p.year, p.month, p.day).isValid())
        return;
    QDateEdit::fixup(input);
}

void DateBox::showText(const QString &text, int cursor)
{
    QLineEdit *edit = lineEdit();
    QString copy = text;
    int pos = cursor;
    if (validate(copy, pos) == QValidator::Acceptable) {
        // A real date: the box takes it as its value as it would a typed one.
        edit->setText(text);
        edit->setCursorPosition(cursor);
    } else {
        // Not a date yet: shown as typed, the value stays the last real date.
        // (Moving the cursor between sections would make the base class put
        // back that last date.)
        const QSignalBlocker block(edit);
        edit->setText(text);
        edit->setCursorPosition(cursor);
        edit->update();
    }
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const QString format = displayFormat();
    QLineEdit *edit = lineEdit();
    const QString text = edit->text();
    const bool fixedPlaces = numericFormat(format) && wholeShape(text, format) && !isReadOnly();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool digit = event->text().size() == 1 && event->text().at(0).isDigit() && event->text().at(0).unicode() < 128;
    if (fixedPlaces && digit && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        // The digit takes the place under the cursor, skipping a separator.
        int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        while (at < format.size() && !format.at(at).isLetter())
            ++at;
        if (at < format.size()) {
            QString typed = text;
            typed[at] = event->text().at(0);
            int next = at + 1;
            while (next < format.size() && !format.at(next).isLetter())
                ++next;
            showText(typed, next);
        }
        event->accept();
        return;
    }
    const QString fault = problem();
    if (!fault.isEmpty()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            InputBox::warn(this, fault);
            event->accept();
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (modifiers == Qt::NoModifier) {
                int to = edit->cursorPosition();
                if (event->key() == Qt::Key_Left)
                    to = qMax(0, to - 1);
                else if (event->key() == Qt::Key_Right)
                    to = qMin(text.size(), to + 1);
                else
                    to = event->key() == Qt::Key_Home ? 0 : text.size();
                showText(text, to);
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    QDateEdit::keyPressEvent(event);
}

bool DateBox::focusNextPrevChild(bool next)
{
    const QString fault = problem();
    if (!fault.isEmpty()) {
        InputBox::warn(this, fault);
        return true;
    }
    return QDateEdit::focusNextPrevChild(next);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    if (problem().isEmpty()) {
        QDateEdit::focusOutEvent(event);
        return;
    }
    // Holding a date that does not exist: keep the text (the base class would
    // put back the last date silently). Leaving the box says so and comes
    // back; a menu or another window taking the focus does not.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        const QString typed = lineEdit()->text();
        QPointer<DateBox> self(this);
        InputBox::refuseOnLeave(
            this, [self] { return self ? self->problem() : QString(); },
            [self, typed] {
                if (self) {
                    self->showText(typed, 0);
                    self->lineEdit()->selectAll();
                }
            });
    }
    lineEdit()->event(event);
    QWidget::focusOutEvent(event);
}
