/*
 * Turns the collected list of keys into sets of equal files and presents them one after another.
 * The list texts are split into key and table row and sorted so that equal keys are neighbours; a
 * single cursor then finds each run of two or more, fills the review object with it and hands it
 * to the host. A cancel is noticed between sets, and the closing steps run after the loop however
 * it ended.
 */
#include "tools/duplicates/FindDuplicates.h"

#include "search/FileInfo.h"
#include "search/RemoveFile.h"
#include "search/SearchHost.h"
#include "search/SearchLog.h"
#include "search/SearchState.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"

#include <algorithm>

namespace {

constexpr QChar KeySeparator(0x00B2);

// Reads the file afresh, so the row shows its size and date of now rather than of the walk.
void AddMember(DuplicateVerificationLogic& review, qint64 row) {
    SearchState& s = TheSearch();
    // The row number was parsed from text, so it is checked as a 64-bit value before it is
    // narrowed to int and used as an index.
    if (row < 0 || row >= s.DuplicateTable.RowCount())
        return;
    const QString name = s.DuplicateTable.Cell(int(row), 1);
    const QString folder = s.DuplicateTable.Cell(int(row), 2);
    const QString path = folder + name;
    // The identity stays the one recorded in the table although size and date are read anew;
    // Remove passes it to RemoveFile for comparison.
    const FileIdentity identity = s.DuplicateTable[int(row)].Identity;

    FindData fd;
    if (!ThePlatform().Describe(path, fd)) {
        // Gone since the walk (another program removed it): it keeps its place in the set,
        // with the values that say nothing is known about it.
        review.AddInformation(name, folder, QStringLiteral("N/A"), 0,
                              QVariant(QStringLiteral(" Unknown")), identity);
        return;
    }
    fd.name = name;
    s.FindData = fd;
    const QString version = FileInfo(path, InfoVersion, CurrentFileFacts()).toString();
    const qint64 size = FileInfo(path, InfoSize, CurrentFileFacts()).toLongLong();
    const QVariant day = FileInfo(path, InfoLastAccess, CurrentFileFacts());
    review.AddInformation(name, folder, version, size, day, identity);
}

} // namespace

std::vector<DuplicateEntry> CollectedDuplicateEntries() {
    const QStringList& list = TheSearch().Panels.duplicates.DuplicatesList;
    std::vector<DuplicateEntry> entries;
    entries.reserve(size_t(list.size()));
    for (const QString& text : list) {
        // The last separator counts, so a key may contain that character itself: with "|" in its
        // place, "a|b|7" gives the key "a|b" and row 7. Texts without a separator or without a
        // number after it are skipped.
        const qsizetype at = text.lastIndexOf(KeySeparator);
        if (at < 0)
            continue;
        bool ok = false;
        const qint64 row = QStringView(text).mid(at + 1).toLongLong(&ok);
        if (ok)
            entries.push_back({text.left(at), row});
    }
    SortDuplicateEntries(entries);
    return entries;
}

void SortDuplicateEntries(std::vector<DuplicateEntry>& entries) {
    // For "a.txt" in row 1, "A.txt" in row 2 and "a.txt" in row 3 the first comparison ties; the
    // exact one puts row 2 first and leaves rows 1 and 3 side by side.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DuplicateEntry& a, const DuplicateEntry& b) {
                         if (const int c = QString::compare(a.key, b.key, Qt::CaseInsensitive))
                             return c < 0;
                         if (const int c = QString::compare(a.key, b.key, Qt::CaseSensitive))
                             return c < 0;
                         return a.row < b.row;
                     });
}

void FindDuplicateSets() {
    DuplicateVerificationLogic review;
    FindDuplicateSets(review);
}

void FindDuplicateSets(DuplicateVerificationLogic& review) {
    SearchState& s = TheSearch();
    SearchHost& host = TheHost();
    const std::vector<DuplicateEntry> entries = CollectedDuplicateEntries();
    const size_t count = entries.size();
    size_t cursor = 0;
    qint64 setNumber = 0;

    while (cursor < count) {
        host.Yield();
        if (s.CancelRequested)
            break;
        const QString& key = entries[cursor].key;
        ++cursor;
        if (cursor >= count)
            break;
        if (entries[cursor].key != key)
            continue;

        ++setNumber;
        LogDuplicateGroup(setNumber);
        // Back to the first member. With the keys a, b, b, b, c the match is found at index 2, the
        // cursor returns to 1, rows 1 to 3 are added, and it stops at 4, where the next turn
        // begins.
        --cursor;
        review.ClearGrid();
        for (;;) {
            AddMember(review, entries[cursor].row);
            if (cursor + 1 == count)
                break; // the set reaches the end of the list; the next turn ends the search
            ++cursor;
            if (entries[cursor].key != key)
                break;
        }
        review.ShadeAll();
        // Counted before the review, because removals there take rows out of the set.
        s.CriteriaMatchCount += review.RowCount();
        review.SetVisible(true);
        FlushSearchLog();
        host.ReviewDuplicateSet(review);
        review.SetVisible(false);
        WriteLogLine(QString());
        WriteLogLine(QString());
    }
    review.Release();
    FinishRemovals();
}
