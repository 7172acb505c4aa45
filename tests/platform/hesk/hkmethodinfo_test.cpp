/*
 * Drives HKMethodInfo::invokeMethodE with a scripted object. Host arrays go in, a signature is
 * chosen by their number, its argument types convert them, the body works on untyped slots, and
 * the result types turn the filled slots into host arrays. The fixture holds a class, one instance
 * and a host array for that instance, which call puts in front of the other inputs. Each test
 * supplies its body as a lambda, which reports the number of its results through produced. The
 * last test checks HKMethodSignature on its own.
 */
#include "hesktestsupport.h"

#include <hesk/erroridexception.h>
#include <hesk/hkclass.h>
#include <hesk/hkdatatypes.h>
#include <hesk/hkinterface.h>
#include <hesk/hkinterfaceptr.h>
#include <hesk/hkmethodinfo.h>
#include <hesk/hkmethodsignature.h>
#include <hesk/hktyperepository.h>
#include <hesk/stringvector.h>
#include <hesk/stringvectortype.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using hesktest::HostValue;
using hesktest::hostValue;

namespace {

// A small scripted object and its class, bound the way the control is:
// input 0 of every method is the object.
struct Counter {
    double total = 0;
    std::vector<std::string> log;
};

// Makes a new Counter behind each interface and deletes it again through its real type. The
// interface keeps a pointer to this class, so the class has to outlive its instances.
class CounterClass : public HKClass {
public:
    CounterClass() { setName("Counter", true); }
    HKInterface* createInstance() override { return new HKInterface(new Counter, this); }
    void destroyInstance(HKInterface* instance) override {
        delete static_cast<Counter*>(instance->getObject());
    }
};

using Body = std::function<void(const HKMethodSignature*, int, int&, void**, int, void**)>;

// Hands the call on to a stored function, so that a test can define the behaviour of a method
// where it is used.
class LambdaMethod : public HKMethodInfo {
public:
    LambdaMethod(const char* name, Body body) : HKMethodInfo(false), m_body(std::move(body)) {
        setName(name, true);
    }
    void invoke(const HKMethodSignature* signature, int nargout, int& produced, void** outputs,
                int nargin, void** inputs) override {
        m_body(signature, nargout, produced, outputs, nargin, inputs);
    }

private:
    Body m_body;
};

// Builds a signature from type names, in the order of the inputs and results. The object counts as
// an input, so the argument lists start with "handle". An unknown name throws while the signature
// is being built.
HKMethodSignature* signature(std::vector<const char*> arguments,
                             std::vector<const char*> results = {}) {
    auto* made = new HKMethodSignature();
    for (const char* argument : arguments) {
        made->addArgument(argument);
    }
    for (const char* result : results) {
        made->addReturnType(result);
    }
    return made;
}

// Valid only inside a body whose first argument type is "handle", because the slot then holds an
// HKInterface pointer.
Counter& counterOf(void** inputs) {
    return *static_cast<Counter*>(static_cast<HKInterface*>(inputs[0])->getObject());
}

class MethodCall : public hesktest::NoLeakedInterfaces {
protected:
    void SetUp() override {
        NoLeakedInterfaces::SetUp();
        // The class comes first, as the instance refers to it, and the host array comes last, as
        // it is made from the instance.
        m_class = std::make_unique<CounterClass>();
        m_instance = HKInterfacePtr(m_class->createInstance());
        m_self = HostValue(HKInterfaceType::getType()->toKorlan(m_instance.get()));
    }
    void TearDown() override {
        // Taken down in reverse order: the host array, then the reference that ends the Counter,
        // and the class last, since its destroyInstance is needed for that.
        m_self.reset();
        m_instance.reset();
        m_class.reset();
        NoLeakedInterfaces::TearDown();
    }

