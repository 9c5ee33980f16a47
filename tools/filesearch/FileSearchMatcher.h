// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/FileInfo.h"
#include "search/Walker.h"
#include "tools/filesearch/FileSearchFields.h"

struct RunRecord;

// File Search's test of each file the walk finds: the date criterion of mode against the
// chosen day, then the size limit. A match becomes a row of the result table when the fields
// ask for the grid, else it is shown at once in File Verification.
class FileSearchMatcher : public FileSink {
public:
    // The fields are read as each file comes: the matcher keeps no copy of them. The run says
    // which criterion it is; the matcher counts into its counters, which the summary shows
    // while the walk goes on, and lists the matches in its table.
    FileSearchMatcher(const FileSearchFields& fields, RunRecord& run)
        : m_fields(fields), m_run(run) {}
    void Take(const FoundFile& file) override;

private:
    void Match(const FoundFile& file);

    const FileSearchFields& m_fields;
    RunRecord& m_run;
};

// Fills FileVerificationPanel() for the file at path in folder ("/"-ended), with
// what the walk saw of it. False when a fact could not be read.
bool FillFileVerification(const QString& path, const QString& folder, const FileFacts& facts,
                          const FileIdentity& identity);
