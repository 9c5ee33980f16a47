// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/duplicates/DuplicateSearch.h"
#include "search/FolderChoice.h"

#include "platform/PathCodec.h"
#include "results/SearchRun.h"
#include "results/SummaryFields.h"
#include "results/WalkProgress.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/ProgressHost.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"
#include "search/SearchTexts.h"
#include "search/ToolEvents.h"
#include "search/Walker.h"
#include "tools/duplicates/ContentCompare.h"
#include "tools/duplicates/DuplicateCollector.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/duplicates/DuplicateStore.h"
#include "tools/duplicates/FindDuplicates.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocale>

namespace {

// The criteria lines end the way the summary panel has always received them: line feed first.
const QString LineEnd = QStringLiteral("\n\r");

// Runs before each walk, so with several drives the mode and the busy state are set anew for each
// one.
void PrepareWalk(RunRecord& run) {
    run.Mode = SearchModeCode::Duplicates;
    run.Idle = false;
}

DuplicateKeyParts KeyParts() {
    const DuplicateSearchFields& d = DuplicateSearchPanel();
    return {d.DSSize, d.DSVersion};
}

// Each walk hands its files to the run's own store of candidates.
void WalkInto(RunRecord& run, const QString& start, DuplicateCollector& collector) {
    // The count is added to, not set, so a run over several drives ends with their total.
    HostWalkObserver progress(run);
    run.Counters.FolderMatchCount +=
        RunWalk(DuplicateWalk(DuplicateSearchPanel(), start), collector, progress)
            .foldersWithMatches;
}

void FindAndReview(RunRecord& run, const QString& status, DuplicateMatch match,
                   const QStringList& trees, const DuplicateStore& store) {
    // After a cancel the store may hold only part of the files, so no sets are looked for.
    if (run.CancelRequested)
        return;
    run.Idle = false;
    ProgressHost& host = TheProgress();
    TheMessages().ShowMessage(status);
    ContentProgress progress;
    QElapsedTimer clock;
    clock.start();
    // The progress texts below overwrite this panel message, so it is kept here and put back once
    // the sets are done.
    const QString message = SummaryPanel().SRDummy1;
    DuplicateSetRequest request;
    request.match = match;
    request.progress = &progress;
    request.trees = trees;
    QElapsedTimer shown;
    // The callback holds this function's locals by reference, so it must not be called after the
    // function returns. The timer is invalid until its first start, which lets the first report
    // through at once.
    request.onProgress = [&](const ContentProgress& p) {
        // Ten times a second is as often as anyone can read it.
        if (shown.isValid() && shown.elapsed() < 100)
            return;
        shown.start();
        SummaryPanel().SRDummy1 = ContentProgressText(p, clock.elapsed());
        host.RefreshCounters();
    };
    FindDuplicateSets(run, store, request);
    SummaryPanel().SRDummy1 = message;
    host.RefreshCounters();
    run.Idle = true;
}

QStringList WithMatchLine(QStringList lines, DuplicateMatch match) {
    // For a search by names alone the text is empty and the lines stay as they were.
    if (const QString text = DuplicateMatchText(match); !text.isEmpty())
        lines << QLatin1Char(' ') + text;
    return lines;
}

QStringList CheckedDriveRoots() {
    const DuplicateSearchFields& d = DuplicateSearchPanel();
    QStringList roots;
    // A row without a matching box counts as unchecked, so a shorter DriveCheck is never read past
    // its end.
    for (qsizetype i = 0; i < d.DriveRoot.size(); ++i) {
        if (i < qsizetype(d.DriveCheck.size()) && d.DriveCheck[size_t(i)])
            roots << d.DriveRoot.at(i);
    }
    return roots;
}

const QString SinglePathMessage = QStringLiteral(
    "Tidymoor is now searching for duplicate files in the path specified. You may cancel the "
    "search at any time by clicking on the Cancel button.  TM will generate a log, click on the "
    "View Log button (when the search has completed) to view it.");
const QString SpanDrivesMessage = QStringLiteral(
    "Tidymoor is now searching for duplicate files in the drive(s) specified. You may cancel "
    "the search at any time by clicking on the Cancel button.  TM will generate a log, click "
    "on the View Log button (when the search has completed) to view it.");

// "This drive is unavailable." with the drive it is about: with several drives checked the
// user cannot tell otherwise which one was passed over.
void TellDriveUnavailable(const QString& root) {
    ::TellDriveUnavailable(TheMessages(), PathCodec::DisplayText(root));
}

// Only fills the plan; the walk happens when RunSearch calls it. The walk holds run by reference,
// so run must outlive the plan, while folder is copied, so the log and the walk use the same
// folder even if the panel's field changes in between.
void PlanSinglePath(RunRecord& run, SearchRunPlan& plan, DuplicateMatch match) {
    const DuplicateSearchFields& d = DuplicateSearchPanel();
    // Before the folder list has been shown it stands on the current folder.
    const QString folder = DuplicateFolderText(d.DSDir.isEmpty() ? QDir::currentPath() : d.DSDir);
    plan.logCriteria = WithMatchLine(DuplicateCriteriaLines(d, folder), match);
    plan.begin = [match] {
        TheToolEvents().Happened({ToolStep::SearchStarted, PanelId::DuplicateSearchFrame});
        SummaryFields& summary = SummaryPanel();
        summary.CriteriaLabel = DuplicateCriteriaText(std::nullopt, match);
        summary.SRDummy1 = SinglePathMessage;
    };
    plan.walk = [&run, match, folder] {
        // Every run starts from empty candidates, so a row number always names a file of this
        // run.
        DuplicateStore store;
        // The collector keeps a reference to the store, so the store is declared first and
        // outlives it.
        DuplicateCollector collector(store, KeyParts(), run.Counters);
        PrepareWalk(run);
        // The walk needs the final slash the log text leaves off: "/home/a/" is logged as
        // "/home/a" and walked as "/home/a/".
        const QString start = DuplicateStartFolder(folder);
        WalkInto(run, start, collector);
        FindAndReview(run, QStringLiteral("Thinking..."), match, {start}, store);
    };
}

void PlanSpanDrives(RunRecord& run, SearchRunPlan& plan, DuplicateMatch match) {
    const DuplicateSearchFields& d = DuplicateSearchPanel();
    // A drive that is not ready is named once and left out: the log's search line lists only
    // the drives that are searched.
    QStringList roots;
    for (const QString& root : CheckedDriveRoots()) {
        if (ThePlatform().DriveReady(root))
            roots << root;
        else
            TellDriveUnavailable(root);
    }
    // Built after the loop, so that it sees only the drives that are ready; the two callbacks copy
    // the same list.
    plan.logCriteria = WithMatchLine(DuplicateSpanCriteriaLines(d, roots), match);
    plan.heading = ResultsHeading::WithoutColon;
    plan.begin = [match, roots] {
        TheToolEvents().Happened({ToolStep::SearchStarted, PanelId::DuplicateSearchFrame});
        SummaryFields& summary = SummaryPanel();
        summary.CriteriaLabel = DuplicateCriteriaText(roots, match);
        summary.SRDummy1 = SpanDrivesMessage;
    };
    plan.walk = [&run, match, roots] {
        // One store takes the files of all the drives, so a file on one drive can match a file on
        // another.
        DuplicateStore store;
        DuplicateCollector collector(store, KeyParts(), run.Counters);
        for (const QString& root : roots) {
            // A cancel ends the loop, and FindAndReview then returns at once on the same flag.
            if (run.CancelRequested)
                break;
            // A drive can still go away after the check above (a removed stick, a dropped
            // network mount): say so and go on with the others.
            if (!ThePlatform().DriveReady(root)) {
                TellDriveUnavailable(root);
                continue;
            }
            PrepareWalk(run);
            WalkInto(run, root, collector);
        }
        FindAndReview(run, QStringLiteral("Checking..."), match, roots, store);
    };
}

} // namespace

