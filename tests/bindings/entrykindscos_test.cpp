// Entry kinds, generators, customizations and entry information as a table
// script uses them: constructed in every form, properties set and read,
// methods called, and the diagnostics of bad input.
#include "scriptsupport.h"

#include "base/vekentrysineinfo.h"
#include "bindings/vekblockentrycos.h"
#include "bindings/vekblockentryqzcos.h"
#include "bindings/vekcentrycos.h"
#include "bindings/vekcfunctionentrycos.h"
#include "bindings/vekcfunctionentryqzcos.h"
#include "bindings/vekcoperationentrycos.h"
#include "bindings/vekcoperationentryqzcos.h"
#include "bindings/vekcsemaphoreentrycos.h"
#include "bindings/vekcsemaphoreentryqzcos.h"
#include "bindings/vekentryfir2dinfocos.h"
#include "bindings/vekentryinfocos.h"
#include "bindings/vekentrysineinfocos.h"
#include "bindings/vekentrytimerinfocos.h"

#include <ivra/cosclass.h>
#include <ivra/cosscript.h>
#include <ivra/objectarray.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace script_test;
using ZMK_CORE::VekCSemaphoreEntry;
using ZMK_CORE::VekCSemaphoreEntryCOS;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekEntryCOS;

// Drives the entry classes through the script interface: each test creates objects by class name,
// sets and reads properties or calls methods on them, and compares the outcome with the expected
// value or error identifier. Failures are captured with raisedBy and compared by identifier, not
// by message text. Where the script view is not enough, boundOf or findBoundObject leads from the
// script object to the C++ object behind it, so both sides of the pair can be checked. Case tables
// cover behaviour shared by several classes, and single tests cover the rules of one kind. Objects
// are made anew within each test, so no test depends on the order of the others.
class ScriptedEntryKind : public ScriptTest {};

// An empty object array of a class, as a script passes "[]" of it.
qvArray emptyOf(const char* cls) {
    // The array is 0 by 0 but still carries its class, so it passes as an input of that class
    // while holding no object. This is what separates the empty-input diagnostics from the
    // wrong-class ones. The returned qvArray is made from the holder's content before the holder
    // goes out of scope.
    HostValue const empty(ivra::omCreateIVRAMatrix(0, 0, cls));
    return *empty;
}

// Gives the C++ entry behind a script object, whatever its concrete kind, as a base pointer.
// Callers only look at it or compare it and never delete it.
VekEntry* entryOf(const qvArray& object) {
    return boundOf<VekEntryCOS>(object);
}

// Walks one table of classes that share Priority 100 and a function implementation, and differ
// only in their default key. The operation kinds, including the two BLAS generators derived from
// them, start at ZMK_OP_ADD, the semaphore kinds at ZMK_SEM_INIT, and the function and block kinds
// have no key.
TEST_F(ScriptedEntryKind, ConstructorsWithoutInputsGiveTheKindsDefaults) {
    struct Case {
        const char* cls;
        const char* key; // "" for none
    } const cases[] = {
        {"ZMK.VekCEntry", ""},
        {"ZMK.VekCFunctionEntry", ""},
        {"ZMK.VekCFunctionEntryGenerator", ""},
        {"ZMK.VekCFunctionEntryQZ", ""},
        {"ZMK.VekIPPBlasEntryGenerator", ""},
        {"ZMK.VekCOperationEntry", "ZMK_OP_ADD"},
        {"ZMK.VekCOperationEntryGenerator", "ZMK_OP_ADD"},
        {"ZMK.VekCOperationEntryGenerator_NetSlope", "ZMK_OP_ADD"},
        {"ZMK.VekCOperationEntryGenerator_Range", "ZMK_OP_ADD"},
        {"ZMK.VekCOperationEntryGenerator_Range_FixedExp", "ZMK_OP_ADD"},
        {"ZMK.VekCOperationEntryQZ", "ZMK_OP_ADD"},
        {"ZMK.VekBlasEntryGenerator", "ZMK_OP_ADD"},
        {"ZMK.VekCBlasEntryGenerator", "ZMK_OP_ADD"},
        {"ZMK.VekCSemaphoreEntry", "ZMK_SEM_INIT"},
        {"ZMK.VekCSemaphoreEntryQZ", "ZMK_SEM_INIT"},
        {"ZMK.VekBlockEntry", ""},
        {"ZMK.VekBlockEntryQZ", ""},
    };
    for (const Case& c : cases) {
        qvArray const entry = ivra::createObject(c.cls);
        EXPECT_EQ(numberOf(entry, "Priority"), 100) << c.cls;
        EXPECT_EQ(enumOf(entry, "ImplType"), "FCN_IMPL_FUNCT") << c.cls;
        // The key may be null for a kind without one, and building a std::string from null is
        // undefined, so null is turned into an empty text before the comparison.
        const char* key = entryOf(entry)->getKey();
        EXPECT_EQ(std::string(key != nullptr ? key : ""), c.key) << c.cls;
        // The object is bound under its own class and is an entry.
        EXPECT_TRUE(ivra::omGetArrayElement(&entry, 0)->getClass()->isA(
            ivra::COSClass::getClass("ZMK.VekEntry")))
            << c.cls;
        EXPECT_NE(entryOf(entry), nullptr) << c.cls;
    }
    // Kept out of the table because its ImplType default is FCN_IMPL_MACRO, while the loop expects
    // FCN_IMPL_FUNCT for every row.
    qvArray const macro = ivra::createObject("ZMK.VekPromotableMacroEntryGenerator");
    EXPECT_EQ(numberOf(macro, "Priority"), 100);
    EXPECT_EQ(enumOf(macro, "ImplType"), "FCN_IMPL_MACRO");
    EXPECT_FALSE(flagOf(macro, "SlopesMustBeTheSame"));
}

