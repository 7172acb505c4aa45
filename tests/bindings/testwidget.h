// A small data-model family bound through the generic binding mechanism, as
// the library's own classes are: "ZMK.TestWidget" (texts, numbers, an
// enumeration, lists, overloaded methods, constructors with 0 to 2 inputs)
// and its subclass "ZMK.TestGadget", whose constructor replaces its base's
// peer and can be made to fail half-way. Objects count their lives.
#pragma once

#include "bindings/cosbinding.h"
#include <ondo_vek/base/peerref.h>
#include <ondo_vek/base/scriptpeer.h>

#include <ivra/cosscript.h>
#include <ivra/typedenumstringtype.h>
#include <libqv/qvarray.h>
#include <tv_services/diagnostic.h>
#include <tv_services/exception.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace widget_test {

// Both constructors raise the constructed tally and the destructor raises the destroyed one, so a
// constructor added later has to count as well or alive() drifts. Both also adopt a peer made for
// the new object, so a copy does not share the peer of its source.
class Widget {
public:
    // The numbers have a gap: 2 to 4 name no shape. They have to agree with the values that
    // getShapeEnum registers.
    enum Shape : int { SHAPE_ROUND = 0, SHAPE_SQUARE = 1, SHAPE_STAR = 5 };

    // The tallies are shared by the whole test program and are not reset between tests, so a test
    // compares alive() with an earlier reading and not with zero.
    static inline int constructed = 0;
    static inline int destroyed = 0;
    static int alive() { return constructed - destroyed; }

    explicit Widget(const char* name = nullptr, Shape shape = SHAPE_ROUND);
    Widget(const Widget& other);
    virtual ~Widget() { ++destroyed; }

    // The enumeration type, registered on first use.
    static ivra::COSDataTypePtr getShapeEnum() {
        // Looking the type up by name first makes repeated calls return the type already
        // registered, where createInstance would otherwise run again for the same name.
        if (ivra::COSDataTypePtr type = ivra::COSTypeRepository::getType("ZmkTestShapeEnum")) {
            return type;
        }
        auto type = ivra::TypedEnumStringType::createInstance(
            ivra::COSTypeRepository::getType("uint32 scalar"), "ZmkTestShapeEnum");
        // Position and value differ in this type: SHAPE_ROUND is added second but has the value 0,
        // and SHAPE_STAR is third with the value 5.
        type->addValue(1, "SHAPE_SQUARE");
        type->addValue(0, "SHAPE_ROUND");
        type->addValue(5, "SHAPE_STAR");
        return type;
    }

