#include "c/vekcoperationentrytestsupport.h"

#include "bindings/vekcoperationentrycos.h"
#include "bindings/vekcoperationentrygenerator_netslopecos.h"
#include "bindings/vekcoperationentrygenerator_range_fixedexpcos.h"
#include "bindings/vekcoperationentrygenerator_rangecos.h"
#include "bindings/vekcoperationentrygeneratorcos.h"
#include "bindings/vekcoperationentryqzcos.h"

#include <ivra/cosclass.h>
#include <ivra/cosscript.h>
#include <ivra/objectarray.h>
#include <libqv/qvarray.h>
#include <tv_services/exception.h>

#include <string>
#include <vector>

namespace {

using namespace opentry_test;
using ZMK_CORE::VekCOperationEntryCOS;
using ZMK_CORE::VekCOperationEntryGenerator;
using ZMK_CORE::VekCOperationEntryGenerator_NetSlope;
using ZMK_CORE::VekCOperationEntryGenerator_Range;
using ZMK_CORE::VekCOperationEntryGenerator_Range_FixedExp;

// The operation entry bound to a script's object.
VekCOperationEntry* entryOf(const qvArray& object) {
    return VekCOperationEntryCOS::findBoundObject(ivra::omGetArrayElement(&object, 0));
}

std::string classOf(const qvArray& object) {
    return ivra::omGetArrayElement(&object, 0)->getClass()->getName();
}

std::string raisedIdentifier(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const tvsvIException& e) {
        return e.identifier();
    }
    return "";
}

class OperationEntryScripting : public OperationEntryTest {
protected:
    void SetUp() override {
        OperationEntryTest::SetUp();
        ZMK_CORE::VekCOperationEntryGenerator_Range_FixedExpCOS::ensureClass();
        ZMK_CORE::VekCOperationEntryGenerator_NetSlopeCOS::ensureClass();
        ZMK_CORE::VekCOperationEntryQZCOS::ensureClass();
    }
};

TEST_F(OperationEntryScripting, EveryClassConstructsItsDefaultKind) {
    struct Case {
        const char* className;
        bool (*isKind)(const VekCOperationEntry&);
    };
    const std::vector<Case> cases = {
        {"ZMK.VekCOperationEntry", [](const VekCOperationEntry&) { return true; }},
        {"ZMK.VekCOperationEntryGenerator",
         [](const VekCOperationEntry& e) {
             return dynamic_cast<const VekCOperationEntryGenerator*>(&e) != nullptr;
         }},
        {"ZMK.VekCOperationEntryGenerator_NetSlope",
         [](const VekCOperationEntry& e) {
             return dynamic_cast<const VekCOperationEntryGenerator_NetSlope*>(&e) != nullptr;
         }},
        {"ZMK.VekCOperationEntryGenerator_Range",
         [](const VekCOperationEntry& e) {
             return dynamic_cast<const VekCOperationEntryGenerator_Range*>(&e) != nullptr;
         }},
        {"ZMK.VekCOperationEntryGenerator_Range_FixedExp",
         [](const VekCOperationEntry& e) {
             return dynamic_cast<const VekCOperationEntryGenerator_Range_FixedExp*>(&e) != nullptr;
         }},
        {"ZMK.VekCOperationEntryQZ",
         [](const VekCOperationEntry& e) {
             return std::string(e.getEntryClassName()) == "VekCOperationEntryQZ";
         }},
    };
    for (const Case& test : cases) {
        qvArray const object = ivra::createObject(test.className);
        VekCOperationEntry* const entry = entryOf(object);
        ASSERT_NE(entry, nullptr) << test.className;
        EXPECT_TRUE(test.isKind(*entry)) << test.className;
        EXPECT_EQ(classOf(object), test.className);
        EXPECT_EQ(entry->getOperation(), VekCOperationEntry::ZMK_OP_ADD);
        EXPECT_EQ(entry->getPriority(), 100);
        EXPECT_EQ(entry->getImplType(), VekCEntry::FCN_IMPL_FUNCT);
        EXPECT_TRUE(qvIsA(&object, "ZMK.VekCEntry")) << test.className;
    }
}

TEST_F(OperationEntryScripting, AnOperationEntryIsCopiedFromAnother) {
    qvArray const source = ivra::createObject("ZMK.VekCOperationEntry");
    entryOf(source)->setOperation(VekCOperationEntry::ZMK_OP_SRA);
    qvArray const copy = ivra::createObject("ZMK.VekCOperationEntry", {source});
    ASSERT_NE(entryOf(copy), nullptr);
    EXPECT_NE(entryOf(copy), entryOf(source));
    EXPECT_EQ(entryOf(copy)->getOperation(), VekCOperationEntry::ZMK_OP_SRA);
}

TEST_F(OperationEntryScripting, ScriptsSetTheKeyAndTheGeneratorsScaling) {
    qvArray const object = ivra::createObject("ZMK.VekCOperationEntryGenerator");
    ivra::setProperty(object, "Key", qvArray::string("ZMK_OP_MUL"));
    ivra::setProperty(object, "RelativeScalingFactorF", qvArray::doubleScalar(0.75));
    ivra::setProperty(object, "RelativeScalingFactorE", qvArray::doubleScalar(-3));
    ivra::setProperty(object, "SlopesMustBeTheSame", qvArray::logicalScalar(true));
    auto* const generator = dynamic_cast<VekCOperationEntryGenerator*>(entryOf(object));
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->getOperation(), VekCOperationEntry::ZMK_OP_MUL);
    EXPECT_EQ(generator->getRelativeScalingFactor(), 0.09375);
    EXPECT_TRUE(generator->getSlopesMustBeTheSame());
    EXPECT_EQ(raisedIdentifier(
                  [&] { ivra::setProperty(object, "IsRSF", qvArray::logicalScalar(false)); }),
              "Ferrovane:vek:CannotChangeIsRSF");
    EXPECT_TRUE(generator->getIsRSF());
}

TEST_F(OperationEntryScripting, RangeScriptsSetTheBounds) {
    qvArray const object = ivra::createObject("ZMK.VekCOperationEntryGenerator_Range_FixedExp");
    ivra::setProperty(object, "MaxValue", qvArray::doubleScalar(-2));
    ivra::setProperty(object, "MinValue", qvArray::doubleScalar(-10));
    auto* const range = dynamic_cast<VekCOperationEntryGenerator_Range*>(entryOf(object));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->getMaxGenerator_Range(), -2);
    EXPECT_EQ(range->getMinGenerator_Range(), -10);
    EXPECT_EQ(ivra::getProperty(object, "MinValue").numberAt(0), -10.0);
}

TEST_F(OperationEntryScripting, TheNetSlopeGeneratorShowsItsFactorUnderTheNetSlopeNames) {
    ivra::COSClass* const cls =
        ivra::COSClass::getClass("ZMK.VekCOperationEntryGenerator_NetSlope");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isA(ivra::COSClass::getClass("ZMK.VekCOperationEntry")));
    EXPECT_FALSE(cls->isA(ivra::COSClass::getClass("ZMK.VekCOperationEntryGenerator")));
    qvArray const object = ivra::createObject("ZMK.VekCOperationEntryGenerator_NetSlope");
    ivra::setProperty(object, "NetFixedExponent", qvArray::doubleScalar(4));
    EXPECT_EQ(ivra::getProperty(object, "RelativeScalingFactorE").numberAt(0), 4.0);
}

} // namespace
