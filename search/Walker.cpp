// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/Walker.h"

#include "platform/PathCodec.h"
#include "search/FileInfo.h"
#include "search/FolderReadAhead.h"
#include "search/HostMessages.h"
#include "search/MatchFile.h"
#include "search/MessageHost.h"
#include "search/ProgressHost.h"
#include "search/SearchState.h"
#include "search/StartFolder.h"

#include <utility>
#include <vector>

namespace {

void HandOver(const QString& path) {
    const MatchFileHook& hook = TheSearch().MatchHook;
    if (hook)
        hook(path);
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

// Only text ended by ";" is a pattern; the rest is ignored. Kept as bytes, as names are.
std::vector<QByteArray> SplitPatterns(const QString& text) {
    std::vector<QByteArray> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(';')) {
            out.push_back(PathCodec::Encode(text.mid(start, i - start)));
            start = i + 1;
        }
    }
    return out;
}

WalkRules RulesFor(const Folder* start) {
    const SearchState& s = TheSearch();
    WalkRules rules;
    rules.patterns = SplitPatterns(s.PatternText);
    rules.skipHiddenFolders = s.FolderFilter == FolderFilterCode::SkipHidden;
    if (start) {
        const FolderIdentity identity = start->Identity();
        rules.startDevice = identity.device;
        rules.startMountId = identity.mountId;
        rules.trash = TrashCans::ForWalk(identity.device);
    }
    return rules;
}

bool KeepWaiting() {
    TheProgress().Yield();
    return !TheSearch().CancelRequested;
}

void ScanFiles(const QString& folder, const FolderNode& node);

// ahead: the reader of the walk that node belongs to.
void Walk(const QString& folder, FolderNode* node, FolderReadAhead& ahead) {
    SearchState& s = TheSearch();
    ProgressHost& host = TheProgress();

    ++s.WalkDepth;
    host.Yield();
    if (s.CancelRequested || !ahead.Acquire(node, KeepWaiting)) {
        --s.WalkDepth;
        return;
    }
    // Another mount or a trash can: not a folder of this walk at all.
    if (node->passedOver) {
        --s.WalkDepth;
        ahead.Release(node);
        return;
    }

    if (s.WalkDepth == 1) {
        s.FoldersPerBlock = RoundHalfEven(qint64(node->subfolders.size()), 10);
        AddProgressBlock();
    }

    host.RefreshCounters();

    if (s.FolderFilter == FolderFilterCode::SkipHidden &&
        node->attributes == (Attr::Directory | Attr::Hidden)) {
        LeaveFolder();
        ahead.Release(node);
        return;
    }
    host.ShowWalkLine(QStringLiteral("Checking  ") + PathCodec::DisplayText(folder).toLower() +
                      QString(200, QLatin1Char(' ')));
    s.CurrentFolder = folder;
    ScanFiles(folder, *node);

    for (size_t j = 0; j < node->children.size(); ++j) {
        if (s.CancelRequested)
            break;
        FolderNode* child = node->children[j].get();
        Walk(folder + child->Name() + QLatin1Char('/'), child, ahead);
    }

    LeaveFolder();
    ahead.Release(node);
}

void ScanFiles(const QString& folder, const FolderNode& node) {
    SearchState& s = TheSearch();
    ProgressHost& host = TheProgress();
    if (!node.folder)
        return; // an unreadable folder counts as empty

    const Folder& listing = *node.folder;
    bool found = false;
    for (const std::vector<quint32>& hits : node.matches) {
        // Each pattern's hits are in listing order, as the facts are.
        size_t described = 0;
        for (const quint32 i : hits) {
            host.Yield();
            if (s.CancelRequested)
                return;
            if (listing.Kind(i) == EntryKind::Folder)
                continue;
            const FindData* fd = node.Described(i, described);
            if (!fd)
                continue; // vanished since the listing, or not a file at all
            if (fd->attributes & Attr::Directory)
                continue;
            if (s.FileFilter == FileFilterCode::SkipHiddenAndSystem &&
                (fd->attributes == Attr::Hidden || fd->attributes == Attr::System))
                continue;
            s.FindData = *fd;
            s.CurrentFileName = fd->name;
            // Built in place: the last file's path is rarely kept by anyone, so its buffer
            // serves again rather than one allocation per file.
            s.CurrentFilePath.resize(0);
            s.CurrentFilePath.append(folder);
            s.CurrentFilePath.append(fd->name);
            found = true;
            HandOver(s.CurrentFilePath);
        }
    }
    if (found)
        ++s.FolderMatchCount;
}

// One walk's reader, the way RunWalk sets it up. With expected, the start folder is walked only
// when the folder opened is that one: one swapped for a link since would lead the walk
// somewhere else.
std::unique_ptr<FolderReadAhead> StartReading(const QString& folder, int workers,
                                              const ResolvedStart* expected = nullptr,
                                              bool refused = false) {
    std::unique_ptr<Folder> handle = refused ? nullptr : ThePlatform().OpenFolder(folder);
    if (handle && expected) {
        const FolderIdentity opened = handle->Identity();
        if (opened.device != expected->device || opened.inode != expected->inode) {
            handle.reset();
            NoteStartFolderReplaced();
            Tell(TheMessages(),
                 QStringLiteral("The folder '") + PathCodec::DisplayText(folder) +
                     QStringLiteral("' changed while the search started; nothing in it is "
                                    "looked at."),
                 MsgIcon::Critical);
        }
    }
    WalkRules rules = RulesFor(handle.get());
    return std::make_unique<FolderReadAhead>(std::move(rules), folder, std::move(handle), workers);
}

} // namespace

void AddProgressBlock() {
    SearchState& s = TheSearch();
    TheProgress().DrawProgressBlock(s.ProgressX);
    s.ProgressX += 150;
}

void SetMatchFileHook(MatchFileHook hook) {
    TheSearch().MatchHook = std::move(hook);
}

void RunWalk(const QString& start) {
    SearchState& s = TheSearch();
    ProgressHost& host = TheProgress();

    NoteWalkRoot(start);
    NoticeTimeZone();
    // The start folder is resolved once, by the rules for links, and the walk and every later
    // removal go by that one resolution: resolving it again could meet a link swapped in
    // meanwhile. A folder the command line resolved already is not resolved a second time.
    std::optional<ResolvedStart> expected;
    bool refused = false;
    if (const std::optional<ResolvedStart>& guarded = GuardedStartFolder();
        guarded && start == guarded->path) {
        expected = guarded;
    } else {
        StartFolderResolution resolved = ResolveStartFolder(start);
        expected = std::move(resolved.folder);
        if (!resolved.refusal.isEmpty()) {
            refused = true;
            Tell(TheMessages(), resolved.refusal, MsgIcon::Critical);
        }
    }
    if (expected)
        s.WalkRealRoot = expected->path;
    // A removal run in the window checks its start folder before each folder's removals too.
    const bool ownGuard = expected && !GuardedStartFolder();
    if (ownGuard)
        GuardStartFolder(expected);
    {
        std::unique_ptr<FolderReadAhead> ahead = StartReading(
            start, FolderReadAhead::DefaultWorkers(), expected ? &*expected : nullptr, refused);
        Walk(start, ahead->Root(), *ahead);
    }
    if (ownGuard)
        GuardStartFolder(std::nullopt);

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
