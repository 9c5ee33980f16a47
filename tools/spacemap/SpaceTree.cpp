// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/spacemap/SpaceTree.h"

#include "platform/PathCodec.h"

#include <algorithm>
#include <limits>
#include <sys/stat.h>

// Keeps a measured folder tree in flat blocks linked by index, and answers where a node sits, what
// it is called and how big it is. AddRoot comes first; then each folder's children are added as
// one unbroken run, by AddChild or MakeRoom, which fill in a folder record for the way down and a
// run for the way up. Both tables grow in node order, so Parent and Children find their entry by
// binary search. AddUp then turns the folders' own bytes into totals, and Remove later subtracts
// from those totals along the parent chain.
SpaceTree::SpaceTree(const QString& rootPath) : m_rootPath(rootPath) {
    if (!m_rootPath.endsWith(QLatin1Char('/')))
        m_rootPath += QLatin1Char('/');
}

// Node 0 gets folder record 0, which a default FolderSlot relies on. It gets no run, so Parent has
// to answer NoNode for it without a search.
void SpaceTree::AddRoot(const SpaceNode& node) {
    if (!m_nodes.empty())
        qFatal("SpaceTree: a second top folder");
    SpaceNode added = node;
    added.flags |= SpaceNode::IsFolder;
    added.nameLength = 0;
    added.nameOffset = 0;
    m_nodes.push_back(added);
    m_folders.push_back({0, 0, 0, 0});
}

quint32 SpaceTree::AddChild(quint32 folder, const SpaceNode& node, QByteArrayView rawName) {
    const quint32 index = quint32(m_nodes.size());
    // The last run ends where m_nodes ends, so another child of the same folder only lengthens it.
    // The search below is needed only when the folder changes.
    if (!m_runs.empty() && m_runs.back().folder == folder) {
        ++m_folders[m_lastRunFolder].childCount;
    } else {
        const size_t record = FolderRecordOf(folder);
        // Anything else would leave children where no lookup finds them.
        if (record == m_folders.size() || m_folders[record].childCount != 0)
            qFatal("SpaceTree: node %u is not a folder without children", folder);
        m_folders[record].firstChild = index;
        m_folders[record].childCount = 1;
        // The first subfolder added under this folder will get the next free record: with 3
        // records so far, it becomes record 3.
        m_folders[record].firstFolder = quint32(m_folders.size());
        m_runs.push_back({index, folder});
        m_lastRunFolder = record;
    }
    SpaceNode added = node;
    // A Linux name is at most 255 bytes, so the 16-bit length never cuts one.
    added.nameLength = quint16(std::min<qsizetype>(rawName.size(), 0xFFFF));
    added.nameOffset = m_names.Append(rawName.first(added.nameLength));
    m_nodes.push_back(added);
    // Pushed in step with the node, so that m_folders stays sorted by node and the subfolders of
    // one folder stay next to each other.
    if (added.folder())
        m_folders.push_back({index, 0, 0, 0});
    return index;
}

// Does in one step what AddChild does child by child, but only reserves: the new nodes and folder
// records hold no values until SetChild and SetFolder set them, so nothing may read them, a search
// through FolderRecordOf included, before that.
SpaceTree::Room SpaceTree::MakeRoom(FolderSlot folder, quint32 count, quint32 folders,
                                    size_t nameBytes) {
    // Taken before Grow moves the ends: with 100 nodes and 7 folder records, 20 children get nodes
    // 100 to 119, and the folders among them get records from 7 on.
    Room room{quint32(m_nodes.size()), quint32(m_folders.size()), SpaceNode::NoNode};
    if (count == 0)
        return room;
    FolderRecord& record = m_folders[folder.record];
    if (record.node != folder.node || record.childCount != 0)
        qFatal("SpaceTree: node %u is not a folder without children", folder.node);
    record.firstChild = room.firstNode;
    record.childCount = count;
    record.firstFolder = room.firstFolder;
    m_runs.push_back({room.firstNode, folder.node});
    m_lastRunFolder = folder.record;
    m_nodes.Grow(count);
    m_folders.Grow(folders);
    if (nameBytes <= SpaceNameArena::PerBlock)
        room.names = m_names.Reserve(nameBytes);
    return room;
}

size_t SpaceTree::FolderRecordOf(quint32 node) const {
    // Folders are added in node order, so their records are sorted by node.
    size_t low = 0;
    size_t high = m_folders.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (m_folders[mid].node < node)
            low = mid + 1;
        else
            high = mid;
    }
    return low < m_folders.size() && m_folders[low].node == node ? low : m_folders.size();
}

quint32 SpaceTree::Parent(quint32 i) const {
    if (i == 0 || i >= m_nodes.size())
        return SpaceNode::NoNode;
    // Runs are added in node order: node i is in the last run that starts at or before it.
    size_t low = 0;
    size_t high = m_runs.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (m_runs[mid].firstChild <= i)
            low = mid + 1;
        else
            high = mid;
    }
    // low is the number of runs that start at or before i, so the owner is one back. With runs
    // starting at 1, 4 and 9, node 6 gives low = 2 and so the run that starts at 4.
    return low == 0 ? SpaceNode::NoNode : m_runs[low - 1].folder;
}

