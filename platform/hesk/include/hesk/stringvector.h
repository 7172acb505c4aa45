// A list of texts of the older object system, in insertion order, repeats
// included. Host values of a list are cell arrays of character rows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class qvArray;

class StringVector {
public:
    using const_iterator = std::vector<std::string>::const_iterator;

    StringVector() = default;

    // A null text is not added.
    void addElement(const char* text);
    void addElement(const std::string& text);
    void removeAllElements() { m_elements.clear(); }

    std::size_t size() const { return m_elements.size(); }
    bool isEmpty() const { return m_elements.empty(); }
    // An index outside the list throws std::out_of_range.
    const char* elementAt(std::size_t index) const;
    void setElementAt(std::size_t index, const char* text);

    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }
    const std::vector<std::string>& elements() const { return m_elements; }

    bool operator==(const StringVector& other) const { return m_elements == other.m_elements; }
    bool operator!=(const StringVector& other) const { return !(*this == other); }

    // A new 1 x N cell array of character rows (0 x 0 when empty).
    qvArray* toKorlan() const;
    // The texts of a host value: a cell array of any shape whose elements
    // are character vectors (or empty), a single character vector, or an
    // empty array. Anything else throws "hesk:convert:expectedStringList".
    static StringVector fromKorlan(const qvArray& value);

private:
    std::vector<std::string> m_elements;
};
