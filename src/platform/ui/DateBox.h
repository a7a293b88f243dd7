#pragma once
#include <QDateEdit>

// The date box of every window: dd/MM/yyyy, a calendar that drops down and
// starts its weeks on Monday, digits typed over whatever position the cursor
// is on, and no silent repair of a date that does not exist: 31/02/2026 stays
// as typed, is named when the box is left (or on Enter) and the focus stays
// there; the box's date() keeps the last real date until it is corrected.
class DateBox : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);
    explicit DateBox(QDate date, QWidget *parent = nullptr);

    // How messages call the box ("Fecha Cheque"); empty: "la fecha".
    void setName(const QString &name) { m_name = name; }
    QString name() const { return m_name; }

    // What is wrong with the text shown; empty when it is a real date or
    // not yet a whole date.
    QString problem() const;

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void setup();
    void showText(const QString &text, int cursor);

    QString m_name;
};
