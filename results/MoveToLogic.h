// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"
#include "search/SearchLog.h"

#include <QString>
#include <functional>

struct RunRecord;

// Who opened the Move To dialog. Each caller gets its own after-effects of a move.
enum class MoveCaller {
    ResultsGrid,          // the grid's Move button; row is the ResultTable row of the file
    FileVerification,     // the one-file review's Move button
    DuplicateVerification // the duplicate review's Move button; row is the dialog's row
};

// The Move To dialog's buttons without the dialog: the move itself, its log lines and the
// change to the results table, so tests press Apply by calling a function.
class MoveToLogic {
public:
    // run: the run whose match moves, which counts a file left where it was and, for the grid,
    // holds its row. identity: what the search saw of the source. Without one the grid's is
    // taken from its row. reviewed: what File Verification showed of the file, which its log
    // entry repeats.
    MoveToLogic(RunRecord& run, MoveCaller caller, const QString& source, int row = -1,
                const FileIdentity& identity = FileIdentity(),
                const VerifiedFileLabels& reviewed = {});

    // The folder text a moved file's folder becomes: a root keeps its own "/", any other
    // folder gets one.
    static QString NewFolderText(const QString& dirPath);

    // Moves the source into dirPath, the open folder as the folder list gives it ("/" or a
    // drive's root with its "/", any other folder without a final "/"). Returns whether the
    // dialog closes now: always, except after a failed move for the duplicate review, which
    // lets the user try another folder. A failed move writes nothing and changes nothing.
    bool Apply(const QString& dirPath);

    // Asked with the target folder ("/"-ended) before Apply moves anything; false leaves the
    // file where it is (the caller has told the user why) and the dialog open for another
    // folder.
    using MoveCheck = std::function<bool(const QString& folder)>;
    void SetCheck(MoveCheck check) { m_check = std::move(check); }

    MoveCaller Caller() const { return m_caller; }
    const QString& Source() const { return m_source; }
    int Row() const { return m_row; }
    // Apply was pressed at least once.
    bool Applied() const { return m_applied; }
    // The file is in NewFolder() now.
    bool Moved() const { return m_moved; }
    const QString& NewFolder() const { return m_newFolder; }

private:
    RunRecord* m_run;
    MoveCaller m_caller;
    QString m_source;
    int m_row;
    FileIdentity m_identity;
    VerifiedFileLabels m_reviewed;
    bool m_applied = false;
    bool m_moved = false;
    QString m_newFolder;
    MoveCheck m_check;
};
