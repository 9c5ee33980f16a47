// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// The Quick Clean panel's check boxes, by their place in the option arrays. The places are
// fixed: the panel's boxes, the settings of a run and the tests all count them this way.
namespace QuickOption {
enum : std::size_t {
    TmpFiles = 0,     // "*.tmp;"
    DollarFiles = 1,  // "*.$$$;"
    BakFiles = 2,     // "*.bak;"
    OldFiles = 3,     // "*.old;"
    FtsFiles = 4,     // "*.fts;"
    BrowserCache = 5, // the files directly in a browser's cache folder
    EmptyFiles = 6,   // zero-length files
    TypeGroup = 7,    // the patterns of the file type field
    Recycle = 8,      // to the trash rather than deleted
    ReviewFirst = 9,  // listed in the grid rather than removed
    Count = 10,
    LastPattern = FtsFiles // the boxes from TmpFiles to here each add one built-in pattern
};
} // namespace QuickOption
