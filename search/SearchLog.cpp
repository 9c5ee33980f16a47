// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchLog.h"

#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/FileInfo.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/ProgramFolder.h"
#include "search/RunRecord.h"
#include "search/SearchLogWriter.h"
#include "search/SearchTexts.h"
#include "search/TextFormats.h"
#include "search/UndoRecord.h"

#include <algorithm>
#include <cstring>

namespace {

// The run whose lines the open log takes; a failed write stops it.
RunRecord* loggedRun = nullptr;

// The run stops at a log that cannot take its lines: nothing is removed that the log would
// not record.
void StopOnLogFailure(int error) {
    // No run is named between OpenSearchLog and LogRun, so a failure while the header is written
    // has nothing to cancel and is only told.
    if (loggedRun)
        loggedRun->CancelRequested = true;
    Tell(TheMessages(),
         QStringLiteral("Tidymoor could not write the search log '") +
             PathCodec::DisplayText(SearchLogPath()) + QStringLiteral("': ") +
             QString::fromLocal8Bit(std::strerror(error)) +
             QStringLiteral(". The search was stopped; nothing more is removed."),
         MsgIcon::Critical);
}

// Built at the first call and shared by all the functions here; the writer gets StopOnLogFailure
// as the callback for its first failure.
SearchLogWriter& Log() {
    static SearchLogWriter writer(StopOnLogFailure);
    return writer;
}

// The name is appended without a separator, so ProgramFolder() has to end in a slash.
QString LockPath() {
    return ProgramFolder() + QStringLiteral("temp.lck");
}

QString Shown(const QString& path) {
    return PathCodec::DisplayText(path);
}

// Stops at the first line refused, so what reaches the log is a leading part of the list, never a
// list with gaps.
bool WriteLines(std::initializer_list<QString> lines) {
    for (const QString& line : lines)
        if (!WriteLogLine(line))
            return false;
    return true;
}

} // namespace

QString SearchLogPath() {
    return ProgramFolder() + QStringLiteral("temp.doc");
}

QString LogHeaderLine(const QDateTime& launch) {
    return QStringLiteral("This Tidymoor search was made on ") + LogTimeText(launch);
}

bool OpenSearchLog(const QStringList& criteria, ResultsHeading heading, const QDateTime& launch) {
    // Every search starts here, so here a new removal run starts too.
    BeginRemovalRun();
    // This also clears loggedRun, so LogRun has to be called after OpenSearchLog; a run named
    // earlier would be forgotten here.
    CloseSearchLog();
    if (!Log().Open(SearchLogPath(), LockPath()))
        return false;
    // From here ok carries the first failure along: each later step is skipped by the short
    // circuit, and the writer has already told the cause.
    bool ok = WriteLines({LogHeaderLine(launch), QString(), QStringLiteral("Search Criteria:")});
    for (const QString& line : criteria)
        ok = ok && WriteLogLine(line);
    ok = ok && WriteLines({QString(),
                           heading == ResultsHeading::WithColon ? QStringLiteral("Search Results:")
                                                                : QStringLiteral("Search Results"),
                           QString()});
    // Flushing now puts the heading block in the file before the search starts, so a log that
    // cannot be written shows here and not at the first entry.
    return ok && FlushSearchLog();
}

bool SearchLogIsOpen() {
    return Log().IsOpen();
}

