#pragma once

#include <QString>
#include <vector>

class DuplicateVerificationLogic;

// A collected file: its key (the name, then the size and version when they must match) and its
// row in DuplicateTable.
struct DuplicateEntry {
    QString key;
    qint64 row = 0;

    friend bool operator==(const DuplicateEntry&, const DuplicateEntry&) = default;
};

// The entries of the current run in the order the sets are found in.
std::vector<DuplicateEntry> CollectedDuplicateEntries();

// Sorts by the key without regard to case, as the sets are shown; then by the exact key, so that
// equal keys stand together even when a name that differs only in case sorts between them;
// then by row, which is the order the walk found the files in.
void SortDuplicateEntries(std::vector<DuplicateEntry>& entries);

// Finds every set of two or more files with equal keys and shows each one for review, in
// order, until the list ends or the search is cancelled. CriteriaMatchCount grows by the size
// of each set shown. The log must be open.
void FindDuplicateSets();
void FindDuplicateSets(DuplicateVerificationLogic& review);
