#include "AmountBox.h"
#include "DateBox.h"
#include "GuiHelper.h"
#include "InputBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {
QLineEdit *editOf(QAbstractSpinBox *box)
{
    return box->findChild<QLineEdit *>();
}
} // namespace

// The shared amount and date boxes, typed into key by key.
class TstInputBoxes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void amountTyping_data();
    void amountTyping();
    void amountNamedOnLeaving();
    void amountNegatives();
    void dateTyping_data();
    void dateTyping();
    void impossibleDateNamedOnLeaving();
    void impossibleDateOnEnter();
    void calendarStartsOnMonday();

private:
    // A window with the box under test and a second box to leave it for.
    struct Window
    {
        QWidget w;
        QLineEdit *other = nullptr;
    };
    void show(Window &win, QWidget *box);

    QStringList m_warnings;
    std::function<void(QWidget *, const QString &)> m_savedWarn;
};

void TstInputBoxes::init()
{
    m_warnings.clear();
    m_savedWarn = InputBox::warn;
    InputBox::warn = [this](QWidget *, const QString &m) { m_warnings << m; };
}

void TstInputBoxes::cleanup()
{
    InputBox::warn = m_savedWarn;
}

void TstInputBoxes::show(Window &win, QWidget *box)
{
    auto *layout = new QVBoxLayout(&win.w);
    box->setParent(&win.w);
    layout->addWidget(box);
    win.other = new QLineEdit(&win.w);
    layout->addWidget(win.other);
    win.w.show();
    QApplication::setActiveWindow(&win.w);
    QVERIFY(QTest::qWaitForWindowActive(&win.w));
}

void TstInputBoxes::amountTyping_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");     // what the box holds after the keys
    QTest::addColumn<bool>("named");        // a message when the box is left
    QTest::newRow("thousands and decimal comma") << "1.234,50" << "1.234,50" << false;
    QTest::newRow("decimal comma") << "1,5" << "1,5" << false;
    QTest::newRow("keypad point") << "1500.25" << "1500.25" << false;
    QTest::newRow("pesos sign") << "$ 1.500" << "$ 1.500" << false;
    QTest::newRow("letters refused") << "12a" << "12" << false;
    QTest::newRow("exponent refused") << "1e5" << "15" << false;
    QTest::newRow("minus refused") << "-300" << "300" << false;
    QTest::newRow("two commas") << "1,2,3" << "1,2,3" << true;
    QTest::newRow("three decimals") << "1,234" << "1,234" << true;
    QTest::newRow("misplaced point") << "1.23.4" << "1.23.4" << true;
    QTest::newRow("only a comma") << "," << "," << true;
}

void TstInputBoxes::amountTyping()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(bool, named);
    Window win;
    auto *box = new QLineEdit;
    AmountBox::install(box, QStringLiteral("Descuento Al Pago"));
    show(win, box);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, keys);
    QCOMPARE(box->text(), shown);
    win.other->setFocus();
    QTRY_VERIFY(win.other->hasFocus());
    if (named) {
        QTRY_COMPARE(m_warnings.size(), 1);
        QVERIFY2(m_warnings.first().startsWith(QStringLiteral("El valor de «Descuento Al Pago» no es válido: ")),
                 qPrintable(m_warnings.first()));
        QVERIFY2(m_warnings.first().contains(shown), qPrintable(m_warnings.first()));
        QTRY_VERIFY(box->hasFocus());   // back on the box, to correct it
        QCOMPARE(box->selectedText(), shown);
    } else {
        QTest::qWait(50);
        QCOMPARE(m_warnings, QStringList());
        QVERIFY(win.other->hasFocus());
    }
}

// The message names the box and the fault exactly, and only once per leaving.
void TstInputBoxes::amountNamedOnLeaving()
{
    Window win;
    auto *box = new QLineEdit;
    AmountBox::install(box, QStringLiteral("Valor"));
    show(win, box);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("1,2,3"));
    QCOMPARE(AmountBox::problem(box),
             QStringLiteral("El valor de «Valor» no es válido: '1,2,3' no es un valor válido: use solo dígitos, "
                            "puntos de miles y coma decimal (1.500,50)"));
    win.other->setFocus();
    QTRY_COMPARE(m_warnings.size(), 1);
    QTRY_VERIFY(box->hasFocus());
    QTest::qWait(50);
    QCOMPARE(m_warnings.size(), 1);
    // Corrected, it lets the person go.
    QTest::keyClicks(box, QStringLiteral("1,23"));
    QCOMPARE(AmountBox::problem(box), QString());
    win.other->setFocus();
    QTRY_VERIFY(win.other->hasFocus());
    QTest::qWait(50);
    QCOMPARE(m_warnings.size(), 1);
    // A blank box is left alone: the window decides whether it is required.
    box->clear();
    QCOMPARE(AmountBox::problem(box), QString());
}

void TstInputBoxes::amountNegatives()
{
    QLineEdit box;
    AmountBox::install(&box, QStringLiteral("Ajuste"), true);
    QTest::keyClicks(&box, QStringLiteral("-1.500,5"));
    QCOMPARE(box.text(), QStringLiteral("-1.500,5"));
    QCOMPARE(AmountBox::problem(&box), QString());
    QLineEdit tasa;
    AmountBox::install(&tasa, QStringLiteral("Tasa"), false, 4);
    QTest::keyClicks(&tasa, QStringLiteral("1,2345"));
    QCOMPARE(AmountBox::problem(&tasa), QString());
}