// Independence is checked in three ways: a write to the copy does not reach the source, contained
// parameter objects are duplicated and not shared, and the two script objects stand on different
// C++ entries.
TEST_F(ScriptedEntryKind, CopyConstructorsMakeIndependentCopies) {
    qvArray const function = ivra::createObject("ZMK.VekCFunctionEntry");
    // The closing 0 goes with calls whose output is not used. Calls that read a result, such as
    // getNameSpace with at(0), leave it out.
    ivra::callMethod("addAlgorithmParams", {function, text("Gain"), number(2)}, 0);
    qvArray const functionCopy = ivra::createObject("ZMK.VekCFunctionEntry", {function});
    ivra::setProperty(functionCopy, "SlopesMustBeTheSame", logical(true));
    EXPECT_FALSE(flagOf(function, "SlopesMustBeTheSame"));
    qvArray const params = ivra::getProperty(function, "AlgorithmParams");
    qvArray const copiedParams = ivra::getProperty(functionCopy, "AlgorithmParams");
    // Both counts are asserted, not merely expected, because the next check takes element 0 of
    // each array.
    ASSERT_EQ(params.numel(), 1u);
    ASSERT_EQ(copiedParams.numel(), 1u);
    // Compares the addresses of the elements, not their contents: equal parameters held in two
    // objects pass, one object shared by both entries fails.
    EXPECT_NE(ivra::omGetArrayElement(&params, 0), ivra::omGetArrayElement(&copiedParams, 0))
        << "the copy's algorithm parameters are new objects";

    qvArray const operation = ivra::createObject("ZMK.VekCOperationEntry");
    // 7 differs from the default of 100, so reading 7 from the copy shows that the value was
    // carried over and not set afresh by the constructor.
    ivra::setProperty(operation, "Priority", number(7));
    qvArray const operationCopy = ivra::createObject("ZMK.VekCOperationEntry", {operation});
    EXPECT_EQ(numberOf(operationCopy, "Priority"), 7);
    EXPECT_NE(entryOf(operationCopy), entryOf(operation));
}

// An empty array of the right class gets past a check of the class alone, so the constructor also
// has to notice that there is no source object to copy, and it raises an error instead of building
// a default entry.
TEST_F(ScriptedEntryKind, ACopyConstructorRefusesAnEmptySource) {
    for (const char* cls :
         {"ZMK.VekCFunctionEntry", "ZMK.VekCOperationEntry", "ZMK.VekCSemaphoreEntry"}) {
        qvArray const empty = emptyOf(cls);
        EXPECT_EQ(raisedBy([&] { ivra::createObject(cls, {empty}); }).identifier,
                  "Ferrovane:vek:InvalidParamEntryType")
            << cls;
    }
}

// The name space accessors raise an error until enableCPP has been called on the entry. The order
// here is therefore part of the test: both accessors fail first, then enableCPP, then the same two
// calls succeed.
TEST_F(ScriptedEntryKind, CEntryNameSpaceNeedsACppImplementation) {
    qvArray const entry = ivra::createObject("ZMK.VekCEntry");
    EXPECT_EQ(raisedBy([&] { ivra::callMethod("getNameSpace", {entry}); }).identifier,
              "Ferrovane:vek:NotInCPPMode");
    EXPECT_EQ(raisedBy([&] {
                  ivra::callMethod("setNameSpace", {entry, text("ns")}, 0);
              }).identifier,
              "Ferrovane:vek:NotInCPPMode");
    ivra::callMethod("enableCPP", {entry}, 0);
    ivra::callMethod("enableCPP", {entry}, 0); // the first call's implementation stays
    ivra::callMethod("setNameSpace", {entry, text("ns")}, 0);
    EXPECT_EQ(ivra::callMethod("getNameSpace", {entry}).at(0).toString(), "ns");
}

