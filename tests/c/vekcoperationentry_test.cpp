/*
 * Exercises VekCOperationEntry, a table entry that maps an operator to a C implementation, from
 * intrinsic lookup through key handling, copying, matching and validation to preview text,
 * checksum and script output. Most tests build an int16 entry with the local helpers, change one
 * aspect of it and compare the exact text, error identifier or pointer that comes back. A query in
 * the match tests is itself an entry, built the same way as the one it is matched against.
 * Diagnostics and checksums are first reduced to strings or digests, so a failing comparison shows
 * readable values.
 */
#include "c/vekcoperationentrytestsupport.h"

#include "base/vekargnumeric.h"
#include "bindings/vekcoperationentrycos.h"
#include "c/vekcfunctionentry.h"

#include <ivra/coserrors.h>
#include <ivra/typedenumstringtype.h>
#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>
#include <ondo/assert.h>
#include <ondo/vekfacade.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace opentry_test;
using ZMK_CORE::VekCFunctionEntry;

using Entry = Ref<VekCOperationEntry>;

// Both sides of a checksum comparison must start from the zero seed and pass the same flag,
// because either one feeds into the digest. The checksum test builds its expected value with this
// same setup.
MD5CheckSumModEndian::Digest digestOf(const VekEntry& entry) {
    MD5CheckSumModEndian md5 = MD5CheckSumModEndian::withZeroSeed();
    entry.addCheckSum(md5, true);
    return md5.finish();
}

// An entry without a peer object yields an empty string, so a missing peer shows up as a failed
// comparison instead of a null dereference.
std::string peerClass(const VekEntry& entry) {
    return entry.getCOSI() != nullptr ? entry.getCOSI()->getClass()->getName() : "";
}

// y1 = op(u1, u2) of int16 arguments that check their whole type.
Entry int16Entry(Operation operation, std::size_t numArgs = 3) {
    // numArgs counts the output too: 3 gives y1, u1 and u2, 2 gives a unary operation, and 1
    // leaves y1 with no operand at all. Index 0 is the output and the indices after it are inputs,
    // an order the match and preview tests rely on.
    Entry entry = operationEntry(operation);
    for (std::size_t i = 0; i < numArgs; ++i) {
        // This reference ends with each pass of the loop, while tests go on reading the argument
        // through the entry, so the entry has to keep the argument alive itself.
        Ref<VekArg> const argument =
            arg<VekArgNumeric>(conceptualName(i).c_str(), i == 0 ? kOut : kIn, int16());
        entry->addConceptualArg(argument.get());
    }
    return entry;
}

// Adds nothing to the shared fixture; it gives the tests below their suite name.
class OperationEntry : public OperationEntryTest {};

// --- Operations, intrinsics and the enumeration ---------------------------------------------

TEST_F(OperationEntry, EveryOperatorIntrinsicMapsToItsOperation) {
    // The intrinsic numbers follow neither the enumerators nor their order. Greater-than is 176
    // and greater-than-or-equal 177, while their enumerators are 19 and 21, so no fixed offset
    // converts one into the other and each pair has to be listed.
    const std::vector<std::pair<int, Operation>> cases = {
        {5, VekCOperationEntry::ZMK_OP_ADD},
        {66, VekCOperationEntry::ZMK_OP_MINUS},
        {70, VekCOperationEntry::ZMK_OP_MUL},
        {21, VekCOperationEntry::ZMK_OP_ELEM_MUL},
        {19, VekCOperationEntry::ZMK_OP_DIV},
        {71, VekCOperationEntry::ZMK_OP_MULDIV},
        {72, VekCOperationEntry::ZMK_OP_MUL_SRA},
        {11, VekCOperationEntry::ZMK_OP_CAST},
        {142, VekCOperationEntry::ZMK_OP_SL},
        {143, VekCOperationEntry::ZMK_OP_SRA},
        {144, VekCOperationEntry::ZMK_OP_SRL},
        {154, VekCOperationEntry::ZMK_OP_TRANS},
        {13, VekCOperationEntry::ZMK_OP_CONJUGATE},
        {35, VekCOperationEntry::ZMK_OP_HERMITIAN},
        {155, VekCOperationEntry::ZMK_OP_TRMUL},
        {36, VekCOperationEntry::ZMK_OP_HMMUL},
        {44, VekCOperationEntry::ZMK_OP_LDIV},
        {88, VekCOperationEntry::ZMK_OP_RDIV},
        {39, VekCOperationEntry::ZMK_OP_INV},
        {176, VekCOperationEntry::ZMK_OP_GREATER_THAN},
        {178, VekCOperationEntry::ZMK_OP_LESS_THAN},
        {177, VekCOperationEntry::ZMK_OP_GREATER_THAN_OR_EQUAL},
        {179, VekCOperationEntry::ZMK_OP_LESS_THAN_OR_EQUAL},
        {180, VekCOperationEntry::ZMK_OP_EQUAL},
        {181, VekCOperationEntry::ZMK_OP_NOT_EQUAL},
    };
    // The intrinsic is streamed into the message because all pairs share this one expectation, and
    // a failure would not otherwise say which row it came from.
    for (const auto& [intrinsic, operation] : cases) {
        EXPECT_EQ(VekCOperationEntry::getOperationTypeFromIntrinsic(intrinsic), operation)
            << intrinsic;
    }
}

