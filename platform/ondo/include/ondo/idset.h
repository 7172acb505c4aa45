// A set of objects by identity, kept in insertion order; the pointer sets of
// the C interface (cg_set_*) are such sets.
#pragma once

#include <ondo/mempool.h>

#include <unordered_set>
#include <vector>

namespace CG {

template <class T> class IdSet {
public:
    // True when the element was not in the set yet.
    bool insert(T element) {
        if (!m_members.insert(element).second) {
            return false;
        }
        m_order.push_back(element);
        return true;
    }
    bool contains(T element) const { return m_members.count(element) != 0; }
    std::size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }
    void clear() {
        m_members.clear();
        m_order.clear();
    }
    auto begin() const { return m_order.begin(); }
    auto end() const { return m_order.end(); }

private:
    std::unordered_set<T> m_members;
    std::vector<T> m_order;
};

} // namespace CG

using CG_Set = CG::IdSet<const void*>;

CG_Set* cg_set_create(MemPool* pool);
void cg_set_insert(CG_Set* set, const void* member);
bool cg_set_is_member(const CG_Set* set, const void* member);
void cg_set_destroy(MemPool* pool, CG_Set* set);
