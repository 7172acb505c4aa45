// A memory pool: the working memory of passes and facades. Blocks come from the
// context's allocation service and are all released when the pool is
// destroyed; objects made in the pool are destroyed with it unless given back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

struct CG_Ctx;

class MemPool {
public:
    // The path and line name the pool's creator in diagnostics.
    MemPool(CG_Ctx* ctx, const char* sourcePath, int line);
    ~MemPool();
    MemPool(const MemPool&) = delete;
    MemPool& operator=(const MemPool&) = delete;

    // Zero-filled memory of at least the given size, aligned for any type.
    void* allocate(std::size_t size);
    // Gives a block back before the pool ends; null is ignored. A pointer that
    // is not a live block of this pool is a broken invariant.
    void recycle(void* block);

    // Constructs an object in the pool; it is destroyed when the pool ends,
    // or earlier through destroy.
    template <class T, class... Args> T* make(Args&&... args) {
        void* block = allocate(sizeof(T));
        T* object = new (block) T(std::forward<Args>(args)...);
        m_destructors.push_back({object, [](void* p) { static_cast<T*>(p)->~T(); }});
        m_blocks.find(block)->hasDestructor = true;
        return object;
    }
    template <class T> void destroy(T* object) {
        if (object != nullptr) {
            destroyObject(object);
        }
    }

    CG_Ctx* ctx() const { return m_ctx; }
    const char* sourcePath() const { return m_sourcePath; }
    int line() const { return m_line; }
    std::size_t liveBlocks() const { return m_blocks.size(); }

private:
    struct Destructor {
        void* object;
        void (*run)(void*);
    };

    void destroyObject(void* object);
    void release(void* block);

    CG_Ctx* m_ctx;
    const char* m_sourcePath;
    int m_line;
    struct Block {
        std::size_t size = 0;
        // Made by make: recycling runs its destructor.
        bool hasDestructor = false;
    };
    // The live blocks by address, in a table of their own (open addressing,
    // linear probing, at most half full): a block costs no heap node.
    class BlockTable {
    public:
        // The block must not be in the table yet.
        void insert(void* address, Block block);
        Block* find(void* address);
        // The block must be in the table.
        void erase(void* address);
        std::size_t size() const { return m_size; }
        template <class Visit> void forEach(Visit visit) const {
            for (const Entry& entry : m_entries) {
                if (entry.address != nullptr) {
                    visit(entry.address, entry.block);
                }
            }
        }

    private:
        struct Entry {
            void* address = nullptr;
            Block block;
        };
        std::size_t home(const void* address) const;
        void grow();
        std::vector<Entry> m_entries;
        std::size_t m_size = 0;
        unsigned m_shift = 64;
    };
    BlockTable m_blocks;
    std::vector<Destructor> m_destructors;
};

void* mempool_alloc_fast(MemPool* pool, std::size_t size);
// The size is accepted for the host's signature; the pool knows its blocks.
void mempool_recycle(MemPool* pool, void* block, std::size_t size);
