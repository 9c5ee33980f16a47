#include "tools/spacemap/SpaceRecycle.h"

#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "tools/spacemap/SpaceTree.h"

namespace {

// The same file, unchanged: what a removal must see before it acts. The mount is left out, as
// the same file reached through another mount of its file system is still that file.
bool SameEntry(const FindData& then, const FindData& now) {
    return now.device == then.device && now.inode == then.inode && now.fileType == then.fileType &&
           now.size == then.size && now.lastWriteTime == then.lastWriteTime &&
           now.changeTime == then.changeTime;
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

    FindData now;
    if ((n.flags & SpaceNode::Removed) || !ThePlatform().Describe(path, now) ||
        !SameEntry(tree.Identity(node), now))
        return {SpaceRecycleResult::Changed,
                QLatin1Char('\'') + shown + QLatin1String(ChangedSinceSearchText)};

    const FileOpResult done = ThePlatform().MoveToTrash(path);
    if (!done.ok())
        return {SpaceRecycleResult::Failed,
                QStringLiteral("Could not remove '") + shown + QStringLiteral("'.")};
    tree.Remove(node);
    // Taking an entry out changed its folder's times; that change was ours, so the folder is
    // still the one measured and can itself be recycled later.
    const quint32 parent = tree.Node(node).parent;
    FindData folder;
    if (parent != SpaceNode::NoNode && ThePlatform().Describe(tree.Path(parent) + '.', folder) &&
        folder.inode == tree.Node(parent).inode && folder.device == tree.Device()) {
        SpaceNode& p = tree.Node(parent);
        p.writeSec = folder.lastWriteTime.sec;
        p.writeNsec = folder.lastWriteTime.nsec;
        p.changeSec = folder.changeTime.sec;
        p.changeNsec = folder.changeTime.nsec;
    }
    return {SpaceRecycleResult::Done, QString()};
}
