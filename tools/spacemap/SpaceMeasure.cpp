// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/spacemap/SpaceMeasure.h"

#include "platform/DataHome.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/FolderReadAhead.h"
#include "search/ProgramFolder.h"
#include "search/StartFolder.h"
#include "tools/spacemap/TypeClassifier.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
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

// The folders a walk of this tree must not enter: the trash cans it could meet (the home trash
// and the two top-directory trashes of the tree's own mount) and the program folder. Known by
// device and inode, so that no other name or path leading to them (a bind mount, a link in the
// path) gets the walk inside.
std::vector<Identity> ClosedFolders(const QString& folder) {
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
    if (const std::optional<ProgramFolderId> own = ProgramFolderIdentity())
        cans.push_back({own->device, own->inode});
    return cans;
}

// Whether the link-free folder path, or a folder above it, is one of the closed folders: what
// lies in them is no more the map's to show than they are.
bool InsideClosed(const QString& path, const std::vector<Identity>& closed) {
    QByteArray folder = PathCodec::Encode(path);
    for (;;) {
        struct stat st;
        if (::stat(folder.isEmpty() ? "/" : folder.constData(), &st) == 0) {
            for (const Identity& id : closed)
                if (id.device == quint64(st.st_dev) && id.inode == quint64(st.st_ino))
                    return true;
        }
        while (folder.endsWith('/'))
            folder.chop(1);
        if (folder.isEmpty())
            return false;
        folder.truncate(folder.lastIndexOf('/') + 1);
    }
}

// Half of what the process may open, less a margin for everything else it has open.
size_t DescriptorBudget() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 512;
    return limit.rlim_cur > 144 ? size_t(limit.rlim_cur - 128) / 2 : 8;
}

// The one place that reads folders for the space map: each folder is listed once, every
// entry described once, and its subfolders opened relative to it. Several threads read at
// once, each depth first through its own part of the tree; one that runs out takes a folder
// another has just opened. A folder's entries are described before the tree's lock is taken
// and appended together under it, so the children of a folder still sit side by side and
// come after the folder itself, whichever thread read them.
class SpaceWalk {
public:
    SpaceWalk(const MeasureOptions& options, SpaceTree& tree, std::vector<Identity> trashCans,
              quint64 mountId, int threads)
        : m_options(options), m_tree(tree), m_trashCans(std::move(trashCans)), m_mountId(mountId),
          m_threads(std::max(1, threads)) {}

    // Reads everything below top (node 0); false when cancelled.
    bool Run(std::unique_ptr<Folder> top) {
        m_queue.push_back({std::move(top), 0});
        std::vector<std::thread> helpers;
        helpers.reserve(size_t(m_threads - 1));
        for (int i = 1; i < m_threads; ++i)
            helpers.emplace_back([this] { Work(); });
        Work();
        for (std::thread& t : helpers)
            t.join();
        if (m_cancelled.load(std::memory_order_relaxed))
            return false;
        return RetryAlone();
    }

    // Of several links to one inode, the first in the order one thread would have met them
    // carries its bytes, as du counts them; every other adds nothing. Threads meet them in any
    // order, so that order is followed here again, folders before their subfolders and entries
    // in listing order.
    void SettleSharedInodes() {
        if (m_shared.empty())
            return;
        std::sort(m_shared.begin(), m_shared.end(),
                  [](const Shared& a, const Shared& b) { return a.index < b.index; });
        auto deviceOf = [&](quint32 index) {
            return std::lower_bound(m_shared.begin(), m_shared.end(), index,
                                    [](const Shared& s, quint32 i) { return s.index < i; })
                ->device;
        };
        std::unordered_set<Identity, IdentityHash> seen;
        std::vector<quint32> pending{0};
        while (!pending.empty()) {
            const SpaceNode& folder = m_tree.Node(pending.back());
            pending.pop_back();
            if (folder.flags & SpaceNode::Unreadable)
                continue;
            const quint32 first = folder.firstChild;
            const quint32 end = first + folder.childCount;
            for (quint32 c = first; c < end; ++c) {
                SpaceNode& n = m_tree.Node(c);
                if (n.folder() || !std::binary_search(m_shared.begin(), m_shared.end(), c,
                                                      [](auto a, auto b) {
                                                          return Key(a) < Key(b);
                                                      }))
                    continue;
                if (!seen.insert({deviceOf(c), n.inode}).second) {
                    n.flags |= SpaceNode::RepeatedInode;
                    n.allocated = 0;
                    n.apparent = 0;
                }
            }
            for (quint32 c = end; c-- > first;) {
                if (m_tree.Node(c).folder())
                    pending.push_back(c);
            }
        }
    }

