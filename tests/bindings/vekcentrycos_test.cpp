#include "bindings/vekcentrycos.h"

#include "c/vekcentrytestsupport.h"

#include <hesk/stringvector.h>
#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <ivra/cosscript.h>
#include <ivra/enumerationvalue.h>
#include <ivra/objectarray.h>
#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace centry_test;
using ZMK_CORE::VekCEntryCOS;

class VekCEntryCOSTest : public impl_test::NoLeakedPeers {
protected:
    void SetUp() override {
        NoLeakedPeers::SetUp();
        VekCEntryCOS::ensureClass();
    }
};

VekCEntry* entryOf(const qvArray& object) {
    return VekCEntryCOS::findBoundObject(ivra::omGetArrayElement(&object, 0));
}

qvArray texts(std::vector<std::string> values) {
    std::vector<qvArray> cells;
    for (const std::string& value : values) {
        cells.push_back(qvArray::string(value));
    }
    return qvArray::cellRow(std::move(cells));
}

TEST_F(VekCEntryCOSTest, TheClassDerivesFromTheEntryClass) {
    ivra::COSClass* const cls = ivra::COSClass::getClass("ZMK.VekCEntry");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isA("ZMK.VekEntry"));
    for (const char* property :
         {"ImplType", "AdditionalHeaderFiles", "AdditionalSourceFiles", "AdditionalIncludePaths",
          "AdditionalSourcePaths", "AdditionalLinkObjs", "AdditionalLinkObjsPaths",
          "AdditionalLinkFlags", "AdditionalCompileFlags", "SearchPaths", "OtherFiles", "Key"}) {
        EXPECT_NE(cls->findProperty(property), nullptr) << property;
    }
    for (const char* method : {"getNameSpace", "setNameSpace", "enableCPP", "isValid"}) {
        EXPECT_FALSE(cls->findMethods(method).empty()) << method;
    }
}

TEST_F(VekCEntryCOSTest, AScriptBuildsAnEntryThroughItsProperties) {
    qvArray const object = ivra::createObject("ZMK.VekCEntry");
    VekCEntry* const entry = entryOf(object);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getCOSI(), ivra::omGetArrayElement(&object, 0));

    ivra::setProperty(object, "AdditionalHeaderFiles", texts({"a.h", "b.h"}));
    ivra::setProperty(object, "OtherFiles", qvArray::string("x.txt"));
    EXPECT_EQ(entry->getAdditionalHeaderFiles()->elements(),
              (std::vector<std::string>{"a.h", "b.h"}));
    EXPECT_EQ(entry->getOtherFiles()->elements(), (std::vector<std::string>{"x.txt"}));
    qvArray const read = ivra::getProperty(object, "AdditionalHeaderFiles");
    EXPECT_EQ(StringVector::fromKorlan(read).elements(), (std::vector<std::string>{"a.h", "b.h"}));

    Described const raised =
        thrownBy([&] { ivra::setProperty(object, "SearchPaths", qvArray::doubleScalar(1)); });
    ASSERT_FALSE(raised.empty());
    EXPECT_EQ(raised.front(), "InvalidPropertyValue");
    EXPECT_TRUE(entry->getSearchPaths()->isEmpty());
}

TEST_F(VekCEntryCOSTest, TheImplTypePropertyTurnsExpressionInputsOffForMacros) {
    qvArray const object = ivra::createObject("ZMK.VekCEntry");
    VekCEntry* const entry = entryOf(object);
    ivra::setProperty(object, "ImplType", qvArray::string("FCN_IMPL_MACRO"));
    EXPECT_EQ(entry->getImplType(), VekCEntry::FCN_IMPL_MACRO);
    EXPECT_FALSE(entry->getAcceptExprInput());
    qvArray const kind = ivra::getProperty(object, "ImplType");
    EXPECT_EQ(VekCEntry::getVekEntryImplTypeEnum()->convertFromAny(&kind),
              VekCEntry::FCN_IMPL_MACRO);
}

TEST_F(VekCEntryCOSTest, TheNamespaceMethodsNeedCPP) {
    qvArray const object = ivra::createObject("ZMK.VekCEntry");
    EXPECT_EQ(thrownBy([&] {
                  ivra::callMethod("setNameSpace", {object, qvArray::string("ns")});
              }),
              (Described{"NotInCPPMode"}));
    ivra::callMethod("enableCPP", {object}, 0);
    ivra::callMethod("setNameSpace", {object, qvArray::string("ns")}, 0);
    std::vector<qvArray> const got = ivra::callMethod("getNameSpace", {object});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.front().toString(), "ns");
    EXPECT_TRUE(entryOf(object)->getImplementation()->isCPP());
}

} // namespace
