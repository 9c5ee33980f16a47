// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WindowHost.h"

#include "results/DIRForm.h"
#include "results/MoveProgress.h"
#include "shell/MoveToHooks.h"
#include "tools/duplicates/DuplicateVerification.h"
#include "tools/filesearch/FileVerification.h"
#include "ui/MessageForm.h"
#include "ui/OpenWithDialog.h"
#include "ui/PropertiesWindow.h"
#include "ui/StatusStrip.h"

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

// There is no default label, so a compiler that checks enum switches can point out an enumerator
// left without a case; the return at the end serves values outside the cases.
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

// Takes an int because QMessageBox::exec returns one. A value without a case of its own reads as
// Cancel, so an unexpected result is not taken for consent.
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

void WindowHost::Yield() {
    // The timer is invalid until its first start, so the first call goes straight to the event
    // loop. After that, calls 1 or 4 ms after the last pass return at once, and one at 5 ms runs
    // the next.
    if (m_sinceYield.isValid() && m_sinceYield.elapsed() < YieldIntervalMs)
        return;
    // Handlers run inside this call, so a caller may find shared state changed when Yield returns.
    QCoreApplication::processEvents();
    m_sinceYield.start();
}

void WindowHost::Sleep(int milliseconds) {
    // What was drawn just before the pause (a full progress strip) is seen during it.
    QCoreApplication::processEvents();
    // Started before the pause, so the pause counts towards the interval: after a sleep of 5 ms or
    // more the next Yield processes events at once.
    m_sinceYield.start();
    QThread::msleep(ulong(milliseconds));
}

void WindowHost::Beep() {
    QApplication::beep();
}

void WindowHost::ShowMessage(const QString& text) {
    m_window.ShowMessage(text);
}

void WindowHost::ShowWalkLine(const QString& text) {
    m_window.Picture1()->WriteDirect(text);
}

void WindowHost::DrawProgressBlock(int x) {
    m_window.FloodFrame()->AddBlock(x);
}

void WindowHost::ClearProgressStrip() {
    m_window.FloodFrame()->Clear();
}

void WindowHost::RefreshCounters() {
    m_window.RefreshCounters();
}

void WindowHost::SetBusyCursor(bool busy) {
    m_window.SetBusyCursor(busy);
}

MsgResult WindowHost::MessageBox(const MessageRequest& request) {
    QMessageBox box(IconOf(request.icon), request.title, request.text, ButtonsOf(request.buttons),
                    BoxParent());
    box.setDefaultButton(StandardButtonOf(request.defaultButton));
    // exec runs its own event loop and returns when the box closes, so timers and queued calls
    // still run while the question is up.
    return ResultOf(box.exec());
}

int WindowHost::AskMessageForm(const QString& text, const QString& tag) {
    return AskMessage(BoxParent(), text, tag);
}

void WindowHost::ReviewDuplicateSet(DuplicateVerificationLogic& review) {
    ShowDuplicateVerification(review, &m_window.HostWidget());
}

bool WindowHost::MoveReviewedFile(RunRecord& run, const QString& path, QObject* owner) {
    return MoveReviewedFileWithDialog(run, path, owner);
}

void WindowHost::MoveDuplicate(DuplicateVerificationLogic& review, int row, const QString& path) {
    MoveDuplicateWithDialog(review, row, path);
}

void WindowHost::ReviewFile(RunRecord& run) {
    // The member is a QPointer, so it reads null once the dialog it points to has been deleted.
    ShowFileVerification(&m_window.HostWidget(), run, m_fileVerification);
}

QWidget* WindowHost::BoxParent() {
    return m_window.HostWidget().isVisible() ? &m_window.HostWidget() : nullptr;
}

QWidget* WindowHost::WindowInFront() {
    // A review dialog is in front while it runs; what it opens belongs over it.
    QWidget* front = QApplication::activeModalWidget();
    if (!front)
        front = QApplication::activeWindow();
    // Qt reports no active window while another program has the keyboard; the main window then
    // stands in.
    return front ? front : &m_window.HostWidget();
}

void WindowHost::ShowProperties(const QString& path) {
    ShowFileProperties(path, WindowInFront());
}

void WindowHost::ShowOpenWith(const QString& path) {
    ShowOpenWithDialog(path, WindowInFront());
}

bool WindowHost::AskReplace(const QString& existingTarget, const QString& source) {
    // A move runs on its worker thread and asks from there; the question is the window's.
    if (QThread::currentThread() != m_window.HostWidget().thread()) {
        bool replace = false;
        // The blocking connection holds the worker until the lambda has run in the window's
        // thread, so capturing locals by reference is sound and replace is set before it is read.
        // Used from the window's own thread it would deadlock, hence the thread test above. The
        // second entry passes that test and asks directly.
        QMetaObject::invokeMethod(
            &m_window.HostWidget(), [&] { replace = AskReplace(existingTarget, source); },
            Qt::BlockingQueuedConnection);
        return replace;
    }
    return AskReplaceFile(WindowInFront(), existingTarget, source);
}

// Runs move on a worker thread but returns only when it has ended, so to the caller it is an
// ordinary blocking call. The wait has two stages: up to half a second of painting only, then a
// progress dialog if the worker is still busy.
FileOpResult WindowHost::RunFileMove(const QString& path,
                                     const std::function<FileOpResult(const CopyProgress&)>& move) {
    // The worker holds references to state and result, so both must outlive it; they are declared
    // before the thread object and so destroyed after it.
    CopyState state;
    FileOpResult result{FileOpResult::Failed, {}};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // Called on the worker's thread: the byte counts go out through state, and the answer
        // turns false once cancel is set.
        result = move([&state](quint64 copied, quint64 total) {
            state.copied = copied;
            state.total = total;
            return !state.cancel;
        });
    }));
    // A move inside one file system is over at once: the window only paints meanwhile, and
    // no click reaches the dialog that started the move.
    QEventLoop wait;
    // Connected before the thread starts, so the signal cannot be missed. The loop lives in this
    // thread, so quit arrives as a queued event.
    QObject::connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit);
    // Whichever comes first ends the wait: a move of 80 ms ends it through finished and shows no
    // dialog, while one of 3 s leaves at 500 ms and goes on to the progress dialog.
    QTimer::singleShot(500, &wait, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished())
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (!worker->isFinished()) {
        MoveProgress progress(path, state, WindowInFront());
        QObject::connect(worker.get(), &QThread::finished, &progress, &QDialog::accept);
        // The worker may finish while the dialog is being built, before accept is connected.
        // Without this second look exec would then wait for a signal already sent.
        if (!worker->isFinished())
            progress.exec();
    }
    // The dialog may close before the worker ends. Waiting here makes result complete before it is
    // read, and a QThread must not be destroyed while it runs.
    worker->wait();
    return result;
}
