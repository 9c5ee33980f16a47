// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// What the matcher does with each file the walk hands it. The numbers are the program's own
// mode numbers; 1 to 5 are File Search's criteria, in the order of its criterion list.
enum class SearchModeCode : quint8 {
    None = 0, // no search chosen yet, or a criterion text that names none
    NotUsedSince = 1,
    UsedSince = 2,
    ModifiedOn = 3,
    CreatedOn = 4,
    NeverUsed = 5,
    Duplicates = 6,
    ClusterScan = 7,             // Disk Information's waste analysis
    QuickCleanPatterns = 8,      // Quick Clean's temporary-file patterns and type group
    QuickCleanCacheAndEmpty = 9, // Quick Clean's browser cache and zero-length files
};
