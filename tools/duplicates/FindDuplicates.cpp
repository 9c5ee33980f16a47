// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/duplicates/FindDuplicates.h"

#include "search/FileInfo.h"
#include "search/RemoveFile.h"
#include "search/SearchHost.h"
#include "search/SearchLog.h"
#include "search/SearchState.h"
#include "tools/duplicates/ContentCompare.h"
#include "tools/duplicates/DuplicateStore.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Reads the file afresh, so the row shows its size and date of now rather than of the walk.
void AddMember(DuplicateVerificationLogic& review, const DuplicateStore& store, qint64 row) {
    SearchState& s = TheSearch();
    if (row < 0 || row >= store.Count())
        return;
    const QString name = store.Name(row);
    const QString folder = store.Folder(row);
    const QString path = folder + name;
    const FileIdentity identity = store.Identity(row);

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
    const QDateTime written = QFileInfo(path).lastModified();
    review.AddInformation(name, folder, version, size, day, identity,
                          written.isValid()
                              ? QLocale().toString(written, QStringLiteral("yyyy-MM-dd hh:mm"))
                              : QStringLiteral(" Unknown"));
}

ContentFile ContentFileOf(const DuplicateStore& store, qint64 row) {
    ContentFile file;
    file.folder = store.Folder(row);
    file.name = store.Name(row);
    FileIdentity identity = store.Identity(row);
    if (!identity.known)
        identity = IdentityOfPath(file.Path());
    file.device = identity.device;
    file.inode = identity.inode;
    file.size = qint64(identity.size);
    return file;
}

// The content group of each row, in order; -1 for a file that could not be compared.
// Empty when the search was cancelled meanwhile.
std::vector<int> CompareContents(const DuplicateStore& store, const std::vector<qint64>& rows,
                                 const DuplicateSetRequest& request) {
    SearchState& s = TheSearch();
    SearchHost& host = TheHost();
    ContentRequest compare;
    compare.files.reserve(rows.size());
    for (qint64 row : rows)
        compare.files.push_back(ContentFileOf(store, row));
    std::atomic<bool> cancel{false};
    compare.cancel = &cancel;
    compare.progress = request.progress;
    compare.tick = [&] {
        host.Yield();
        if (s.CancelRequested)
            cancel = true;
        if (request.progress && request.onProgress)
            request.onProgress(*request.progress);
    };
    ContentResult result = GroupByContent(compare);
    if (request.progress && request.onProgress)
        request.onProgress(*request.progress);
    if (result.cancelled || s.CancelRequested)
        return {};
    return std::move(result.group);
}

int DistinctFiles(const DuplicateStore& store, const std::vector<qint64>& rows) {
    std::set<std::pair<quint64, quint64>> inodes;
    for (qint64 row : rows) {
        const ContentFile f = ContentFileOf(store, row);
        inodes.insert({f.device, f.inode});
    }
    return int(inodes.size());
}

// Splits each set into its groups of identical contents, in the order of first members;
// a group is kept when it holds two files (not two names of one file).
std::vector<std::vector<qint64>> SplitByContents(const DuplicateStore& store,
                                                 const std::vector<std::vector<qint64>>& sets,
                                                 const std::vector<qint64>& rows,
                                                 const std::vector<int>& groups) {
    std::map<qint64, int> groupOfRow;
    for (size_t i = 0; i < rows.size(); ++i)
        groupOfRow[rows[i]] = groups[i];
    std::vector<std::vector<qint64>> split;
    for (const std::vector<qint64>& set : sets) {
        std::vector<int> order;
        std::map<int, std::vector<qint64>> byGroup;
        for (qint64 row : set) {
            const int g = groupOfRow[row];
            if (g < 0)
                continue;
            if (!byGroup.count(g))
                order.push_back(g);
            byGroup[g].push_back(row);
        }
        for (int g : order)
            if (DistinctFiles(store, byGroup[g]) >= 2)
                split.push_back(byGroup[g]);
    }
    return split;
}

std::vector<std::vector<qint64>> ContentSets(const DuplicateStore& store,
                                             const DuplicateSetRequest& request, bool& stopped) {
    std::vector<qint64> rows;
    for (qint64 row = 0; row < store.Count(); ++row) {
        // An empty file holds no space: none is a copy worth offering.
        if (ContentFileOf(store, row).size > 0)
            rows.push_back(row);
    }
    const std::vector<int> groups = CompareContents(store, rows, request);
    stopped = groups.size() != rows.size();
    if (stopped)
        return {};
    std::map<int, std::vector<qint64>> byGroup;
    for (size_t i = 0; i < rows.size(); ++i)
        if (groups[i] >= 0)
            byGroup[groups[i]].push_back(rows[i]);
    std::vector<std::pair<qint64, std::vector<qint64>>> sized;
    for (auto& [group, members] : byGroup)
        if (DistinctFiles(store, members) >= 2)
            sized.emplace_back(ContentFileOf(store, members.front()).size, std::move(members));
    // The most space to win first; equal sizes in the order the walk met them.
    std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return a.second.front() < b.second.front();
    });
    std::vector<std::vector<qint64>> sets;
    for (auto& [size, members] : sized)
        sets.push_back(std::move(members));
    return sets;
}

