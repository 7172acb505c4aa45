#include <hesk/erroridexception.h>
#include <hesk/stringvector.h>

#include <libqv/qvarray.h>

#include <stdexcept>

void StringVector::addElement(const char* text) {
    if (text != nullptr) {
        m_elements.emplace_back(text);
    }
}

void StringVector::addElement(const std::string& text) {
    m_elements.push_back(text);
}

const char* StringVector::elementAt(std::size_t index) const {
    return m_elements.at(index).c_str();
}

void StringVector::setElementAt(std::size_t index, const char* text) {
    m_elements.at(index) = text != nullptr ? text : "";
}

qvArray* StringVector::toKorlan() const {
    if (m_elements.empty()) {
        return qvCreateCellMatrix(0, 0);
    }
    std::vector<qvArray> cells;
    cells.reserve(m_elements.size());
    for (const std::string& text : m_elements) {
        cells.push_back(qvArray::string(text));
    }
    return qvCreateArray(qvArray::cellRow(std::move(cells)));
}

namespace {

// A character vector (one row, or empty) is one text.
bool isText(const qvArray& value) {
    return value.isChar() && value.rows() <= 1;
}

} // namespace

StringVector StringVector::fromKorlan(const qvArray& value) {
    StringVector list;
    if (isText(value)) {
        list.addElement(value.toString());
        return list;
    }
    if (value.isCell()) {
        for (std::size_t index = 0; index < value.numel(); ++index) {
            const qvArray& element = value.cellAt(index);
            if (isText(element)) {
                list.addElement(element.toString());
            } else if (element.isEmpty() && !element.isCell() && !element.isStructOrObject()) {
                list.addElement(std::string());
            } else {
                hesk::throwError(hesk::messages::ExpectedStringList, static_cast<int>(index + 1));
            }
        }
        return list;
    }
    if (value.isEmpty() && !value.isStructOrObject()) {
        return list;
    }
    hesk::throwError(hesk::messages::ExpectedCellOfStrings);
}
