// The control as the host holds it through the older object system: created
// by its class, called through its methods and properties with host values.
#include "base/vekcontroltestsupport.h"
#include "bindings/heskpackage.h"
#include "bindings/vekcontrolhkc.h"
#include "bindings/vekentrycos.h"
#include "bindings/vektablecos.h"
#include "scriptsupport.h"

#include <hesk/hkapplication.h>
#include <hesk/hkdatatypes.h>
#include <hesk/hkinterface.h>
#include <hesk/hkmethodsignature.h>
#include <hesk/stringvector.h>
#include <hesk/stringvectortype.h>
#include <ivra/objectarray.h>
#include <tv_services/hostfunctions.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace control_test;
using impl_test::raisedBy;
using script_test::HostValue;
using ZMK_CORE::VekControl;
using ZMK_CORE::VekControlHKC;
using ZMK_CORE::VekTableCOS;

const std::vector<std::string> kPropertyOrder = {"Version",
                                                 "HitCache",
                                                 "MissCache",
                                                 "WSPCallList",
                                                 "VekTables",
                                                 "TargetHWWordLengths",
                                                 "SupportNonFinite",
                                                 "TargetLangStdVek",
                                                 "WSPSupported",
                                                 "Recording",
                                                 "LoadedLibrary",
                                                 "AdditionalHeaderFiles",
                                                 "TargetCharacteristics",
                                                 "KorlanCoder",
                                                 "CurrentHWDevice",
                                                 "InlineUtil"};

const std::vector<std::string> kMethodOrder = {"getImplementation",
                                               "getFcnImplement",
                                               "queryUsageCount",
                                               "queryFcnImplementUsageCount",
                                               "resetUsageCounts",
                                               "getUsedHeaders",
                                               "getRecordedUsedHeaders",
                                               "getUsedIncludePaths",
                                               "getUncopiedUsedIncludePaths",
                                               "getUsedSourceFiles",
                                               "getUncopiedUsedSourceFiles",
                                               "getUsedSourcePaths",
                                               "getUncopiedUsedSourcePaths",
                                               "getUsedLinkObjs",
                                               "getUsedLinkFlags",
                                               "getUsedCompileFlags",
                                               "getUsedLinkObjsPaths",
                                               "getUsedOtherFiles",
                                               "getUsedSearchPaths",
                                               "clearVekTable",
                                               "clearAllVekTables",
                                               "getVekArgFromString",
                                               "operationReplacementOccurred",
                                               "disp",
                                               "getIncrBuildNum",
                                               "getCopy",
                                               "validateLibrary",
                                               "addAdditionalHeaderFile",
                                               "clearAdditionalHeadersFiles",
                                               "getFilesCopiedToBldDir",
                                               "keyNameIsRegistered",
                                               "alignmentSupport",
                                               "setTargetOS",
                                               "getComplexTypeAlignment",
                                               "doPreZMKBuildProcessing",
                                               "runFcnImpCallbacks",
                                               "validateVekHw",
                                               "validateLangConstraint",
                                               "setCurrentModeIsAccel"};

HKClass& controlClass() {
    ondo_vek_initializeHESKClasses();
    return *VekControlHKC::getInstance();
}

// A control the host holds: its host object value (one reference on the
// interface) for as long as the value lives.
class HeldControl {
public:
    HeldControl() : HeldControl(controlClass().createInstance(0, nullptr)) {}
    explicit HeldControl(HKInterface* hki)
        : m_value(HKInterfaceType::getType()->toKorlan(hki)), m_hki(hki) {}

    HKInterface* hki() const { return m_hki; }
    VekControl& control() const { return *static_cast<VekControl*>(m_hki->getObject()); }
    const qvArray* value() const { return m_value.get(); }

    // Calls the method with the object first; answers the outputs filled.
    std::vector<HostValue> call(const char* name, std::vector<const qvArray*> inputs = {},
                                int nargout = 1, int* produced = nullptr) const {
        HKMethodInfo* method = m_hki->getDatabaseClass()->findMethod(name);
        EXPECT_NE(method, nullptr) << name;
        inputs.insert(inputs.begin(), m_value.get());
        std::vector<qvArray*> outputs(std::max(nargout, 1), nullptr);
        int const count =
            method->invokeMethodE(nargout, outputs.data(), static_cast<int>(inputs.size()),
                                  const_cast<qvArray* const*>(inputs.data()));
        if (produced != nullptr) {
            *produced = count;
        }
        std::vector<HostValue> results;
        for (qvArray* output : outputs) {
            results.emplace_back(output);
        }
        return results;
    }
    HostValue get(const char* property) const {
        return HostValue(m_hki->getDatabaseClass()->findProperty(property)->getValueE(m_hki));
    }
    void set(const char* property, const qvArray* value) const {
        m_hki->getDatabaseClass()->findProperty(property)->setValueE(m_hki, value);
    }

private:
    HostValue m_value;
    HKInterface* m_hki;
};

