/*
 * Drives a VekTable the way a script would: values are created, read, changed and passed to
 * methods through ivra calls, and the C++ object behind them is then inspected. The fixture
 * registers the script classes, turns a script value into its bound VekTable and registers one
 * cosine entry. The tests build on these helpers to check property access, entry matching, the
 * class of returned arrays, copying, and entries that outlive their table value.
 */
#include "base/impltestsupport.h"

#include "base/vektable.h"
#include "bindings/vekcfunctionentrycos.h"
#include "bindings/vekentrycos.h"
#include "bindings/vektablecos.h"

#include <ivra/cosclass.h>
#include <ivra/cosscript.h>
#include <ivra/objectarray.h>
#include <libqv/qvarray.h>
#include <ondo_vek/base/vekentry.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTable;
using ZMK_CORE::VekTableCOS;

class ScriptedVekTable : public impl_test::NoLeakedPeers {
protected:
    // Both classes are ensured before the base set-up and before a test body asks for ZMK.VekTable
    // by name.
    void SetUp() override {
        VekTableCOS::ensureClass();
        ZMK_CORE::VekCFunctionEntryCOS::ensureClass();
        impl_test::NoLeakedPeers::SetUp();
    }

    // Looks up the object bound to the first element and creates nothing. The result is a bare
    // pointer, so callers keep the script value alive while they use it.
    static VekTable* tableOf(const qvArray& object) {
        return VekTableCOS::findBoundObject(ivra::omGetArrayElement(&object, 0));
    }

    // registerCFunctionEntry(obj, priority, inputs, key, types, names, ...).
    static std::vector<qvArray> registerCos(const qvArray& table, const char* key = "cos") {
        return ivra::callMethod(
            "registerCFunctionEntry",
            {table, qvArray::int32Scalar(100), qvArray::int32Scalar(1), qvArray::string(key),
             qvArray::string("double"), qvArray::string("myCos"), qvArray::string("double"),
             qvArray::string("mycos.h"), qvArray::string(""), qvArray::string("")},
            1);
    }
};

TEST_F(ScriptedVekTable, ConstructorMakesADefaultTable) {
    qvArray const table = ivra::createObject("ZMK.VekTable");
    VekTable* bound = tableOf(table);
    ASSERT_NE(bound, nullptr);
    // Checks the link in the other direction too: the table must lead back to the very interface
    // the script value holds.
    EXPECT_EQ(bound->getCOSI(), ivra::omGetArrayElement(&table, 0));
    EXPECT_EQ(ivra::getProperty(table, "Version").toString(), "1.0");
    EXPECT_TRUE(ivra::getProperty(table, "EnableTrace").firstLogical());
    EXPECT_FALSE(ivra::getProperty(table, "Inhouse").firstLogical());
}

TEST_F(ScriptedVekTable, PropertiesReachTheTable) {
    qvArray const table = ivra::createObject("ZMK.VekTable");
    ivra::setProperty(table, "Name", qvArray::string("lib"));
    ivra::setProperty(table, "Version", qvArray::string("2.5"));
    ivra::setProperty(table, "OS", qvArray::string("win64"));
    ivra::setProperty(table, "EnableTrace", qvArray::logicalScalar(false));
    VekTable* bound = tableOf(table);
    EXPECT_STREQ(bound->getName(), "lib");
    EXPECT_STREQ(bound->getVersionNumberString(), "2.5");
    EXPECT_STREQ(bound->getOS(), "win64");
    EXPECT_FALSE(bound->doTrace());
    // "2.5" was accepted above, while "v2" has to raise an error whose identifier is compared
    // here.
    EXPECT_EQ(impl_test::raisedBy([&] {
                  ivra::setProperty(table, "Version", qvArray::string("v2"));
              }).identifier,
              "Ferrovane:vek:BadVersionNumber");
}

