// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/ScriptOutput.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/FileInfo.h"
#include "search/RunRecord.h"
#include "search/SearchHost.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "search/StartFolder.h"
#include "search/TextFormats.h"
#include "tools/quickclean/QuickClean.h"

#include <QCalendar>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteLine(QIODevice& device, const QString& line) {
    device.write(line.toUtf8() + '\n');
}

// Every line on standard error says whose it is: a script's log gathers many programs'. The
// blank lines that part a message box's paragraphs would come out as a bare prefix.
void WriteErrorLines(QIODevice& err, const QString& text) {
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        WriteLine(err, QStringLiteral("tidymoor: ") + line);
}

bool NeedsEscape(char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == '\\' || u < 0x20 || u == 0x7F;
}

// Eight bytes at a time, since this runs over every listed path: does any byte need an escape?
bool AnyNeedsEscape(const char* p, qsizetype n) {
    constexpr quint64 Ones = ~quint64(0) / 255;
    constexpr quint64 Highs = Ones * 0x80;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 x;
        std::memcpy(&x, p + i, 8);
        const quint64 below = (x - Ones * 0x20) & ~x & Highs;
        const quint64 del = x ^ (Ones * 0x7F);
        const quint64 backslash = x ^ (Ones * '\\');
        if (below | ((del - Ones) & ~del & Highs) | ((backslash - Ones) & ~backslash & Highs))
            return true;
    }
    for (; i < n; ++i)
        if (NeedsEscape(p[i]))
            return true;
    return false;
}

// Does the text hold a byte the file system gave that is no UTF-8 (kept as U+DC80..U+DCFF)?
bool HoldsKeptBytes(const QString& text) {
    constexpr quint64 Lanes = 0x0001000100010001ULL;
    const ushort* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 x;
        std::memcpy(&x, p + i, 8);
        const quint64 z = (x & (Lanes * 0xFF80)) ^ (Lanes * 0xDC80);
        if ((z - Lanes) & ~z & (Lanes * 0x8000))
            return true;
    }
    for (; i < n; ++i)
        if ((p[i] & 0xFF80) == 0xDC80)
            return true;
    return false;
}

void AppendEscaped(QByteArray& out, QByteArrayView bytes) {
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (NeedsEscape(c)) {
            out += '\\';
            out += char('0' + ((u >> 6) & 7));
            out += char('0' + ((u >> 3) & 7));
            out += char('0' + (u & 7));
        } else {
            out += c;
        }
    }
}

// A name's bytes as the file system gave them, escaped as AppendListedPath escapes them.
void AppendListedBytes(QByteArray& out, QByteArrayView bytes) {
    if (!AnyNeedsEscape(bytes.data(), bytes.size()))
        out.append(bytes);
    else
        AppendEscaped(out, bytes);
}

// A path as bytes, with control characters and the backslash escaped, so that one match is
// always one line of the listing whatever its name holds; appended to out.
void AppendListedPath(QByteArray& out, const QString& path) {
    // Nearly every path is valid text with nothing to escape: it is encoded straight into the
    // listing, with no array of its own.
    if (!HoldsKeptBytes(path)) {
        const qsizetype start = out.size();
        QStringEncoder utf8(QStringEncoder::Utf8);
        out.resize(start + utf8.requiredSpace(path.size()));
        char* end = utf8.appendToBuffer(out.data() + start, path);
        out.resize(end - out.constData());
        if (!AnyNeedsEscape(out.constData() + start, out.size() - start))
            return;
        out.resize(start);
    }
    AppendEscaped(out, PathCodec::Encode(path));
}

// The host of a run without a screen: questions take their default answer, messages go to
// standard error, and nothing waits for the eye.
class ConsoleHost : public SearchHost {
public:
    ConsoleHost(QIODevice& out, QIODevice& err, bool listing, ListFormat format,
                const QString& folder)
        : m_out(out), m_err(err), m_listing(listing), m_format(format) {
        if (!m_listing)
            return;
        m_lines.reserve(LinesBufferSize + 4096);
        if (m_format == ListFormat::Json) {
            m_lines += '{';
            ScriptOutput::AppendJsonPath(m_lines, QLatin1StringView("folder"), folder);
            m_lines += ",\"files\":[";
        }
    }
    ~ConsoleHost() override { Finish(); }

