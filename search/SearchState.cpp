// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchState.h"

#include "search/ToolEvents.h"

SearchState& TheSearch() {
    static SearchState state;
    return state;
}

FileFacts CurrentFileFacts() {
    SearchState& s = TheSearch();
    return {s.FindData, s.HasFreeSpaceEx, s.ClusterSizes};
}

FileFacts FactsOf(const ::FindData& found) {
    SearchState& s = TheSearch();
    return {found, s.HasFreeSpaceEx, s.ClusterSizes};
}

bool SmallTypeIcons() {
    return TheSearch().SearchMode == SearchModeCode::Duplicates;
}

void ResetSearch(PanelId panel) {
    SearchState& s = TheSearch();
    PanelFields& p = s.Panels;

    s.ResultTable.Clear();
    s.CancelRequested = false;
    // What a Disk Information analysis showed stays until its own panel is reset.
    const qint64 scanned = s.Counters.ScannedBytes;
    s.Counters = RunCounters();
    s.Counters.ScannedBytes = scanned;
    s.RestoreAccessDate = false;
    p.summary.IconPictureVisible = false;
    p.summary.LogText.clear();

    switch (panel) {
    case PanelId::FileSearchFrame: {
        s.PathChosen = false;
        p.summary.RunState = SearchRunState::Unfinished;
        p.summary.SRButton0Enabled = false;
        break;
    }
    case PanelId::DuplicateSearchFrame: {
        DuplicateSearchFields& d = p.duplicates;
        d.DSTypes.clear();
        d.DSTypesTag.clear();
        d.DSIgnoreFile = true;
        d.DSIgnoreDIR = true;
        d.DSSize = false;
        d.DSVersion = false;
        p.summary.RunState = SearchRunState::Unfinished;
        p.summary.SRButton0Enabled = false;
        std::fill(d.DriveCheck.begin(), d.DriveCheck.end(), false);
        d.SingleOption = 0;
        break;
    }
    case PanelId::StatsFrame: {
        // The drive and its figures stay; what the last analysis showed goes.
        static_cast<WasteRunFields&>(p.diskInfo) = WasteRunFields();
        s.Counters.ScannedBytes = 0;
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
