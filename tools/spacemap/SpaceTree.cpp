// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/spacemap/SpaceTree.h"

#include "platform/PathCodec.h"

#include <algorithm>
#include <limits>
#include <sys/stat.h>

SpaceTree::SpaceTree(const QString& rootPath) : m_rootPath(rootPath) {
    if (!m_rootPath.endsWith(QLatin1Char('/')))
        m_rootPath += QLatin1Char('/');
}

quint32 SpaceTree::Add(const SpaceNode& node, QByteArrayView rawName) {
    SpaceNode added = node;
    // A Linux name is at most 255 bytes, so the 16-bit length never cuts one.
    added.nameLength = quint16(std::min<qsizetype>(rawName.size(), 0xFFFF));
    added.nameOffset = m_names.Append(rawName.first(added.nameLength));
    m_nodes.push_back(added);
    return quint32(m_nodes.size() - 1);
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
    for (quint32 p = m_nodes[i].parent; p != 0 && p != SpaceNode::NoNode; p = m_nodes[p].parent)
        path = RawName(p) + '/' + path;
    return m_rootPath + PathCodec::Decode(path);
}

int SpaceTree::Depth(quint32 i) const {
    int depth = 0;
    for (; i != 0 && i != SpaceNode::NoNode; i = m_nodes[i].parent)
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
    fd.size = n.OwnSize();
    fd.lastWriteTime = RawTime{n.writeSec, n.writeNsec, true};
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
    if (ns < 0) {
        ns += NsPerSec;
        --sec;
    }
    return RawTime{sec, quint32(ns), true};
}

void SpaceNode::SetChangeTime(const RawTime& t) {
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / NsPerSec - 1;
    // Out of range only with a clock gone wrong: the clamped value then never matches what a
    // removal finds, so the entry is refused as changed rather than taken for another.
    const qint64 sec = std::clamp(t.sec, -limit, limit);
    changeNs = sec * NsPerSec + qint64(t.nsec % NsPerSec);
}

void SpaceTree::Remove(quint32 i) {
    SpaceNode& gone = m_nodes[i];
    if (gone.flags & SpaceNode::Removed)
        return;
    gone.flags |= SpaceNode::Removed;
    for (quint32 p = gone.parent; p != SpaceNode::NoNode; p = m_nodes[p].parent) {
        m_nodes[p].allocated -= std::min(m_nodes[p].allocated, gone.allocated);
        m_nodes[p].apparent -= std::min(m_nodes[p].apparent, gone.apparent);
    }
}

bool SpaceTree::Gone(quint32 i) const {
    for (; i != SpaceNode::NoNode; i = m_nodes[i].parent) {
        if (m_nodes[i].flags & SpaceNode::Removed)
            return true;
    }
    return false;
}

size_t SpaceTree::MemoryBytes() const {
    return m_nodes.capacityBytes() + m_names.capacityBytes();
}

std::vector<quint32> SpaceTree::Largest(quint32 folder, bool folders, bool apparent,
                                        size_t count) const {
    auto larger = [&](quint32 a, quint32 b) {
        const quint64 sa = m_nodes[a].bytes(apparent);
        const quint64 sb = m_nodes[b].bytes(apparent);
        return sa != sb ? sa > sb : a < b;
    };
    // A heap of the best count so far: its top is the smallest of them.
    std::vector<quint32> best;
    std::vector<quint32> pending{folder};
    while (!pending.empty()) {
        const SpaceNode& f = m_nodes[pending.back()];
        pending.pop_back();
        for (quint32 c = f.firstChild; c < f.firstChild + f.childCount; ++c) {
            const SpaceNode& n = m_nodes[c];
            if (n.flags & (SpaceNode::Removed | SpaceNode::RepeatedInode))
                continue;
            if (n.folder())
                pending.push_back(c);
            // Nothing of size 0 is among the largest, however few entries there are.
            if (n.folder() != folders || count == 0 || n.bytes(apparent) == 0)
                continue;
            if (best.size() < count) {
                best.push_back(c);
                std::push_heap(best.begin(), best.end(), larger);
            } else if (larger(c, best.front())) {
                std::pop_heap(best.begin(), best.end(), larger);
                best.back() = c;
                std::push_heap(best.begin(), best.end(), larger);
            }
        }
    }
    std::sort(best.begin(), best.end(), larger);
    return best;
}