// QString::compare without regard to case, quicker over the ASCII most names are made of:
// up to the first other character both fold as ASCII does, and from there Qt decides.
int CompareEntryTexts(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    qsizetype i = 0;
    for (; i < n; ++i) {
        char16_t ca = pa[i];
        char16_t cb = pb[i];
        if (ca >= 0x80 || cb >= 0x80)
            return a.mid(i).compare(b.mid(i), Qt::CaseInsensitive);
        if (ca >= u'A' && ca <= u'Z')
            ca += u'a' - u'A';
        if (cb >= u'A' && cb <= u'Z')
            cb += u'a' - u'A';
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The entries are ordered by their texts (the key and the separator after it) and then by
// row: the row number written after the separator in five or more digits compares as the
// number it is, so rows past 99999 still keep the walk's order. Rows are unique, so the
// order is total.
bool EarlierEntry(QStringView a, qint64 rowA, QStringView b, qint64 rowB) {
    if (const int c = CompareEntryTexts(a, b))
        return c < 0;
    return rowA < rowB;
}

// The rows in entry order. Four bytes a file: the texts stay in the store.
std::vector<quint32> SortedRows(const DuplicateStore& store) {
    std::vector<quint32> rows(size_t(store.Count()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = quint32(i);
    std::sort(rows.begin(), rows.end(), [&](quint32 a, quint32 b) {
        return EarlierEntry(store.EntryText(a), a, store.EntryText(b), b);
    });
    return rows;
}

// Runs of equal keys in the sorted rows, compared exactly, letter case included.
std::vector<std::vector<qint64>> NameSets(const DuplicateStore& store,
                                          const std::vector<quint32>& sorted) {
    std::vector<std::vector<qint64>> sets;
    for (size_t i = 0; i < sorted.size();) {
        const QStringView text = store.EntryText(sorted[i]);
        size_t end = i + 1;
        while (end < sorted.size() && store.EntryText(sorted[end]) == text)
            ++end;
        if (end - i >= 2)
            sets.emplace_back(sorted.begin() + qsizetype(i), sorted.begin() + qsizetype(end));
        i = end;
    }
    return sets;
}

} // namespace

std::vector<DuplicateEntry> CollectedDuplicateEntries(const DuplicateStore& store) {
    std::vector<DuplicateEntry> entries;
    for (quint32 row : SortedRows(store))
        entries.push_back({store.Key(row), row});
    return entries;
}

void SortDuplicateEntries(std::vector<DuplicateEntry>& entries) {
    std::vector<QString> texts;
    texts.reserve(entries.size());
    for (const DuplicateEntry& entry : entries)
        texts.push_back(entry.key + QChar(DuplicateKeySeparator));
    std::vector<size_t> index(entries.size());
    for (size_t i = 0; i < index.size(); ++i)
        index[i] = i;
    // Equal rows may come from a caller: those keep the order they came in.
    std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
        return EarlierEntry(texts[a], entries[a].row, texts[b], entries[b].row);
    });
    std::vector<DuplicateEntry> sorted;
    sorted.reserve(entries.size());
    for (size_t i : index)
        sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

void FindDuplicateSets(const DuplicateStore& store, const DuplicateSetRequest& request) {
    DuplicateVerificationLogic review;
    FindDuplicateSets(review, store, request);
}

void FindDuplicateSets(DuplicateVerificationLogic& review, const DuplicateStore& store,
                       const DuplicateSetRequest& request) {
    SearchState& s = TheSearch();
    SearchHost& host = TheHost();
    review.SetSearchedTrees(request.trees);

    std::vector<std::vector<qint64>> sets;
    bool stopped = false;
    if (request.match == DuplicateMatch::ContentsOnly) {
        sets = ContentSets(store, request, stopped);
    } else {
        sets = NameSets(store, SortedRows(store));
        if (request.match == DuplicateMatch::NamesAndContents) {
            std::vector<qint64> rows;
            for (const std::vector<qint64>& set : sets)
                rows.insert(rows.end(), set.begin(), set.end());
            const std::vector<int> groups = CompareContents(store, rows, request);
            stopped = groups.size() != rows.size();
            sets = stopped ? std::vector<std::vector<qint64>>{}
                           : SplitByContents(store, sets, rows, groups);
        }
    }

    qint64 setNumber = 0;
    for (const std::vector<qint64>& set : sets) {
        if (stopped)
            break;
        host.Yield();
        if (s.CancelRequested)
            break;
        // The review tells identical members from different ones, whatever made the set; a set
        // found by contents is one group already.
        const std::vector<int> groups = request.match == DuplicateMatch::Names
                                            ? CompareContents(store, set, request)
                                            : std::vector<int>(set.size(), 0);
        if (groups.size() != set.size())
            break;

        ++setNumber;
        LogDuplicateGroup(setNumber);
        review.ClearGrid();
        for (qint64 row : set)
            AddMember(review, store, row);
        review.SetContentGroups(groups);
        review.ShadeAll();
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