// For as long as the handler is in scope, a broken assertion arrives as an exception, which lets
// the loop go on to the next number and inspect the source path and expression.
TEST_F(OperationEntry, AnIntrinsicThatIsNoOperatorIsABrokenInvariant) {
    CG::ScopedThrowingAssertionHandler const handler;
    // The numbers lie below, between and above the mapped ones. 146 falls in the gap between 144
    // (SRL) and 154 (TRANS), so a mere range check from the lowest to the highest intrinsic would
    // wrongly accept it.
    for (int intrinsic : {0, 146, 9999}) {
        try {
            VekCOperationEntry::getOperationTypeFromIntrinsic(intrinsic);
            // Reached only when the lookup returns normally, which without this line would pass
            // unnoticed.
            ADD_FAILURE() << intrinsic << " gave an operation";
        } catch (const CG::AssertionFailure& failure) {
            EXPECT_EQ(failure.sourcePath(), "c/vekcoperationentry");
            EXPECT_EQ(failure.expression(), "This code should be unreachable!");
        }
    }
}

TEST_F(OperationEntry, TheEnumerationRegistersSrlBeforeSraWithTheTablesValues) {
    // The cast gives null for any other kind of type, and the ASSERT then ends the test before the
    // pointer is used.
    auto const type = std::dynamic_pointer_cast<ivra::TypedEnumStringType>(
        VekCOperationEntry::getOperationEnum());
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->getName(), "ZmkOperationEnum");
    EXPECT_STREQ(type->getBaseType()->getName(), "uint32 scalar");
    // The vectors are compared element by element, so the order of registration counts as well as
    // the values. SRL with 10 stands before SRA with 9; sorting this list by number would make the
    // comparison fail.
    const std::vector<ivra::TypedEnumStringType::Value> expected = {
        {0, "ZMK_OP_ADD"},
        {1, "ZMK_OP_MINUS"},
        {2, "ZMK_OP_MUL"},
        {3, "ZMK_OP_ELEM_MUL"},
        {4, "ZMK_OP_DIV"},
        {5, "ZMK_OP_MULDIV"},
        {6, "ZMK_OP_MUL_SRA"},
        {7, "ZMK_OP_CAST"},
        {8, "ZMK_OP_SL"},
        {10, "ZMK_OP_SRL"},
        {9, "ZMK_OP_SRA"},
        {11, "ZMK_OP_TRANS"},
        {12, "ZMK_OP_CONJUGATE"},
        {13, "ZMK_OP_HERMITIAN"},
        {14, "ZMK_OP_TRMUL"},
        {15, "ZMK_OP_HMMUL"},
        {16, "ZMK_OP_LDIV"},
        {17, "ZMK_OP_RDIV"},
        {18, "ZMK_OP_INV"},
        {19, "ZMK_OP_GREATER_THAN"},
        {20, "ZMK_OP_LESS_THAN"},
        {21, "ZMK_OP_GREATER_THAN_OR_EQUAL"},
        {22, "ZMK_OP_LESS_THAN_OR_EQUAL"},
        {23, "ZMK_OP_EQUAL"},
        {24, "ZMK_OP_NOT_EQUAL"},
    };
    EXPECT_EQ(type->getValues(), expected);
    // Two calls have to return the same type object, not merely two types with equal contents.
    EXPECT_EQ(VekCOperationEntry::getOperationEnum(), VekCOperationEntry::getOperationEnum());
}

TEST_F(OperationEntry, TheKeyIsTheOperationsEnumeratorAndSelectsItsIntrinsic) {
    // The default constructor has to agree with itself in three places: the operation, the key
    // text and the intrinsic all stand for addition.
    Entry const defaults = Entry::adopt(new VekCOperationEntry());
    EXPECT_EQ(defaults->getOperation(), VekCOperationEntry::ZMK_OP_ADD);
    EXPECT_STREQ(defaults->getKey(), "ZMK_OP_ADD");
    EXPECT_EQ(defaults->getIntrinsic(), CG::VekFacade::Intrinsic(5));
    EXPECT_EQ(defaults->getImplType(), VekCEntry::FCN_IMPL_FUNCT);
    EXPECT_EQ(defaults->getPriority(), 100);
    EXPECT_FALSE(defaults->allowCast());
    EXPECT_TRUE(defaults->isCOperationEntry());

    // No intrinsic is passed in; 71 has to follow from the operation, as does the key text.
    Entry const entry = Entry::adopt(new VekCOperationEntry(
        VekCEntry::FCN_IMPL_MACRO, 7, VekCOperationEntry::ZMK_OP_MULDIV, "gen", "file.c"));
    EXPECT_STREQ(entry->getKey(), "ZMK_OP_MULDIV");
    EXPECT_EQ(entry->getIntrinsic(), CG::VekFacade::Intrinsic(71));
    EXPECT_STREQ(entry->getOperationAsString(), "ZMK_OP_MULDIV");
    EXPECT_STREQ(entry->getGenCallback(), "gen");
    EXPECT_FALSE(entry->getAcceptExprInput());

    // Changing the operation must carry the key and the intrinsic along. If either kept its MULDIV
    // value, the entry would describe two operators at once.
    entry->setOperation(VekCOperationEntry::ZMK_OP_SRL);
    EXPECT_STREQ(entry->getKey(), "ZMK_OP_SRL");
    EXPECT_EQ(entry->getIntrinsic(), CG::VekFacade::Intrinsic(144));
}

