// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/quickclean/QuickCleanMatcher.h"

#include "platform/PathCodec.h"
#include "results/ResultRows.h"
#include "search/FileInfo.h"
#include "search/HostMessages.h"
#include "search/MatchFacts.h"
#include "search/MessageHost.h"
#include "search/ProgressHost.h"
#include "search/RemoveFile.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"
#include "search/StartFolder.h"

#include <QDate>
#include <QDateTime>

// Decides the fate of each file a walk hands over. Take drops files that the current pass does not
// want or that are too new, leaves alone those of a running browser or held open, and gives the
// rest to TakeMatch, which lists or removes them. One matcher can serve both passes: StartPass
// changes only the filter, while the answers about browsers and open files are kept. The request
// and the run are held by reference and must outlive the matcher. The clock is read once here, so
// a long walk measures every age from the same moment.
QuickCleanMatcher::QuickCleanMatcher(const QuickCleanRunRequest& request, RunRecord& run)
    : m_request(request), m_run(run), m_counters(run.Counters),
      m_now(QDateTime::currentSecsSinceEpoch()) {}

QuickCleanMatcher::~QuickCleanMatcher() = default;

void QuickCleanMatcher::Take(const FoundFile& file) {
    // Counted before any check, so this total includes files that are then passed over.
    ++m_counters.TypeMatchCount;
    const QString& path = file.path;
    const FindData& found = file.facts;
    // A running browser's cache is left alone whichever kind of waste found the file.
    const std::optional<BrowserCache> cache = CacheOf(file.folder, file.folderVisit);
    bool cacheFile = false;
    if (m_pass == QuickCleanPass::CacheAndEmpty) {
        // Either sign is enough: a cache found through the user's homes, or a folder known by its
        // name or by the request's directory.
        cacheFile = m_request.browserCache &&
                    (cache || IsBrowserCacheFolder(file.folder, m_request.cacheDirectory));
        const bool emptyFile = m_request.emptyFiles && found.size == 0 &&
                               !KeptEmptyFile(file.folder, found.name, m_request.homes);
        if (!cacheFile && !emptyFile)
            return;
    }
    // Age comes before the browser and open-file checks, so a file that is too new is not counted
    // as ignored and causes no notice.
    if (!OldEnough(found))
        return;
    // Each such file is counted, but the notice comes from Running, once per browser.
    if (cache && Running(*cache)) {
        ++m_counters.IgnoredCount;
        TheProgress().RefreshCounters();
        return;
    }
    // Compared by device and inode, so a file opened under another hard-linked name is recognised
    // too.
    if (OpenNow().Holds(found.device, found.inode)) {
        LeftAlone(InUseText(path));
        return;
    }
    // cacheFile stays false in the pattern pass, so only the second pass adds to BrowsersMet.
    if (cache && cacheFile)
        NoteBrowser(cache->browser);
    // A fact that cannot be read costs only this file: the exception ends here and does not reach
    // the walk.
    try {
        TakeMatch(file);
    } catch (const FactFailed&) {
        ReportFactFailure(path);
    }
}

std::optional<BrowserCache> QuickCleanMatcher::CacheOf(const QString& folder, quint64 visit) {
    // Every file of a folder asks about the same folder; one visit of it is one folder.
    if (visit != 0 && visit == m_lastVisit)
        return m_lastCache;
    m_lastVisit = visit;
    // Visit 0 never takes the shortcut above and is settled by comparing paths. The initial "\n"
    // equals no "/"-ended folder, so the first call does a real lookup.
    if (folder != m_lastFolder) {
        m_lastFolder = folder;
        m_lastCache = LinuxBrowserCache(folder, m_request.homes);
    }
    return m_lastCache;
}

bool QuickCleanMatcher::OldEnough(const FindData& found) const {
    if (m_request.olderThanDays <= 0)
        return true;
    // A file of unknown time is never old enough once a limit is set. With a limit of 7 days the
    // age must reach 604800 seconds. The product is taken in 64 bits because 24856 days would
    // already overflow a 32-bit int.
    return found.lastWriteTime.known &&
           m_now - found.lastWriteTime.sec >= qint64(m_request.olderThanDays) * 86400;
}

