// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// One file or folder of a measured tree. Nodes live in one vector and refer to each other by
// index; names live in one byte arena. A folder's children sit next to each other, and all of
// a folder's descendants come after it, so a tree of a million entries is a few large blocks
// rather than a million small allocations.
struct SpaceNode {
    enum Flag : quint8 {
        IsFolder = 1,
        IsLink = 2,
        Unreadable = 4,    // a folder whose listing could not be read: only its own blocks count
        RepeatedInode = 8, // another link to an inode counted elsewhere: adds nothing
        Removed = 16,      // recycled from the map
        HoldsClosed = 32,  // a trash can or the program folder lies below: never removed whole
    };
    static constexpr quint32 NoNode = 0xFFFFFFFFu;
    static constexpr quint8 NoGroup = 0xFF;

    quint64 allocated = 0; // bytes on disk: the node's own, plus its descendants' for a folder
    quint64 apparent = 0;  // lengths, counted the same way
    // What the node was when measured, so that a removal acts only on that same entry.
    quint64 inode = 0;
    qint64 writeSec = 0;
    // A file put in the place of a removed one can get its inode back, with size and write
    // time set to match; its change time is new. Kept as nanoseconds since 1970, which holds
    // every time from 1678 to 2262: the kernel sets it from its own clock, never the user.
    qint64 changeNs = 0;
    union {
        quint64 size = 0; // a file's own length
        struct {          // a folder's children: a folder's own length is 0, as FindData keeps it
            quint32 firstChild;
            quint32 childCount;
        };
    };
    quint32 writeNsec = 0;
    quint32 parent = NoNode;
    quint32 nameOffset = 0;
    quint16 nameLength = 0;
    quint8 flags = 0;
    quint8 group = NoGroup; // index into the type groups, NoGroup for anything else

    RawTime ChangeTime() const;
    void SetChangeTime(const RawTime& t);
    quint64 OwnSize() const { return folder() ? 0 : size; }
    bool folder() const { return flags & IsFolder; }
    quint64 bytes(bool apparentSize) const { return apparentSize ? apparent : allocated; }
};
// A million entries are a million of these and their names, so every byte here counts.
static_assert(sizeof(SpaceNode) <= 64);

// Nodes and names in blocks of a fixed size that never move once made: a growing tree is
// never copied to a larger block, which would hold it twice over at the worst moment, and
// a block is never more than one block's worth of slack.
class SpaceNodeBlocks {
public:
    static constexpr quint32 Shift = 14; // 16,384 nodes, 1 MiB a block
    static constexpr quint32 PerBlock = 1u << Shift;

    size_t size() const { return m_count; }
    SpaceNode& operator[](quint32 i) { return m_blocks[i >> Shift][i & (PerBlock - 1)]; }
    const SpaceNode& operator[](quint32 i) const {
        return m_blocks[i >> Shift][i & (PerBlock - 1)];
    }
    void push_back(const SpaceNode& node) {
        if ((m_count & (PerBlock - 1)) == 0)
            m_blocks.push_back(std::make_unique<SpaceNode[]>(PerBlock));
        m_blocks.back()[m_count & (PerBlock - 1)] = node;
        ++m_count;
    }
    size_t capacityBytes() const {
        return m_blocks.size() * PerBlock * sizeof(SpaceNode) +
               m_blocks.capacity() * sizeof(m_blocks[0]);
    }

private:
    std::vector<std::unique_ptr<SpaceNode[]>> m_blocks;
    size_t m_count = 0;
};

class SpaceNameArena {
public:
    static constexpr quint32 Shift = 20; // 1 MiB a block
    static constexpr quint32 PerBlock = 1u << Shift;

    // Where the name went; a name never straddles two blocks, so it is read in one piece.
    quint32 Append(QByteArrayView name) {
        const quint32 length = quint32(name.size());
        if (m_blocks.empty() || m_used + length > PerBlock) {
            m_blocks.push_back(std::make_unique<char[]>(PerBlock));
            m_used = 0;
        }
        std::memcpy(m_blocks.back().get() + m_used, name.data(), length);
        const quint32 at = quint32((m_blocks.size() - 1) << Shift) + m_used;
        m_used += length;
        return at;
    }
    const char* At(quint32 offset) const {
        return m_blocks[offset >> Shift].get() + (offset & (PerBlock - 1));
    }
    size_t capacityBytes() const {
        return m_blocks.size() * PerBlock + m_blocks.capacity() * sizeof(m_blocks[0]);
    }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    quint32 m_used = 0;
};

class SpaceTree {
public:
    explicit SpaceTree(const QString& rootPath);

    // The measured folder, "/"-ended; node 0 stands for it.
    const QString& RootPath() const { return m_rootPath; }
    quint64 Device() const { return m_device; }
    void SetDevice(quint64 device) { m_device = device; }
    quint64 MountId() const { return m_mountId; }
    void SetMountId(quint64 mountId) { m_mountId = mountId; }
    // The entry as it was measured, in the form a removal compares with what it finds.
    FindData Identity(quint32 i) const;

    size_t Count() const { return m_nodes.size(); }
    const SpaceNode& Node(quint32 i) const { return m_nodes[i]; }
    SpaceNode& Node(quint32 i) { return m_nodes[i]; }

    // Appends a node named by the raw bytes of its name; returns its index.
    quint32 Add(const SpaceNode& node, QByteArrayView rawName);
    QByteArray RawName(quint32 i) const;
    // The same bytes without a copy, valid as long as the tree.
    QByteArrayView NameBytes(quint32 i) const {
        return QByteArrayView(m_names.At(m_nodes[i].nameOffset), m_nodes[i].nameLength);
    }
    QString Name(quint32 i) const;
    // The full path; a folder's ends with "/".
    QString Path(quint32 i) const;
    // Depth below node 0 (which is 0).
    int Depth(quint32 i) const;

    // The count largest folders (or files) anywhere below folder, largest first; removed
    // entries, repeated links and entries of size 0 left out.
    std::vector<quint32> Largest(quint32 folder, bool folders, bool apparent, size_t count) const;

    // Takes a node out of the totals of every folder above it and marks it removed.
    void Remove(quint32 i);
    // Removed itself, or inside a folder that was: either way no longer on disk where the map
    // saw it.
    bool Gone(quint32 i) const;

    // What the tree holds in memory, for the benchmark's bytes per entry.
    size_t MemoryBytes() const;

private:
    QString m_rootPath;
    quint64 m_device = 0;
    quint64 m_mountId = 0; // every entry shares the top folder's mount
    SpaceNodeBlocks m_nodes;
    SpaceNameArena m_names;
};
