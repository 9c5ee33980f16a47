// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/MoveToLogic.h"

#include <QDialog>
#include <array>

class FolderList;
class QButtonGroup;
class QComboBox;
class QFrame;
class QPushButton;

// The Move To dialog ("Move To..."): a drive list, a folder list and Apply / Cancel. It moves
// one file into the open folder and tells its caller what happened; the move, its log lines and
// the results table's row are MoveToLogic's.
//
// The callers:
//  - the results grid: Show(..., MoveCaller::ResultsGrid, path, table row), then refill the
//    grid when Moved();
//  - the File Verification dialog: through its host's MoveReviewedFile, which the shell answers
//    with this dialog; the dialog unloads itself when Applied() (the move is logged with its
//    full entry);
//  - the Duplicate Verification dialog: through its host's MoveDuplicate, likewise; the shell
//    relocates the row when Moved().
class DIRForm : public QDialog {
    Q_OBJECT
public:
    DIRForm(RunRecord& run, MoveCaller caller, const QString& source, int row, QWidget* parent,
            const FileIdentity& identity = FileIdentity(), const VerifiedFileLabels& reviewed = {});

    // Shows the dialog modally for source, a match of run, and returns once it is closed.
    // identity and reviewed: what the search saw of the source and what File Verification
    // showed of it (see MoveToLogic); check: asked before each move (MoveToLogic::SetCheck).
    static MoveToLogic Show(QWidget* parent, RunRecord& run, MoveCaller caller,
                            const QString& source, int row = -1,
                            const FileIdentity& identity = FileIdentity(),
                            MoveToLogic::MoveCheck check = {},
                            const VerifiedFileLabels& reviewed = {});

    // The drive list's change: the folder list goes to the chosen drive, or the drive list
    // back to the folder list's drive when the chosen one cannot be read.
    void Drive1_Change();
    // 0 Apply, 1 Cancel.
    void MoveButtons_Click(int index);
    // The open folder as the folder list gives it: a drive's root with its "/", any other
    // folder without a final "/".
    QString Dir1Path() const;

    const MoveToLogic& Logic() const { return m_logic; }

    QComboBox* Drive1 = nullptr;
    FolderList* Dir1 = nullptr;
    std::array<QFrame*, 2> Line1{};
    std::array<QPushButton*, 2> MoveButtons{};

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FillDrives();
    int DriveIndexOf(const QString& root) const;

    MoveToLogic m_logic;
    QButtonGroup* m_buttons = nullptr;
    QString m_root;
};

// The question a move asks before it replaces a file of the same name in the target folder:
// true replaces it. The host's AskReplace shows it over the window in front.
bool AskReplaceFile(QWidget* parent, const QString& existingTarget, const QString& source);

// Its text, with each file's size and last change.
QString ReplaceQuestionText(const QString& existingTarget, const QString& source);
