// Tables, entries and trace managers as a table-definition script uses them:
// made by their classes, filled, searched, copied and compared.
#include "scriptsupport.h"

#include "bindings/vekentrycos.h"
#include "bindings/vektablecos.h"
#include "bindings/vektracemanagercos.h"

#include <ivra/cosscript.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace script_test;
using ivra::callMethod;
using ivra::createObject;
using ivra::getProperty;
using ivra::setProperty;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekEntryCOS;
using ZMK_CORE::VekTable;
using ZMK_CORE::VekTableCOS;
using ZMK_CORE::VekTraceManagerCOS;

class TableScriptTest : public ScriptTest {
protected:
    // registerCFunctionEntry(priority, inputs, key, type, impl, return type,
    // header, gen callback, gen file name)
    static qvArray registerFunction(const qvArray& table, double priority, const char* key,
                                    const char* impl) {
        return callMethod("registerCFunctionEntry",
                          {table, qvArray::int32Scalar(static_cast<std::int32_t>(priority)),
                           qvArray::int32Scalar(1), text(key), text("double"), text(impl),
                           text("double"), text("lib.h"), text(""), text("")})
            .at(0);
    }
    static qvArray match(const qvArray& table, const qvArray& query) {
        return callMethod("match", {table, query, number(8), number(16), number(32), number(64),
                                    logical(false)})
            .at(0);
    }
};

TEST_F(TableScriptTest, AScriptBuildsFillsSearchesCopiesAndComparesATable) {
    qvArray table = createObject("ZMK.VekTable");
    setProperty(table, "Name", text("lib"));
    qvArray low = registerFunction(table, 10, "sin", "fast_sin");
    qvArray high = registerFunction(table, 50, "sin", "slow_sin");
    EXPECT_EQ(boundOf<VekEntryCOS>(low)->getUid(), "lib:0");
    EXPECT_EQ(boundOf<VekEntryCOS>(high)->getUid(), "lib:1");

    // A query copied from the slower entry finds the lower priority number.
    qvArray query = callMethod("copy", {high}).at(0);
    qvArray found = match(table, query);
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(boundOf<VekEntryCOS>(found), boundOf<VekEntryCOS>(low));

    qvArray copy = callMethod("copy", {table}).at(0);
    EXPECT_NE(boundOf<VekTableCOS>(copy), boundOf<VekTableCOS>(table));
    EXPECT_TRUE(callMethod("compare", {table, copy}).at(0).firstLogical());
    registerFunction(copy, 5, "cos", "lib_cos");
    EXPECT_FALSE(callMethod("compare", {table, copy}).at(0).firstLogical());
}

TEST_F(TableScriptTest, AnEntryAddedByTheScriptLivesWithTheTable) {
    VekEntry* entry = nullptr;
    qvArray table = createObject("ZMK.VekTable");
    {
        qvArray made = createObject("ZMK.VekEntry");
        entry = boundOf<VekEntryCOS>(made);
        setProperty(made, "Key", text("sin"));
        callMethod("addEntry", {table, made, logical(false)}, 0);
    }
    // The script's value went; the table's reference keeps the entry.
    qvArray all = getProperty(table, "AllEntries");
    ASSERT_EQ(all.numel(), 1u);
    EXPECT_EQ(VekEntryCOS::findBoundObject(ivra::omGetArrayElement(&all, 0)), entry);
    EXPECT_STREQ(entry->getKey(), "sin");
}

TEST_F(TableScriptTest, AnEmptyEntryArrayIsNotAnEntry) {
    qvArray table = createObject("ZMK.VekTable");
    HostValue empty(ivra::omCreateIVRAMatrix(0, 0, "ZMK.VekEntry"));
    EXPECT_EQ(raisedBy([&] {
                  callMethod("addEntry", {table, *empty}, 0);
              }).identifier,
              "Ferrovane:vek:AddEntryInvalidType");
    EXPECT_TRUE(callMethod("match", {table, *empty, number(8), number(16), number(32), number(64),
                                     logical(false)})
                    .empty());
}

TEST_F(TableScriptTest, WritingTheUidChangesNothing) {
    qvArray entry = createObject("ZMK.VekEntry");
    setProperty(entry, "UID", text("mine"));
    EXPECT_EQ(getProperty(entry, "UID").toString(), "None");
}

// Script construction hands the instance to the object, which lets go of
// the peer it made for itself: the object bound to the script's instance
// must survive that, and go with the instance.
TEST_F(TableScriptTest, ScriptMadeObjectsSurviveTheirOwnPeersRelease) {
    {
        qvArray manager = createObject("ZMK.VekTraceManager");
        setProperty(manager, "HitSourceLocations", [] {
            qvArray cells = qvArray::cell(1, 2);
            cells.setCellAt(0, text("m/b"));
            cells.setCellAt(1, text("m/a"));
            return cells;
        }());
        qvArray hits = getProperty(manager, "HitSourceLocations");
        ASSERT_EQ(hits.numel(), 2u);
        EXPECT_EQ(hits.cellAt(0).toString(), "m/a");
    }
    {
        qvArray table = createObject("ZMK.VekTable");
        setProperty(table, "Version", text("2.5"));
        EXPECT_EQ(getProperty(table, "Version").toString(), "2.5");
        EXPECT_EQ(boundOf<VekTableCOS>(table)->getCOSI(), ivra::omGetArrayElement(&table, 0));
    }
}

TEST_F(TableScriptTest, AnEntrysTraceManagerIsHeldByTheEntry) {
    qvArray entry = createObject("ZMK.VekEntry");
    {
        qvArray manager = createObject("ZMK.VekTraceManager");
        setProperty(entry, "TraceManager", manager);
    }
    qvArray held = getProperty(entry, "TraceManager");
    ASSERT_FALSE(held.isEmpty());
    EXPECT_TRUE(getProperty(held, "MissSourceLocations").isEmpty());
}

} // namespace
