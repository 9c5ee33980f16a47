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
    QString PatternText;
    bool PathChosen = false;
    // The facts that CurrentFileFacts() hands FileInfo for a file named by path alone.
    ::FindData FindData;
    // Where the progress strip's next block goes.
    qint32 ProgressX = 0;

    qint64 ClusterSize = 0;

    // Flags shared with the dialogs and the shell
    qint16 MessageAnswer = 0;
    bool ShowGroupNotFound = false;
    bool ShowRemoveWarning = false;
    bool ShowLogTooLarge = false;
    bool ShowColourWarning = false;
    QString CacheDirectory;
    bool HasFreeSpaceEx = false;
    ClusterSizeCache ClusterSizes;

    // The panels' field values that the tools read.
    PanelFields Panels;
};

SearchState& TheSearch();

// What FileInfo is to know of the file the walk is at: FindData, the free-space flag and the
// drives' cluster sizes measured so far.
FileFacts CurrentFileFacts();
// The same for any file the walk handed over: its facts with the drives' figures.
FileFacts FactsOf(const ::FindData& found);
