/*
 * Tests CImplementation, the description of a C function with a return, arguments and an optional
 * map that packs conceptual arguments into structure fields. Helpers build arguments from short
 * texts such as "u1:int16*" and assemble implementations from them, with reference-counted objects
 * held in smart pointers. The tests then cover the index maps between implementation and
 * conceptual arguments, the specification and script texts, validation, the script-facing
 * properties, checksum and hardware checks, and cloning. Order matters for the index maps: the
 * packing map is set first, then the maps are built, and only a refresh brings in later changes.
 */
#include "base/vekcontrol.h"
#include "c/cimplementation.h"

#include "base/argument.h"
#include "base/impltestsupport.h"
#include "base/vekarg.h"
#include "base/vekargdwork.h"
#include "base/vekargnumeric.h"
#include "base/vektypenamecreators.h"
#include "bindings/cimplementationcos.h"

#include <ivra/objectarray.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <libqv/qvarray.h>
#include <ondo/assert.h>
#include <ondo/type.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using impl_test::raisedBy;
using ZMK_CORE::Argument;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArg;

// Gives up one reference instead of deleting, since an implementation may still hold the same
// object when a smart pointer lets go of it.
template <class T> struct Release {
    void operator()(T* object) const { object->freeReference(); }
};
template <class T> using Ptr = std::unique_ptr<T, Release<T>>;

using Owned = std::unique_ptr<qvArray, void (*)(qvArray*)>;
// For arrays handed over by raw pointer that the caller must destroy, as with the property getters
// used below. A null pointer is fine, because unique_ptr does not call its deleter for null.
Owned own(qvArray* array) {
    return Owned(array, qvDestroyArray);
}

qvArray text(const char* value) {
    return qvArray::string(value);
}

// A named argument of a type text; "name:const" makes a numeric constant.
Ptr<VekArg> arg(const std::string& spec) {
    // Without a colon, find() returns npos and substr(0, npos) yields the whole text, so "u1" is
    // an int16 named u1. "u1:int16*" splits into the name u1 and the type int16*, and "k:const"
    // makes an int16 constant named k.
    std::size_t const colon = spec.find(':');
    std::string const name = spec.substr(0, colon);
    std::string const type = colon == std::string::npos ? "int16" : spec.substr(colon + 1);
    VekArg* made = type == "const"
                       ? ZMK_CORE::createVekConstantArgFromTypeString(name, "int16", 3, 0)
                       : ZMK_CORE::createVekArgFromTypeString(name, type);
    // Records a failure but does not stop, so a bad type text yields an empty pointer and the
    // message names the spec.
    EXPECT_NE(made, nullptr) << spec;
    return Ptr<VekArg>(made);
}

// Conceptual and state-work arguments of an entry, which the entry keeps.
struct Arguments {
    // The two vectors run in parallel: this one holds the references, the other has the raw
    // pointer form that the map functions take. Growing this vector moves only the smart pointers,
    // so the raw ones stay valid as long as the struct lives.
    std::vector<Ptr<VekArg>> owned;
    std::vector<VekArg*> pointers;

    explicit Arguments(const std::vector<std::string>& specs) {
        for (const std::string& spec : specs) {
            owned.push_back(arg(spec));
            pointers.push_back(owned.back().get());
        }
    }
};

// Builds an implementation named fcn. A null return spec leaves it without a return, which several
// tests use as a case of its own.
Ptr<CImplementation> implementation(const char* returnSpec, const std::vector<std::string>& args) {
    Ptr<CImplementation> impl(new CImplementation("fcn", "fcn.h", "fcn.c"));
    if (returnSpec != nullptr) {
        Ptr<VekArg> const ret = arg(returnSpec);
        // createVekArgFromTypeString() is given no direction, so the argument is marked as output
        // before it becomes the return.
        ret->setIOType(Argument::ZMK_IO_OUTPUT);
        impl->setReturn(ret.get());
    }
    for (const std::string& spec : args) {
        // The temporary drops its reference at the end of this statement, so the implementation
        // has to keep its own hold on the argument. The return above works the same way when its
        // block ends.
        impl->addArgument(arg(spec).get());
    }
    return impl;
}

