#include <kadtools/structtype.h>

#include "ordering.h"
#include "ownership.h"

#include <kadtools/embeddedtypevisitor.h>

#include <climits>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace EmbeddedTypeSystem {

StructElement::StructElement(const char* name, Type* type)
    : m_name(name != nullptr ? name : ""), m_type(type) {
    if (type == nullptr) {
        throw std::invalid_argument("StructElement: an element needs a type");
    }
}

StructElement::~StructElement() {
    delete m_type;
}

StructElement::StructElement(const StructElement& other)
    : m_name(other.m_name), m_type(other.m_type->clone()) {}

void StructElement::setType(Type* type) {
    if (type == nullptr) {
        throw std::invalid_argument("StructElement: an element needs a type");
    }
    if (type != m_type) {
        delete m_type;
        m_type = type;
        Type::setOwnerOf(m_type, m_structure);
    }
}

void StructElement::placeIn(const StructType* structure) {
    m_structure = structure;
    Type::setOwnerOf(m_type, structure);
}

StructType::StructType(bool complete) : Type(TypeKind::Struct, complete) {}

StructType::StructType(const char* identifier, bool complete)
    : Type(TypeKind::Struct, complete), m_identifier(identifier != nullptr ? identifier : "") {}

StructType::StructType(const StructType& other) : Type(other), m_identifier(other.m_identifier) {
    m_elements.reserve(other.m_elements.size());
    for (const auto& element : other.m_elements) {
        m_elements.push_back(std::make_unique<StructElement>(*element));
        m_elements.back()->placeIn(this);
    }
}

StructType& StructType::operator=(const StructType& other) {
    if (this != &other) {
        StructType copy(other);
        Type::operator=(other);
        m_identifier = std::move(copy.m_identifier);
        m_elements = std::move(copy.m_elements);
        for (const auto& element : m_elements) {
            element->placeIn(this);
        }
    }
    return *this;
}

void StructType::setIdentifier(const char* identifier) {
    m_identifier = identifier != nullptr ? identifier : "";
}

StructElement* StructType::getElementAt(int index) const {
    if (index < 0 || index >= getNumElements()) {
        return nullptr;
    }
    return m_elements[static_cast<std::size_t>(index)].get();
}

StructElement* StructType::getElementByName(const char* name) const {
    const char* wanted = name != nullptr ? name : "";
    for (const auto& element : m_elements) {
        if (std::strcmp(element->getName(), wanted) == 0) {
            return element.get();
        }
    }
    return nullptr;
}

StructElement* StructType::addElement(const char* name, Type* type) {
    if (type == nullptr) {
        throw std::invalid_argument("StructType: an element needs a type");
    }
    if (getElementByName(name) != nullptr) {
        throw std::invalid_argument(std::string("StructType: duplicate element name '") +
                                    (name != nullptr ? name : "") + "'");
    }
    if (detail::reaches(type, this)) {
        throw std::invalid_argument("StructType: a type cannot own itself");
    }
    m_elements.push_back(std::make_unique<StructElement>(name, type));
    m_elements.back()->placeIn(this);
    return m_elements.back().get();
}

int StructType::getWidth() const {
    long long width = 0;
    for (const auto& element : m_elements) {
        width += element->getType()->getWidth();
        if (width > INT_MAX) {
            return 0;
        }
    }
    return static_cast<int>(width);
}

bool StructType::operator==(const Type& other) const {
    if (!commonEquals(other)) {
        return false;
    }
    const auto& that = static_cast<const StructType&>(other);
    if (m_identifier != that.m_identifier || m_elements.size() != that.m_elements.size()) {
        return false;
    }
    for (std::size_t index = 0; index < m_elements.size(); ++index) {
        const StructElement& mine = *m_elements[index];
        const StructElement& theirs = *that.m_elements[index];
        if (std::strcmp(mine.getName(), theirs.getName()) != 0 ||
            *mine.getType() != *theirs.getType()) {
            return false;
        }
    }
    return true;
}

void StructType::accept(EmbeddedTypeVisitor& visitor) const {
    visitor.visit(*this);
}

std::size_t StructType::hash() const {
    std::size_t seed = commonHash();
    detail::hashCombine(seed, std::hash<std::string>()(m_identifier));
    for (const auto& element : m_elements) {
        detail::hashCombine(seed, std::hash<std::string>()(element->getName()));
        detail::hashCombine(seed, element->getType()->hash());
    }
    return seed;
}

int StructType::compare(const Type& other) const {
    if (int order = commonCompare(other)) {
        return order;
    }
    const auto& that = static_cast<const StructType&>(other);
    if (int order = detail::compareValues(m_identifier, that.m_identifier)) {
        return order;
    }
    if (int order = detail::compareValues(m_elements.size(), that.m_elements.size())) {
        return order;
    }
    for (std::size_t index = 0; index < m_elements.size(); ++index) {
        const StructElement& mine = *m_elements[index];
        const StructElement& theirs = *that.m_elements[index];
        if (int order = std::strcmp(mine.getName(), theirs.getName())) {
            return order < 0 ? -1 : 1;
        }
        if (int order = mine.getType()->compare(*theirs.getType())) {
            return order;
        }
    }
    return 0;
}

bool StructType::canBeConvertedTo(const Type& target) const {
    return *this == target;
}

void StructType::addCheckSum(MD5CheckSumModEndian& md5) const {
    addCommonCheckSum(md5, "StructType");
    detail::addText(md5, m_identifier);
    md5.addInt32(getNumElements());
    for (const auto& element : m_elements) {
        detail::addText(md5, element->getName());
        element->getType()->addCheckSum(md5);
    }
}

Type* StructType::clone() const {
    return new StructType(*this);
}

} // namespace EmbeddedTypeSystem
