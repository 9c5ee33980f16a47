// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diskinfo/WasteAnalysis.h"

#include "results/SummaryFields.h"
#include "results/WalkProgress.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/ProgressHost.h"
#include "search/RunRecord.h"
#include "search/TextFormats.h"
#include "search/ToolEvents.h"
#include "search/Walker.h"
#include "tools/diskinfo/ClusterScan.h"
#include "tools/diskinfo/DiskFigures.h"
#include "tools/diskinfo/DiskInfoFields.h"

#include <cmath>
#include <optional>

namespace {

// Ends ShowWasteResults when no percentage can be shown, or when no file was counted. Those paths
// return before the cursor reset at its end, so the busy cursor set by StartWasteAnalysis has to
// be cleared here.
void ShowUnavailable() {
    DiskInfoPanel().ShowPercent = QStringLiteral("Unavailable");
    TheProgress().SetBusyCursor(false);
}

// Both size branches split at the same strict threshold: 11 percent still gets the mild wording,
// 12 the other. Only the branch at or below the limit mentions repartitioning, so a total exactly
// at RepartitionLimitBytes still gets the advice.
QString WasteSentence(qint64 driveTotal, qint64 percent, qint64 average) {
    const QString lead = QStringLiteral("The average amount of wasted space on this drive is ");
    const QString a = GroupedNumber(average);
    if (driveTotal > RepartitionLimitBytes) {
        if (percent > 11)
            return lead + a + QStringLiteral(" bytes.");
        return lead + QStringLiteral("only ") + a + QStringLiteral(" bytes.");
    }
    if (percent > 11)
        return lead + a +
               QStringLiteral(" bytes. Tidymoor recommeds that you repartion this drive to a "
                              "smaller cluster size.");
    return lead + a + QStringLiteral(" bytes. You do not need to repartition it.");
}

// The panel draws the counters from the run's; the scan's own counts are put there each time
// the walk asks for them to be shown, on top of what the run held before.
class CountsOnPanel : public HostWalkObserver {
public:
    // Takes the run's totals before the scan adds to them, so construct it before the scan runs.
    // The braces fill m_base by position and must follow the field order of ClusterScanCounts.
    CountsOnPanel(RunRecord& run, const ClusterScanCounts& counts)
        : HostWalkObserver(run), m_run(run), m_counts(counts) {
        const RunCounters& c = run.Counters;
        m_base = {c.TypeMatchCount, c.CriteriaMatchCount, c.BytesReclaimed, c.ScannedBytes,
                  c.FolderMatchCount};
    }
    // Publishes first, so that the base class refreshes from counters that are already up to date.
    void RefreshCounters() override {
        Publish();
        HostWalkObserver::RefreshCounters();
    }
    void WalkEnded() override {
        Publish();
        HostWalkObserver::WalkEnded();
    }
    // Assigns base plus scan count instead of adding to the counter, so repeated calls do no harm:
    // with 10 files before and 3 scanned, the counter is 13 however often this runs.
    void Publish() {
        RunCounters& c = m_run.Counters;
        c.TypeMatchCount = m_base.filesMet + m_counts.filesMet;
        c.CriteriaMatchCount = m_base.filesChecked + m_counts.filesChecked;
        c.BytesReclaimed = m_base.wastedBytes + m_counts.wastedBytes;
        c.ScannedBytes = m_base.scannedBytes + m_counts.scannedBytes;
        c.FolderMatchCount = m_base.foldersWithFiles + m_counts.foldersWithFiles;
    }

private:
    RunRecord& m_run;
    // A reference to the scan's own counts, read afresh at each Publish; the scan must outlive
    // this observer.
    const ClusterScanCounts& m_counts;
    ClusterScanCounts m_base;
};

} // namespace

std::optional<qint64> WastePercent(qint64 scannedBytes, qint64 wastedBytes) {
    // Under 100 bytes there is no hundredth to measure by.
    const qint64 hundredth = scannedBytes / 100;
    if (hundredth == 0)
        return std::nullopt;
    // Whole-number division throughout: 1000 scanned and 250 wasted give 100 - 750 / 10 = 25. The
    // truncated hundredth can push the result below zero: 199 scanned and 0 wasted give 100 - 199
    // / 1 = -99, which yields no percentage.
    const qint64 percent = 100 - (scannedBytes - wastedBytes) / hundredth;
    // Computed wide: a drive of tiny files can waste many times what they hold.
    if (double(percent) * WasteBarTwipsPerPercent < 0)
        return std::nullopt;
    return percent;
}

bool StartWasteAnalysis(RunRecord& run) {
    DiskInfoFields& d = DiskInfoPanel();
    ProgressHost& host = TheProgress();
    // Tested before anything is touched, so a second Begin leaves the fields of the run under way
    // alone.
    if (!run.Idle)
        return false;
    // Without a cluster size every file would fail the waste rule; the drive figures have
    // already said why.
    if (d.ClusterSize <= 0 || d.CODIR.isEmpty()) {
        TellTheDriveUnavailable(TheMessages());
        return false;
    }

    // Both refusals lie above this point; a false return therefore leaves the controls, the mode
    // and the cursor unchanged.
    d.CODIREnabled = false;
    d.BeginEnabled = false;
    d.WasteRun = WasteRunState::Begun;
    d.WasteResultsDrawn = false;

    run.Mode = SearchModeCode::ClusterScan;
    host.SetBusyCursor(true);
    // From here CloseOrCancel asks about cancelling instead of closing, and with the mode set
    // above DrawnLines shows live counts.
    run.Idle = false;
    d.ShowPercent = QStringLiteral("Working...");
    return true;
}

