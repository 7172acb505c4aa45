// A plain list that the class object system hands out, for example the
// scripting instances that a property value refers to.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace ivra {

template <class T> class Enumeration {
public:
    Enumeration() = default;
    explicit Enumeration(std::vector<T> items) : m_items(std::move(items)) {}

    void add(T item) { m_items.push_back(std::move(item)); }
    std::size_t size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.empty(); }
    const T& at(std::size_t index) const { return m_items.at(index); }

    typename std::vector<T>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};

} // namespace ivra
