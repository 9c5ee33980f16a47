#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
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
    };
    static constexpr quint32 NoNode = 0xFFFFFFFFu;
    static constexpr quint8 NoGroup = 0xFF;

    quint64 allocated = 0; // bytes on disk: the node's own, plus its descendants' for a folder
    quint64 apparent = 0;  // lengths, counted the same way
    // What the node was when measured, so that a removal acts only on that same entry.
    quint64 inode = 0;
    quint64 size = 0; // the entry's own length (a folder's is 0, as FindData keeps it)
    qint64 writeSec = 0;
    qint64 changeSec = 0;  // a file put in the place of a removed one can get its inode back,
    quint32 writeNsec = 0; // with size and write time set to match; its change time is new
    quint32 changeNsec = 0;
    quint32 parent = NoNode;
    quint32 firstChild = 0;
    quint32 childCount = 0;
    quint32 nameOffset = 0;
    quint16 nameLength = 0;
    quint8 flags = 0;
    quint8 group = NoGroup; // index into the type groups, NoGroup for anything else

    bool folder() const { return flags & IsFolder; }
    quint64 bytes(bool apparentSize) const { return apparentSize ? apparent : allocated; }
};
// With a name of 15 bytes in the arena, an entry costs under 100 bytes.
static_assert(sizeof(SpaceNode) <= 80);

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
    std::vector<SpaceNode>& Nodes() { return m_nodes; }

    // Appends a node named by the raw bytes of its name; returns its index.
    quint32 Add(const SpaceNode& node, const QByteArray& rawName);
    QByteArray RawName(quint32 i) const;
    // The same bytes without a copy, valid until the next Add.
    QByteArrayView NameBytes(quint32 i) const {
        return QByteArrayView(m_names.data() + m_nodes[i].nameOffset, m_nodes[i].nameLength);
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

    // What the tree holds in memory, for the benchmark's bytes per entry.
    size_t MemoryBytes() const;
    void Shrink();

private:
    QString m_rootPath;
    quint64 m_device = 0;
    quint64 m_mountId = 0; // every entry shares the top folder's mount
    std::vector<SpaceNode> m_nodes;
    std::vector<char> m_names;
};
