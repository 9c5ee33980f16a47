#include "search/Walker.h"

#include "platform/DataHome.h"
#include "platform/PathCodec.h"
#include "platform/WildcardMatch.h"
#include "search/MatchFile.h"
#include "search/SearchHost.h"
#include "search/SearchState.h"

#include <QDir>
#include <QRegularExpression>
#include <optional>
#include <vector>

namespace {

MatchFileHook g_matchHook;

// The walk never leaves the file system it started on.
quint64 g_startDevice = 0;
bool g_haveStartDevice = false;

void HandOver(const QString& path) {
    if (g_matchHook)
        g_matchHook(path);
    else
        MatchFile(path);
}

// Halves go to the even neighbour: 5 gives 0, 15 gives 2, 25 gives 2.
qint64 RoundHalfEven(qint64 n, qint64 d) {
    qint64 q = n / d;
    const qint64 r = n % d;
    if (r * 2 > d || (r * 2 == d && (q % 2) != 0))
        ++q;
    return q;
}

void ProgressStep() {
    SearchState& s = TheSearch();
    ++s.FoldersSinceBlock;
    if (s.FoldersSinceBlock == s.FoldersPerBlock) {
        s.FoldersSinceBlock = 0;
        AddProgressBlock();
    }
}

void LeaveFolder() {
    SearchState& s = TheSearch();
    const bool directChild = s.WalkDepth == 2;
    --s.WalkDepth;
    if (directChild)
        ProgressStep();
}

struct PatternSpan {
    qsizetype start;
    qsizetype length;
};

// Only text ended by ";" is a pattern; the rest is ignored.
std::vector<PatternSpan> SplitPatterns(const QString& text) {
    std::vector<PatternSpan> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(';')) {
            out.push_back({start, i - start});
            start = i + 1;
        }
    }
    return out;
}

void ScanFiles(const QString& folder, Folder* handle);

void Walk(const QString& folder, std::unique_ptr<Folder> handle) {
    SearchState& s = TheSearch();
    SearchHost& host = TheHost();

    ++s.WalkDepth;
    host.Yield();
    if (s.CancelRequested) {
        --s.WalkDepth;
        return;
    }

    // Subfolders are collected first, so the listing is complete before the walk goes down.
    std::vector<QString> subfolders;
    if (handle) {
        const auto& entries = handle->Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            const FolderEntry& e = entries[i];
            if (e.kind != EntryKind::Folder && e.kind != EntryKind::Unknown)
                continue;
            const QString name = CutAtNul(e.name);
            if (name.startsWith(QLatin1Char('.')))
                continue;
            FindData fd;
            if (!handle->Describe(i, fd) || !(fd.attributes & Attr::Directory) || fd.isLink)
                continue;
            if (g_haveStartDevice && fd.device != g_startDevice)
                continue; // a mount point inside the tree: another drive
            subfolders.push_back(name);
        }
    }

    if (s.WalkDepth == 1) {
        s.FoldersPerBlock = RoundHalfEven(qint64(subfolders.size()), 10);
        AddProgressBlock();
    }

    host.RefreshCounters();

    if (!IsRecycleBinFolder(folder)) {
        const quint32 attributes = handle ? handle->Attributes()
                                          : ThePlatform().AttributesOf(folder).value_or(0);
        if (s.FolderFilter == 16 && attributes == (Attr::Directory | Attr::Hidden)) {
            LeaveFolder();
            return;
        }
        host.ShowWalkLine(QStringLiteral("Checking  ") + PathCodec::DisplayText(folder).toLower() +
                          QString(200, QLatin1Char(' ')));
        s.CurrentFolder = folder;
        ScanFiles(folder, handle.get());
    }

    for (const QString& name : subfolders) {
        if (s.CancelRequested)
            break;
        std::unique_ptr<Folder> child = handle ? handle->OpenChild(name) : nullptr;
        Walk(folder + name + QLatin1Char('/'), std::move(child));
    }

    LeaveFolder();
}

void ScanFiles(const QString& folder, Folder* handle) {
    SearchState& s = TheSearch();
    SearchHost& host = TheHost();
    if (!handle)
        return; // an unreadable folder counts as empty

    const auto& entries = handle->Entries();
    // A name matching two patterns is described once and handed over twice.
    std::vector<std::optional<FindData>> described(entries.size());
    bool found = false;

    // PatternText may change under the walk only between walks; take a copy for the spans.
    const QString patterns = s.PatternText;
    for (const PatternSpan& span : SplitPatterns(patterns)) {
        const QStringView pattern = QStringView(patterns).mid(span.start, span.length);
        if (pattern.isEmpty())
            continue;
        for (size_t i = 0; i < entries.size(); ++i) {
            const FolderEntry& e = entries[i];
            if (e.kind == EntryKind::Other || !WildcardMatch(pattern, e.name))
                continue;
            host.Yield();
            if (s.CancelRequested)
                return;
            const QString name = CutAtNul(e.name);
            if (e.kind == EntryKind::Folder)
                continue;
            if (!described[i]) {
                FindData fd;
                if (!handle->Describe(i, fd))
                    continue; // vanished since the listing, or not a file at all
                described[i] = std::move(fd);
            }
            const FindData& fd = *described[i];
            if (fd.attributes & Attr::Directory)
                continue;
            if (s.FileFilter == 33 && (fd.attributes == Attr::Hidden || fd.attributes == Attr::System))
                continue;
            s.CurrentFileName = name;
            s.CurrentFilePath = folder + name;
            s.FindData = fd;
            s.FindData.name = name;
            found = true;
            if (!IsRecycleBinFolder(s.CurrentFilePath + QLatin1Char('/')))
                HandOver(s.CurrentFilePath);
        }
    }
    if (found)
        ++s.FolderMatchCount;
}

QString HomeTrashFiles() {
    return DataHome() + QStringLiteral("/Trash/files/");
}

} // namespace

QString CutAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

void AddProgressBlock() {
    SearchState& s = TheSearch();
    TheHost().DrawProgressBlock(s.ProgressX);
    s.ProgressX += 150;
}

bool IsRecycleBinFolder(const QString& folder) {
    if (folder == HomeTrashFiles())
        return true;
    static const QRegularExpression topDirTrash(
        QStringLiteral("/(\\.Trash-[0-9]+|\\.Trash/[0-9]+)/files/$"));
    return topDirTrash.match(folder).hasMatch();
}

void SetMatchFileHook(MatchFileHook hook) {
    g_matchHook = std::move(hook);
}

void WalkFolder(const QString& folder) {
    Walk(folder, ThePlatform().OpenFolder(folder));
}

void ScanFolderFiles(const QString& folder) {
    std::unique_ptr<Folder> handle = ThePlatform().OpenFolder(folder);
    ScanFiles(folder, handle.get());
}

void RunWalk(const QString& start) {
    SearchState& s = TheSearch();
    SearchHost& host = TheHost();

    NoteWalkRoot(start);
    std::unique_ptr<Folder> handle = ThePlatform().OpenFolder(start);
    g_haveStartDevice = handle != nullptr;
    g_startDevice = handle ? handle->Device() : 0;
    Walk(start, std::move(handle));
    g_haveStartDevice = false;

    s.SearchIdle = true;
    for (int i = 0; i < 10; ++i)
        AddProgressBlock();
    s.FoldersSinceBlock = 0;
    s.WalkDepth = 0;

    host.Yield();
    host.Sleep(500);
    host.ClearProgressStrip();
    s.ProgressX = 0;
}
