// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The panels of the main window's work area, front to back. The one numbering of panels: the
// window shows and hides them by it, and ResetSearch resets a tool panel's fields by it.
enum class PanelId {
    Results2Frame,
    QuickFrame,
    StatsFrame,
    DuplicateSearchFrame,
    LogFrame,
    ResultsFrame,
    FileSearchFrame,
    MainFrame
};