    quint64 unreadable = 0;

private:
    // The folders that could not be opened while other threads held descriptors, read now by
    // this thread alone, each reached again from the top without following a link and taken
    // only when it is the folder that was listed. False when cancelled.
    bool RetryAlone() {
        m_alone = true;
        m_idle.store(0, std::memory_order_relaxed); // nobody left to hand work to
        std::vector<quint32> retry;
        retry.swap(m_retry);
        std::sort(retry.begin(), retry.end());
        for (const quint32 index : retry) {
            if (Cancelled())
                return false;
            std::unique_ptr<Folder> folder = Reopen(index);
            if (!folder) {
                m_tree.Node(index).flags |= SpaceNode::Unreadable;
                ++unreadable;
                continue;
            }
            m_open.fetch_add(1, std::memory_order_relaxed);
            if (!WalkFrom({std::move(folder), index}))
                return false;
        }
        return true;
    }

    std::unique_ptr<Folder> Reopen(quint32 index) {
        std::vector<QByteArray> names;
        for (quint32 i = index; i != 0 && i != SpaceNode::NoNode; i = m_tree.Node(i).parent)
            names.push_back(m_tree.RawName(i));
        std::unique_ptr<Folder> folder = ThePlatform().OpenFolder(m_tree.RootPath());
        if (!folder || folder->Identity().inode != m_tree.Node(0).inode)
            return nullptr;
        for (auto name = names.rbegin(); folder && name != names.rend(); ++name)
            folder = folder->OpenChildRaw(*name);
        if (!folder || folder->Identity().inode != m_tree.Node(index).inode)
            return nullptr;
        return folder;
    }

    struct Shared {
        quint32 index;
        quint64 device;
    };
    static quint32 Key(const Shared& s) { return s.index; }
    static quint32 Key(quint32 i) { return i; }

    struct Task {
        std::unique_ptr<Folder> folder;
        quint32 index = 0; // its node
    };
    // A subfolder met in a listing, to be entered: its node and its name in the level's bytes.
    struct Sub {
        quint32 index;
        quint32 nameOffset;
        quint16 nameLength;
    };
    struct Level {
        std::unique_ptr<Folder> folder;
        std::vector<Sub> subs;
        std::vector<char> names;
        size_t next = 0;
    };
    // What one folder's listing gives before it joins the tree.
    struct Listing {
        std::vector<SpaceNode> nodes;
        std::vector<char> names;
        std::vector<quint64> devices; // per node, for the inodes with more than one link
        std::vector<bool> shared;
    };

    bool Cancelled() const {
        return (m_options.cancel && m_options.cancel->load(std::memory_order_relaxed)) ||
               m_cancelled.load(std::memory_order_relaxed);
    }

