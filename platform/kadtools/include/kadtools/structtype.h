// A structure: an identifier and named elements in order. The structure
// owns its elements and each element owns its type; copies are deep. The
// owner link (type.h) of an element's type names the structure, not the
// element, which is no type; an element outside any structure leaves its
// type unowned.
#pragma once

#include <kadtools/type.h>

#include <memory>
#include <string>
#include <vector>

namespace EmbeddedTypeSystem {

class StructType;

class StructElement {
public:
    // Takes ownership of `type`, which must not be null
    // (std::invalid_argument). A null name reads as empty.
    StructElement(const char* name, Type* type);
    ~StructElement();
    StructElement(const StructElement& other);
    StructElement& operator=(const StructElement&) = delete;

    const char* getName() const { return m_name.c_str(); }
    Type* getType() const { return m_type; }
    // Takes ownership of `type` (not null) and deletes the one held before.
    void setType(Type* type);

private:
    friend class StructType;
    // Puts the element, and with it its type, into `structure`.
    void placeIn(const StructType* structure);

    std::string m_name;
    Type* m_type;
    const StructType* m_structure = nullptr;
};

class StructType : public Type {
public:
    explicit StructType(bool complete = true);
    // A null identifier reads as empty.
    explicit StructType(const char* identifier, bool complete = true);
    StructType(const StructType& other);
    StructType& operator=(const StructType& other);

    const char* getIdentifier() const { return m_identifier.c_str(); }
    void setIdentifier(const char* identifier);

    int getNumElements() const { return static_cast<int>(m_elements.size()); }
    // Null for an index outside 0..getNumElements()-1.
    StructElement* getElementAt(int index) const;
    // Null when no element has that name.
    StructElement* getElementByName(const char* name) const;
    // Appends an element that takes ownership of `type`. A null type, a
    // name that another element has, or a type that is or owns this
    // structure throws std::invalid_argument (and `type` stays the
    // caller's).
    StructElement* addElement(const char* name, Type* type);

    // The sum of the element widths (no padding: layout is the target's).
    int getWidth() const override;
    bool isStructure() const override { return true; }
    bool operator==(const Type& other) const override;
    void accept(EmbeddedTypeVisitor& visitor) const override;
    std::size_t hash() const override;
    // After the flags: identifier, element count, then element by element
    // its name and its type.
    int compare(const Type& other) const override;
    bool canBeConvertedTo(const Type& target) const override;
    // "StructType", flags, the identifier (a text), the element count, then
    // per element its name (a text) and its type's checksum.
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    Type* clone() const override;

private:
    std::string m_identifier;
    std::vector<std::unique_ptr<StructElement>> m_elements;
};

} // namespace EmbeddedTypeSystem
