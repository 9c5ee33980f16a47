// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/GridFill.h"
#include "search/PanelId.h"
#include "search/ToolbarModes.h"

// What the window does on the screen when it follows a tool: the panel in front, the
// toolbar's mode, the results grid, and the panels' widgets following their fields. The main
// window implements it; tests record it.
class WindowPanels {
public:
    virtual ~WindowPanels() = default;

    virtual void ShowPanel(PanelId panel) { (void)panel; }
    // Hides a panel of the work area; what lies beneath shows again.
    virtual void HidePanel(PanelId panel) { (void)panel; }
    virtual void SetToolbarMode(ToolbarModeCode mode) { (void)mode; }
    // The toolbar mode last applied, for a step that applies it again; a window without a
    // toolbar stays idle.
    virtual ToolbarModeCode ToolbarMode() const { return ToolbarModeCode::Idle; }
    // The results grid filled from ResultTable, and in front.
    virtual void ShowResultsGrid(GridFill fillMode) { (void)fillMode; }
    virtual bool ResultsGridAvailable() { return false; }
    // A panel's fields were reset; widgets showing them should follow.
    virtual void PanelReset(PanelId panel) { (void)panel; }
    // The three file-type fields' lists are emptied and filled again from the groups file.
    virtual void RefillFileTypes() {}
};
