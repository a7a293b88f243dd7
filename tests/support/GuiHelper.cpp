#include "GuiHelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace GuiHelper {

namespace {

// Closes a modal window the test left open, so that the exec() it runs in
// returns and the test goes on to report its failure.
void closeModal(QWidget *w)
{
    if (auto *box = qobject_cast<QMessageBox *>(w)) {
        box->reject();
        box->close();
    } else if (auto *d = qobject_cast<QDialog *>(w)) {
        d->reject();
    } else {
        w->close();
    }
}

void fail(const QString &what)
{
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
}

// Each armed watcher takes the next number; a watcher whose time ran out
// gives way to any watcher armed after it.
int g_lastWatcher = 0;

// One armed watcher: it lives as long as the test function that armed it.
struct Watcher
{
    int id = ++g_lastWatcher;
    QByteArray function = QTest::currentTestFunction();
    QByteArray tag = QTest::currentDataTag();
    QPointer<QWidget> before = QApplication::activeModalWidget();
    QPointer<QWidget> handled;     // the window given to `act`, while it stays open
    QElapsedTimer clock;
    QTimer timer;
    std::function<void(QWidget *)> act;
    int timeoutMs = 0;
    bool acted = false;

    bool sameTest() const
    {
        return function == QByteArray(QTest::currentTestFunction()) && tag == QByteArray(QTest::currentDataTag());
    }
};

} // namespace

void onNextModal(std::function<void(QWidget *)> act, int timeoutMs)
{
    auto w = std::make_shared<Watcher>();
    w->act = std::move(act);
    w->timeoutMs = timeoutMs;
    w->clock.start();
    w->timer.setInterval(20);
    // The timer holds the watcher; stopping it and deleting the watcher later
    // ends the watch.
    QObject::connect(&w->timer, &QTimer::timeout, &w->timer, [w] {
        auto stop = [&w] {
            w->timer.stop();
            w->timer.disconnect();
            QTimer::singleShot(0, [keep = w] {});
        };
        if (!w->sameTest()) {
            stop();
            return;
        }
        if (w->acted) {
            // `act` returned and the window is still open: give it the same
            // time to close by itself, then close it and fail.
            if (!w->handled || !w->handled->isVisible()) {
                stop();
                return;
            }
            if (w->clock.elapsed() > w->timeoutMs) {
                QPointer<QWidget> open = w->handled;
                stop();
                fail(QStringLiteral("la ventana \"%1\" quedó abierta; se cierra").arg(open->windowTitle()));
                closeModal(open);
            }
            return;
        }
        const bool late = w->clock.elapsed() > w->timeoutMs;
        if (late && w->id != g_lastWatcher) {
            stop();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == w->before)
            return;
        if (late) {
            // Nobody answers it any more: close it rather than wait forever.
            stop();
            fail(QStringLiteral("la ventana \"%1\" apareció después de %2 ms; se cierra")
                     .arg(modal->windowTitle())
                     .arg(w->timeoutMs));
            closeModal(modal);
            return;
        }
        QPointer<QWidget> target = modal;
        w->acted = true;
        w->timer.stop();     // `act` may run the event loop; no second call meanwhile
        w->act(modal);
        if (!target || !target->isVisible()) {
            stop();
            return;
        }
        if (QTest::currentTestFailed()) {
            // A failed check returned from `act` early.
            stop();
            closeModal(target);
            return;
        }
        w->handled = target;
        w->clock.restart();
        w->timer.start();
    });
    w->timer.start();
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

QStringList clippedColumns(QTableView *grid)
{
    QApplication::processEvents();
    QStringList out;
    QHeaderView *h = grid->horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const int needed = qMax(static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(c), h->sectionSizeHint(c));
        if (h->sectionSize(c) < needed)
            out << QStringLiteral("%1: %2 < %3")
                       .arg(grid->model()->headerData(c, Qt::Horizontal).toString())
                       .arg(h->sectionSize(c))
                       .arg(needed);
    }
    return out;
}

} // namespace GuiHelper
