/*
 * Pins down how a customization differs from the plain entry it derives from: what it stores, what
 * it ignores, when it is valid, and what its copies, checksum and script text contain. The tests
 * build entries with two small helpers, one for the key and one for a double input argument, and
 * then observe them through getters, compare() or serialize(). Comparison rests on the checksum,
 * so the copy and checksum tests check both together. The script tests compare whole texts,
 * spacing and order included.
 */
#include "base/argkindtestsupport.h"

#include "base/vekargnumeric.h"
#include "base/vekcustomization.h"
#include "base/vekentrysineinfo.h"
#include "c/cimplementation.h"

#include <ivra/cosclass.h>
#include <kadtools/md5checksummodendian.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace argkind_test;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekCustomization;
using ZMK_CORE::VekEntry;

using Customization = Ref<VekCustomization>;

// The constructor takes no key, so it goes in through the setter. A null key is passed on as it
// is, and the validity test uses that to start from an entry without one.
Customization newCustomization(const char* key) {
    Customization c = Customization::adopt(new VekCustomization());
    c->setKeyAndUpdateEntryInfo(key);
    return c;
}

// The local reference ends with this function, so from then on the argument lives only through the
// entry's own reference.
void addInput(VekEntry& entry, const char* name = "u1") {
    auto argument = make<VekArgNumeric>(name, kIn, doubleType());
    entry.addConceptualArg(argument.get());
}

// Continuation lines align with the first parameter: "hEnt.setVekCustomizationParameters(" is 5 +
// 29 + 1 = 35 characters long. A renamed setter would need a new width here.
const std::string kIndent(35, ' ');

using CustomizationTest = ArgKindTest;

TEST_F(CustomizationTest, IsFiledWithFunctionEntriesUnderItsOwnScriptingClass) {
    Customization c = newCustomization("myfcn");
    EXPECT_TRUE(c->isCustomization());
    EXPECT_STREQ(c->getClassName(), "VekCFunctionEntry");
    EXPECT_STREQ(c->getEntryClassName(), "VekEntry");
    EXPECT_STREQ(VekCustomization::getKorlanPackageClassName(), "ZMK.VekCustomization");
}

TEST_F(CustomizationTest, DefaultsAndPeer) {
    Customization c = newCustomization("myfcn");
    EXPECT_FALSE(c->getInline());
    EXPECT_TRUE(c->getPrecise());
    EXPECT_EQ(c->getSupportNonFinite(), VekEntry::UNSPECIFIED);
    EXPECT_EQ(c->getImplCallback(), nullptr);
    ASSERT_NE(c->getCOSI(), nullptr);
    EXPECT_EQ(std::string(c->getCOSI()->getClass()->getName()), "ZMK.VekCustomization");
}

TEST_F(CustomizationTest, SettersOfFieldsItDoesNotKeepDoNothing) {
    Customization c = newCustomization("myfcn");
    // The values passed here differ from what the getters report below, for example 5 against 0
    // and false against true, so a setter that did store its value would be noticed. The null
    // implementation is ignored too, whereas a plain entry raises an error for it.
    c->setUsageCount(5);
    c->setRecordedUsageCount(5);
    c->setGenCallback("gen");
    c->setGenFileName("gen.c");
    c->setAcceptExprInput(false);
    c->setSideEffects(true);
    c->setImplementationProp(nullptr);
    EXPECT_EQ(c->getUsageCount(), 0);
    EXPECT_EQ(c->getRecordedUsageCount(), 0);
    EXPECT_EQ(c->getGenCallback(), nullptr);
    EXPECT_EQ(c->getGenFileName(), nullptr);
    EXPECT_TRUE(c->getAcceptExprInput());
    EXPECT_FALSE(c->getSideEffectsProperty());
    EXPECT_EQ(c->getImplementation(), nullptr);
}

TEST_F(CustomizationTest, ValidNeedsKeyAndArgumentButNoImplementation) {
    auto identifier = [](VekCustomization& c) {
        // A null diagnostic means the entry is valid, which the lambda turns into an empty text.
        tvsvDiagnosticPtr diagnostic = c.isValid();
        return diagnostic ? diagnostic->identifier() : std::string();
    };
    // Each step repairs only the problem just reported, so the next one in the order of checks
    // comes to light: first the key, then the argument list.
    Customization c = newCustomization(nullptr);
    EXPECT_EQ(identifier(*c), "Ferrovane:vek:EmptyKey");
    c->setKeyAndUpdateEntryInfo("myfcn");
    EXPECT_EQ(identifier(*c), "Ferrovane:vek:EmptyConceptualArgList");
    addInput(*c);
    EXPECT_EQ(identifier(*c), "");
}

TEST_F(CustomizationTest, CopiesKeepEveryField) {
    Customization c = newCustomization("myfcn");
    addInput(*c);
    c->setInline(true);
    c->setPrecise(false);
    c->setSupportNonFinite(VekEntry::DISABLE);
    c->setImplCallback("myCallback");
    Ref<VekEntry> copy = Ref<VekEntry>::adopt(c->getCopy());
    // The copy comes back as a base pointer. The cast shows that it is a full customization and
    // not just its base part.
    auto* typed = dynamic_cast<VekCustomization*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(typed->getInline());
    EXPECT_FALSE(typed->getPrecise());
    EXPECT_EQ(typed->getSupportNonFinite(), VekEntry::DISABLE);
    EXPECT_STREQ(typed->getImplCallback(), "myCallback");
    // The texts are equal but the addresses differ, so each entry owns its callback text and can
    // be freed without the other.
    EXPECT_NE(typed->getImplCallback(), c->getImplCallback());
    EXPECT_TRUE(copy->compare(c.get()));
    EXPECT_EQ(std::string(copy->getCOSI()->getClass()->getName()), "ZMK.VekCustomization");
}

