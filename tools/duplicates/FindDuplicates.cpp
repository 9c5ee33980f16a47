// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/duplicates/FindDuplicates.h"

#include "search/FileInfo.h"
#include "search/ProgressHost.h"
#include "search/RemoveFile.h"
#include "search/ReviewHost.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"
#include "tools/duplicates/ContentCompare.h"
#include "tools/duplicates/DuplicateStore.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Reads the file afresh, so the row shows its size and date of now rather than of the walk.
void AddMember(DuplicateVerificationLogic& review, const DuplicateStore& store, qint64 row) {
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
    const QString version = FileInfo(path, InfoVersion, FactsOf(fd)).toString();
    const qint64 size = FileInfo(path, InfoSize, FactsOf(fd)).toLongLong();
    const QVariant day = FileInfo(path, InfoLastAccess, FactsOf(fd));
    const QDateTime written = QFileInfo(path).lastModified();
    review.AddInformation(name, folder, version, size, day, identity,
                          written.isValid()
                              ? QLocale().toString(written, QStringLiteral("yyyy-MM-dd hh:mm"))
                              : QStringLiteral(" Unknown"));
}

ContentFacts FactsOf(const DuplicateStore& store, qint64 row) {
    FileIdentity identity = store.Identity(row);
    if (!identity.known)
        identity = IdentityOfPath(store.Path(row));
    return {identity.device, identity.inode, qint64(identity.size)};
}

// Rows of the store, compared as they stand in it: no list of a million paths is made.
class StoreRows : public ContentSource {
public:
    StoreRows(const DuplicateStore& store, const std::vector<qint64>& rows)
        : m_store(store), m_rows(rows) {}
    size_t Count() const override { return m_rows.size(); }
    ContentFacts Facts(size_t file) const override { return FactsOf(m_store, m_rows[file]); }
    QString Path(size_t file) const override { return m_store.Path(m_rows[file]); }

private:
    const DuplicateStore& m_store;
    const std::vector<qint64>& m_rows;
};

// The content group of each row, in order; -1 for a file that could not be compared.
// Empty when the search was cancelled meanwhile.
std::vector<int> CompareContents(RunRecord& run, const DuplicateStore& store,
                                 const std::vector<qint64>& rows,
                                 const DuplicateSetRequest& request) {
    ProgressHost& host = TheProgress();
    const StoreRows files(store, rows);
    ContentRequest compare;
    compare.source = &files;
    std::atomic<bool> cancel{false};
    compare.cancel = &cancel;
    compare.progress = request.progress;
    compare.tick = [&] {
        host.Yield();
        if (run.CancelRequested)
            cancel = true;
        if (request.progress && request.onProgress)
            request.onProgress(*request.progress);
    };
    ContentResult result = GroupByContent(compare);
    if (request.progress && request.onProgress)
        request.onProgress(*request.progress);
    if (result.cancelled || run.CancelRequested)
        return {};
    return std::move(result.group);
}

