#include "tools/spacemap/SpaceMeasure.h"

#include "platform/DataHome.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "tools/spacemap/TypeClassifier.h"

#include <unistd.h>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

struct Identity {
    quint64 device;
    quint64 inode;
    bool operator==(const Identity&) const = default;
};

struct IdentityHash {
    size_t operator()(const Identity& id) const {
        return std::hash<quint64>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

// The trash cans a walk of this tree could meet: the home trash and the two top-directory
// trashes of the tree's own mount. Known by device and inode, so that no other name or path
// leading to them (a bind mount, a link in the path) gets the walk inside.
std::vector<Identity> TrashCans(const QString& folder) {
    const QString uid = QString::number(uint(::getuid()));
    QString top = ThePlatform().MountRootOf(folder);
    if (!top.endsWith(QLatin1Char('/')))
        top += QLatin1Char('/');
    const QString candidates[] = {DataHome() + QStringLiteral("/Trash"),
                                  top + QStringLiteral(".Trash-") + uid,
                                  top + QStringLiteral(".Trash/") + uid};
    std::vector<Identity> cans;
    for (const QString& path : candidates) {
        FindData fd;
        if (ThePlatform().Describe(path, fd) && (fd.attributes & Attr::Directory))
            cans.push_back({fd.device, fd.inode});
    }
    return cans;
}

// The one place that reads folders for the space map: each folder is listed once, every
// entry described once, and its subfolders opened relative to it.
class SpaceWalk {
public:
    SpaceWalk(const MeasureOptions& options, SpaceTree& tree, std::vector<Identity> trashCans,
              quint64 mountId)
        : m_options(options), m_tree(tree), m_trashCans(std::move(trashCans)), m_mountId(mountId) {}

    bool Cancelled() const {
        return m_options.cancel && m_options.cancel->load(std::memory_order_relaxed);
    }

    // Appends the entries of folder (node index) as its children. False when cancelled.
    bool ReadChildren(Folder& folder, quint32 index) {
        const std::vector<FolderEntry>& entries = folder.Entries();
        const quint32 first = quint32(m_tree.Count());
        quint64 bytes = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (Cancelled())
                return false;
            FindData fd;
            if (!folder.Describe(i, fd))
                continue; // gone since the listing, or a FIFO, socket or device node
            const bool isFolder = fd.attributes & Attr::Directory;
            if (isFolder && !Enterable(fd))
                continue;
            SpaceNode node;
            node.parent = index;
            node.inode = fd.inode;
            node.size = fd.size;
            node.writeSec = fd.lastWriteTime.sec;
            node.writeNsec = fd.lastWriteTime.nsec;
            node.changeSec = fd.changeTime.sec;
            node.changeNsec = fd.changeTime.nsec;
            if (isFolder)
                node.flags |= SpaceNode::IsFolder;
            if (fd.isLink)
                node.flags |= SpaceNode::IsLink;
            if (!isFolder && fd.linkCount > 1 && !m_seen.insert({fd.device, fd.inode}).second) {
                node.flags |= SpaceNode::RepeatedInode;
            } else {
                node.allocated = fd.allocatedBlocks * 512;
                node.apparent = isFolder ? fd.folderBytes : fd.size;
            }
            if (!isFolder && !fd.isLink && m_options.classifier)
                node.group = m_options.classifier->GroupOf(entries[i].name);
            bytes += node.allocated;
            m_tree.Add(node, PathCodec::Encode(entries[i].name));
        }
        SpaceNode& parent = m_tree.Node(index);
        parent.firstChild = first;
        parent.childCount = quint32(m_tree.Count()) - first;
        if (m_options.progress) {
            m_options.progress->folders.fetch_add(1, std::memory_order_relaxed);
            m_options.progress->bytes.fetch_add(bytes, std::memory_order_relaxed);
        }
        return true;
    }

    quint64 unreadable = 0;

private:
    // Never into another mount (a bind mount of this same file system included: its mount
    // ID differs although its device does not) and never into a trash can.
    bool Enterable(const FindData& fd) const {
        if (fd.isLink || fd.mountRoot || fd.device != m_tree.Device())
            return false;
        if (m_mountId != 0 && fd.mountId != 0 && fd.mountId != m_mountId)
            return false;
        for (const Identity& can : m_trashCans) {
            if (can.device == fd.device && can.inode == fd.inode)
                return false;
        }
        return true;
    }

    const MeasureOptions& m_options;
    SpaceTree& m_tree;
    std::vector<Identity> m_trashCans;
    quint64 m_mountId;
    std::unordered_set<Identity, IdentityHash> m_seen; // inodes with more than one link
};

void AddUp(SpaceTree& tree, quint32 index) {
    SpaceNode& n = tree.Node(index);
    for (quint32 c = n.firstChild; c < n.firstChild + n.childCount; ++c) {
        n.allocated += tree.Node(c).allocated;
        n.apparent += tree.Node(c).apparent;
    }
}

} // namespace

MeasureResult MeasureSpace(const QString& folder, const MeasureOptions& options) {
    MeasureResult result;
    QString start = folder;
    if (!start.endsWith(QLatin1Char('/')))
        start += QLatin1Char('/');

    std::unique_ptr<Folder> top = ThePlatform().OpenFolder(start);
    FindData self;
    // "." describes the folder itself also when the user named it by a link.
    if (!top || !ThePlatform().Describe(start + QLatin1Char('.'), self))
        return result;

    auto tree = std::make_unique<SpaceTree>(start);
    tree->SetDevice(self.device);
    tree->SetMountId(self.mountId);
    SpaceNode root;
    root.flags = SpaceNode::IsFolder;
    root.inode = self.inode;
    root.writeSec = self.lastWriteTime.sec;
    root.writeNsec = self.lastWriteTime.nsec;
    root.changeSec = self.changeTime.sec;
    root.changeNsec = self.changeTime.nsec;
    root.allocated = self.allocatedBlocks * 512;
    root.apparent = self.folderBytes;
    tree->Add(root, QByteArray());

    SpaceWalk walk(options, *tree, TrashCans(start), self.mountId);

    // Depth first with one open folder per level: each folder's children are appended
    // together, and a folder's whole subtree is appended before its next sibling's.
    struct Level {
        std::unique_ptr<Folder> folder;
        quint32 index;
        quint32 next; // the next child to look at
    };
    std::vector<Level> levels;
    if (!walk.ReadChildren(*top, 0)) {
        result.status = MeasureResult::Cancelled;
        return result;
    }
    levels.push_back({std::move(top), 0, 0});
    while (!levels.empty()) {
        Level& level = levels.back();
        const SpaceNode& parent = tree->Node(level.index);
        quint32 child = SpaceNode::NoNode;
        while (level.next < parent.childCount) {
            const quint32 c = parent.firstChild + level.next++;
            if (tree->Node(c).folder()) {
                child = c;
                break;
            }
        }
        if (child == SpaceNode::NoNode) {
            AddUp(*tree, level.index);
            levels.pop_back();
            continue;
        }
        std::unique_ptr<Folder> sub = level.folder->OpenChild(tree->Name(child));
        if (!sub) {
            // Not fatal: the folder stays on the map with its own blocks, marked.
            tree->Node(child).flags |= SpaceNode::Unreadable;
            ++walk.unreadable;
            continue;
        }
        if (!walk.ReadChildren(*sub, child)) {
            result.status = MeasureResult::Cancelled;
            return result;
        }
        levels.push_back({std::move(sub), child, 0});
    }

    tree->Shrink();
    result.status = MeasureResult::Done;
    result.unreadableFolders = walk.unreadable;
    result.tree = std::move(tree);
    return result;
}
