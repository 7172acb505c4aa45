/*
 * Provides a map from one pointer to several values, and pointer sets that live in a memory pool.
 * The objects are made by the pool passed in, and a set goes back to a pool to be destroyed.
 * Members are compared as addresses and not by what they point to.
 */
#include <ondo/idmap.h>
#include <ondo/idset.h>

#include <ondo/assert.h>

#include <algorithm>

namespace CG {

// Values keep the order in which they were first added, and a repeated one is dropped. The list is
// changed as a copy and then stored back under the key.
void OneToManyPtrMap::add(const void* key, const void* value) {
    const std::vector<const void*>* existing = m_values.find(key);
    std::vector<const void*> values = existing ? *existing : std::vector<const void*>();
    if (std::find(values.begin(), values.end(), value) == values.end()) {
        values.push_back(value);
    }
    m_values.set(key, values);
}

bool OneToManyPtrMap::contains(const void* key, const void* value) const {
    const std::vector<const void*>* values = m_values.find(key);
    return values && std::find(values->begin(), values->end(), value) != values->end();
}

const std::vector<const void*>* OneToManyPtrMap::values(const void* key) const {
    return m_values.find(key);
}

OneToManyPtrMap* cg_prop_create_1_to_n_ptr_map(MemPool* pool, const char*) {
    CG_ASSERT_AT("ondo/idmap", pool != nullptr);
    return pool->make<OneToManyPtrMap>();
}

} // namespace CG

CG_Set* cg_set_create(MemPool* pool) {
    CG_ASSERT_AT("ondo/idset", pool != nullptr);
    return pool->make<CG_Set>();
}

void cg_set_insert(CG_Set* set, const void* member) {
    CG_ASSERT_AT("ondo/idset", set != nullptr);
    set->insert(member);
}

// A null set counts as empty here, whereas inserting into one asserts.
bool cg_set_is_member(const CG_Set* set, const void* member) {
    return set != nullptr && set->contains(member);
}

void cg_set_destroy(MemPool* pool, CG_Set* set) {
    if (pool != nullptr) {
        pool->destroy(set);
    }
}