    void Stop() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_cancelled = true;
        m_stop = true;
        m_wake.notify_all();
        m_room.notify_all();
    }

    void Work() {
        for (;;) {
            Task task;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_idle.fetch_add(1, std::memory_order_relaxed);
                while (m_queue.empty() && !m_stop) {
                    // Nothing queued and nobody reading who could queue more: the walk is over.
                    if (m_idle.load(std::memory_order_relaxed) == m_threads) {
                        m_stop = true;
                        m_wake.notify_all();
                        break;
                    }
                    m_wake.wait(lock);
                }
                if (m_stop)
                    return;
                m_idle.fetch_sub(1, std::memory_order_relaxed);
                task = std::move(m_queue.back());
                m_queue.pop_back();
            }
            if (!WalkFrom(std::move(task))) {
                Stop();
                return;
            }
        }
    }

    // Depth first below task's folder with one open folder per level, so the descriptors one
    // thread holds stay bounded by the depth. False when cancelled.
    bool WalkFrom(Task task) {
        std::vector<Level> levels;
        levels.emplace_back();
        if (!ReadChildren(*task.folder, task.index, levels.back()))
            return false;
        levels.back().folder = std::move(task.folder);
        const OwnerRelease release{*this};
        while (!levels.empty()) {
            Level& level = levels.back();
            if (level.next == level.subs.size()) {
                if (level.folder)
                    Closing();
                levels.pop_back();
                continue;
            }
            if (!MayOpen())
                return false;
            const Sub sub = level.subs[level.next++];
            std::unique_ptr<Folder> child = level.folder->OpenChildRaw(
                QByteArrayView(level.names.data() + sub.nameOffset, sub.nameLength));
            if (child)
                m_open.fetch_add(1, std::memory_order_relaxed);
            // Its last subfolder opened, a folder is of no more use: its descriptor goes back
            // now rather than when the walk comes up again.
            if (level.next == level.subs.size()) {
                level.folder.reset();
                Closing();
            }
            if (!child) {
                const bool outOfDescriptors = errno == EMFILE || errno == ENFILE;
                std::lock_guard<std::mutex> lock(m_lock);
                // The others' descriptors were in the way, not the folder: it is read again
                // once they are all given back.
                if (outOfDescriptors && !m_alone) {
                    m_retry.push_back(sub.index);
                    continue;
                }
                // Not fatal: the folder stays on the map with its own blocks, marked.
                m_tree.Node(sub.index).flags |= SpaceNode::Unreadable;
                ++unreadable;
                continue;
            }
            if (m_idle.load(std::memory_order_relaxed) > 0 && Hand(child, sub.index))
                continue;
            Level next;
            if (!ReadChildren(*child, sub.index, next))
                return false;
            next.folder = std::move(child);
            levels.push_back(std::move(next));
        }
        return true;
    }

    // Each thread holds a descriptor per level it is in, and the queue one per folder: with
    // several threads deep down at once, that could run out of descriptors where one thread
    // would not. Past the budget every thread but one waits, and that one goes on alone, as a
    // single thread would, until the others' folders are given back. False when cancelled.
    bool MayOpen() {
        if (m_open.load(std::memory_order_relaxed) < m_budget)
            return true;
        std::unique_lock<std::mutex> lock(m_lock);
        const std::thread::id me = std::this_thread::get_id();
        while (m_open.load(std::memory_order_relaxed) >= m_budget && !m_stop) {
            if (m_owner == std::thread::id() || m_owner == me) {
                m_owner = me;
                return true;
            }
            m_room.wait(lock);
        }
        return !m_cancelled;
    }

    void Closing() {
        if (m_open.fetch_sub(1, std::memory_order_relaxed) == m_budget) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_room.notify_all();
        }
    }

    // The thread that went on alone gives that right up when its part of the tree is done, so
    // that a waiting one can take it.
    struct OwnerRelease {
        SpaceWalk& walk;
        ~OwnerRelease() {
            std::lock_guard<std::mutex> lock(walk.m_lock);
            if (walk.m_owner == std::this_thread::get_id()) {
                walk.m_owner = std::thread::id();
                walk.m_room.notify_all();
            }
        }
    };

    // Gives an opened folder to a thread waiting for work; false when none is left waiting.
    bool Hand(std::unique_ptr<Folder>& folder, quint32 index) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_queue.size() >= size_t(m_idle.load(std::memory_order_relaxed)))
            return false;
        m_queue.push_back({std::move(folder), index});
        m_wake.notify_one();
        return true;
    }

    // Appends the entries of folder (node index) as its children and notes its subfolders in
    // level. False when cancelled.
    bool ReadChildren(Folder& folder, quint32 index, Level& level) {
        const size_t count = folder.Count();
        Listing& listing = m_listing;
        listing.nodes.clear();
        listing.names.clear();
        listing.devices.clear();
        listing.shared.clear();
        listing.nodes.reserve(count);
        bool holdsClosed = false;
        for (size_t i = 0; i < count; ++i) {
            if (Cancelled())
                return false;
            FindData fd;
            if (!folder.DescribeUnnamed(i, fd))
                continue; // gone since the listing, or a FIFO, socket or device node
            const bool isFolder = fd.attributes & Attr::Directory;
            if (isFolder && !Enterable(fd)) {
                if (Closed(fd))
                    holdsClosed = true;
                continue;
            }
            const QByteArrayView name = folder.RawName(i);
            SpaceNode node;
            node.parent = index;
            node.inode = fd.inode;
            node.writeSec = fd.lastWriteTime.sec;
            node.writeNsec = fd.lastWriteTime.nsec;
            node.SetChangeTime(fd.changeTime);
            if (isFolder) {
                node.flags |= SpaceNode::IsFolder;
                node.apparent = fd.folderBytes;
            } else {
                node.size = fd.size;
                node.apparent = fd.size;
            }
            if (fd.isLink)
                node.flags |= SpaceNode::IsLink;
            node.allocated = fd.allocatedBlocks * 512;
            if (!isFolder && !fd.isLink && m_options.classifier)
                node.group = m_options.classifier->GroupOf(
                    PathCodec::Decode(QByteArray::fromRawData(name.data(), name.size())));
            node.nameOffset = quint32(listing.names.size());
            node.nameLength = quint16(name.size());
            listing.names.insert(listing.names.end(), name.data(), name.data() + name.size());
            listing.nodes.push_back(node);
            listing.devices.push_back(fd.device);
            listing.shared.push_back(!isFolder && fd.linkCount > 1);
        }

        quint64 bytes = 0;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (holdsClosed)
                MarkHoldsClosed(index);
            const quint32 first = quint32(m_tree.Count());
            for (size_t k = 0; k < listing.nodes.size(); ++k) {
                SpaceNode& node = listing.nodes[k];
                const quint32 added = m_tree.Add(
                    node, QByteArrayView(listing.names.data() + node.nameOffset, node.nameLength));
                // Which link carries the bytes is settled once the walk is over; the count so
                // far takes each inode once whichever link came first.
                if (listing.shared[k]) {
                    m_shared.push_back({added, listing.devices[k]});
                    if (!m_seen.insert({listing.devices[k], node.inode}).second)
                        continue;
                }
                bytes += node.allocated;
            }
            SpaceNode& parent = m_tree.Node(index);
            parent.firstChild = first;
            parent.childCount = quint32(m_tree.Count()) - first;
            for (size_t k = 0; k < listing.nodes.size(); ++k) {
                const SpaceNode& node = listing.nodes[k];
                if (node.flags & SpaceNode::IsFolder)
                    level.subs.push_back({first + quint32(k), node.nameOffset, node.nameLength});
            }
        }
        if (!level.subs.empty())
            level.names = listing.names;
        if (m_options.progress) {
            m_options.progress->folders.fetch_add(1, std::memory_order_relaxed);
            m_options.progress->bytes.fetch_add(bytes, std::memory_order_relaxed);
        }
        return true;
    }

    // Never into another mount (a bind mount of this same file system included: its mount
    // ID differs although its device does not) and never into a trash can.
    bool Enterable(const FindData& fd) const {
        if (fd.isLink || fd.mountRoot || fd.device != m_tree.Device())
            return false;
        if (m_mountId != 0 && fd.mountId != 0 && fd.mountId != m_mountId)
            return false;
        return !Closed(fd);
    }

    bool Closed(const FindData& fd) const {
        for (const Identity& can : m_trashCans) {
            if (can.device == fd.device && can.inode == fd.inode)
                return true;
        }
        return false;
    }

    // Recycling a folder takes everything below it along, what the map left out included.
    // Called with the lock held.
    void MarkHoldsClosed(quint32 index) {
        for (quint32 i = index; i != SpaceNode::NoNode; i = m_tree.Node(i).parent) {
            SpaceNode& n = m_tree.Node(i);
            if (n.flags & SpaceNode::HoldsClosed)
                break;
            n.flags |= SpaceNode::HoldsClosed;
        }
    }

    const MeasureOptions& m_options;
    SpaceTree& m_tree; // appended to, and its nodes' flags changed, only under m_lock
    std::vector<Identity> m_trashCans;
    quint64 m_mountId;
    const int m_threads;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<Task> m_queue; // opened folders waiting for a thread
    std::vector<quint32> m_retry; // folders not opened for want of descriptors; under m_lock
    bool m_alone = false;         // the retry: one thread, every other descriptor given back
    std::atomic<int> m_idle{0}; // threads waiting for work; changed under m_lock
    const size_t m_budget = DescriptorBudget();
    std::atomic<size_t> m_open{1}; // folders held open, the top one included
    std::condition_variable m_room; // threads waiting for descriptors to come back
    std::thread::id m_owner;        // the one that goes on past the budget; under m_lock
    bool m_stop = false;
    std::atomic<bool> m_cancelled{false};
    std::unordered_set<Identity, IdentityHash> m_seen; // inodes with more than one link
    std::vector<Shared> m_shared; // the nodes of those inodes
    static thread_local Listing m_listing;
};

