// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/RunCounters.h"

#include <QString>

// Texts that more than one tool shows for a run, each written here once.

// The status line when a pattern walk has ended: "Done.", the run's FolderMatchCount with its
// sign place, and " folder(s) contained matching file types.".
QString FoldersMatchedText(const RunCounters& counters);

// The results grid's information text: the running search's criteria text (the summary's
// CriteriaLabel), 71 hyphens and the run's two match counts, each line ended by CR LF.
QString ResultsInfoText(const QString& criteria, const RunCounters& counters);

// The count of files whose type matched, as the summary panel captions it and the grid's
// information text and the log's summary give it.
inline constexpr char TypeMatchesText[] = "Files matching the file type(s) specified:";

// The walk and comparison options by the one name each has: the panels caption their boxes
// with it, and the summary's criteria texts and the log's criteria lines name a checked box
// by it.
inline constexpr char IgnoreHiddenFilesText[] = "Ignore hidden and system files";
inline constexpr char IgnoreHiddenFoldersText[] = "Ignore hidden directories";
inline constexpr char MatchingSizesText[] = "Matching file sizes";
inline constexpr char MatchingVersionsText[] = "Matching versions";

// The status line's hint over the folder picture of the results grid and of the Duplicate
// Verification dialog.
inline constexpr char FolderPictureHint[] =
    "Click here to view the selected folder with Windows Explorer.";

// The summary panel's message while a File Search or a Quick Clean runs (two blanks before
// "TM").
inline constexpr char SearchingForFilesText[] =
    "Tidymoor is now searching for files matching the criteria you specified. You may cancel "
    "the search at any time by clicking on the Cancel button.  TM will generate a log, click on "
    "the View Log button (when the search has completed) to view it.";
