// The description of one property of a class: its name, its data type and
// its access, with get and set operations that subclasses give.
//
// Values cross as the data type says (see HKDataType): getValue answers a
// pointer to the value, which getValueE turns into a host value and then
// hands to releaseValue; setValueE converts the host value, calls setValue
// with it and releases the converted value through the data type.
#pragma once

#include <string>

class HKClass;
class HKDataType;
class HKInterface;
class qvArray;

class HKPropInfo {
public:
    // Access bits.
    enum Access : unsigned {
        AccessGet = 1u,
        AccessSet = 2u,
        // Kept for the host (a property that tells listeners of changes).
        AccessNotify = 4u,
        AccessDefault = AccessGet | AccessSet,
    };

    // `type` must not be null (std::invalid_argument).
    HKPropInfo(const char* name, const HKDataType* type, unsigned access = AccessDefault);
    virtual ~HKPropInfo();
    HKPropInfo(const HKPropInfo&) = delete;
    HKPropInfo& operator=(const HKPropInfo&) = delete;

    const char* getName() const { return m_name.c_str(); }
    const HKDataType* getDataType() const { return m_type; }
    unsigned getAccess() const { return m_access; }
    // The class the property was added to (HKClass::addProperty), or null.
    HKClass* getClass() const { return m_class; }

    virtual void* getValue(HKInterface* object) = 0;
    virtual void setValue(HKInterface* object, void* value) = 0;
    // Called with what getValue answered, once it is converted. The default
    // releases nothing: the value stays its owner's.
    virtual void releaseValue(void* value);
    // Whether values of the property may hold interfaces; the default is the
    // data type's answer.
    virtual bool canContainHKInterfaces() const;

    // The property's value of `object` as a new host value (null for a null
    // value). Without AccessGet throws "hesk:property:notGettable".
    qvArray* getValueE(HKInterface* object);
    // Without AccessSet throws "hesk:property:notSettable"; conversion
    // errors are ErrorIdException; errors of setValue pass unchanged.
    void setValueE(HKInterface* object, const qvArray* value);

private:
    friend class HKClass;

    std::string m_name;
    const HKDataType* m_type;
    unsigned m_access;
    HKClass* m_class = nullptr;
};

// The base of concrete property descriptions: get answers no value and set
// ignores its value, so that a property overrides only what it does.
class HKPropInfoTemplate : public HKPropInfo {
public:
    using HKPropInfo::HKPropInfo;

    void* getValue(HKInterface* object) override;
    void setValue(HKInterface* object, void* value) override;
};
