/*
 * Exercises VekBlockEntry, which maps block methods such as output and update to lists of
 * implementations and also holds properties, non-tunable parameter names, derived expressions and
 * work vectors. Most tests start from block() or validBlock(), change one thing and compare the
 * text from failureOf(), which is empty for a valid entry. Property setters are fed host arrays,
 * and raisedBy() captures the error of a rejected one; the tests then check that the earlier
 * contents survived. Implementations belong to methods, so getImplementation() stays null wherever
 * it is read here, before and after validation.
 */
#include "c/vekblockentrytestsupport.h"

#include "bindings/vekblockentrycos.h"
#include "c/cppimplementation.h"

#include <ivra/objectarray.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/structtype.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace block_test;

// Elements are placed by linear index, which runs down the columns. In a 2x2 cell, elements 0 and
// 1 are the two method names, and 2 and 3 are their implementations.
HostValue cell(std::size_t rows, std::size_t cols, std::vector<qvArray*> elements) {
    HostValue value(qvCreateCellMatrix(rows, cols));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        qvSetCell(value.get(), i, elements[i]);
    }
    return value;
}

// Wraps the implementation's existing peer, so a value read back later can be compared with
// getCOSI() by identity.
qvArray* objectOf(const CImplementation& impl) {
    return ivra::omCreateIVRAScalar(impl.getCOSI());
}

// Flattens the map into texts such as "output:a_output", in map order and then list order, so one
// comparison covers both which methods exist and what they hold. List pointers are dereferenced
// without a check, so the map may not contain a null list.
std::vector<std::string> methodsOf(const VekBlockEntry& entry) {
    std::vector<std::string> names;
    for (const auto& method : entry.getImplementations()) {
        for (const CImplementation* impl : *method.second) {
            names.push_back(std::string(VekBlockEntry::methodNameEnumToString(method.first)) + ":" +
                            impl->getName());
        }
    }
    return names;
}

TEST_F(BlockEntryTest, ANewEntryHasNothingToCallAndSaysSo) {
    Block const entry = Block::adopt(new VekBlockEntry());
    EXPECT_EQ(entry->getPriority(), 100);
    EXPECT_EQ(entry->getKey(), nullptr);
    EXPECT_EQ(entry->getImplementation(), nullptr);
    EXPECT_TRUE(entry->getSideEffects());
    EXPECT_TRUE(entry->getSideEffectsProperty());
    EXPECT_TRUE(entry->isC());
    EXPECT_TRUE(entry->isBlockEntry());
    EXPECT_TRUE(entry->getBlockProperties().empty());
    EXPECT_TRUE(entry->getImplementations().empty());
    EXPECT_STREQ(entry->getClassName(), "VekBlockEntry");
    EXPECT_STREQ(VekBlockEntry::getKorlanPackageClassName(), "ZMK.VekBlockEntry");
    EXPECT_TRUE(entry->getCOSI()->isA("ZMK.VekBlockEntry"));
    EXPECT_EQ(failureOf(*entry), "Ferrovane:vek:EmptyImplementationVector");
    // Read again because a validation has run in between: a failed one leaves no implementation
    // set on the entry either.
    EXPECT_EQ(entry->getImplementation(), nullptr);
    // The std::string makes this a comparison of contents, even if getName() returns a C string.
    EXPECT_EQ(VekBlockEntry::getBlockMethodNameEnum()->getName(),
              std::string("BlockMethodNameEnum"));
}

TEST_F(BlockEntryTest, AValidEntryLendsEachImplementationAndKeepsNone) {
    Block const entry = validBlock();
    // With a second method the validation has more than one implementation to go through, and the
    // entry still ends up with none set as its own.
    Impl const update = implementation("gain_update", {"dwork:state:int16**"});
    entry->addImplementation(VekBlockEntry::update, update.get());
    EXPECT_EQ(failureOf(*entry), "");
    EXPECT_EQ(entry->getImplementation(), nullptr);
}

