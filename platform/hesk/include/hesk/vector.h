// A list of pointers of the older object system, in insertion order (the
// library hands out script objects of entries and arguments in it). The list
// does not own its elements, so it has no host value of its own: the object
// system that owns the elements converts them.
#pragma once

#include <cstddef>
#include <vector>

class Vector {
public:
    using const_iterator = std::vector<void*>::const_iterator;

    Vector() = default;

    void addElement(void* element) { m_elements.push_back(element); }
    void removeAllElements() { m_elements.clear(); }

    std::size_t size() const { return m_elements.size(); }
    bool isEmpty() const { return m_elements.empty(); }
    // An index outside the list throws std::out_of_range.
    void* elementAt(std::size_t index) const { return m_elements.at(index); }
    template <class T> T* elementAt(std::size_t index) const {
        return static_cast<T*>(elementAt(index));
    }
    void setElementAt(std::size_t index, void* element) { m_elements.at(index) = element; }

    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

private:
    std::vector<void*> m_elements;
};
