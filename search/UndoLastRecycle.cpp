// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/UndoLastRecycle.h"

#include "platform/PathCodec.h"
#include "platform/TrashRestorer.h"
#include "search/ProgressHost.h"
#include "search/UndoRecord.h"

#include <algorithm>

namespace {

// Puts the files of the last recycle back from the trash by working through the undo record line
// by line, and turns the outcome into text for the user. Each entry is marked as being restored
// before its file moves and as done once it is settled, so a stopped undo can be taken up again.
// Entries that may still succeed later are counted as kept, and damaged lines as unreadable;
// either count keeps the record in place. The summary holds file outcomes and problems apart, so
// that callers can show them separately or as one shortened text.
QString Quoted(const QByteArray& path) {
    return QLatin1Char('\'') + PathCodec::DisplayText(PathCodec::Decode(path)) + QLatin1Char('\'');
}

QString QuotedPath(const QString& path) {
    return QLatin1Char('\'') + PathCodec::DisplayText(path) + QLatin1Char('\'');
}

QString LeftAloneLine(TrashRestorer::Outcome outcome, const QByteArray& path, const QString& why) {
    switch (outcome) {
    case TrashRestorer::Outcome::PlaceTaken:
        return Quoted(path) + QStringLiteral(" was left in the trash: its place is taken.");
    case TrashRestorer::Outcome::FolderGone:
        return Quoted(path) + QStringLiteral(" was left in the trash: its folder is gone.");
    case TrashRestorer::Outcome::NotInTrash:
        return Quoted(path) + QStringLiteral(" is no longer in the trash.");
    case TrashRestorer::Outcome::Unreachable:
        return Quoted(path) +
               QStringLiteral(
                   " was left in the trash: the drive holding its trash is not mounted.");
    default:
        // The only line that uses why; the outcomes above explain themselves.
        return Quoted(path) + QStringLiteral(" could not be restored: ") + why + QLatin1Char('.');
    }
}

} // namespace

QString UndoSummary::FilesText() const {
    QString text = QString::number(restored) + QStringLiteral(" file(s) restored.");
    for (const QString& line : leftAlone)
        text += QLatin1Char('\n') + line;
    return text;
}

QStringList UndoSummary::ProblemLines() const {
    // The stored problems come first and the counts after them; Text relies on this order to pick
    // out the counts.
    QStringList lines = problems;
    if (kept > 0)
        lines << QString::number(kept) +
                     QStringLiteral(" file(s) stay in the trash and in the undo record; another "
                                    "undo tries them again.");
    if (unreadable > 0)
        lines << QString::number(unreadable) +
                     QStringLiteral(" line(s) of the undo record could not be read; what they "
                                    "name may still be in the trash.");
    return lines;
}

QString UndoSummary::Text(int maxNames) const {
    QString text = QString::number(restored) + QStringLiteral(" file(s) restored.");
    const QStringList named = leftAlone + problems;
    // A negative maxNames shows every line. With 3 files left alone, 2 problems and a limit of 4,
    // the 3 files and the first problem are shown, followed by "...and 1 more".
    const qsizetype shown =
        maxNames < 0 ? named.size() : std::min<qsizetype>(maxNames, named.size());
    for (qsizetype i = 0; i < shown; ++i)
        text += QLatin1Char('\n') + named[i];
    if (shown < named.size())
        text += QStringLiteral("\n...and ") + QString::number(named.size() - shown) +
                QStringLiteral(" more left as they were.");
    // Skipping as many lines as there are problems leaves just the kept and unreadable counts.
    // They are added after the limit was applied, so a short text still tells that something
    // remains.
    const QStringList counts = ProblemLines().mid(problems.size());
    for (const QString& line : counts)
        text += QLatin1Char('\n') + line;
    return text;
}

bool CanUndoLastRecycle() {
    return TheUndoRecord().HasEntries();
}

