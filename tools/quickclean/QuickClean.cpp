// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/quickclean/QuickClean.h"

#include "platform/FoundEntry.h"
#include "platform/PathCodec.h"
#include "platform/ProcessFiles.h"
#include "results/WalkProgress.h"
#include "search/HostMessages.h"
#include "search/MatchFile.h"
#include "search/MessageHost.h"
#include "search/PanelOptions.h"
#include "search/ProgressHost.h"
#include "search/RemoveFile.h"
#include "search/SearchLog.h"
#include "search/SearchState.h"
#include "search/SearchTexts.h"
#include "search/TextFormats.h"
#include "search/ToolEvents.h"
#include "search/Walker.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>

namespace {

const char* const BuiltInPatterns[] = {"*.tmp;", "*.$$$;", "*.bak;", "*.old;", "*.fts;"};

void Walk(SearchModeCode mode, const QString& patterns, const QString& start, FileSink& sink) {
    SearchState& s = TheSearch();
    s.SearchMode = mode;
    s.PatternText = patterns;
    s.SearchIdle = false;
    HostWalkObserver progress;
    s.FolderMatchCount +=
        RunWalk({start, patterns, s.FolderFilter, s.FileFilter}, sink, progress).foldersWithMatches;
}

// The panel's option array, as the texts shared with the other tools read it.
QuickCleanFields FieldsOf(const QuickCleanRunRequest& request) {
    QuickCleanFields q;
    q.QuickCleanOptions.fill(false);
    q.QuickCleanOptions[QuickOption::BrowserCache] = request.browserCache;
    q.QuickCleanOptions[QuickOption::EmptyFiles] = request.emptyFiles;
    q.QuickCleanOptions[QuickOption::Recycle] = !request.review && request.recycle;
    q.QuickCleanOptions[QuickOption::ReviewFirst] = request.review;
    q.QuickDir = request.folder;
    return q;
}

// The age limit, when there is one, stands before "Search in:".
QStringList WithLinuxLines(QStringList lines, const QuickCleanRunRequest& request,
                           const QString& lead) {
    qsizetype at = 0;
    while (at < lines.size() && !lines[at].startsWith(lead + QStringLiteral("Search in: ")))
        ++at;
    if (request.olderThanDays > 0)
        lines.insert(at, lead + AgeLimitText(request.olderThanDays));
    return lines;
}

// What the run learns as it goes, and what it has told already.
class QuickCleanMatcher : public FileSink {
public:
    explicit QuickCleanMatcher(const QuickCleanRunRequest& request)
        : m_request(request), m_now(QDateTime::currentSecsSinceEpoch()) {}

    // The removal that follows a match reads the file from the shared record.
    void Take(const FoundFile& file) override {
        FillSharedRecord(file);
        Match(TheSearch().CurrentFilePath);
    }

    void Match(const QString& path) {
        SearchState& s = TheSearch();
        ++s.TypeMatchCount;
        const FindData& found = s.FindData;
        // A running browser's cache is left alone whichever kind of waste found the file.
        const std::optional<BrowserCache> cache = CacheOf(s.CurrentFolder);
        bool cacheFile = false;
        if (s.SearchMode == SearchModeCode::QuickCleanCacheAndEmpty) {
            cacheFile = m_request.browserCache &&
                        (cache || IsBrowserCacheFolder(s.CurrentFolder, m_request.cacheDirectory));
            const bool emptyFile = m_request.emptyFiles && found.size == 0 &&
                                   !KeptEmptyFile(s.CurrentFolder, found.name, m_request.homes);
            if (!cacheFile && !emptyFile)
                return;
        }
        if (!OldEnough(found))
            return;
        if (cache && Running(*cache)) {
            ++s.IgnoredCount;
            TheProgress().RefreshCounters();
            return;
        }
        if (OpenNow().Holds(found.device, found.inode)) {
            LeftAlone(InUseText(path));
            return;
        }
        if (cache && cacheFile)
            NoteBrowser(cache->browser);
        TakeQuickCleanMatch(path, m_request.review,
                            m_request.recycle ? RemoveOperation::Recycle : RemoveOperation::Delete);
    }

    // The browsers whose caches gave matches, in the order met.
    QStringList BrowsersMet() const { return m_browsersOrder; }

private:
    std::optional<BrowserCache> CacheOf(const QString& folder) {
        // Every file of a folder asks about the same folder.
        if (folder != m_lastFolder) {
            m_lastFolder = folder;
            m_lastCache = LinuxBrowserCache(folder, m_request.homes);
        }
        return m_lastCache;
    }