TEST_F(BlockEntryTest, APropertyOfTheSameNameReplacesTheFirst) {
    Block const entry = block();
    entry->addBlockProperty("Gain", "2");
    BlockProperty* first = entry->findBlockProperty("Gain");
    // Adding a property of the same name makes the entry drop the first one. The extra reference
    // keeps that object alive until the test releases it below.
    first->getReference();
    entry->addBlockProperty("Gain", "3");
    EXPECT_EQ(entry->getBlockProperties().size(), 1U);
    EXPECT_EQ(entry->findBlockProperty("Gain")->getValueAsStdString(), "3");
    first->freeReference(); // the entry released its own
    HostValue const params(entry->getBlockParamsProp());
    ASSERT_TRUE(params);
    EXPECT_EQ(qvGetNumberOfElements(params.get()), 1U);
    HostValue const bad(qvCreateDoubleScalar(1));
    // The rejected value leaves the property that was already there, as the size check below
    // confirms.
    EXPECT_EQ(raisedBy([&] { entry->setBlockParamsProp(bad.get()); }).identifier,
              "Ferrovane:vek:InvalidParameterPropType");
    EXPECT_EQ(entry->getBlockProperties().size(), 1U);
}

TEST_F(BlockEntryTest, TheImplementationVectorReadsBackAsItWasSet) {
    Block const entry = block();
    Impl const a = implementation("a_output", {});
    Impl const b = implementation("b_output", {});
    // One row holds a method name and its implementation object.
    HostValue const one = cell(1, 2, {qvCreateString("output"), objectOf(*a)});
    entry->setImplementationVectorProp(one.get());
    EXPECT_EQ(methodsOf(*entry), (std::vector<std::string>{"output:a_output"}));
    HostValue const read(entry->getImplementationVectorProp());
    ASSERT_TRUE(read);
    EXPECT_EQ(qvGetM(read.get()), 1U);
    EXPECT_EQ(qvGetN(read.get()), 2U);
    // The returned text is a separate allocation and has to be released with qvFreeEx().
    char* name = qvArrayToString(qvGetCell(read.get(), 0));
    EXPECT_STREQ(name, "output");
    qvFreeEx(name);
    // The object read back has the same peer as the one passed in, so neither setting nor reading
    // the property copies the implementation.
    EXPECT_EQ(ivra::omGetArrayElement(qvGetCell(read.get(), 1), 0), a->getCOSI());

    entry->addImplementation(VekBlockEntry::output, b.get());
    HostValue const two(entry->getImplementationVectorProp());
    // A second implementation of the same method does not add a row. Both sit in one 2x1 object
    // array, which is why cell 1 is still the second column of the first row.
    const qvArray* both = qvGetCell(two.get(), 1);
    EXPECT_EQ(qvGetM(both), 2U);
    EXPECT_EQ(qvGetN(both), 1U);
    EXPECT_EQ(ivra::omGetArrayElement(both, 1), b->getCOSI());
    ASSERT_NE(entry->getImplementationVector("output"), nullptr);
    EXPECT_EQ(entry->getImplementationVector("output")->size(), 2U);
    // A method without implementations gives a null list, not an empty one, so callers have to
    // check before dereferencing.
    EXPECT_EQ(entry->getImplementationVector("update"), nullptr);
}