// Covers two separate rules of the C entry: list properties can be grown by an add method or
// replaced as a whole, and AcceptExprInput follows ImplType.
TEST_F(ScriptedEntryKind, CEntryListsAndImplementationKind) {
    qvArray const entry = ivra::createObject("ZMK.VekCEntry");
    ivra::callMethod("addAdditionalHeaderFile", {entry, text("a.h")}, 0);
    ivra::callMethod("addOtherFile", {entry, text("notes.txt")}, 0);
    EXPECT_EQ(ivra::getProperty(entry, "AdditionalHeaderFiles").numel(), 1u);
    EXPECT_EQ(ivra::getProperty(entry, "OtherFiles").numel(), 1u);
    // Assigning a cell row sets the whole list at once, here to two paths, where the add methods
    // used above append one text per call.
    ivra::setProperty(entry, "SearchPaths", qvArray::cellRow({text("p1"), text("p2")}));
    EXPECT_EQ(ivra::getProperty(entry, "SearchPaths").numel(), 2u);
    // Any error will do here, since only the presence of an identifier is checked. The read that
    // follows matters as much: the refused write must leave the two earlier paths in place.
    EXPECT_NE(raisedBy([&] { ivra::setProperty(entry, "SearchPaths", number(3)); }).identifier, "")
        << "a value that is no list of texts";
    EXPECT_EQ(ivra::getProperty(entry, "SearchPaths").numel(), 2u);

    EXPECT_TRUE(flagOf(entry, "AcceptExprInput"));
    ivra::setProperty(entry, "ImplType", text("FCN_IMPL_CONST"));
    EXPECT_TRUE(flagOf(entry, "AcceptExprInput"));
    // AcceptExprInput is never written in this test. It stays true for FCN_IMPL_FUNCT and
    // FCN_IMPL_CONST and turns false once the implementation is a macro.
    ivra::setProperty(entry, "ImplType", text("FCN_IMPL_MACRO"));
    EXPECT_FALSE(flagOf(entry, "AcceptExprInput"));
}

// Parameters are keyed by name. Adding "Mode" with "fast" and then with "slow" leaves a count of
// 1, while a plain number assigned to the property is refused because it is no parameter object.
TEST_F(ScriptedEntryKind, FunctionEntryAlgorithmParameters) {
    qvArray const entry = ivra::createObject("ZMK.VekCFunctionEntry");
    EXPECT_EQ(ivra::getProperty(entry, "AlgorithmParams").numel(), 0u);
    EXPECT_EQ(raisedBy([&] { ivra::setProperty(entry, "AlgorithmParams", number(1)); }).identifier,
              "Ferrovane:vek:InvalidParameterPropType");
    ivra::callMethod("addAlgorithmParams", {entry, text("Mode"), text("fast")}, 0);
    ivra::callMethod("addAlgorithmParams", {entry, text("Mode"), text("slow")}, 0);
    EXPECT_EQ(ivra::getProperty(entry, "AlgorithmParams").numel(), 1u) << "one per name";
}

// Covers the scaling properties of three generator families: the plain generator, the net-slope
// one that offers the same values under a second pair of names, and the range ones that add
// limits.
TEST_F(ScriptedEntryKind, OperationGeneratorScalingRules) {
    qvArray const generator = ivra::createObject("ZMK.VekCOperationEntryGenerator");
    EXPECT_EQ(numberOf(generator, "RelativeScalingFactorF"), 1.0);
    EXPECT_EQ(numberOf(generator, "RelativeScalingFactorE"), 0);
    EXPECT_TRUE(flagOf(generator, "IsRSF"));
    // The factor is moved away from its default of 1.0 first, and with 0.5 in place clearing IsRSF
    // is refused. The flag is read again afterwards to show that the failed write changed nothing.
    ivra::setProperty(generator, "RelativeScalingFactorF", number(0.5));
    EXPECT_EQ(raisedBy([&] { ivra::setProperty(generator, "IsRSF", logical(false)); }).identifier,
              "Ferrovane:vek:CannotChangeIsRSF");
    EXPECT_TRUE(flagOf(generator, "IsRSF"));

    qvArray const netSlope = ivra::createObject("ZMK.VekCOperationEntryGenerator_NetSlope");
    // The two name pairs are tested in opposite directions: the factor is written as
    // NetSlopeAdjustmentFactor and read as RelativeScalingFactorF, the exponent is written as
    // RelativeScalingFactorE and read as NetFixedExponent. Each pair must therefore reach one
    // stored value.
    ivra::setProperty(netSlope, "NetSlopeAdjustmentFactor", number(0.75));
    EXPECT_EQ(numberOf(netSlope, "RelativeScalingFactorF"), 0.75);
    ivra::setProperty(netSlope, "RelativeScalingFactorE", number(-3));
    EXPECT_EQ(numberOf(netSlope, "NetFixedExponent"), -3);
    // Despite its longer name this class is no subclass of the plain generator, so code that tests
    // for ZMK.VekCOperationEntryGenerator does not match it.
    EXPECT_FALSE(ivra::omGetArrayElement(&netSlope, 0)
                     ->getClass()
                     ->isA(ivra::COSClass::getClass("ZMK.VekCOperationEntryGenerator")));

    // The _FixedExp class inherits both limits from _Range, so one loop serves both. The opposite
    // signs of 5 and -5 would reveal a mix-up of the two properties.
    for (const char* cls : {"ZMK.VekCOperationEntryGenerator_Range",
                            "ZMK.VekCOperationEntryGenerator_Range_FixedExp"}) {
        qvArray const range = ivra::createObject(cls);
        EXPECT_EQ(numberOf(range, "MaxValue"), 0) << cls;
        EXPECT_EQ(numberOf(range, "MinValue"), 0) << cls;
        ivra::setProperty(range, "MaxValue", number(5));
        ivra::setProperty(range, "MinValue", number(-5));
        EXPECT_EQ(numberOf(range, "MaxValue"), 5) << cls;
        EXPECT_EQ(numberOf(range, "MinValue"), -5) << cls;
    }
}

