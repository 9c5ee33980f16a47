// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FolderChoice.h"
#include "tools/quickclean/QuickClean.h"

#include "platform/FoundEntry.h"
#include "platform/PathCodec.h"
#include "platform/ProcessFiles.h"
#include "results/SearchRun.h"
#include "results/SummaryFields.h"
#include "results/WalkProgress.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/ProgressHost.h"
#include "search/RemoveFile.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"
#include "search/SearchTexts.h"
#include "search/Settings.h"
#include "search/TextFormats.h"
#include "search/ToolEvents.h"
#include "search/Walker.h"
#include "tools/quickclean/QuickCleanFields.h"
#include "tools/quickclean/QuickCleanMatcher.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>

namespace {

// Runs Quick Clean over one folder: the first RunQuickClean turns the panel's choices into a
// request, and the second carries it out. That one hands RunSearch a plan whose begin step sets up
// the summary, whose walk step makes up to two passes, patterns first and then caches and empty
// files, and whose finish step completes the texts and announces a list for review. One matcher
// serves both passes, and the counters and the cancel request are shared through the RunRecord.
const char* const BuiltInPatterns[] = {"*.tmp;", "*.$$$;", "*.bak;", "*.old;", "*.fts;"};

// Makes one pass. The matcher must be told the kind of pass before the walk feeds it files, and
// the folder count is added to rather than set, because two passes may count into the same run.
void Walk(RunRecord& run, SearchModeCode mode, const QString& patterns, const QString& start,
          QuickCleanMatcher& matcher) {
    run.Mode = mode;
    run.Idle = false;
    matcher.StartPass(mode == SearchModeCode::QuickCleanCacheAndEmpty
                          ? QuickCleanPass::CacheAndEmpty
                          : QuickCleanPass::Patterns);
    HostWalkObserver progress(run);
    run.Counters.FolderMatchCount +=
        RunWalk({start, patterns, FolderFilterCode::VisitAll, FileFilterCode::TakeAll}, matcher,
                progress)
            .foldersWithMatches;
}

// The panel's option array, as the texts shared with the other tools read it.
QuickCleanFields FieldsOf(const QuickCleanRunRequest& request) {
    QuickCleanFields q;
    // Cleared first so that only the options set below are on. The pattern options stay off; their
    // patterns are already merged into the request's text.
    q.QuickCleanOptions.fill(false);
    q.QuickCleanOptions[QuickOption::BrowserCache] = request.browserCache;
    q.QuickCleanOptions[QuickOption::EmptyFiles] = request.emptyFiles;
    // Review wins over recycling: a request with both set is described as a review only.
    q.QuickCleanOptions[QuickOption::Recycle] = !request.review && request.recycle;
    q.QuickCleanOptions[QuickOption::ReviewFirst] = request.review;
    q.QuickDir = request.folder;
    return q;
}

// The age limit, when there is one, stands before "Search in:".
QStringList WithLinuxLines(QStringList lines, const QuickCleanRunRequest& request,
                           const QString& lead) {
    // Without a "Search in:" line the position ends at the list's size and the age line goes last.
    // The lead must be the one the lines were built with, or the search for that line fails.
    qsizetype at = 0;
    while (at < lines.size() && !lines[at].startsWith(lead + QStringLiteral("Search in: ")))
        ++at;
    // Zero or less means no age limit, and the lines come back unchanged.
    if (request.olderThanDays > 0)
        lines.insert(at, lead + AgeLimitText(request.olderThanDays));
    return lines;
}

} // namespace

// The option number is the index into BuiltInPatterns, so the table's order must follow the
// options: 0 gives "*.tmp;". A number outside the range gives an empty text.
QString QuickCleanBuiltInPattern(int option) {
    return option >= 0 && option <= int(QuickOption::LastPattern)
               ? QLatin1String(BuiltInPatterns[option])
               : QString();
}

QString AgeLimitText(int days) {
    return QStringLiteral("Only files unchanged for %1 day(s)").arg(days);
}

// Adds the final "/" only where it is absent: "/home/u" becomes "/home/u/", and "/" stays as it
// is.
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

// Checks the panel and collects its choices. Every refusal returns before a request is built, so
// NotStarted means that the run has not been touched here.
QuickCleanOutcome RunQuickClean(RunRecord& run, int olderThanDays) {
    MessageHost& host = TheMessages();
    const QuickCleanFields& q = QuickCleanPanel();
    const auto& option = q.QuickCleanOptions;

    if (!PathChosen()) {
        if (!AskUseDefaultPath(host))
            return QuickCleanOutcome::NotStarted;
    }
    if (option[QuickOption::TypeGroup] && q.QuickTypes.trimmed().isEmpty()) {
        Tell(host, QStringLiteral("A File Type Group was not specified."), MsgIcon::Exclamation);
        return QuickCleanOutcome::NotStarted;
    }

    QuickCleanRunRequest request;
    request.folder = q.QuickDir;
    // The typed patterns count only while QuickTypes holds the marker; otherwise the list starts
    // empty and is built from the options alone.
    request.patterns = q.QuickTypes == QLatin1String(QuickCleanMarker) ? q.PatternText : QString();
    // Each built-in pattern carries its own ";", so they can be joined directly: the first two
    // options together give "*.tmp;*.$$$;".
    for (std::size_t i = QuickOption::TmpFiles; i <= QuickOption::LastPattern; ++i)
        if (option[i])
            request.patterns += QLatin1String(BuiltInPatterns[i]);
    // The group's tag, not its displayed text, supplies the patterns, and it needs the ";" added
    // here.
    if (option[QuickOption::TypeGroup] && !q.QuickTypes.isEmpty())
        request.patterns += q.QuickTypesTag + QLatin1Char(';');
    request.browserCache = option[QuickOption::BrowserCache];
    request.emptyFiles = option[QuickOption::EmptyFiles];
    request.review = option[QuickOption::ReviewFirst];
    request.recycle = option[QuickOption::Recycle];
    request.olderThanDays = olderThanDays;
    request.cacheDirectory = ThePreferences().CacheDirectory;
    return RunQuickClean(run, request);
}

