// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchState.h"

#include "search/ToolEvents.h"

SearchState& TheSearch() {
    static SearchState state;
    return state;
}

FileIdentity CurrentFileIdentity() {
    const SearchState& s = TheSearch();
    return IdentityOf(s.FindData, s.WalkRoot, s.WalkRealRoot);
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

    s.DuplicateTable.Clear();
    s.ResultTable.Clear();
    s.CancelRequested = false;
    s.FolderMatchCount = 0;
    s.DuplicateCount = 0;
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
        FileSearchFields& f = p.fileSearch;
        f.FSGrid = false;
        f.FSFileTypes.clear();
        f.FSFileTypesTag.clear();
        f.FSCriterion.clear();
        f.FSDate.clear();
        f.FSDateEnabled = true;
        f.FSDateWhite = true;
        f.FSFileSize.clear();
        f.FSHiddenFiles = true;
        f.FSHiddenDir = true;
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
        d.DuplicatesList.clear();
        std::fill(d.DriveCheck.begin(), d.DriveCheck.end(), false);
        d.SingleOption = 0;
        break;
    }
    case PanelId::StatsFrame: {
        DiskInfoFields& c = p.diskInfo;
        c.BeginEnabled = true;
        c.CODIREnabled = true;
        c.ShowPercent.clear();
        c.Percentage2Width = 0;
        c.Percentage2Visible = false;
        s.ScannedBytes = 0;
        s.CountedLinks.clear();
        c.ResultsDummy1.clear();
        break;
    }
    case PanelId::QuickFrame: {
        QuickCleanFields& q = p.quickClean;
        q.QuickCleanOptions[QuickOption::TmpFiles] = true;
        for (std::size_t i = QuickOption::DollarFiles; i <= QuickOption::TypeGroup; ++i)
            q.QuickCleanOptions[i] = false;
        q.QuickCleanOptions[QuickOption::ReviewFirst] = true;
        ApplyReviewFirstRule(q);
        q.QuickTypes.clear();
        q.QuickTypesTag.clear();
        break;
    }
    default:
        break;
    }
    TheToolEvents().FieldsReset(panel);
}
