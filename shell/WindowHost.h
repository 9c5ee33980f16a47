// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/MessageHost.h"
#include "search/ProgressHost.h"
#include "search/ReviewHost.h"

#include <QElapsedTimer>
#include <QPointer>

class FileVerification;
class ProgressStrip;
class QWidget;
class StatusLine;

// What the host draws on: the main window's own status line, progress strip and panels.
class HostWindow {
public:
    virtual ~HostWindow() = default;
    // The window dialogs and message boxes belong to.
    virtual QWidget& HostWidget() = 0;
    virtual StatusLine* Picture1() const = 0;
    virtual ProgressStrip* FloodFrame() const = 0;
    // The status line, through its remembered-text procedure.
    virtual void ShowMessage(const QString& text) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    // The live counters of the panels that show them.
    virtual void RefreshCounters() = 0;
};

// What the engine shows and asks while the window is up: a run's progress on the window's
// status strip and panels, the message boxes and the message form, and the review dialogs
// with Move To, Properties and Open With over them. It owns those dialogs; the window owns
// the panels.
class WindowHost : public ProgressHost, public MessageHost, public ReviewHost {
public:
    explicit WindowHost(HostWindow& window) : m_window(window) {}

    // ProgressHost
    void Yield() override;
    void Sleep(int milliseconds) override;
    void ShowWalkLine(const QString& text) override;
    void DrawProgressBlock(int x) override;
    void ClearProgressStrip() override;
    void RefreshCounters() override;
    void SetBusyCursor(bool busy) override;

    // MessageHost
    void ShowMessage(const QString& text) override;
    void Beep() override;
    MsgResult MessageBox(const MessageRequest& request) override;
    int AskMessageForm(const QString& text, const QString& tag) override;
    bool AskReplace(const QString& existingTarget, const QString& source) override;

    // ReviewHost
    void ReviewFile(RunRecord& run) override;
    void ReviewDuplicateSet(DuplicateVerificationLogic& review) override;
    bool HasMoveTo() override { return true; }
    bool MoveReviewedFile(RunRecord& run, const QString& path, QObject* owner) override;
    void MoveDuplicate(DuplicateVerificationLogic& review, int row, const QString& path) override;
    FileOpResult RunFileMove(const QString& path,
                             const std::function<FileOpResult(const CopyProgress&)>& move) override;
    void ShowOpenWith(const QString& path) override;
    void ShowProperties(const QString& path) override;

private:
    // The window that owns what a command opens: a review dialog when one is up.
    QWidget* WindowInFront();
    // Message boxes belong to the window once it is shown; before that they stand alone.
    QWidget* BoxParent();

    HostWindow& m_window;
    // The File Verification dialog of the last file reviewed, until it unloads itself.
    QPointer<FileVerification> m_fileVerification;
    QElapsedTimer m_sinceYield;
};