UndoSummary UndoLastRecycle() {
    UndoSummary summary;
    UndoRecord& record = TheUndoRecord();
    const QString path = record.Path();
    UndoRecordReader reader(path);
    // The first three states return before EndRun and before any file is touched. Missing leaves
    // hadRecord as it was, which tells a caller that there was nothing to undo, while the other
    // two set it and give a reason.
    switch (reader.state()) {
    case UndoRecordReader::State::Missing:
        return summary;
    case UndoRecordReader::State::Damaged:
        summary.hadRecord = true;
        summary.problems << QStringLiteral("The undo record ") + QuotedPath(path) +
                                QStringLiteral(" is damaged (") + reader.Problem() +
                                QStringLiteral("); it was left as it is.");
        return summary;
    case UndoRecordReader::State::NotOwner:
        summary.hadRecord = true;
        summary.problems << QStringLiteral("The undo record ") + QuotedPath(path) +
                                QStringLiteral(" belongs to another user; it was left as it is.");
        return summary;
    case UndoRecordReader::State::Open:
        break;
    }
    summary.hadRecord = true;
    // What this program trashes from now on starts a record of its own.
    record.EndRun();

    ProgressHost& host = TheProgress();
    host.ResetProgressStrip();
    // Ten blocks fill the strip, whatever the size of the record.
    const qint64 perBlock = std::max<qint64>(1, (reader.Size() + 9) / 10);
    qint64 nextBlock = perBlock;

    TrashRestorer restorer;
    // The line says so before the file moves: an undo stopped right after the move knows,
    // the next time, that the file in its place is the one it put there.
    restorer.SetBeforeMove([&reader] { reader.MarkRestoring(); });
    TrashedEntry e;
    // Next reports the kind of line and fills e, which is used only when that kind is Entry. The
    // other kinds are tallied and the loop goes on, so one damaged line does not stop the files
    // after it from being restored.
    for (UndoRecordReader::Line line; (line = reader.Next(e)) != UndoRecordReader::Line::End;) {
        if (line == UndoRecordReader::Line::Unreadable) {
            ++summary.unreadable;
            summary.problems << QStringLiteral("Line ") + QString::number(reader.LineNumber()) +
                                    QStringLiteral(" of the undo record is damaged.");
        } else if (line == UndoRecordReader::Line::Torn) {
            ++summary.unreadable;
            summary.problems << QStringLiteral("The undo record ends in an incomplete line: the "
                                               "file being trashed when the program stopped may "
                                               "still be in the trash.");
        } else if (line == UndoRecordReader::Line::Entry) {
            QString why;
            QByteArray target;
            const TrashRestorer::Outcome outcome =
                restorer.Restore(e, &why, &target, reader.Resuming());
            // The message names the place the restorer reported, or the original path when it
            // reported none.
            const QByteArray& shown = target.isEmpty() ? e.original : target;
            switch (outcome) {
            case TrashRestorer::Outcome::Restored:
            // AlreadyBack counts as restored too: the file is in its place, and the line must be
            // closed either way.
            case TrashRestorer::Outcome::AlreadyBack:
                ++summary.restored;
                reader.MarkDone();
                break;
            case TrashRestorer::Outcome::NotInTrash:
                // Certainly not ours to put back any more: the line is used up.
                summary.leftAlone << LeftAloneLine(outcome, shown, why);
                reader.MarkDone();
                break;
            // Not marked done, so the entry stays for another undo. Its line goes to problems and
            // not to leftAlone, which means ProblemLines shows it and FilesText does not.
            case TrashRestorer::Outcome::Unreachable:
                ++summary.kept;
                summary.problems << LeftAloneLine(outcome, shown, why);
                break;
            // Taken places, vanished folders and other failures may be cleared up by the user, so
            // these lines stay open as well and hold the record back from removal.
            default:
                ++summary.kept;
                summary.leftAlone << LeftAloneLine(outcome, shown, why);
                break;
            }
        }
        // A loop, because one long line can pass several block marks at once. The limit of 1500
        // stops the drawing, not the restoring.
        while (reader.Position() >= nextBlock && host.ProgressPosition() < 1500) {
            host.AddProgressBlock();
            nextBlock += perBlock;
        }
        host.Yield();
    }
    restorer.Finish();
    reader.Sync();
    // Used up only when nothing in it is left for another undo to try or to report.
    if (summary.kept == 0 && summary.unreadable == 0)
        reader.Remove();
    return summary;
}