QString EscapedLogText(const QString& text) {
    // Nearly every line has nothing to escape, and a path can be tens of kilobytes long.
    const auto plain = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7F; };
    // An empty text passes this test too and comes back as it is.
    if (std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u != 0x7F) {
            out += c;
        } else if (u == '\n') {
            out += QLatin1String("\\n");
        } else if (u == '\r') {
            out += QLatin1String("\\r");
        } else if (u == '\t') {
            out += QLatin1String("\\t");
        } else {
            // Two hex digits, zero padded and in lower case: character 1 becomes \x01 and 0x7F
            // becomes \x7f.
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

bool WriteLogLine(const QString& line) {
    SearchLogWriter& w = Log();
    // Nothing to encode for a log that takes no more lines.
    if (!w.IsOpen() || w.Failed())
        return false;
    // The line end is added after the escaping, so it is the only real CR LF in the line. An empty
    // text gives an empty line.
    return w.Append(EscapedLogText(line).toUtf8() + "\r\n");
}

bool FlushSearchLog() {
    return Log().Flush();
}

// The flag outlives CloseSearchLog; only the next successful or attempted open resets it.
bool SearchLogFailed() {
    return Log().Failed();
}

bool SearchLogReadyForRemoval() {
    // The longest entry written after its removal is a verified file's, eleven lines around a
    // path; with the summary it fits this.
    constexpr qint64 RoomAfterRemoval = 8 * 1024;
    // ReadyFor first writes out the buffer, then reserves these 8192 bytes past the end, so both
    // the earlier lines and the coming ones are covered.
    return Log().ReadyFor(RoomAfterRemoval);
}

bool SearchLogLocked() {
    return Log().Locked();
}

QString SearchLogLockedText() {
    QString folder = ProgramFolder();
    // The closing slash is dropped for display, but a folder that is just "/" keeps it, or the
    // message would name nothing.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return QStringLiteral("Another Tidymoor search is writing its log in ") +
           PathCodec::DisplayText(folder) + QLatin1Char('.');
}

QString SearchLogOpenFailureText() {
    // The flag belongs to the latest open or delete attempt, so this text has to be fetched before
    // another one resets it.
    if (SearchLogLocked())
        return SearchLogLockedText();
    return QStringLiteral("Tidymoor could not create the search log '") +
           PathCodec::DisplayText(SearchLogPath()) + QStringLiteral("'.");
}

void TellSearchLogOpenFailure(MessageHost& host) {
    Tell(host, SearchLogOpenFailureText(), MsgIcon::Critical);
}

QStringList LogSummaryLines(const RunCounters& c) {
    return {QString::fromLatin1(TypeMatchesText) + QLatin1Char(' ') + NumberText(c.TypeMatchCount),
            QStringLiteral("Matching the search criteria: ") + NumberText(c.CriteriaMatchCount),
            QStringLiteral("Total space reclaimed: ") + NumberText(c.BytesReclaimed),
            QStringLiteral("Files removed: ") + NumberText(c.RemovedCount),
            QStringLiteral("Files ignored: ") + NumberText(c.IgnoredCount)};
}

bool WriteLogSummary(const RunCounters& counters) {
    if (!WriteLogLine(QString()))
        return false;
    for (const QString& line : LogSummaryLines(counters))
        if (!WriteLogLine(line))
            return false;
    return true;
}

// Harmless when no log is open: the writer then has nothing to write out, though the removals are
// still finished and the undo record synced.
void CloseSearchLog() {
    // The search is over: what it removed is made durable and its trash entries recorded.
    // (The platform is asked itself: the removals flush this log, so the log must not depend
    // on them.)
    ThePlatform().FinishRemovals();
    SyncUndoRecord();
    // Closing writes out the buffer and can fail, so loggedRun is cleared only afterwards; that
    // last failure can still reach its run.
    Log().Close();
    loggedRun = nullptr;
}

void LogRun(RunRecord& run) {
    // Only the address is kept, so the run has to live until CloseSearchLog or the next LogRun.
    loggedRun = &run;
}

bool DeleteSearchLog() {
    // The log has to be closed first: this writes out what is left and releases our own lock,
    // which Remove then takes anew.
    CloseSearchLog();
    // Another run's log is that run's to keep.
    return Log().Remove(SearchLogPath(), LockPath());
}

bool LogVerifiedFile(VerifiedEntry form, VerifiedAction action, const RunCounters& counters,
                     const VerifiedFileLabels& labels) {
    // An unknown form counts as success, so the caller does not take its failure path for an entry
    // that was never meant to be written.
    if (form != VerifiedEntry::Whole && form != VerifiedEntry::ActionOnly)
        return true;
    bool ok = true;
    if (form == VerifiedEntry::Whole) {
        const VerifiedFileLabels& v = labels;
        // The number is one past the matches counted so far: with a count of 4 the entry is number
        // 5. The caller therefore has to raise the count after logging, not before.
        ok = WriteLines({QLatin1Char('#') + NumberText(counters.CriteriaMatchCount + 1),
                         QLatin1Char(' ') + Shown(v.FileNameLabel).toLower(),
                         QStringLiteral(" Last accessed on: ") + v.AccessLabel,
                         QStringLiteral(" Last modified on: ") + v.ModifiedLabel,
                         QStringLiteral(" Created on: ") + v.CreatedLabel,
                         QStringLiteral(" File size: ") + v.SizeLabel,
                         QStringLiteral(" Actual space used: ") + v.ActualLabel,
                         QStringLiteral(" Attributes: ") + v.AttributesLabel,
                         QStringLiteral(" File type: ") + v.FileTypeLabel,
                         QStringLiteral(" Executable type: ") + v.EXETypeLabel,
                         QStringLiteral(" Version: ") + v.VersionLabel});
    }
    // Indexed by the VerifiedAction value, so the order has to follow that enum; a new code needs
    // its text here and the bound below raised.
    static const char* const actionLines[] = {
        " ACTION: Ignored",      " ACTION: Moved",         " ACTION: Recycle Bin",
        " ACTION: Deleted",      " ACTION: Cancel Search", " ACTION: Changed since the search",
        " ACTION: Already gone",
    };
    if (action <= ActionAlreadyGone)
        ok = ok && WriteLogLine(QString::fromLatin1(actionLines[action]));
    // The two empty lines end the entry even when no action line was written.
    return ok && WriteLines({QString(), QString()});
}

bool LogGridRow(qint64 row, const QString& path, const QString& sizeText, qint64 actualSpace) {
    // Rows count from 0 and entries from 1, so row 0 is logged as number 1.
    return WriteLines({QLatin1Char('#') + NumberText(row + 1),
                       QLatin1Char(' ') + Shown(path).toLower(),
                       QStringLiteral(" File size: ") + sizeText,
                       QStringLiteral(" Actual space used: ") + NumberText(actualSpace)});
}

bool LogQuickCleanRemoval(qint64 number, const QString& path, qint64 size, qint64 actualSpace) {
    // The number is written as given, with nothing added, and the path keeps its case, unlike in a
    // grid row's entry.
    return WriteLines({QLatin1Char('#') + NumberText(number), QStringLiteral("  ") + Shown(path),
                       QStringLiteral("  File Size:") + NumberText(size),
                       QStringLiteral("  Actual Space Used:") + NumberText(actualSpace)});
}

bool LogQuickCleanOutcome(QuickCleanAction action) {
    // The text for AccessDenied is the starting value, so that case only breaks; a value outside
    // the enum would read the same.
    const char* text = "  ACTION: Access Denied";
    switch (action) {
    case QuickCleanAction::Removed:
        text = "  ACTION: Removed";
        break;
    case QuickCleanAction::AccessDenied:
        break;
    case QuickCleanAction::Changed:
        text = "  ACTION: Changed since the search";
        break;
    case QuickCleanAction::Gone:
        text = "  ACTION: Already gone";
        break;
    }
    // The empty line closes the entry that LogQuickCleanRemoval began, so the two calls belong
    // together in that order.
    return WriteLines({QString::fromLatin1(text), QString()});
}

bool LogDuplicateGroup(qint64 number) {
    return WriteLogLine(QLatin1Char('#') + NumberText(number));
}

bool LogDuplicateMember(const QString& path, const QString& version, qint64 size,
                        const QVariant& lastAccessDay) {
    // The euro sign stands where the Western code page has character 128.
    return WriteLines(
        {QStringLiteral("  \u20AC") + Shown(path).toLower(),
         QStringLiteral("              Version: ") + version,
         QStringLiteral("              File Size:") + NumberText(size),
         QStringLiteral("              Last Accessed:") + DayValueText(lastAccessDay)});
}

bool LogDuplicateAction(bool recycled, const QString& path) {
    // Action and path share one line here, and the path keeps its case, while LogDuplicateMember
    // writes it in lower case.
    return WriteLogLine((recycled ? QStringLiteral("    ACTION: Recycle Bin-")
                                  : QStringLiteral("    ACTION: Deleted-")) +
                        Shown(path));
}

bool LogMoveRecord(const QString& file, const QString& destinationFolder) {
    return WriteLines({QStringLiteral("    ACTION: Moved"),
                       QStringLiteral("        FILE: ") + Shown(file).toLower(),
                       QStringLiteral("        MOVED TO: ") + Shown(destinationFolder).toLower()});
}

bool LogMoveRefused(const QString& file, VerifiedAction reason) {
    // Every reason but ActionAlreadyGone is logged as changed since the search.
    return WriteLines({reason == ActionAlreadyGone
                           ? QStringLiteral("    ACTION: Already gone")
                           : QStringLiteral("    ACTION: Changed since the search"),
                       QStringLiteral("        FILE: ") + Shown(file).toLower()});
}

bool LogCancelSearch() {
    // The same words as the action line of LogVerifiedFile, but without the two empty lines after
    // it.
    return WriteLogLine(QStringLiteral(" ACTION: Cancel Search"));
}
