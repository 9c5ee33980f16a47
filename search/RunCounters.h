// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// What one run has counted, from Begin until its summary is closed: the matchers count into
// it, the review dialogs and the grid's removals add to it, and the summary panel, the log's
// summary and the command line's exit status read it. 64-bit: a walk over millions of files
// must not wrap. A new run starts from a default-constructed value.
struct RunCounters {
    qint64 TypeMatchCount = 0;
    qint64 CriteriaMatchCount = 0;
    qint64 BytesReclaimed = 0;
    qint64 RemovedCount = 0;
    qint64 IgnoredCount = 0;
    // Matches that a removal failed on or left alone because they changed since the search;
    // a file already gone is not among them. The command line's exit status reads it.
    qint64 NotRemovedCount = 0;
    qint64 FolderMatchCount = 0;
    // The bytes a Disk Information analysis read; once it ends, the percentage it showed.
    qint64 ScannedBytes = 0;
};