QuickCleanOutcome RunQuickClean(RunRecord& run, const QuickCleanRunRequest& request) {
    SummaryFields& summary = SummaryPanel();
    const QString& patterns = request.patterns;
    const QuickCleanFields fields = FieldsOf(request);
    // Lives outside the plan because both passes use it and the finish step still asks it for the
    // browsers met.
    QuickCleanMatcher matcher(request, run);

    SearchRunPlan plan;
    // The log's lines are led by a space, so the same lead is passed on to find "Search in:" among
    // them.
    plan.logCriteria = WithLinuxLines(QuickCleanCriteriaLines(fields, patterns, request.folder),
                                      request, QStringLiteral(" "));
    // The plan's steps capture this function's locals by reference, so they must not be called
    // after it returns.
    plan.begin = [&] {
        summary.CriteriaLabel = QuickCleanRunCriteria(request).join(QStringLiteral("\r\n"));
        summary.SRDummy1 = QString::fromLatin1(SearchingForFilesText);
        summary.RunState = SearchRunState::Unfinished;
        summary.SRButton0Enabled = false;
        TheToolEvents().Happened({ToolStep::SearchStarted, PanelId::QuickFrame});
    };
    plan.walk = [&] {
        const QString start = QuickCleanStartFolder(request.folder);
        {
            // A run that removes gives back what a killed one left held in the folders it
            // lists; a review or a dry run changes nothing on the disk.
            struct PutBackScope {
                explicit PutBackScope(bool on) { FoundEntry::SetPutBackWhileListing(on); }
                // The destructor switches the setting off however the block is left, so it cannot
                // carry over into a later listing, and it is off before FinishRemovals runs.
                ~PutBackScope() { FoundEntry::SetPutBackWhileListing(false); }
            } putBack(!request.review);
            if (!patterns.trimmed().isEmpty())
                Walk(run, SearchModeCode::QuickCleanPatterns, patterns, start, matcher);
            // A cancel during the pattern pass also skips this one. With blank patterns this is
            // the only pass, and with neither option set no second walk is made.
            if (!run.CancelRequested && (request.browserCache || request.emptyFiles)) {
                TheProgress().Yield();
                Walk(run, SearchModeCode::QuickCleanCacheAndEmpty, QStringLiteral("*.*;"), start,
                     matcher);
            }
        }
        // Outside the conditions above, so it also runs after a cancelled walk, when some files
        // may already have been removed.
        FinishRemovals();
    };
    plan.finish = [&] {
        // The browsers are named once their caches have been met, so that the summary, the
        // grid and the log say whose files these are.
        const QStringList browsers = matcher.BrowsersMet();
        if (!browsers.isEmpty()) {
            const QString line =
                QStringLiteral("Browser caches: ") + browsers.join(QStringLiteral(", "));
            // Must be added before ResultsInfoText is called below, which reads this label;
            // otherwise the grid's text would lack the browsers.
            summary.CriteriaLabel += QStringLiteral("\r\n") + line;
            WriteLogLine(line);
        }
        // Only a review with at least one match goes on to the list; a removing run, or a review
        // that found nothing, ends here with false.
        if (!request.review || run.Counters.CriteriaMatchCount == 0)
            return false;
        summary.ResultsInfo = ResultsInfoText(SummaryPanel().CriteriaLabel, run.Counters);
        // The grid is where the user decides; it says why some empty files are not among its
        // rows.
        if (request.emptyFiles) {
            const QString zero = QStringLiteral("Zero Length Files\r\n");
            const qsizetype at = summary.ResultsInfo.indexOf(zero);
            // Goes directly after the heading's line break: a heading found at 40 is 19 characters
            // long with its break, so the text enters at 59. If the heading is absent, nothing is
            // inserted.
            if (at >= 0)
                summary.ResultsInfo.insert(at + zero.size(), QLatin1String(KeptEmptyFilesText) +
                                                                 QStringLiteral("\r\n"));
        }
        TheToolEvents().Happened({ToolStep::MatchesListed, PanelId::QuickFrame});
        return true;
    };
    // A log that was refused and a summary that could not be written are reported alike as
    // LogFailed.
    switch (RunSearch(run, plan)) {
    case SearchRunOutcome::LogRefused:
    case SearchRunOutcome::SummaryNotWritten:
        return QuickCleanOutcome::LogFailed;
    case SearchRunOutcome::GridShown:
        return QuickCleanOutcome::GridShown;
    case SearchRunOutcome::Finished:
        break;
    }
    return QuickCleanOutcome::Finished;
}