TEST_F(BlockEntryTest, ABadImplementationVectorLeavesTheOldOneAndAnEmptyOneClears) {
    Block const entry = block();
    Impl const kept = implementation("kept_output", {});
    Impl const other = implementation("other_update", {});
    // The entry starts with one known implementation. Most of the bad values below carry a
    // different one, so a value that was applied in part would show up in methodsOf().
    entry->addImplementation(VekBlockEntry::output, kept.get());
    struct Case {
        const char* name;
        std::function<HostValue()> value;
        std::string raised;
    } const cases[] = {
        {"one element", [] { return cell(1, 1, {qvCreateString("output")}); },
         "Ferrovane:vek:InvalidParameterImplType"},
        {"a name that is no text",
         [&] {
             return cell(1, 2, {qvCreateDoubleScalar(1), objectOf(*other)});
         },
         "Ferrovane:vek:InvalidParameterBlockMethodNameType"},
        {"a second row whose name is no text",
         [&] {
             // In column order this makes row one "update" with a valid object and row two the
             // number 1 with an object. The first row is acceptable, so this case shows that
             // nothing is stored until the whole value has been checked.
             return cell(2, 2,
                         {qvCreateString("update"), qvCreateDoubleScalar(1), objectOf(*other),
                          objectOf(*other)});
         },
         "Ferrovane:vek:InvalidParameterBlockMethodNameType"},
        {"a text that names no method",
         [&] {
             return cell(1, 2, {qvCreateString("start"), objectOf(*other)});
         },
         "Ferrovane:vek:InvalidPropertyValue"},
        {"implementations that are none",
         [&] {
             return cell(1, 2, {qvCreateString("update"), qvCreateDoubleScalar(1)});
         },
         "Ferrovane:vek:InvalidParameterImplType"},
        {"no cell", [] { return HostValue(qvCreateDoubleScalar(3)); },
         "Ferrovane:vek:InvalidParameterBlockMethodNameType"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostValue const value = c.value();
        EXPECT_EQ(raisedBy([&] { entry->setImplementationVectorProp(value.get()); }).identifier,
                  c.raised);
        EXPECT_EQ(methodsOf(*entry), (std::vector<std::string>{"output:kept_output"}));
    }
    // A null pointer is ignored and the old vector stays, whereas an empty cell clears it. After
    // clearing, the getter returns null rather than an empty cell.
    entry->setImplementationVectorProp(nullptr);
    EXPECT_EQ(methodsOf(*entry).size(), 1U);
    HostValue const empty(qvCreateCellMatrix(0, 0));
    entry->setImplementationVectorProp(empty.get());
    EXPECT_TRUE(entry->getImplementations().empty());
    EXPECT_EQ(entry->getImplementationVectorProp(), nullptr);
}

TEST_F(BlockEntryTest, NonTunableParameters) {
    Block const entry = block();
    HostValue const names =
        cell(1, 3, {qvCreateString("a"), qvCreateDoubleMatrix(0, 0), qvCreateString("b")});
    // The empty matrix in the middle is skipped without an error, so three elements give the two
    // names a and b.
    entry->setNonTunableParamsProp(names.get());
    EXPECT_EQ(entry->getNonTunableParams(), (std::vector<std::string>{"a", "b"}));
    std::vector<HostValue> bads;
    bads.push_back(HostValue(qvCreateDoubleScalar(5)));
    // The first element is a valid name, so this value would leave "c" behind if names were stored
    // as they are read. The list stays a, b.
    bads.push_back(cell(1, 2, {qvCreateString("c"), qvCreateDoubleScalar(5)}));
    for (const HostValue& bad : bads) {
        EXPECT_EQ(raisedBy([&] { entry->setNonTunableParamsProp(bad.get()); }).identifier,
                  "Ferrovane:vek:InvalidParamNameType");
        EXPECT_EQ(entry->getNonTunableParams(), (std::vector<std::string>{"a", "b"}));
    }
    // A bare text that is not wrapped in a cell is taken as a single name.
    HostValue const one(qvCreateString("k"));
    entry->setNonTunableParamsProp(one.get());
    EXPECT_EQ(entry->getNonTunableParams(), std::vector<std::string>{"k"});
    HostValue const read(entry->getNonTunableParamsProp());
    EXPECT_EQ(qvGetNumberOfElements(read.get()), 1U);
    Block const copy = Block::adopt(entry->getCopy());
    EXPECT_EQ(copy->getNonTunableParams(), std::vector<std::string>{"k"});
    // An empty numeric matrix is accepted as an empty list, although a numeric scalar was rejected
    // above. The getter then returns null.
    HostValue const empty(qvCreateDoubleMatrix(0, 0));
    entry->setNonTunableParamsProp(empty.get());
    EXPECT_TRUE(entry->getNonTunableParams().empty());
    EXPECT_EQ(entry->getNonTunableParamsProp(), nullptr);
}

TEST_F(BlockEntryTest, DerivedExpressions) {
    struct Case {
        std::vector<const char*> texts;
        std::string expected;
    } const cases[] = {
        {{"gain = <%Gain> * 2"}, ""},
        {{"ga in = 2"}, ""}, // spaces are removed everywhere
        {{"gain 2"}, "Ferrovane:vek:DerivedExprMissingLHS"},
        {{"ga-in = 2"}, "Ferrovane:vek:InvalidDerivedExprLHSName ga-in"},
        {{"=2"}, "Ferrovane:vek:InvalidDerivedExprLHSName "},
        {{"g = 1", "g = 2"}, "Ferrovane:vek:DuplicatDerivedExprLHS g"},
        {{"g = <%Gain> + <%Bias"}, "Ferrovane:vek:MissingTokenDerivedExpr <%Gain>+<%Bias <% >"},
        {{"state = 1"}, "Ferrovane:vek:DWorkAndDerivedExprLHSNameSame state"},
    };
    // Adding an expression reports nothing; problems surface at validation. Spaces go first, so
    // "ga in = 2" counts as gain=2 and the token message shows "<%Gain>+<%Bias". That message
    // lists the opening "<%" and the closing ">", the latter being absent after Bias. For "=2" the
    // reported name is empty, hence the trailing space in the expected text. The name "state"
    // collides with the work vector that validBlock() registers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.front());
        Block const entry = validBlock();
        for (const char* text : c.texts) {
            entry->addDerivedArg(text);
        }
        EXPECT_EQ(failureOf(*entry), c.expected);
    }
}