// Takes the map by value because the setter wants a pointer to a modifiable array. An empty
// qvArray passed here arrives as an empty array, not as a null pointer, and the setter treats the
// two differently.
void setStructFieldMap(CImplementation& impl, qvArray map) {
    impl.setStructPackingMapProp(&map);
}

// Builds one key with its pairs, field name first and conceptual argument second: packing("s",
// {"a", "u1"}) gives {'s', {'a', 'u1'}}.
qvArray packing(const char* key, const std::vector<const char*>& fieldsAndNames) {
    std::vector<qvArray> pairs;
    for (const char* t : fieldsAndNames) {
        pairs.push_back(text(t));
    }
    return qvArray::cellRow({text(key), qvArray::cellRow(std::move(pairs))});
}

class CImplementationTest : public impl_test::NoLeakedPeers {};

TEST_F(CImplementationTest, ArgumentMapsTieImplementationToConceptualArguments) {
    struct Case {
        const char* what;
        std::vector<std::string> conceptual;
        const char* returnSpec;
        // Positions in this list, counted from 0 without the return, are the implementation
        // argument indices used in the expectations.
        std::vector<std::string> implArgs;
        qvArray structFieldMap;
        std::vector<std::string> dwork;
        // Conceptual index of the return, or -1 when no conceptual argument has its name, as with
        // the return y9 beside the lone argument u1.
        int returnIndex;
        // One list of conceptual indices for each implementation argument, {-1} when it matches
        // none. With s packing u1 and u2 and standing before u1, s gets {1, 2}; u1 is then already
        // used and its own argument gets {-1}.
        std::vector<std::list<int>> lists;
        // One entry for each conceptual argument: the implementation argument that carries it, or
        // -1. The last match wins: with u1 passed first and then s packing u1 and u2, both end up
        // at argument 1, giving {-1, 1, 1}. An output passed as a pointer gets an index too.
        std::vector<int> implInputs;
        // For each implementation argument, its position among the state work arguments, or -1.
        // With the work arguments v and w, the argument w has index 1.
        std::vector<int> dworkIndices;
    } const cases[] = {
        {"in order",
         {"y1", "u1", "u2"},
         "y1",
         {"u1", "u2"},
         qvArray(),
         {},
         0,
         {{1}, {2}},
         {-1, 0, 1},
         {-1, -1}},
        {"reordered",
         {"y1", "u1", "u2"},
         "y1",
         {"u2", "u1"},
         qvArray(),
         {},
         0,
         {{2}, {1}},
         {-1, 1, 0},
         {-1, -1}},
        {"output passed as argument",
         {"y1", "u1"},
         nullptr,
         {"u1", "y1:int16*"},
         qvArray(),
         {},
         -1,
         {{1}, {0}},
         {1, 0},
         {-1, -1}},
        {"pointer-passed input",
         {"y1", "u1:int16*"},
         "y1",
         {"u1:int16*"},
         qvArray(),
         {},
         0,
         {{1}},
         {-1, 0},
         {-1}},
        {"same name twice",
         {"y1", "u1"},
         "y1",
         {"u1", "u1"},
         qvArray(),
         {},
         0,
         {{1}, {-1}},
         {-1, 0},
         {-1, -1}},
        {"constant of the implementation",
         {"y1", "u1"},
         "y1",
         {"u1", "k:const"},
         qvArray(),
         {},
         0,
         {{1}, {-1}},
         {-1, 0},
         {-1, -1}},
        {"structure fields",
         {"y1", "u1", "u2"},
         "y1",
         {"s:struct", "u1"},
         packing("s", {"a", "u1", "b", "u2"}),
         {},
         0,
         {{1, 2}, {-1}},
         {-1, 0, 0},
         {-1, -1}},
        {"structure after its fields were used",
         {"y1", "u1", "u2"},
         "y1",
         {"u1", "s:struct"},
         packing("s", {"a", "u1", "b", "u2"}),
         {},
         0,
         {{1}, {1, 2}},
         {-1, 1, 1},
         {-1, -1}},
        {"state work",
         {"y1", "u1"},
         "y1",
         {"u1", "w"},
         qvArray(),
         {"v", "w"},
         0,
         {{1}, {-1}},
         {-1, 0},
         {-1, 1}},
        {"return without conceptual match",
         {"u1"},
         "y9",
         {"u1"},
         qvArray(),
         {},
         -1,
         {{0}},
         {0},
         {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arguments const conceptual(c.conceptual);
        Arguments const dwork(c.dwork);
        Ptr<CImplementation> const impl = implementation(c.returnSpec, c.implArgs);
        // The packing map goes in before the index maps are built, because a later change to it
        // would not reach them.
        setStructFieldMap(*impl, c.structFieldMap);
        // A case without state work passes a null pointer rather than an empty vector.
        impl->populateArgMapsIfNecessary(conceptual.pointers,
                                         c.dwork.empty() ? nullptr : &dwork.pointers);
        ASSERT_TRUE(impl->isArgMapsInitialized());
        EXPECT_EQ(impl->getImplReturnConceptualArgIndex(), c.returnIndex);
        // Runs over the implementation arguments, so the lists and the state work indices of a
        // case must have the same length.
        for (std::size_t k = 0; k < c.lists.size(); ++k) {
            EXPECT_EQ(impl->getConceptualArgIndexList(k), c.lists[k]) << "argument " << k;
            EXPECT_EQ(impl->getDWorkArgIndex(k), c.dworkIndices[k]) << "argument " << k;
        }
        std::vector<int> inputs;
        // Fetches the whole map at once. The loop below asks for the same entries one by one, so
        // the two ways of reading must agree.
        impl->getImplArgIndexMap(inputs);
        EXPECT_EQ(inputs, c.implInputs);
        for (std::size_t i = 0; i < c.implInputs.size(); ++i) {
            EXPECT_EQ(impl->getImplInputArgIndex(i), c.implInputs[i]) << "conceptual " << i;
        }
        // An index beyond the arguments gives an empty list, which differs from the {-1} of an
        // existing argument that has no match. The two single-index getters return -1 in both
        // situations.
        EXPECT_EQ(impl->getConceptualArgIndexList(99), std::list<int>());
        EXPECT_EQ(impl->getImplInputArgIndex(99), -1);
        EXPECT_EQ(impl->getDWorkArgIndex(99), -1);
    }
}

TEST_F(CImplementationTest, MapsAreBuiltOnceAndRefreshedOnRequest) {
    // Turns failed assertions into exceptions while it is in scope, which lets the test catch them
    // and look at their source path and expression.
    CG::ScopedThrowingAssertionHandler const handler;
    Arguments const conceptual({"y1", "u1", "u2"});
    Ptr<CImplementation> const impl = implementation("y1", {"s:struct"});
    try {
        // Reading any map before it is built is an assertion failure, not a result of -1.
        impl->getImplReturnConceptualArgIndex();
        ADD_FAILURE() << "read maps that were never built";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "c/cimplementation");
        EXPECT_EQ(failure.expression(), "isArgMapsInitialized()");
    }
    impl->populateArgMapsIfNecessary(conceptual.pointers, nullptr);
    // No conceptual argument is called s and nothing is packed into it yet, so the only argument
    // has no match.
    EXPECT_EQ(impl->getConceptualArgIndexList(0), std::list<int>{-1});

    // The maps do not follow the packing map until they are refreshed.
    setStructFieldMap(*impl, packing("s", {"a", "u2"}));
    // Has no effect, since the maps exist already; the packing map set just before stays unseen.
    impl->populateArgMapsIfNecessary(conceptual.pointers, nullptr);
    EXPECT_EQ(impl->getConceptualArgIndexList(0), std::list<int>{-1});
    // Rebuilds the maps from the current packing map: s now carries u2, which is conceptual
    // argument 2.
    impl->refreshArgMaps(conceptual.pointers, nullptr);
    EXPECT_EQ(impl->getConceptualArgIndexList(0), std::list<int>{2});

    // A clone takes over maps that are already built and can be read without building them again.
    Ptr<CImplementation> const copy(impl->clone());
    EXPECT_EQ(copy->getConceptualArgIndexList(0), std::list<int>{2});
    // Returns to the unbuilt state, in which readers assert again until the maps are populated
    // anew.
    impl->clearArgMaps();
    EXPECT_FALSE(impl->isArgMapsInitialized());
    EXPECT_THROW(impl->getConceptualArgIndexList(0), CG::AssertionFailure);
}

TEST_F(CImplementationTest, FindsPackedArgumentsAlsoWhenUsed) {
    Arguments const conceptual({"y1", "u1", "u2"});
    Ptr<CImplementation> const impl = implementation("y1", {});
    setStructFieldMap(*impl, packing("s", {"a", "u1", "b", "u2"}));
    // Marks u1 at index 1 as taken before the search starts.
    std::set<std::size_t> used{1};
    // A packed name gives all its conceptual arguments even if some are taken, so u1 comes back in
    // spite of the mark, and index 2 is added to the set.
    EXPECT_EQ(impl->findCargIdx(conceptual.pointers, "s", &used), (std::list<int>{1, 2}));
    EXPECT_EQ(used, (std::set<std::size_t>{1, 2}));
    // A search by plain name does respect the set: u2 was marked by the search for s and is no
    // longer found. Without a set, as in the next line, it is found at 2.
    EXPECT_EQ(impl->findCargIdx(conceptual.pointers, "u2", &used), std::list<int>());
    EXPECT_EQ(impl->findCargIdx(conceptual.pointers, "u2", nullptr), std::list<int>{2});
    EXPECT_EQ(impl->findCargIdx(conceptual.pointers, nullptr, nullptr), std::list<int>());
}

TEST_F(CImplementationTest, SpecificationTexts) {
    EXPECT_EQ(implementation("y1", {"u1", "u2"})->getSpecification(true),
              "int16 y1 = fcn( int16 u1, int16 u2 )");
    // With no arguments both blanks inside the parentheses remain, so the text has two in a row.
    EXPECT_EQ(implementation("y1:double", {})->getSpecification(true), "double y1 = fcn(  )");

    // Structure and constant arguments have a text only when not strict.
    for (const char* other : {"s:struct", "k:const"}) {
        Ptr<CImplementation> const impl = implementation("y1", {"u1", other});
        EXPECT_EQ(impl->getSpecification(true), "") << other;
        EXPECT_NE(impl->getSpecification(false), "") << other;
        // The preview follows the form that is not strict, so it still shows something for
        // arguments the strict form refuses.
        EXPECT_EQ(impl->getPreview(), tvsvString(impl->getSpecification(false)));
    }
    std::string const loose = implementation("y1", {"u1", "s:struct"})->getSpecification(false);
    // rfind() from position 0 tests for a prefix. Only the start and the last four characters are
    // compared, which leaves the spelling of the structure's type open.
    EXPECT_EQ(loose.rfind("int16 y1 = fcn( int16 u1, ", 0), 0u) << loose;
    EXPECT_EQ(loose.substr(loose.size() - 4), " s )") << loose;

    // A pointer names its in-place partner, and only its own.
    Ptr<CImplementation> const inPlace = implementation("y1", {"u1:int16*", "u2:int16*"});
    // getArgs() returns plain Argument pointers, while the in-place partner can only be set on a
    // VekArg.
    static_cast<VekArg*>(inPlace->getArgs()[0])->setArgForInPlaceUse("y1");
    // Taken from the argument itself, so the expectations below do not depend on how a pointer
    // type is spelled.
    std::string const pointerText = inPlace->getArgs()[0]->toString();
    // The strict text writes the partner before the argument as y1&&u1; the other form leaves it
    // out.
    EXPECT_EQ(inPlace->getSpecification(true),
              "int16 y1 = fcn( " + pointerText + " y1&&u1, " + pointerText + " u2 )");
    EXPECT_EQ(inPlace->getSpecification(false),
              "int16 y1 = fcn( " + pointerText + " u1, " + pointerText + " u2 )");

    // No text for a pointer without numeric type, a volatile argument, a
    // plain argument or a missing return.
    EXPECT_EQ(implementation("y1", {"p:void*"})->getSpecification(true), "");
    Ptr<CImplementation> const volatileArg = implementation("y1", {"u1"});
    volatileArg->getArgs()[0]->getType()->setVolatile(true);
    EXPECT_EQ(volatileArg->getSpecification(false), "");
    Ptr<CImplementation> const plain = implementation("y1", {});
    // An object of the base class only, neither numeric nor any other VekArg, which leaves even
    // the looser form without a text.
    plain->addArgument(Ptr<Argument>(new Argument("a", Argument::ZMK_IO_INPUT)).get());
    EXPECT_EQ(plain->getSpecification(false), "");
    EXPECT_EQ(implementation(nullptr, {"u1"})->getSpecification(false), "");
    // Without a text the preview is an empty array rather than a null pointer, unlike
    // getReturnProp() for an implementation that has no return.
    Owned const preview = own(implementation(nullptr, {"u1"})->getPreviewMethod());
    EXPECT_TRUE(preview->isEmpty());
}

TEST_F(CImplementationTest, ValidationLooksAtTheReturn) {
    using EmbeddedTypeSystem::NumericType;
    // Takes over the raw pointer: the local smart pointer drops its reference when the lambda
    // returns, and the implementation keeps the return alive.
    auto withReturn = [](VekArg* ret) {
        Ptr<VekArg> const owned(ret);
        Ptr<CImplementation> impl(new CImplementation("fcn"));
        impl->setReturn(owned.get());
        return impl;
    };
    // Builds an output argument that varies only in sign, word length and fraction length, the
    // properties that the integer and fixed-point cases look at.
    auto numeric = [](bool isSigned, int wordLength, int fractionLength) {
        return new ZMK_CORE::VekArgNumeric("y1", Argument::ZMK_IO_OUTPUT, true, true, isSigned,
                                           wordLength, fractionLength,
                                           Argument::ZMK_TYPEMODE_SIZED);
    };
    struct Case {
        const char* what;
        Ptr<CImplementation> impl;
        // An empty identifier means that validation is expected to find nothing wrong. The integer
        // limit lies between the rows: 64 bits pass and 65 do not.
        const char* identifier;
        // Texts filled into the message. Only the size message carries one, the name of the
        // return.
        std::vector<std::string> arguments;
    } cases[] = {
        {"no return",
         Ptr<CImplementation>(new CImplementation("fcn")),
         "Ferrovane:vek:EmptyReturnArg",
         {}},
        {"int64", withReturn(numeric(true, 64, 0)), "", {}},
        {"65 bits",
         withReturn(numeric(true, 65, 0)),
         "Ferrovane:vek:UnsupportedIntegerSize",
         {"y1"}},
        {"fraction length 2", withReturn(numeric(false, 8, 2)), "Ferrovane:vek:FixptImplArg", {}},
        {"unspecified sign",
         withReturn(new ZMK_CORE::VekArgNumeric(
             "y1", Argument::ZMK_IO_OUTPUT,
             new NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT, 2, 16, 1.0, 0, 0.0))),
         "Ferrovane:vek:UnspecifiedSign",
         {}},
        {"double", withReturn(ZMK_CORE::createVekArgFromTypeString("y1", "double")), "", {}},
        {"structure", withReturn(ZMK_CORE::createVekArgFromTypeString("y1", "struct")), "", {}},
    };
    for (const Case& c : cases) {
        // isValid() reports by returning a diagnostic instead of raising an error; a null result
        // means valid, hence the checks before each use.
        tvsvDiagnosticPtr const diagnostic = c.impl->isValid();
        EXPECT_EQ(diagnostic ? diagnostic->identifier() : "", c.identifier) << c.what;
        std::vector<std::string> arguments;
        if (diagnostic) {
            for (const tvsvMessageArgument& argument : diagnostic->arguments()) {
                arguments.push_back(argument.text());
            }
        }
        EXPECT_EQ(arguments, c.arguments) << c.what;
    }
}