    // The pointer leads into m_name, so it holds only until the next setName or the end of the
    // object.
    const char* getName() const { return m_name.c_str(); }
    // The name "bad" raises a diagnostic that carries the name as its argument. The throw comes
    // before the assignment, so the old name survives. A null name is stored as empty text. The
    // constructor fills m_name directly and does not pass through this check.
    virtual void setName(const char* name) {
        if (name != nullptr && std::string(name) == "bad") {
            tvsvThrowIExceptionFromDiagnostic(tvsvCreateDiagnosticFromMessageID(
                tvsvMessageID("Ferrovane:vek", "TestBadName", {name})));
        }
        m_name = name != nullptr ? name : "";
    }
    Shape getShape() const { return m_shape; }
    virtual void setShape(Shape shape) { m_shape = shape; }
    int getCount() const { return m_count; }
    void setCount(int count) { m_count = count; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    double getScale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    char getMark() const { return m_mark; }
    void setMark(char mark) { m_mark = mark; }
    const std::vector<std::string>& getLabels() const { return m_labels; }
    void setLabels(const std::vector<std::string>& labels) { m_labels = labels; }
    // "any" values: the getter hands out a new array, the setter keeps a copy.
    qvArray* getDataProp() const { return m_hasData ? qvCreateArray(m_data) : nullptr; }
    // A null pointer and an empty array both clear the value, after which the getter returns null.
    // The flag is worked out first because the assignment below dereferences data only when it is
    // set.
    void setDataProp(qvArray* data) {
        m_hasData = data != nullptr && !data->isEmpty();
        m_data = m_hasData ? *data : qvArray();
    }

    // The call goes on to the virtual overload, so for a Gadget of power 3 it gives "gadget 3"
    // even though this method is not virtual.
    std::string describe() const { return describe(false); }
    virtual std::string describe(bool loud) const {
        return loud ? "WIDGET " + m_name : "widget " + m_name;
    }
    // With the initial scale of 1, scaled(2.5, 4) gives 10.
    double scaled(double factor, int times) const { return m_scale * factor * times; }
    // The partner is held through a PeerRef, while getPartner hands out the bare pointer that it
    // contains.
    void attach(Widget* partner) { m_partner.reset(partner); }
    Widget* getPartner() const { return m_partner.get(); }
    Widget* copy() const;

    ivra::COSInterface* getCOSI() const { return m_peer.get(); }
    void setCOSI(ivra::COSInterface* instance) { m_peer.set(instance); }
    // Replaces the peer by one that createPeer just made for this object.
    void adoptCOSI(ivra::COSInterface* created) { m_peer.adopt(created); }
    void getReference() { m_peer.addReference(); }
    void freeReference() { m_peer.releaseReference(); }

protected:
    // Protected so that the Gadget constructor can adopt a peer of its own class into the same
    // member; an object has one peer at a time.
    ZMK_CORE::ScriptPeer m_peer{"ZMK.TestWidget"};

private:
    std::string m_name;
    // Has no initial value here, so each constructor must set it.
    Shape m_shape;
    int m_count = 0;
    bool m_enabled = false;
    double m_scale = 1;
    char m_mark = '\0';
    std::vector<std::string> m_labels;
    // Tells whether m_data counts as a value; without it the getter would hand out an empty array
    // instead of null.
    bool m_hasData = false;
    qvArray m_data;
    // The copy constructor leaves this out, so a copy starts without a partner.
    ZMK_CORE::PeerRef<Widget> m_partner;
};

class Gadget : public Widget {
public:
    // Where the constructor throws: not at all, before it replaced the
    // base's peer, or after.
    enum Failure { NO_FAILURE = 0, FAIL_EARLY = 1, FAIL_LATE = 2 };

    explicit Gadget(int power = 0, Failure failure = NO_FAILURE);

    int getPower() const { return m_power; }
    void setPower(int power) { m_power = power; }
    // This override hides the overload without inputs for callers that hold a Gadget by its own
    // type; through a Widget reference, as in the binding of "describe", both remain reachable.
    std::string describe(bool loud) const override {
        return (loud ? "GADGET " : "gadget ") + std::to_string(m_power);
    }

private:
    int m_power;
};

// Declared early because the class mappings below name both bindings before their definitions.
class WidgetCOS;
class GadgetCOS;

} // namespace widget_test

ZMK_COS_ENUMERATION(widget_test::Widget::Shape, "ZmkTestShapeEnum");
ZMK_COS_BOUND_CLASS(widget_test::Widget, widget_test::WidgetCOS);
ZMK_COS_BOUND_CLASS(widget_test::Gadget, widget_test::GadgetCOS);

namespace widget_test {

class WidgetCOS : public ZMK_CORE::COSBinding<WidgetCOS, Widget> {
public:
    static constexpr const char* kClassName = "TestWidget";
    static constexpr const char* kDescription = "class TestWidget: a test widget.";

