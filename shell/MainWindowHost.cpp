// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the engine's host: everything a search shows or asks.

#include "shell/MainWindow.h"

#include "results/MoveProgress.h"

#include "search/SearchState.h"
#include "shell/MoveToHooks.h"
#include "tools/duplicates/DuplicateVerification.h"
#include "tools/filesearch/FileVerification.h"
#include "results/Results2Frame.h"
#include "results/DIRForm.h"
#include "ui/MessageForm.h"
#include "ui/OpenWithDialog.h"
#include "ui/PropertiesWindow.h"
#include "ui/StatusStrip.h"
#include "ui/WorkPanel.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <memory>

namespace {

// A walk yields for every file; an event-loop pass that often would cost more than the walk.
constexpr qint64 YieldIntervalMs = 5;

// The cases name each answer without a default label, and NoButton after the switch covers a value
// outside the enum. Used for a box's default button, NoButton names none and leaves the choice to
// Qt.
QMessageBox::StandardButton StandardButtonOf(MsgResult result) {
    switch (result) {
    case MsgResult::Ok:
        return QMessageBox::Ok;
    case MsgResult::Cancel:
        return QMessageBox::Cancel;
    case MsgResult::Abort:
        return QMessageBox::Abort;
    case MsgResult::Retry:
        return QMessageBox::Retry;
    case MsgResult::Ignore:
        return QMessageBox::Ignore;
    case MsgResult::Yes:
        return QMessageBox::Yes;
    case MsgResult::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// A value outside the four sets falls through to a lone OK, so the box has a button to close it
// with.
QMessageBox::StandardButtons ButtonsOf(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// QMessageBox::exec() hands back a plain int, so it is compared with the standard button values
// here. A number that is none of the seven reads as Cancel, so callers need not handle an unknown
// answer.
MsgResult ResultOf(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return MsgResult::Ok;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    case QMessageBox::Abort:
        return MsgResult::Abort;
    case QMessageBox::Retry:
        return MsgResult::Retry;
    case QMessageBox::Ignore:
        return MsgResult::Ignore;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    default:
        return MsgResult::Cancel;
    }
}

} // namespace

void MainWindow::Yield() {
    // Until the timer is first started it is invalid, so the first call goes straight on to the
    // events. After that, with a pass ending at 0 ms, calls at 2 and 4 ms return at once and one
    // at 5 ms runs the next pass.
    if (m_sinceYield.isValid() && m_sinceYield.elapsed() < YieldIntervalMs)
        return;
    // Clicks, timers and repaints are handled inside this call, so window state may have changed
    // by the time Yield returns.
    QCoreApplication::processEvents();
    // Restarted after the pass, not before it, so time spent in slow handlers is not counted
    // towards the interval.
    m_sinceYield.start();
}

void MainWindow::Sleep(int milliseconds) {
    // What was drawn just before the pause (a full progress strip) is seen during it.
    QCoreApplication::processEvents();
    // The pass above counts as a yield too. The clock runs on through the pause, so after a sleep
    // of 5 ms or more the next Yield handles what queued up meanwhile.
    m_sinceYield.start();
    QThread::msleep(ulong(milliseconds));
}

void MainWindow::Beep() {
    QApplication::beep();
}

void MainWindow::ShowMessage(const QString& text) {
    if (m_quietFocus)
        return;
    m_picture1->ShowMessage(text);
}

// Unlike ShowMessage, this does not look at m_quietFocus, so a walk's line is written even while
// the window is moving the focus.
void MainWindow::ShowWalkLine(const QString& text) {
    m_picture1->WriteDirect(text);
}

void MainWindow::DrawProgressBlock(int x) {
    m_floodFrame->AddBlock(x);
}

void MainWindow::ClearProgressStrip() {
    m_floodFrame->Clear();
}

void MainWindow::RefreshCounters() {
    ForEachWorkPanel([](WorkPanel& p) { p.RefreshCounters(); });
}

// This is a switch, not a counter: however many calls passed true, one call with false takes the
// wait cursor away.
void MainWindow::SetBusyCursor(bool busy) {
    m_busyCursor = busy;
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

MsgResult MainWindow::MessageBox(const MessageRequest& request) {
    // A hidden window is not used as parent; the box then stands as a top-level window of its own.
    QMessageBox box(IconOf(request.icon), request.title, request.text, ButtonsOf(request.buttons),
                    isVisible() ? this : nullptr);
    box.setDefaultButton(StandardButtonOf(request.defaultButton));
    return ResultOf(box.exec());
}

int MainWindow::AskMessageForm(const QString& text, const QString& tag) {
    return AskMessage(isVisible() ? this : nullptr, text, tag);
}

void MainWindow::PanelReset(PanelId panel) {
    ForEachWorkPanel([panel](WorkPanel& p) { p.PanelReset(panel); });
}

void MainWindow::ShowPanel(PanelId panel) {
    if (QWidget* w = Panel(panel))
        w->show();
}

void MainWindow::HidePanel(PanelId panel) {
    // MainFrame lies beneath everything and is never hidden.
    if (panel == PanelId::MainFrame)
        return;
    if (QWidget* w = Panel(panel))
        w->hide();
}

void MainWindow::ShowResultsGrid(GridFill fillMode) {
    if (auto* grid = dynamic_cast<WorkPanel*>(Panel(PanelId::Results2Frame)))
        grid->FillResultsGrid(fillMode);
    ShowPanel(PanelId::Results2Frame);
}

bool MainWindow::ResultsGridAvailable() {
    return qobject_cast<Results2Frame*>(Panel(PanelId::Results2Frame)) != nullptr;
}

void MainWindow::ReviewDuplicateSet(DuplicateVerificationLogic& review) {
    ShowDuplicateVerification(review, this);
}

bool MainWindow::MoveReviewedFile(const QString& path, QObject* owner) {
    return MoveReviewedFileWithDialog(path, owner);
}

void MainWindow::MoveDuplicate(DuplicateVerificationLogic& review, int row, const QString& path) {
    MoveDuplicateWithDialog(review, row, path);
}

void MainWindow::ReviewFile() {
    ShowFileVerification(this, m_fileVerification);
}

void MainWindow::RefillFileTypes() {
    AddFileTypes();
}

QWidget* MainWindow::WindowInFront() {
    // A review dialog is in front while it runs; what it opens belongs over it.
    QWidget* front = QApplication::activeModalWidget();
    if (!front)
        front = QApplication::activeWindow();
    // With no modal dialog and no active window, as when the user has switched to another program,
    // the main window itself becomes the parent, so callers never get null.
    return front ? front : this;
}

void MainWindow::ShowProperties(const QString& path) {
    ShowFileProperties(path, WindowInFront());
}

void MainWindow::ShowOpenWith(const QString& path) {
    ShowOpenWithDialog(path, WindowInFront());
}

bool MainWindow::AskReplace(const QString& existingTarget, const QString& source) {
    // A move runs on its worker thread and asks from there; the question is the window's.
    if (QThread::currentThread() != thread()) {
        bool replace = false;
        // The lambda runs on the window's thread, where the thread test above fails and the call
        // goes on to the real question. The worker blocks until it is answered, which keeps the
        // captured references valid. The test is essential: a blocking queued call to one's own
        // thread would deadlock.
        QMetaObject::invokeMethod(
            this, [&] { replace = AskReplace(existingTarget, source); },
            Qt::BlockingQueuedConnection);
        return replace;
    }
    return AskReplaceFile(WindowInFront(), existingTarget, source);
}

FileOpResult MainWindow::RunFileMove(const QString& path,
                                     const std::function<FileOpResult(const CopyProgress&)>& move) {
    // The worker writes to both of these locals by reference, so this function must not return
    // before the thread has ended. The result starts as Failed and is replaced by what the move
    // returns.
    CopyState state;
    FileOpResult result{FileOpResult::Failed, {}};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        result = move([&state](quint64 copied, quint64 total) {
            state.copied = copied;
            state.total = total;
            // False tells the move that a cancel was asked for; it is answered at each progress
            // report.
            return !state.cancel;
        });
    }));
    // A move inside one file system is over at once: the window only paints meanwhile, and
    // no click reaches the dialog that started the move.
    QEventLoop wait;
    // Connected before the start, so an early finish is not missed. The signal comes from the
    // other thread and is queued, so a worker that ends just before exec still ends the loop.
    connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit);
    // Whichever comes first ends the wait. A move of 120 ms ends it by finishing and no dialog
    // appears; one of 3 seconds is still running at 500 ms and gets the progress dialog for the
    // rest.
    QTimer::singleShot(500, &wait, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished())
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (!worker->isFinished()) {
        MoveProgress progress(path, state, WindowInFront());
        connect(worker.get(), &QThread::finished, &progress, &QDialog::accept);
        // Asked again because the worker may have finished before the connection was made; its
        // signal would then be lost and the dialog would stay open.
        if (!worker->isFinished())
            progress.exec();
    }
    // The finished signal comes slightly before the thread is really gone. Waiting here makes the
    // result complete and lets the QThread be destroyed, which must not happen while it runs.
    worker->wait();
    return result;
}
