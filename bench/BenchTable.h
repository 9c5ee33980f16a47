// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/WalkProgress.h"
#include "search/RunRecord.h"
#include "search/Walker.h"
#include "tools/quickclean/QuickCleanMatcher.h"

#include <QString>
#include <sys/resource.h>

// tm_bench's table row and tm_grid's memory row measure the same table, so both fill it here:
// a change to how one fills it would otherwise quietly make their figures incomparable.

// Every file of folder ("/"-ended) into run's results table, as a Quick Clean review of every
// name fills it.
inline void FillTableWithEveryFile(RunRecord& run, const QString& folder) {
    run.Mode = SearchModeCode::QuickCleanPatterns;
    run.Idle = false;
    QuickCleanRunRequest request;
    request.review = true;
    request.patterns = QStringLiteral("*;");
    QuickCleanMatcher matcher(request, run);
    HostWalkObserver progress(run);
    RunWalk({folder, request.patterns}, matcher, progress);
}

// The process's peak resident size so far, in MB.
inline double PeakMb() {
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}
