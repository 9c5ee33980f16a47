#include "tools/spacemap/SpaceRecycle.h"

#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "tools/spacemap/SpaceTree.h"

#include <sys/stat.h>

namespace {

bool SameEntry(const SpaceTree& tree, const SpaceNode& n, const FindData& now) {
    const bool folder = n.folder();
    const quint32 type = (n.flags & SpaceNode::IsLink) ? quint32(S_IFLNK)
                         : folder                      ? quint32(S_IFDIR)
                                                       : quint32(S_IFREG);
    return now.device == tree.Device() && now.inode == n.inode && now.fileType == type &&
           now.size == n.size && now.lastWriteTime.sec == n.writeSec &&
           now.lastWriteTime.nsec == n.writeNsec && now.changeTime.sec == n.changeSec &&
           now.changeTime.nsec == n.changeNsec;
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
        !SameEntry(tree, n, now))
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
