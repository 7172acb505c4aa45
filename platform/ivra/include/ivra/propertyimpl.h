// Factory properties: a name, an attribute word and two adapters, a getter
// that reads the value from an instance and a setter that writes it. A null
// setter makes the property read-only.
#pragma once

#include <ivra/cospropertyinfo.h>
#include <ivra/enumeration.h>
#include <ivra/factorystring.h>

#include <cstdint>
#include <memory>

namespace ivra::factory {

// Attribute words: 0x800 hides the property; the others (0x20, 0x800000)
// are kept for the host and change nothing here.
class PropertyAttributes {
public:
    static constexpr std::uint32_t HiddenBit = 0x800;

    constexpr PropertyAttributes(std::uint32_t word = 0) : m_word(word) {}
    constexpr std::uint32_t word() const { return m_word; }
    constexpr bool isHidden() const { return (m_word & HiddenBit) != 0; }

private:
    std::uint32_t m_word;
};

namespace impl {

class Getter {
public:
    virtual ~Getter();
    virtual const char* getTypeName() const = 0;
    virtual TypedValue getValue(COSInterface* self) const = 0;
    // Gives back a value that getValue produced.
    virtual void releaseValue(TypedValue& value) const = 0;
    // The scripting instances that the value refers to.
    virtual Enumeration<COSInterface*> interfacesOfValue(const TypedValue& value) const = 0;
};

class Setter {
public:
    virtual ~Setter();
    virtual const char* getTypeName() const = 0;
    virtual void setValue(COSInterface* self, qvArray* value) const = 0;
};

// The list of instances of a value that refers to none.
Enumeration<COSInterface*> interfacesOfValue(const TypedValue& value);

class PropertyImpl : public COSPropertyInfo {
public:
    // Takes ownership of both adapters.
    PropertyImpl(String name, Getter* getter, Setter* setter, PropertyAttributes attributes);

    const char* getName() const override { return m_name.c_str(); }
    const char* getTypeName() const override { return m_getter->getTypeName(); }
    bool isVisible() const override { return !m_attributes.isHidden(); }
    bool isReadOnly() const override { return m_setter == nullptr; }
    std::uint32_t getAttributeWord() const override { return m_attributes.word(); }

    TypedValue getValue(COSInterface* self) const override;
    void releaseValue(TypedValue& value) const override;
    void setValue(COSInterface* self, qvArray* value) const override;

    const Getter& getGetter() const { return *m_getter; }

private:
    String m_name;
    std::unique_ptr<Getter> m_getter;
    std::unique_ptr<Setter> m_setter;
    PropertyAttributes m_attributes;
};

} // namespace impl
} // namespace ivra::factory
