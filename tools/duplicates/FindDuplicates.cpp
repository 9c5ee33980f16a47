// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/duplicates/FindDuplicates.h"

#include "search/FileInfo.h"
#include "search/ProgressHost.h"
#include "search/RemoveFile.h"
#include "search/ReviewHost.h"
#include "search/SearchLog.h"
#include "search/SearchState.h"
#include "tools/duplicates/ContentCompare.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr QChar KeySeparator(0x00B2);

// Reads the file afresh, so the row shows its size and date of now rather than of the walk.
void AddMember(DuplicateVerificationLogic& review, qint64 row) {
    SearchState& s = TheSearch();
    if (row < 0 || row >= s.DuplicateTable.RowCount())
        return;
    const QString name = s.DuplicateTable.Cell(int(row), 1);
    const QString folder = s.DuplicateTable.Cell(int(row), 2);
    const QString path = folder + name;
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
    const QDateTime written = QFileInfo(path).lastModified();
    review.AddInformation(name, folder, version, size, day, identity,
                          written.isValid()
                              ? QLocale().toString(written, QStringLiteral("yyyy-MM-dd hh:mm"))
                              : QStringLiteral(" Unknown"));
}

ContentFile ContentFileOf(qint64 row) {
    const SearchState& s = TheSearch();
    ContentFile file;
    file.folder = s.DuplicateTable.Cell(int(row), 2);
    file.name = s.DuplicateTable.Cell(int(row), 1);
    FileIdentity identity = s.DuplicateTable[int(row)].Identity;
    if (!identity.known)
        identity = IdentityOfPath(file.Path());
    file.device = identity.device;
    file.inode = identity.inode;
    file.size = qint64(identity.size);
    return file;
}

// The content group of each row, in order; -1 for a file that could not be compared.
// Empty when the search was cancelled meanwhile.
std::vector<int> CompareContents(const std::vector<qint64>& rows,
                                 const DuplicateSetRequest& request) {
    SearchState& s = TheSearch();
    ProgressHost& host = TheProgress();
    ContentRequest compare;
    compare.files.reserve(rows.size());
    for (qint64 row : rows)
        compare.files.push_back(ContentFileOf(row));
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

int DistinctFiles(const std::vector<qint64>& rows) {
    std::set<std::pair<quint64, quint64>> inodes;
    for (qint64 row : rows) {
        const ContentFile f = ContentFileOf(row);
        inodes.insert({f.device, f.inode});
    }
    return int(inodes.size());
}

// Splits each set into its groups of identical contents, in the order of first members;
// a group is kept when it holds two files (not two names of one file).
std::vector<std::vector<qint64>> SplitByContents(const std::vector<std::vector<qint64>>& sets,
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
            if (DistinctFiles(byGroup[g]) >= 2)
                split.push_back(byGroup[g]);
    }
    return split;
}

std::vector<std::vector<qint64>> ContentSets(const DuplicateSetRequest& request, bool& stopped) {
    const SearchState& s = TheSearch();
    std::vector<qint64> rows;
    for (qint64 row = 0; row < s.DuplicateCount && row < s.DuplicateTable.RowCount(); ++row) {
        // An empty file holds no space: none is a copy worth offering.
        if (ContentFileOf(row).size > 0)
            rows.push_back(row);
    }
    const std::vector<int> groups = CompareContents(rows, request);
    stopped = groups.size() != rows.size();
    if (stopped)
        return {};
    std::map<int, std::vector<qint64>> byGroup;
    for (size_t i = 0; i < rows.size(); ++i)
        if (groups[i] >= 0)
            byGroup[groups[i]].push_back(rows[i]);
    std::vector<std::pair<qint64, std::vector<qint64>>> sized;
    for (auto& [group, members] : byGroup)
        if (DistinctFiles(members) >= 2)
            sized.emplace_back(ContentFileOf(members.front()).size, std::move(members));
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

} // namespace