// Follows the allocator link through its life: empty at first, refused for the entry itself and
// for another class, then set, shared by a copy, and cleared.
TEST_F(ScriptedEntryKind, SemaphoreAllocatorEntryAndTag) {
    qvArray const allocator = ivra::createObject("ZMK.VekCSemaphoreEntry");
    qvArray const entry = ivra::createObject("ZMK.VekCSemaphoreEntry");
    // rfind with start position 0 can match only at index 0, so a result of 0 means that the tag
    // starts with "entry_". Any other tag gives npos.
    EXPECT_EQ(textOf(entry, "EntryTag").rfind("entry_", 0), 0u) << textOf(entry, "EntryTag");
    EXPECT_EQ(ivra::getProperty(entry, "DWorkAllocatorEntry").numel(), 0u);

    // An entry that named itself as its allocator would form a cycle, and the setter raises a
    // dedicated error for it. The wrong-class case below has an identifier of its own.
    EXPECT_EQ(raisedBy([&] { ivra::setProperty(entry, "DWorkAllocatorEntry", entry); }).identifier,
              "Ferrovane:vek:SelfAsDWorkAllocatorEntry");
    qvArray const notASemaphore = ivra::createObject("ZMK.VekCFunctionEntry");
    EXPECT_EQ(raisedBy([&] {
                  ivra::setProperty(entry, "DWorkAllocatorEntry", notASemaphore);
              }).identifier,
              "Ferrovane:vek:InvalidParamInfoType");
    ivra::setProperty(entry, "DWorkAllocatorEntry", allocator);
    qvArray const copy = ivra::createObject("ZMK.VekCSemaphoreEntry", {entry});
    // The copy points at the same allocator object as the source. Unlike the algorithm parameters
    // of a function entry, the link is not duplicated.
    EXPECT_EQ(boundOf<VekCSemaphoreEntryCOS>(copy)->getDWorkAllocatorEntry(),
              boundOf<VekCSemaphoreEntryCOS>(allocator));
    // The copy's tag is derived from the source's, so a tag "entry_x" becomes "entry_xcopy" and
    // the two entries stay distinguishable.
    EXPECT_EQ(textOf(copy, "EntryTag"), textOf(entry, "EntryTag") + "copy");
    // Assigning an empty double row is the way to remove the link. The property then reads as
    // empty, as on a new entry.
    ivra::setProperty(entry, "DWorkAllocatorEntry", qvArray::doubleRow({}));
    EXPECT_EQ(ivra::getProperty(entry, "DWorkAllocatorEntry").numel(), 0u);
}

// Tags hold from 1 to 1024 characters. Outside that range the entry ends up without a tag, and a
// copy of it cannot append "copy" to anything, so it gets a new tag with the usual "entry_" start.
TEST_F(ScriptedEntryKind, SemaphoreCopyOfAnEntryWithoutTagGetsABoundedTag) {
    qvArray const entry = ivra::createObject("ZMK.VekCSemaphoreEntry");
    // The two texts lie just outside either end of the range: no characters at all, and 1025, one
    // more than the longest tag accepted.
    for (const std::string& tag : {std::string(), std::string(1025, 't')}) {
        ivra::setProperty(entry, "EntryTag", text(tag.c_str()));
        EXPECT_EQ(boundOf<VekCSemaphoreEntryCOS>(entry)->getEntryTag(), nullptr);
        qvArray const copy = ivra::createObject("ZMK.VekCSemaphoreEntry", {entry});
        const char* copied = boundOf<VekCSemaphoreEntryCOS>(copy)->getEntryTag();
        // Must stop the test on null, because the next line builds a std::string from the pointer.
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(std::string(copied).rfind("entry_", 0), 0u) << copied;
    }
    // 1024 characters is the longest tag that is kept. Its copy would need 1024 + 4 = 1028 with
    // "copy" appended, so the result is cut back to 1024.
    ivra::setProperty(entry, "EntryTag", text(std::string(1024, 't').c_str()));
    qvArray const copy = ivra::createObject("ZMK.VekCSemaphoreEntry", {entry});
    EXPECT_EQ(textOf(copy, "EntryTag").size(), 1024u) << "cut to the bound, never lost";
}

// The same rule holds on two unrelated kinds and on both ways in, the add method and the property.
// The final count of 1 also shows that neither refused numeric argument was left in the list.
TEST_F(ScriptedEntryKind, DWorkArgumentsTakeOnlyDWorkArguments) {
    for (const char* cls : {"ZMK.VekCSemaphoreEntry", "ZMK.VekBlockEntry"}) {
        qvArray const entry = ivra::createObject(cls);
        qvArray const numeric = ivra::createObject("ZMK.VekArgNumeric");
        EXPECT_EQ(raisedBy([&] {
                      ivra::callMethod("addDWorkArg", {entry, numeric}, 0);
                  }).identifier,
                  "Ferrovane:vek:EntryInvalidParameterArgType")
            << cls;
        EXPECT_EQ(raisedBy([&] { ivra::setProperty(entry, "DWorkArgs", numeric); }).identifier,
                  "Ferrovane:vek:EntryInvalidParameterArgType")
            << cls;
        qvArray const work = ivra::createObject("ZMK.VekArgDWork", {text("w")});
        ivra::callMethod("addDWorkArg", {entry, work}, 0);
        EXPECT_EQ(ivra::getProperty(entry, "DWorkArgs").numel(), 1u) << cls;
    }
}

