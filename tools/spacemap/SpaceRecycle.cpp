#include "tools/spacemap/SpaceRecycle.h"

#include "platform/FileIdentity.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/RemoveFile.h"
#include "search/UndoRecord.h"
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
    if ((n.flags & SpaceNode::Removed) || !ThePlatform().Describe(path, now))
        return {SpaceRecycleResult::Changed, AlreadyGoneText(path)};
    if (!SameEntry(tree.Identity(node), now))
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
        ThePlatform().MoveToTrash(path, IdentityOf(tree.Identity(node), root, RealFolderOf(root)));
    if (done.code == FileOpResult::Gone)
        return {SpaceRecycleResult::Changed, AlreadyGoneText(path)};
    if (done.code == FileOpResult::Changed)
        return {SpaceRecycleResult::Changed, ChangedSinceSearchText(path)};
    if (!done.ok())
        return {SpaceRecycleResult::Failed,
                QStringLiteral("Could not remove '") + shown + QStringLiteral("'.")};
    FinishRemovals();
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