    // An empty list of signatures is allowed and gives a method that cannot be called. The method
    // is found by name later; the returned pointer is for tests that ask it directly.
    LambdaMethod* add(const char* name, std::vector<HKMethodSignature*> signatures, Body body) {
        auto* method = new LambdaMethod(name, std::move(body));
        for (HKMethodSignature* s : signatures) {
            method->addMethodSignature(s);
        }
        m_class->addMethod(method);
        return method;
    }

    // Calls `name` with the object and `extra` inputs; outputs are owned.
    int call(const char* name, int nargout, std::vector<HostValue>& outputs,
             std::vector<qvArray*> extra = {}) {
        std::vector<qvArray*> inputs{m_self.get()};
        inputs.insert(inputs.end(), extra.begin(), extra.end());
        // There is at least one slot, because a call that asks for no output may still give a
        // first one. Asking for 0 gives 1 slot, asking for 5 gives 5.
        std::vector<qvArray*> raw(static_cast<std::size_t>(std::max(nargout, 1)), nullptr);
        HKMethodInfo* method = m_class->findMethod(name);
        EXPECT_NE(method, nullptr) << name;
        const int produced = method->invokeMethodE(nargout, raw.data(),
                                                   static_cast<int>(inputs.size()), inputs.data());
        outputs.clear();
        // Every slot becomes an entry, null ones included, so the size of outputs follows the
        // slots and not the returned number. If the call throws, outputs keeps what it held
        // before.
        for (qvArray* output : raw) {
            outputs.emplace_back(output);
        }
        return produced;
    }

    Counter& counter() { return *static_cast<Counter*>(m_instance->getObject()); }

