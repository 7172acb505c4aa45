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
        Destructor last = m_destructors.back();
        m_destructors.pop_back();
        last.run(last.object);
    }
    for (auto& block : m_blocks) {
        if (m_ctx) {
            m_ctx->clientFree(block.first);
        } else {
            std::free(block.first);
        }
    }
}

void* MemPool::allocate(std::size_t size) {
    std::size_t bytes = size == 0 ? 1 : size;
    void* block = m_ctx ? m_ctx->clientAllocate(bytes) : std::malloc(bytes);
    if (block == nullptr) {
        if (m_ctx) {
            m_ctx->fatalExit(1);
        }
        throw std::bad_alloc();
    }
    std::memset(block, 0, bytes);
    m_blocks.emplace(block, Block{bytes, false});
    return block;
}

void MemPool::recycle(void* block) {
    if (block == nullptr) {
        return;
    }
    // Only blocks that make filled hold an object to destroy; the others go
    // back without a search of the objects.
    auto const found = m_blocks.find(block);
    if (found != m_blocks.end() && found->second.hasDestructor) {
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
    m_destructors.erase(std::next(found).base());
    d.run(d.object);
    release(object);
}

void MemPool::release(void* block) {
    auto found = m_blocks.find(block);
    CG_ASSERT_AT("ondo/mempool", found != m_blocks.end());
    m_blocks.erase(found);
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

void mempool_recycle(MemPool* pool, void* block, std::size_t) {
    CG_ASSERT_AT("ondo/mempool", pool != nullptr);
    pool->recycle(block);
}
