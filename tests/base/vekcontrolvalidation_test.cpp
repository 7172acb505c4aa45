#include "base/vekcontroltestsupport.h"

#include "base/alignmentspecification.h"
#include "base/argumentdescriptor.h"
#include "base/dataalignment.h"
#include "base/targetcharacteristics.h"
#include "base/vekmisstracing.h"

#include <hesk/hkdatatype.h>
#include <hesk/hktyperepository.h>
#include <tv_services/exception.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace control_test;
using Spec = ZMK_CORE::AlignmentSpecification;
using ZMK_CORE::ArgumentDescriptor;
using ZMK_CORE::DataAlignment;
using ZMK_CORE::TargetCharacteristics;

qvArray cellOf(const std::vector<const char*>& values) {
    std::vector<qvArray> elements;
    for (const char* value : values) {
        elements.push_back(qvArray::string(value));
    }
    return qvArray::cellColumn(std::move(elements));
}

// Target characteristics whose data alignment covers the given kinds of
// data for C, each placed before the declaration.
PeerRef<TargetCharacteristics> characteristicsFor(const std::vector<const char*>& types,
                                                  int mallocAlignment = 16) {
    PeerRef<TargetCharacteristics> characteristics =
        PeerRef<TargetCharacteristics>::adopt(new TargetCharacteristics());
    PeerRef<DataAlignment> alignment = PeerRef<DataAlignment>::adopt(new DataAlignment());
    if (!types.empty()) {
        PeerRef<Spec> spec = PeerRef<Spec>::adopt(new Spec("gcc"));
        qvArray languages = cellOf({"C"});
        qvArray kinds = cellOf(types);
        spec->setSupportedLanguages(&languages);
        spec->setAlignmentTypes(&kinds);
        spec->setAlignmentPosition(Spec::DATA_ALIGNMENT_PREDIRECTIVE);
        alignment->addAlignmentSpecification(spec.get());
    }
    alignment->setDefaultMallocAlignment(mallocAlignment);
    characteristics->setDataAlignment(alignment.get());
    return characteristics;
}

class VekControlValidationTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        m_savedTracing = ZMK_CORE::isMissTracingOn();
    }
    void TearDown() override {
        control.reset();
        m_host.reset();
        ZMK_CORE::setMissTracing(m_savedTracing);
        ControlTest::TearDown();
    }

    HostLibrary& host() { return *m_host; }

    // A library of one script table whose post-load callback counts.
    void oneTableLibrary() {
        host().addFile("Lib", "libTable", [this] {
            ++produced;
            return HostLibrary::tableValue([](VekTable& table) {
                addFunction(table, "sin", "double", "lib_sin", "lib.h");
                table.setPostLoadCallback("countLoads");
            });
        });
    }

    std::unique_ptr<HostLibrary> m_host = std::make_unique<HostLibrary>();
    int produced = 0;
    int postLoads = 0;
    tvsvScopedHostFunction m_countLoads{"countLoads", [this](int, const std::vector<qvArray>&) {
                                            ++postLoads;
                                            return std::vector<qvArray>{};
                                        }};
    bool m_savedTracing = false;
};

// --- validateLibrary ------------------------------------------------------------------------

TEST_F(VekControlValidationTest, WithoutTablesOnlyTheTracingSwitchIsSet) {
    control->trace(true);
    control->validateLibrary();
    EXPECT_TRUE(ZMK_CORE::isMissTracingOn());
    control->trace(false);
    control->validateLibrary();
    EXPECT_FALSE(ZMK_CORE::isMissTracingOn());
    EXPECT_TRUE(host().calls.empty());
}

TEST_F(VekControlValidationTest, UnchangedTablesOnlyRunTheirPostLoadCallbacks) {
    oneTableLibrary();
    ASSERT_TRUE(control->loadLibrary("Lib"));
    VekTable* loaded = impl().getVekTables().at(0);
    ASSERT_EQ(postLoads, 1);
    control->validateLibrary();
    EXPECT_EQ(impl().getVekTables(), std::vector<VekTable*>{loaded});
    EXPECT_EQ(produced, 1);
    EXPECT_EQ(postLoads, 2);
}

