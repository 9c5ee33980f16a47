// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/RunCounters.h"
#include "search/Walker.h"
#include "tools/duplicates/DuplicateStore.h"

#include <QString>

// What, besides the name, two files must share to be duplicates by name.
struct DuplicateKeyParts {
    bool size = false;
    bool version = false;
};

// Takes the files a Duplicate Search walk hands over into the run's store, each with its key.
// A fact the key needs that cannot be read (the version) is reported as for any match of the
// walk, and that file is left out. Every file handed over counts as a file type match.
class DuplicateCollector : public FileSink {
public:
    DuplicateCollector(DuplicateStore& store, DuplicateKeyParts parts, RunCounters& counters)
        : m_store(store), m_parts(parts), m_counters(counters) {}

    void Take(const FoundFile& file) override;

private:
    DuplicateStore& m_store;
    DuplicateKeyParts m_parts;
    RunCounters& m_counters;
    QString m_tail; // reused, so a search by size or version builds no new text per file
};