    std::unique_ptr<CounterClass> m_class;
    HKInterfacePtr m_instance;
    HostValue m_self;
};

TEST_F(MethodCall, InputsArriveConvertedByTheirArgumentTypes) {
    add("add", {signature({"handle", "double", "string", "bool"})},
        [](const HKMethodSignature*, int, int&, void**, int nargin, void** inputs) {
            // The object counts too: one handle and three further inputs. On failure this leaves
            // only the lambda, not the test.
            ASSERT_EQ(nargin, 4);
            Counter& c = counterOf(inputs);
            c.total += *static_cast<double*>(inputs[1]);
            c.log.push_back(static_cast<const char*>(inputs[2]));
            c.log.push_back(*static_cast<bool*>(inputs[3]) ? "yes" : "no");
        });
    std::vector<HostValue> outputs;
    HostValue amount = hostValue(qvArray::doubleScalar(2.5));
    HostValue label = hostValue(qvArray::string("first"));
    HostValue flag = hostValue(qvArray::logicalScalar(true));
    // The body never sets produced, so the call answers 0, yet outputs still has its one slot,
    // holding null.
    EXPECT_EQ(call("add", 0, outputs, {amount.get(), label.get(), flag.get()}), 0);
    EXPECT_EQ(counter().total, 2.5);
    EXPECT_EQ(counter().log, (std::vector<std::string>{"first", "yes"}));
    EXPECT_EQ(outputs[0], nullptr);
}

TEST_F(MethodCall, ResultsBecomeHostValuesOfTheirResultTypes) {
    add("results", {signature({"handle"}, {"bool", "int32", "string", "StringVector", "handle"})},
        [this](const HKMethodSignature*, int, int& produced, void** outputs, int, void**) {
            const bool flag = true;
            const std::int32_t number = 42;
            // The slots get copies made by the data types rather than the addresses of the locals,
            // which end with the body. The StringVector below is a new object for the same reason.
            outputs[0] = BooleanDataType::getType()->copyValue(&flag);
            outputs[1] = HKTypeRepository::getType("int32", true)->copyValue(&number);
            outputs[2] = StringType::getType()->copyValue("text");
            auto* list = new StringVector();
            list->addElement("a.h");
            outputs[3] = list;
            // The handle is passed as a plain pointer without an extra reference; the fixture
            // keeps the instance alive.
            outputs[4] = m_instance.get();
            produced = 5;
        });
    std::vector<HostValue> outputs;
    EXPECT_EQ(call("results", 5, outputs), 5);
    EXPECT_TRUE(outputs[0]->isLogical());
    EXPECT_TRUE(outputs[0]->firstLogical());
    EXPECT_EQ(outputs[1]->classID(), qvINT32_CLASS);
    EXPECT_EQ(outputs[1]->numberAt(0), 42);
    EXPECT_EQ(outputs[2]->toString(), "text");
    EXPECT_EQ(StringVector::fromKorlan(*outputs[3]).size(), 1u);
    // The returned handle must equal the host array that SetUp made for the same instance.
    EXPECT_TRUE(outputs[4]->isEqual(*m_self, false));
}

TEST_F(MethodCall, OnlyRequestedOutputsReachTheCaller) {
    add("pair", {signature({"handle"}, {"bool", "string"})},
        [](const HKMethodSignature*, int nargout, int& produced, void** outputs, int, void**) {
            const bool flag = false;
            outputs[0] = BooleanDataType::getType()->copyValue(&flag);
            produced = 1;
            // Fills the second slot whatever was asked: the call releases it.
            outputs[1] = StringType::getType()->copyValue("unused");
            // The reported number follows the request, though the second slot is filled either
            // way.
            if (nargout >= 2) {
                produced = 2;
            }
        });
    std::vector<HostValue> outputs;
    EXPECT_EQ(call("pair", 1, outputs), 1);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_FALSE(outputs[0]->firstLogical());
    EXPECT_EQ(call("pair", 2, outputs), 2);
    EXPECT_EQ(outputs[1]->toString(), "unused");
    // With no output asked for, the first one is still given (the answer).
    EXPECT_EQ(call("pair", 0, outputs), 1);
    EXPECT_NE(outputs[0], nullptr);
}

TEST_F(MethodCall, EmptySlotsGiveNullOutputs) {
    // The body reports one result without touching its slot. For this to give a null output, the
    // slots must be null when the body starts.
    add("nothing", {signature({"handle"}, {"qvArray"})},
        [](const HKMethodSignature*, int, int& produced, void**, int, void**) { produced = 1; });
    std::vector<HostValue> outputs;
    EXPECT_EQ(call("nothing", 1, outputs), 1);
    EXPECT_EQ(outputs[0], nullptr);
}

TEST_F(MethodCall, SignatureIsChosenByTheNumberOfInputs) {
    std::vector<int> seen;
    LambdaMethod* method =
        add("overloaded",
            {signature({"handle", "string", "string"}),
             signature({"handle", "string", "string", "double"}),
             signature({"handle", "string", "string", "double", "double"})},
            [&seen](const HKMethodSignature* chosen, int, int&, void**, int nargin, void**) {
                // Packs two numbers into one: 33 is the signature of three arguments with three
                // inputs, 31 the same signature with the object alone, and 56 the signature of
                // five arguments with six inputs.
                seen.push_back(chosen->getNumArguments() * 10 + nargin);
            });
    std::vector<HostValue> outputs;
    HostValue text = hostValue(qvArray::string("t"));
    HostValue number = hostValue(qvArray::doubleScalar(1));
    call("overloaded", 0, outputs, {text.get(), text.get()});
    call("overloaded", 0, outputs, {text.get(), text.get(), number.get()});
    call("overloaded", 0, outputs, {text.get(), text.get(), number.get(), number.get()});
    // Fewer inputs than any signature: the first that takes more; more
    // inputs than any: the widest, with the extra ones as host arrays.
    call("overloaded", 0, outputs, {});
    call("overloaded", 0, outputs,
         {text.get(), text.get(), number.get(), number.get(), number.get()});
    EXPECT_EQ(seen, (std::vector<int>{33, 44, 55, 31, 56}));
    // The number includes the object, so 4 stands for the handle, two strings and one double.
    EXPECT_EQ(method->chooseSignature(4)->getNumArguments(), 4);
}

TEST_F(MethodCall, ExtraInputsArriveAsTheHostArraysThemselves) {
    add("count", {signature({"handle"})},
        [](const HKMethodSignature*, int, int&, void**, int nargin, void** inputs) {
            ASSERT_EQ(nargin, 2);
            // The signature covers only the object, so this slot holds the host array itself. A
            // body must not read it as a converted double.
            EXPECT_EQ(static_cast<qvArray*>(inputs[1])->numberAt(0), 7);
        });
    std::vector<HostValue> outputs;
    HostValue extra = hostValue(qvArray::doubleScalar(7));
    call("count", 0, outputs, {extra.get()});
}

TEST_F(MethodCall, ConversionErrorsAreTheSystemsExceptionAndReachNoBody) {
    bool called = false;
    add("add", {signature({"handle", "double", "string"})},
        [&called](const HKMethodSignature*, int, int&, void**, int, void**) { called = true; });
    std::vector<HostValue> outputs;
    HostValue good = hostValue(qvArray::string("ok"));
    HostValue bad = hostValue(qvArray::string("not a number"));
    try {
        call("add", 0, outputs, {bad.get(), good.get()});
        FAIL() << "no exception";
    } catch (const tvsvHESKException& error) {
        // Caught here by the type tvsvHESKException and below as ErrorIdException, so conversion
        // errors have to suit both handlers.
        EXPECT_EQ(error.identifier(), "hesk:convert:expectedDouble");
    }
    EXPECT_FALSE(called);

    HostValue number = hostValue(qvArray::doubleScalar(1));
    HostValue notText = hostValue(qvArray::doubleScalar(2));
    // The number converts before the second input fails, so a converted value already exists when
    // the error leaves the call.
    EXPECT_THROW(call("add", 0, outputs, {number.get(), notText.get()}), ErrorIdException);
    EXPECT_FALSE(called);
}

TEST_F(MethodCall, ErrorsOfTheBodyPassUnchangedAndInputsAreReleased) {
    add("fail", {signature({"handle", "string"}, {"StringVector"})},
        [](const HKMethodSignature*, int, int&, void** outputs, int, void**) {
            // The slot is filled before the throw while produced is still 0, so the number of
            // results cannot tell which slots hold a value.
            outputs[0] = new StringVector();
            throw std::runtime_error("body failed");
        });
    std::vector<HostValue> outputs;
    HostValue text = hostValue(qvArray::string("t"));
    EXPECT_THROW(call("fail", 1, outputs, {text.get()}), std::runtime_error);
}

TEST_F(MethodCall, MethodWithoutSignatureCannotBeCalled) {
    // With no signature there are no types to convert by, so the call must throw before it gets to
    // the body.
    add("bare", {}, [](const HKMethodSignature*, int, int&, void**, int, void**) {});
    std::vector<HostValue> outputs;
    EXPECT_THROW(call("bare", 0, outputs), ErrorIdException);
}

TEST(HKMethodSignatureTest, UnknownTypeNameIsRefused) {
    HKMethodSignature made;
    // Names are looked up when they are added, so a wrong name shows up while the method is being
    // described and not at its first call.
    EXPECT_THROW(made.addArgument("nosuchtype"), ErrorIdException);
    EXPECT_THROW(made.addReturnType("nosuchtype"), ErrorIdException);
    made.addArgument(StringType::getType(), "name");
    // The refused name left no argument behind, so only the one added by type counts.
    EXPECT_EQ(made.getNumArguments(), 1);
    EXPECT_STREQ(made.getArgumentName(0), "name");
    // An index past the end answers null instead of throwing.
    EXPECT_EQ(made.getArgumentType(1), nullptr);
    EXPECT_EQ(made.getReturnType(0), nullptr);
}

} // namespace