TEST_F(OperationEntry, EveryOperationEntryIsFiledUnderItsOwnClassName) {
    Entry const entry = operationEntry(VekCOperationEntry::ZMK_OP_MUL);
    EXPECT_STREQ(entry->getClassName(), "VekCOperationEntry");
    EXPECT_STREQ(entry->getEntryClassName(), "VekCOperationEntry");
    EXPECT_STREQ(VekCOperationEntry::getKorlanClassName(), "VekCOperationEntry");
    EXPECT_STREQ(VekCOperationEntry::getKorlanPackageClassName(), "ZMK.VekCOperationEntry");
    EXPECT_EQ(peerClass(*entry), "ZMK.VekCOperationEntry");
    // Goes the opposite way, from the peer object back to the C++ entry, and must reach this very
    // object and not an equal one.
    EXPECT_EQ(ZMK_CORE::VekCOperationEntryCOS::findBoundObject(entry->getCOSI()), entry.get());
}

TEST_F(OperationEntry, OnlyOperationEntriesCountAsOperationReplacements) {
    EXPECT_TRUE(operationEntry(VekCOperationEntry::ZMK_OP_MUL)->isOperationReplacement());
    // The function entry gets an operator's name as its key on purpose: the answer has to depend
    // on the kind of entry, not on the key text.
    Ref<VekCFunctionEntry> const function = Ref<VekCFunctionEntry>::adopt(
        new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "ZMK_OP_ADD"));
    EXPECT_FALSE(function->isOperationReplacement()) << "even with an operator's key";
}

// --- The key as a scripting property --------------------------------------------------------

TEST_F(OperationEntry, TheKeyPropertyIsAnOperationValue) {
    Entry const entry = operationEntry(VekCOperationEntry::ZMK_OP_DIV);
    HostValue const value(entry->getKeyProp());
    ASSERT_NE(value, nullptr);
    auto const type = VekCOperationEntry::getOperationEnum();
    // The property has to hold a value of the enumeration type itself; the next line then converts
    // it back to show that the operation survives the round trip.
    EXPECT_TRUE(type->acceptsValue(value.get()));
    EXPECT_EQ(type->convertFromAny(value.get()), VekCOperationEntry::ZMK_OP_DIV);
}

TEST_F(OperationEntry, TheKeyPropertyTakesNamesNumbersAndValuesOfTheEnumeration) {
    Entry const entry = operationEntry(VekCOperationEntry::ZMK_OP_ADD);
    // The temporary HostValue lives until the end of the full expression, so the raw pointer stays
    // valid for the whole call.
    entry->setKeyProp(HostValue(qvCreateString("ZMK_OP_TRMUL")).get());
    EXPECT_EQ(entry->getOperation(), VekCOperationEntry::ZMK_OP_TRMUL);
    EXPECT_STREQ(entry->getKey(), "ZMK_OP_TRMUL");

    // A number is taken as the enumerator's value, not as a position in the registered list. 9
    // therefore means SRA, although the element at zero-based position 9 of that list is SRL.
    entry->setKeyProp(HostValue(qvCreateDoubleScalar(9)).get());
    EXPECT_EQ(entry->getOperation(), VekCOperationEntry::ZMK_OP_SRA);

    // A property value read from one entry can be written straight to another, which is the round
    // trip a script makes when it copies a key.
    Entry const other = operationEntry(VekCOperationEntry::ZMK_OP_CAST);
    entry->setKeyProp(HostValue(other->getKeyProp()).get());
    EXPECT_EQ(entry->getOperation(), VekCOperationEntry::ZMK_OP_CAST);
}