    // The command line shows no walk line: making one per folder was a good part of the work
    // of a dry run that matches few files.
    bool ShowsWalkLine() const override { return false; }
    void Sleep(int) override {}
    MsgResult MessageBox(const MessageRequest& request) override {
        // What was listed before the message comes out before it.
        Flush();
        WriteErrorLines(m_err, request.text);
        return request.defaultButton;
    }
    // The dry run prints each match as it comes and keeps none. The lines gather in one
    // buffer of bounded size, so the listing costs a write per megabyte rather than one per
    // file.
    void List(const FoundFile& file, const QDate& day) {
        if (!m_listing)
            return;
        if (m_format == ListFormat::Null) {
            ScriptOutput::AppendNulPath(m_lines, file.path);
        } else if (m_format == ListFormat::Json) {
            AppendJsonRow(file, day);
        } else {
            AppendTextRow(file, day);
        }
        if (m_lines.size() >= LinesBufferSize)
            Flush();
    }

    void Flush() {
        if (m_lines.isEmpty())
            return;
        m_out.write(m_lines);
        m_lines.resize(0);
    }
    // The JSON document is closed however the walk ended, so that what was listed still parses.
    void Finish() {
        if (m_listing && m_format == ListFormat::Json && !m_finished)
            m_lines += "]}\n";
        m_finished = true;
        Flush();
    }

private:
    static constexpr qsizetype LinesBufferSize = 1024 * 1024;

    void AppendTextRow(const FoundFile& file, const QDate& day) {
        char number[24];
        const auto size = std::to_chars(number, number + sizeof number, file.facts.size);
        m_lines.append(number, size.ptr - number);
        m_lines += '\t';
        AppendDay(day);
        m_lines += '\t';
        AppendListedFile(file);
        m_lines += '\n';
    }

    // The files of a folder come one after another and share its text: the folder is encoded
    // and escaped once per visit, and each file adds only its name, from the bytes the folder
    // listed. Encoding and escaping go character by character, so a path parted after a "/"
    // lists as its two parts do.
    void AppendListedFile(const FoundFile& file) {
        const QStringView path(file.path);
        const qsizetype split = path.size() - file.name.size();
        if (file.folderVisit == 0 || file.rawName.isEmpty() || split <= 0 ||
            file.folder.size() != split || path.at(split - 1) != QLatin1Char('/')) {
            AppendListedPath(m_lines, file.path);
            return;
        }
        if (file.folderVisit != m_listedVisit) {
            m_listedVisit = file.folderVisit;
            m_listedFolderText.resize(0);
            AppendListedPath(m_listedFolderText, file.folder);
        }
        m_lines += m_listedFolderText;
        AppendListedBytes(m_lines, file.rawName);
    }

    void AppendJsonRow(const FoundFile& file, const QDate& day) {
        if (m_rows++ > 0)
            m_lines += ',';
        m_lines += "\n{\"size\":";
        m_lines += QByteArray::number(qulonglong(file.facts.size));
        m_lines += ",\"accessed\":";
        if (day.isValid()) {
            m_lines += '"';
            AppendDay(day);
            m_lines += '"';
        } else {
            m_lines += "null";
        }
        m_lines += ',';
        ScriptOutput::AppendJsonPath(m_lines, QLatin1StringView("path"), file.path);
        m_lines += '}';
    }

    // Most matches of a walk share a handful of days: the text of the last one is kept.
    void AppendDay(const QDate& day) {
        if (!day.isValid()) {
            m_lines += "Unknown";
            return;
        }
        const qint64 julian = day.toJulianDay();
        if (julian != m_dayJulian) {
            const QCalendar::YearMonthDay ymd = QCalendar().partsFromDate(day);
            const int y = ymd.year, m = ymd.month, d = ymd.day;
            if (y >= 0 && y <= 9999) {
                const char iso[] = {char('0' + y / 1000),
                                    char('0' + y / 100 % 10),
                                    char('0' + y / 10 % 10),
                                    char('0' + y % 10),
                                    '-',
                                    char('0' + m / 10),
                                    char('0' + m % 10),
                                    '-',
                                    char('0' + d / 10),
                                    char('0' + d % 10)};
                m_dayText = QByteArray(iso, sizeof iso);
            } else {
                m_dayText = day.toString(Qt::ISODate).toLatin1();
            }
            m_dayJulian = julian;
        }
        m_lines += m_dayText;
    }

