// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlatformTypes.h"

#include <QtGlobal>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

// Blocks that the facts of folders read ahead are kept in. A folder is read on one thread and
// let go on another; with every thread keeping its own heap, memory let go on one thread was
// not reused by the next, and a walk's footprint grew with the number of threads. Blocks come
// back here, to whichever thread reads next.
class FactsPool {
public:
    struct Block;
    // Payload of the pool's blocks. A folder's facts fill whole blocks and share one for the
    // rest, so no larger size is needed; a larger request would come from the heap and go
    // back there.
    static constexpr size_t SmallPayload = 16 * 1024;

    FactsPool() = default;
    FactsPool(const FactsPool&) = delete;
    FactsPool& operator=(const FactsPool&) = delete;
    ~FactsPool(); // every block must have come back

    // A block of at least payload bytes, held once by the caller.
    Block* Take(size_t payload);
    static char* PayloadOf(Block* block);
    static void Hold(Block* block);
    // Gives up one hold; the last one puts the block back in its pool.
    static void Drop(Block* block);
    // How many blocks it has had to make so far: what a walk's facts cost at their peak.
    size_t BlocksMade() const { return m_made.load(std::memory_order_relaxed); }

private:
    void PutBack(Block* block);

    std::mutex m_mutex;
    std::vector<Block*> m_free;
    std::atomic<size_t> m_made{0};
};

// Carves small pieces for one reading thread out of its current block, so that folders read
// one after another share blocks. Used by one thread only.
class FactsCarver {
public:
    explicit FactsCarver(FactsPool& pool) : m_pool(pool) {}
    FactsPool& Pool() { return m_pool; }
    FactsCarver(const FactsCarver&) = delete;
    FactsCarver& operator=(const FactsCarver&) = delete;
    ~FactsCarver();

    // Room for bytes (aligned for any of the program's records), and the block it lies in,
    // held once for the caller.
    std::pair<char*, FactsPool::Block*> Carve(size_t bytes);

private:
    FactsPool& m_pool;
    FactsPool::Block* m_block = nullptr;
    size_t m_used = 0;
    size_t m_size = 0;
};

// The facts of one folder's matched entries, in entry order, in blocks of a FactsPool: as many
// whole small blocks as they fill, the rest carved from the reading thread's current block, so
// that a folder of any size wastes at most part of one block.
class FactsList {
public:
    using Item = std::pair<quint32, FindData>;
    static constexpr size_t PerBlock = FactsPool::SmallPayload / sizeof(Item);

    FactsList() = default;
    FactsList(const FactsList&) = delete;
    FactsList& operator=(const FactsList&) = delete;
    ~FactsList();

    // Room for at most capacity items; once only.
    void Reserve(FactsCarver& carver, size_t capacity);
    void Add(quint32 entry, FindData&& facts);
    size_t size() const { return m_size; }
    const Item& operator[](size_t i) const { return *Slot(i); }

private:
    Item* Slot(size_t i) const {
        if (m_whole.empty())
            return m_tail + i;
        const size_t inWhole = m_whole.size() * PerBlock;
        return i < inWhole ? reinterpret_cast<Item*>(FactsPool::PayloadOf(m_whole[i / PerBlock])) +
                                 i % PerBlock
                           : m_tail + (i - inWhole);
    }

    std::vector<FactsPool::Block*> m_whole; // each holds PerBlock items
    Item* m_tail = nullptr;
    FactsPool::Block* m_tailBlock = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