std::string textOf(const HostValue& value) {
    return value != nullptr ? value->toString() : "<null>";
}
bool flagOf(const HostValue& value) {
    return value != nullptr && value->firstLogical();
}

class VekControlHKCTest : public ControlTest {
protected:
    void SetUp() override {
        controlClass();
        ControlTest::SetUp();
    }
};

// --- The class and its registration ---------------------------------------------------------

TEST_F(VekControlHKCTest, TheClassIsTheApplicationsVekControlWithItsMembersInOrder) {
    HKClass& cls = controlClass();
    ondo_vek_initializeHESKClasses(); // a second registration adds nothing
    EXPECT_STREQ(cls.getName(), "VekControl");
    EXPECT_EQ(cls.getFullName(), "ZMK.VekControl");
    EXPECT_EQ(ZMK_CORE::heskpackage::getZMKPackage()->findLocalClass("VekControl"), &cls);
    EXPECT_EQ(cls.getConstructorSignatures().size(), 1u);
    std::vector<std::string> properties;
    for (const auto& property : cls.getProperties()) {
        properties.push_back(property->getName());
    }
    EXPECT_EQ(properties, kPropertyOrder);
    std::vector<std::string> methods;
    for (const auto& method : cls.getMethods()) {
        methods.push_back(method->getName());
    }
    EXPECT_EQ(methods, kMethodOrder);
    EXPECT_EQ(ZMK_CORE::heskpackage::getZMKPackage(), ZMK_CORE::heskpackage::getZMKPackage());
}

TEST_F(VekControlHKCTest, CreatingWithoutInputsGivesAControlBoundToItsInterface) {
    HeldControl held;
    EXPECT_EQ(held.control().getHKI(), held.hki());
    EXPECT_EQ(held.hki()->getDatabaseClass(), &controlClass());
    EXPECT_EQ(held.hki()->getSubtype(), 1);
}

TEST_F(VekControlHKCTest, CreatingWithAnInputRaisesAndMakesNoControl) {
    std::size_t const interfaces = HKInterface::getLiveCount();
    qvArray input = qvArray::doubleScalar(1);
    qvArray* inputs[] = {&input};
    EXPECT_EQ(raisedBy([&] { controlClass().createInstance(1, inputs); }).identifier,
              "Ferrovane:vek:WrongNumberOfInputs");
    EXPECT_EQ(HKInterface::getLiveCount(), interfaces);
}

TEST_F(VekControlHKCTest, DestroyingAnInstanceWithoutObjectDoesNothing) {
    auto* empty = new HKInterface(nullptr, &controlClass());
    controlClass().destroyInstance(empty);
    empty->getReference();
    empty->freeReference(); // ends the interface alone
}

TEST_F(VekControlHKCTest, ACopyIsANewControlThatItsLastHostReferenceEnds) {
    std::size_t const interfaces = HKInterface::getLiveCount();
    {
        HeldControl held;
        held.control().setSupportNonFinite(true);
        std::vector<HostValue> copy = held.call("getCopy");
        auto* copied =
            static_cast<HKInterface*>(HKInterfaceType::getType()->fromKorlan(copy[0].get()));
        ASSERT_NE(copied, nullptr);
        ASSERT_NE(copied, held.hki());
        EXPECT_TRUE(static_cast<VekControl*>(copied->getObject())->getSupportNonFinite());
    }
    EXPECT_EQ(HKInterface::getLiveCount(), interfaces);
}

// --- Methods --------------------------------------------------------------------------------

class LoadedControlTest : public VekControlHKCTest {
protected:
    void TearDown() override {
        m_host.reset();
        VekControlHKCTest::TearDown();
    }
    std::unique_ptr<HostLibrary> m_host = std::make_unique<HostLibrary>();
};

