// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/RemoveFile.h"

#include "platform/FileIdentity.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/ReviewHost.h"
#include "search/RunCounters.h"
#include "search/SearchLog.h"
#include "search/UndoRecord.h"

#include <optional>

namespace {

void Tell(const QString& text, MsgIcon icon, const QString& title = QStringLiteral("Tidymoor")) {
    // Whatever the log holds so far is on the disk before the user is asked to look.
    FlushSearchLog();
    ::Tell(TheMessages(), text, icon, title);
}

// The desktop tells the user when a trash or a move fails; without it the user would see the
// file simply stay where it was. A declined replace is the user's own answer and needs none.
void ReportFailure(const QString& before, const QString& path, const QString& after,
                   const FileOpResult& result,
                   const QString& title = QStringLiteral("Tidymoor")) {
    QString text = before + PathCodec::DisplayText(path) + after;
    if (!result.message.isEmpty())
        text += QStringLiteral("\n\n") + result.message;
    Tell(text, MsgIcon::Critical, title);
}

// Changed and Gone are the same answer for every operation: nothing was touched.
// detail: the platform's reason is worth telling (a move whose source changed mid-copy).
std::optional<RemoveStatus> NotTheFoundFile(const QString& path, const FileOpResult& result,
                                            RunCounters& counters, bool detail = false) {
    if (result.code == FileOpResult::Changed) {
        ++counters.NotRemovedCount;
        QString text = ChangedSinceSearchText(path);
        if (detail && !result.message.isEmpty())
            text += QStringLiteral("\n\n") + result.message;
        Tell(text, MsgIcon::Information);
        return RemoveStatus::LeftAlone;
    }
    if (result.code == FileOpResult::Gone) {
        Tell(AlreadyGoneText(path), MsgIcon::Information);
        return RemoveStatus::Gone;
    }
    return std::nullopt;
}

} // namespace

QString ChangedSinceSearchText(const QString& path) {
    return QLatin1Char('\'') + PathCodec::DisplayText(path) +
           QStringLiteral("' has changed since the search and was left alone.");
}

QString AlreadyGoneText(const QString& path) {
    return QLatin1Char('\'') + PathCodec::DisplayText(path) + QStringLiteral("' is already gone.");
}

RemoveStatus RemoveFile(const QString& path, const QString& destination, RemoveOperation operation,
                        RunCounters& counters) {
    return RemoveFile(path, destination, operation, FileIdentity(), counters);
}

RemoveStatus RemoveFile(const QString& path, const QString& destination, RemoveOperation operation,
                        const FileIdentity& identity, RunCounters& counters) {
    Platform& platform = ThePlatform();
    // A file goes only once its entry is in the log file and the rest of the entry has its
    // room: a run killed, out of disk or at its file size limit never leaves a removal the log
    // does not hold. The failure has stopped the run and told the user why.
    if (!SearchLogReadyForRemoval()) {
        ++counters.NotRemovedCount;
        return RemoveStatus::Failed;
    }
    switch (operation) {
    case RemoveOperation::Recycle: {
        const FileOpResult result = MoveToTrashRecorded(path, identity);
        if (result.ok())
            return RemoveStatus::Done;
        if (const auto status = NotTheFoundFile(path, result, counters))
            return *status;
        ++counters.NotRemovedCount;
        ReportFailure(QStringLiteral("Could not send '"), path,
                      QStringLiteral("' to the Recycle Bin."), result);
        return RemoveStatus::Failed;
    }
    case RemoveOperation::Delete: {
        const FileOpResult result = platform.DeleteFile(path, identity);
        if (result.ok())
            return RemoveStatus::Done;
        if (const auto status = NotTheFoundFile(path, result, counters))
            return *status;
        ++counters.NotRemovedCount;
        ReportFailure(QStringLiteral("Could not remove '"), path, QStringLiteral("'."), result,
                      QStringLiteral("Access Denied"));
        return RemoveStatus::Failed;
    }
    case RemoveOperation::Move: {
        const ReplaceQuestion ask = [](const QString& existing, const QString& source) {
            FlushSearchLog();
            return TheMessages().AskReplace(existing, source);
        };
        // A copy to another drive runs where the host can show its progress and a Cancel.
        const FileOpResult result =
            TheReviews().RunFileMove(path, [&](const CopyProgress& progress) {
                return platform.MoveFile(path, destination, ask, identity, progress);
            });
        if (result.ok()) {
            // Moved whole, but an extended attribute or ACL the target cannot hold is lost:
            // the user should know which.
            if (!result.message.isEmpty())
                Tell(QStringLiteral("'") + PathCodec::DisplayText(path) +
                         QStringLiteral("' was moved; ") + result.message + QLatin1Char('.'),
                     MsgIcon::Information);
            return RemoveStatus::Done;
        }
        if (const auto status = NotTheFoundFile(path, result, counters, true))
            return *status;
        if (result.code == FileOpResult::Failed)
            ReportFailure(QStringLiteral("Could not move '"), path, QStringLiteral("'."), result);
        return RemoveStatus::Failed;
    }
    }
    // A code that names no operation did nothing, and must not be counted as removed.
    ++counters.NotRemovedCount;
    return RemoveStatus::Failed;
}

void FinishRemovals() {
    ThePlatform().FinishRemovals();
    SyncUndoRecord();
}
