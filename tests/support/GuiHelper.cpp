#include "GuiHelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace GuiHelper {

void onNextModal(std::function<void(QWidget *)> act, int timeoutMs)
{
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, before, act, timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != before) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            act(modal);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start();
}

void answerNextMessageBox(QMessageBox::StandardButton button, QString *text, int timeoutMs)
{
    onNextModal(
        [button, text](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box) {
                w->close();
                return;
            }
            if (text)
                *text = box->text();
            if (QAbstractButton *b = box->button(button))
                b->click();
            else
                box->reject();
        },
        timeoutMs);
}

bool screenshot(QWidget *w, const QString &file) { return w->grab().save(file); }

void keepScreenshot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("CORVELA_SCREENSHOTS");
    if (!dir.isEmpty())
        screenshot(w, dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace GuiHelper
