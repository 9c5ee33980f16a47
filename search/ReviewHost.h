// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlatformTypes.h"

#include <QString>
#include <functional>

class DuplicateVerificationLogic;
class QObject;
struct RunRecord;

// The modal reviews a run stops in (File Verification, Duplicate Verification), the Move To
// dialog behind their Move buttons, and the windows a review opens over itself. Each call
// returns when its dialog is closed; without a screen nothing is shown and nothing moves.
class ReviewHost {
public:
    virtual ~ReviewHost() = default;

    // The one-at-a-time review of the current file (File Verification), a match of run.
    // Returns when the dialog is hidden or closed.
    virtual void ReviewFile(RunRecord& run) { (void)run; }
    // The Duplicate Verification dialog over one set of duplicates, shown modally. Returns when
    // the dialog is hidden (Next, Cancel, the set emptied) or closed.
    virtual void ReviewDuplicateSet(DuplicateVerificationLogic& review) { (void)review; }

    // The Move To dialog behind the review dialogs' Move buttons, which work only when the host
    // has one. For File Verification: shown modally for path, true when its Apply ran (it has
    // then logged the move, if the move happened). For Duplicate Verification: shown for the
    // file of row; after a successful move it logs the move and calls RelocateRow, after a
    // failed one it changes nothing.
    virtual bool HasMoveTo() { return false; }
    virtual bool MoveReviewedFile(RunRecord& run, const QString& path, QObject* owner) {
        (void)run;
        (void)path;
        (void)owner;
        return false;
    }
    virtual void MoveDuplicate(DuplicateVerificationLogic& review, int row, const QString& path) {
        (void)review;
        (void)row;
        (void)path;
    }
    // Runs the move of path; move does it, reporting a copy's progress through its argument.
    // A host with a window runs it on a worker thread, keeps the window responsive and shows
    // a progress window with Cancel when the copy takes long; the default runs it here.
    virtual FileOpResult RunFileMove(const QString& path,
                                     const std::function<FileOpResult(const CopyProgress&)>& move) {
        (void)path;
        return move({});
    }

    // The Open With dialog for a file without an associated program; returns at once.
    virtual void ShowOpenWith(const QString& path) { (void)path; }
    // The Properties of a file (the file manager's, or Tidymoor's own window); returns at once.
    virtual void ShowProperties(const QString& path) { (void)path; }
};

ReviewHost& TheReviews();
void SetReviewHost(ReviewHost* host); // nullptr restores the silent default
