#pragma once
#include <QMessageBox>
#include <QStringList>
#include <QTableView>
#include <QString>
#include <QWidget>
#include <functional>

// Drives modal windows in offscreen tests: arms a watcher that acts on the
// next modal window that opens while the code under test waits in exec().
namespace GuiHelper {

// Calls `act` with the next new modal widget (within timeoutMs).
void onNextModal(std::function<void(QWidget *)> act, int timeoutMs = 5000);

// Presses `button` on the next message box and keeps its text in *text.
void answerNextMessageBox(QMessageBox::StandardButton button, QString *text = nullptr, int timeoutMs = 5000);

// Saves a picture of the widget (for looking at it by eye).
bool screenshot(QWidget *w, const QString &file);
// Saves it as NAME.png in $CORVELA_SCREENSHOTS when that folder is set.
void keepScreenshot(QWidget *w, const QString &name);

// The visible columns of a grid narrower than their title or their widest
// shown value ("title: width < needed"), after pending events; empty when
// every column shows its values whole.
QStringList clippedColumns(QTableView *grid);

} // namespace GuiHelper
