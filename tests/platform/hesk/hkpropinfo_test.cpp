/*
 * Checks how property values travel between a Settings object and host arrays. getValueE takes an
 * untyped value from getValue, converts it by the data type of the property and passes it to
 * releaseValue, while setValueE converts the other way before it calls setValue. The sample
 * properties differ in ownership and access: one answers a new heap value, one a text inside the
 * object, and one a list that can only be read.
 */
#include "hesktestsupport.h"

#include <hesk/erroridexception.h>
#include <hesk/hkclass.h>
#include <hesk/hkdatatypes.h>
#include <hesk/hkinterface.h>
#include <hesk/hkpropinfo.h>
#include <hesk/stringvector.h>
#include <hesk/stringvectortype.h>

#include <string>

using hesktest::HostValue;
using hesktest::hostValue;

namespace {

struct Settings {
    bool recording = false;
    std::string version = "1.0";
    StringVector headers;
};

// The cast is unchecked, so these properties may only be used on an interface that wraps a
// Settings.
Settings& settingsOf(HKInterface* object) {
    return *static_cast<Settings*>(object->getObject());
}

// A boolean property: get answers a heap cell, which releaseValue frees.
class RecordingProp : public HKPropInfoTemplate {
public:
    RecordingProp()
        : HKPropInfoTemplate("Recording", BooleanDataType::getType(),
                             AccessDefault | AccessNotify) {}
    void* getValue(HKInterface* object) override { return new bool(settingsOf(object).recording); }
    void setValue(HKInterface* object, void* value) override {
        // An empty host value arrives as null. Without this test the assignment would read through
        // a null pointer instead of keeping the setting.
        if (value != nullptr) {
            settingsOf(object).recording = *static_cast<bool*>(value);
        }
    }
    void releaseValue(void* value) override { delete static_cast<bool*>(value); }
};

// A text owned by the object: the base release leaves it alone; set has no
// effect.
class VersionProp : public HKPropInfoTemplate {
public:
    VersionProp() : HKPropInfoTemplate("Version", StringType::getType()) {}
    void* getValue(HKInterface* object) override {
        // The pointer leads into the string of the object. It must not be freed, and it holds only
        // until the string changes.
        return const_cast<char*>(settingsOf(object).version.c_str());
    }
};

class HeadersProp : public HKPropInfoTemplate {
public:
    HeadersProp() : HKPropInfoTemplate("Headers", StringVectorType::getType(), AccessGet) {}
    // Answers the address of the member itself, so the release after the conversion must leave it
    // alone.
    void* getValue(HKInterface* object) override { return &settingsOf(object).headers; }
    bool canContainHKInterfaces() const override { return false; }
};

class PropertyAccess : public hesktest::NoLeakedInterfaces {
protected:
    void SetUp() override {
        NoLeakedInterfaces::SetUp();
        m_class.addProperty(new RecordingProp());
        m_class.addProperty(new VersionProp());
        m_class.addProperty(new HeadersProp());
        m_object = new HKInterface(&m_settings, &m_class);
        // The object is a member of the fixture and not a heap object. The release in TearDown may
        // therefore end the interface but must not delete the settings.
        m_object->getReference();
    }
    void TearDown() override {
        m_object->freeReference();
        NoLeakedInterfaces::TearDown();
    }

    // The name must be registered, as the result of the lookup is dereferenced at once.
    HKPropInfo& property(const char* name) { return *m_class.findProperty(name); }

    HKClass m_class;
    Settings m_settings;
    HKInterface* m_object = nullptr;
};

TEST_F(PropertyAccess, BooleanValuesCrossThroughHeapCells) {
    HostValue value(property("Recording").getValueE(m_object));
    ASSERT_TRUE(value->isLogical());
    EXPECT_FALSE(value->firstLogical());
    HostValue on = hostValue(qvArray::logicalScalar(true));
    property("Recording").setValueE(m_object, on.get());
    EXPECT_TRUE(m_settings.recording);
    // No value leaves the setting as it was.
    HostValue empty = hostValue(qvArray());
    property("Recording").setValueE(m_object, empty.get());
    EXPECT_TRUE(m_settings.recording);
    EXPECT_EQ(property("Recording").getAccess() & HKPropInfo::AccessNotify,
              HKPropInfo::AccessNotify);
}

TEST_F(PropertyAccess, ValuesOwnedByTheObjectStayItsOwn) {
    HostValue version(property("Version").getValueE(m_object));
    EXPECT_EQ(version->toString(), "1.0");
    HostValue other = hostValue(qvArray::string("2.0"));
    // The property has no setValue of its own, so the call passes without an error and the version
    // stays "1.0".
    property("Version").setValueE(m_object, other.get());
    EXPECT_EQ(m_settings.version, "1.0");

    m_settings.headers.addElement("a.h");
    HostValue headers(property("Headers").getValueE(m_object));
    EXPECT_EQ(StringVector::fromKorlan(*headers).size(), 1u);
    // The list still has its one entry, so reading neither emptied nor released it.
    EXPECT_EQ(m_settings.headers.size(), 1u);
}

TEST_F(PropertyAccess, AccessAndConversionErrorsAreTheSystemsExceptions) {
    HostValue list = hostValue(qvArray::cell(0, 0));
    try {
        property("Headers").setValueE(m_object, list.get());
        FAIL() << "no exception";
    } catch (const ErrorIdException& error) {
        EXPECT_EQ(error.getId(), "hesk:property:notSettable");
    }
    HostValue text = hostValue(qvArray::string("yes"));
    // The text fails to convert to a bool, so setValue is not reached and the setting stays false.
    EXPECT_THROW(property("Recording").setValueE(m_object, text.get()), ErrorIdException);
    EXPECT_FALSE(m_settings.recording);
}

TEST_F(PropertyAccess, InterfaceQueryDefaultsToTheDataType) {
    EXPECT_FALSE(property("Recording").canContainHKInterfaces());
    // Headers gives this answer through its override, whereas Recording leaves it to its data
    // type.
    EXPECT_FALSE(property("Headers").canContainHKInterfaces());
    HKPropInfoTemplate table("Tables", QvArrayType::getKorlanArrayType());
    EXPECT_TRUE(table.canContainHKInterfaces());
    // The template used directly has no getValue of its own, which gives no value and so a null
    // host array.
    EXPECT_EQ(table.getValueE(m_object), nullptr);
}

} // namespace