TEST_F(CImplementationTest, StructFieldMapProperty) {
    Ptr<CImplementation> const impl = implementation("y1", {"s:struct"});
    setStructFieldMap(
        *impl, qvArray::cellRow({text("s"),
                                 qvArray::cellRow({text("a"), text("u1"), text("b"), text("u2")}),
                                 text("t"), qvArray::cellRow({text("c"), text("u3")})}));
    EXPECT_EQ(impl->getStructFieldNameForConceptualArg("s", "u2"), "b");
    // The field is looked up within the given structure only: u3 is packed, but into t. Unknown
    // names and a null name give an empty text too.
    EXPECT_EQ(impl->getStructFieldNameForConceptualArg("s", "u3"), "");
    EXPECT_EQ(impl->getStructFieldNameForConceptualArg("x", "u1"), "");
    EXPECT_EQ(impl->getStructFieldNameForConceptualArg("s", nullptr), "");
    // The parameters are the other way round from the lookup above: conceptual argument first,
    // structure second.
    EXPECT_TRUE(impl->conceptualArgIsPackedIntoImplArg("u3", "t"));
    EXPECT_FALSE(impl->conceptualArgIsPackedIntoImplArg("u3", "s"));

    Owned const read = own(impl->getStructPackingMapProp());
    ASSERT_NE(read, nullptr);
    // The property returns the nested cell in the same shape and key order as it was written, so
    // its value can be assigned to another implementation.
    EXPECT_TRUE(read->isIdentical(qvArray::cellRow(
        {text("s"), qvArray::cellRow({text("a"), text("u1"), text("b"), text("u2")}), text("t"),
         qvArray::cellRow({text("c"), text("u3")})})));

    // Keys add up: assigning a key the map holds fails, an empty value clears.
    impl_test::Raised const duplicate = raisedBy([&] {
        // Assignment adds to the map, so s clashes with the key already held even though its pairs
        // are different, and the error names that key.
        setStructFieldMap(*impl, packing("s", {"z", "u9"}));
    });
    EXPECT_EQ(duplicate.identifier, "Ferrovane:vek:CImplStructPackingMapPropDupArg");
    EXPECT_EQ(duplicate.arguments, std::vector<std::string>{"s"});
    // An empty array is the way to clear the map. Afterwards the getter returns null, and the key
    // s can be assigned again.
    setStructFieldMap(*impl, qvArray());
    EXPECT_EQ(impl->getStructPackingMapProp(), nullptr);
    setStructFieldMap(*impl, packing("s", {"z", "u9"}));
    EXPECT_EQ(impl->getStructFieldNameForConceptualArg("s", "u9"), "z");
    impl->setStructPackingMapProp(nullptr); // no effect
    // The null pointer in the line before left the map as it was, so the one key assigned after
    // clearing is still there.
    EXPECT_EQ(impl->getStructFieldMap().size(), 1u);

    // A non-text element reads as an empty text.
    setStructFieldMap(
        *impl,
        qvArray::cellRow({text("n"), qvArray::cellRow({qvArray::doubleScalar(1), text("u1")})}));
    // The number in the field position becomes an empty field name, whereas StructFieldMapErrors
    // expects an empty text in that position to be refused.
    EXPECT_EQ(impl->getStructFieldMap().at("n").front(),
              std::make_pair(std::string(), std::string("u1")));
}