SpaceChildren SpaceTree::Children(quint32 i) const {
    const size_t record = FolderRecordOf(i);
    if (record == m_folders.size())
        return {};
    return {m_folders[record].firstChild, m_folders[record].childCount};
}

QByteArray SpaceTree::RawName(quint32 i) const {
    const SpaceNode& n = m_nodes[i];
    return QByteArray(m_names.At(n.nameOffset), n.nameLength);
}

QString SpaceTree::Name(quint32 i) const {
    return PathCodec::Decode(RawName(i));
}

QString SpaceTree::Path(quint32 i) const {
    if (i == 0)
        return m_rootPath;
    QByteArray path = RawName(i);
    if (m_nodes[i].folder())
        path += '/';
    // Each folder's name goes in front until node 0, whose text is already in m_rootPath with its
    // slash. For file c in a/b below /r/, the bytes grow from c to b/c to a/b/c, and the result is
    // /r/a/b/c.
    for (quint32 p = Parent(i); p != 0 && p != SpaceNode::NoNode; p = Parent(p))
        path = RawName(p) + '/' + path;
    return m_rootPath + PathCodec::Decode(path);
}

int SpaceTree::Depth(quint32 i) const {
    int depth = 0;
    for (; i != 0 && i != SpaceNode::NoNode; i = Parent(i))
        ++depth;
    return depth;
}

FindData SpaceTree::Identity(quint32 i) const {
    const SpaceNode& n = m_nodes[i];
    FindData fd;
    fd.name = Name(i);
    fd.device = m_device;
    fd.mountId = m_mountId;
    fd.inode = n.inode;
    fd.fileType = (n.flags & SpaceNode::IsLink) ? quint32(S_IFLNK)
                  : n.folder()                  ? quint32(S_IFDIR)
                                                : quint32(S_IFREG);
    // Not n.apparent: AddUp makes that a total for a folder, and MarkRepeated sets it to 0 for a
    // repeated link.
    fd.size = OwnSize(i);
    fd.lastWriteTime = WriteTime(i);
    fd.changeTime = n.ChangeTime();
    fd.isLink = n.flags & SpaceNode::IsLink;
    return fd;
}

namespace {
constexpr qint64 NsPerSec = 1000000000;
} // namespace

RawTime SpaceNode::ChangeTime() const {
    // Floor division, so that times before 1970 come back as they went in.
    qint64 sec = changeNs / NsPerSec;
    qint64 ns = changeNs % NsPerSec;
    // Division cuts toward zero, so -1 ns gives second 0 and -1 ns; this turns it into second -1
    // and 999999999 ns.
    if (ns < 0) {
        ns += NsPerSec;
        --sec;
    }
    return RawTime{sec, quint32(ns), true};
}

void SpaceNode::SetChangeTime(const RawTime& t) {
    // One whole second short of the largest that fits (9223372035, not 9223372036), so adding the
    // nanoseconds below cannot overflow.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / NsPerSec - 1;
    // Out of range only with a clock gone wrong: the clamped value then never matches what a
    // removal finds, so the entry is refused as changed rather than taken for another.
    const qint64 sec = std::clamp(t.sec, -limit, limit);
    changeNs = sec * NsPerSec + qint64(t.nsec % NsPerSec);
}

// Refuses what does not fit instead of clamping it as SetChangeTime does, and then leaves writeNs
// as it was. Whoever calls this directly must hand a refused time to KeepWriteTime, or WriteTime
// falls back to the old writeNs.
bool SpaceNode::PackWriteTime(const RawTime& t) {
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / NsPerSec - 1;
    if (!t.known || t.nsec >= NsPerSec || t.sec < -limit || t.sec > limit) {
        flags |= WriteTimeAside;
        return false;
    }
    writeNs = t.sec * NsPerSec + qint64(t.nsec);
    flags &= ~WriteTimeAside;
    return true;
}

RawTime SpaceTree::WriteTime(quint32 i) const {
    const SpaceNode& n = m_nodes[i];
    if (n.flags & SpaceNode::WriteTimeAside) {
        const auto kept = m_writeTimes.find(i);
        if (kept != m_writeTimes.end())
            return kept->second;
    }
    qint64 sec = n.writeNs / NsPerSec;
    qint64 ns = n.writeNs % NsPerSec;
    if (ns < 0) {
        ns += NsPerSec;
        --sec;
    }
    return RawTime{sec, quint32(ns), true};
}

void SpaceTree::SetWriteTime(quint32 i, const RawTime& t) {
    // Flag and side table change together: a time that fits also drops one kept earlier for the
    // same node.
    if (m_nodes[i].PackWriteTime(t))
        m_writeTimes.erase(i);
    else
        m_writeTimes[i] = t;
}

quint64 SpaceTree::OwnSize(quint32 i) const {
    const SpaceNode& n = m_nodes[i];
    if (n.folder())
        return 0;
    if (n.flags & SpaceNode::RepeatedInode) {
        const auto kept = m_repeatedSizes.find(i);
        return kept == m_repeatedSizes.end() ? 0 : kept->second;
    }
    return n.apparent;
}