thread_local SpaceWalk::Listing SpaceWalk::m_listing;

// Every folder's totals from its children's: children always come after their folder, so
// one pass from the end adds each node into its folder after all of its own were added.
void AddUp(SpaceTree& tree) {
    for (quint32 i = quint32(tree.Count()); i-- > 1;) {
        const SpaceNode& node = tree.Node(i);
        SpaceNode& parent = tree.Node(node.parent);
        parent.allocated += node.allocated;
        parent.apparent += node.apparent;
    }
}

} // namespace

MeasureResult MeasureSpace(const QString& folder, const MeasureOptions& options) {
    MeasureResult result;
    QString start = folder;
    if (!start.endsWith(QLatin1Char('/')))
        start += QLatin1Char('/');

    // Measured only through links that the user or root made where no one else could change
    // them, and only when the folder opened is the one so resolved: what is measured here is
    // what Recycle may later send to the trash.
    const StartFolderResolution resolved = ResolveStartFolder(start);
    if (!resolved.folder) {
        result.refusal = resolved.refusal;
        return result;
    }
    const std::vector<Identity> closed = ClosedFolders(start);
    if (InsideClosed(resolved.folder->path, closed)) {
        result.refusal = QStringLiteral("'") + PathCodec::DisplayText(start) +
                         QStringLiteral("' lies in Tidymoor's own folder or in a trash can, "
                                        "which the Space Map does not measure.");
        return result;
    }
    std::unique_ptr<Folder> top = ThePlatform().OpenFolder(start);
    FindData self;
    // "." describes the folder itself also when the user named it by a link.
    if (!top || !ThePlatform().Describe(start + QLatin1Char('.'), self))
        return result;
    const FolderIdentity opened = top->Identity();
    if (opened.device != resolved.folder->device || opened.inode != resolved.folder->inode)
        return result;

    auto tree = std::make_unique<SpaceTree>(start);
    tree->SetDevice(self.device);
    tree->SetMountId(self.mountId);
    SpaceNode root;
    root.flags = SpaceNode::IsFolder;
    root.inode = self.inode;
    root.writeSec = self.lastWriteTime.sec;
    root.writeNsec = self.lastWriteTime.nsec;
    root.SetChangeTime(self.changeTime);
    root.allocated = self.allocatedBlocks * 512;
    root.apparent = self.folderBytes;
    tree->Add(root, QByteArray());

    SpaceWalk walk(options, *tree, closed, self.mountId,
                   FolderReadAhead::DefaultWorkers() + 1);
    if (!walk.Run(std::move(top))) {
        result.status = MeasureResult::Cancelled;
        return result;
    }
    walk.SettleSharedInodes();
    AddUp(*tree);

    result.status = MeasureResult::Done;
    result.unreadableFolders = walk.unreadable;
    result.tree = std::move(tree);
    return result;
}
