#pragma once
#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QLabel>

// The shared date picker. A window shows it modally and, when it returns
// Accepted, reads the chosen date from FechaCalendario.
extern QDate FechaCalendario;

class TFrmCalendario : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCalendario(QWidget *parent = nullptr);

    // Shows the picker on `initial` (today when invalid); true when a date was chosen.
    bool pedirFecha(const QDate &initial = {});

    QCalendarWidget *calendar() const { return m_calendar; }
    QString heading() const { return m_heading->text(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshHeading();
    void step(int months);

    QCalendarWidget *m_calendar;
    QLabel *m_heading;
};

extern TFrmCalendario *FrmCalendario;
