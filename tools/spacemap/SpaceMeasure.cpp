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

// Taken for a few counts per folder: a thread that finds it held tries again a few times
// before it sleeps, as the one holding it is about to let go, and a sleep and a wake-up cost
// more than the wait.
class SpinFirst {
public:
    explicit SpinFirst(std::mutex& lock) : m_lock(lock) {
        for (int i = 0; i < 100; ++i) {
            if (m_lock.try_lock())
                return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#elif defined(__aarch64__)
            asm volatile("yield");
#endif
        }
        m_lock.lock();
    }
    ~SpinFirst() {
        m_lock.unlock();
    }
    SpinFirst(const SpinFirst&) = delete;
    SpinFirst& operator=(const SpinFirst&) = delete;

private:
    std::mutex& m_lock;
};

// The one place that reads folders for the space map: each folder is listed once, every
// entry described once, and its subfolders opened relative to it. Several threads read at
// once, each depth first through its own part of the tree; one that runs out takes a folder
// another has just opened. A folder's entries are described before the tree's lock is taken,
// room for all of them is made under it, and they are set in that room after it, so the
// children of a folder still sit side by side and come after the folder itself, whichever
// thread read them, while the lock is held only for a few counts per folder.
class SpaceWalk {
public:
    SpaceWalk(const MeasureOptions& options, SpaceTree& tree, std::vector<Identity> trashCans,
              quint64 mountId, int threads)
        : m_options(options), m_tree(tree), m_trashCans(std::move(trashCans)), m_mountId(mountId),
          m_threads(std::max(1, threads)) {}