bool QuickCleanMatcher::Running(const BrowserCache& cache) {
    // The joined lock paths stand for one profile, and the answer for them is kept for the rest of
    // the run. One live lock holder is enough; with no locks the answer is false.
    const QString key = cache.locks.join(QLatin1Char('\n'));
    auto known = m_running.constFind(key);
    if (known == m_running.constEnd()) {
        bool running = false;
        for (const QString& lock : cache.locks)
            running = running || ProcessRunning(LockHolder(lock));
        known = m_running.insert(key, running);
        // Told by browser name, so two running profiles of one browser give a single notice.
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

void QuickCleanMatcher::LeftAlone(const QString& text) {
    ++m_counters.IgnoredCount;
    WriteLogLine(text);
    if (m_request.leftAlone)
        m_request.leftAlone(text);
    else
        TheMessages().ShowMessage(text);
    TheProgress().RefreshCounters();
}

void QuickCleanMatcher::NoteBrowser(const QString& browser) {
    if (!m_browsersOrder.contains(browser))
        m_browsersOrder << browser;
}

// Read from /proc at the first file that could be taken, not before the walk: a run that finds
// nothing has no need of it, and reading it costs more than walking a small folder.
const OpenFiles& QuickCleanMatcher::OpenNow() {
    // Read once and kept: later files are checked against the same snapshot.
    if (!m_openFiles)
        m_openFiles = OpenFilesOfUser();
    return *m_openFiles;
}

void QuickCleanMatcher::TakeMatch(const FoundFile& file) {
    const QString& path = file.path;
    const FileFacts facts = FactsOf(file.facts);
    // Read ahead of both branches, so a failure here leaves the file neither listed nor removed.
    const qint64 size = SizeFact(path, facts);
    if (m_request.review) {
        if (m_request.listed)
            m_request.listed(file, DayFactDate(path, InfoLastAccess, facts));
        else
            AppendResultRow(m_run.Table, file, DayFact(path, InfoLastAccess, facts), size);
    } else {
        // Before the first removal in each folder: the start folder must still be the folder
        // that was resolved, or the walk may be in another one by now.
        if (!StartFolderHolds(file.folder)) {
            StopForReplacedStartFolder(file.folder);
            return;
        }
        // Must be read while the file still exists; it is added to BytesReclaimed only after a
        // removal that succeeded.
        const qint64 actual = NumberFact(path, InfoActualSpace, facts);
        // Nothing is removed that the log could not record. A failed log write has told the
        // user once and stopped the walk; it is no fault of this file's.
        if (!LogQuickCleanRemoval(m_counters.CriteriaMatchCount + 1, path, size, actual))
            return;
        const RemoveOperation operation =
            m_request.recycle ? RemoveOperation::Recycle : RemoveOperation::Delete;
        const RemoveStatus status =
            RemoveFile(path, QString(), operation, file.Identity(), m_counters);
        // The log entry above is already numbered, so every outcome gets its closing entry. If the
        // third match is denied, it keeps number 3, IgnoredCount rises by one and the next match
        // is number 4.
        if (status == RemoveStatus::Done) {
            m_counters.BytesReclaimed += actual;
            ++m_counters.RemovedCount;
        } else {
            ++m_counters.IgnoredCount;
        }
        LogQuickCleanOutcome(status == RemoveStatus::Done        ? QuickCleanAction::Removed
                             : status == RemoveStatus::LeftAlone ? QuickCleanAction::Changed
                             : status == RemoveStatus::Gone      ? QuickCleanAction::Gone
                                                                 : QuickCleanAction::AccessDenied);
        TheProgress().RefreshCounters();
    }
    // Reached by listed files and by logged removals whatever their outcome, but not by the early
    // returns above, so log numbers have no gaps.
    ++m_counters.CriteriaMatchCount;
}

void QuickCleanMatcher::StopForReplacedStartFolder(const QString& folder) {
    // Tells the user once; a run that is already being cancelled gets no further message.
    if (m_run.CancelRequested)
        return;
    m_run.CancelRequested = true;
    const std::optional<ResolvedStart>& guarded = GuardedStartFolder();
    Tell(TheMessages(),
         QStringLiteral("The folder '") + PathCodec::DisplayText(guarded ? guarded->path : folder) +
             QStringLiteral("' is no longer the folder the run started in. Tidymoor stopped; "
                            "nothing more is removed."),
         MsgIcon::Critical);
}

QString BrowserRunningText(const QString& browser) {
    return browser + QStringLiteral(" is running: its cache was left alone.");
}

QString InUseText(const QString& path) {
    return QLatin1Char('\'') + PathCodec::DisplayText(path) +
           QStringLiteral("' is in use and was left alone.");
}

bool IsBrowserCacheFolder(const QString& folder, const QString& cacheDirectory) {
    static const QString cacheSuffixes[] = {QStringLiteral("TEMPORARY INTERNET FILES/CACHE1/"),
                                            QStringLiteral("TEMPORARY INTERNET FILES/CACHE2/"),
                                            QStringLiteral("TEMPORARY INTERNET FILES/CACHE3/"),
                                            QStringLiteral("TEMPORARY INTERNET FILES/CACHE4/"),
                                            QStringLiteral("NAVIGATOR/CACHE/")};
    // Only the folder's end is compared: "/x/Navigator/Cache/" matches, but a folder below it does
    // not. cacheDirectory is compared as given, so it must already be upper case and end in "/";
    // an empty one matches nothing.
    const QString upper = folder.toUpper();
    for (const QString& suffix : cacheSuffixes)
        if (upper.endsWith(suffix))
            return true;
    return upper == cacheDirectory;
}
