// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/PanelId.h"

#include <QString>

struct RunRecord;

// Whether the tool that launched the summary panel's search has ended it. Until then the
// panel's second button cancels; the walk may be over while the tool still logs its counters.
enum class SearchRunState {
    Unfinished, // not begun, walking, or walked and not yet ended by its tool
    Finished    // ended by its tool: the counters are final and logged
};

// The summary panel and the grid pieces that every reset touches.
struct SummaryFields {
    SearchRunState RunState = SearchRunState::Unfinished;
    bool SRButton0Enabled = false; // View Log
    bool IconPictureVisible = false;
    QString LogText;
    QString CriteriaLabel; // the criteria text of the running search
    QString SRDummy1;      // the panel's large message
    QString AccessWarning; // while a search by last access runs on a drive that keeps none
    QString ResultsInfo;   // the text above the results grid
};

// The one summary panel of the program.
SummaryFields& SummaryPanel();

// Clears what a finished or abandoned run leaves behind and tells the shell, which renews
// the given tool panel's fields (FileSearchFrame, DuplicateSearchFrame, StatsFrame or
// QuickFrame).
void ResetSearch(RunRecord& run, PanelId panel);