TEST_F(CImplementationTest, StructFieldMapErrors) {
    // Correct pairs shared by the cases, so that each row has a single defect, such as a key
    // without a value or a key that is no text.
    qvArray const pairs = qvArray::cellRow({text("a"), text("u1")});
    struct Case {
        const char* what;
        qvArray value;
    } const cases[] = {
        {"not a cell", text("s")},
        {"odd count", qvArray::cellRow({text("s"), pairs, text("t")})},
        {"numeric key", qvArray::cellRow({qvArray::doubleScalar(1), pairs})},
        {"empty key", qvArray::cellRow({text(""), pairs})},
        {"pairs not a cell", qvArray::cellRow({text("s"), text("a")})},
        {"no pairs", qvArray::cellRow({text("s"), qvArray::cell(0, 0)})},
        {"odd pairs", qvArray::cellRow({text("s"), qvArray::cellRow({text("a")})})},
        {"empty field", qvArray::cellRow({text("s"), qvArray::cellRow({text(""), text("u1")})})},
    };
    for (const Case& c : cases) {
        // Each case starts with an implementation whose map is empty, so an error cannot come from
        // a key left by an earlier row.
        Ptr<CImplementation> const impl = implementation("y1", {});
        EXPECT_EQ(raisedBy([&] { setStructFieldMap(*impl, c.value); }).identifier,
                  "Ferrovane:vek:CImplStructPackingMapPropInvalidParam")
            << c.what;
    }
    // The keys before the bad pair stay.
    Ptr<CImplementation> const impl = implementation("y1", {});
    EXPECT_NE(
        raisedBy([&] {
            // The pairs are taken in order: s is stored before the text value of t raises the
            // error. Code that catches this error has to expect a partly filled map.
            setStructFieldMap(*impl, qvArray::cellRow({text("s"), pairs, text("t"), text("x")}));
        }).identifier,
        "");
    EXPECT_EQ(impl->getStructFieldMap().count("s"), 1u);
}

