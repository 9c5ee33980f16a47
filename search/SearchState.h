// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"
#include "platform/Platform.h"
#include "search/FileInfo.h"
#include "search/PanelId.h"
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
struct SearchState {};

SearchState& TheSearch();

