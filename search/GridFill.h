// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// How the results grid is filled from ResultTable. The numbers are the program's own.
enum class GridFill : quint8 {
    First = 1,  // a search has just ended: header, scroll range and the first rows
    Clear = 2,  // every visible row emptied, nothing selected
    Refill = 3, // the visible rows again from the scroll position
};