TEST_F(CImplementationTest, CompleteStructAssignment) {
    Ptr<CImplementation> const impl = implementation("y1", {});
    setStructFieldMap(*impl, packing("s", {"a", "u1", "b", "u2"}));
    CG::StructType const ab("S", {{"a"}, {"b"}}, false);
    CG::StructType const abc("S", {{"a"}, {"b"}, {"c"}}, false);
    CG::StructType const none("S", {}, false);
    // Complete means that every field of the structure type has a packed argument. Fields a and b
    // are covered, but a third field c makes the assignment incomplete.
    EXPECT_TRUE(impl->isCompleteStructAssignment("s", &ab));
    EXPECT_FALSE(impl->isCompleteStructAssignment("s", &abc));
    // A structure without fields does not count as complete, although no field is left uncovered.
    // A name without a packing entry and a null type give false as well.
    EXPECT_FALSE(impl->isCompleteStructAssignment("s", &none));
    EXPECT_FALSE(impl->isCompleteStructAssignment("t", &ab));
    EXPECT_FALSE(impl->isCompleteStructAssignment("s", nullptr));
}

TEST_F(CImplementationTest, ScriptText) {
    Ptr<CImplementation> const impl = implementation("y1", {"u1"});
    setStructFieldMap(*impl, packing("s", {"a", "u1", "b", "u2"}));
    std::string returnText;
    // The text of each argument comes from the argument itself, so this test checks only what
    // serialize() puts around and between those texts.
    impl->getReturn()->serializeArg(returnText);
    std::string argumentText;
    impl->getArgs()[0]->serializeArg(argumentText);
    std::string script;
    impl->serialize(script);
    // The return comes first, then the arguments, then the packing map. Within a pair a comma and
    // a blank separate field and name, while pairs are joined by a bare comma.
    EXPECT_EQ(script, "% Implementation Args \n\n" + returnText +
                          "hEnt.Implementation.setReturn(arg); \n\n" + argumentText +
                          "hEnt.Implementation.addArgument(arg);\n\n"
                          "hEnt.Implementation.StructFieldMap = {'s', {'a', 'u1','b', 'u2'} };\n");

    // Adds a second key beside s. Keys are joined by a comma and a blank, unlike the pairs inside
    // one key.
    setStructFieldMap(*impl, packing("t", {"c", "u3"}));
    std::string twoKeys;
    impl->serializeStructFieldMapping(twoKeys);
    EXPECT_EQ(twoKeys, "hEnt.Implementation.StructFieldMap = {'s', {'a', 'u1','b', 'u2'}, "
                       "'t', {'c', 'u3'} };\n");

    // Without a return there is no return line to write.
    std::string noReturn;
    // With no arguments and no packing map either, only the heading is left; an empty map writes
    // no StructFieldMap line.
    implementation(nullptr, {})->serialize(noReturn);
    EXPECT_EQ(noReturn, "% Implementation Args \n\n");
}