TEST_F(LoadedControlTest, ALoadedLibraryAnswersQueriesThroughTheMethods) {
    m_host->addFile("Lib", "libTable.m", [] {
        return HostLibrary::tableValue(
            [](VekTable& table) { addFunction(table, "sin", "double", "lib_sin", "lib.h"); });
    });
    HeldControl held;
    ASSERT_TRUE(held.control().loadLibrary("Lib"));
    EXPECT_EQ(textOf(held.get("LoadedLibrary")), "Lib");

    qvArray key = qvArray::string("sin");
    qvArray other = qvArray::string("cos");
    EXPECT_TRUE(flagOf(held.call("keyNameIsRegistered", {&key})[0]));
    EXPECT_FALSE(flagOf(held.call("keyNameIsRegistered", {&other})[0]));

    qvArray type = qvArray::string("double");
    std::vector<HostValue> found = held.call("getFcnImplement", {&key, &type});
    ASSERT_NE(found[0], nullptr);
    VekEntry* entry = script_test::boundOf<ZMK_CORE::VekEntryCOS>(*found[0]);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->getKey(), "sin");
    // Not found: an empty output, not an error.
    EXPECT_EQ(held.call("getFcnImplement", {&other, &type})[0], nullptr);

    HostValue tables = held.get("VekTables");
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->numel(), 1u);
    EXPECT_TRUE(qvIsA(tables.get(), VekTableCOS::scriptingName()));
}

// A script that holds the control only through the older object system: it
// names the library, hands over a table that is no longer the library's,
// and validation loads the library's own table through the host.
TEST_F(LoadedControlTest, ValidatingAStaleTableLoadsTheLibraryThroughTheHost) {
    m_host->addFile("Lib", "libTable.m", [] {
        return HostLibrary::tableValue([](VekTable& table) {
            table.setName("libTable");
            addFunction(table, "sin", "double", "lib_sin", "lib.h");
        });
    });
    HeldControl held;
    qvArray library = qvArray::string("Lib");
    held.set("LoadedLibrary", &library);
    qvArray const stale = HostLibrary::tableValue([](VekTable& table) { table.setName("Old"); });
    held.set("VekTables", &stale);
    qvArray key = qvArray::string("sin");
    EXPECT_FALSE(flagOf(held.call("keyNameIsRegistered", {&key})[0]));

    held.call("validateLibrary", {}, 0);
    HostValue tables = held.get("VekTables");
    ASSERT_EQ(tables->numel(), 1u);
    EXPECT_STREQ(VekTableCOS::findBoundObject(ivra::omGetArrayElement(tables.get(), 0))->getName(),
                 "libTable");
    EXPECT_TRUE(flagOf(held.call("keyNameIsRegistered", {&key})[0]));
    // The script's value still holds the table the control let go.
    EXPECT_STREQ(script_test::boundOf<VekTableCOS>(stale)->getName(), "Old");
}

TEST_F(VekControlHKCTest, EntryInputsOfAnotherClassOrWithoutElementsAreRefused) {
    HeldControl held;
    PeerRef<VekTable> table = makeTable("T");
    HostValue tableValue(ivra::omCreateIVRAScalar(table->getCOSI()));
    HostValue emptyEntries(ivra::omCreateIVRAMatrix(0, 0, "ZMK.VekEntry"));
    qvArray number = qvArray::doubleScalar(3);
    for (const char* method : {"getImplementation", "queryUsageCount"}) {
        for (const qvArray* value : {static_cast<const qvArray*>(tableValue.get()),
                                     static_cast<const qvArray*>(emptyEntries.get()),
                                     static_cast<const qvArray*>(&number)}) {
            EXPECT_EQ(raisedBy([&] { held.call(method, {value}); }).identifier,
                      "Ferrovane:vek:InvalidParamEntryType")
                << method;
        }
    }
}

TEST_F(VekControlHKCTest, AnEntryWithoutMatchGivesAnEmptyImplementation) {
    HeldControl held;
    PeerRef<VekEntry> q = query("sin", "double");
    HostValue value(ivra::omCreateIVRAScalar(q->getCOSI()));
    EXPECT_EQ(held.call("getImplementation", {value.get()})[0], nullptr);
    HostValue count = std::move(held.call("queryUsageCount", {value.get()})[0]);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->numberAt(0), 0);
}

