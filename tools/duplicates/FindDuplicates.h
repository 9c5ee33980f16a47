// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class DuplicateStore;
class DuplicateVerificationLogic;
struct RunRecord;

// A collected file: its key (the name, then the size and version when they must match) and its
// row in the store.
struct DuplicateEntry {
    QString key;
    qint64 row = 0;

    friend bool operator==(const DuplicateEntry&, const DuplicateEntry&) = default;
};

// The store's entries in the order the sets are found in.
std::vector<DuplicateEntry> CollectedDuplicateEntries(const DuplicateStore& store);

// Sorts by the whole entry text (the key, then the row in five digits) without regard to case,
// the order of a sorted list box: "readme.txt" comes before "readme", and equal keys stand
// apart when a name that differs only in case sorts between them.
void SortDuplicateEntries(std::vector<DuplicateEntry>& entries);

// What makes files duplicates of each other.
enum class DuplicateMatch {
    Names,            // the key: the name, and the size and version when asked for
    NamesAndContents, // the key, and identical contents
    ContentsOnly      // identical contents, whatever the names (empty files left out)
};

struct ContentProgress;

struct DuplicateSetRequest {
    DuplicateMatch match = DuplicateMatch::Names;
    // Where the comparison of contents reports how far it has gone; may be null.
    ContentProgress* progress = nullptr;
    // Called about every 20 ms while contents are compared, on the calling thread.
    std::function<void(const ContentProgress&)> onProgress;
    // The folders the walks started from: a move out of them takes a copy out of the search.
    QStringList trees;
};

// Finds every set of two or more duplicates among the store's files and shows each one for review,
// in order, until the list ends or the search is cancelled. Every member's contents are compared
// with the others' of its set, so the review can tell identical members from different ones
// whatever the match. CriteriaMatchCount grows by the size of each set shown. The log must be open.
void FindDuplicateSets(RunRecord& run, const DuplicateStore& store,
                       const DuplicateSetRequest& request = {});
void FindDuplicateSets(DuplicateVerificationLogic& review, const DuplicateStore& store,
                       const DuplicateSetRequest& request = {});
