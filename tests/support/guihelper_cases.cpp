#include "GuiHelper.h"

#include <QDialog>
#include <QtTest>

// Cases for tst_guihelper, run one at a time in a process of their own: each
// but the first must end in a failure, none may hang.
class GuiHelperCases : public QObject
{
    Q_OBJECT
private slots:
    void answered()
    {
        GuiHelper::onNextModal([](QWidget *w) { qobject_cast<QDialog *>(w)->accept(); });
        QDialog d;
        QCOMPARE(d.exec(), int(QDialog::Accepted));
    }
    void failedCheckInside()
    {
        GuiHelper::onNextModal([](QWidget *w) { QCOMPARE(w->windowTitle(), QStringLiteral("otro título")); });
        QDialog d;
        d.setWindowTitle(QStringLiteral("Diálogo"));
        d.exec();
    }
    void lateDialog()
    {
        GuiHelper::onNextModal([](QWidget *w) { qobject_cast<QDialog *>(w)->accept(); }, 100);
        QTest::qWait(400);
        QDialog d;
        d.exec();
    }
    void leftOpen()
    {
        GuiHelper::onNextModal([](QWidget *) {}, 100);
        QDialog d;
        d.exec();
    }
    void messageBoxLeftOpen()
    {
        GuiHelper::onNextModal([](QWidget *) {}, 100);
        QMessageBox::question(nullptr, QStringLiteral("Pregunta"), QStringLiteral("¿Seguro?"));
    }
};

QTEST_MAIN(GuiHelperCases)
#include "guihelper_cases.moc"