    QIODevice& m_out;
    QIODevice& m_err;
    bool m_listing;
    ListFormat m_format;
    bool m_finished = false;
    qint64 m_rows = 0;
    QByteArray m_lines;
    qint64 m_dayJulian = std::numeric_limits<qint64>::min();
    QByteArray m_dayText;
    quint64 m_listedVisit = 0;
    QByteArray m_listedFolderText;
};

// The long-standing failure text first, as every launcher and script has known it, then the reason.
int Fail(QIODevice& err, const QString& reason = {}) {
    WriteErrorLines(err, QString::fromLatin1(CommandLineFailureText));
    if (!reason.isEmpty())
        WriteErrorLines(err, reason);
    return 1;
}

// Why the folder of a request cannot be cleaned, as the system says it; empty when it can.
QString FolderProblem(const QString& given, const QString& canonical) {
    const QString shown = QLatin1Char('\'') + PathCodec::DisplayText(given) + QLatin1Char('\'');
    const QByteArray bytes = PathCodec::Encode(QDir::current().absoluteFilePath(given));
    struct stat st;
    const bool found = ::stat(bytes.constData(), &st) == 0;
    const int error = found ? ENOENT : errno;
    if (canonical.isEmpty() || !found)
        return QStringLiteral("cannot open folder ") + shown + QStringLiteral(": ") +
               QString::fromLocal8Bit(std::strerror(error));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("cannot open folder ") + shown + QStringLiteral(": ") +
               QString::fromLocal8Bit(std::strerror(ENOTDIR));
    if (!ThePlatform().OpenFolder(QuickCleanStartFolder(canonical))) {
        const int fd = ::open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return QStringLiteral("cannot read folder ") + shown + QStringLiteral(": ") +
               (fd < 0 ? QString::fromLocal8Bit(std::strerror(error))
                       : QStringLiteral("its entries cannot be read"));
    }
    return {};
}

} // namespace

bool IsQuickCleanRequest(const QString& commandLine) {
    const QStringView head = QStringView(commandLine).left(3);
    return head.compare(QLatin1String("?QR"), Qt::CaseInsensitive) == 0 ||
           head.compare(QLatin1String("?QK"), Qt::CaseInsensitive) == 0;
}

std::optional<QuickCleanRequest> ParseQuickCleanRequest(const QString& commandLine) {
    if (!IsQuickCleanRequest(commandLine))
        return std::nullopt;
    const QString rest = commandLine.mid(4);
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    QuickCleanRequest request;
    request.recycle = commandLine.at(2).toUpper() == QLatin1Char('R');
    request.folder = rest.left(comma);
    request.patterns = rest.mid(comma + 1);
    return request;
}

StartFolderResolution QuickCleanFolder(const QString& given) {
    // The folder the user named, relative to where the command was given. A link to a folder
    // stands for that folder when it is the caller's or root's and no other user could change
    // it; inside it the walk follows no link.
    if (given.isEmpty())
        return {};
    StartFolderResolution resolved = ResolveStartFolder(given);
    if (resolved.folder && !ThePlatform().OpenFolder(resolved.folder->path))
        resolved.folder.reset();
    return resolved;
}

QString QuickCleanFolderProblem(const QString& given, const StartFolderResolution& resolved) {
    if (!resolved.refusal.isEmpty())
        return resolved.refusal;
    const QString canonical =
        QFileInfo(QDir::current().absoluteFilePath(given)).canonicalFilePath();
    const QString problem = FolderProblem(given, canonical);
    if (!problem.isEmpty())
        return problem;
    return QStringLiteral("cannot open folder '") + PathCodec::DisplayText(given) +
           QLatin1Char('\'');
}