WalkRequest DuplicateWalk(const DuplicateSearchFields& d, const QString& start) {
    // The filter comes from DSTypesTag, not from DSTypes, which is the text shown in the criteria.
    // A tag of "*.*" is passed as "*.*;".
    return {start, d.DSTypesTag + QLatin1Char(';'),
            d.DSIgnoreDIR ? FolderFilterCode::SkipHidden : FolderFilterCode::VisitAll,
            d.DSIgnoreFile ? FileFilterCode::SkipHiddenAndSystem : FileFilterCode::TakeAll};
}

QString DriveLabelText(const DriveInfo& drive) {
    return drive.root + QStringLiteral("  ") + QString::fromLatin1(DriveKindText(drive.kind));
}

void BuildDriveList() {
    DuplicateSearchFields& d = DuplicateSearchPanel();
    d.DriveRoot.clear();
    d.DriveLabel.clear();
    for (const DriveInfo& drive : ThePlatform().Drives()) {
        d.DriveRoot << drive.root;
        d.DriveLabel << DriveLabelText(drive);
    }
    // Sized after the roots are filled, so that one index means the same drive in all three lists.
    // Earlier ticks are lost.
    d.DriveCheck.assign(size_t(d.DriveRoot.size()), false);
}

QString DuplicateFolderText(const QString& folder) {
    // The size test keeps "/" itself from becoming an empty text.
    if (folder.size() <= 1 || !folder.endsWith(QLatin1Char('/')))
        return folder;
    // A mount root keeps its slash, so "/media/stick/" stays whole when a drive is mounted there,
    // while a plain folder below it loses the slash.
    if (ThePlatform().MountRootOf(folder) == folder)
        return folder;
    return folder.chopped(1);
}

