// Hand-written class descriptions for the class object system's tests: a
// counter class "Test.Counter" with a number, a hidden label and a read-only
// total, methods with two forms, a static method and a name-only method, and
// a subclass "Test.BigCounter". Bound objects count their lives.
#pragma once

#include <ivra/cosclass.h>
#include <ivra/cosclassbuilder.h>
#include <ivra/coserrors.h>
#include <ivra/cospackage.h>
#include <ivra/handleclassinfo.h>
#include <ivra/ivramethod.h>
#include <ivra/objectarray.h>
#include <ivra/propertyimpl.h>
#include <libqv/qvarray.h>
#include <tv_services/exception.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ivra_test {

// The constructor and destructor keep lives equal to the Counters now alive, while destructions
// only grows, so a test can see that an object died even when another was made meanwhile. The
// destructor is virtual because a BigCounter is held as a Counter* and must be destroyed fully
// through that type.
struct Counter {
    static inline int lives = 0;
    static inline int destructions = 0;
    Counter() { ++lives; }
    virtual ~Counter() {
        --lives;
        ++destructions;
    }
    int value = 0;
    std::string label = "none";
};

// The base constructor and destructor do the counting, so one BigCounter adds one to lives, not
// two.
struct BigCounter : Counter {
    int limit = 100;
};

// The diagnostic identifier that a statement raises ("" when none).
inline std::string raisedIdentifier(const std::function<void()>& statement) {
    // Only a tvsvIException is turned into an identifier. Another exception, such as the
    // std::runtime_error from CounterConstructor, passes through to the calling test.
    try {
        statement();
    } catch (const tvsvIException& e) {
        return e.identifier();
    }
    return "";
}

// Gives null for a null instance without looking anything up. The cast fits because
// CounterConstructor binds its object as a Counter*, even when it made a BigCounter.
inline Counter* counterOf(ivra::COSInterface* instance) {
    return instance == nullptr ? nullptr
                               : static_cast<Counter*>(instance->getBoundObject("Test.Counter"));
}

// The pointer to member selects which int is read, so one class can serve several properties.
// CounterInfo passes &Counter::value for both Value and Total, which therefore show the same
// number.
class NumberGetter : public ivra::factory::impl::Getter {
public:
    explicit NumberGetter(int Counter::*field) : m_field(field) {}
    const char* getTypeName() const override { return "int32 scalar"; }
    ivra::TypedValue getValue(ivra::COSInterface* self) const override {
        Counter* counter = counterOf(self);
        // counterOf can return null, so the pointer is checked before m_field is applied to it.
        ivra::factory::impl::validateSelfPointer(counter);
        return ivra::TypedValue::ofNumber(ivra::COSTypeRepository::getType("int32 scalar"),
                                          counter->*m_field);
    }
    // A number value carries no array made by getValue, so there is nothing to free, unlike in
    // LabelGetter.
    void releaseValue(ivra::TypedValue&) const override {}
    ivra::Enumeration<ivra::COSInterface*>
    interfacesOfValue(const ivra::TypedValue& value) const override {
        return ivra::factory::impl::interfacesOfValue(value);
    }

private:
    int Counter::*m_field;
};

class NumberSetter : public ivra::factory::impl::Setter {
public:
    const char* getTypeName() const override { return "int32 scalar"; }
    void setValue(ivra::COSInterface* self, qvArray* value) const override {
        // The conversion has already rounded and limited the number to the int32 range (2.5 gives
        // 3, 1e12 gives 2147483647), so the cast to int loses nothing.
        counterOf(self)->value = static_cast<int>(
            ivra::COSTypeRepository::getType("int32 scalar")->convertFromAny(value));
    }
};

// Each getValue creates a new string array from the label, and releaseValue destroys it. Whoever
// reads the property has to pair the two calls; later changes to the label do not reach an array
// already handed out.
class LabelGetter : public ivra::factory::impl::Getter {
public:
    const char* getTypeName() const override { return "char"; }
    ivra::TypedValue getValue(ivra::COSInterface* self) const override {
        return ivra::TypedValue::ofArray(qvCreateString(counterOf(self)->label.c_str()));
    }
    void releaseValue(ivra::TypedValue& value) const override {
        ++releases;
        qvDestroyArray(value.getArray());
    }
    ivra::Enumeration<ivra::COSInterface*>
    interfacesOfValue(const ivra::TypedValue& value) const override {
        return ivra::factory::impl::interfacesOfValue(value);
    }
    // Shared by all LabelGetter objects and not reset here, so a test should compare it with the
    // count it saw before its own reads.
    static inline int releases = 0;
};

