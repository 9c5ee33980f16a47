// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/RemoveFile.h"
#include "search/Walker.h"

#include <QString>

// Decides, by SearchMode, what happens to the file the walk is looking at.
void MatchFile(const QString& path);

// Puts a file the walk found into the shared record (CurrentFolder, CurrentFileName,
// CurrentFilePath, FindData and the walk's roots), for the matchers that read it from there.
void FillSharedRecord(const FoundFile& file);

// Hands each file the walk finds to MatchFile through the shared record.
class SharedRecordSink : public FileSink {
public:
    void Take(const FoundFile& file) override;
};

// The character between the parts of a duplicate entry (178 in the Western code page).
inline constexpr char16_t DuplicateSeparator = u'\u00B2';

// Fills TheSearch().Panels.fileVerification for the file at path (FindData describes it).
// False when a fact could not be read.
bool FillFileVerification(const QString& path);

// True when the folder ("/"-ended) is a browser cache folder whose own files Quick Clean's
// cache option removes: a known cache folder name at its end, or exactly the user's
// CacheDirectory (upper case).
bool IsBrowserCacheFolder(const QString& folder, const QString& cacheDirectory);

// What a Quick Clean match becomes once its tool has chosen it: under review a row of the result
// table, else a logged removal with its counters. A fact of the file that cannot be read is
// reported as for any match of the walk.
void TakeQuickCleanMatch(const QString& path, bool review, RemoveOperation operation);