QString DuplicateStartFolder(const QString& folderText) {
    return folderText.endsWith(QLatin1Char('/')) ? folderText : folderText + QLatin1Char('/');
}

QString DuplicateMatchText(DuplicateMatch match) {
    switch (match) {
    case DuplicateMatch::NamesAndContents:
        return QStringLiteral("Matching contents");
    case DuplicateMatch::ContentsOnly:
        return QStringLiteral("Matching contents, any name");
    case DuplicateMatch::Names:
        break;
    }
    return QString();
}

QString ContentProgressText(const ContentProgress& progress, qint64 elapsedMs) {
    const quint64 toRead = progress.bytesToRead.load();
    // The counters change on other threads, so each is loaded once. Capping read at toRead keeps
    // the unsigned subtraction below from wrapping and the text from showing more read than there
    // is to read.
    const quint64 read = std::min(progress.bytesRead.load(), toRead);
    const QLocale locale;
    QString text = QStringLiteral("Comparing contents: %1 of %2 read, %3 of %4 files")
                       .arg(locale.formattedDataSize(qint64(read)),
                            locale.formattedDataSize(qint64(toRead)))
                       .arg(progress.filesRead.load())
                       .arg(progress.filesToRead.load());
    // Only once enough is read for the rate to mean something.
    if (read > 0 && toRead > read && elapsedMs >= 1000) {
        // Time so far, scaled by bytes left over bytes read: 2000 ms for 100 of 400 bytes gives 2
        // * 300 / 100 = 6 seconds. The fraction is dropped and one added, so this shows "7 s" and
        // never "0 s"; 120 seconds shows "3 min". The test above also rules out a division by
        // zero.
        const double seconds = double(elapsedMs) / 1000.0 * double(toRead - read) / double(read);
        text += QStringLiteral(", about %1 left")
                    .arg(seconds < 90 ? QStringLiteral("%1 s").arg(qint64(seconds) + 1)
                                      : QStringLiteral("%1 min").arg(qint64(seconds / 60) + 1));
    }
    const QString current = progress.CurrentFile();
    // The file goes on a second line, so a host that shows only the first line still gets the
    // whole count.
    if (!current.isEmpty())
        text += QStringLiteral(".\n") + PathCodec::DisplayText(current);
    return text;
}

