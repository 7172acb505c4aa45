/*
 * Hands out zeroed memory blocks, takes single ones back early and frees the rest when the pool
 * dies. Blocks come from the context's client allocator, or from malloc when there is no context.
 * An open-addressing hash table, keyed by address, records the blocks, and a separate list records
 * the objects whose destructors must run. recycle uses the table to choose between destroying an
 * object and just releasing its memory.
 */
#include <ondo/mempool.h>

#include <ondo/assert.h>
#include <ondo/ctx.h>

#include <algorithm>
#include <cstring>

MemPool::MemPool(CG_Ctx* ctx, const char* sourcePath, int line)
    : m_ctx(ctx), m_sourcePath(sourcePath ? sourcePath : ""), m_line(line) {}

MemPool::~MemPool() {
    // Objects first, newest first: they may still use blocks of the pool.
    while (!m_destructors.empty()) {
        // The entry leaves the list before its destructor runs, so the list is already consistent
        // if that destructor gives other objects back to the pool.
        Destructor last = m_destructors.back();
        m_destructors.pop_back();
        last.run(last.object);
    }
    m_blocks.forEach([this](void* address, const Block&) {
        if (m_ctx) {
            m_ctx->clientFree(address);
        } else {
            std::free(address);
        }
    });
}

// The result lies below the capacity because grow keeps m_shift at 64 minus its base-2 logarithm:
// 16 slots give a shift of 60, which leaves 4 bits, or 0 to 15.
std::size_t MemPool::BlockTable::home(const void* address) const {
    // Fibonacci hashing of the address without its alignment bits: the top
    // bits of the product pick the slot.
    const std::uint64_t key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    return static_cast<std::size_t>(((key >> 4) * 0x9E3779B97F4A7C15ull) >> m_shift);
}

// Capacities stay powers of two, which the masks in the probing loops rely on. Entries must be
// inserted anew, since the changed shift gives them other homes.
void MemPool::BlockTable::grow() {
    std::vector<Entry> old = std::move(m_entries);
    const std::size_t capacity = old.empty() ? 16 : 2 * old.size();
    m_entries.assign(capacity, Entry());
    m_shift = 64;
    for (std::size_t bits = capacity; bits > 1; bits >>= 1) {
        --m_shift;
    }
    m_size = 0;
    for (const Entry& entry : old) {
        if (entry.address != nullptr) {
            insert(entry.address, entry.block);
        }
    }
}

void MemPool::BlockTable::insert(void* address, Block block) {
    // Keeps the table at most half full, so that probing always meets an empty slot. With 16 slots
    // the eighth entry still fits (16 > 16 is false), while the ninth grows the table to 32.
    if (2 * (m_size + 1) > m_entries.size()) {
        grow();
    }
    const std::size_t mask = m_entries.size() - 1;
    std::size_t at = home(address);
    while (m_entries[at].address != nullptr) {
        at = (at + 1) & mask;
    }
    m_entries[at].address = address;
    m_entries[at].block = block;
    ++m_size;
}

MemPool::Block* MemPool::BlockTable::find(void* address) {
    if (m_entries.empty() || address == nullptr) {
        return nullptr;
    }
    const std::size_t mask = m_entries.size() - 1;
    for (std::size_t at = home(address);; at = (at + 1) & mask) {
        if (m_entries[at].address == address) {
            return &m_entries[at].block;
        }
        if (m_entries[at].address == nullptr) {
            return nullptr;
        }
    }
}

// The address must be in the table, since this search does not stop at empty slots; release
// asserts that first.
void MemPool::BlockTable::erase(void* address) {
    const std::size_t mask = m_entries.size() - 1;
    std::size_t hole = home(address);
    while (m_entries[hole].address != address) {
        hole = (hole + 1) & mask;
    }
    // Later entries of the run move back into the hole unless their home lies
    // after the hole (cyclically, up to where they stand).
    for (std::size_t next = (hole + 1) & mask; m_entries[next].address != nullptr;
         next = (next + 1) & mask) {
        const std::size_t want = home(m_entries[next].address);
        // With 16 slots, hole 14 and an entry standing at 1, a home of 15 or 0 stays, while a home
        // of 14 moves back. Moving the wrong entry, or leaving a gap before one, would make find
        // stop too early.
        const bool stays =
            hole <= next ? (hole < want && want <= next) : (hole < want || want <= next);
        if (!stays) {
            m_entries[hole] = m_entries[next];
            hole = next;
        }
    }
    m_entries[hole] = Entry();
    --m_size;
}

void* MemPool::allocate(std::size_t size) {
    // A request for zero bytes still gets a block of its own, with an address that can be recorded
    // and recycled.
    std::size_t bytes = size == 0 ? 1 : size;
    void* block = m_ctx ? m_ctx->clientAllocate(bytes) : std::malloc(bytes);
    if (block == nullptr) {
        if (m_ctx) {
            m_ctx->fatalExit(1);
        }
        throw std::bad_alloc();
    }
    std::memset(block, 0, bytes);
    m_blocks.insert(block, Block{bytes, false});
    return block;
}

void MemPool::recycle(void* block) {
    if (block == nullptr) {
        return;
    }
    // Only blocks that make filled hold an object to destroy; the others go
    // back without a search of the objects.
    const Block* found = m_blocks.find(block);
    if (found != nullptr && found->hasDestructor) {
        destroyObject(block);
        return;
    }
    release(block);
}

void MemPool::destroyObject(void* object) {
    // Newest first: objects given back early are mostly the recent ones.
    auto const found = std::find_if(m_destructors.rbegin(), m_destructors.rend(),
                                    [object](const Destructor& d) { return d.object == object; });
    CG_ASSERT_AT("ondo/mempool", found != m_destructors.rend());
    Destructor d = *found;
    // A reverse iterator's base is one element further on, so the step by one yields the forward
    // iterator to the found element itself.
    m_destructors.erase(std::next(found).base());
    // The destructor runs before the release because it still needs the object's memory.
    d.run(d.object);
    release(object);
}

void MemPool::release(void* block) {
    CG_ASSERT_AT("ondo/mempool", m_blocks.find(block) != nullptr);
    m_blocks.erase(block);
    if (m_ctx) {
        m_ctx->clientFree(block);
    } else {
        std::free(block);
    }
}

void* mempool_alloc_fast(MemPool* pool, std::size_t size) {
    CG_ASSERT_AT("ondo/mempool", pool != nullptr);
    return pool->allocate(size);
}

// The size argument is ignored; the block is looked up by its address alone.
void mempool_recycle(MemPool* pool, void* block, std::size_t) {
    CG_ASSERT_AT("ondo/mempool", pool != nullptr);
    pool->recycle(block);
}
