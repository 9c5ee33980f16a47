// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/Walker.h"

#include <QString>

// Duplicate Search's candidate for the file the shared record describes (CurrentFolder,
// CurrentFileName, FindData): its key into DuplicatesList and its row of DuplicateTable. Any
// other SearchMode only counts the file as a type match.
void MatchFile(const QString& path);

// The character between the parts of a duplicate entry (178 in the Western code page).
inline constexpr char16_t DuplicateSeparator = u'\u00B2';

// Puts a file the walk found into the shared record (CurrentFolder, CurrentFileName,
// CurrentFilePath, FindData and the walk's roots), for the code that reads it from there.
void FillSharedRecord(const FoundFile& file);

// Hands each file the walk finds to MatchFile through the shared record.
class SharedRecordSink : public FileSink {
public:
    void Take(const FoundFile& file) override;
};