TEST_F(BlockEntryTest, TheDimensionsOfAWorkVectorComeFromADerivedName) {
    Block const entry = validBlock();
    // Index 0 is the work vector "state" from validBlock(). Its dimensions now depend on the name
    // "width", which nothing defines yet, so the entry becomes invalid until the derived
    // expression below supplies it. The second validation passes, so the earlier failure is not
    // remembered.
    static_cast<VekArgDWork*>(entry->getDWorkArgAtIndex(0))->setArgForDimInfo("width");
    EXPECT_EQ(failureOf(*entry), "Ferrovane:vek:InvalidArgForDimInfo width");
    entry->addDerivedArg("width = 4");
    EXPECT_EQ(failureOf(*entry), "");
}

TEST_F(BlockEntryTest, WorkVectorUse) {
    struct Case {
        const char* name;
        const char* registered; // type of the registered "state", null for none
        std::vector<std::string> implArgs;
        std::string expected;
    } const cases[] = {
        {"a pointer DWork passed as a pointer", "int16*", {"dwork:state:int16*"}, ""},
        {"a pointer DWork passed as a pointer to a pointer", "int16*", {"dwork:state:int16**"}, ""},
        {"a scalar DWork passed by value",
         "int16",
         {"dwork:state:int16"},
         "Ferrovane:vek:DWorkTypeMismatchPointerLevel state"},
        {"a pointer DWork passed by value",
         "int16*",
         {"dwork:state:int16"},
         "Ferrovane:vek:WrongImplArgType state"},
        {"an argument of the DWork's name that is none",
         "int16*",
         {"state:int16*"},
         "Ferrovane:vek:InvalidDWorkArgType state"},
        {"another base type",
         "int16*",
         {"dwork:state:int32*"},
         "Ferrovane:vek:TypeMismatchBaseType state"},
        {"a complex argument of a real DWork",
         "int16*",
         {"dwork:state:cint16*"},
         "Ferrovane:vek:DWorkTypeMismatchComplex state"},
        {"a DWork that nothing uses", "int16*", {}, "Ferrovane:vek:UnusedDWorkArg state"},
        {"a DWork used but not registered",
         nullptr,
         {"dwork:state:int16*"},
         "Ferrovane:vek:UnregisteredDWork state"},
        {"a fixed-point DWork",
         "fixdt(1,16,2^-3)*",
         {"dwork:state:fixdt(1,16,2^-3)*"},
         "Ferrovane:vek:FixptDWorkArg state"},
    };
    // The conceptual arguments and the output implementation stay the same, and just the work
    // vector varies. A registered int16* may be passed as int16* or int16**, but not by value. A
    // scalar registration fails even if the argument has the same type, and a fixed-point one
    // fails although both sides agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Block const entry = block();
        entry->addConceptualArg(typed("y1", "double", kOut).get());
        entry->addConceptualArg(typed("u1", "double").get());
        // Registration and use are checked in both directions: a null type here leaves an argument
        // that refers to an unregistered work vector, while an empty implArgs leaves a registered
        // one that nothing uses.
        if (c.registered != nullptr) {
            entry->addDWorkArg(dwork("state", c.registered).get());
        }
        // The texts read name:type, with a leading "dwork:" for a work vector argument. Passing u1
        // and y1 in all cases keeps the input and output in use, so failures concern the work
        // vector.
        std::vector<std::string> specs = {"u1:double", "y1:double*"};
        specs.insert(specs.end(), c.implArgs.begin(), c.implArgs.end());
        Impl const impl = implementation("gain_output", specs);
        entry->addImplementation(VekBlockEntry::output, impl.get());
        EXPECT_EQ(failureOf(*entry), c.expected);
        EXPECT_EQ(entry->getImplementation(), nullptr);
    }
}