TEST_F(ScriptedEntryKind, BlockEntryMembersAndTheirDiagnostics) {
    qvArray const entry = ivra::createObject("ZMK.VekBlockEntry");
    EXPECT_EQ(ivra::getProperty(entry, "BlockParams").numel(), 0u);
    EXPECT_EQ(ivra::getProperty(entry, "ImplementationVector").numel(), 0u);
    EXPECT_EQ(ivra::getProperty(entry, "NonTunableParams").numel(), 0u);

    // An empty BlockProperty array is accepted and ignored. addImplementation is stricter and
    // raises an error for an empty implementation array, as checked further down.
    ivra::callMethod("addBlockProperty", {entry, emptyOf("ZMK.BlockProperty")}, 0);
    EXPECT_EQ(ivra::getProperty(entry, "BlockParams").numel(), 0u) << "nothing added";
    qvArray const property = ivra::createObject("ZMK.BlockProperty", {text("Gain"), text("2")});
    ivra::callMethod("addBlockProperty", {entry, property}, 0);
    EXPECT_EQ(ivra::getProperty(entry, "BlockParams").numel(), 1u);

    qvArray const impl = ivra::createObject("ZMK.CImplementation");
    EXPECT_EQ(raisedBy([&] {
                  ivra::callMethod("addImplementation",
                                   {entry, text("output"), emptyOf("ZMK.CImplementation")}, 0);
              }).identifier,
              "Ferrovane:vek:InvalidParameterImplType");
    EXPECT_EQ(raisedBy([&] {
                  // "start" is not among the values of the block method enumeration, which are
                  // initialize, output, update and terminate, so the name is refused although the
                  // implementation is valid.
                  ivra::callMethod("addImplementation", {entry, text("start"), impl}, 0);
              }).identifier,
              "Ferrovane:vek:InvalidPropertyValue");
    ivra::callMethod("addImplementation", {entry, text("output"), impl}, 0);
    qvArray const rows = ivra::getProperty(entry, "ImplementationVector");
    // The vector is flat: each implementation takes two neighbouring cells, the method name and
    // then the implementation object, so one added implementation gives 2 elements and not 1.
    ASSERT_EQ(rows.numel(), 2u);
    EXPECT_EQ(rows.cellAt(0).toString(), "output");

    // The next two writes each break one half of such a pair. A number in the name cell and a
    // number in the implementation cell raise different identifiers, which tells a script author
    // which half is wrong.
    qvArray const noName = qvArray::cellRow({number(1), impl});
    EXPECT_EQ(
        raisedBy([&] { ivra::setProperty(entry, "ImplementationVector", noName); }).identifier,
        "Ferrovane:vek:InvalidParameterBlockMethodNameType");
    qvArray const noImpl = qvArray::cellRow({text("output"), number(1)});
    EXPECT_EQ(
        raisedBy([&] { ivra::setProperty(entry, "ImplementationVector", noImpl); }).identifier,
        "Ferrovane:vek:InvalidParameterImplType");
    EXPECT_EQ(raisedBy([&] { ivra::setProperty(entry, "BlockParams", number(1)); }).identifier,
              "Ferrovane:vek:InvalidParameterPropType");

    // Derived parameters have two levels of diagnostics. A bare text is refused because the
    // property wants a cell, while a cell holding a number, or a number given to the add method,
    // is refused because the expression itself is no text.
    EXPECT_EQ(
        raisedBy([&] { ivra::setProperty(entry, "DerivedBlockParams", text("a")); }).identifier,
        "Ferrovane:vek:InvalidDerivedParamExprCell");
    EXPECT_EQ(raisedBy([&] {
                  ivra::setProperty(entry, "DerivedBlockParams", qvArray::cellRow({number(1)}));
              }).identifier,
              "Ferrovane:vek:InvalidDerivedParamExpr");
    EXPECT_EQ(raisedBy([&] {
                  ivra::callMethod("addDerivedBlockParam", {entry, number(1)}, 0);
              }).identifier,
              "Ferrovane:vek:InvalidDerivedParamExpr");
    ivra::callMethod("addDerivedBlockParam", {entry, text("2*Gain")}, 0);
    EXPECT_EQ(ivra::getProperty(entry, "DerivedBlockParams").numel(), 1u);

    EXPECT_EQ(raisedBy([&] { ivra::setProperty(entry, "NonTunableParams", number(1)); }).identifier,
              "Ferrovane:vek:InvalidParamNameType");
    // The empty name is dropped without an error, so two cells leave one parameter.
    ivra::setProperty(entry, "NonTunableParams", qvArray::cellRow({text("Gain"), text("")}));
    EXPECT_EQ(ivra::getProperty(entry, "NonTunableParams").numel(), 1u);
}

