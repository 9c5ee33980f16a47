// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"
#include "platform/Platform.h"
#include "search/FileInfo.h"
#include "search/PanelId.h"
#include "search/PanelOptions.h"
#include "search/ResultTable.h"
#include "search/RunCounters.h"
#include "search/SearchModes.h"
#include "search/ToolbarModes.h"
#include "search/WalkFilters.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

using ResultTableType = ResultTable;

// The one record of the current search, shared by every tool, dialog and the walk. One
// user-interface thread reads and writes it, so it needs no locking.
struct SearchState {
    // The walk
    SearchModeCode SearchMode = SearchModeCode::None;
    QString PatternText;
    bool CancelRequested = false;
    bool SearchIdle = true;
    bool PathChosen = false;
    // Where the progress strip's next block goes.
    qint32 ProgressX = 0;

    // What the run on show has counted so far; the review dialogs and the grid outlive its walk.
    RunCounters Counters;
    qint64 ClusterSize = 0;

    ResultTableType ResultTable;

    // Flags shared with the dialogs and the shell
    bool RestoreAccessDate = false;

    // The panels' field values that the tools read.
    PanelFields Panels;
};

SearchState& TheSearch();

// Whether type icons are the small ones: they are for Duplicate Search rows.
bool SmallTypeIcons();