namespace {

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

// An entry's text up to and with the separator after its key, and its row. The text is a
// view into DuplicatesList: the set finding makes no copy of a million keys.
struct EntryText {
    QStringView text;
    qint64 row = 0;
};

// The five digits of the row compare as the number they are, so rows past 99999 (which take
// six) still keep the walk's order. Rows are unique, so the order is total.
bool EarlierEntry(const EntryText& a, const EntryText& b) {
    if (const int c = CompareEntryTexts(a.text, b.text))
        return c < 0;
    return a.row < b.row;
}

std::vector<EntryText> SortedEntryTexts() {
    const QStringList& list = TheSearch().Panels.duplicates.DuplicatesList;
    std::vector<EntryText> entries;
    entries.reserve(size_t(list.size()));
    for (const QString& text : list) {
        const qsizetype at = text.lastIndexOf(KeySeparator);
        if (at < 0)
            continue;
        bool ok = false;
        const qint64 row = QStringView(text).mid(at + 1).toLongLong(&ok);
        if (ok)
            entries.push_back({QStringView(text).left(at + 1), row});
    }
    std::sort(entries.begin(), entries.end(), EarlierEntry);
    return entries;
}

// Runs of equal keys in the sorted entries, compared exactly, letter case included.
std::vector<std::vector<qint64>> NameSets(const std::vector<EntryText>& entries) {
    std::vector<std::vector<qint64>> sets;
    for (size_t i = 0; i < entries.size();) {
        size_t end = i + 1;
        while (end < entries.size() && entries[end].text == entries[i].text)
            ++end;
        if (end - i >= 2) {
            std::vector<qint64> rows;
            for (size_t k = i; k < end; ++k)
                rows.push_back(entries[k].row);
            sets.push_back(std::move(rows));
        }
        i = end;
    }
    return sets;
}

} // namespace

std::vector<DuplicateEntry> CollectedDuplicateEntries() {
    std::vector<DuplicateEntry> entries;
    for (const EntryText& entry : SortedEntryTexts())
        entries.push_back(
            {QString::fromRawData(entry.text.data(), entry.text.size() - 1), entry.row});
    return entries;
}

void SortDuplicateEntries(std::vector<DuplicateEntry>& entries) {
    std::vector<QString> texts;
    texts.reserve(entries.size());
    for (const DuplicateEntry& entry : entries)
        texts.push_back(entry.key + KeySeparator);
    std::vector<EntryText> order;
    order.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        order.push_back({texts[i], entries[i].row});
    std::vector<size_t> index(entries.size());
    for (size_t i = 0; i < index.size(); ++i)
        index[i] = i;
    // Equal rows may come from a caller: those keep the order they came in.
    std::stable_sort(index.begin(), index.end(),
                     [&](size_t a, size_t b) { return EarlierEntry(order[a], order[b]); });
    std::vector<DuplicateEntry> sorted;
    sorted.reserve(entries.size());
    for (size_t i : index)
        sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

void FindDuplicateSets(const DuplicateSetRequest& request) {
    DuplicateVerificationLogic review;
    FindDuplicateSets(review, request);
}

void FindDuplicateSets(DuplicateVerificationLogic& review, const DuplicateSetRequest& request) {
    SearchState& s = TheSearch();
    ProgressHost& host = TheProgress();
    review.SetSearchedTrees(request.trees);

    std::vector<std::vector<qint64>> sets;
    bool stopped = false;
    if (request.match == DuplicateMatch::ContentsOnly) {
        sets = ContentSets(request, stopped);
    } else {
        sets = NameSets(SortedEntryTexts());
        if (request.match == DuplicateMatch::NamesAndContents) {
            std::vector<qint64> rows;
            for (const std::vector<qint64>& set : sets)
                rows.insert(rows.end(), set.begin(), set.end());
            const std::vector<int> groups = CompareContents(rows, request);
            stopped = groups.size() != rows.size();
            sets = stopped ? std::vector<std::vector<qint64>>{}
                           : SplitByContents(sets, rows, groups);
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
                                            ? CompareContents(set, request)
                                            : std::vector<int>(set.size(), 0);
        if (groups.size() != set.size())
            break;

        ++setNumber;
        LogDuplicateGroup(setNumber);
        review.ClearGrid();
        for (qint64 row : set)
            AddMember(review, row);
        review.SetContentGroups(groups);
        review.ShadeAll();
        s.CriteriaMatchCount += review.RowCount();
        review.SetVisible(true);
        FlushSearchLog();
        TheReviews().ReviewDuplicateSet(review);
        review.SetVisible(false);
        WriteLogLine(QString());
        WriteLogLine(QString());
    }
    review.Release();
    FinishRemovals();
}
