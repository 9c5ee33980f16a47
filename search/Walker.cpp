// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/Walker.h"

#include "platform/PathCodec.h"
#include "search/FileInfo.h"
#include "search/FolderReadAhead.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/ProgressHost.h"
#include "search/StartFolder.h"

#include <utility>
#include <vector>

namespace {

// Halves go to the even neighbour: 5 gives 0, 15 gives 2, 25 gives 2.
qint64 RoundHalfEven(qint64 n, qint64 d) {
    // Holds for n of zero or more and d above zero. 27 by 10 leaves 7, and 14 > 10 lifts the 2 to
    // 3.
    qint64 q = n / d;
    const qint64 r = n % d;
    if (r * 2 > d || (r * 2 == d && (q % 2) != 0))
        ++q;
    return q;
}

// Only text ended by ";" is a pattern; the rest is ignored. Kept as bytes, as names are.
std::vector<QByteArray> SplitPatterns(const QString& text) {
    // "*.tmp;*.bak" gives only "*.tmp", and "a;;b;" gives "a", an empty pattern and "b".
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

WalkRules RulesFor(const WalkRequest& request, const Folder* start) {
    WalkRules rules;
    rules.patterns = SplitPatterns(request.patterns);
    rules.skipHiddenFolders = request.folderFilter == FolderFilterCode::SkipHidden;
    if (start) {
        const FolderIdentity identity = start->Identity();
        rules.startDevice = identity.device;
        rules.startMountId = identity.mountId;
        rules.trash = TrashCans::ForWalk(identity.device);
    }
    return rules;
}

// One walk in progress: what it was asked, where it is, and whom it tells.
class OneWalk {
public:
    OneWalk(const WalkRequest& request, FileSink& sink, WalkObserver& observer, QString realRoot)
        : m_request(request), m_sink(sink), m_observer(observer), m_realRoot(std::move(realRoot)) {}

    void Visit(const QString& folder, FolderNode* node, FolderReadAhead& ahead);
    const WalkResult& Result() const { return m_result; }

private:
    void ScanFiles(const QString& folder, const FolderNode& node);
    void ProgressStep() {
        ++m_foldersSinceBlock;
        if (m_foldersSinceBlock == m_result.foldersPerBlock) {
            m_foldersSinceBlock = 0;
            m_observer.AddProgressBlock();
        }
    }
    void LeaveFolder() {
        const bool directChild = m_depth == 2;
        --m_depth;
        if (directChild)
            ProgressStep();
    }
    bool Cancelled() { return m_observer.CancelRequested(); }

    const WalkRequest& m_request;
    FileSink& m_sink;
    WalkObserver& m_observer;
    const QString m_realRoot;
    WalkResult m_result;
    qint32 m_depth = 0;
    qint64 m_foldersSinceBlock = 0;
    // Built in place: the last file's path is rarely kept by anyone, so its buffer serves
    // again rather than one allocation per file.
    QString m_path;
    ::FindData m_facts;
};

// ahead: the reader of the walk that node belongs to.
// ahead: the reader of the walk that node belongs to.
void OneWalk::Visit(const QString& folder, FolderNode* node, FolderReadAhead& ahead) {
    ++m_depth;
    m_observer.Yield();
    if (Cancelled() || !ahead.Acquire(node, [this] {
            m_observer.Yield();
            return !Cancelled();
        })) {
        --m_depth;
        return;
    }
    // Another mount or a trash can: not a folder of this walk at all.
    if (node->passedOver) {
        --m_depth;
        ahead.Release(node);
        return;
    }

    if (m_depth == 1) {
        m_result.foldersPerBlock = RoundHalfEven(qint64(node->subfolders.size()), 10);
        m_observer.AddProgressBlock();
    }

    m_observer.RefreshCounters();

    if (m_request.folderFilter == FolderFilterCode::SkipHidden &&
        node->attributes == (Attr::Directory | Attr::Hidden)) {
        LeaveFolder();
        ahead.Release(node);
        return;
    }
    if (m_observer.ShowsWalkLine())
        m_observer.ShowWalkLine(QStringLiteral("Checking  ") +
                                PathCodec::DisplayText(folder).toLower() +
                                QString(200, QLatin1Char(' ')));
    ScanFiles(folder, *node);

    for (size_t j = 0; j < node->children.size(); ++j) {
        if (Cancelled())
            break;
        FolderNode* child = node->children[j].get();
        Visit(folder + child->Name() + QLatin1Char('/'), child, ahead);
    }

    LeaveFolder();
    ahead.Release(node);
}

void OneWalk::ScanFiles(const QString& folder, const FolderNode& node) {
    if (!node.folder)
        return; // an unreadable folder counts as empty

    const ::Folder& listing = *node.folder;
    bool found = false;
    for (const std::vector<quint32>& hits : node.matches) {
        // Each pattern's hits are in listing order, as the facts are.
        size_t described = 0;
        for (const quint32 i : hits) {
            m_observer.Yield();
            if (Cancelled())
                return;
            if (listing.Kind(i) == EntryKind::Folder)
                continue;
            const FindData* fd = node.Described(i, described);
            if (!fd)
                continue; // vanished since the listing, or not a file at all
            if (fd->attributes & Attr::Directory)
                continue;
            if (m_request.fileFilter == FileFilterCode::SkipHiddenAndSystem &&
                (fd->attributes == Attr::Hidden || fd->attributes == Attr::System))
                continue;
            // The facts are copied into the walk's own record, whose name buffer serves file
            // after file.
            QString name = std::move(m_facts.name);
            m_facts = *fd;
            name.resize(0);
            PathCodec::AppendDecoded(name, listing.RawName(i));
            m_facts.name = std::move(name);
            m_path.resize(0);
            m_path.append(folder);
            m_path.append(m_facts.name);
            found = true;
            m_sink.Take(
                FoundFile{m_facts, folder, m_facts.name, m_path, m_request.start, m_realRoot});
        }
    }
    if (found)
        ++m_result.foldersWithMatches;
}

// One walk's reader, the way RunWalk sets it up. With expected, the start folder is walked only
// when the folder opened is that one: one swapped for a link since would lead the walk
// somewhere else.
std::unique_ptr<FolderReadAhead> StartReading(const WalkRequest& request, int workers,
                                              const ResolvedStart* expected = nullptr,
                                              bool refused = false) {
    const QString& folder = request.start;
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
    WalkRules rules = RulesFor(request, handle.get());
    return std::make_unique<FolderReadAhead>(std::move(rules), folder, std::move(handle), workers);
}

} // namespace

WalkResult RunWalk(const WalkRequest& request, FileSink& sink, WalkObserver& observer) {
    const QString& start = request.start;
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
    OneWalk walk(request, sink, observer, expected ? expected->path : RealFolderOf(start));
    // A removal run in the window checks its start folder before each folder's removals too.
    const bool ownGuard = expected && !GuardedStartFolder();
    if (ownGuard)
        GuardStartFolder(expected);
    {
        std::unique_ptr<FolderReadAhead> ahead = StartReading(
            request, FolderReadAhead::DefaultWorkers(), expected ? &*expected : nullptr, refused);
        walk.Visit(start, ahead->Root(), *ahead);
    }
    if (ownGuard)
        GuardStartFolder(std::nullopt);

    observer.WalkEnded();
    for (int i = 0; i < 10; ++i)
        observer.AddProgressBlock();

    observer.Yield();
    observer.Sleep(500);
    observer.ClearProgressStrip();
    return walk.Result();
}