int RunCommandLine(const StartRequest& request, QIODevice& out, QIODevice& err) {
    // The command's own run: nothing of it outlives the command.
    RunRecord record;
    return RunCommandLine(request, out, err, record);
}

int RunCommandLine(const StartRequest& request, QIODevice& out, QIODevice& err, RunRecord& record) {
    const std::optional<QuickCleanRequest> parsed = ParseQuickCleanRequest(request.commandLine);
    if (!parsed || parsed->folder.isEmpty())
        return Fail(err);
    const StartFolderResolution resolved = QuickCleanFolder(parsed->folder);
    if (!resolved.folder)
        return Fail(err, QuickCleanFolderProblem(parsed->folder, resolved));
    QuickCleanRunRequest run;
    run.patterns = parsed->patterns + QLatin1Char(';');
    run.recycle = parsed->recycle;
    QuickCleanConsole console;
    console.listing = request.kind == StartKind::DryRun;
    console.format = request.format;
    console.failureText = true;
    return RunQuickCleanWithoutWindow(run, *resolved.folder, console, out, err, record);
}

int RunQuickCleanWithoutWindow(QuickCleanRunRequest run, const ResolvedStart& start,
                               const QuickCleanConsole& console, QIODevice& out, QIODevice& err,
                               RunRecord& record) {
    const auto fail = [&](const QString& reason) {
        if (console.failureText)
            return Fail(err, reason);
        WriteErrorLines(err, reason);
        return 1;
    };
    const bool listing = console.listing;
    run.folder = start.path;
    if (run.folder.size() > 1)
        run.folder.chop(1);
    run.review = listing;
    if (listing)
        run.recycle = false;
    run.cacheDirectory = ThePreferences().CacheDirectory;
    run.leftAlone = [&err](const QString& text) { WriteErrorLines(err, text); };

    ConsoleHost host(out, err, listing, console.format, run.folder);
    if (listing)
        run.listed = [&host](const FoundFile& file, const QDate& day) { host.List(file, day); };
    SetHost(&host);
    GuardStartFolder(start);
    const QuickCleanOutcome outcome = RunQuickClean(record, run);
    const bool replaced = StartFolderReplaced();
    GuardStartFolder(std::nullopt);
    SetHost(nullptr);
    host.Finish();
    // A dry run that found something leaves the log as a review does before any action.
    CloseSearchLog();
    // A log that failed midway stopped the run: what was done by then is still worth a summary.
    const bool stoppedMidway = SearchLogFailed();
    if (outcome == QuickCleanOutcome::LogFailed && !stoppedMidway)
        return fail(QStringLiteral("the search log ") + PathCodec::DisplayText(SearchLogPath()) +
                    QStringLiteral(" could not be started"));
    if (outcome != QuickCleanOutcome::Finished && outcome != QuickCleanOutcome::GridShown &&
        !stoppedMidway)
        return fail(QStringLiteral("the Quick Clean run did not start"));

    if (!listing) {
        for (const QString& line : LogSummaryLines(record.Counters))
            WriteLine(out, line);
        WriteLine(out, QStringLiteral("Folder: ") + PathCodec::DisplayText(start.path));
        WriteLine(out, QStringLiteral("Log: ") + PathCodec::DisplayText(SearchLogPath()));
    }
    if (stoppedMidway)
        return fail(QStringLiteral("writing the search log ") +
                    PathCodec::DisplayText(SearchLogPath()) +
                    QStringLiteral(" failed; the run stopped there"));
    // The walk that found its start folder replaced has said so, and removed nothing there.
    if (replaced)
        return 1;
    // Only a run that handled every match succeeded; a file already gone counts as handled.
    if (record.Counters.NotRemovedCount > 0) {
        WriteErrorLines(err, NumberText(record.Counters.NotRemovedCount).trimmed() +
                                 QStringLiteral(" file(s) could not be removed."));
        return 1;
    }
    return 0;
}

bool DisplayAvailable() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.startsWith(QLatin1String("offscreen")) ||
        platform.startsWith(QLatin1String("minimal")))
        return false;
    return !qEnvironmentVariable("DISPLAY").isEmpty() ||
           !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
}

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << PathCodec::Decode(QByteArray(argv[i]));
    return arguments;
}
