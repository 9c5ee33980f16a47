/*
 * Puts the files of the last removal run back from the trash and reports the outcome.
 * UndoLastRecycle copies the entries out of the undo record, discards the record, then hands the
 * entries to one TrashRestorer in the order they were recorded. A failed entry does not stop the
 * run: it becomes a line in UndoSummary, which Text later turns into the message.
 */
#include "search/UndoLastRecycle.h"

#include "platform/PathCodec.h"
#include "platform/TrashRestorer.h"
#include "search/SearchHost.h"
#include "search/SearchState.h"
#include "search/UndoRecord.h"

#include <algorithm>

namespace {

QString Quoted(const QByteArray& path) {
    return QLatin1Char('\'') + PathCodec::DisplayText(PathCodec::Decode(path)) + QLatin1Char('\'');
}

// The first three outcomes explain themselves, so why is used only for the remaining ones, where
// it gives the reason.
QString LeftAloneLine(TrashRestorer::Outcome outcome, const QByteArray& path, const QString& why) {
    switch (outcome) {
    case TrashRestorer::Outcome::PlaceTaken:
        return Quoted(path) + QStringLiteral(" was left in the trash: its place is taken.");
    case TrashRestorer::Outcome::FolderGone:
        return Quoted(path) + QStringLiteral(" was left in the trash: its folder is gone.");
    case TrashRestorer::Outcome::NotInTrash:
        return Quoted(path) + QStringLiteral(" is no longer in the trash.");
    default:
        return Quoted(path) + QStringLiteral(" could not be restored: ") + why + QLatin1Char('.');
    }
}

} // namespace

QString UndoSummary::Text(int maxNames) const {
    QString text = QString::number(restored) + QStringLiteral(" file(s) restored.");
    // A negative maxNames names them all; otherwise it is capped at the length of the list. With 5
    // files left alone and maxNames 2, two lines follow the count and then "...and 3 more left as
    // they were."
    const qsizetype named =
        maxNames < 0 ? leftAlone.size() : std::min<qsizetype>(maxNames, leftAlone.size());
    for (qsizetype i = 0; i < named; ++i)
        text += QLatin1Char('\n') + leftAlone[i];
    if (named < leftAlone.size())
        text += QStringLiteral("\n...and ") + QString::number(leftAlone.size() - named) +
                QStringLiteral(" more left as they were.");
    return text;
}

bool CanUndoLastRecycle() {
    return TheUndoRecord().HasEntries();
}

UndoSummary UndoLastRecycle() {
    UndoSummary summary;
    UndoRecord& record = TheUndoRecord();
    // Returning here leaves hadRecord false, which tells "nothing to undo" apart from an undo that
    // restored 0 files.
    if (!record.HasEntries())
        return summary;
    summary.hadRecord = true;
    // Has to be a copy taken before Discard, which deletes the file the entries are read from.
    const std::vector<TrashedEntry> entries = record.Entries();
    // Used up before anything moves: whatever happens below, the same run is not put back twice,
    // and a run that starts meanwhile records afresh.
    record.Discard();

    SearchHost& host = TheHost();
    SearchState& s = TheSearch();
    host.ClearProgressStrip();
    s.ProgressX = 0;
    // Ten blocks fill the strip, whatever the number of files.
    const size_t perBlock = std::max<size_t>(1, (entries.size() + 9) / 10);

    TrashRestorer restorer;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TrashedEntry& e = entries[i];
        QString why;
        const TrashRestorer::Outcome outcome = restorer.Restore(e, &why);
        if (outcome == TrashRestorer::Outcome::Restored)
            ++summary.restored;
        else
            summary.leftAlone << LeftAloneLine(outcome, e.original, why);
        // perBlock is rounded up, so at most ten blocks are drawn. 25 entries give (25 + 9) / 10 =
        // 3, with a block after files 3, 6 and so on to 24, eight in all; 4 entries give 1, a
        // block for each file.
        if ((i + 1) % perBlock == 0) {
            host.DrawProgressBlock(s.ProgressX);
            s.ProgressX += 150;
        }
        // Runs after each entry, restored or not, so a long undo gives the host its turn between
        // files.
        host.Yield();
    }
    restorer.Finish();
    return summary;
}