int DistinctFiles(const DuplicateStore& store, const std::vector<qint64>& rows) {
    std::set<std::pair<quint64, quint64>> inodes;
    for (qint64 row : rows) {
        const ContentFacts f = FactsOf(store, row);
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

std::vector<std::vector<qint64>> ContentSets(RunRecord& run, const DuplicateStore& store,
                                             const DuplicateSetRequest& request, bool& stopped) {
    std::vector<qint64> rows;
    for (qint64 row = 0; row < store.Count(); ++row) {
        // An empty file holds no space: none is a copy worth offering.
        if (FactsOf(store, row).size > 0)
            rows.push_back(row);
    }
    const std::vector<int> groups = CompareContents(run, store, rows, request);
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
            sized.emplace_back(FactsOf(store, members.front()).size, std::move(members));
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

// A stored text from character from on, as UTF-16 for Qt's comparison.
class WideRest {
public:
    WideRest(const StoredText& text, qsizetype from) {
        if (text.wide) {
            m_view = QStringView(reinterpret_cast<const char16_t*>(text.bytes) + from,
                                 text.size - from);
            return;
        }
        m_units.resize(text.size - from);
        for (qsizetype i = from; i < text.size; ++i)
            m_units[i - from] = text.At(i);
        m_view = QStringView(m_units.constData(), m_units.size());
    }
    QStringView View() const { return m_view; }

private:
    QVarLengthArray<char16_t, 256> m_units;
    QStringView m_view;
};

// QString::compare without regard to case, quicker over the ASCII most names are made of:
// up to the first other character both fold as ASCII does, and from there Qt decides.
int CompareEntryTexts(const StoredText& a, const StoredText& b) {
    const qsizetype n = std::min(a.size, b.size);
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = a.At(i);
        char16_t cb = b.At(i);
        if (ca >= 0x80 || cb >= 0x80)
            return WideRest(a, i).View().compare(WideRest(b, i).View(), Qt::CaseInsensitive);
        if (ca >= u'A' && ca <= u'Z')
            ca += u'a' - u'A';
        if (cb >= u'A' && cb <= u'Z')
            cb += u'a' - u'A';
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
}

// What the sort moves about: an entry's place and the start of its text folded as
// CompareEntryTexts folds ASCII, so most comparisons end without reading the texts (which lie
// all over the store). Twelve bytes an entry.
#pragma pack(push, 4)
struct SortEntry {
    // Up to PrefixChars leading ASCII characters, 7 bits each from the top; their number in
    // the low four bits. The text's first other character (there is always the separator)
    // ends it.
    quint64 prefix = 0;
    quint32 index = 0;
};
#pragma pack(pop)
static_assert(sizeof(SortEntry) == 12);

constexpr int PrefixChars = 8;

quint64 PrefixOf(const StoredText& text) {
    quint64 prefix = 0;
    int n = 0;
    for (; n < PrefixChars && n < text.size; ++n) {
        char16_t c = text.At(n);
        if (c >= 0x80)
            break;
        if (c >= u'A' && c <= u'Z')
            c += u'a' - u'A';
        prefix |= quint64(c) << (57 - 7 * n);
    }
    return prefix | quint64(n);
}

// Negative or positive when the prefixes alone order the two texts, 0 when only the texts
// can tell (equal as far as both go).
int ComparePrefixes(quint64 a, quint64 b) {
    const int shared = int(std::min(a & 0xF, b & 0xF));
    if (shared == 0)
        return 0;
    const quint64 mask = ~quint64(0) << (64 - 7 * shared);
    a &= mask;
    b &= mask;
    return a == b ? 0 : (a < b ? -1 : 1);
}

// Sorts entries 0 to count - 1 into entry order: by their texts (the key and the separator
// after it), then by row as a number, so equal keys keep the walk's order however many files
// there are. Entries equal in text and row keep the order they came in. text(i) is entry i's
// text and row(i) its row.
template <class Text, class Row>
std::vector<SortEntry> EntryOrder(size_t count, const Text& text, const Row& row) {
    std::vector<SortEntry> entries(count);
    for (size_t i = 0; i < count; ++i)
        entries[i] = {PrefixOf(text(i)), quint32(i)};
    std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
        if (const int c = ComparePrefixes(a.prefix, b.prefix))
            return c < 0;
        if (const int c = CompareEntryTexts(text(a.index), text(b.index)))
            return c < 0;
        const qint64 ra = row(a.index);
        const qint64 rb = row(b.index);
        return ra != rb ? ra < rb : a.index < b.index;
    });
    return entries;
}

// The store's rows in entry order (index).
std::vector<SortEntry> SortedRows(const DuplicateStore& store) {
    return EntryOrder(
        size_t(store.Count()), [&](size_t i) { return store.EntryText(qint64(i)); },
        [](size_t i) { return qint64(i); });
}

// Runs of equal keys in the sorted rows, compared exactly, letter case included.
std::vector<std::vector<qint64>> NameSets(const DuplicateStore& store,
                                          const std::vector<SortEntry>& sorted) {
    std::vector<std::vector<qint64>> sets;
    for (size_t i = 0; i < sorted.size();) {
        const StoredText text = store.EntryText(sorted[i].index);
        size_t end = i + 1;
        while (end < sorted.size() && store.EntryText(sorted[end].index) == text)
            ++end;
        if (end - i >= 2) {
            std::vector<qint64> rows;
            for (size_t k = i; k < end; ++k)
                rows.push_back(sorted[k].index);
            sets.push_back(std::move(rows));
        }
        i = end;
    }
    return sets;
}

} // namespace

std::vector<DuplicateEntry> CollectedDuplicateEntries(const DuplicateStore& store) {
    std::vector<DuplicateEntry> entries;
    for (const SortEntry& entry : SortedRows(store))
        entries.push_back({store.Key(entry.index), entry.index});
    return entries;
}

void SortDuplicateEntries(std::vector<DuplicateEntry>& entries) {
    std::vector<QString> texts;
    texts.reserve(entries.size());
    for (const DuplicateEntry& entry : entries)
        texts.push_back(entry.key + QChar(DuplicateKeySeparator));
    const std::vector<SortEntry> order = EntryOrder(
        entries.size(),
        [&](size_t i) {
            return StoredText{reinterpret_cast<const char*>(texts[i].utf16()), texts[i].size(),
                              true};
        },
        [&](size_t i) { return entries[i].row; });
    std::vector<DuplicateEntry> sorted;
    sorted.reserve(entries.size());
    for (const SortEntry& entry : order)
        sorted.push_back(std::move(entries[entry.index]));
    entries = std::move(sorted);
}

void FindDuplicateSets(RunRecord& run, const DuplicateStore& store,
                       const DuplicateSetRequest& request) {
    DuplicateVerificationLogic review(run);
    FindDuplicateSets(review, store, request);
}

void FindDuplicateSets(DuplicateVerificationLogic& review, const DuplicateStore& store,
                       const DuplicateSetRequest& request) {
    RunRecord& run = review.Run();
    ProgressHost& host = TheProgress();
    review.SetSearchedTrees(request.trees);

    std::vector<std::vector<qint64>> sets;
    bool stopped = false;
    if (request.match == DuplicateMatch::ContentsOnly) {
        sets = ContentSets(run, store, request, stopped);
    } else {
        sets = NameSets(store, SortedRows(store));
        if (request.match == DuplicateMatch::NamesAndContents) {
            std::vector<qint64> rows;
            for (const std::vector<qint64>& set : sets)
                rows.insert(rows.end(), set.begin(), set.end());
            const std::vector<int> groups = CompareContents(run, store, rows, request);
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
        if (run.CancelRequested)
            break;
        // The review tells identical members from different ones, whatever made the set; a set
        // found by contents is one group already.
        const std::vector<int> groups = request.match == DuplicateMatch::Names
                                            ? CompareContents(run, store, set, request)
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
        run.Counters.CriteriaMatchCount += review.RowCount();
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