QString DuplicateCriteriaText(const std::optional<QStringList>& searchedRoots,
                              DuplicateMatch match) {
    const DuplicateSearchFields& d = DuplicateSearchPanel();
    QString text = QStringLiteral("DUPLICATE ") + d.DSTypes + LineEnd;
    if (d.SingleOption == 1) {
        text += QStringLiteral("search the following drive(s) ");
        // A run passes the roots it found ready, so an unavailable drive is not named; without
        // them the ticked boxes decide.
        for (const QString& root : searchedRoots ? *searchedRoots : CheckedDriveRoots())
            text += PathCodec::DisplayText(root) + QStringLiteral("  ");
        text += LineEnd;
    } else {
        text += QStringLiteral("search in ") +
                PathCodec::DisplayText(DuplicateFolderText(d.DSDir)) + LineEnd;
    }
    // Each option after one blank, as the log names it.
    const auto option = [](const char* name) -> QString {
        return QStringLiteral(" ") + QLatin1String(name);
    };
    if (d.DSIgnoreDIR)
        text += option(IgnoreHiddenFoldersText) + LineEnd;
    if (d.DSIgnoreFile)
        text += option(IgnoreHiddenFilesText) + LineEnd;
    if (d.DSSize)
        text += option(MatchingSizesText) + LineEnd;
    // Unlike the options above, this line gets no line end, because it is the last one unless a
    // contents line follows.
    if (d.DSVersion)
        text += option(MatchingVersionsText);
    if (const QString line = DuplicateMatchText(match); !line.isEmpty()) {
        // The line end is added only after the version line; every other line before this point
        // already has its own.
        if (d.DSVersion)
            text += LineEnd;
        text += QLatin1Char(' ') + line;
    }
    return text;
}

void DuplicateCancel(RunRecord& run) {
    ResetSearch(run, PanelId::DuplicateSearchFrame);
    TheToolEvents().Happened({ToolStep::ToolClosed, PanelId::DuplicateSearchFrame});
}

// The checks run in order and each may stop the launch before a plan exists, so a false from them
// means that nothing was walked or logged by this call.
bool DuplicateBegin(RunRecord& run, DuplicateMatch match) {
    MessageHost& host = TheMessages();
    DuplicateSearchFields& d = DuplicateSearchPanel();

    if (d.DSTypes.trimmed().isEmpty()) {
        TellInformationMissing(host);
        return false;
    }
    // Only a single path run asks this; declining the default path ends the launch.
    if (d.SingleOption == 0 && !PathChosen()) {
        if (!AskUseDefaultPath(host))
            return false;
    }
    if (d.SingleOption == 1) {
        // For several drives the flag follows the boxes alone, replacing whatever an earlier
        // folder choice had set.
        SetPathChosen(std::find(d.DriveCheck.begin(), d.DriveCheck.end(), true) !=
                      d.DriveCheck.end());
        if (!PathChosen()) {
            Tell(host,
                 QStringLiteral("You must select at least one drive when using the Span Drives "
                                "option. If you do not wish to have the Duplicate Search span "
                                "multiple drives, use the Single Path option."),
                 MsgIcon::Exclamation);
            return false;
        }
    }

    SearchRunPlan plan;
    if (d.SingleOption == 1)
        PlanSpanDrives(run, plan, match);
    else
        PlanSinglePath(run, plan, match);
    // Only a refused log counts as not having run; any other outcome returns true.
    return RunSearch(run, plan) != SearchRunOutcome::LogRefused;
}