class LabelSetter : public ivra::factory::impl::Setter {
public:
    const char* getTypeName() const override { return "char"; }
    void setValue(ivra::COSInterface* self, qvArray* value) const override {
        // The label is a std::string with its own copy of the text, so it does not depend on the
        // array after this call.
        counterOf(self)->label = value->toString();
    }
};

// An invoker from a function of the call's inputs to its result.
class FunctionInvoker : public ivra::factory::impl::Invoker {
public:
    using Function = std::function<qvArray*(int nrhs, qvArray* const* prhs)>;
    explicit FunctionInvoker(Function function) : m_function(std::move(function)) {}
    // A null result means that the body returned nothing: nlhs and plhs then keep what the caller
    // put there. Otherwise the array goes into plhs[0] and passes to the caller.
    void invoke(int& nlhs, qvArray** plhs, int nrhs, qvArray* const* prhs) override {
        qvArray* result = m_function(nrhs, prhs);
        if (result != nullptr) {
            plhs[0] = result;
            nlhs = 1;
        }
    }

private:
    Function m_function;
};

// A constructor that binds a new Counter (or BigCounter), optionally starting
// from a number; `fail` makes it throw after it bound the object.
class CounterConstructor : public ivra::COSMethodInfo {
public:
    // One object describes one form of the constructor. Any positive count of inputs declares the
    // single number p1, so a class that accepts both forms registers two objects, as CounterInfo
    // does.
    CounterConstructor(const ivra::COSClassBuilder& builder, int inputs, bool big)
        : m_name(builder.getClassName()), m_typeId(builder.getTypeId()), m_big(big),
          m_signature(ivra::COSMethodSignature::createMethodSignature()) {
        if (inputs > 0) {
            m_signature->addInput("int32 scalar", "p1");
        }
        m_signature->addOutput(builder.getFullClassName(), "obj");
    }
    const char* getName() const override { return m_name.c_str(); }
    const ivra::COSMethodSignature* getSignature() const override { return m_signature.get(); }
    void invoke(int& nlhs, qvArray** plhs, int nrhs, qvArray* const* prhs) override {
        nlhs = 1;
        // The instance must already exist in plhs[0]; this method only attaches a Counter to it.
        ivra::COSInterface* instance = ivra::omGetArrayElement(plhs[0], 0);
        // An instance that already has an object for this type keeps it, and a starting number is
        // then ignored. Without this check a second call would bind a new Counter over the first.
        if (instance->getBoundObject(m_typeId) != nullptr) {
            return;
        }
        Counter* counter = m_big ? new BigCounter() : new Counter();
        // Binding comes before the number is examined, so a start of -1 throws while the new
        // Counter is already attached to the instance. LeakCheck can then show whether that
        // half-built instance is cleaned up.
        instance->setBoundObject(m_typeId, counter);
        if (nrhs > 0) {
            counter->value = static_cast<int>(prhs[0]->numberAt(0));
            if (counter->value < 0) {
                throw std::runtime_error("negative start");
            }
        }
    }

private:
    std::string m_name;
    ivra::COSTypeId m_typeId;
    bool m_big;
    std::unique_ptr<ivra::COSMethodSignature> m_signature;
};

class CounterInfo : public ivra::factory::HandleClassInfo<Counter, 0> {
public:
    CounterInfo() : HandleClassInfo("Counter", "a counter") {}

    // Counts the calls of defineMembers, which lets a test see how often the class was built.
    static inline int definitions = 0;

