// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/quickclean/QuickCleanFields.h"

#include <QString>
#include <optional>

struct RunRecord;

// The Quick Clean panel and the cache directory prompt without their widgets. The panel keeps
// its values in QuickCleanPanel() and forwards its clicks here; its Search /
// Remove button is RunQuickClean (QuickClean.h).

inline constexpr char QuickDirHint[] = "Quick Search will also check sub directories.";
inline constexpr char QuickAgeHint[] =
    "Removes only the files that have not changed for this many days.";

// The status-line hint of option `index` under the mouse: options 5, 6 and 7 explain
// themselves, the others leave the line empty.
QString QuickOptionHint(int index);

// A click on option `index` left it `checked`. Option 9 (review first) also decides whether
// option 8 (Recycle Bin) can be chosen and what the main button says.
void QuickOptionClicked(int index, bool checked);

// QCButtons(1)'s caption: "&Search" while option 9 asks for a review first, else "&Remove".
QString QuickMainButtonCaption(const QuickCleanFields& q);

// QuickDrive moved to a drive whose folders cannot be read: the user is told, and the drive
// list goes back to the folder list's drive.
void QuickDriveUnavailable();

// QCButtons(2): the tool reset and closed, the window idle again.
void QuickCleanCancel(RunRecord& run);

// The Tools menu's "&Cache Directory..." input box.
inline constexpr char CacheDirectoryTitle[] = "Cache Directory";
QString CacheDirectoryPrompt();

enum class CacheDirectoryAnswer {
    Kept,   // Cancel or an empty answer: the old value stays
    Stored, // the answer, upper-cased, is the cache directory now
    Refused // the answer holds what the settings file cannot keep; the old value stays
};
// The input box's answer (nothing for Cancel) into CacheDirectory, which the exit writes to
// the settings file.
CacheDirectoryAnswer StoreCacheDirectory(const std::optional<QString>& answer);
