// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/SearchRun.h"

#include "results/SummaryFields.h"
#include "search/MessageHost.h"
#include "search/ProgressHost.h"
#include "search/RunRecord.h"
#include "search/SearchTexts.h"

// Runs the plan's callbacks between opening and closing the search log. A refused open ends before
// any callback, and a finish that returns true leaves the log open.
SearchRunOutcome RunSearch(RunRecord& run, const SearchRunPlan& plan) {
    ProgressHost& host = TheProgress();
    if (!OpenSearchLog(plan.logCriteria, plan.heading)) {
        CloseSearchLog();
        TellSearchLogOpenFailure(TheMessages());
        return SearchRunOutcome::LogRefused;
    }
    LogRun(run);
    plan.begin();
    host.SetBusyCursor(true);
    plan.walk();
    TheMessages().ShowMessage(FoldersMatchedText(run.Counters));
    host.SetBusyCursor(false);
    // An empty finish counts as false, so such a plan goes straight on to the summary.
    if (plan.finish && plan.finish())
        return SearchRunOutcome::GridShown;

    SummaryFields& summary = SummaryPanel();
    summary.RunState = SearchRunState::Finished;
    summary.SRButton0Enabled = true;
    host.RefreshCounters();
    // Evaluated before the log closes; an earlier log failure skips both the summary and the
    // flush.
    const bool written = !SearchLogFailed() && WriteLogSummary(run.Counters) && FlushSearchLog();
    CloseSearchLog();
    return written ? SearchRunOutcome::Finished : SearchRunOutcome::SummaryNotWritten;
}