TEST_F(CImplementationTest, ReturnProperty) {
    Ptr<CImplementation> const impl(new CImplementation("fcn"));
    Ptr<VekArg> const ret = arg("y1");
    // Wraps the peer of the argument in an array, the form in which a script would assign it.
    Owned const value = own(ivra::omCreateIVRAScalar(ret->getCOSI()));
    impl->setReturnProp(value.get());
    // The property stores the very object that was assigned, not a copy, so the pointers are
    // equal.
    EXPECT_EQ(impl->getReturn(), ret.get());
    EXPECT_EQ(impl->getNumOutputs(), 1);
    Owned const read = own(impl->getReturnProp());
    EXPECT_EQ(ivra::omGetArrayElement(read.get(), 0), ret->getCOSI());

    qvArray number = qvArray::doubleScalar(1);
    EXPECT_EQ(raisedBy([&] { impl->setReturnProp(&number); }).identifier,
              "Ferrovane:vek:CImplReturnPropInvalidParam");
    // A null pointer is an error here, while setStructPackingMapProp() ignores one.
    EXPECT_EQ(raisedBy([&] { impl->setReturnProp(nullptr); }).identifier,
              "Ferrovane:vek:CImplReturnPropInvalidParam");
    // The two refused assignments leave the return that was set before in place.
    EXPECT_EQ(impl->getReturn(), ret.get());
    // The cast only removes the const that getReturn() adds, because setReturn() takes a
    // modifiable pointer. Assigning the held return must leave it held and usable.
    impl->setReturn(const_cast<Argument*>(impl->getReturn())); // the held one again
    EXPECT_EQ(impl->getReturn(), ret.get());

    qvArray empty;
    // An empty array removes the return, and the property then reads as a null pointer.
    impl->setReturnProp(&empty);
    EXPECT_EQ(impl->getReturn(), nullptr);
    EXPECT_EQ(impl->getReturnProp(), nullptr);
}

