// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MoveToHooks.h"

#include "results/DIRForm.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"
#include "tools/filesearch/FileVerificationFields.h"

#include <QApplication>
#include <QWidget>

// An owner that is null or not a widget leaves the parent null, and the active window takes its
// place.
bool MoveReviewedFileWithDialog(RunRecord& run, const QString& path, QObject* owner) {
    // File Verification unloads itself once Apply ran, whether or not the file moved.
    QWidget* parent = qobject_cast<QWidget*>(owner);
    const FileVerificationFields& reviewed = FileVerificationPanel();
    // Row -1 says that no row of a duplicate set is involved, and the empty braces stand where
    // MoveDuplicateWithDialog passes its folder check.
    return DIRForm::Show(parent ? parent : QApplication::activeWindow(), run,
                         MoveCaller::FileVerification, path, -1, reviewed.Identity, {}, reviewed)
        .Applied();
}

void MoveDuplicateWithDialog(DuplicateVerificationLogic& review, int row, const QString& path) {
    // A row outside the list gets a blank identity: with three rows, 0 to 2 are looked up, while
    // -1 and 3 are not.
    const FileIdentity identity =
        row >= 0 && row < review.RowCount() ? review.Rows()[size_t(row)].identity : FileIdentity();
    const MoveToLogic done = DIRForm::Show(
        QApplication::activeWindow(), review.Run(), MoveCaller::DuplicateVerification, path, row,
        identity, [&review, row](const QString& folder) { return review.MayMoveTo(row, folder); });
    // The row is pointed at the new folder only after a real move; otherwise it keeps its old
    // place.
    if (done.Moved())
        review.RelocateRow(row, done.NewFolder());
}