TEST_F(VekControlHKCTest, ArgumentsFromTypeTextsHoldTheirOnlyReference) {
    HeldControl held;
    qvArray name = qvArray::string("u1");
    qvArray type = qvArray::string("int16");
    qvArray value = qvArray::doubleScalar(3);
    qvArray imag = qvArray::doubleScalar(4);
    qvArray complexType = qvArray::string("cint16");
    struct Case {
        std::vector<const qvArray*> inputs;
        const char* kind;
    };
    for (const Case& c : {Case{{&name, &type}, "VekArgNumeric"},
                          Case{{&name, &type, &value}, "VekArgNumericConstant"},
                          Case{{&name, &complexType, &value, &imag}, "VekArgComplexConstant"}}) {
        std::vector<HostValue> made = held.call("getVekArgFromString", c.inputs);
        ASSERT_NE(made[0], nullptr) << c.kind;
        EXPECT_EQ(std::string(qvGetClassName(made[0].get())), std::string("ZMK.") + c.kind);
    }
    qvArray bad = qvArray::string("notatype");
    impl_test::Raised const raised = raisedBy([&] {
        held.call("getVekArgFromString", {&name, &bad});
    });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:UnsupportedDataType");
    EXPECT_EQ(raised.arguments, std::vector<std::string>{"notatype"});
    // A missing name builds nothing.
    EXPECT_EQ(raisedBy([&] {
                  held.call("getVekArgFromString", {nullptr, &type});
              }).identifier,
              "Ferrovane:vek:UnsupportedDataType");
}

TEST_F(VekControlHKCTest, OutputCountsFollowWhatIsAskedAndGiven) {
    HeldControl held;
    qvArray alignment = qvArray::string("DATA_ALIGNMENT_GLOBAL_VAR");
    int produced = -1;
    held.call("alignmentSupport", {&alignment}, 1, &produced);
    EXPECT_EQ(produced, 1);
    held.call("alignmentSupport", {&alignment}, 2, &produced);
    EXPECT_EQ(produced, 2);

    HostValue none = std::move(held.call("getComplexTypeAlignment", {nullptr})[0]);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->numberAt(0), -1);

    // With more than the object these do nothing and report nothing.
    qvArray extra = qvArray::doubleScalar(1);
    for (const char* method : {"resetUsageCounts", "validateLibrary", "doPreZMKBuildProcessing"}) {
        held.call(method, {&extra}, 0, &produced);
        EXPECT_EQ(produced, 0) << method;
    }
    qvArray key = qvArray::string("sin");
    EXPECT_EQ(held.call("getFcnImplement", {&key})[0], nullptr);
}

TEST_F(VekControlHKCTest, TheBuildNumberIsAStructureOfFourWholeNumbers) {
    HeldControl held;
    HostValue number = std::move(held.call("getIncrBuildNum")[0]);
    ASSERT_NE(number, nullptr);
    ASSERT_EQ(qvGetNumberOfFields(number.get()), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_STREQ(qvGetFieldNameByNumber(number.get(), k),
                     ("NUM" + std::to_string(k + 1)).c_str());
        const qvArray* word = qvGetField(number.get(), 0, qvGetFieldNameByNumber(number.get(), k));
        ASSERT_NE(word, nullptr);
        double const value = word->numberAt(0);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 4294967295.0);
        EXPECT_EQ(value, static_cast<double>(static_cast<std::uint32_t>(value)));
    }
}

TEST_F(VekControlHKCTest, ListsAndHeaderFilesCrossAsTextLists) {
    HeldControl held;
    qvArray header = qvArray::string("extra.h");
    held.call("addAdditionalHeaderFile", {&header});
    held.call("addAdditionalHeaderFile", {nullptr});
    HostValue list = held.get("AdditionalHeaderFiles");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(StringVector::fromKorlan(*list).elements(), std::vector<std::string>{"extra.h"});
    held.call("clearAdditionalHeadersFiles");
    EXPECT_TRUE(StringVector::fromKorlan(*held.get("AdditionalHeaderFiles")).isEmpty());
    HostValue headers = std::move(held.call("getUsedHeaders")[0]);
    ASSERT_NE(headers, nullptr);
    EXPECT_TRUE(StringVector::fromKorlan(*headers).isEmpty());
}

