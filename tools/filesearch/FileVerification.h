// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/filesearch/FileVerificationLogic.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <array>

class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;

// The File Verification dialog: the file the search has just found, its facts, and what to do
// with it. It shows FileVerificationPanel() and hands every click to
// FileVerificationLogic; the walk waits while it is up.
class FileVerification : public QDialog {
    Q_OBJECT
public:
    // run: the run whose matches it reviews, file after file.
    FileVerification(RunRecord& run, QWidget* parent);

    // Whether the dialog counts into run.
    bool Reviews(const RunRecord& run) const { return &m_logic.Run() == &run; }

    // Shows the file under review modally; returns once the dialog is hidden or unloaded.
    void Review();
    // Whether the last review ended by unloading the dialog (it must then not be used again).
    bool Unloaded() const { return m_unloaded; }

    QLabel* FileNameLabel = nullptr;
    QLabel* IconMan = nullptr;
    QLabel* FoldersIcon = nullptr;
    std::array<QLabel*, 10> Label1{};
    QLabel* AccessLabel = nullptr;
    QLabel* ModifiedLabel = nullptr;
    QLabel* CreatedLabel = nullptr;
    QLabel* SizeLabel = nullptr;
    QLabel* ActualLabel = nullptr;
    QLabel* AttributesLabel = nullptr;
    QLabel* FileTypeLabel = nullptr;
    QLabel* EXETypeLabel = nullptr;
    QLabel* VersionLabel = nullptr;
    std::array<QPushButton*, 6> VWButtons{};

    // The close box; Escape does the same.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void ShowFields();
    void PlaceOnScreen();
    void OnButton(int index);
    void Finish(FileVerificationLogic::Outcome outcome);
    void SetFileNameColour(QRgb colour);

    FileVerificationLogic m_logic;
    QButtonGroup* m_buttons = nullptr;
    QFrame* m_rows = nullptr;
    std::array<QLabel*, 9> m_values{};
    QPoint m_iconManHome;
    QPoint m_foldersIconHome;
    QImage m_background;
    bool m_unloaded = false;
};

// What the main window's ReviewFile does: shows the file under review, a match of run, in the
// File Verification dialog over parent, reusing the caller's dialog of the last file unless
// that one was unloaded or reviewed another run. dialog is the caller's hold on it: null while
// there is none.
void ShowFileVerification(QWidget* parent, RunRecord& run, QPointer<FileVerification>& dialog);