TEST_F(CImplementationTest, ChecksumAndHardwareIncludeTheReturn) {
    // Starts a new checksum for each call, so two digests can be compared directly.
    auto digest = [](const CImplementation& impl) {
        MD5CheckSumModEndian md5;
        impl.addCheckSum(md5, false);
        return md5.finish();
    };
    Ptr<CImplementation> const a = implementation("y1", {"u1"});
    Ptr<CImplementation> const b = implementation("y1:int32", {"u1"});
    // The two implementations differ only in the type of the return, so a difference in the digest
    // has to come from it.
    EXPECT_NE(digest(*a), digest(*b));
    Ptr<CImplementation> const packed = implementation("y1", {"u1"});
    setStructFieldMap(*packed, packing("s", {"a", "u1"}));
    // The packing map does not enter the checksum: implementations that differ only in their
    // packing have equal digests and cannot be told apart by them.
    EXPECT_EQ(digest(*a), digest(*packed));

    ZMK_CORE::VekControl::Options_tag lp32;
    // Only the width of long is set; the other options keep their defaults.
    lp32.longBits = 32;
    EXPECT_TRUE(a->suitableForHardware(lp32));
    // The argument is the same int16 as in the suitable case, so the int64 return alone makes this
    // one unsuitable.
    EXPECT_FALSE(implementation("y1:int64", {"u1"})->suitableForHardware(lp32));
}

