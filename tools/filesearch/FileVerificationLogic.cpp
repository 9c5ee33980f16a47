// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/filesearch/FileVerificationLogic.h"

#include "platform/Platform.h"
#include "results/RefusalAction.h"
#include "search/FileInfo.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/OpenNotice.h"
#include "search/RemoveFile.h"
#include "search/ReviewHost.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "tools/filesearch/FileVerificationFields.h"

namespace {

// Carries out the user's choice for the file in FileVerificationPanel() and answers with an
// Outcome that tells the dialog to stay, hide or unload. Recycle and Delete both go through
// Remove, while Move and Cancel finish through Unload. The counters, the cancel request and the
// flag that arms the access-day restore live in the shared RunRecord. Explore arms that flag, and
// each way of finishing with the file clears it, so it does not reach the next one.
const QString& ReviewedPath() {
    return FileVerificationPanel().Path;
}

} // namespace

FileVerificationLogic::Outcome FileVerificationLogic::PressButton(int index) {
    switch (index) {
    case 0:
        return Ignore();
    case 1:
        return Explore();
    case 2:
        return Move();
    case 3:
        return Recycle();
    case 4:
        return Delete();
    case 5:
        return Cancel();
    default:
        return Outcome::Stay;
    }
}

// Acts only when Explore armed the flag and the tag really holds a QDate; for a text tag such as "
// Unknown" there is no day to put back, and only the flag is cleared.
void FileVerificationLogic::RestorePendingAccessDate() {
    const QVariant& day = FileVerificationPanel().AccessLabelTag;
    if (m_run.RestoreAccessDate && day.typeId() == QMetaType::QDate)
        PutBackAccessDate(ReviewedPath(), day.toDate(), m_run.RestoreAccessDate);
    // The restore belongs to this file: left armed, it would stamp the next file shown,
    // which the user never opened.
    m_run.RestoreAccessDate = false;
}

FileVerificationLogic::Outcome FileVerificationLogic::Ignore() {
    // Counted before logging, because the log entry is given the counters and should include this
    // file.
    ++m_run.Counters.IgnoredCount;
    RestorePendingAccessDate();
    LogVerifiedFile(VerifiedEntry::Whole, ActionIgnored, m_run.Counters, FileVerificationPanel());
    return Outcome::Hide;
}

FileVerificationLogic::Outcome FileVerificationLogic::Explore() {
    const QString& path = ReviewedPath();
    if (ThePlatform().OpenAssociated(path) == OpenResult::NoProgram)
        TheReviews().ShowOpenWith(path);
    // Armed whatever the opening gave, and the dialog stays: the day is put back only when the
    // user finishes with the file, since it may be opened several times before that.
    m_run.RestoreAccessDate = true;
    return Outcome::Stay;
}

FileVerificationLogic::Outcome FileVerificationLogic::Move() {
    ReviewHost& host = TheReviews();
    if (!host.HasMoveTo())
        return Outcome::Stay;
    // The log is tested first, so after a log failure the host is not asked to move anything. A
    // move that reports false leaves the file under review with nothing counted.
    if (SearchLogFailed() || !host.MoveReviewedFile(m_run, ReviewedPath(), m_owner))
        return Outcome::Stay;
    Unload();
    return Outcome::Unload;
}

// Books a completed removal with the actual space used, not the file's length. The restore is only
// disarmed, not carried out, as the file is no longer at its path.
void FileVerificationLogic::Removed() {
    m_run.Counters.BytesReclaimed += FileVerificationPanel().ActualLabelTag;
    ++m_run.Counters.RemovedCount;
    m_run.RestoreAccessDate = false;
}

FileVerificationLogic::Outcome FileVerificationLogic::Remove(RemoveOperation operation) {
    // A log that could not be written has stopped the search: nothing more is removed.
    if (SearchLogFailed())
        return Outcome::Stay;
    // Identity is what the walk saw of the file, so the removal is tied to that file and not
    // merely to whatever now has its path.
    const RemoveStatus status = RemoveFile(ReviewedPath(), QString(), operation,
                                           FileVerificationPanel().Identity, m_run.Counters);
    if (status == RemoveStatus::LeftAlone || status == RemoveStatus::Gone) {
        // Not the file the user was shown: it counts as ignored and the search goes on, and
        // the log says why it is still there.
        ++m_run.Counters.IgnoredCount;
        // Must come before the dialog hides: the file may have been opened with Explore and then
        // refused, and its flag would otherwise stay armed.
        RestorePendingAccessDate();
        LogVerifiedFile(VerifiedEntry::Whole, RefusalAction(status), m_run.Counters,
                        FileVerificationPanel());
        return Outcome::Hide;
    }
    // Any other failure keeps the same file on screen with no count and no log entry made here, so
    // the user can choose again.
    if (status != RemoveStatus::Done)
        return Outcome::Stay;
    Removed();
    LogVerifiedFile(VerifiedEntry::Whole,
                    operation == RemoveOperation::Recycle ? ActionRecycled : ActionDeleted,
                    m_run.Counters, FileVerificationPanel());
    return Outcome::Hide;
}

FileVerificationLogic::Outcome FileVerificationLogic::Recycle() {
    return Remove(RemoveOperation::Recycle);
}

FileVerificationLogic::Outcome FileVerificationLogic::Delete() {
    FlushSearchLog();
    // The question is asked only while the warning preference is on; answer 2 returns to the
    // dialog with the file untouched.
    if (ThePreferences().ShowRemoveWarning && AskRemoveFilePermanently(TheMessages()) == 2)
        return Outcome::Stay;
    return Remove(RemoveOperation::Delete);
}

FileVerificationLogic::Outcome FileVerificationLogic::Cancel() {
    FlushSearchLog();
    if (!AskCancelSearch(TheMessages()))
        return Outcome::Stay;
    // Logged only after the user has confirmed; a declined question leaves the run and the file as
    // they were.
    LogVerifiedFile(VerifiedEntry::Whole, ActionCancelSearch, m_run.Counters,
                    FileVerificationPanel());
    m_run.CancelRequested = true;
    Unload();
    return Outcome::Unload;
}

// Writes no log entry itself, so a caller that wants one, as Cancel does, must write its own.
void FileVerificationLogic::Unload() {
    ++m_run.Counters.IgnoredCount;
    RestorePendingAccessDate();
}

void FileVerificationLogic::OpenFolder() {
    const QString& folder = FileVerificationPanel().Folder;
    TellFolderNotOpened(folder, ThePlatform().OpenAssociated(folder));
}

void FileVerificationLogic::ShowProperties() {
    TheReviews().ShowProperties(ReviewedPath());
}

QString FileVerificationLogic::ButtonHint(int index) {
    static const char* const hints[] = {
        "Click here to ingore this file and continue search.",
        "Click here to view the current file.",
        "Click here to move this file to a different location.",
        "Click here to send this file to the Recycle Bin.",
        "Click here to permanently remove this file.",
        "Click here to cancel the search.",
    };
    // The bounds must match the six entries above: 0 to 5 index the table, anything else gives an
    // empty hint.
    if (index < 0 || index > 5)
        return QString();
    return QString::fromLatin1(hints[index]);
}
