// Maps of the IR: an insertion-ordered map keyed by identity (pointers, ids)
// or by a key ordering, and a one-to-many map from a pointer to a set of
// pointers.
#pragma once

#include <ondo/mempool.h>

#include <map>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace CG {

// Without Compare the keys are hashed (std::hash); with it they are ordered
// by it. Either way the entries keep their insertion order.
template <class K, class V, class Compare = void> class IdMap {
public:
    IdMap() = default;

    // Inserts or overwrites.
    void set(const K& key, const V& value) {
        auto found = m_index.find(key);
        if (found != m_index.end()) {
            m_entries[found->second].second = value;
            return;
        }
        m_index.emplace(key, m_entries.size());
        m_entries.emplace_back(key, value);
    }
    bool contains(const K& key) const { return m_index.count(key) != 0; }
    // The value for the key, or null.
    const V* find(const K& key) const {
        auto found = m_index.find(key);
        return found == m_index.end() ? nullptr : &m_entries[found->second].second;
    }
    V get(const K& key, const V& otherwise = V()) const {
        const V* value = find(key);
        return value ? *value : otherwise;
    }
    void erase(const K& key) {
        auto found = m_index.find(key);
        if (found == m_index.end()) {
            return;
        }
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(found->second));
        reindex();
    }
    void clear() {
        m_entries.clear();
        m_index.clear();
    }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // Entries in insertion order.
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    void reindex() {
        m_index.clear();
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            m_index.emplace(m_entries[i].first, i);
        }
    }

    using Index =
        std::conditional_t<std::is_void<Compare>::value, std::unordered_map<K, std::size_t>,
                           std::map<K, std::size_t, Compare>>;

    std::vector<std::pair<K, V>> m_entries;
    Index m_index;
};

// The context's property maps are identity maps.
template <class K, class V, class Compare = void> using Map = IdMap<K, V, Compare>;

// One key, many values, each value once; values keep their insertion order.
class OneToManyPtrMap {
public:
    void add(const void* key, const void* value);
    bool contains(const void* key, const void* value) const;
    // The values of the key, or null when the key has none.
    const std::vector<const void*>* values(const void* key) const;
    std::size_t numKeys() const { return m_values.size(); }

private:
    IdMap<const void*, std::vector<const void*>> m_values;
};

OneToManyPtrMap* cg_prop_create_1_to_n_ptr_map(MemPool* pool, const char* name);

} // namespace CG