TEST_F(VekControlHKCTest, DisplayPrintsTheClassThenWhatGetAnswers) {
    HeldControl held;
    HKMethodInfo* disp = controlClass().findMethod("disp");
    ASSERT_NE(disp, nullptr);
    std::vector<std::string> shown;
    for (bool answers : {true, false}) {
        tvsvScopedHostFunction const get("get", [answers](int, const std::vector<qvArray>&) {
            return answers ? std::vector<qvArray>{qvArray::string("fields")}
                           : std::vector<qvArray>{qvArray()};
        });
        tvsvScopedHostFunction const show("disp", [&shown](int, const std::vector<qvArray>& args) {
            shown.push_back(args.at(0).toString());
            return std::vector<qvArray>{};
        });
        qvArray* outputs[1] = {nullptr};
        qvArray* inputs[] = {const_cast<qvArray*>(held.value())};
        testing::internal::CaptureStdout();
        std::string failure;
        try {
            disp->invokeMethodE(0, outputs, 1, inputs);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "ZMK.VekControl\n");
        EXPECT_EQ(failure, "");
    }
    EXPECT_EQ(shown, std::vector<std::string>{"fields"});
}

// --- Properties -----------------------------------------------------------------------------

TEST_F(VekControlHKCTest, PropertiesReadBackWhatWasSet) {
    HeldControl held;
    qvArray on = qvArray::logicalScalar(true);
    for (const char* flag : {"SupportNonFinite", "WSPSupported", "Recording", "KorlanCoder"}) {
        for (bool value : {false, true}) {
            qvArray given = qvArray::logicalScalar(value);
            held.set(flag, &given);
            EXPECT_EQ(flagOf(held.get(flag)), value) << flag;
        }
    }
    qvArray library = qvArray::string("MyLib");
    held.set("LoadedLibrary", &library);
    EXPECT_EQ(textOf(held.get("LoadedLibrary")), "MyLib");
    // Assignments without effect.
    qvArray version = qvArray::string("9.9");
    held.set("Version", &version);
    EXPECT_EQ(textOf(held.get("Version")), "1.0");
    bool const inlineUtil = held.control().getInlineUtil();
    held.set("InlineUtil", &on);
    EXPECT_EQ(flagOf(held.get("InlineUtil")), inlineUtil);
    // No value: unchanged.
    held.set("Recording", nullptr);
    EXPECT_TRUE(held.control().getRecording());
}

TEST_F(VekControlHKCTest, ANewControlHasNoCaches) {
    HeldControl held;
    EXPECT_EQ(held.get("HitCache"), nullptr);
    EXPECT_EQ(held.get("WSPCallList"), nullptr);
    EXPECT_EQ(held.get("MissCache"), nullptr);
}

TEST_F(VekControlHKCTest, TablesMustComeAsTableObjects) {
    HeldControl held;
    qvArray number = qvArray::doubleScalar(1);
    EXPECT_EQ(raisedBy([&] { held.set("VekTables", &number); }).identifier,
              "Ferrovane:vek:InvalidPropertyValue");
    EXPECT_EQ(held.get("VekTables")->numel(), 0u);
}

// --- Cache reads that join several parts ----------------------------------------------------

// An array of the entries' instances, as a script hands it to a cache.
HostValue entryArray(const std::vector<VekEntry*>& entries) {
    HostValue array(ivra::omCreateIVRAMatrix(entries.size(), 1, "ZMK.VekEntry"));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ivra::omSetArrayElement(array.get(), i, entries[i]->getCOSI());
    }
    return array;
}

// A control whose miss cache holds one entry and whose hit cache holds used
// template-code entries (two unless a test fills it anew) and one left out of
// the build: "MissCache" joins the misses with the left-out entry,
// "WSPCallList" the template entries.
class CacheReadTest : public VekControlHKCTest {
protected:
    void SetUp() override {
        VekControlHKCTest::SetUp();
        held = std::make_unique<HeldControl>();
        fill(2);
    }
    void TearDown() override {
        held.reset();
        m_entries.reset();
        VekControlHKCTest::TearDown();
    }

    void fill(int templateEntries) {
        m_entries = makeTable("Entries");
        missed = addFunction(*m_entries, "cos", "double", "my_cos", "my_cos.h");
        unused = addFunction(*m_entries, "tan", "double", "my_tan", "my_tan.h");
        unused->setExcludeFromBuild(true);
        std::vector<VekEntry*> hits = {unused};
        for (int i = 0; i < templateEntries; ++i) {
            VekEntry* wsp =
                addFunction(*m_entries, i == 0 ? "sin" : "exp", "double", "my_fcn", "my_fcn.h");
            wsp->setGenCallback("gen/fcn.wsp");
            wsp->setUsageCount(1);
            wsp->setExcludeFromBuild(false);
            hits.push_back(wsp);
        }
        held->set("HitCache", entryArray(hits).get());
        held->set("MissCache", entryArray({missed}).get());
    }