// For these properties a write is silently ignored and not refused, so each check reads the value
// back. Properties the customization does support, such as InlineFcn, still change.
TEST_F(ScriptedEntryKind, CustomizationIgnoresTheEntrySettersItOverrides) {
    qvArray const customization = ivra::createObject("ZMK.VekCustomization");
    // The callback is read before the write and used as the expected value, so the test does not
    // depend on what the default text is.
    std::string const callback = textOf(customization, "GenCallback");
    ivra::setProperty(customization, "GenCallback", text("myGen"));
    EXPECT_EQ(textOf(customization, "GenCallback"), callback);
    ivra::setProperty(customization, "UsageCount", number(4));
    EXPECT_EQ(numberOf(customization, "UsageCount"), 0);
    ivra::setProperty(customization, "Implementation", ivra::createObject("ZMK.CImplementation"));
    EXPECT_EQ(ivra::getProperty(customization, "Implementation").numel(), 0u);

    ivra::setProperty(customization, "SupportNonFinite", text("ENABLE"));
    EXPECT_EQ(enumOf(customization, "SupportNonFinite"), "ENABLE");
    // The type has only the numbers 0, 1 and 2. A 5 is stored as 0 and reads as UNSPECIFIED, so
    // the earlier ENABLE is lost and not kept.
    ivra::setProperty(customization, "SupportNonFinite", number(5));
    EXPECT_EQ(enumOf(customization, "SupportNonFinite"), "UNSPECIFIED");
    ivra::setProperty(customization, "InlineFcn", logical(true));
    EXPECT_TRUE(flagOf(customization, "InlineFcn"));
}

// A script's subclass of each scripting-implemented entry class: its object
// carries the entry under the fixed class name, and a copy's peer is of the
// same subclass.
TEST_F(ScriptedEntryKind, ScriptSubclassesOfTheScriptedEntryClasses) {
    struct Case {
        const char* base;
        // Every class has its own findBoundObject with its own return type. The lambdas capture
        // nothing and convert the result to VekEntry*, so that one plain function pointer type
        // fits all rows.
        VekEntry* (*bound)(ivra::COSInterface*);
    } const cases[] = {
        {"ZMK.VekCFunctionEntryQZ",
         [](ivra::COSInterface* i) -> VekEntry* {
             return ZMK_CORE::VekCFunctionEntryQZCOS::findBoundObject(i);
         }},
        {"ZMK.VekCOperationEntryQZ",
         [](ivra::COSInterface* i) -> VekEntry* {
             return ZMK_CORE::VekCOperationEntryQZCOS::findBoundObject(i);
         }},
        {"ZMK.VekCSemaphoreEntryQZ",
         [](ivra::COSInterface* i) -> VekEntry* {
             return ZMK_CORE::VekCSemaphoreEntryQZCOS::findBoundObject(i);
         }},
        {"ZMK.VekBlockEntryQZ",
         [](ivra::COSInterface* i) -> VekEntry* {
             return ZMK_CORE::VekBlockEntryQZCOS::findBoundObject(i);
         }},
    };
    for (const Case& c : cases) {
        ivra::ScriptClassDefinition definition;
        // Adding 4 to the base name skips "ZMK.", so "ZMK.VekBlockEntryQZ" gives
        // "TestScript.MyVekBlockEntryQZ".
        definition.name = std::string("TestScript.My") + (c.base + 4);
        definition.superclasses = {c.base};
        ivra::defineScriptClass(definition);
        {
            qvArray const object = ivra::createObject(definition.name.c_str());
            ivra::COSInterface* instance = ivra::omGetArrayElement(&object, 0);
            // The lookup goes by the fixed base class although the object is of the script
            // subclass. The next checks confirm the link in the other direction: the entry's peer
            // is this very instance.
            VekEntry* entry = c.bound(instance);
            ASSERT_NE(entry, nullptr) << c.base;
            EXPECT_EQ(entry->getCOSI(), instance) << c.base;
            EXPECT_TRUE(instance->getClass()->hasMethodName("do_match")) << c.base;
            // getCopy hands out a raw pointer, and adopt takes it over, so the copy is released at
            // the end of the inner block.
            ZMK_CORE::PeerRef<VekEntry> const copy =
                ZMK_CORE::PeerRef<VekEntry>::adopt(entry->getCopy());
            EXPECT_EQ(copy->getCOSI()->getClass()->getName(), definition.name) << c.base;
            EXPECT_EQ(c.bound(copy->getCOSI()), copy.get()) << c.base;
        }
        // Runs after the inner block has ended, so the object and its copy are released before
        // their class definition is removed.
        ivra::removeScriptClass(definition.name.c_str());
    }
}

// --- Entry information ---------------------------------------------------------

