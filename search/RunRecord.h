// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/ResultTable.h"
#include "search/RunCounters.h"
#include "search/SearchModes.h"

// One run of a tool, from Begin until its summary or grid is closed: which search it is, what
// it has counted and listed, and whether it still walks or was asked to stop. Nothing holds
// it for the process: whoever starts a run owns it (the window keeps the run it shows, the
// command line one per command) and lends it by reference to the walk, the matchers, the
// reviews and the grid, which outlive the walk but not their owner.
struct RunRecord {
    SearchModeCode Mode = SearchModeCode::None;
    RunCounters Counters;
    // The matches a grid search lists, for the grid and its removals after the walk.
    ResultTable Table;
    // Set by Cancel, the window's close and a log that cannot be written; the walk, the
    // matchers and the reviews stop at it.
    bool CancelRequested = false;
    // No walk is going on: the window's menus and the panels' buttons may start another.
    bool Idle = true;
    // The file shown last had its last-access date read, and it is to be put back.
    bool RestoreAccessDate = false;

    // Duplicate Search's rows show the small type icons.
    bool SmallTypeIcons() const { return Mode == SearchModeCode::Duplicates; }
};
