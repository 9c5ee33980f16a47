// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/spacemap/SpaceRecycle.h"

#include "platform/FileIdentity.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/RemoveFile.h"
#include "search/UndoRecord.h"
#include "tools/spacemap/SpaceTree.h"

#include <QHash>
#include <memory>
#include <vector>

namespace {

// The same file, unchanged: what a removal must see before it acts. The mount is left out, as
// the same file reached through another mount of its file system is still that file.
bool SameEntry(const FindData& then, const FindData& now) {
    return now.device == then.device && now.inode == then.inode && now.fileType == then.fileType &&
           now.size == then.size && now.lastWriteTime == then.lastWriteTime &&
           now.changeTime == then.changeTime;
}

// The measured folder node, opened from the measured top folder one name at a time without
// following a link: the folder the map knows, or nullptr when it is no longer there.
std::unique_ptr<Folder> OpenMeasuredFolder(const SpaceTree& tree, quint32 node) {
    std::vector<quint32> chain;
    for (quint32 i = node; i != 0 && i != SpaceNode::NoNode; i = tree.Parent(i))
        chain.push_back(i);
    std::unique_ptr<Folder> folder = ThePlatform().OpenFolder(tree.RootPath());
    auto same = [&](const Folder& f, quint32 i) {
        const FolderIdentity id = f.Identity();
        return id.device == tree.Device() && id.inode == tree.Node(i).inode;
    };
    if (!folder || !same(*folder, 0))
        return nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        folder = folder->OpenChildRaw(tree.NameBytes(*it));
        if (!folder || !same(*folder, *it))
            return nullptr;
    }
    return folder;
}

// Whether every entry measured below folder node is still there and still the one measured.
// A folder's own times change when an entry is added, removed or renamed in it, and a file's
// when it is written, so comparing each measured entry covers any change at any depth; the
// folder itself is compared by the caller. Entries recycled from the map are passed over: the
// map took them out itself and noted the change to their folder.
bool UnchangedBelow(const SpaceTree& tree, quint32 node) {
    if (tree.Node(node).flags & SpaceNode::Unreadable)
        return true; // nothing below it was measured, so nothing can be compared
    std::unique_ptr<Folder> top = OpenMeasuredFolder(tree, node);
    if (!top)
        return false;
    struct Level {
        std::unique_ptr<Folder> folder;
        quint32 index;
        QHash<QByteArray, size_t> byName;
        quint32 next = 0;
    };
    auto enter = [](std::unique_ptr<Folder> folder, quint32 index) {
        Level level{std::move(folder), index, {}};
        const size_t count = level.folder->Count();
        level.byName.reserve(qsizetype(count));
        for (size_t i = 0; i < count; ++i)
            level.byName.insert(level.folder->RawName(i).toByteArray(), i);
        return level;
    };
    // One open folder per level, as the measurement walked it, so the descriptors held stay
    // bounded by the depth and not by the size of the tree.
    std::vector<Level> levels;
    levels.push_back(enter(std::move(top), node));
    while (!levels.empty()) {
        Level& level = levels.back();
        const SpaceChildren children = tree.Children(level.index);
        if (level.next >= children.count) {
            levels.pop_back();
            continue;
        }
        const quint32 c = children.first + level.next++;
        const SpaceNode& child = tree.Node(c);
        if (child.flags & SpaceNode::Removed)
            continue;
        const QByteArray name = tree.RawName(c);
        const auto at = level.byName.constFind(name);
        FindData now;
        if (at == level.byName.constEnd() || !level.folder->Describe(*at, now) ||
            !SameEntry(tree.Identity(c), now))
            return false;
        if (!child.folder() || (child.flags & SpaceNode::Unreadable))
            continue;
        std::unique_ptr<Folder> sub = level.folder->OpenChildRaw(name);
        if (!sub || sub->Identity().inode != child.inode || sub->Identity().device != tree.Device())
            return false;
        levels.push_back(enter(std::move(sub), c));
    }
    return true;
}

} // namespace

SpaceRecycleResult RecycleFromMap(SpaceTree& tree, quint32 node) {
    if (node == 0 || node >= tree.Count())
        return {SpaceRecycleResult::Failed, QString()};
    const SpaceNode& n = tree.Node(node);
    QString path = tree.Path(node);
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString shown = PathCodec::DisplayText(path);

    if (n.flags & SpaceNode::HoldsClosed)
        return {SpaceRecycleResult::Failed,
                QStringLiteral("Could not remove '") + shown +
                    QStringLiteral("': it holds Tidymoor's own folder or a trash can.")};

    FindData now;
    if (tree.Gone(node))
        return {SpaceRecycleResult::Gone, AlreadyGoneText(path)};
    if (!ThePlatform().Describe(path, now)) {
        // What is not there frees nothing: the map stops counting it.
        tree.Remove(node);
        return {SpaceRecycleResult::Gone, AlreadyGoneText(path)};
    }
    if (!SameEntry(tree.Identity(node), now) || (n.folder() && !UnchangedBelow(tree, node)))
        return {SpaceRecycleResult::Changed, ChangedSinceSearchText(path)};

    // The check above tells the user early; the trash writer checks again on the entry itself,
    // reached from the measured folder without following any link, so nothing swapped in
    // between can be trashed in its place.
    QString root = tree.RootPath();
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    // One Recycle of the map is a run of its own: an undo puts back just that.
    BeginRemovalRun();
    const FileOpResult done =
        MoveToTrashRecorded(path, IdentityOf(tree.Identity(node), root, RealFolderOf(root)));
    if (done.code == FileOpResult::Gone) {
        tree.Remove(node);
        return {SpaceRecycleResult::Gone, AlreadyGoneText(path)};
    }
    if (done.code == FileOpResult::Changed)
        return {SpaceRecycleResult::Changed, ChangedSinceSearchText(path)};
    if (!done.ok())
        return {SpaceRecycleResult::Failed,
                QStringLiteral("Could not remove '") + shown + QStringLiteral("'.")};
    FinishRemovals();
    tree.Remove(node);
    // Taking an entry out changed its folder's times; that change was ours, so the folder is
    // still the one measured and can itself be recycled later.
    const quint32 parent = tree.Parent(node);
    FindData folder;
    if (parent != SpaceNode::NoNode && ThePlatform().Describe(tree.Path(parent) + '.', folder) &&
        folder.inode == tree.Node(parent).inode && folder.device == tree.Device()) {
        tree.SetWriteTime(parent, folder.lastWriteTime);
        tree.Node(parent).SetChangeTime(folder.changeTime);
    }
    return {SpaceRecycleResult::Done, QString()};
}