void TstInputBoxes::dateTyping_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDate>("date");   // the box's date after the keys
    // The box starts on 15/03/2026.
    QTest::newRow("whole date from the start") << 0 << "24122025" << "24/12/2025" << QDate(2025, 12, 24);
    QTest::newRow("day in the middle of the day") << 1 << "8" << "18/03/2026" << QDate(2026, 3, 18);
    QTest::newRow("month's second digit") << 4 << "5" << "15/05/2026" << QDate(2026, 5, 15);
    QTest::newRow("over the separator") << 2 << "04" << "15/04/2026" << QDate(2026, 4, 15);
    QTest::newRow("last digits of the year") << 8 << "19" << "15/03/2019" << QDate(2019, 3, 15);
    QTest::newRow("31 of February stays") << 0 << "31022026" << "31/02/2026" << QDate(2026, 3, 31);
    QTest::newRow("29 of February in a common year") << 0 << "2902" << "29/02/2026" << QDate(2026, 3, 29);
    QTest::newRow("29 of February in a leap year") << 0 << "29022028" << "29/02/2028" << QDate(2028, 2, 29);
    QTest::newRow("month 13") << 3 << "13" << "15/13/2026" << QDate(2026, 3, 15);
    QTest::newRow("past the end") << 10 << "7" << "15/03/2026" << QDate(2026, 3, 15);
}

void TstInputBoxes::dateTyping()
{
    QFETCH(int, cursor);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QDate, date);
    DateBox box(QDate(2026, 3, 15));
    box.setName(QStringLiteral("Fecha Egreso"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.text(), QStringLiteral("15/03/2026"));
    editOf(&box)->setCursorPosition(cursor);
    QTest::keyClicks(&box, keys);
    QCOMPARE(box.text(), shown);
    QCOMPARE(box.date(), date);
}

void TstInputBoxes::impossibleDateNamedOnLeaving()
{
    Window win;
    auto *box = new DateBox(QDate(2026, 3, 15));
    box->setName(QStringLiteral("Fecha Cheque"));
    QSignalSpy finished(box, &QAbstractSpinBox::editingFinished);
    show(win, box);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    editOf(box)->setCursorPosition(0);
    QTest::keyClicks(box, QStringLiteral("31022026"));
    win.other->setFocus();
    QTRY_COMPARE(m_warnings.size(), 1);
    QCOMPARE(m_warnings.first(),
             QStringLiteral("La fecha de «Fecha Cheque» no es válida: 31/02/2026 no existe, febrero de 2026 tiene 28 días."));
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(box->text(), QStringLiteral("31/02/2026"));   // not 28/02/2026
    QCOMPARE(finished.size(), 0);
    // Corrected, the box takes the date and lets the person go.
    editOf(box)->setCursorPosition(0);
    QTest::keyClicks(box, QStringLiteral("28"));
    QCOMPARE(box->date(), QDate(2026, 2, 28));
    win.other->setFocus();
    QTRY_VERIFY(win.other->hasFocus());
    QTest::qWait(50);
    QCOMPARE(m_warnings.size(), 1);
    QCOMPARE(box->text(), QStringLiteral("28/02/2026"));
}

void TstInputBoxes::impossibleDateOnEnter()
{
    DateBox box(QDate(2026, 4, 5));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    editOf(&box)->setCursorPosition(0);
    QTest::keyClicks(&box, QStringLiteral("31"));
    QCOMPARE(box.text(), QStringLiteral("31/04/2026"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(m_warnings, QStringList{QStringLiteral("La fecha 31/04/2026 no existe: abril de 2026 tiene 30 días.")});
    QCOMPARE(box.text(), QStringLiteral("31/04/2026"));
    QCOMPARE(box.date(), QDate(2026, 4, 5));
    // Moving the cursor keeps what was typed.
    QTest::keyClick(&box, Qt::Key_Home);
    QTest::keyClick(&box, Qt::Key_Right);
    QCOMPARE(box.text(), QStringLiteral("31/04/2026"));
    QTest::keyClicks(&box, QStringLiteral("0"));
    QCOMPARE(box.text(), QStringLiteral("30/04/2026"));
    QCOMPARE(box.date(), QDate(2026, 4, 30));
}

void TstInputBoxes::calendarStartsOnMonday()
{
    DateBox box;
    QCOMPARE(box.displayFormat(), QStringLiteral("dd/MM/yyyy"));
    QVERIFY(box.calendarPopup());
    QVERIFY(box.calendarWidget());
    QCOMPARE(box.calendarWidget()->firstDayOfWeek(), Qt::Monday);
    DateBox dated(QDate(2026, 1, 5));
    QCOMPARE(dated.calendarWidget()->firstDayOfWeek(), Qt::Monday);
    dated.calendarWidget()->resize(320, 220);
    GuiHelper::keepScreenshot(dated.calendarWidget(), QStringLiteral("calendario_fecha"));
}

QTEST_MAIN(TstInputBoxes)
#include "tst_inputboxes.moc"