TEST_F(ScriptedEntryKind, InformationKindsReadTheirDefaults) {
    struct Case {
        const char* cls;
        const char* property;
        const char* value;
    } const cases[] = {
        {"ZMK.VekEntrySineInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryRsqrtInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryRecipInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryBLASInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryZCFCNInfo", "Algorithm", "DIR_FALLING_ZERO_CROSSING"},
        {"ZMK.VekEntryAddMinusInfo", "Algorithm", "ZMK_CAST_BEFORE_OP"},
        {"ZMK.VekEntryConvCorrInfo", "Algorithm", "ZMK_CONVCORR1D_UNSPECIFIED"},
        {"ZMK.VekEntryFir2dInfo", "Algorithm", "ZMK_FIR2D_UNSPECIFIED"},
        {"ZMK.VekEntryFir2dInfo", "OutputMode", "ZMK_FIR2D_OUTPUT_UNSPECIFIED"},
        {"ZMK.VekEntryLookupInfo", "SearchMethod", "ZMK_LOOKUP_SEARCH_UNSPECIFIED"},
        {"ZMK.VekEntryLookupInfo", "IntrpMethod", "ZMK_LOOKUP_INTRP_UNSPECIFIED"},
        {"ZMK.VekEntryLookupInfo", "ExtrpMethod", "ZMK_LOOKUP_EXTRP_UNSPECIFIED"},
        {"ZMK.VekEntryLookupNDParamInfo", "Algorithm", "ZMK_LINEARLINEAR"},
        {"ZMK.VekEntryRandStreamInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryRandomDistributionInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryUXEngineInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryTVMessagesInfo", "Algorithm", "ZMKTVMSGS_UNSPECIFIED"},
        {"ZMK.VekEntryTimerInfo", "CountDirection", "ZMK_UNSPECIFIED"},
    };
    for (const Case& c : cases) {
        qvArray const info = ivra::createObject(c.cls);
        EXPECT_EQ(enumOf(info, c.property), c.value) << c.cls << "." << c.property;
    }
    // Numeric defaults need a second table. The expected value is a double because the list mixes
    // int32 counts with TicksPerSecond, which is a double.
    struct Count {
        const char* cls;
        const char* property;
        double value;
    } const counts[] = {
        {"ZMK.VekEntryConvCorrInfo", "NumIn1Rows", 0},
        {"ZMK.VekEntryConvCorrInfo", "NumIn2Rows", 0},
        {"ZMK.VekEntryFir2dInfo", "NumInRows", 0},
        {"ZMK.VekEntryFir2dInfo", "NumInCols", 0},
        {"ZMK.VekEntryFir2dInfo", "NumOutRows", 0},
        {"ZMK.VekEntryFir2dInfo", "NumOutCols", 0},
        {"ZMK.VekEntryFir2dInfo", "NumMaskRows", 0},
        {"ZMK.VekEntryFir2dInfo", "NumMaskCols", 0},
        {"ZMK.VekEntryLookupNDParamInfo", "NumberDimensions", 1},
        {"ZMK.VekEntryTimerInfo", "TicksPerSecond", 0},
    };
    for (const Count& c : counts) {
        qvArray const info = ivra::createObject(c.cls);
        EXPECT_EQ(numberOf(info, c.property), c.value) << c.cls << "." << c.property;
    }
    EXPECT_EQ(textOf(ivra::createObject("ZMK.VekEntryLUTInfo"), "ObjectName"), "");
}

// A number outside the enumeration does not raise an error and does not restore the default. It is
// stored as 0, so 7 written to the zero-crossing kind reads DIR_ANY_ZERO_CROSSING, while a new
// object reads DIR_FALLING_ZERO_CROSSING, which is -1.
TEST_F(ScriptedEntryKind, InformationWritesGoThroughTheRegisteredTypes) {
    struct Case {
        const char* cls;
        const char* property;
        qvArray written;
        const char* read;
    } const cases[] = {
        // Not a value of the type: stored as 0.
        {"ZMK.VekEntryAddMinusInfo", "Algorithm", number(2), "ZMK_CAST_BEFORE_OP"},
        {"ZMK.VekEntryZCFCNInfo", "Algorithm", number(7), "DIR_ANY_ZERO_CROSSING"},
        {"ZMK.VekEntrySineInfo", "Algorithm", number(9), "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryLookupInfo", "IntrpMethod", number(-4), "ZMK_LOOKUP_FLAT_INTRP"},
        // Values, by number and by name, -1 and out-of-order additions too.
        {"ZMK.VekEntryZCFCNInfo", "Algorithm", text("DIR_FALLING_ZERO_CROSSING"),
         "DIR_FALLING_ZERO_CROSSING"},
        {"ZMK.VekEntryFir2dInfo", "OutputMode", text("ZMK_FIR2D_OUTPUT_NUM_OUTPUTMODES"),
         "ZMK_FIR2D_OUTPUT_NUM_OUTPUTMODES"},
        {"ZMK.VekEntryUXEngineInfo", "Algorithm", text("ZMKUX_DUMMY_FCN"), "ZMKUX_DUMMY_FCN"},
        {"ZMK.VekEntryUXEngineInfo", "Algorithm", number(5), "ZMKUX_NEW_SOLVER"},
        {"ZMK.VekEntryUXEngineInfo", "Algorithm", number(11), "ZMKUX_CONFIGURE_SOLVER"},
        {"ZMK.VekEntryRecipInfo", "Algorithm", text("ZMK_NEWTON_RAPHSON"), "ZMK_NEWTON_RAPHSON"},
        {"ZMK.VekEntryTimerInfo", "CountDirection", text("ZMK_TIMER_DOWN"), "ZMK_TIMER_DOWN"},
    };
    for (const Case& c : cases) {
        qvArray const info = ivra::createObject(c.cls);
        ivra::setProperty(info, c.property, c.written);
        EXPECT_EQ(enumOf(info, c.property), c.read) << c.cls << "." << c.property;
    }
    qvArray const fir = ivra::createObject("ZMK.VekEntryFir2dInfo");
    ivra::setProperty(fir, "OutputMode", text("ZMK_FIR2D_OUTPUT_NUM_OUTPUTMODES"));
    // The C++ side sees the number registered for the name, here 4, and not the position of the
    // value in the registered list.
    EXPECT_EQ(boundOf<ZMK_CORE::VekEntryFir2dInfoCOS>(fir)->getOutputMode(), 4);
    ivra::setProperty(fir, "NumMaskCols", number(-3));
    EXPECT_EQ(numberOf(fir, "NumMaskCols"), -3) << "counts are stored unchanged";

    qvArray const timer = ivra::createObject("ZMK.VekEntryTimerInfo");
    ivra::setProperty(timer, "CountDirection", text("ZMK_TIMER_UP"));
    ivra::setProperty(timer, "TicksPerSecond", number(-2.5));
    auto* bound = boundOf<ZMK_CORE::VekEntryTimerInfoCOS>(timer);
    // For the timer kind the script property CountDirection is the C++ algorithm id, so getAlgoId
    // returns the direction that was set.
    EXPECT_EQ(bound->getAlgoId(), ZMK_CORE::VekEntryTimerInfo::ZMK_TIMER_UP);
    EXPECT_EQ(bound->getTicksPerSecond(), -2.5);

    qvArray const lut = ivra::createObject("ZMK.VekEntryLUTInfo");
    ivra::setProperty(lut, "ObjectName", text("myTable"));
    EXPECT_EQ(textOf(lut, "ObjectName"), "myTable");
}