TEST_F(VekControlValidationTest, TablesListedWithAFolderOrAnExtensionAreUnchangedToo) {
    // The list names each table as its file; loading names it by the script
    // name alone, or by name and extension for a data file.
    struct Case {
        const char* listed;
        const char* loadedName;
    } const cases[] = {
        {"/libs/tables/libTable.m", "libTable"},
        {"libTable.P", "libTable"},
        {"libTable", "libTable"},
        {"data/libData.mat", "libData.mat"},
        {"libData.MAT", "libData.MAT"},
    };
    for (const Case& c : cases) {
        impl().clearAllVekTables();
        m_host.reset(); // its host functions go before the next one's come
        m_host = std::make_unique<HostLibrary>();
        produced = 0;
        postLoads = 0;
        host().addFile("Lib", c.listed, [this] {
            ++produced;
            return HostLibrary::tableValue([](VekTable& table) {
                addFunction(table, "sin", "double", "lib_sin", "lib.h");
                table.setPostLoadCallback("countLoads");
            });
        });
        ASSERT_TRUE(control->loadLibrary("Lib")) << c.listed;
        ASSERT_STREQ(impl().getVekTables().at(0)->getName(), c.loadedName) << c.listed;
        control->validateLibrary();
        EXPECT_EQ(produced, 1) << c.listed;
        EXPECT_EQ(postLoads, 2) << c.listed;
    }
}

TEST_F(VekControlValidationTest, AChangedFileDateReloadsTheLibrary) {
    oneTableLibrary();
    ASSERT_TRUE(control->loadLibrary("Lib"));
    host().files.at("libTable").datenum += 1;
    control->validateLibrary();
    EXPECT_EQ(produced, 2);
    ASSERT_EQ(impl().getVekTables().size(), 1u);
    EXPECT_EQ(impl().getVekTables()[0]->getDatenum(), 738001);
    EXPECT_STREQ(control->getLoadedLibrary(), "Lib");
}

TEST_F(VekControlValidationTest, AnotherNumberOfFilesReloadsTheLibrary) {
    oneTableLibrary();
    ASSERT_TRUE(control->loadLibrary("Lib"));
    host().addFile("Lib", "second", [] {
        return HostLibrary::tableValue(
            [](VekTable& table) { addFunction(table, "cos", "double", "lib_cos", "lib.h"); });
    });
    control->validateLibrary();
    EXPECT_EQ(impl().getVekTables().size(), 2u);
    EXPECT_EQ(produced, 2);
}

TEST_F(VekControlValidationTest, TablesAppendedWithoutALibraryAreKept) {
    PeerRef<VekTable> table = makeTable("T");
    impl().appendVekTable(table.get());
    control->validateLibrary();
    EXPECT_EQ(impl().getVekTables(), std::vector<VekTable*>{table.get()});
    EXPECT_TRUE(host().calls.empty());
}

TEST_F(VekControlValidationTest, TheTargetCharacteristicsAreAskedAgain) {
    oneTableLibrary();
    ASSERT_TRUE(control->loadLibrary("Lib"));
    ASSERT_EQ(control->getTargetCharacteristics(), nullptr);
    host().characteristics = [] {
        PeerRef<TargetCharacteristics> made = characteristicsFor({"DATA_ALIGNMENT_GLOBAL_VAR"});
        qvArray* scalar = ivra::omCreateIVRAScalar(made->getCOSI());
        qvArray value = *scalar;
        qvDestroyArray(scalar);
        return value;
    };
    control->validateLibrary();
    EXPECT_NE(control->getTargetCharacteristics(), nullptr);
    EXPECT_TRUE(control->supportDataAlignment());
}

struct AlignmentGateCase {
    const char* name;
    std::vector<const char*> supported; // null entry: no characteristics
    bool withCharacteristics;
    const char* raised; // "" when the gate passes
};

class AlignmentGateTest : public VekControlValidationTest,
                          public ::testing::WithParamInterface<AlignmentGateCase> {};