    bool OldEnough(const FindData& found) const {
        if (m_request.olderThanDays <= 0)
            return true;
        return found.lastWriteTime.known &&
               m_now - found.lastWriteTime.sec >= qint64(m_request.olderThanDays) * 86400;
    }

    bool Running(const BrowserCache& cache) {
        const QString key = cache.locks.join(QLatin1Char('\n'));
        auto known = m_running.constFind(key);
        if (known == m_running.constEnd()) {
            bool running = false;
            for (const QString& lock : cache.locks)
                running = running || ProcessRunning(LockHolder(lock));
            known = m_running.insert(key, running);
            if (running && !m_toldRunning.contains(cache.browser)) {
                m_toldRunning.insert(cache.browser);
                const QString text = BrowserRunningText(cache.browser);
                WriteLogLine(text);
                FlushSearchLog();
                Tell(TheMessages(), text, MsgIcon::Information);
            }
        }
        return *known;
    }

    void LeftAlone(const QString& text) {
        ++TheSearch().IgnoredCount;
        WriteLogLine(text);
        if (m_request.leftAlone)
            m_request.leftAlone(text);
        else
            TheMessages().ShowMessage(text);
        TheProgress().RefreshCounters();
    }

    void NoteBrowser(const QString& browser) {
        if (!m_browsersOrder.contains(browser))
            m_browsersOrder << browser;
    }

    // Read from /proc at the first file that could be taken, not before the walk: a run that
    // finds nothing has no need of it, and reading it costs more than walking a small folder.
    const OpenFiles& OpenNow() {
        if (!m_openFiles)
            m_openFiles = OpenFilesOfUser();
        return *m_openFiles;
    }

    const QuickCleanRunRequest& m_request;
    std::optional<OpenFiles> m_openFiles;
    const qint64 m_now;
    QString m_lastFolder{QStringLiteral("\n")};
    std::optional<BrowserCache> m_lastCache;
    QHash<QString, bool> m_running;
    QSet<QString> m_toldRunning;
    QStringList m_browsersOrder;
};

} // namespace

QString QuickCleanBuiltInPattern(int option) {
    return option >= 0 && option <= int(QuickOption::LastPattern)
               ? QLatin1String(BuiltInPatterns[option])
               : QString();
}

QString BrowserRunningText(const QString& browser) {
    return browser + QStringLiteral(" is running: its cache was left alone.");
}

QString InUseText(const QString& path) {
    return QLatin1Char('\'') + PathCodec::DisplayText(path) +
           QStringLiteral("' is in use and was left alone.");
}

QString AgeLimitText(int days) {
    return QStringLiteral("Only files unchanged for %1 day(s)").arg(days);
}

QString QuickCleanStartFolder(const QString& quickDir) {
    return quickDir.endsWith(QLatin1Char('/')) ? quickDir : quickDir + QLatin1Char('/');
}

QString QuickCleanCriteriaText(const QuickCleanFields& q, const QString& patternText) {
    return QuickCleanCriteria(q, patternText, q.QuickDir).join(QStringLiteral("\r\n"));
}

QStringList QuickCleanRunCriteria(const QuickCleanRunRequest& request) {
    return WithLinuxLines(QuickCleanCriteria(FieldsOf(request), request.patterns, request.folder),
                          request, QString());
}

QuickCleanOutcome RunQuickClean(int olderThanDays) {
    SearchState& s = TheSearch();
    MessageHost& host = TheMessages();
    const QuickCleanFields& q = s.Panels.quickClean;
    const auto& option = q.QuickCleanOptions;

    if (!s.PathChosen) {
        if (!AskUseDefaultPath(host))
            return QuickCleanOutcome::NotStarted;
    }
    if (option[QuickOption::TypeGroup] && q.QuickTypes.trimmed().isEmpty()) {
        Tell(host, QStringLiteral("A File Type Group was not specified."), MsgIcon::Exclamation);
        return QuickCleanOutcome::NotStarted;
    }

    QuickCleanRunRequest request;
    request.folder = q.QuickDir;
    request.patterns = q.QuickTypes == QLatin1String(QuickCleanMarker) ? s.PatternText : QString();
    for (std::size_t i = QuickOption::TmpFiles; i <= QuickOption::LastPattern; ++i)
        if (option[i])
            request.patterns += QLatin1String(BuiltInPatterns[i]);
    if (option[QuickOption::TypeGroup] && !q.QuickTypes.isEmpty())
        request.patterns += q.QuickTypesTag + QLatin1Char(';');
    request.browserCache = option[QuickOption::BrowserCache];
    request.emptyFiles = option[QuickOption::EmptyFiles];
    request.review = option[QuickOption::ReviewFirst];
    request.recycle = option[QuickOption::Recycle];
    request.olderThanDays = olderThanDays;
    request.cacheDirectory = s.CacheDirectory;
    return RunQuickClean(request);
}