TEST_F(ScriptedEntryKind, AnEntryTakesEveryInformationKindAsItsEntryInfo) {
    qvArray const entry = ivra::createObject("ZMK.VekCFunctionEntry");
    for (const char* cls : {"ZMK.VekEntrySineInfo", "ZMK.VekEntryLUTInfo",
                            "ZMK.VekEntryAddMinusInfo", "ZMK.VekEntryInfo"}) {
        qvArray const info = ivra::createObject(cls);
        ivra::setProperty(entry, "EntryInfo", info);
        qvArray const read = ivra::getProperty(entry, "EntryInfo");
        // The entry gives back the same information object that was assigned, not a copy, so a
        // later change to it through either array concerns one object.
        EXPECT_EQ(ivra::omGetArrayElement(&read, 0), ivra::omGetArrayElement(&info, 0)) << cls;
    }
    // An entry is no information object even though both are classes of the same package, and the
    // setter reports the mismatch as a wrong information type.
    EXPECT_EQ(raisedBy([&] {
                  ivra::setProperty(entry, "EntryInfo", ivra::createObject("ZMK.VekCEntry"));
              }).identifier,
              "Ferrovane:vek:InvalidParamInfoType");
}

TEST_F(ScriptedEntryKind, ScriptsPlainInformationHasNoKindsNumber) {
    qvArray const info = ivra::createObject("ZMK.VekEntryInfo");
    EXPECT_EQ(boundOf<ZMK_CORE::VekEntryInfoCOS>(info)->getInfoId(), 16);
}

// A kind's constructor trades the base's peer for one of its own class: the
// base's peer is unbound before it is released, so releasing it does not
// destroy the object being built.
TEST_F(ScriptedEntryKind, AKindBuiltInCppSurvivesThePeerTrade) {
    // Starts from new in C++, the opposite direction from the other tests, where the script side
    // creates the object. adopt takes over the object without a further owner in this test.
    ZMK_CORE::PeerRef<ZMK_CORE::VekEntrySineInfo> const info =
        ZMK_CORE::PeerRef<ZMK_CORE::VekEntrySineInfo>::adopt(new ZMK_CORE::VekEntrySineInfo());
    ASSERT_NE(info->getCOSI(), nullptr);
    EXPECT_EQ(info->getCOSI()->getClass()->getName(), std::string("ZMK.VekEntrySineInfo"));
    EXPECT_EQ(ZMK_CORE::VekEntrySineInfoCOS::findBoundObject(info->getCOSI()), info.get());
    // The value is written through the C++ object and read through its script peer, which shows
    // that both stand on the same data.
    info->setAlgoId(ZMK_CORE::VekEntrySineInfo::ZMK_CORDIC);
    EXPECT_EQ(enumName(ivra::getProperty(info->getCOSI(), "Algorithm")), "ZMK_CORDIC");
    // The copy is held through the base type, so the class name checked next can only come from
    // the object itself: getCopy keeps the concrete kind.
    ZMK_CORE::PeerRef<ZMK_CORE::VekEntryInfo> const copy =
        ZMK_CORE::PeerRef<ZMK_CORE::VekEntryInfo>::adopt(info->getCopy());
    EXPECT_EQ(copy->getCOSI()->getClass()->getName(), std::string("ZMK.VekEntrySineInfo"));
    // The fixture checks that the traded peers are gone with the objects.
}

} // namespace