TEST_F(ScriptedVekTable, RegisterAddAndMatchThroughMethods) {
    qvArray const table = ivra::createObject("ZMK.VekTable");
    ivra::setProperty(table, "Name", qvArray::string("lib"));
    std::vector<qvArray> const registered = registerCos(table);
    ASSERT_EQ(registered.size(), 1U);
    VekEntry* entry =
        ZMK_CORE::VekEntryCOS::findBoundObject(ivra::omGetArrayElement(&registered[0], 0));
    ASSERT_NE(entry, nullptr);
    // The uid joins the table's name and the entry's number, so the first entry of "lib" is
    // "lib:0".
    EXPECT_EQ(entry->getUid(), "lib:0");

    qvArray const all = ivra::getProperty(table, "AllEntries");
    EXPECT_EQ(all.numel(), 1U);

    // The entry matches a query made as its copy.
    std::vector<qvArray> const copied = ivra::callMethod("copy", {registered[0]}, 1);
    std::vector<qvArray> const matched = ivra::callMethod(
        "match",
        {table, copied[0], qvArray::doubleScalar(8), qvArray::doubleScalar(16),
         qvArray::doubleScalar(32), qvArray::doubleScalar(64), qvArray::logicalScalar(false)},
        1);
    ASSERT_EQ(matched.size(), 1U);
    // Compares interfaces by identity: the answer has to be the registered entry itself, although
    // the query was its copy.
    EXPECT_EQ(ivra::omGetArrayElement(&matched[0], 0), entry->getCOSI());
}

TEST_F(ScriptedVekTable, StaticCustomizationRegistrationIsPrecise) {
    qvArray const table = ivra::createObject("ZMK.VekTable");
    std::vector<qvArray> const result = ivra::callStaticMethod(
        "ZMK.VekTable", "registerCustomizationEntry",
        {table, qvArray::int32Scalar(1), qvArray::int32Scalar(1), qvArray::string("cos"),
         qvArray::string("double"), qvArray::string("double"), qvArray::logicalScalar(true),
         qvArray::string("ENABLE")},
        1);
    ASSERT_EQ(result.size(), 1U);
    // A 1 x 1 array of the declared class, holding the new customization.
    EXPECT_EQ(result[0].className(), "ZMK.VekEntry");
    EXPECT_EQ(result[0].rows(), 1U);
    EXPECT_EQ(result[0].cols(), 1U);
    // The array carries the base class name, while its element still reports its own, more precise
    // class.
    ivra::COSInterface* entry = ivra::omGetArrayElement(&result[0], 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->getClass()->getName(), "ZMK.VekCustomization");
    EXPECT_EQ(tableOf(table)->getNumEntries(), 1U);
}

TEST_F(ScriptedVekTable, CopyAndCompare) {
    qvArray const table = ivra::createObject("ZMK.VekTable");
    registerCos(table);
    std::vector<qvArray> const copy = ivra::callMethod("copy", {table}, 1);
    ASSERT_EQ(copy.size(), 1U);
    std::vector<qvArray> const same = ivra::callMethod("compare", {table, copy[0]}, 1);
    EXPECT_TRUE(same.at(0).firstLogical());
    // Only the copy gains the "exp" entry. Had copy returned the same table again, both sides
    // would have grown together and the comparison would stay true.
    registerCos(copy[0], "exp");
    std::vector<qvArray> const differs = ivra::callMethod("compare", {table, copy[0]}, 1);
    EXPECT_FALSE(differs.at(0).firstLogical());
}

TEST_F(ScriptedVekTable, DroppingTheLastValueReleasesTheEntries) {
    // Declared outside the block so that it outlives the table value, which goes at the closing
    // brace. The entry must still be reachable from this value alone. Its uid is the plain "0", as
    // the table was never given a name.
    qvArray entryValue;
    {
        qvArray const table = ivra::createObject("ZMK.VekTable");
        entryValue = registerCos(table).at(0);
    }
    VekEntry* entry =
        ZMK_CORE::VekEntryCOS::findBoundObject(ivra::omGetArrayElement(&entryValue, 0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getUid(), "0");
}

} // namespace
