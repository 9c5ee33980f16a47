/*
 * Runs one Quick Clean from the panel's options to the summary. Questions and checks come first,
 * then the pattern text is built and the log opened, and only then do the panels change and the
 * walks start. Up to two walks share the search state, one for the patterns and one for options 5
 * and 6. With option 9 and at least one match the review grid takes over and the log stays open;
 * otherwise the summary is written and the log closed.
 */
#include "tools/quickclean/QuickClean.h"

#include "search/HostMessages.h"
#include "search/PanelOptions.h"
#include "search/RemoveFile.h"
#include "search/SearchHost.h"
#include "search/SearchLog.h"
#include "search/SearchState.h"
#include "search/SearchTexts.h"
#include "search/TextFormats.h"
#include "search/Walker.h"

#include <QStringList>

namespace {

// Indexed by options 0 to 4. Each entry brings its own semicolon, so entries can simply be joined.
const char* const BuiltInPatterns[] = {"*.tmp;", "*.$$$;", "*.bak;", "*.old;", "*.fts;"};

// Sets the block count and idle flag anew for each pass, so the second walk does not start with
// what the first left there.
void Walk(SearchModeCode mode, const QString& patterns, const QString& start) {
    SearchState& s = TheSearch();
    s.SearchMode = mode;
    s.PatternText = patterns;
    s.FoldersPerBlock = 0;
    s.SearchIdle = false;
    RunWalk(start);
}

} // namespace

QString QuickCleanStartFolder(const QString& quickDir) {
    return quickDir.endsWith(QLatin1Char('/')) ? quickDir : quickDir + QLatin1Char('/');
}

QString QuickCleanCriteriaText(const QuickCleanFields& q, const QString& patternText) {
    return QuickCleanCriteria(q, patternText, q.QuickDir).join(QStringLiteral("\r\n"));
}

QuickCleanOutcome RunQuickClean() {
    SearchState& s = TheSearch();
    SearchHost& host = TheHost();
    QuickCleanFields& q = s.Panels.quickClean;
    SummaryFields& summary = s.Panels.summary;
    const auto& option = q.QuickCleanOptions;

    if (!s.PathChosen) {
        if (!AskUseDefaultPath(host))
            return QuickCleanOutcome::NotStarted;
    }
    if (option[7] && q.QuickTypes.trimmed().isEmpty()) {
        Tell(host, QStringLiteral("A File Type Group was not specified."), MsgIcon::Exclamation);
        return QuickCleanOutcome::NotStarted;
    }

    // Only the marker keeps patterns that were set before; otherwise the text starts empty.
    // Options 0 and 2 alone give "*.tmp;*.bak;".
    QString patterns = q.QuickTypes == QLatin1String(QuickCleanMarker) ? s.PatternText : QString();
    for (int i = 0; i <= 4; ++i)
        if (option[size_t(i)])
            patterns += QLatin1String(BuiltInPatterns[i]);
    if (option[7] && !q.QuickTypes.isEmpty())
        patterns += q.QuickTypesTag + QLatin1Char(';');
    s.PatternText = patterns;

    // The log comes first: a folder that cannot take it leaves the user on the panel with the
    // reason, not on a summary panel whose search never starts.
    if (!OpenSearchLog(QuickCleanCriteriaLines(q, patterns, q.QuickDir))) {
        CloseSearchLog();
        TellSearchLogOpenFailure(host);
        return QuickCleanOutcome::LogFailed;
    }

    summary.CriteriaLabel = QuickCleanCriteriaText(q, patterns);
    summary.SRDummy1 = QString::fromLatin1(SearchingForFilesText);
    summary.RunState = SearchRunState::Unfinished;
    summary.SRButton0Enabled = false;
    host.ShowPanel(PanelId::ResultsFrame);
    host.HidePanel(PanelId::QuickFrame);
    host.SetBusyCursor(true);
    s.FolderFilter = FolderFilterCode::VisitAll;
    s.FileFilter = FileFilterCode::TakeAll;
    const QString start = QuickCleanStartFolder(q.QuickDir);

    if (!patterns.trimmed().isEmpty())
        Walk(SearchModeCode::QuickCleanPatterns, patterns, start);
    // A cancel during the first walk also rules out this one. With no option ticked neither walk
    // runs, but the log and summary are still completed.
    if (!s.CancelRequested && (option[5] || option[6])) {
        host.Yield();
        Walk(SearchModeCode::QuickCleanCacheAndEmpty, QStringLiteral("*.*;"), start);
    }

    FinishRemovals();
    host.ShowMessage(FoldersMatchedText());
    host.SetBusyCursor(false);

    // Leaves before the summary and the close, so RunState stays Unfinished and the summary button
    // disabled while the grid is up.
    if (option[9] && s.CriteriaMatchCount > 0) {
        summary.ResultsInfo = ResultsInfoText();
        host.ShowResultsGrid(GridFill::First);
        host.SetToolbarMode(host.ToolbarMode());
        return QuickCleanOutcome::GridShown;
    }
    summary.RunState = SearchRunState::Finished;
    summary.SRButton0Enabled = true;
    host.RefreshCounters();
    // Each step runs only if the one before it succeeded; the log is closed in either case.
    const bool written = !SearchLogFailed() && WriteLogSummary() && FlushSearchLog();
    CloseSearchLog();
    return written ? QuickCleanOutcome::Finished : QuickCleanOutcome::LogFailed;
}
