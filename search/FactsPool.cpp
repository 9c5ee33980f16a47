// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FactsPool.h"

#include <bit>
#include <cstdlib>
#include <new>

// Keeps folder facts in reference-counted blocks, each a header and its payload in one allocation.
// FactsCarver cuts pieces from a current block, and FactsList builds its items in whole blocks
// plus one carved piece. The last Drop returns a block through its pool pointer, so the pool must
// outlive its carvers and lists.
struct FactsPool::Block {
    std::atomic<int> holds{1};
    FactsPool* pool = nullptr;
    size_t payload = 0;
    bool pooled = false; // else from the heap, returned there
};

namespace {

// Payloads start on a boundary fit for any record kept in them.
constexpr size_t HeaderBytes =
    (sizeof(FactsPool::Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

// With an alignment of 16, 20 bytes become 32.
constexpr size_t Aligned(size_t bytes) {
    return (bytes + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
}

} // namespace

FactsPool::~FactsPool() {
    for (Block* block : m_free) {
        block->~Block();
        std::free(block);
    }
}

FactsPool::Block* FactsPool::Take(size_t payload) {
    const bool pooled = payload <= SmallPayload;
    if (pooled) {
        std::lock_guard lock(m_mutex);
        if (!m_free.empty()) {
            Block* block = m_free.back();
            m_free.pop_back();
            block->holds.store(1, std::memory_order_relaxed);
            return block;
        }
        // Pooled blocks are made full size, so a returned one fits any later small request.
        payload = SmallPayload;
    }
    void* memory = std::malloc(HeaderBytes + payload);
    if (!memory)
        throw std::bad_alloc();
    m_made.fetch_add(1, std::memory_order_relaxed);
    Block* block = new (memory) Block;
    block->pool = this;
    block->payload = payload;
    block->pooled = pooled;
    return block;
}

char* FactsPool::PayloadOf(Block* block) {
    return reinterpret_cast<char*>(block) + HeaderBytes;
}

void FactsPool::Hold(Block* block) {
    block->holds.fetch_add(1, std::memory_order_relaxed);
}

// fetch_sub returns the count before the drop, so 1 means this was the last hold. The
// acquire-release order makes the other holders' writes visible before the block is reused.
void FactsPool::Drop(Block* block) {
    if (block->holds.fetch_sub(1, std::memory_order_acq_rel) == 1)
        block->pool->PutBack(block);
}

void FactsPool::PutBack(Block* block) {
    if (!block->pooled) {
        block->~Block();
        std::free(block);
        return;
    }
    std::lock_guard lock(m_mutex);
    // The header stays constructed, which is why Take only resets the count.
    m_free.push_back(block);
}

FactsCarver::~FactsCarver() {
    if (m_block)
        FactsPool::Drop(m_block);
}

std::pair<char*, FactsPool::Block*> FactsCarver::Carve(size_t bytes) {
    bytes = Aligned(bytes);
    // Too big to share a block: one of its own.
    if (bytes > FactsPool::SmallPayload / 2) {
        // Take's own hold passes to the caller, and the current block stays in use.
        FactsPool::Block* block = m_pool.Take(bytes);
        return {FactsPool::PayloadOf(block), block};
    }
    // With 12000 of 16384 bytes used, a request for 5008 exceeds the 4384 left and starts a new
    // block.
    if (!m_block || m_size - m_used < bytes) {
        if (m_block)
            FactsPool::Drop(m_block);
        m_block = m_pool.Take(FactsPool::SmallPayload);
        m_used = 0;
        m_size = FactsPool::SmallPayload;
    }
    char* at = FactsPool::PayloadOf(m_block) + m_used;
    m_used += bytes;
    // The caller's hold, besides the carver's own, keeps the piece valid after the carver moves
    // on.
    FactsPool::Hold(m_block);
    return {at, m_block};
}

// Items are destroyed before the drops, since a dropped block may go to another thread at once.
FactsList::~FactsList() {
    for (size_t i = 0; i < m_size; ++i)
        Slot(i)->~Item();
    for (FactsPool::Block* block : m_whole)
        FactsPool::Drop(block);
    if (m_tailBlock)
        FactsPool::Drop(m_tailBlock);
}

void FactsList::Reserve(FactsCarver& carver, size_t capacity) {
    if (capacity == 0 || m_capacity != 0)
        return;
    const size_t whole = capacity / PerBlock;
    const size_t rest = capacity % PerBlock;
    // Reserved first, so that push_back cannot throw and lose a block just taken.
    m_whole.reserve(whole);
    for (size_t i = 0; i < whole; ++i)
        m_whole.push_back(carver.Pool().Take(FactsPool::SmallPayload));
    // If PerBlock were 100, a capacity of 250 would take two whole blocks and carve room for 50.
    if (rest > 0) {
        const auto [at, block] = carver.Carve(rest * sizeof(Item));
        m_tail = reinterpret_cast<Item*>(at);
        m_tailBlock = block;
    }
    m_capacity = capacity;
}

void FactsList::Add(quint32 entry, FindData&& facts) {
    Q_ASSERT(m_size < m_capacity);
    new (Slot(m_size)) Item(entry, std::move(facts));
    // Counted only once built, so the destructor never meets an unbuilt item.
    ++m_size;
}
