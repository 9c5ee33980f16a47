// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"
#include "search/GridFill.h"
#include "search/PanelId.h"
#include "search/ToolbarModes.h"

#include <QDate>
#include <QString>
#include <functional>

class DuplicateVerificationLogic;
class QObject;

// Message box answers, numbered as the program has always numbered them.
enum class MsgResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };

struct MessageRequest {
    QString text;
    QString title = "Tidymoor";
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    MsgResult defaultButton = MsgResult::Ok;
};

// Everything the engine must show or ask goes through this one interface. The main window
// implements it; tests script it; a command-line run uses a host without a screen. The
// defaults do nothing and answer with the default button, so a host overrides only what it
// can show.
class SearchHost {
public:
    virtual ~SearchHost() = default;

    // Lets the event loop run. Called often during a walk: implementations decide how often
    // it is really worth a pass of the event loop.
    virtual void Yield() {}
    virtual void Sleep(int milliseconds);
    virtual void Beep() {}

    // The status line, through its remembered-text procedure.
    virtual void ShowMessage(const QString& text) { (void)text; }
    // The walk's "Checking" line, written straight onto the status strip.
    virtual void ShowWalkLine(const QString& text) { (void)text; }
    virtual void DrawProgressBlock(int x) { (void)x; }
    virtual void ClearProgressStrip() {}
    // The live counters of the summary and Disk Information panels.
    virtual void RefreshCounters() {}
    virtual void SetBusyCursor(bool busy) { (void)busy; }

    virtual MsgResult MessageBox(const MessageRequest& request) { return request.defaultButton; }
    // The Yes/No message form with its "Always display this message" box; tag "1" to "4".
    // Returns the answer (1 Yes, 2 No); a host that shows the form also leaves it in
    // MessageAnswer, where the form's own buttons put it. Without a screen the answer is Yes.
    virtual int AskMessageForm(const QString& text, const QString& tag);

    // A panel's fields were reset; widgets showing them should follow.
    virtual void PanelReset(PanelId panel) { (void)panel; }

    // The main window: which panel is in front, the toolbar mode, and the results grid filled
    // from ResultTable.
    virtual void ShowPanel(PanelId panel) { (void)panel; }
    virtual void SetToolbarMode(ToolbarModeCode mode) { (void)mode; }
    // The toolbar mode last applied, for a step that applies it again; a host without a
    // toolbar stays idle.
    virtual ToolbarModeCode ToolbarMode() const { return ToolbarModeCode::Idle; }
    virtual void ShowResultsGrid(GridFill fillMode) { (void)fillMode; }
    // Hides a panel of the work area; what lies beneath shows again.
    virtual void HidePanel(PanelId panel) { (void)panel; }

    // The one-at-a-time review of the current file (File Verification). Returns when the
    // dialog is hidden or closed.
    virtual void ReviewFile() {}
    // Whether the window has a results grid to show a grid search's matches in; without one a
    // grid search ends on the summary panel like a one-at-a-time search.
    virtual bool ResultsGridAvailable() { return false; }
    // The groups file has changed: the three file-type fields' lists are emptied and filled
    // again from it. Their texts and tags have already been emptied in the panels' fields.
    virtual void RefillFileTypes() {}

    // A move found a file of the same name in its target folder: true replaces it. The
    // default keeps the existing file.
    virtual bool AskReplace(const QString& existingTarget, const QString& source) {
        (void)existingTarget;
        (void)source;
        return false;
    }

    // Runs the move of path; move does it, reporting a copy's progress through its argument.
    // A host with a window runs it on a worker thread, keeps the window responsive and shows
    // a progress window with Cancel when the copy takes long; the default runs it here.
    virtual FileOpResult RunFileMove(const QString& path,
                                     const std::function<FileOpResult(const CopyProgress&)>& move) {
        (void)path;
        return move({});
    }

    // A match was appended to ResultTable as row `row`, with `day` the day its date column
    // shows (invalid when unknown); FindData and the current-file fields still describe it.
    // The command line's dry run prints it at once.
    virtual void ResultRowAdded(int row, const QDate& day) {
        (void)row;
        (void)day;
    }
    // A host that only passes the matches on (the command line's dry run) keeps no table: the
    // matcher then calls ResultRowAdded with row -1 and appends nothing.
    virtual bool StreamsResultRows() { return false; }

    // The Duplicate Verification dialog over one set of duplicates, shown modally. Returns when
    // the dialog is hidden (Next, Cancel, the set emptied) or closed.
    virtual void ReviewDuplicateSet(DuplicateVerificationLogic& review) { (void)review; }
    // The Move To dialog behind the review dialogs' Move buttons, which work only when the host
    // has one. For File Verification: shown modally for path, true when its Apply ran (it has
    // then logged the move, if the move happened). For Duplicate Verification: shown for the
    // file of row; after a successful move it logs the move and calls RelocateRow, after a
    // failed one it changes nothing.
    virtual bool HasMoveTo() { return false; }
    virtual bool MoveReviewedFile(const QString& path, QObject* owner) {
        (void)path;
        (void)owner;
        return false;
    }
    virtual void MoveDuplicate(DuplicateVerificationLogic& review, int row, const QString& path) {
        (void)review;
        (void)row;
        (void)path;
    }
    // The Open With dialog for a file without an associated program; returns at once.
    virtual void ShowOpenWith(const QString& path) { (void)path; }
    // The Properties of a file (the file manager's, or Tidymoor's own window); returns at once.
    virtual void ShowProperties(const QString& path) { (void)path; }
};

SearchHost& TheHost();
void SetHost(SearchHost* host); // nullptr restores the silent default
