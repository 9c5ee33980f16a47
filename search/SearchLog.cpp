#include "search/SearchLog.h"

#include "search/ProgramFolder.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/FileInfo.h"
#include "search/HostMessages.h"
#include "search/PanelOptions.h"
#include "search/SearchHost.h"
#include "search/SearchState.h"
#include "search/SearchTexts.h"
#include "search/TextFormats.h"
#include "search/UndoRecord.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Room taken on the disk ahead of the lines, and the buffer written out when it is this full.
constexpr qint64 ReserveStep = 256 * 1024;
constexpr qsizetype BufferLimit = 64 * 1024;

struct LogWriter {
    int fd = -1;
    int lockFd = -1;
    QByteArray buffer;
    qint64 written = 0;  // bytes in the file
    qint64 reserved = 0; // bytes of the file's room reserved (fallocate, size kept)
    bool canReserve = true;
    bool failed = false;
    bool locked = false; // the last open found another run's lock
};

LogWriter& Log() {
    static LogWriter writer;
    return writer;
}

QString LockPath() {
    return ProgramFolder() + QStringLiteral("temp.lck");
}

// An advisory lock on a file of its own beside the log: the log itself is replaced by every
// run, and a lock on a removed file would guard nothing.
bool TakeLock(LogWriter& w) {
    if (w.lockFd >= 0)
        return true;
    const int fd = ::open(QFile::encodeName(LockPath()).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        w.locked = errno == EWOULDBLOCK;
        ::close(fd);
        return false;
    }
    w.lockFd = fd;
    return true;
}

void ReleaseLock(LogWriter& w) {
    if (w.lockFd >= 0)
        ::close(w.lockFd);
    w.lockFd = -1;
}

void Fail(LogWriter& w, int error) {
    if (w.failed)
        return;
    w.failed = true;
    w.buffer.clear();
    SearchState& s = TheSearch();
    s.CancelRequested = true;
    Tell(TheHost(),
         QStringLiteral("Tidymoor could not write the search log '") +
             PathCodec::DisplayText(SearchLogPath()) + QStringLiteral("': ") +
             QString::fromLocal8Bit(std::strerror(error)) +
             QStringLiteral(". The search was stopped; nothing more is removed."),
         MsgIcon::Critical);
}

