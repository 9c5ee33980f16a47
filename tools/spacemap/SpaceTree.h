// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

// One file or folder of a measured tree. Nodes live in blocks and refer to each other by
// index; names live in one byte arena. A folder's children sit next to each other, and all of
// a folder's descendants come after it, so a tree of a million entries is a few large blocks
// rather than a million small allocations. Where a node sits in the tree (its folder, its
// children) is kept by the tree once per folder, not in every node.
struct SpaceNode {
    enum Flag : quint8 {
        IsFolder = 1,
        IsLink = 2,
        Unreadable = 4,      // a folder whose listing could not be read: only its own blocks count
        RepeatedInode = 8,   // another link to an inode counted elsewhere: adds nothing
        Removed = 16,        // recycled from the map
        HoldsClosed = 32,    // a trash can or the program folder lies below: never removed whole
        WriteTimeAside = 64, // the write time did not fit writeNs: the tree keeps it exactly
    };
    static constexpr quint32 NoNode = 0xFFFFFFFFu;
    static constexpr quint8 NoGroup = 0xFF;

    quint64 allocated = 0; // bytes on disk: the node's own, plus its descendants' for a folder
    // Lengths, counted the same way: a file's is its own length (a folder's own is 0, as
    // FindData keeps it).
    quint64 apparent = 0;
    // What the node was when measured, so that a removal acts only on that same entry.
    quint64 inode = 0;
    // Times as nanoseconds since 1970, which holds every time from 1678 to 2262. The change
    // time is set by the kernel from its own clock; a write time can be set by anyone to
    // anything, so one outside that range is kept by the tree beside the node.
    qint64 writeNs = 0;
    // A file put in the place of a removed one can get its inode back, with size and write
    // time set to match; its change time is new.
    qint64 changeNs = 0;
    quint32 nameOffset = 0;
    quint16 nameLength = 0;
    quint8 flags = 0;
    quint8 group = NoGroup; // index into the type groups, NoGroup for anything else

    RawTime ChangeTime() const;
    void SetChangeTime(const RawTime& t);
    // Sets writeNs; false, with WriteTimeAside set, when t does not fit in nanoseconds
    // exactly and the tree must keep it (SpaceTree::SetWriteTime does).
    bool PackWriteTime(const RawTime& t);
    bool folder() const { return flags & IsFolder; }
    quint64 bytes(bool apparentSize) const { return apparentSize ? apparent : allocated; }
};
// A million entries are a million of these and their names, so every byte here counts.
static_assert(sizeof(SpaceNode) == 48);

// Items in blocks of a fixed size that never move once made: a growing tree is never copied
// to a larger block, which would hold it twice over at the worst moment. A block's items are
// made only as they are set, so the untouched rest of the last block costs address space, not
// memory: a small tree does not pay for a whole block. Room is made (Grow) by one thread at a
// time; the items it made room for may then be set and read by others while more room is
// made, as nothing made before ever moves.
template <typename T, quint32 Shift> class SpaceBlocks {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    static constexpr size_t PerBlock = size_t(1) << Shift;

    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    T& operator[](size_t i) { return BlockOf(i)[i & (PerBlock - 1)]; }
    const T& operator[](size_t i) const { return BlockOf(i)[i & (PerBlock - 1)]; }
    T& back() { return (*this)[m_count - 1]; }

    // Room for count more items; returns the first one's index. Each is then set with Put.
    size_t Grow(size_t count) {
        const size_t first = m_count;
        const size_t blocks = (first + count + PerBlock - 1) >> Shift;
        if (blocks > Pages * PerPage)
            throw std::length_error("SpaceBlocks");
        for (; m_blocks < blocks; ++m_blocks) {
            std::unique_ptr<Block[]>& page = m_pages[m_blocks / PerPage];
            if (!page)
                page = std::make_unique<Block[]>(PerPage);
            void* block = std::malloc(PerBlock * sizeof(T));
            if (!block)
                throw std::bad_alloc();
            page[m_blocks % PerPage].reset(static_cast<T*>(block));
        }
        m_count += count;
        return first;
    }
    void Put(size_t i, const T& item) { new (&(*this)[i]) T(item); }
    void push_back(const T& item) { Put(Grow(1), item); }

    size_t capacityBytes() const {
        size_t pages = 0;
        for (const auto& page : m_pages)
            pages += page ? PerPage * sizeof(Block) : 0;
        return m_blocks * PerBlock * sizeof(T) + pages + sizeof(m_pages);
    }

private:
    struct Free {
        void operator()(T* block) const { std::free(block); }
    };
    using Block = std::unique_ptr<T, Free>;
    // Two levels, so that the directory itself never moves either: 2^32 items at most.
    static constexpr size_t PerPage = 1024;
    static constexpr size_t Pages = ((size_t(1) << 32 >> Shift) + PerPage - 1) / PerPage;

    T* BlockOf(size_t i) const {
        const size_t b = i >> Shift;
        return m_pages[b / PerPage][b % PerPage].get();
    }

    std::array<std::unique_ptr<Block[]>, Pages> m_pages;
    size_t m_blocks = 0;
    size_t m_count = 0;
};

// Names, one after another; a name never straddles two blocks, so it is read in one piece.
class SpaceNameArena {
public:
    static constexpr size_t PerBlock = size_t(1) << 20; // 1 MiB a block