TEST_P(AlignmentGateTest, EntriesThatNeedAlignmentNeedATargetThatAligns) {
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    PeerRef<ArgumentDescriptor> descriptor =
        PeerRef<ArgumentDescriptor>::adopt(new ArgumentDescriptor());
    descriptor->setAlignmentBoundary(16);
    sine->getImplementation()->setDescriptor(descriptor.get());
    ASSERT_EQ(sine->isValid(), nullptr);
    ASSERT_TRUE(sine->requiresAlignment());
    control->registerTable(table.get());
    ASSERT_TRUE(control->requiresAlignment());
    PeerRef<TargetCharacteristics> characteristics;
    if (GetParam().withCharacteristics) {
        characteristics = characteristicsFor(GetParam().supported);
        control->setTargetCharacteristics(characteristics.get());
    }
    const impl_test::Raised raised = impl_test::raisedBy([&] { control->validateLibrary(); });
    EXPECT_EQ(raised.identifier, GetParam().raised) << GetParam().name;
    if (std::string(GetParam().raised) == "Ferrovane:vek:InvalidDataAlignmentObject") {
        EXPECT_EQ(raised.arguments, std::vector<std::string>{"c"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, AlignmentGateTest,
    ::testing::Values(
        AlignmentGateCase{"none", {}, false, "Ferrovane:vek:NoAlignmentSpecificationRegistered"},
        AlignmentGateCase{"global only",
                          {"DATA_ALIGNMENT_GLOBAL_VAR"},
                          true,
                          "Ferrovane:vek:InvalidDataAlignmentObject"},
        AlignmentGateCase{"structure fields only",
                          {"DATA_ALIGNMENT_STRUCT_FIELD"},
                          true,
                          "Ferrovane:vek:InvalidDataAlignmentObject"},
        AlignmentGateCase{
            "both", {"DATA_ALIGNMENT_GLOBAL_VAR", "DATA_ALIGNMENT_STRUCT_FIELD"}, true, ""}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

TEST_F(VekControlValidationTest, CharacteristicsWithoutDataAlignmentAreNoAlignment) {
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    PeerRef<ArgumentDescriptor> descriptor =
        PeerRef<ArgumentDescriptor>::adopt(new ArgumentDescriptor());
    descriptor->setAlignmentBoundary(8);
    sine->getImplementation()->setDescriptor(descriptor.get());
    ASSERT_EQ(sine->isValid(), nullptr);
    control->registerTable(table.get());
    PeerRef<TargetCharacteristics> bare =
        PeerRef<TargetCharacteristics>::adopt(new TargetCharacteristics());
    control->setTargetCharacteristics(bare.get());
    EXPECT_EQ(impl_test::raisedBy([&] { control->validateLibrary(); }).identifier,
              "Ferrovane:vek:NoAlignmentSpecificationRegistered");
}

// --- The language constraint ---------------------------------------------------------------

class LanguageConstraintTest : public VekControlValidationTest {
protected:
    void SetUp() override {
        VekControlValidationTest::SetUp();
        m_zmkprivate = std::make_unique<tvsvScopedHostFunction>(
            "zmkprivate", [this](int, const std::vector<qvArray>& args) {
                const std::string text = args.at(1).toString();
                asked.push_back(args.at(0).toString() + ":" + text);
                coderFlags.push_back(args.at(3).firstLogical());
                if (failing == text) {
                    throw std::runtime_error("host failed");
                }
                const bool ok = unsupported != text;
                return std::vector<qvArray>{qvArray::doubleScalar(ok ? 1 : 0),
                                            qvArray::string(ok ? "" : "needs C99")};
            });
        control->setLoadedLibrary("Lib");
    }
    void TearDown() override {
        m_zmkprivate.reset();
        VekControlValidationTest::TearDown();
    }

    std::vector<std::string> asked;
    std::vector<bool> coderFlags;
    std::string unsupported;
    std::string failing;
    std::unique_ptr<tvsvScopedHostFunction> m_zmkprivate;
};

TEST_F(LanguageConstraintTest, AsksAboutTheStandardAndTheLibrary) {
    qvArray model = qvArray::string("model");
    control->korlanCoder(true);
    control->validateLangConstraint(&model);
    EXPECT_EQ(asked, (std::vector<std::string>{"isTargetLangSupportedByVEK:ANSI_C",
                                               "isTargetLangSupportedByVEK:Lib"}));
    EXPECT_EQ(coderFlags, (std::vector<bool>{true, true}));
}

TEST_F(LanguageConstraintTest, AnEmptyStandardIsNotAskedAbout) {
    control->setTargetLangStdVek("");
    control->validateLangConstraint(nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"isTargetLangSupportedByVEK:Lib"});
}

TEST_F(LanguageConstraintTest, AnUnsupportedStandardIsRaised) {
    unsupported = "ANSI_C";
    try {
        control->validateLangConstraint(nullptr);
        FAIL() << "nothing was raised";
    } catch (const tvsvHESKException& raised) {
        EXPECT_EQ(raised.identifier(), "Ferrovane:vek:ZMKTargetLangStdNotSupported");
        EXPECT_TRUE(raised.diagnostic().causes().empty());
    }
}

TEST_F(LanguageConstraintTest, AnUnsatisfiedLibraryIsRaisedWithTheHostsMessage) {
    unsupported = "Lib";
    try {
        control->validateLangConstraint(nullptr);
        FAIL() << "nothing was raised";
    } catch (const tvsvHESKException& raised) {
        EXPECT_EQ(raised.identifier(), "Ferrovane:vek:langConstraintNotSatisfied");
        ASSERT_EQ(raised.arguments().size(), 2u);
        EXPECT_EQ(raised.arguments()[0].text(), "Lib");
        EXPECT_EQ(raised.arguments()[1].text(), "needs C99");
    }
}

TEST_F(LanguageConstraintTest, BothProblemsAreRaisedTogether) {
    failing = "ANSI_C";
    unsupported = "Lib";
    try {
        control->validateLangConstraint(nullptr);
        FAIL() << "nothing was raised";
    } catch (const tvsvHESKException& raised) {
        ASSERT_EQ(raised.diagnostic().causes().size(), 1u);
        EXPECT_EQ(raised.diagnostic().causes()[0].identifier(),
                  "Ferrovane:vek:langConstraintNotSatisfied");
    }
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(LanguageConstraintTest, WithoutALibraryOnlyTheStandardIsAsked) {
    control->setLoadedLibrary(nullptr);
    control->validateLangConstraint(nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"isTargetLangSupportedByVEK:ANSI_C"});
}

TEST_F(VekControlValidationTest, HardwareValidationHandsTheHostTheControl) {
    std::vector<std::string> texts;
    HKInterface* handle = nullptr;
    bool fail = false;
    tvsvScopedHostFunction zmkprivate("zmkprivate", [&](int, const std::vector<qvArray>& args) {
        texts = {args.at(0).toString(), args.at(2).toString(), args.at(3).toString()};
        handle = static_cast<HKInterface*>(
            HKTypeRepository::getType("handle", true)->fromKorlan(&args.at(1)));
        if (fail) {
            throw std::runtime_error("invalid hardware");
        }
        return std::vector<qvArray>{};
    });
    control->validateVekHw("ARM Cortex", "Cortex-M4");
    EXPECT_EQ(texts, (std::vector<std::string>{"doVekHwValidation", "ARM Cortex", "Cortex-M4"}));
    EXPECT_EQ(handle, control->getHKI());
    fail = true;
    EXPECT_THROW(control->validateVekHw("ARM Cortex", "Cortex-M4"), tvsvHESKException);
}

// --- Alignment queries ----------------------------------------------------------------------

TEST_F(VekControlValidationTest, WithoutCharacteristicsNothingCanBeAligned) {
    EXPECT_FALSE(control->supportDataAlignment());
    EXPECT_FALSE(control->supportLocalVarAlignment());
    EXPECT_FALSE(control->supportStructFieldsAlignment());
    EXPECT_FALSE(control->supportWholeStructAlignment());
    EXPECT_FALSE(control->complexTypeAlignmentSpecified());
    EXPECT_EQ(control->getComplexTypeAlignment("int32"), -1);
    EXPECT_EQ(control->getDefaultMallocAlignment(), -1);
    bool supported = true;
    const char* position = nullptr;
    control->alignmentSupport("DATA_ALIGNMENT_GLOBAL_VAR", supported, position);
    EXPECT_FALSE(supported);
    EXPECT_STREQ(position, "INVALID_POSITION");
}

TEST_F(VekControlValidationTest, TheTargetsDataAlignmentAnswers) {
    PeerRef<TargetCharacteristics> characteristics =
        characteristicsFor({"DATA_ALIGNMENT_LOCAL_VAR", "DATA_ALIGNMENT_WHOLE_STRUCT"}, 32);
    control->setTargetCharacteristics(characteristics.get());
    EXPECT_TRUE(control->supportDataAlignment());
    EXPECT_TRUE(control->supportLocalVarAlignment());
    EXPECT_FALSE(control->supportStructFieldsAlignment());
    EXPECT_TRUE(control->supportWholeStructAlignment());
    EXPECT_EQ(control->getDefaultMallocAlignment(), 32);

    bool supported = false;
    const char* position = nullptr;
    control->alignmentSupport("DATA_ALIGNMENT_LOCAL_VAR", supported, position);
    EXPECT_TRUE(supported);
    EXPECT_STREQ(position, "DATA_ALIGNMENT_PREDIRECTIVE");
    control->alignmentSupport("DATA_ALIGNMENT_STRUCT_FIELD", supported, position);
    EXPECT_FALSE(supported);

    // Another language has no specification.
    VekControl::Options_tag options = control->getOptions();
    options.language = "c++";
    control->setOptions(options);
    EXPECT_FALSE(control->supportLocalVarAlignment());
}

TEST_F(VekControlValidationTest, AnUnknownAlignmentTypeIsAnInvalidValue) {
    bool supported = false;
    const char* position = nullptr;
    const impl_test::Raised raised = impl_test::raisedBy(
        [&] { control->alignmentSupport("DATA_ALIGNMENT_EVERYWHERE", supported, position); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:InvalidPropertyValue");
    EXPECT_EQ(raised.arguments.size(), 1u);
}

struct SyntaxCase {
    std::string (VekControl::*get)(const char*, const char*, int) const;
    const char* type;
};

class AlignmentSyntaxTest : public VekControlValidationTest,
                            public ::testing::WithParamInterface<SyntaxCase> {};

TEST_P(AlignmentSyntaxTest, TheHostWritesItWithTheSecondTextFirst) {
    std::vector<qvArray> received;
    tvsvScopedHostFunction syntax("getAlignmentSyntax", [&](int, const std::vector<qvArray>& args) {
        received = args;
        return std::vector<qvArray>{qvArray::string("__attribute__((aligned(16)))")};
    });
    PeerRef<TargetCharacteristics> characteristics = characteristicsFor({});
    control->setTargetCharacteristics(characteristics.get());
    EXPECT_EQ(((*control).*GetParam().get)("first", "second", 16), "__attribute__((aligned(16)))");
    ASSERT_EQ(received.size(), 6u);
    EXPECT_EQ(ivra::omGetArrayElement(&received[0], 0), characteristics->getCOSI());
    EXPECT_EQ(received[1].toString(), "second");
    EXPECT_EQ(received[2].toString(), "first");
    EXPECT_EQ(received[3].classID(), qvINT32_CLASS);
    EXPECT_EQ(received[3].integerAt(0), 16);
    EXPECT_EQ(received[4].toString(), "c");
    EXPECT_EQ(received[5].toString(), GetParam().type);
}

TEST_P(AlignmentSyntaxTest, WithoutCharacteristicsTheVariableCannotBeAligned) {
    const impl_test::Raised raised =
        impl_test::raisedBy([&] { ((*control).*GetParam().get)("first", "second", 8); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:UnableToAlignVariable");
    EXPECT_EQ(raised.arguments, (std::vector<std::string>{"second", "8", GetParam().type, "c"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, AlignmentSyntaxTest,
                         ::testing::Values(SyntaxCase{&VekControl::getAlignmentSyntax4GlobalVar,
                                                      "DATA_ALIGNMENT_GLOBAL_VAR"},
                                           SyntaxCase{&VekControl::getAlignmentSyntax4LocalVar,
                                                      "DATA_ALIGNMENT_LOCAL_VAR"},
                                           SyntaxCase{&VekControl::getAlignmentSyntax4StructField,
                                                      "DATA_ALIGNMENT_STRUCT_FIELD"}));

} // namespace