bool WriteOut(LogWriter& w) {
    const char* data = w.buffer.constData();
    qsizetype left = w.buffer.size();
    while (left > 0) {
        const ssize_t n = ::write(w.fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Fail(w, n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        left -= n;
        w.written += n;
    }
    w.buffer.clear();
    return true;
}

// Whether the next `more` bytes have their room on the disk before they are taken, so a
// full disk shows at the line that does not fit, not at a later flush after removals it would
// have recorded.
bool Reserve(LogWriter& w, qint64 more) {
    const qint64 end = w.written + w.buffer.size() + more;
    if (end <= w.reserved)
        return true;
    if (!w.canReserve)
        return false;
    const qint64 target = end + ReserveStep;
    if (::fallocate(w.fd, FALLOC_FL_KEEP_SIZE, off_t(w.reserved), off_t(target - w.reserved)) ==
        0) {
        w.reserved = target;
        return true;
    }
    if (errno == EOPNOTSUPP || errno == ENOSYS)
        w.canReserve = false;
    return false;
}

// Reserved room past the end is given back.
void GiveBackRoom(LogWriter& w) {
    if (w.reserved > w.written && ::ftruncate(w.fd, off_t(w.written + 1)) == 0)
        if (::ftruncate(w.fd, off_t(w.written)) != 0) {
            // The file keeps a byte more room than it needs; nothing is lost.
        }
    w.reserved = 0;
}

// A checked option's criteria line: its name after one blank.
QString LogOption(const char* name) {
    return QStringLiteral(" ") + QLatin1String(name);
}

QString Shown(const QString& path) {
    return PathCodec::DisplayText(path);
}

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

QStringList FileSearchCriteriaLines(const FileSearchFields& f, const QString& folder) {
    QStringList lines;
    lines << QLatin1Char(' ') + f.FSFileTypes;
    lines << QLatin1Char(' ') + f.FSCriterion.chopped(qMin<qsizetype>(3, f.FSCriterion.size())) +
                 QLatin1Char(' ') + f.FSDate;
    if (!f.FSFileSize.isEmpty())
        lines << QStringLiteral(" larger than ") + f.FSFileSize + QStringLiteral(" bytes");
    lines << QStringLiteral(" search in ") + Shown(folder);
    if (f.FSHiddenFiles)
        lines << LogOption(IgnoreHiddenFilesText);
    if (f.FSHiddenDir)
        lines << LogOption(IgnoreHiddenFoldersText);
    return lines;
}

namespace {

QStringList DuplicateLines(const DuplicateSearchFields& d, const QString& searchIn) {
    QStringList lines;
    lines << QStringLiteral("DUPLICATE ") + d.DSTypes;
    lines << QStringLiteral(" search in ") + searchIn;
    if (d.DSIgnoreDIR)
        lines << LogOption(IgnoreHiddenFoldersText);
    if (d.DSIgnoreFile)
        lines << LogOption(IgnoreHiddenFilesText);
    if (d.DSSize)
        lines << LogOption(MatchingSizesText);
    if (d.DSVersion)
        lines << LogOption(MatchingVersionsText);
    return lines;
}

} // namespace

QStringList DuplicateCriteriaLines(const DuplicateSearchFields& d, const QString& folder) {
    return DuplicateLines(d, Shown(folder));
}

QStringList DuplicateSpanCriteriaLines(const DuplicateSearchFields& d, const QStringList& roots) {
    QString drives;
    for (const QString& root : roots)
        drives += Shown(root) + QStringLiteral("  ");
    return DuplicateLines(d, drives);
}

QStringList QuickCleanCriteria(const QuickCleanFields& q, const QString& patternText,
                               const QString& folder) {
    QStringList lines;
    lines << QStringLiteral("Remove files matching the following pattern(s):");
    if (!patternText.isEmpty())
        lines << patternText.chopped(patternText.endsWith(QLatin1Char(';')) ? 1 : 0);
    if (q.QuickCleanOptions[5])
        lines << QStringLiteral("Temporary Internet Files");
    if (q.QuickCleanOptions[6])
        lines << QStringLiteral("Zero Length Files");
    lines << QStringLiteral("Search in: ") + Shown(folder);
    if (q.QuickCleanOptions[8])
        lines << QStringLiteral("Files will be sent to the Recycle Bin.");
    return lines;
}

QStringList QuickCleanCriteriaLines(const QuickCleanFields& q, const QString& patternText,
                                    const QString& folder) {
    QStringList lines;
    for (const QString& line : QuickCleanCriteria(q, patternText, folder))
        lines << QLatin1Char(' ') + line;
    // The Recycle Bin line has always been written without the blank.
    if (q.QuickCleanOptions[8])
        lines.last().remove(0, 1);
    return lines;
}

QString LogHeaderLine(const QDateTime& launch) {
    return QStringLiteral("This Tidymoor search was made on ") + LogTimeText(launch);
}

bool OpenSearchLog(const QStringList& criteria, ResultsHeading heading, const QDateTime& launch) {
    // Every search starts here, so here a new removal run starts too.
    BeginRemovalRun();
    LogWriter& w = Log();
    CloseSearchLog();
    w.locked = false;
    w.failed = false;
    if (!TakeLock(w))
        return false;
    const QString path = SearchLogPath();
    const QByteArray name = QFile::encodeName(path);
    // A fresh file, not the old one emptied: a viewer that still holds the last log open
    // keeps reading that one whole.
    ::unlink(name.constData());
    w.fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (w.fd < 0) {
        ReleaseLock(w);
        return false;
    }
    w.written = w.reserved = 0;
    w.canReserve = true;
    w.buffer.clear();
    bool ok = WriteLines({LogHeaderLine(launch), QString(), QStringLiteral("Search Criteria:")});
    for (const QString& line : criteria)
        ok = ok && WriteLogLine(line);
    ok = ok && WriteLines({QString(),
                           heading == ResultsHeading::WithColon ? QStringLiteral("Search Results:")
                                                                : QStringLiteral("Search Results"),
                           QString()});
    return ok && FlushSearchLog();
}

bool SearchLogIsOpen() {
    return Log().fd >= 0;
}

QString EscapedLogText(const QString& text) {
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
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

bool WriteLogLine(const QString& line) {
    LogWriter& w = Log();
    if (w.fd < 0 || w.failed)
        return false;
    const QByteArray bytes = EscapedLogText(line).toUtf8() + "\r\n";
    const bool roomReserved = Reserve(w, bytes.size());
    w.buffer += bytes;
    // Without reserved room the line goes straight to the file, so a failure still shows at
    // the line that fails.
    return (roomReserved && w.buffer.size() < BufferLimit) || WriteOut(w);
}

bool FlushSearchLog() {
    LogWriter& w = Log();
    if (w.fd < 0)
        return true;
    return !w.failed && WriteOut(w);
}

bool SearchLogFailed() {
    return Log().failed;
}

bool SearchLogLocked() {
    return Log().locked;
}

QString SearchLogLockedText() {
    QString folder = ProgramFolder();
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return QStringLiteral("Another Tidymoor search is writing its log in ") +
           PathCodec::DisplayText(folder) + QLatin1Char('.');
}

QString SearchLogOpenFailureText() {
    if (SearchLogLocked())
        return SearchLogLockedText();
    return QStringLiteral("Tidymoor could not create the search log '") +
           PathCodec::DisplayText(SearchLogPath()) + QStringLiteral("'.");
}

void TellSearchLogOpenFailure(SearchHost& host) {
    Tell(host, SearchLogOpenFailureText(), MsgIcon::Critical);
}

QStringList LogSummaryLines() {
    const SearchState& s = TheSearch();
    return {QString::fromLatin1(TypeMatchesText) + QLatin1Char(' ') + NumberText(s.TypeMatchCount),
            QStringLiteral("Matching the search criteria: ") + NumberText(s.CriteriaMatchCount),
            QStringLiteral("Total space reclaimed: ") + NumberText(s.BytesReclaimed),
            QStringLiteral("Files removed: ") + NumberText(s.RemovedCount),
            QStringLiteral("Files ignored: ") + NumberText(s.IgnoredCount)};
}

bool WriteLogSummary() {
    if (!WriteLogLine(QString()))
        return false;
    for (const QString& line : LogSummaryLines())
        if (!WriteLogLine(line))
            return false;
    return true;
}

void CloseSearchLog() {
    // The search is over: what it removed is made durable and its trash entries recorded.
    // (The platform is asked itself: the removals flush this log, so the log must not depend
    // on them.)
    ThePlatform().FinishRemovals();
    LogWriter& w = Log();
    if (w.fd >= 0) {
        if (!w.failed)
            WriteOut(w);
        GiveBackRoom(w);
        ::close(w.fd);
        w.fd = -1;
    }
    w.buffer.clear();
    ReleaseLock(w);
}

bool DeleteSearchLog() {
    CloseSearchLog();
    LogWriter& w = Log();
    // Another run's log is that run's to keep.
    w.locked = false;
    if (!TakeLock(w) && w.locked)
        return true;
    const QString path = SearchLogPath();
    const bool removed = !QFile::exists(path) || QFile::remove(path);
    ReleaseLock(w);
    return removed;
}

bool LogVerifiedFile(VerifiedEntry form, VerifiedAction action) {
    if (form != VerifiedEntry::Whole && form != VerifiedEntry::ActionOnly)
        return true;
    bool ok = true;
    if (form == VerifiedEntry::Whole) {
        const FileVerificationFields& v = TheSearch().Panels.fileVerification;
        ok = WriteLines({QLatin1Char('#') + NumberText(TheSearch().CriteriaMatchCount + 1),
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
    static const char* const actionLines[] = {" ACTION: Ignored", " ACTION: Moved",
                                              " ACTION: Recycle Bin", " ACTION: Deleted",
                                              " ACTION: Cancel Search"};
    if (action <= ActionCancelSearch)
        ok = ok && WriteLogLine(QString::fromLatin1(actionLines[action]));
    return ok && WriteLines({QString(), QString()});
}

bool LogGridRow(qint64 row, const QString& path, const QString& sizeText, qint64 actualSpace) {
    return WriteLines({QLatin1Char('#') + NumberText(row + 1),
                       QLatin1Char(' ') + Shown(path).toLower(),
                       QStringLiteral(" File size: ") + sizeText,
                       QStringLiteral(" Actual space used: ") + NumberText(actualSpace)});
}

bool LogQuickCleanRemoval(const QString& path, qint64 size, qint64 actualSpace) {
    return WriteLines({QLatin1Char('#') + NumberText(TheSearch().CriteriaMatchCount + 1),
                       QStringLiteral("  ") + Shown(path),
                       QStringLiteral("  File Size:") + NumberText(size),
                       QStringLiteral("  Actual Space Used:") + NumberText(actualSpace)});
}

bool LogQuickCleanOutcome(bool removed) {
    return WriteLines(
        {removed ? QStringLiteral("  ACTION: Removed") : QStringLiteral("  ACTION: Access Denied"),
         QString()});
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
    return WriteLogLine((recycled ? QStringLiteral("    ACTION: Recycle Bin-")
                                  : QStringLiteral("    ACTION: Deleted-")) +
                        Shown(path));
}

bool LogMoveRecord(const QString& file, const QString& destinationFolder) {
    return WriteLines({QStringLiteral("    ACTION: Moved"),
                       QStringLiteral("        FILE: ") + Shown(file).toLower(),
                       QStringLiteral("        MOVED TO: ") + Shown(destinationFolder).toLower()});
}

bool LogCancelSearch() {
    return WriteLogLine(QStringLiteral(" ACTION: Cancel Search"));
}
