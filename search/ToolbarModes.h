// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Which toolbar icons and menu entries of the main window can be used. The numbers are the
// program's own mode numbers.
enum class ToolbarModeCode : quint8 {
    Idle = 1,    // no tool open, the main picture in front
    Busy = 2,    // a tool panel, the summary panel or the results grid is open
    LogView = 3, // the search log is shown
    // Set while a tool is being opened: a repaint in that moment redraws no icons.
    Switching = 44,
};
