// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FolderChoice.h"
#include "tools/filesearch/FileSearch.h"

#include "platform/PathCodec.h"
#include "results/SearchRun.h"
#include "results/SummaryFields.h"
#include "results/WalkProgress.h"
#include "search/FileInfo.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/ProgressHost.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"
#include "search/SearchTexts.h"
#include "search/TextFormats.h"
#include "search/ToolEvents.h"
#include "search/Walker.h"
#include "tools/filesearch/FileSearchFields.h"
#include "tools/filesearch/FileSearchMatcher.h"

namespace {

// Checks the values of the File Search panel, turns them into texts and a walk, and runs the
// search. The controls' edits arrive in the shared FileSearchPanel(), which CheckCriterion and
// CheckDate test as fields are left. BeginFileSearch tests the required fields again, then hands
// RunSearch a plan of callbacks that fill the summary panel, walk the folders with a matcher and
// offer the matches to the grid. CriterionMode ties the parts together: it turns the criterion's
// text into the mode kept in the run record.
const QString CrLf = QStringLiteral("\r\n");
// Kept as a QString so that CriteriaText can compare its lines with it.
const QString IgnoreHiddenDirectories = QString::fromLatin1(IgnoreHiddenFoldersText);

bool IsBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

// The order is part of the meaning: CriterionMode casts a text's position plus one to
// SearchModeCode, so a text moved or inserted here changes the mode of those after it.
const QStringList& CriterionList() {
    static const QStringList list{
        QStringLiteral("that haven't been used since..."),
        QStringLiteral("that have been used since..."),
        QStringLiteral("that were modified on..."),
        QStringLiteral("that were created on..."),
        QStringLiteral("that have never been used.  "),
    };
    return list;
}

namespace {

// Takes off blanks at the end only; tabs and leading blanks stay, so a text with those matches no
// criterion.
QString WithoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

} // namespace

// Only the typed text is put in lower case, so the list's texts must be lower case themselves.
// "That have never been used." equals the fifth text, at index 4, and gives mode 5.
SearchModeCode CriterionMode(const QString& text) {
    // "that have never been used.  " ends in two blanks nobody sees or types.
    const QString lower = WithoutTrailingBlanks(text.toLower());
    const QStringList& list = CriterionList();
    for (int i = 0; i < list.size(); ++i)
        if (WithoutTrailingBlanks(list.at(i)) == lower)
            return SearchModeCode(i + 1);
    return SearchModeCode::None;
}

bool CheckCriterion(RunRecord& run) {
    FileSearchFields& f = FileSearchPanel();
    // A blank field is no error while the user is still filling in the panel; the run's mode stays
    // as it was.
    if (IsBlank(f.FSCriterion))
        return true;
    const SearchModeCode criterion = CriterionMode(f.FSCriterion);
    run.Mode = criterion;
    const bool neverUsed = criterion == SearchModeCode::NeverUsed;
    // Set before the validity test, so an invalid criterion also enables the date again.
    f.FSDateEnabled = !neverUsed;
    f.FSDateWhite = !neverUsed;
    if (neverUsed)
        f.FSDate.clear();
    if (criterion == SearchModeCode::None) {
        Tell(TheMessages(), QStringLiteral("The criterion specified is invalid."),
             MsgIcon::Information);
        return false;
    }
    // The criteria text cuts the list text's last three characters; a text typed without the
    // trailing blanks gets them back, in the case the user typed it.
    const QString typed = WithoutTrailingBlanks(f.FSCriterion);
    // "That have never been used." has 26 characters and its list text 28, so mid(26) adds the two
    // blanks. For the other texts the lengths are equal and nothing is added.
    f.FSCriterion = typed + CriterionList().at(int(criterion) - 1).mid(typed.size());
    return true;
}

bool CheckDate() {
    const QString& date = FileSearchPanel().FSDate;
    // A blank date passes here; BeginFileSearch refuses it when the criterion needs one.
    if (IsBlank(date) || ReadDateText(date).isValid())
        return true;
    Tell(TheMessages(), QStringLiteral("The date specified is not valid."), MsgIcon::Information);
    TheMessages().ShowMessage(DateExampleText());
    return false;
}

bool SizeKeyAllowed(QChar key) {
    // Compares with the ASCII digits, so digits of other scripts are refused.
    return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QLatin1Char('\b');
}

QString FolderShown(const QString& folder) {
    // The length test keeps the root: "/home/" becomes "/home", but "/" stays.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        return folder.chopped(1);
    return folder;
}

QString StartFolder(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString CriteriaText(const FileSearchFields& f) {
    QStringList lines;
    lines << f.FSFileTypes;
    // Cutting three characters turns "that were modified on..." into "that were modified on", and
    // the date follows after a blank. The never-used text loses its full stop and both blanks.
    // qMin keeps the cut within a shorter text.
    lines << f.FSCriterion.chopped(qMin<qsizetype>(3, f.FSCriterion.size())) + QLatin1Char(' ') +
                 f.FSDate;
    if (!f.FSFileSize.isEmpty())
        lines << QStringLiteral("larger than ") + f.FSFileSize + QStringLiteral(" bytes");
    lines << QStringLiteral("Search in ") + PathCodec::DisplayText(FolderShown(f.FSDir));
    if (f.FSHiddenFiles)
        lines << QString::fromLatin1(IgnoreHiddenFilesText);
    if (f.FSHiddenDir)
        lines << IgnoreHiddenDirectories;
    QString text;
    // The hidden-directories line is recognised by its text, and being added last it ends the
    // result without a line break.
    for (const QString& line : lines)
        text += line == IgnoreHiddenDirectories ? line : line + CrLf;
    return text;
}

// Returns before the run starts when a field is missing or the default folder is refused; after
// that the outcome of RunSearch decides the result.
BeginResult BeginFileSearch(RunRecord& run) {
    MessageHost& host = TheMessages();
    FileSearchFields& f = FileSearchPanel();

    // The criterion is taken from its text, so one typed in another case counts as chosen.
    run.Mode = CriterionMode(f.FSCriterion);
    // "Never used" is the one criterion that works without a date.
    const bool dateNeeded = run.Mode != SearchModeCode::NeverUsed;
    if (IsBlank(f.FSFileTypes) || IsBlank(f.FSCriterion) || run.Mode == SearchModeCode::None ||
        (dateNeeded && IsBlank(f.FSDate)) || f.FSDir.isEmpty()) {
        TellInformationMissing(host);
        return BeginResult::MissingInformation;
    }

    // The panel shows a folder from the start, so a filled FSDir does not prove that the user
    // chose it.
    if (!PathChosen()) {
        if (!AskUseDefaultPath(host))
            return BeginResult::PathDeclined;
    }

    SummaryFields& summary = SummaryPanel();
    // The callbacks capture this function's locals by reference, so the plan must not be used
    // after it returns.
    SearchRunPlan plan;
    plan.logCriteria = FileSearchCriteriaLines(f, FolderShown(f.FSDir));
    plan.begin = [&] {
        summary.CriteriaLabel = CriteriaText(f);
        summary.SRDummy1 = QString::fromLatin1(SearchingForFilesText);
        summary.RunState = SearchRunState::Unfinished;
        summary.SRButton0Enabled = false;
        // Only the drive that keeps no access dates at all is worth a word during the run:
        // the matches it gives are then guesses.
        const bool noAccessDates = IsLastAccessCriterion(CriterionMode(f.FSCriterion)) &&
                                   ThePlatform().AccessTimesOf(f.FSDir) == AccessTimes::NoAtime;
        summary.AccessWarning = noAccessDates ? AccessTimesHint(AccessTimes::NoAtime) : QString();
        TheToolEvents().Happened({ToolStep::SearchStarted, PanelId::FileSearchFrame});
    };
    plan.walk = [&] {
        run.Idle = false;
        FileSearchMatcher matcher(f, run);
        HostWalkObserver progress(run);
        // Added to the counter only when the walk returns, unlike what the matcher and observer
        // may record through run on the way.
        run.Counters.FolderMatchCount +=
            RunWalk(FileSearchWalk(f), matcher, progress).foldersWithMatches;
        // The warning concerns the walk alone and goes when it is over.
        summary.AccessWarning.clear();
    };
    plan.finish = [&] {
        // False means that no grid is shown: the box is not ticked, nothing matched, or nothing
        // can list the matches.
        if (!f.FSGrid || run.Counters.CriteriaMatchCount == 0 || !TheToolEvents().CanListMatches())
            return false;
        summary.ResultsInfo = ResultsInfoText(SummaryPanel().CriteriaLabel, run.Counters);
        TheToolEvents().Happened({ToolStep::MatchesListed, PanelId::FileSearchFrame});
        return true;
    };
    // A summary that could not be written still counts as Finished, since the walk itself has run.
    switch (RunSearch(run, plan)) {
    case SearchRunOutcome::LogRefused:
        return BeginResult::LogFailed;
    case SearchRunOutcome::GridShown:
        return BeginResult::GridShown;
    case SearchRunOutcome::Finished:
    case SearchRunOutcome::SummaryNotWritten:
        break;
    }
    return BeginResult::Finished;
}

WalkRequest FileSearchWalk(const FileSearchFields& f) {
    // The pattern list gets a closing semicolon, so "*.txt" is passed on as "*.txt;".
    return {StartFolder(f.FSDir), f.FSFileTypesTag + QLatin1Char(';'),
            f.FSHiddenDir ? FolderFilterCode::SkipHidden : FolderFilterCode::VisitAll,
            f.FSHiddenFiles ? FileFilterCode::SkipHiddenAndSystem : FileFilterCode::TakeAll};
}

bool IsLastAccessCriterion(SearchModeCode criterion) {
    return criterion == SearchModeCode::NotUsedSince || criterion == SearchModeCode::UsedSince ||
           criterion == SearchModeCode::NeverUsed;
}

QString AccessHintFor(const FileSearchFields& f) {
    // The criterion is tested first, so the platform is asked about a drive only when access dates
    // matter. The panel calls this at each edit.
    if (!IsLastAccessCriterion(CriterionMode(f.FSCriterion)) || f.FSDir.isEmpty())
        return {};
    return AccessTimesHint(ThePlatform().AccessTimesOf(f.FSDir));
}

void CancelFileSearch(RunRecord& run) {
    // The fields are reset before the event goes out, so whoever handles it finds the panel's
    // starting values, with the folder kept.
    ResetFileSearchFields();
    ResetSearch(run, PanelId::FileSearchFrame);
    TheToolEvents().Happened({ToolStep::ToolClosed, PanelId::FileSearchFrame});
}
