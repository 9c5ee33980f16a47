// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/SearchLog.h"

#include <QStringList>
#include <functional>

struct RunRecord;

// What a search that writes a log does between Begin and its end; the tool fills in its own
// steps, the order and the log rule are the same for every one of them.
struct SearchRunPlan {
    QStringList logCriteria;
    ResultsHeading heading = ResultsHeading::WithColon;
    // Once the log is open: the summary panel's texts and the change of panels.
    std::function<void()> begin;
    // The walks, and what must follow them while the cursor is still busy.
    std::function<void()> walk;
    // After the status line has said what was found; true when the matches went to the results
    // grid, which keeps the log open for its actions. May be empty.
    std::function<bool()> finish;
};

enum class SearchRunOutcome {
    LogRefused,        // the log could not be opened: the user was told, nothing was searched
    GridShown,         // the grid has the matches; the log stays open
    Finished,          // the summary block is written and the log closed
    SummaryNotWritten, // as Finished, but the log failed before its summary was in
};

// The log first, so that a run never searches without a record of what it did: one that
// cannot be opened leaves the user where the run was started, with the reason. Then the
// summary, the walks under the busy cursor, the status line and the end. The log stops run
// when it cannot be written, and the figures logged and shown are run's.
SearchRunOutcome RunSearch(RunRecord& run, const SearchRunPlan& plan);
