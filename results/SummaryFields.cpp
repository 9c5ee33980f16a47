// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/SummaryFields.h"

#include "search/FolderChoice.h"
#include "search/RunRecord.h"
#include "search/ToolEvents.h"

// Holds the program's single set of summary fields and clears run and panel state between
// searches. ResetSearch first clears what all panels share, then what the given panel adds, and
// calls FieldsReset last, so whoever is told finds the values already cleared.
SummaryFields& SummaryPanel() {
    static SummaryFields fields;
    return fields;
}

void ResetSearch(RunRecord& run, PanelId panel) {

    run.Table.Clear();
    run.CancelRequested = false;
    // What a Disk Information analysis showed stays until its own panel is reset.
    const qint64 scanned = run.Counters.ScannedBytes;
    // Fresh counters zero everything, so with 5000 bytes scanned and 12 files removed, 5000 and 0
    // remain.
    run.Counters = RunCounters();
    run.Counters.ScannedBytes = scanned;
    run.RestoreAccessDate = false;
    SummaryPanel().IconPictureVisible = false;
    SummaryPanel().LogText.clear();

    switch (panel) {
    case PanelId::FileSearchFrame: {
        SetPathChosen(false);
        SummaryPanel().RunState = SearchRunState::Unfinished;
        SummaryPanel().SRButton0Enabled = false;
        break;
    }
    case PanelId::DuplicateSearchFrame: {
        SummaryPanel().RunState = SearchRunState::Unfinished;
        SummaryPanel().SRButton0Enabled = false;
        break;
    }
    // Drops the scanned figure carried over above.
    case PanelId::StatsFrame: {
        run.Counters.ScannedBytes = 0;
        break;
    }
    case PanelId::QuickFrame: {
        break;
    }
    default:
        break;
    }
    TheToolEvents().FieldsReset(panel);
}