TEST_F(CImplementationTest, ACopyKeepsReturnPackingAndItsOwnPeer) {
    Ptr<CImplementation> const original = implementation("y1", {"u1"});
    setStructFieldMap(*original, packing("s", {"a", "u1"}));
    Ptr<CImplementation> const copy(original->clone());
    ASSERT_NE(copy->getReturn(), nullptr);
    // The return is cloned along with the implementation: another object with the same name, so
    // changing one does not alter the other.
    EXPECT_NE(copy->getReturn(), original->getReturn());
    EXPECT_STREQ(copy->getReturn()->getName(), "y1");
    EXPECT_EQ(copy->getStructFieldMap(), original->getStructFieldMap());
    // The maps were never built before cloning, so the copy has none either; built maps would have
    // been copied.
    EXPECT_FALSE(copy->isArgMapsInitialized());
    EXPECT_STREQ(copy->getCOSI()->className(), "ZMK.CImplementation");
    // The copy has a peer of its own, which leads back to the copy and not to the object it was
    // cloned from.
    EXPECT_EQ(ZMK_CORE::CImplementationCOS::findBoundObject(copy->getCOSI()), copy.get());
    // Found as an Implementation too, with the pointer adjusted.
    EXPECT_EQ(ZMK_CORE::ImplementationCOS::findBoundObject(copy->getCOSI()),
              static_cast<ZMK_CORE::Implementation*>(copy.get()));
    EXPECT_TRUE(copy->isC());
    EXPECT_FALSE(copy->isCPP());
}

} // namespace
