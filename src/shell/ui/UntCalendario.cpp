/*
 * Builds the shared date picker: a Colombian-Spanish calendar without its own navigation bar, a
 * bold month-and-year heading, four buttons that move the page by a month or a year, and
 * Aceptar/Cancelar. The chosen date is returned through the global FechaCalendario, which is
 * written when Aceptar is pressed or a day is activated. pedirFecha sets the starting date and
 * page and runs the dialog modally. The first instance built becomes FrmCalendario.
 */
#include "UntCalendario.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Written only on acceptance, so after a cancel it keeps its previous value.
QDate FechaCalendario;
TFrmCalendario *FrmCalendario = nullptr;

TFrmCalendario::TFrmCalendario(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Calendario"));
    setObjectName(QStringLiteral("FrmCalendario"));
    // Only the first dialog built is registered; later ones leave the pointer alone.
    if (!FrmCalendario)
        FrmCalendario = this;

    m_calendar = new QCalendarWidget(this);
    // The heading and the step buttons built below take the place of the hidden bar.
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(true);
    m_heading = new QLabel(this);
    m_heading->setAlignment(Qt::AlignCenter);
    QFont f = m_heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    m_heading->setFont(f);

    // Each button captures its month offset; the year buttons pass ±12, so step handles both kinds
    // of move.
    auto makeButton = [this](const QString &text, const QString &hint, const QString &name, int months) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(hint);
        b->setObjectName(name);
        connect(b, &QToolButton::clicked, this, [this, months] { step(months); });
        return b;
    };
    auto *nav = new QHBoxLayout;
    nav->addWidget(makeButton(QStringLiteral("<<"), QStringLiteral("Año Anterior"), QStringLiteral("BtnAnoAnterior"), -12));
    nav->addWidget(makeButton(QStringLiteral("<"), QStringLiteral("Mes Anterior"), QStringLiteral("BtnMesAnterior"), -1));
    nav->addWidget(m_heading, 1);
    nav->addWidget(makeButton(QStringLiteral(">"), QStringLiteral("Mes Siguiente"), QStringLiteral("BtnMesSiguiente"), 1));
    nav->addWidget(makeButton(QStringLiteral(">>"), QStringLiteral("Año Siguiente"), QStringLiteral("BtnAnoSiguiente"), 12));

    auto *years = new QLabel(QStringLiteral("Cambio Años"), this);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        FechaCalendario = m_calendar->selectedDate();
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The heading follows both page changes and selection changes, so picking a day in another
    // month also updates it.
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &TFrmCalendario::refreshHeading);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &TFrmCalendario::refreshHeading);
    // Activating a day accepts at once with that day, without going through Aceptar.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate d) {
        FechaCalendario = d;
        accept();
    });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(years);
    bottom->addStretch();
    bottom->addWidget(box);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nav);
    layout->addWidget(m_calendar);
    layout->addLayout(bottom);
    refreshHeading();
}

bool TFrmCalendario::pedirFecha(const QDate &initial)
{
    // An invalid initial date falls back to today; selection and page are both set to it.
    const QDate d = initial.isValid() ? initial : QDate::currentDate();
    m_calendar->setSelectedDate(d);
    m_calendar->setCurrentPage(d.year(), d.month());
    return exec() == QDialog::Accepted;
}

void TFrmCalendario::showEvent(QShowEvent *event)
{
    // Refreshed before showing, so the heading matches the current page each time the dialog
    // appears.
    refreshHeading();
    QDialog::showEvent(event);
}

void TFrmCalendario::step(int months)
{
    // Stepping starts from day 1 of the shown month, so addMonths never has to clamp the day.
    // Example: 31 January 2024 plus one month gives the February 2024 page and day min(31, 29) =
    // 29.
    const QDate shown = QDate(m_calendar->yearShown(), m_calendar->monthShown(), 1).addMonths(months);
    QDate selected = m_calendar->selectedDate();
    // With no valid selection, day 1 is used.
    const int day = qMin(selected.isValid() ? selected.day() : 1, shown.daysInMonth());
    m_calendar->setSelectedDate(QDate(shown.year(), shown.month(), day));
    m_calendar->setCurrentPage(shown.year(), shown.month());
    refreshHeading();
}

void TFrmCalendario::refreshHeading()
{
    // Heading is the locale's standalone long month name, a comma and the year shown.
    const QLocale es(QLocale::Spanish, QLocale::Colombia);
    m_heading->setText(es.standaloneMonthName(m_calendar->monthShown(), QLocale::LongFormat) + QStringLiteral(", ")
                       + QString::number(m_calendar->yearShown()));
}