QuickCleanOutcome RunQuickClean(const QuickCleanRunRequest& request) {
    SearchState& s = TheSearch();
    ProgressHost& host = TheProgress();
    SummaryFields& summary = s.Panels.summary;
    const QString& patterns = request.patterns;
    s.PatternText = patterns;
    const QuickCleanFields fields = FieldsOf(request);

    // The log comes first: a folder that cannot take it leaves the user on the panel with the
    // reason, not on a summary panel whose search never starts.
    if (!OpenSearchLog(WithLinuxLines(QuickCleanCriteriaLines(fields, patterns, request.folder),
                                      request, QStringLiteral(" ")))) {
        CloseSearchLog();
        TellSearchLogOpenFailure(TheMessages());
        return QuickCleanOutcome::LogFailed;
    }

    QStringList criteria = QuickCleanRunCriteria(request);
    summary.CriteriaLabel = criteria.join(QStringLiteral("\r\n"));
    summary.SRDummy1 = QString::fromLatin1(SearchingForFilesText);
    summary.RunState = SearchRunState::Unfinished;
    summary.SRButton0Enabled = false;
    TheToolEvents().Happened({ToolStep::SearchStarted, PanelId::QuickFrame});
    host.SetBusyCursor(true);
    s.FolderFilter = FolderFilterCode::VisitAll;
    s.FileFilter = FileFilterCode::TakeAll;
    const QString start = QuickCleanStartFolder(request.folder);

    QuickCleanMatcher matcher(request);
    {
        // A run that removes gives back what a killed one left held in the folders it lists;
        // a review or a dry run changes nothing on the disk.
        struct PutBackScope {
            explicit PutBackScope(bool on) { FoundEntry::SetPutBackWhileListing(on); }
            ~PutBackScope() { FoundEntry::SetPutBackWhileListing(false); }
        } putBack(!request.review);
        if (!patterns.trimmed().isEmpty())
            Walk(SearchModeCode::QuickCleanPatterns, patterns, start, matcher);
        if (!s.CancelRequested && (request.browserCache || request.emptyFiles)) {
            host.Yield();
            Walk(SearchModeCode::QuickCleanCacheAndEmpty, QStringLiteral("*.*;"), start, matcher);
        }
    }

    FinishRemovals();
    TheMessages().ShowMessage(FoldersMatchedText());
    host.SetBusyCursor(false);

    // The browsers are named once their caches have been met, so that the summary, the grid
    // and the log say whose files these are.
    const QStringList browsers = matcher.BrowsersMet();
    if (!browsers.isEmpty()) {
        const QString line =
            QStringLiteral("Browser caches: ") + browsers.join(QStringLiteral(", "));
        summary.CriteriaLabel += QStringLiteral("\r\n") + line;
        WriteLogLine(line);
    }

    if (request.review && s.CriteriaMatchCount > 0) {
        summary.ResultsInfo = ResultsInfoText();
        // The grid is where the user decides; it says why some empty files are not among its
        // rows.
        if (request.emptyFiles) {
            const QString zero = QStringLiteral("Zero Length Files\r\n");
            const qsizetype at = summary.ResultsInfo.indexOf(zero);
            if (at >= 0)
                summary.ResultsInfo.insert(at + zero.size(), QLatin1String(KeptEmptyFilesText) +
                                                                 QStringLiteral("\r\n"));
        }
        TheToolEvents().Happened({ToolStep::MatchesListed, PanelId::QuickFrame});
        return QuickCleanOutcome::GridShown;
    }
    summary.RunState = SearchRunState::Finished;
    summary.SRButton0Enabled = true;
    host.RefreshCounters();
    const bool written = !SearchLogFailed() && WriteLogSummary() && FlushSearchLog();
    CloseSearchLog();
    return written ? QuickCleanOutcome::Finished : QuickCleanOutcome::LogFailed;
}
