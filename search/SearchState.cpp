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

void ApplyReviewFirstRule(QuickCleanFields& q) {
    if (q.QuickCleanOptions[QuickOption::ReviewFirst]) {
        q.OptionEnabled[QuickOption::Recycle] = false;
        q.QuickCleanOptions[QuickOption::Recycle] = false;
    } else {
        q.OptionEnabled[QuickOption::Recycle] = true;
    }
}

void ResetSearch(PanelId panel) {
    SearchState& s = TheSearch();
    PanelFields& p = s.Panels;

    s.ResultTable.Clear();
    s.CancelRequested = false;
    s.FolderMatchCount = 0;
    s.TypeMatchCount = 0;
    s.CriteriaMatchCount = 0;
    s.BytesReclaimed = 0;
    s.RemovedCount = 0;
    s.IgnoredCount = 0;
    s.NotRemovedCount = 0;
    s.RestoreAccessDate = false;
    p.summary.IconPictureVisible = false;
    p.summary.LogText.clear();

    switch (panel) {
    case PanelId::FileSearchFrame: {
        // The panel as it first appears, on the folder last chosen.
        QString folder = std::move(p.fileSearch.FSDir);
        p.fileSearch = FileSearchFields();
        p.fileSearch.FSDir = std::move(folder);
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
        s.ScannedBytes = 0;
        break;
    }
    case PanelId::QuickFrame: {
        // The panel as it first appears, on the folder last chosen.
        QString folder = std::move(p.quickClean.QuickDir);
        p.quickClean = QuickCleanFields();
        p.quickClean.QuickDir = std::move(folder);
        break;
    }
    default:
        break;
    }
    TheToolEvents().FieldsReset(panel);
}
