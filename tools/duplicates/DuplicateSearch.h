// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"
#include "search/Walker.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/duplicates/FindDuplicates.h"

#include <QString>
#include <optional>

struct RunRecord;

// The Duplicate Search launch over the panel's fields (DuplicateSearchPanel()). The
// panel widget edits those fields and forwards its buttons here.

// A drive row's caption: the root, two blanks and the kind text.
QString DriveLabelText(const DriveInfo& drive);

// Fills the drive rows (roots, captions, unchecked boxes) from the platform's drives.
void BuildDriveList();

// The folder of the folder list as the criteria and the log show it: a drive root as it is,
// any other folder without its final "/".
QString DuplicateFolderText(const QString& folder);
// The folder the walk starts from: unchanged when it already ends with "/", else with "/".
QString DuplicateStartFolder(const QString& folderText);

// The summary panel's criteria text of a Single Path (option 0) or Span Drives (option 1) run;
// a Span Drives run lists searchedRoots when given, else the checked drives.
QString DuplicateCriteriaText(const std::optional<QStringList>& searchedRoots = std::nullopt,
                              DuplicateMatch match = DuplicateMatch::Names);

// The criteria line that names the comparison of contents, or an empty text for a search by
// names alone.
QString DuplicateMatchText(DuplicateMatch match);

// What the summary panel shows while contents are compared: bytes and files to read and read,
// the current file and the time left (estimated from the bytes read in elapsedMs).
QString ContentProgressText(const ContentProgress& progress, qint64 elapsedMs);

// DSButton(2): resets the tool and leaves it.
void DuplicateCancel(RunRecord& run);

// The walk over one start folder ("/"-ended) or drive root with the panel's types and filters.
WalkRequest DuplicateWalk(const DuplicateSearchFields& d, const QString& start);

// DSButton(1): checks the fields, then runs the whole search (walks, set finding and review,
// the end), finding duplicates by match, as run. Returns false when a check stopped it, or the
// log could not be opened, with the panel still up.
bool DuplicateBegin(RunRecord& run, DuplicateMatch match = DuplicateMatch::Names);