    // Reads everything below top (node 0); false when cancelled.
    bool Run(std::unique_ptr<Folder> top) {
        m_queue.push_back({std::move(top), Slot{}});
        m_queued.store(m_queue.size(), std::memory_order_relaxed);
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
            const quint32 folder = pending.back();
            pending.pop_back();
            if (m_tree.Node(folder).flags & SpaceNode::Unreadable)
                continue;
            const SpaceChildren children = m_tree.Children(folder);
            for (const quint32 c : children) {
                const SpaceNode& n = m_tree.Node(c);
                if (n.folder() ||
                    !std::binary_search(m_shared.begin(), m_shared.end(), c,
                                        [](auto a, auto b) { return Key(a) < Key(b); }))
                    continue;
                if (!seen.insert({deviceOf(c), n.inode}).second)
                    m_tree.MarkRepeated(c);
            }
            for (quint32 c = children.first + children.count; c-- > children.first;) {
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
        std::vector<Slot> retry;
        retry.swap(m_retry);
        std::sort(retry.begin(), retry.end(),
                  [](const Slot& a, const Slot& b) { return a.node < b.node; });
        for (const Slot& slot : retry) {
            if (Cancelled())
                return false;
            std::unique_ptr<Folder> folder = Reopen(slot.node);
            if (!folder) {
                m_tree.Node(slot.node).flags |= SpaceNode::Unreadable;
                ++unreadable;
                continue;
            }
            m_open.fetch_add(1, std::memory_order_relaxed);
            if (!WalkFrom({std::move(folder), slot}))
                return false;
        }
        return true;
    }

    std::unique_ptr<Folder> Reopen(quint32 index) {
        std::vector<QByteArray> names;
        for (quint32 i = index; i != 0 && i != SpaceNode::NoNode; i = m_tree.Parent(i))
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

    using Slot = SpaceTree::FolderSlot;
    struct Task {
        std::unique_ptr<Folder> folder;
        Slot slot; // its node
    };
    // A subfolder met in a listing, to be entered: its node and its name in the level's bytes.
    struct Sub {
        Slot slot;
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
        std::vector<quint64> devices;                       // of each of linked
        std::vector<std::pair<size_t, RawTime>> writeTimes; // those writeNs cannot hold
        std::vector<quint32> folders;                       // which nodes are folders
        std::vector<quint32> linked; // which nodes' inodes have more than one link
        std::vector<quint32> placed; // where each name went, when they take a place each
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
                m_queued.store(m_queue.size(), std::memory_order_relaxed);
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
        if (!ReadChildren(*task.folder, task.slot, levels.back()))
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
                    m_retry.push_back(sub.slot);
                    continue;
                }
                // Not fatal: the folder stays on the map with its own blocks, marked.
                m_tree.Node(sub.slot.node).flags |= SpaceNode::Unreadable;
                ++unreadable;
                continue;
            }
            if (m_idle.load(std::memory_order_relaxed) > 0 && Hand(child, sub.slot))
                continue;
            Level next;
            if (!ReadChildren(*child, sub.slot, next))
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
    bool Hand(std::unique_ptr<Folder>& folder, Slot slot) {
        // A waiting thread takes a while to wake for the folder it was given; meanwhile every
        // other thread would take the lock at each subfolder only to find it needs no more.
        if (m_queued.load(std::memory_order_relaxed) >=
            size_t(m_idle.load(std::memory_order_relaxed)))
            return false;
        const SpinFirst lock(m_lock);
        if (m_queue.size() >= size_t(m_idle.load(std::memory_order_relaxed)))
            return false;
        m_queue.push_back({std::move(folder), slot});
        m_queued.store(m_queue.size(), std::memory_order_relaxed);
        m_wake.notify_one();
        return true;
    }

    // Appends the entries of folder as its children and notes its subfolders in level. Only
    // making room for them takes the lock; they are described before and set after it. False
    // when cancelled.
    bool ReadChildren(Folder& folder, Slot slot, Level& level) {
        const size_t count = folder.Count();
        Listing& listing = m_listing;
        listing.nodes.clear();
        listing.names.clear();
        listing.devices.clear();
        listing.writeTimes.clear();
        listing.folders.clear();
        listing.linked.clear();
        listing.nodes.reserve(count);
        bool holdsClosed = false;
        quint64 bytes = 0; // what the progress counts; shared inodes are added under the lock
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
            node.inode = fd.inode;
            if (!node.PackWriteTime(fd.lastWriteTime))
                listing.writeTimes.push_back({listing.nodes.size(), fd.lastWriteTime});
            node.SetChangeTime(fd.changeTime);
            if (isFolder) {
                node.flags |= SpaceNode::IsFolder;
                node.apparent = fd.folderBytes;
                listing.folders.push_back(quint32(listing.nodes.size()));
            } else {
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
            if (!isFolder && fd.linkCount > 1) {
                listing.linked.push_back(quint32(listing.nodes.size()));
                listing.devices.push_back(fd.device);
            } else {
                bytes += node.allocated;
            }
            listing.nodes.push_back(node);
        }

        const quint32 n = quint32(listing.nodes.size());
        SpaceTree::Room room;
        {
            const SpinFirst lock(m_lock);
            if (holdsClosed)
                MarkHoldsClosed(slot.node);
            room = m_tree.MakeRoom(slot, n, quint32(listing.folders.size()), listing.names.size());
            // Names too many for one block take a place each.
            if (room.names == SpaceNode::NoNode) {
                listing.placed.resize(n);
                for (quint32 k = 0; k < n; ++k)
                    listing.placed[k] = m_tree.ReserveName(listing.nodes[k].nameLength);
            }
            for (const auto& [k, time] : listing.writeTimes)
                m_tree.KeepWriteTime(room.firstNode + quint32(k), time);
            // Which link carries the bytes is settled once the walk is over; the count so far
            // takes each inode once whichever link came first.
            for (size_t j = 0; j < listing.linked.size(); ++j) {
                const SpaceNode& node = listing.nodes[listing.linked[j]];
                m_shared.push_back({room.firstNode + listing.linked[j], listing.devices[j]});
                if (m_seen.insert({listing.devices[j], node.inode}).second)
                    bytes += node.allocated;
            }
        }

        if (room.names != SpaceNode::NoNode && !listing.names.empty())
            std::memcpy(m_tree.NameSpace(room.names), listing.names.data(), listing.names.size());
        for (quint32 k = 0; k < n; ++k) {
            SpaceNode node = listing.nodes[k];
            if (room.names != SpaceNode::NoNode) {
                node.nameOffset += room.names;
            } else {
                std::memcpy(m_tree.NameSpace(listing.placed[k]),
                            listing.names.data() + node.nameOffset, node.nameLength);
                node.nameOffset = listing.placed[k];
            }
            m_tree.SetChild(room.firstNode + k, node);
        }
        for (quint32 j = 0; j < quint32(listing.folders.size()); ++j) {
            const quint32 k = listing.folders[j];
            const SpaceNode& node = listing.nodes[k];
            level.subs.push_back(
                {m_tree.SetFolder(room, j, room.firstNode + k), node.nameOffset, node.nameLength});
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
        for (quint32 i = index; i != SpaceNode::NoNode; i = m_tree.Parent(i)) {
            SpaceNode& n = m_tree.Node(i);
            if (n.flags & SpaceNode::HoldsClosed)
                break;
            n.flags |= SpaceNode::HoldsClosed;
        }
    }

    const MeasureOptions& m_options;
    // Room made in it, its side tables and its nodes' flags changed only under m_lock; each
    // thread sets the nodes of the room it made without it.
    SpaceTree& m_tree;
    std::vector<Identity> m_trashCans;
    quint64 m_mountId;
    const int m_threads;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<Task> m_queue;       // opened folders waiting for a thread
    std::atomic<size_t> m_queued{0}; // m_queue's size; changed under m_lock
    std::vector<Slot> m_retry;       // folders not opened for want of descriptors; under m_lock
    bool m_alone = false;            // the retry: one thread, every other descriptor given back
    std::atomic<int> m_idle{0};      // threads waiting for work; changed under m_lock
    const size_t m_budget = DescriptorBudget();
    std::atomic<size_t> m_open{1};  // folders held open, the top one included
    std::condition_variable m_room; // threads waiting for descriptors to come back
    std::thread::id m_owner;        // the one that goes on past the budget; under m_lock
    bool m_stop = false;
    std::atomic<bool> m_cancelled{false};
    std::unordered_set<Identity, IdentityHash> m_seen; // inodes with more than one link
    std::vector<Shared> m_shared;                      // the nodes of those inodes
    static thread_local Listing m_listing;
};

thread_local SpaceWalk::Listing SpaceWalk::m_listing;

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
    root.SetChangeTime(self.changeTime);
    root.allocated = self.allocatedBlocks * 512;
    root.apparent = self.folderBytes;
    tree->AddRoot(root);
    tree->SetWriteTime(0, self.lastWriteTime);

    SpaceWalk walk(options, *tree, closed, self.mountId, FolderReadAhead::DefaultWorkers() + 1);
    if (!walk.Run(std::move(top))) {
        result.status = MeasureResult::Cancelled;
        return result;
    }
    walk.SettleSharedInodes();
    tree->AddUp();

    result.status = MeasureResult::Done;
    result.unreadableFolders = walk.unreadable;
    result.tree = std::move(tree);
    return result;
}