    void defineMembers(ivra::COSClassBuilder& builder) override {
        // The two "describe" overloads are bound through lambdas because the bare member name
        // would be ambiguous. "copy" wraps its result with PeerRef::adopt, which takes over the
        // creation reference of the new object. "Partner" has no setter here; scripts change it
        // through "attach".
        members(builder)
            .enumeration(&Widget::getShapeEnum)
            .superclass(qvHeterogeneousMixinClassName)
            .method(
                "describe", [](Widget& w) { return w.describe(); }, ivra::factory::Sealed)
            .method(
                "describe", [](Widget& w, bool loud) { return w.describe(loud); },
                ivra::factory::Sealed)
            .property("Name", &Widget::getName, &Widget::setName)
            .property("Shape", &Widget::getShape, &Widget::setShape)
            .property("Count", &Widget::getCount, &Widget::setCount)
            .property("Enabled", &Widget::isEnabled, &Widget::setEnabled)
            .property("Scale", &Widget::getScale, &Widget::setScale, 0x800)
            .property("Mark", &Widget::getMark, &Widget::setMark)
            .property("Labels", &Widget::getLabels, &Widget::setLabels)
            .property("Data", &Widget::getDataProp, &Widget::setDataProp, 0x800000)
            .readOnlyProperty("Partner", &Widget::getPartner)
            .method("scaled", &Widget::scaled)
            .method("attach", &Widget::attach)
            .method(
                "copy", [](Widget& w) { return ZMK_CORE::PeerRef<Widget>::adopt(w.copy()); },
                ivra::factory::Hidden)
            .staticMethod("shapeName",
                          [](Widget::Shape shape) {
                              // The downcast holds because getShapeEnum creates the type under
                              // this name as a TypedEnumStringType. For SHAPE_STAR the lookup uses
                              // the value 5, not the position.
                              auto type = std::static_pointer_cast<ivra::TypedEnumStringType>(
                                  Widget::getShapeEnum());
                              return std::string(type->getValueName(shape));
                          })
            .constructor<>()
            .constructor<const char*>([](const char* name) { return new Widget(name); })
            .constructor<const char*, Widget::Shape>()
            .methodName("polish");
    }
};

class GadgetCOS : public ZMK_CORE::COSBinding<GadgetCOS, Gadget, WidgetCOS> {
public:
    static constexpr const char* kClassName = "TestGadget";
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override {
        // Two constructor forms exist, with no inputs or with both numbers. The failure arrives as
        // a plain integer: 1 selects the early throw and 2 the late one.
        members(builder)
            .superclass()
            .property("Power", &Gadget::getPower, &Gadget::setPower)
            .constructor<>()
            .constructor<int, int>([](int power, int failure) {
                return new Gadget(power, static_cast<Gadget::Failure>(failure));
            });
    }
};

// Defined after the bindings because createPeer needs the complete WidgetCOS class.
inline Widget::Widget(const char* name, Shape shape) : m_name(name ? name : ""), m_shape(shape) {
    ++constructed;
    m_peer.adopt(WidgetCOS::createPeer(this));
}

inline Widget::Widget(const Widget& other)
    : m_name(other.m_name), m_shape(other.m_shape), m_count(other.m_count),
      m_enabled(other.m_enabled), m_scale(other.m_scale), m_mark(other.m_mark),
      m_labels(other.m_labels), m_hasData(other.m_hasData), m_data(other.m_data) {
    ++constructed;
    m_peer.adopt(WidgetCOS::createPeer(this));
}

// A new object whose creation reference goes to the caller.
inline Widget* Widget::copy() const {
    // Copies the Widget part only: called on a Gadget, it returns a plain Widget without the
    // power.
    return new Widget(*this);
}

// By the time this body runs, the Widget constructor has already adopted a TestWidget peer for the
// object.
inline Gadget::Gadget(int power, Failure failure) : Widget("gadget"), m_power(power) {
    // The Widget part is complete at this point, so a throw still runs its destructor and the
    // tallies balance. The peer that goes away with it is the base's.
    if (failure == FAIL_EARLY) {
        throw std::runtime_error("gadget failed early");
    }
    m_peer.adopt(GadgetCOS::createPeer(this));
    // Here m_peer already holds the TestGadget peer, so this throw exercises the release of the
    // replacement.
    if (failure == FAIL_LATE) {
        throw std::runtime_error("gadget failed late");
    }
}

// The diagnostic identifier that a statement raises ("" when none), and its
// first argument.
struct Raised {
    std::string identifier;
    std::string argument;
};
// Only tvsvIException is caught; another exception, such as the std::runtime_error of a failing
// Gadget, passes through to the caller. For setName("bad") the argument is "bad".
inline Raised raised(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const tvsvIException& e) {
        return {e.identifier(), e.arguments().empty() ? "" : e.arguments().front().text()};
    }
    return {};
}

// Checks that a test leaves no instance and no object behind.
class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scripts find the classes by name once they are registered, as the
        // package registration does for the library's classes.
        GadgetCOS::ensureClass();
        // Read after the registration, so that instances it may create belong to the starting
        // count and are not reported as left behind.
        m_instances = ivra::COSInterface::getLiveInstanceCount();
        m_widgets = Widget::alive();
    }
    // Runs after the locals of the test body are gone, so arrays held there have already let go of
    // their objects. A derived fixture that overrides SetUp or TearDown must call these versions
    // too.
    void TearDown() override {
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances);
        EXPECT_EQ(Widget::alive(), m_widgets);
    }

private:
    long m_instances = 0;
    int m_widgets = 0;
};

} // namespace widget_test