TEST_F(BlockEntryTest, TwoWorkVectorsOfOneNameAndAWorkVectorReturned) {
    Block const twice = validBlock();
    // The second registration under the same name is accepted at this point; the clash is reported
    // by the validation.
    twice->addDWorkArg(dwork("state", "int16*").get());
    EXPECT_EQ(failureOf(*twice), "Ferrovane:vek:DWorkWithSameName state");

    Block const returned = validBlock();
    Impl const impl = implementation("gain_update", {});
    // The returned argument has a registered name and type, so the failure comes from its
    // position: a work vector cannot be the return argument.
    impl->setReturn(dwork("state", "int16*").get());
    returned->addImplementation(VekBlockEntry::update, impl.get());
    EXPECT_EQ(failureOf(*returned), "Ferrovane:vek:InvalidReturnArg");
}

// A block whose state is a structure {gain: double, hist: double*}, with an
// implementation argument that reads the field of `path`.
Block structBlock(const std::string& path, const char* argType) {
    using namespace EmbeddedTypeSystem;
    // The work vector is given a pointer to a clone of this structure, while the field further
    // down gets the original. The two types are separate objects with the same elements.
    auto* structure = new StructType();
    structure->addElement("gain", doubleType());
    structure->addElement("hist", pointerTo(doubleType()));
    Block entry = block();
    entry->addConceptualArg(typed("y1", "double", kOut).get());
    entry->addConceptualArg(typed("u1", "double").get());
    Ref<VekArg> const state = arg<VekArgDWork>("state", kIn, pointerTo(structure->clone()));
    entry->addDWorkArg(state.get());
    Impl const impl = implementation("gain_output", {"u1:double", "y1:double*"});
    Ref<VekArg> const field = typed("field", argType);
    // The path joins the work vector's name and one element with a dot, as in "state.gain". The
    // argument's own name stays "field", which is the name that failure messages show for it.
    field->setReferenceStructField(path);
    field->setReferenceStructType(structure);
    impl->addArgument(field.get());
    entry->addImplementation(VekBlockEntry::output, impl.get());
    return entry;
}