// Has to run before AddUp, which sums what the nodes hold at that moment; afterwards the file's
// bytes would stay in the totals of the folders above.
void SpaceTree::MarkRepeated(quint32 i) {
    SpaceNode& n = m_nodes[i];
    // A second call must stop here, or it would overwrite the kept length with the 0 set below.
    if (n.folder() || (n.flags & SpaceNode::RepeatedInode))
        return;
    m_repeatedSizes[i] = n.apparent;
    n.flags |= SpaceNode::RepeatedInode;
    n.allocated = 0;
    n.apparent = 0;
}

// Adds to what each folder already holds for itself, so a second call would count children twice.
// A folder of 4 with a file of 8 becomes 12, and a top folder of 4 above it becomes 16.
void SpaceTree::AddUp() {
    // Every node but the top is in one run, and runs follow each other in node order; children
    // always come after their folder, so going through the runs from the last, each folder's
    // total is complete before it is added to its own folder's.
    quint32 end = quint32(m_nodes.size());
    for (size_t r = m_runs.size(); r-- > 0;) {
        const Run run = m_runs[r];
        quint64 allocated = 0;
        quint64 apparent = 0;
        for (quint32 c = run.firstChild; c < end; ++c) {
            allocated += m_nodes[c].allocated;
            apparent += m_nodes[c].apparent;
        }
        m_nodes[run.folder].allocated += allocated;
        m_nodes[run.folder].apparent += apparent;
        // The run before this one ends where this one starts.
        end = run.firstChild;
    }
}

// A folder's total leaves the folders above in one step, while its descendants keep their flags
// clear; Gone finds them by looking up the chain. A child removed before its folder has already
// left the folder's total: of 10 with 3 removed, only 7 is then taken out above.
void SpaceTree::Remove(quint32 i) {
    SpaceNode& gone = m_nodes[i];
    if (gone.flags & SpaceNode::Removed)
        return;
    gone.flags |= SpaceNode::Removed;
    for (quint32 p = Parent(i); p != SpaceNode::NoNode; p = Parent(p)) {
        // Capped at what the folder still holds, as an unsigned total would wrap round below 0.
        m_nodes[p].allocated -= std::min(m_nodes[p].allocated, gone.allocated);
        m_nodes[p].apparent -= std::min(m_nodes[p].apparent, gone.apparent);
    }
}

bool SpaceTree::Gone(quint32 i) const {
    for (; i != SpaceNode::NoNode; i = Parent(i)) {
        if (m_nodes[i].flags & SpaceNode::Removed)
            return true;
    }
    return false;
}

size_t SpaceTree::MemoryBytes() const {
    // The side tables are left out: they hold only the rare entries that need them.
    return m_nodes.capacityBytes() + m_names.capacityBytes() + m_folders.capacityBytes() +
           m_runs.capacityBytes();
}

std::vector<quint32> SpaceTree::Largest(quint32 folder, bool folders, bool apparent,
                                        size_t count) const {
    auto larger = [&](quint32 a, quint32 b) {
        const quint64 sa = m_nodes[a].bytes(apparent);
        const quint64 sb = m_nodes[b].bytes(apparent);
        // Ties go to the lower index, so the result does not depend on the order in which the
        // folders are walked.
        return sa != sb ? sa > sb : a < b;
    };
    // A heap of the best count so far: its top is the smallest of them.
    std::vector<quint32> best;
    const size_t top = FolderRecordOf(folder);
    if (top == m_folders.size())
        return best;
    std::vector<size_t> pending{top}; // folder records
    while (!pending.empty()) {
        const FolderRecord& f = m_folders[pending.back()];
        pending.pop_back();
        size_t sub = f.firstFolder;
        for (quint32 c = f.firstChild; c < f.firstChild + f.childCount; ++c) {
            const SpaceNode& n = m_nodes[c];
            // Counts on for skipped folders too: records follow the order of the children, so
            // missing one out would give the next folder the wrong record.
            const size_t record = n.folder() ? sub++ : 0;
            // A folder skipped here is not put in pending either, so nothing below a removed
            // folder is listed.
            if (n.flags & (SpaceNode::Removed | SpaceNode::RepeatedInode))
                continue;
            if (n.folder())
                pending.push_back(record);
            // Nothing of size 0 is among the largest, however few entries there are.
            if (n.folder() != folders || count == 0 || n.bytes(apparent) == 0)
                continue;
            if (best.size() < count) {
                best.push_back(c);
                std::push_heap(best.begin(), best.end(), larger);
            } else if (larger(c, best.front())) {
                // pop_heap moves the smallest to the back, where it is overwritten: with 9, 7 and
                // 5 held and a count of 3, a 6 takes the place of the 5.
                std::pop_heap(best.begin(), best.end(), larger);
                best.back() = c;
                std::push_heap(best.begin(), best.end(), larger);
            }
        }
    }
    std::sort(best.begin(), best.end(), larger);
    return best;
}