TEST_F(OperationEntry, ANumberOfNoOperationIsAnInvalidPropertyValue) {
    // 99 converts to a number without trouble but lies beyond the last enumerator, 24, so the
    // entry raises its own error. The final check shows that a rejected value leaves the old
    // operation in place.
    Entry const entry = operationEntry(VekCOperationEntry::ZMK_OP_ADD);
    Raised const raised =
        raisedBy([&] { entry->setKeyProp(HostValue(qvCreateDoubleScalar(99)).get()); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:InvalidPropertyValue");
    EXPECT_EQ(entry->getOperation(), VekCOperationEntry::ZMK_OP_ADD);
}

TEST_F(OperationEntry, AValueThatDoesNotConvertRaisesTheObjectSystemsOwnError) {
    // A cell fails one step earlier than the number 99, during the conversion itself, so the error
    // keeps the object system's identifier.
    Entry const entry = operationEntry(VekCOperationEntry::ZMK_OP_ADD);
    Raised const raised =
        raisedBy([&] { entry->setKeyProp(HostValue(qvCreateCellMatrix(1, 1)).get()); });
    EXPECT_FALSE(raised.identifier.empty());
    EXPECT_NE(raised.identifier, "Ferrovane:vek:InvalidPropertyValue");
    // Searching backwards from position 0 can only succeed at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(raised.identifier.rfind("ivra:", 0), 0u) << raised.identifier;
    EXPECT_EQ(entry->getOperation(), VekCOperationEntry::ZMK_OP_ADD);
}

// --- Copy and assignment ----------------------------------------------------------------------

TEST_F(OperationEntry, ACopyDoesNotAllowCastsButAnAssignedEntryKeepsTheFlag) {
    Entry const entry = int16Entry(VekCOperationEntry::ZMK_OP_MUL);
    entry->setAllowCast(true);
    // The flag is set before copying, so the false below shows that it is dropped, while the
    // operation, key, arguments and peer class come across.
    Entry const copy = Entry::adopt(entry->getCopy());
    EXPECT_FALSE(copy->allowCast());
    EXPECT_EQ(copy->getOperation(), VekCOperationEntry::ZMK_OP_MUL);
    EXPECT_STREQ(copy->getKey(), "ZMK_OP_MUL");
    EXPECT_EQ(copy->getNumConceptualArgs(), 3u);
    EXPECT_EQ(peerClass(*copy), "ZMK.VekCOperationEntry");

    // The target starts as an addition with the flag off, so the values checked afterwards can
    // only have come from the assignment.
    Entry const assigned = operationEntry(VekCOperationEntry::ZMK_OP_ADD);
    *assigned = *entry;
    EXPECT_TRUE(assigned->allowCast());
    EXPECT_EQ(assigned->getOperation(), VekCOperationEntry::ZMK_OP_MUL);
    EXPECT_EQ(assigned->getNumConceptualArgs(), 3u);
}

// --- Match ------------------------------------------------------------------------------------

TEST_F(OperationEntry, AnOperationQueryOfTheSameSignatureMatches) {
    Entry const entry = int16Entry(VekCOperationEntry::ZMK_OP_MUL);
    Entry const query = int16Entry(VekCOperationEntry::ZMK_OP_MUL);
    // A successful match hands back the entry itself, not a copy and not the query. A null query
    // is accepted and simply gives no match.
    EXPECT_EQ(entry->match(query.get(), Options()), entry.get());
    EXPECT_EQ(entry->match(nullptr, Options()), nullptr);

    // Two arguments against three: the operation and the types agree as far as they go, so the
    // count alone decides.
    Entry const shorter = int16Entry(VekCOperationEntry::ZMK_OP_MUL, 2);
    EXPECT_EQ(entry->match(shorter.get(), Options()), nullptr);
}

TEST_F(OperationEntry, AFunctionQueryNeverMatchesAnOperationEntry) {
    Entry const entry = int16Entry(VekCOperationEntry::ZMK_OP_ADD);
    // The key and the three arguments equal those of the entry, which leaves the kind of the query
    // as the only reason for the mismatch.
    Ref<VekCFunctionEntry> const query = Ref<VekCFunctionEntry>::adopt(
        new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "ZMK_OP_ADD"));
    for (std::size_t i = 0; i < 3; ++i) {
        Ref<VekArg> const argument =
            arg<VekArgNumeric>(conceptualName(i).c_str(), i == 0 ? kOut : kIn, int16());
        query->addConceptualArg(argument.get());
    }
    EXPECT_EQ(entry->match(query.get(), Options()), nullptr);
}

TEST_F(OperationEntry, AnImplementationThatWorksInPlaceNeverMatches) {
    Entry const entry = int16Entry(VekCOperationEntry::ZMK_OP_ADD);
    CImplementation& impl = cImplOf(*entry);
    impl.setName("add_in_place");
    Ref<VekArg> const first = arg<VekArgNumeric>("u1", kIn, int16());
    // Ties input u1 to output y1, which turns this into an implementation that works in place.
    first->setArgForInPlaceUse("y1");
    impl.addArgument(first.get());
    Ref<VekArg> const second = arg<VekArgNumeric>("u2", kIn, int16());
    impl.addArgument(second.get());
    // Confirms the setup first. If the entry did not report in-place use, a failed match below
    // would prove nothing about it.
    ASSERT_TRUE(entry->getInPlaceImplInfo(nullptr));

    // Apart from the in-place implementation, the two entries have the signature that matches in
    // the earlier test. Without tracing, the refusal leaves no recorded reason.
    Entry const query = int16Entry(VekCOperationEntry::ZMK_OP_ADD);
    EXPECT_EQ(entry->match(query.get(), Options()), nullptr);
    EXPECT_TRUE(recorded(*entry, *query).empty());

    // The reason is written while the process-wide miss tracing is on.
    ZMK_CORE::ScopedMissTracing const missTracing(true);
    EXPECT_EQ(entry->match(query.get(), tracing()), nullptr);
    EXPECT_EQ(recorded(*entry, *query), std::vector<std::string>{"InPlaceNotSupported"});
}

// --- Validation -------------------------------------------------------------------------------

Entry validEntry(Operation operation) {
    // The implementation takes the two inputs by their conceptual names. Its name, op_s16,
    // reappears in diagnostics and in the script text checked further down.
    Entry entry = int16Entry(operation);
    implement(*entry, "op_s16", {"u1", "u2"});
    return entry;
}

// Puts the identifier first and the message arguments after it, in order. A null diagnostic,
// meaning a valid entry, gives an empty list, so callers that index element 0 rely on there being
// a diagnostic.
std::vector<std::string> describe(const tvsvDiagnosticImpl* diagnostic) {
    std::vector<std::string> described;
    if (diagnostic != nullptr) {
        described.push_back(diagnostic->identifier());
        for (const tvsvMessageArgument& argument : diagnostic->arguments()) {
            described.push_back(argument.text());
        }
    }
    return described;
}

TEST_F(OperationEntry, AValidEntryChecksSlopeAndBiasOfEveryNumericArgument) {
    Entry const entry = validEntry(VekCOperationEntry::ZMK_OP_MUL);
    EXPECT_EQ(entry->isValid(), nullptr);

    // Turning off the bias check on one input is enough to make the entry invalid.
    static_cast<VekArgNumeric*>(entry->getConceptualArgAtIndex(2))->setCheckBias(false);
    EXPECT_EQ(
        describe(entry->isValid().get()),
        (std::vector<std::string>{"Ferrovane:vek:CheckSlopeBiasFalse", "ZMK_OP_MUL", "op_s16"}));
    // The bias check is restored before the slope check is cleared, so the second result rests on
    // the slope alone. Index 0 is y1, which shows that outputs are examined as well as inputs.
    static_cast<VekArgNumeric*>(entry->getConceptualArgAtIndex(2))->setCheckBias(true);
    static_cast<VekArgNumeric*>(entry->getConceptualArgAtIndex(0))->setCheckSlope(false);
    EXPECT_EQ(describe(entry->isValid().get())[0], "Ferrovane:vek:CheckSlopeBiasFalse");
}

TEST_F(OperationEntry, AKeyThatNamesNoOperationIsInvalid) {
    Entry const entry = validEntry(VekCOperationEntry::ZMK_OP_MUL);
    // Sets the key as free text, which is how an entry can come to hold a name outside the
    // enumeration. The diagnostic carries just that name, without the implementation's.
    entry->setKeyAndUpdateEntryInfo("ZMK_OP_POWER");
    EXPECT_EQ(describe(entry->isValid().get()),
              (std::vector<std::string>{"Ferrovane:vek:InvalidOperationKey", "ZMK_OP_POWER"}));
}

TEST_F(OperationEntry, TheCEntrysValidationComesFirst) {
    Entry const entry = validEntry(VekCOperationEntry::ZMK_OP_MUL);
    // Breaks two rules at once: a conceptual name that is not accepted and a bias check that is
    // off. Only the first diagnostic is returned, so its identifier reveals which validation ran
    // first.
    entry->getConceptualArgAtIndex(1)->setName("x1");
    static_cast<VekArgNumeric*>(entry->getConceptualArgAtIndex(2))->setCheckBias(false);
    EXPECT_EQ(describe(entry->isValid().get())[0], "Ferrovane:vek:BadConArgName");
}

// --- Conceptual signature ---------------------------------------------------------------------

// The short text of an argument: its type text, a blank and its name.
std::string shortText(const VekEntry& entry, std::size_t index) {
    const VekArg* argument = entry.getConceptualArgAtIndex(index);
    return std::string(argument->toString()) + " " + argument->getName();
}

std::string fullText(const VekEntry& entry, std::size_t index) {
    return entry.getConceptualArgAtIndex(index)->toFullString();
}

TEST_F(OperationEntry, TheShortPreviewOfAnAdditionEndsWithItsModes) {
    Entry const entry = int16Entry(VekCOperationEntry::ZMK_OP_ADD);
    entry->setSaturation(VekEntry::ZMK_SATURATE_ON_OVERFLOW);
    entry->setRoundingMode(VekEntry::ZMK_ROUND_FLOOR);
    std::string const y = fullText(*entry, 0);
    EXPECT_EQ(y, "int16 y1");
    // The same text is checked twice, once assembled from the arguments' own texts and once as a
    // literal. A change in how arguments print breaks just the literal, while a change in the
    // layout breaks both.
    EXPECT_EQ(entry->getConceptualSpec(false),
              y + " = " + shortText(*entry, 1) + " + " + shortText(*entry, 2) + "\nOv:sat Rnd:f");
    EXPECT_EQ(entry->getConceptualSpec(false), "int16 y1 = int16 u1 + int16 u2\nOv:sat Rnd:f");
    EXPECT_EQ(entry->getConceptualPreview().toUTF8(), entry->getConceptualSpec(false));
    // The full form leaves out the line with the modes, even though saturation and rounding are
    // set.
    EXPECT_EQ(entry->getConceptualSpec(true), "int16 y1 = int16 u1 + int16 u2");
}

TEST_F(OperationEntry, TheModesTextNamesWrapUnlessSaturatingAndEachRoundingMode) {
    Entry const entry = int16Entry(VekCOperationEntry::ZMK_OP_MUL);
    entry->setSaturation(VekEntry::ZMK_WRAP_ON_OVERFLOW);
    // The letters follow the order of this list. Nine modes give eight letters, because the value
    // cast from 12 is no known mode and adds none.
    entry->setRoundingModes({VekEntry::ZMK_ROUND_UNSPECIFIED, VekEntry::ZMK_ROUND_FLOOR,
                             VekEntry::ZMK_ROUND_CEILING, VekEntry::ZMK_ROUND_ZERO,
                             VekEntry::ZMK_ROUND_NEAREST, VekEntry::ZMK_ROUND_NEAREST_QZ,
                             VekEntry::ZMK_ROUND_SIMPLEST, VekEntry::ZMK_ROUND_CONV,
                             static_cast<VekEntry::RoundingMode>(12)});
    EXPECT_EQ(entry->getConceptualSpec(false),
              "int16 y1 = int16 u1 * int16 u2\nOv:wrap Rnd:ufcznmsv");
    // Unspecified saturation still prints as wrap, since only saturate-on-overflow prints sat. An
    // empty list of modes leaves the Rnd label with nothing after it.
    entry->setSaturation(VekEntry::ZMK_SATURATE_UNSPECIFIED);
    entry->setRoundingModes({});
    EXPECT_EQ(entry->getConceptualSpec(false), "int16 y1 = int16 u1 * int16 u2\nOv:wrap Rnd:");
}

// One row of the preview table. numArgs includes the output, modes tells whether the overflow and
// rounding line follows the short form, and an empty fullForm means that the whole full text is
// empty, not just its right-hand side.
struct PreviewCase {
    Operation operation;
    std::size_t numArgs;
    std::string shortForm; // without the modes
    bool modes;
    std::string fullForm;
};

TEST_F(OperationEntry, PreviewOfEveryOperation) {
    // These must equal the texts of the operands int16Entry builds, since the expected strings are
    // put together from them.
    const std::string a = "int16 u1";
    const std::string b = "int16 u2";
    const std::string c = "int16 u3";
    // The two forms differ mainly in quoting: transpose prints .' in the short form and .'' in the
    // full one, while RDIV has the doubled quote in both. The conj and inv operations have a short
    // form only.
    const std::vector<PreviewCase> cases = {
        {VekCOperationEntry::ZMK_OP_ADD, 3, a + " + " + b, true, a + " + " + b},
        {VekCOperationEntry::ZMK_OP_MINUS, 3, a + " - " + b, true, a + " - " + b},
        {VekCOperationEntry::ZMK_OP_MUL, 3, a + " * " + b, true, a + " * " + b},
        {VekCOperationEntry::ZMK_OP_ELEM_MUL, 3, a + " .* " + b, false, a + " .* " + b},
        {VekCOperationEntry::ZMK_OP_DIV, 3, a + " / " + b, true, a + " / " + b},
        {VekCOperationEntry::ZMK_OP_MULDIV, 4, a + " * " + b + " / " + c, true,
         a + " * " + b + " / " + c},
        {VekCOperationEntry::ZMK_OP_MUL_SRA, 4, a + " * " + b + " >> " + c, true,
         a + " * " + b + " >> " + c},
        {VekCOperationEntry::ZMK_OP_CAST, 2, "( " + a + " )", false, "( " + a + " )"},
        {VekCOperationEntry::ZMK_OP_SL, 3, a + " << " + b, false, a + " << " + b},
        {VekCOperationEntry::ZMK_OP_SRA, 3, a + " >> " + b, false, a + " >> " + b},
        {VekCOperationEntry::ZMK_OP_SRL, 3, a + " .>> " + b, false, a + " .>> " + b},
        {VekCOperationEntry::ZMK_OP_TRANS, 2, a + ".'", false, a + ".''"},
        {VekCOperationEntry::ZMK_OP_CONJUGATE, 2, "conj( " + a + " )", false, ""},
        {VekCOperationEntry::ZMK_OP_HERMITIAN, 2, a + "'", false, a + "''"},
        {VekCOperationEntry::ZMK_OP_TRMUL, 3, a + ".' * " + b, true, a + ".'' * " + b},
        {VekCOperationEntry::ZMK_OP_HMMUL, 3, a + "' * " + b, true, a + "'' * " + b},
        {VekCOperationEntry::ZMK_OP_LDIV, 3, a + " \\ " + b, true, a + " \\ " + b},
        {VekCOperationEntry::ZMK_OP_RDIV, 3, a + " /'' " + b, true, a + " /'' " + b},
        {VekCOperationEntry::ZMK_OP_INV, 2, "inv( " + a + " )", false, ""},
        {VekCOperationEntry::ZMK_OP_GREATER_THAN, 3, a + " > " + b, false, a + " > " + b},
        {VekCOperationEntry::ZMK_OP_LESS_THAN, 3, a + " < " + b, false, a + " < " + b},
        {VekCOperationEntry::ZMK_OP_GREATER_THAN_OR_EQUAL, 3, a + " >= " + b, false,
         a + " >= " + b},
        {VekCOperationEntry::ZMK_OP_LESS_THAN_OR_EQUAL, 3, a + " <= " + b, false, a + " <= " + b},
        {VekCOperationEntry::ZMK_OP_EQUAL, 3, a + " == " + b, false, a + " == " + b},
        {VekCOperationEntry::ZMK_OP_NOT_EQUAL, 3, a + " != " + b, false, a + " != " + b},
    };
    for (const PreviewCase& test : cases) {
        Entry const entry = int16Entry(test.operation, test.numArgs);
        // Saturation is set but rounding is left alone, hence the u in the expected modes. Setting
        // it for operations without a modes line as well shows that they leave it out whatever its
        // value.
        entry->setSaturation(VekEntry::ZMK_SATURATE_ON_OVERFLOW);
        std::string const expectedShort =
            "int16 y1 = " + test.shortForm + (test.modes ? "\nOv:sat Rnd:u" : "");
        EXPECT_EQ(entry->getConceptualSpec(false), expectedShort) << test.operation;
        // The prefix with y1 is added only when a full form exists; otherwise a bare "int16 y1 = "
        // would be expected where the entry returns nothing.
        std::string const expectedFull = test.fullForm.empty() ? "" : "int16 y1 = " + test.fullForm;
        EXPECT_EQ(entry->getConceptualSpec(true), expectedFull) << test.operation;
    }
}

TEST_F(OperationEntry, AMissingOperandIsQuestionMarksInTheShortFormAndEmptiesTheFullForm) {
    // With one argument there is just the output, so both operands are missing. The short form
    // still prints the operator and the modes, which makes an unfinished entry recognisable.
    Entry const entry = int16Entry(VekCOperationEntry::ZMK_OP_ADD, 1);
    EXPECT_EQ(entry->getConceptualSpec(false), "int16 y1 = ??? + ???\nOv:wrap Rnd:u");
    EXPECT_EQ(entry->getConceptualSpec(true), "");

    // MULDIV needs four arguments including the output. With three, u1 and u2 print normally and
    // only the divisor turns into question marks.
    Entry const twoArgs = int16Entry(VekCOperationEntry::ZMK_OP_MULDIV, 3);
    EXPECT_EQ(twoArgs->getConceptualSpec(false),
              "int16 y1 = int16 u1 * int16 u2 / ???\nOv:wrap Rnd:u");
    EXPECT_EQ(twoArgs->getConceptualSpec(true), "");
}

TEST_F(OperationEntry, OutputsAreListedBeforeTheEqualsSign) {
    // With no output the text starts with void and has no equals sign. Operands are found by index
    // and not by direction: index 0 is passed over even though it is an input, so the cast shows
    // u1 and not u0.
    Entry const none = operationEntry(VekCOperationEntry::ZMK_OP_CAST);
    for (const char* name : {"u0", "u1"}) {
        Ref<VekArg> const argument = arg<VekArgNumeric>(name, kIn, int16());
        none->addConceptualArg(argument.get());
    }
    EXPECT_EQ(none->getConceptualSpec(true), "void ( int16 u1 )");

    Entry const two = operationEntry(VekCOperationEntry::ZMK_OP_TRANS);
    for (const char* name : {"y1", "y2"}) {
        Ref<VekArg> const argument = arg<VekArgNumeric>(name, kOut, int16());
        two->addConceptualArg(argument.get());
    }
    // The second output is operand 1.
    EXPECT_EQ(two->getConceptualSpec(false), "[int16 y1, int16 y2] = int16 y2.'");
}

TEST_F(OperationEntry, AnUnsizedArgumentThatLeavesAScalingOpenHasNoSignature) {
    // The open argument is the output here, and even the short form comes back empty, unlike the
    // case of missing operands, which still prints.
    Entry const entry = operationEntry(VekCOperationEntry::ZMK_OP_ADD);
    Ref<VekArg> const y = arg<VekArgNumeric>("y1", kOut, true, false, kInt, int16());
    entry->addConceptualArg(y.get());
    for (const char* name : {"u1", "u2"}) {
        Ref<VekArg> const argument = arg<VekArgNumeric>(name, kIn, int16());
        entry->addConceptualArg(argument.get());
    }
    EXPECT_EQ(entry->getConceptualSpec(false), "");

    // The argument that ends the outputs is looked at too; later ones not.
    Entry const second = int16Entry(VekCOperationEntry::ZMK_OP_ADD, 1);
    Ref<VekArg> const u1 = arg<VekArgNumeric>("u1", kIn, true, false, kInt, int16());
    second->addConceptualArg(u1.get());
    Ref<VekArg> const u2 = arg<VekArgNumeric>("u2", kIn, true, false, kInt, int16());
    EXPECT_EQ(second->getConceptualSpec(false), "");

    // Here the open argument sits at index 2, behind the ordinary input u1 that ended the outputs,
    // so a signature is still produced.
    Entry const third = int16Entry(VekCOperationEntry::ZMK_OP_ADD, 2);
    third->addConceptualArg(u2.get());
    EXPECT_NE(third->getConceptualSpec(false), "");
}

// --- Checksum and script text -----------------------------------------------------------------

TEST_F(OperationEntry, TheChecksumStartsWithTheClassNameTheOperationAndTheAllowCastFlag) {
    // Rebuilds the digest step by step, so the order of the pieces is fixed as well as their
    // values. The 18 is the length of the class name without its terminator.
    Entry const entry = int16Entry(VekCOperationEntry::ZMK_OP_MUL);
    MD5CheckSumModEndian expected = MD5CheckSumModEndian::withZeroSeed();
    expected.addn("VekCOperationEntry", 18);
    expected.addInt32(VekCOperationEntry::ZMK_OP_MUL);
    expected.addInt32(0);
    // The qualified name calls the base class version directly. A plain call would be dispatched
    // to the operation entry's own and add the name, operation and flag a second time.
    entry->VekCEntry::addCheckSum(expected, true);
    EXPECT_EQ(digestOf(*entry), expected.finish());

    Entry const other = int16Entry(VekCOperationEntry::ZMK_OP_MUL);
    EXPECT_TRUE(entry->compare(other.get()));
    // The flag is part of the checksum, so two entries that differ in nothing else must not
    // compare equal.
    other->setAllowCast(true);
    EXPECT_FALSE(entry->compare(other.get()));
    EXPECT_FALSE(entry->compare(int16Entry(VekCOperationEntry::ZMK_OP_DIV).get()));
}

TEST_F(OperationEntry, TheParametersCallHoldsWhatDiffersFromADefaultEntry) {
    Entry const entry = validEntry(VekCOperationEntry::ZMK_OP_MUL);
    entry->setAllowCast(true);
    std::string text;
    entry->serializeProperties(text);
    // The exact text also fixes what is left out: the allow-cast flag set above does not appear,
    // while the priority is written although 100 is the default.
    EXPECT_EQ(text, "hEnt.setVekCOperationEntryParameters( ...\n"
                    "          'Key', 'ZMK_OP_MUL', ...\n"
                    "          'Priority', 100, ...\n"
                    "          'ImplementationName', 'op_s16');\n\n");

    entry->setSaturation(VekEntry::ZMK_SATURATE_ON_OVERFLOW);
    entry->setImplType(VekCEntry::FCN_IMPL_MACRO);
    // Emptied so that the searches below see only what the second call wrote.
    text.clear();
    entry->serializeProperties(text);
    // Looks for the single pairs, which leaves their position among the other parameters open.
    EXPECT_NE(text.find("'SaturationMode', 'ZMK_SATURATE_ON_OVERFLOW'"), std::string::npos) << text;
    EXPECT_NE(text.find("'ImplType', 'FCN_IMPL_MACRO'"), std::string::npos) << text;
}

TEST_F(OperationEntry, TheScriptTextNamesTheClassAndEndsWithTheArguments) {
    Entry const entry = validEntry(VekCOperationEntry::ZMK_OP_ADD);
    std::string const text = entry->serialize();
    // The line that creates the object has to come first, because the statements after it work on
    // hEnt.
    EXPECT_EQ(text.rfind("hEnt = ZMK.VekCOperationEntry;\n", 0), 0u) << text;
    EXPECT_NE(text.find("hEnt.setVekCOperationEntryParameters( ...\n"), std::string::npos);
    EXPECT_NE(text.find("% Conceptual Args\n\n"), std::string::npos);
}

} // namespace