TEST_F(BlockEntryTest, StructureFieldPaths) {
    struct Case {
        const char* path;
        const char* argType;
        std::string expected;
    } const cases[] = {
        {"state.gain", "double", ""},
        {"state.hist", "double*", ""},
        {"other.gain", "double", "Ferrovane:vek:UnregisteredDWork other"},
        {"state.bias", "double", "Ferrovane:vek:InvalidStructField field bias"},
        {"state.hist", "single*", "Ferrovane:vek:ImplArgStructFieldTypeMismatch field"},
        {"state.gain", "cdouble", "Ferrovane:vek:MismatchedFieldComplexity field"},
    };
    // The double element fits a double argument and the double* element a double* one. With
    // "other.gain" the registered state goes unused as well, yet the unregistered name is what
    // gets reported. A differing base type and a differing complexity have separate identifiers,
    // so single* against double* and cdouble against double fail differently.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + std::string(" ") + c.argType);
        Block const entry = structBlock(c.path, c.argType);
        EXPECT_EQ(failureOf(*entry), c.expected);
    }
}

TEST_F(BlockEntryTest, CopiesAreDeepAndChecksumsCoverEveryPart) {
    Block const entry = validBlock();
    entry->addBlockProperty("Gain", "2");
    entry->setNonTunableParams({"Gain"});
    Block const copy = Block::adopt(entry->getCopy());
    EXPECT_TRUE(copy->getCOSI()->isA("ZMK.VekBlockEntry"));
    EXPECT_EQ(copy->getImplementation(), nullptr);
    EXPECT_TRUE(copy->compare(entry.get()));
    // Equal contents at different addresses show that the copy is deep: implementations and
    // properties are duplicated, not shared with the source.
    EXPECT_NE(copy->getImplementationVector("output")->front(),
              entry->getImplementationVector("output")->front());
    EXPECT_NE(copy->findBlockProperty("Gain"), entry->findBlockProperty("Gain"));

    // Applies one change to a fresh copy and tells whether it then differs from the entry. An
    // unchanged copy has already compared equal above, so a difference comes from that change, and
    // changes do not accumulate from call to call.
    const auto changed = [&](const std::function<void(VekBlockEntry&)>& change) {
        Block const other = Block::adopt(entry->getCopy());
        change(*other);
        return !other->compare(entry.get());
    };
    EXPECT_TRUE(changed([](VekBlockEntry& e) { e.addBlockProperty("Gain", "3"); }));
    EXPECT_TRUE(changed([](VekBlockEntry& e) { e.setNonTunableParams({}); }));
    EXPECT_TRUE(changed([](VekBlockEntry& e) {
        // The local handle is released when the lambda returns, before the comparison runs, so the
        // implementation has to be kept alive by the entry.
        Impl const more = implementation("more_terminate", {});
        e.addImplementation(VekBlockEntry::terminate, more.get());
    }));

    // The target starts out with different contents, so the assignment has to replace what was
    // there for the comparison to hold.
    Block assigned = block("Other");
    *assigned = *entry;
    EXPECT_TRUE(assigned->compare(entry.get()));
    EXPECT_TRUE(assigned->getCOSI()->isA("ZMK.VekBlockEntry"));
}

TEST_F(BlockEntryTest, TheC_PlusPlusSwitchReplacesEveryCImplementation) {
    Block const entry = validBlock();
    // This gives the entry a mix: a C implementation for output and a C++ one for update.
    Impl const cpp = Impl::adopt(new ZMK_CORE::CPPImplementation("already_cpp"));
    entry->addImplementation(VekBlockEntry::update, cpp.get());
    entry->enableNpopulateCPP();
    EXPECT_TRUE(entry->getImplementationVector("output")->front()->isCPP());
    // The same pointer shows that an implementation that is already C++ is left in place. The C
    // one for output is replaced by a C++ object that keeps the name gain_output.
    EXPECT_EQ(entry->getImplementationVector("update")->front(), cpp.get());
    EXPECT_STREQ(entry->getImplementationVector("output")->front()->getName(), "gain_output");
    EXPECT_EQ(entry->getImplementation(), nullptr);
}

} // namespace
