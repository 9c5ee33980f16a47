// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PanelDirector.h"

#include "shell/WindowPanels.h"
#include "tools/diskinfo/DiskInfoFields.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/filesearch/FileSearchFields.h"
#include "tools/quickclean/QuickCleanFields.h"

void PanelDirector::Happened(const ToolEvent& event) {
    WindowPanels& w = m_window;
    switch (event.step) {
    case ToolStep::SearchStarted:
        // The summary is up before the tool's panel goes, so the work area never shows the
        // bare main picture between the two.
        w.ShowPanel(PanelId::ResultsFrame);
        w.HidePanel(event.tool);
        return;
    case ToolStep::MatchesListed:
        w.ShowResultsGrid(GridFill::First);
        // The grid's arrival redraws the toolbar as it stood.
        w.SetToolbarMode(w.ToolbarMode());
        return;
    case ToolStep::ToolClosed:
        w.SetToolbarMode(ToolbarModeCode::Idle);
        w.HidePanel(event.tool);
        return;
    case ToolStep::SummaryClosed:
        w.HidePanel(PanelId::ResultsFrame);
        w.SetToolbarMode(ToolbarModeCode::Idle);
        return;
    case ToolStep::LogOpened:
        w.SetToolbarMode(ToolbarModeCode::LogView);
        w.ShowPanel(PanelId::LogFrame);
        return;
    case ToolStep::LogClosed:
        w.HidePanel(PanelId::LogFrame);
        w.SetToolbarMode(ToolbarModeCode::Busy);
        return;
    case ToolStep::GridClosed:
        w.HidePanel(PanelId::ResultsFrame);
        w.HidePanel(PanelId::Results2Frame);
        w.SetToolbarMode(ToolbarModeCode::Idle);
        return;
    case ToolStep::RemovalStarted:
        // The summary beneath counts the removals as they happen.
        w.HidePanel(PanelId::Results2Frame);
        return;
    }
}

bool PanelDirector::CanListMatches() {
    return m_window.ResultsGridAvailable();
}

void PanelDirector::FieldsReset(PanelId tool) {
    // The tools' panels sit above the engine that resets a run, so their fields are renewed here.
    if (tool == PanelId::FileSearchFrame)
        ResetFileSearchFields();
    else if (tool == PanelId::DuplicateSearchFrame)
        ResetDuplicateSearchFields();
    else if (tool == PanelId::StatsFrame)
        ResetDiskInfoFields();
    else if (tool == PanelId::QuickFrame)
        ResetQuickCleanFields();
    m_window.PanelReset(tool);
}

void PanelDirector::FileTypesChanged() {
    // A pattern chosen before the groups changed may name a group that is gone.
    FileSearchFields& f = FileSearchPanel();
    f.FSFileTypes.clear();
    f.FSFileTypesTag.clear();
    DuplicateSearchFields& d = DuplicateSearchPanel();
    d.DSTypes.clear();
    d.DSTypesTag.clear();
    QuickCleanFields& q = QuickCleanPanel();
    q.QuickTypes.clear();
    q.QuickTypesTag.clear();
    m_window.RefillFileTypes();
}