    // Room for length bytes in one block; returns where. At most PerBlock.
    quint32 Reserve(size_t length) {
        const size_t used = m_bytes.size() & (PerBlock - 1);
        if (used != 0 && used + length > PerBlock)
            m_bytes.Grow(PerBlock - used); // the rest of this block stays unused
        return quint32(m_bytes.Grow(length));
    }
    quint32 Append(QByteArrayView name) {
        const quint32 at = Reserve(size_t(name.size()));
        if (!name.isEmpty())
            std::memcpy(Writable(at), name.data(), size_t(name.size()));
        return at;
    }
    char* Writable(quint32 offset) { return &m_bytes[offset]; }
    const char* At(quint32 offset) const {
        return m_bytes.size() > offset ? &m_bytes[offset] : nullptr;
    }
    size_t capacityBytes() const { return m_bytes.capacityBytes(); }

private:
    SpaceBlocks<char, 20> m_bytes;
};

// A folder's children: the nodes first, first + 1, ..., first + count - 1.
struct SpaceChildren {
    quint32 first = 0;
    quint32 count = 0;

    struct Iterator {
        quint32 at;
        quint32 operator*() const { return at; }
        Iterator& operator++() {
            ++at;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at != other.at; }
    };
    Iterator begin() const { return {first}; }
    Iterator end() const { return {first + count}; }
    quint32 size() const { return count; }
    bool empty() const { return count == 0; }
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

    // Node 0, the measured folder itself; the first node added.
    void AddRoot(const SpaceNode& node);
    // Appends a node named by the raw bytes of its name as the last child of folder; returns
    // its index. A folder's children are added one after another, with no other folder's
    // child between them.
    quint32 AddChild(quint32 folder, const SpaceNode& node, QByteArrayView rawName);

    // A folder as a reading thread holds it: its node, and its place among the folders, so
    // that its children are added without looking it up.
    struct FolderSlot {
        quint32 node = 0; // node 0, the top folder, has slot 0
        quint32 record = 0;
    };
    // Room for all of a folder's children at once, folders among them, and their names: made
    // in a short step under the caller's lock, then set without it (SetChild), so that
    // several threads fill their folders' children side by side. The folder must have no
    // children yet.
    struct Room {
        quint32 firstNode;
        quint32 firstFolder; // the slot record of the first folder among the children
        quint32 names;       // where nameBytes of names go, or NoNode when they do not fit one
                             // block: each name then takes a ReserveName of its own
    };
    Room MakeRoom(FolderSlot folder, quint32 count, quint32 folders, size_t nameBytes);
    // Room for one name; under the caller's lock.
    quint32 ReserveName(size_t length) { return m_names.Reserve(length); }
    // Sets a child the room was made for; node.nameOffset is where its name was written.
    void SetChild(quint32 index, const SpaceNode& node) { m_nodes.Put(index, node); }
    // Sets the k-th folder among the room's children: node index.
    FolderSlot SetFolder(const Room& room, quint32 k, quint32 index) {
        m_folders.Put(room.firstFolder + k, {index, 0, 0, 0});
        return {index, room.firstFolder + k};
    }
    char* NameSpace(quint32 offset) { return m_names.Writable(offset); }
    // Keeps node i's write time beside it, where writeNs cannot hold it (PackWriteTime failed);
    // under the caller's lock.
    void KeepWriteTime(quint32 i, const RawTime& t) { m_writeTimes[i] = t; }
    // The folder holding node i; NoNode for node 0.
    quint32 Parent(quint32 i) const;
    // A folder's children; none for a file.
    SpaceChildren Children(quint32 i) const;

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

    RawTime WriteTime(quint32 i) const;
    void SetWriteTime(quint32 i, const RawTime& t);
    // A file's own length, a folder's 0: also for a repeated link, which counts no bytes.
    quint64 OwnSize(quint32 i) const;
    // Makes file i a repeated link to an inode counted at another: it adds nothing.
    void MarkRepeated(quint32 i);

    // The count largest folders (or files) anywhere below folder, largest first; removed
    // entries, repeated links and entries of size 0 left out.
    std::vector<quint32> Largest(quint32 folder, bool folders, bool apparent, size_t count) const;

    // Takes a node out of the totals of every folder above it and marks it removed.
    void Remove(quint32 i);
    // Removed itself, or inside a folder that was: either way no longer on disk where the map
    // saw it.
    bool Gone(quint32 i) const;

    // Every folder's totals from its children's, once the whole tree is added.
    void AddUp();

    // What the tree holds in memory, for the benchmark's bytes per entry.
    size_t MemoryBytes() const;

private:
    // Every folder node, in node order: where its children are. A folder's subfolders have
    // records one after another, in the order of its children, from firstFolder on, so a walk
    // down the tree goes from record to record without a search.
    struct FolderRecord {
        quint32 node;
        quint32 firstChild;
        quint32 childCount;
        quint32 firstFolder;
    };
    // Every folder's run of children, in node order: whose they are.
    struct Run {
        quint32 firstChild;
        quint32 folder;
    };
    size_t FolderRecordOf(quint32 node) const; // m_folders.size() for a file

    QString m_rootPath;
    quint64 m_device = 0;
    quint64 m_mountId = 0;              // every entry shares the top folder's mount
    SpaceBlocks<SpaceNode, 14> m_nodes; // 16,384 nodes, 768 KiB a block
    SpaceNameArena m_names;
    SpaceBlocks<FolderRecord, 14> m_folders;
    SpaceBlocks<Run, 14> m_runs;
    size_t m_lastRunFolder = 0; // the record of the folder whose run is the last one
    // The rare entries a node has no room for.
    std::unordered_map<quint32, RawTime> m_writeTimes;
    std::unordered_map<quint32, quint64> m_repeatedSizes;
};