    void defineMembers(ivra::COSClassBuilder& builder) override {
        ++definitions;
        builder.addSuperclass("handle", true, false, true);
        builder.addProperty(new ivra::factory::impl::PropertyImpl(
            "Value", new NumberGetter(&Counter::value), new NumberSetter(), 0));
        builder.addProperty(new ivra::factory::impl::PropertyImpl("Label", new LabelGetter(),
                                                                  new LabelSetter(), 0x800));
        // Total has no setter, which makes it read-only; it still follows each change of Value
        // because both read the same field.
        builder.addProperty(new ivra::factory::impl::PropertyImpl(
            "Total", new NumberGetter(&Counter::value), nullptr, 0));
        // The two add methods share a name and differ in their second input, a number here and
        // text below. The number is cut to an int before it is added: with value 5, adding 2.9
        // gives 7.
        addMethod(builder, "add", {"Test.Counter", "double scalar"}, [](int, qvArray* const* prhs) {
            Counter* counter = counterOf(ivra::omGetArrayElement(prhs[0], 0));
            ivra::factory::impl::validateSelfPointer(counter);
            counter->value += static_cast<int>(prhs[1]->numberAt(0));
            return qvCreateDoubleScalar(counter->value);
        });
        addMethod(
            builder, "add", {"Test.Counter", "char"},
            [](int, qvArray* const* prhs) {
                Counter* counter = counterOf(ivra::omGetArrayElement(prhs[0], 0));
                ivra::factory::impl::validateSelfPointer(counter);
                counter->label += prhs[1]->toString();
                return qvCreateString(counter->label.c_str());
            },
            ivra::factory::Sealed);
        // A static method gets no object, so prhs[0] is the argument itself: 3 gives 6.
        addMethod(
            builder, "twice", {"double scalar"},
            [](int, qvArray* const* prhs) {
                return qvCreateDoubleScalar(2 * prhs[0]->numberAt(0));
            },
            ivra::factory::Static);
        // Only the name is registered, with neither signature nor invoker.
        builder.addMethodName("describe", 0, 0);
        builder.addMethod(new CounterConstructor(builder, 0, false));
        builder.addMethod(new CounterConstructor(builder, 1, false));
    }

    // Builds the method completely, signature first and then invoker, before handing it to the
    // builder. The inputs must list the object first unless the method is static.
    static void addMethod(ivra::COSClassBuilder& builder, const char* name,
                          const std::vector<std::string>& inputs, FunctionInvoker::Function body,
                          ivra::factory::MethodAttributes attributes = {}) {
        auto* method = new ivra::factory::impl::MethodImpl(name, attributes, "");
        bool const isStatic = attributes.has(ivra::factory::Static);
        // The last argument comes from the Static attribute, so add is declared with an object as
        // its first input and twice without one.
        method->setSignature(
            ivra::factory::impl::Invoker::createSignature("", "double scalar", inputs, !isStatic));
        method->setInvoker(std::make_unique<FunctionInvoker>(std::move(body)));
        builder.addMethod(method);
    }
};

// Binds the same C++ type as CounterInfo and adds only a constructor; the properties and other
// methods come from the superclass Test.Counter.
class BigCounterInfo : public ivra::factory::HandleClassInfo<Counter, 0> {
public:
    BigCounterInfo() : HandleClassInfo("BigCounter", "") {}
    void defineMembers(ivra::COSClassBuilder& builder) override {
        builder.addSuperclass("Test.Counter", true, false, true);
        builder.addMethod(new CounterConstructor(builder, 0, true));
    }
};

// The test package "Test" with both classes, added once per process.
class TestPackage : public ivra::COSPackageInfo {
public:
    const char* getName() const override { return "Test"; }
    bool addClasses(ivra::COSPackageBuilder& builder) override {
        // Counts how often the package was asked for its classes.
        ++loads;
        builder.addClass(&counterInfo());
        return builder.addClass(&bigCounterInfo());
    }
    // The object is created at the first call and deliberately not deleted, so the pointer given
    // to the builder stays valid even while other static objects are destroyed at exit.
    static CounterInfo& counterInfo() {
        static CounterInfo* info = new CounterInfo();
        return *info;
    }
    static BigCounterInfo& bigCounterInfo() {
        static BigCounterInfo* info = new BigCounterInfo();
        return *info;
    }
    static TestPackage& instance() {
        static TestPackage* package = new TestPackage();
        return *package;
    }
    static inline int loads = 0;
};

// Runs before each LeakCheck test, but passes the same TestPackage object each time.
inline void addTestPackage() {
    ivra::COSPackage::addPackage(&TestPackage::instance());
}

// Checks that a test leaves no instance and no bound object behind.
class LeakCheck : public ::testing::Test {
protected:
    void SetUp() override {
        addTestPackage();
        // The baselines are taken after the package is added, so instances made by adding it are
        // not blamed on the test. A derived fixture that overrides SetUp must call this one, or
        // both baselines stay 0.
        m_instances = ivra::COSInterface::getLiveInstanceCount();
        m_counters = Counter::lives;
    }
    void TearDown() override {
        // Comparing with the baselines, not with zero, keeps leftovers of earlier tests from
        // failing this one. Locals of the test body are gone by now, but members of a derived
        // fixture are still alive and must be released first.
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances);
        EXPECT_EQ(Counter::lives, m_counters);
    }

private:
    long m_instances = 0;
    int m_counters = 0;
};

} // namespace ivra_test