void RunWasteAnalysis(RunRecord& run) {
    RunWasteAnalysisOver(run, DiskInfoPanel().CODIR);
}

void RunWasteAnalysisOver(RunRecord& run, const QString& folder) {
    ClusterScan scan({folder, DiskInfoPanel().ClusterSize});
    CountsOnPanel shown(run, scan.Counts());
    scan.Run(shown);
    // Brings the run's counters to the scan's final counts, because ShowWasteResults reads only
    // the run.
    shown.Publish();
    ShowWasteResults(run);
}

void BeginWasteAnalysis(RunRecord& run) {
    if (StartWasteAnalysis(run))
        RunWasteAnalysis(run);
}

void ShowWasteResults(RunRecord& run) {
    DiskInfoFields& d = DiskInfoPanel();
    ProgressHost& host = TheProgress();

    const qint64 files = run.Counters.CriteriaMatchCount;
    const qint64 wasted = run.Counters.BytesReclaimed;
    const qint64 scanned = run.Counters.ScannedBytes;

    // Under 100 bytes there is no hundredth to measure by.
    const qint64 hundredth = scanned / 100;
    if (hundredth == 0) {
        ShowUnavailable();
        return;
    }
    // Waste can exceed the bytes scanned, which makes this negative and the percentage more than
    // 100: 1000 scanned and 5000 wasted give kept = -400 and percent = 500.
    const qint64 kept = (scanned - wasted) / hundredth;
    const qint64 percent = 100 - kept;
    // The counter now holds the percentage, not bytes. Anything below that needs the byte total
    // must use the local copy taken above.
    run.Counters.ScannedBytes = percent;

    // Computed wide: a drive of tiny files can waste many times what they hold.
    const double width = double(percent) * WasteBarTwipsPerPercent;
    if (width < 0) {
        ShowUnavailable();
        return;
    }
    d.Percentage2Visible = true;
    // At 25 percent the width is 1166.25, rounded to 1166. At 101 percent it is 4711.65, wider
    // than the frame, so the fixed width and "Unavailable" are used; the average sentence and the
    // closing message still follow.
    if (width > WasteBarFrameWidth) {
        d.Percentage2Width = WasteBarUnavailableWidth;
        d.ShowPercent = QStringLiteral("Unavailable");
    } else {
        d.Percentage2Width = int(std::lround(width));
        d.ShowPercent = NumberText(percent) + QStringLiteral("% Wasted");
    }

    // Set before the file check, so DrawnLines treats the counts as results even when no average
    // can be given.
    d.WasteResultsDrawn = true;
    // Also guards the division by files just below.
    if (files <= 0) {
        ShowUnavailable();
        return;
    }
    d.ResultsDummy1 = WasteSentence(d.DriveTotal, percent, wasted / files);

    TheMessages().ShowMessage(QStringLiteral("Done.") + NumberText(run.Counters.FolderMatchCount) +
                              QStringLiteral(" folder(s) were checked."));
    // Switches CloseButtonCaption from "&Cancel" back to "&Close".
    d.WasteRun = WasteRunState::Reported;
    host.SetBusyCursor(false);
}

QString CloseButtonCaption(WasteRunState state) {
    return state == WasteRunState::Begun ? QStringLiteral("&Cancel") : QStringLiteral("&Close");
}

CloseOutcome CloseOrCancel(RunRecord& run) {
    MessageHost& host = TheMessages();
    if (run.Idle) {
        ResetDiskInfoFields();
        ResetSearch(run, PanelId::StatsFrame);
        DiskInfoPanel().WasteResultsDrawn = false;
        TheToolEvents().Happened({ToolStep::ToolClosed, PanelId::StatsFrame});
        return CloseOutcome::Closed;
    }
    // A yes only raises the flag and nothing is reset here. The outcome is Asked whatever the
    // answer, so it does not tell the caller that the run was cancelled.
    if (AskCancelSearch(host))
        run.CancelRequested = true;
    return CloseOutcome::Asked;
}

void ButtonsMouseMove(const RunRecord& run) {
    if (!run.Idle)
        TheProgress().SetBusyCursor(false);
}

void WasteLinesRepainted() {
    DiskInfoPanel().WasteResultsDrawn = false;
}

DrawnLineValues DrawnLines(const RunRecord& run) {
    const DiskInfoFields& d = DiskInfoPanel();
    DrawnLineValues v;
    if (d.ReportedClusterSize > 0)
        v.clusterSize = NumberText(d.ReportedClusterSize) + QStringLiteral("  bytes");
    // Tested before the live-count case, so finished results keep their grouped form and " Bytes"
    // suffix until WasteLinesRepainted clears the flag.
    if (d.WasteResultsDrawn) {
        v.filesChecked = GroupedNumber(run.Counters.CriteriaMatchCount) + QStringLiteral("  ");
        v.wastedSpace = GroupedNumber(run.Counters.BytesReclaimed) + QStringLiteral(" Bytes");
    } else if (!run.Idle && run.Mode == SearchModeCode::ClusterScan) {
        // The walk's live counts, bare as it prints them.
        v.filesChecked = NumberText(run.Counters.CriteriaMatchCount);
        v.wastedSpace = NumberText(run.Counters.BytesReclaimed);
    } else {
        v.filesChecked = GroupedNumber(run.Counters.CriteriaMatchCount) + QStringLiteral("  ");
        v.wastedSpace = GroupedNumber(run.Counters.BytesReclaimed);
    }
    return v;
}
