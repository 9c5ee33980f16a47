#include "shell/MoveToHooks.h"

#include "results/DIRForm.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"
#include "tools/filesearch/FileVerificationLogic.h"

#include <QApplication>
#include <QWidget>

void InstallMoveToDialog() {
    // File Verification unloads itself once Apply ran, whether or not the file moved.
    FileVerificationLogic::SetMoveToHook([](const QString& path, QObject* owner) {
        QWidget* parent = qobject_cast<QWidget*>(owner);
        return DIRForm::Show(parent ? parent : QApplication::activeWindow(),
                             MoveCaller::FileVerification, path)
            .Applied();
    });
    DuplicateVerificationLogic::SetMoveToHook(
        [](DuplicateVerificationLogic& review, int row, const QString& path) {
            const FileIdentity identity =
                row >= 0 && row < review.RowCount() ? review.Rows()[size_t(row)].identity
                                                    : FileIdentity();
            const MoveToLogic done =
                DIRForm::Show(QApplication::activeWindow(), MoveCaller::DuplicateVerification,
                              path, row, identity);
            if (done.Moved())
                review.RelocateRow(row, done.NewFolder());
        });
}