    std::unique_ptr<HeldControl> held;
    VekEntry* missed = nullptr;
    VekEntry* unused = nullptr;

private:
    PeerRef<VekTable> m_entries;
};

TEST_F(CacheReadTest, MissCacheJoinsTheMissesWithTheUnusedHits) {
    HostValue misses = held->get("MissCache");
    ASSERT_EQ(misses->numel(), 2u);
    EXPECT_EQ(ivra::omGetArrayElement(misses.get(), 0), missed->getCOSI());
    EXPECT_EQ(ivra::omGetArrayElement(misses.get(), 1), unused->getCOSI());
}

TEST_F(CacheReadTest, WSPCallListAnswersAnEmptyColumnAnObjectOrAJoinedColumn) {
    for (int count : {0, 1, 2}) {
        fill(count);
        HostValue list = held->get("WSPCallList");
        ASSERT_NE(list, nullptr) << count;
        EXPECT_EQ(list->rows(), static_cast<std::size_t>(count)) << count;
        EXPECT_EQ(list->cols(), 1u) << count;
        if (count == 0) {
            EXPECT_EQ(list->className(), "handle");
        }
    }
}

TEST_F(CacheReadTest, AJoinTheHostRefusesRaisesAndLeavesNoPartBehind) {
    const tvsvScopedHostFunction failing(
        "vertcat", [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
            throw std::runtime_error("cannot join");
        });
    // Every part holds a reference on an entry's instance: a part left behind
    // keeps its instance alive past the test.
    for (const char* property : {"MissCache", "WSPCallList"}) {
        EXPECT_EQ(raisedBy([&] { held->get(property); }).identifier, "Ferrovane:vek:vertcatFailed")
            << property;
    }
}

// --- References on tables -------------------------------------------------------------------

// A table the script holds through its own value.
HostValue scriptTable(const char* name) {
    PeerRef<VekTable> table = makeTable(name);
    return HostValue(ivra::omCreateIVRAScalar(table->getCOSI()));
}

TEST_F(VekControlHKCTest, ATableAppendedTwiceIsReleasedOnceForEachSlot) {
    HostValue table = scriptTable("T");
    VekTable* bound = script_test::boundOf<VekTableCOS>(*table);
    {
        HeldControl held;
        held.set("VekTables", table.get());
        held.set("VekTables", table.get());
        EXPECT_EQ(held.get("VekTables")->numel(), 2u);
    }
    // Both slots are gone; the script's value still holds the same table.
    EXPECT_EQ(script_test::boundOf<VekTableCOS>(*table), bound);
    EXPECT_STREQ(bound->getName(), "T");
}

TEST_F(VekControlHKCTest, ATableHeldByTwoControlsLivesUntilTheLastLetsGo) {
    VekTable* bound = nullptr;
    auto first = std::make_unique<HeldControl>();
    {
        HostValue table = scriptTable("Shared");
        bound = script_test::boundOf<VekTableCOS>(*table);
        HeldControl second;
        first->set("VekTables", table.get());
        second.set("VekTables", table.get());
    }
    // The script and the second control let go; the first still reads it.
    HostValue tables = first->get("VekTables");
    ASSERT_EQ(tables->numel(), 1u);
    EXPECT_EQ(VekTableCOS::findBoundObject(ivra::omGetArrayElement(tables.get(), 0)), bound);
    EXPECT_STREQ(bound->getName(), "Shared");
    tables.reset();
    first.reset(); // the last holder: the table goes (no peer outlives the test)
}

TEST_F(VekControlHKCTest, ClearingATableGivesBackTheControlsReference) {
    HostValue table = scriptTable("T");
    HeldControl held;
    held.set("VekTables", table.get());
    qvArray name = qvArray::string("T");
    held.call("clearVekTable", {&name});
    EXPECT_EQ(held.get("VekTables")->numel(), 0u);
    EXPECT_STREQ(script_test::boundOf<VekTableCOS>(*table)->getName(), "T");
}

} // namespace