TEST_F(CustomizationTest, ChecksumSeesTheCustomizationsFields) {
    struct Case {
        const char* name;
        std::function<void(VekCustomization&)> change;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"nothing", [](VekCustomization&) {}, true},
        {"inline", [](VekCustomization& c) { c.setInline(true); }, false},
        {"precise", [](VekCustomization& c) { c.setPrecise(false); }, false},
        {"non-finite support", [](VekCustomization& c) { c.setSupportNonFinite(VekEntry::ENABLE); },
         false},
        {"implementation callback", [](VekCustomization& c) { c.setImplCallback("cb"); }, false},
        {"priority", [](VekCustomization& c) { c.setPriority(5); }, false},
        {"description", [](VekCustomization& c) { c.setDescription("d"); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Both entries are built from scratch instead of copying one, so the result does not
        // depend on getCopy(). With "nothing" changed they must still compare equal.
        Customization original = newCustomization("myfcn");
        addInput(*original);
        Customization changed = newCustomization("myfcn");
        addInput(*changed);
        k.change(*changed);
        EXPECT_EQ(original->compare(changed.get()), k.equal);
    }
}

TEST_F(CustomizationTest, ChecksumWithoutFlagAddsNothing) {
    Customization c = newCustomization("myfcn");
    addInput(*c);
    // Both digests start from the same seed. If the call with false fed even one field, the two
    // results would differ.
    MD5CheckSumModEndian untouched = MD5CheckSumModEndian::withZeroSeed();
    MD5CheckSumModEndian fed = MD5CheckSumModEndian::withZeroSeed();
    c->addCheckSum(fed, false);
    EXPECT_EQ(fed.finish(), untouched.finish());
    // A customization and a plain entry with the same base fields differ.
    Ref<VekEntry> plain = Ref<VekEntry>::adopt(new VekEntry(100, "myfcn", nullptr, nullptr));
    addInput(*plain);
    EXPECT_FALSE(c->compare(plain.get()));
}

TEST_F(CustomizationTest, ScriptTextWritesWhatDiffersFromTheDefaults) {
    Customization c = newCustomization("myfcn");
    // The head is shared by both scripts below, since key, priority and InlineFcn are written even
    // at their defaults. Precise appears only once it is false.
    std::string const head = "% VekCustomization Entry \n"
                             "hEnt = ZMK.VekCustomization;\n"
                             "hEnt.setVekCustomizationParameters('Key', 'myfcn', ...\n" +
                             kIndent + "'Priority', 100, ...\n" + kIndent +
                             "'InlineFcn', false, ...\n";
    std::string const tail = kIndent + "'SupportNonFinite', 'UNSPECIFIED');\n\n";
    EXPECT_EQ(std::string(c->serialize()), head + tail);
    EXPECT_EQ(std::string(c->serialize()).find("'Precise'"), std::string::npos);

    c->setPrecise(false);
    c->setSupportNonFinite(VekEntry::ENABLE);
    c->setImplCallback("my'cb");
    std::string const text = c->serialize();
    // The callback follows the parameter call as an assignment of its own, with its quote doubled:
    // my'cb becomes 'my''cb'.
    EXPECT_EQ(text, head + kIndent + "'Precise', false, ...\n" + kIndent +
                        "'SupportNonFinite', 'ENABLE');\n\n" + "hEnt.ImplCallback = 'my''cb';\n");
}

TEST_F(CustomizationTest, ScriptTextAddsInformationAndArguments) {
    Customization c = newCustomization("sin");
    // The cast relies on the key "sin" having given the entry sine information.
    static_cast<ZMK_CORE::VekEntrySineInfo*>(c->getEntryInfo())
        ->setAlgoId(ZMK_CORE::VekEntrySineInfo::ZMK_CORDIC);
    addInput(*c);
    std::string const text = c->serialize();
    std::string info;
    c->getEntryInfo()->serialize(info);
    std::string argumentText;
    c->getConceptualArgAtIndex(0)->serializeArg(argumentText);
    std::string const expectedTail = info + argumentText + "hEnt.addConceptualArg(arg);\n\n";
    // Without this guard a short text would make the subtraction wrap around, and substr() would
    // throw instead of reporting a plain failure.
    ASSERT_GE(text.size(), expectedTail.size());
    EXPECT_EQ(text.substr(text.size() - expectedTail.size()), expectedTail);
    // Empty information would make the tail check above pass without showing that any information
    // was written.
    EXPECT_NE(info, "");
}

TEST_F(CustomizationTest, KeyWithQuoteIsEscaped) {
    Customization c = newCustomization("it's");
    std::string const text = c->serialize();
    EXPECT_NE(text.find("'Key', 'it''s', ...\n"), std::string::npos);
}

} // namespace
