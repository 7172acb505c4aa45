#include "base/vekarg.h"

#include "base/moxmissarginfo.h"
#include "base/vekcontrol.h"
#include "base/vekmisstracing.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <hesk/hkinterface.h>
#include <ivra/cosinterface.h>
#include <ivra/objectarray.h>
#include <ivra/typedenumstringtype.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <kadtools/structtype.h>
#include <libqv/qvarray.h>
#include <tv_services/exception.h>
#include <tv_services/warnings.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace EmbeddedTypeSystem;
using ZMK_CORE::Argument;
using ZMK_CORE::MoxMissArgInfo;
using ZMK_CORE::MoxMissInfo;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekControl;

namespace {

using VekArgRef = ZMK_CORE::PeerRef<VekArg>;

struct HostValueDeleter {
    void operator()(qvArray* value) const { qvDestroyArray(value); }
};
using HostValue = std::unique_ptr<qvArray, HostValueDeleter>;

// The identifier and arguments of the diagnostic that a statement raises.
struct Raised {
    std::string identifier;
    std::vector<std::string> arguments;
};
Raised raised(const std::function<void()>& statement) {
    Raised result;
    try {
        statement();
    } catch (const tvsvIException& e) {
        result.identifier = e.identifier();
        for (const tvsvMessageArgument& argument : e.arguments()) {
            result.arguments.push_back(argument.text());
        }
    }
    return result;
}

// A miss list that owns its records, as a trace manager does.
class Misses {
public:
    ~Misses() { clear(); }
    VekArg::MissList* get() { return &m_list; }
    std::size_t size() const { return m_list.size(); }
    const MoxMissArgInfo& at(std::size_t i) const {
        return dynamic_cast<const MoxMissArgInfo&>(*m_list.at(i));
    }
    void clear() {
        for (MoxMissInfo* record : m_list) {
            delete record;
        }
        m_list.clear();
    }

private:
    VekArg::MissList m_list;
};

MD5CheckSumModEndian::Digest checksumOf(const VekArg& argument) {
    MD5CheckSumModEndian md5 = MD5CheckSumModEndian::withZeroSeed();
    argument.addCheckSum(md5);
    return md5.finish();
}

VekControl::Options_tag tracingOptions() {
    VekControl::Options_tag opts;
    opts.trace = true;
    return opts;
}

// Every test leaves no scripting instance and no type interface behind.
class VekArgTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_instances = ivra::COSInterface::getLiveInstanceCount();
        m_interfaces = HKInterface::getLiveCount();
        tvsvClearReportedWarnings();
    }
    void TearDown() override {
        tvsvClearReportedWarnings();
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances);
        EXPECT_EQ(HKInterface::getLiveCount(), m_interfaces);
    }

    static VekArgRef makeArg(const char* name, Argument::IOType io,
                             VekArg::ArgOp argOp = VekArg::ZMK_ARGOP_ANY) {
        VekArgRef arg = VekArgRef::adopt(new VekArg(name, io));
        arg->setArgOp(argOp);
        return arg;
    }

private:
    long m_instances = 0;
    std::size_t m_interfaces = 0;
};

TEST(OptionsTag, DefaultRecord) {
    const VekControl::Options_tag opts;
    EXPECT_EQ(opts.charBits, 8);
    EXPECT_EQ(opts.shortBits, 16);
    EXPECT_EQ(opts.intBits, 32);
    EXPECT_EQ(opts.longBits, 64);
    EXPECT_EQ(opts.longLongBits, 64);
    EXPECT_EQ(opts.furtherWidth1, 32);
    EXPECT_EQ(opts.furtherWidth2, 64);
    EXPECT_FALSE(opts.longLongSupported);
    EXPECT_FALSE(opts.supportNonFinite);
    EXPECT_FALSE(opts.furtherFlag);
    EXPECT_FALSE(opts.recordHitSourceLocations);
    EXPECT_FALSE(opts.trace);
    EXPECT_FALSE(opts.korlanCoder);
    EXPECT_EQ(opts.implicitCandidates, nullptr);
    EXPECT_TRUE(opts.language.empty());
    EXPECT_TRUE(opts.languageStandard.empty());
    EXPECT_TRUE(opts.currentHWDevice.empty());
}

TEST(MissTracing, ScopedSwitchRestoresTheValueItFound) {
    ZMK_CORE::setMissTracing(true);
    {
        ZMK_CORE::ScopedMissTracing off(false);
        EXPECT_FALSE(ZMK_CORE::isMissTracingOn());
        {
            ZMK_CORE::ScopedMissTracing on(true);
            EXPECT_TRUE(ZMK_CORE::isMissTracingOn());
        }
        EXPECT_FALSE(ZMK_CORE::isMissTracingOn());
    }
    EXPECT_TRUE(ZMK_CORE::isMissTracingOn());
    ZMK_CORE::setMissTracing(false);
}

TEST(MissTracing, RecordsStopAtTheCap) {
    const std::size_t before = ZMK_CORE::liveMissRecordCount();
    std::size_t reserved = 0;
    while (ZMK_CORE::reserveMissRecord()) {
        ++reserved;
    }
    EXPECT_EQ(ZMK_CORE::liveMissRecordCount(), ZMK_CORE::kMaxLiveMissRecords);
    EXPECT_EQ(before + reserved, std::size_t{50000});
    ZMK_CORE::releaseMissRecord();
    EXPECT_TRUE(ZMK_CORE::reserveMissRecord());
    for (std::size_t i = 0; i < reserved; ++i) {
        ZMK_CORE::releaseMissRecord();
    }
    EXPECT_EQ(ZMK_CORE::liveMissRecordCount(), before);
    // Never below zero.
    for (std::size_t i = 0; i <= before; ++i) {
        ZMK_CORE::releaseMissRecord();
    }
    EXPECT_EQ(ZMK_CORE::liveMissRecordCount(), 0u);
}

TEST_F(VekArgTest, NewArgumentDefaults) {
    VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
    EXPECT_EQ(arg->getPassByType(), VekArg::ZMK_PASSBY_AUTO);
    EXPECT_TRUE(arg->getCheckType());
    EXPECT_EQ(arg->getArgOp(), VekArg::ZMK_ARGOP_ANY);
    EXPECT_FALSE(arg->getPersistData());
    EXPECT_EQ(arg->getmetaData(), nullptr);
    EXPECT_EQ(arg->getArgForInPlaceUse(), nullptr);
    EXPECT_EQ(arg->getReferenceStructField(), "");
    EXPECT_EQ(arg->getReferenceStructType(), nullptr);
    EXPECT_TRUE(arg->isVekArg());
    EXPECT_EQ(arg->getCopy(), nullptr);
    EXPECT_STREQ(arg->getKorlanPackageClassNameForDisplay(), "ZMK.VekArg");
    EXPECT_STREQ(VekArg::getKorlanClassName(), "VekArg");
}

TEST_F(VekArgTest, PeerIsOfClassVekArg) {
    VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
    HostValue value(ivra::omCreateIVRAScalar(arg->getCOSI()));
    EXPECT_TRUE(value->isA("ZMK.VekArg"));
    EXPECT_TRUE(value->isA("ZMK.Argument"));
}

TEST_F(VekArgTest, PassByQueries) {
    struct Case {
        VekArg::PassByType passBy;
        bool pointer, voidPointer, basePointer;
    };
    const Case cases[] = {
        {VekArg::ZMK_PASSBY_AUTO, false, false, false},
        {VekArg::ZMK_PASSBY_POINTER, true, false, false},
        {VekArg::ZMK_PASSBY_VOID_POINTER, true, true, false},
        {VekArg::ZMK_PASSBY_BASE_POINTER, true, false, true},
    };
    VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
    for (const Case& c : cases) {
        arg->setPassByType(c.passBy);
        EXPECT_EQ(arg->isPassByPointer(), c.pointer) << c.passBy;
        EXPECT_EQ(arg->isPassByVoidPointer(), c.voidPointer) << c.passBy;
        EXPECT_EQ(arg->isPassByBasePointer(), c.basePointer) << c.passBy;
    }
}

struct ExpectedRecord {
    MoxMissInfo::MissID id;
    const char* csoVal;
    const char* entVal;
};

struct BaseMatchCase {
    const char* label;
    const char* entryName;
    Argument::IOType entryIO;
    VekArg::ArgOp entryOp;
    const char* actualName;
    Argument::IOType actualIO;
    VekArg::ArgOp actualOp;
    bool matches;
    std::vector<ExpectedRecord> records; // with tracing on
};

TEST_F(VekArgTest, BaseMatchTable) {
    using A = Argument;
    using V = VekArg;
    const BaseMatchCase cases[] = {
        {"same input",
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_ANY,
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_NONE,
         true,
         {}},
        {"input takes input-output",
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_ANY,
         "u1",
         A::ZMK_IO_INPUT_OUTPUT,
         V::ZMK_ARGOP_NONE,
         true,
         {}},
        {"output takes input-output",
         "y1",
         A::ZMK_IO_OUTPUT,
         V::ZMK_ARGOP_ANY,
         "y1",
         A::ZMK_IO_INPUT_OUTPUT,
         V::ZMK_ARGOP_NONE,
         true,
         {}},
        {"input-output takes input",
         "u1",
         A::ZMK_IO_INPUT_OUTPUT,
         V::ZMK_ARGOP_ANY,
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_NONE,
         true,
         {}},
        {"input-output takes output",
         "u1",
         A::ZMK_IO_INPUT_OUTPUT,
         V::ZMK_ARGOP_ANY,
         "u1",
         A::ZMK_IO_OUTPUT,
         V::ZMK_ARGOP_NONE,
         true,
         {}},
        {"no names on either side",
         nullptr,
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_ANY,
         nullptr,
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_NONE,
         true,
         {}},
        {"input against output",
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_ANY,
         "u1",
         A::ZMK_IO_OUTPUT,
         V::ZMK_ARGOP_NONE,
         false,
         {{MoxMissInfo::MismatchedIOtype, "ZMK_IO_OUTPUT", "ZMK_IO_INPUT"}}},
        {"output against input",
         "y1",
         A::ZMK_IO_OUTPUT,
         V::ZMK_ARGOP_ANY,
         "y1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_NONE,
         false,
         {{MoxMissInfo::MismatchedIOtype, "ZMK_IO_INPUT", "ZMK_IO_OUTPUT"}}},
        {"other name",
         "y1",
         A::ZMK_IO_OUTPUT,
         V::ZMK_ARGOP_NONE,
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_TRANSPOSE,
         false,
         {}},
        {"named against unnamed",
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_ANY,
         nullptr,
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_NONE,
         false,
         {}},
        {"any ArgOp takes transpose",
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_ANY,
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_TRANSPOSE,
         true,
         {}},
        {"equal ArgOp",
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_CONJUGATE,
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_CONJUGATE,
         true,
         {}},
        {"none against any",
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_NONE,
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_ANY,
         false,
         {{MoxMissInfo::MismatchedArgOp, "Conjugate", "None"}}},
        {"conjugate against none",
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_CONJUGATE,
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_NONE,
         false,
         {{MoxMissInfo::MismatchedArgOp, "None", "Conjugate"}}},
        {"transpose against conjugate",
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_TRANSPOSE,
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_CONJUGATE,
         false,
         {{MoxMissInfo::MismatchedArgOp, "Conjugate", "Transpose"}}},
        {"both steps fail",
         "u1",
         A::ZMK_IO_INPUT,
         V::ZMK_ARGOP_NONE,
         "u1",
         A::ZMK_IO_OUTPUT,
         V::ZMK_ARGOP_TRANSPOSE,
         false,
         {{MoxMissInfo::MismatchedIOtype, "ZMK_IO_OUTPUT", "ZMK_IO_INPUT"},
          {MoxMissInfo::MismatchedArgOp, "Transpose", "None"}}},
    };
    const VekControl::Options_tag quiet;
    const VekControl::Options_tag tracing = tracingOptions();
    for (const BaseMatchCase& c : cases) {
        SCOPED_TRACE(c.label);
        VekArgRef entry = makeArg(c.entryName, c.entryIO, c.entryOp);
        VekArgRef actual = makeArg(c.actualName, c.actualIO, c.actualOp);

        Misses untraced;
        EXPECT_EQ(entry->match(actual.get(), quiet, untraced.get()), c.matches);
        EXPECT_EQ(untraced.size(), 0u);
        EXPECT_EQ(entry->match(actual.get(), tracing, nullptr), c.matches);

        Misses traced;
        EXPECT_EQ(entry->match(actual.get(), tracing, traced.get()), c.matches);
        ASSERT_EQ(traced.size(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            const MoxMissArgInfo& record = traced.at(i);
            EXPECT_EQ(record.getID(), c.records[i].id);
            EXPECT_EQ(record.getArg().toUTF8(), c.entryName);
            EXPECT_EQ(record.getCsoVal().toUTF8(), c.records[i].csoVal);
            EXPECT_EQ(record.getEntVal().toUTF8(), c.records[i].entVal);
        }
    }
}

TEST_F(VekArgTest, NullActualNeverMatchesAndRecordsNothing) {
    VekArgRef entry = makeArg("u1", Argument::ZMK_IO_INPUT);
    Misses misses;
    EXPECT_FALSE(entry->match(nullptr, tracingOptions(), misses.get()));
    EXPECT_EQ(misses.size(), 0u);
}

TEST_F(VekArgTest, MatchMethodMatchesABoundArgumentWithNothingRecorded) {
    VekArgRef entry = makeArg("u1", Argument::ZMK_IO_INPUT);
    VekArgRef sameIO = makeArg("u1", Argument::ZMK_IO_INPUT_OUTPUT);
    VekArgRef output = makeArg("u1", Argument::ZMK_IO_OUTPUT);
    HostValue sameValue(ivra::omCreateIVRAScalar(sameIO->getCOSI()));
    HostValue outputValue(ivra::omCreateIVRAScalar(output->getCOSI()));
    EXPECT_TRUE(entry->matchMethod(sameValue.get(), 8, 16, 32, 64, 64));
    EXPECT_FALSE(entry->matchMethod(outputValue.get(), 8, 16, 32, 64, 64));
}

TEST_F(VekArgTest, MatchMethodRejectsValuesThatAreNoArgument) {
    VekArgRef entry = makeArg("u1", Argument::ZMK_IO_INPUT);
    HostValue number(qvCreateDoubleScalar(3));
    EXPECT_EQ(raised([&] { entry->matchMethod(number.get(), 8, 16, 32, 64, 64); }).identifier,
              "Ferrovane:vek:VekArgMatchInvalidParamType");
    EXPECT_EQ(raised([&] { entry->matchMethod(nullptr, 8, 16, 32, 64, 64); }).identifier,
              "Ferrovane:vek:VekArgMatchInvalidParamType");
}

struct WildcardCase {
    const char* text;
    const char* rewritten;
    VekArg::WildCardMode mode;
};

TEST(VekArgWildcards, RewriteTable) {
    const WildcardCase cases[] = {
        {"fixdt(1,16,*)", "fixdt(1,16,1,0)", VekArg::ZMK_WILDCARD_SLOPE},
        {"fixdt(1,16,*,0)", "fixdt(1,16,1,0)", VekArg::ZMK_WILDCARD_SLOPE},
        {"fixdt(1,16,1,*)", "fixdt(1,16,1,0)", VekArg::ZMK_WILDCARD_BIAS},
        {"fixdt(1,16,2^-4,*)", "fixdt(1,16,2^-4,0)", VekArg::ZMK_WILDCARD_BIAS},
        {"fixdt(1,16,*,*)", "fixdt(1,16,1,0)", VekArg::ZMK_WILDCARD_SLOPE_AND_BIAS},
        {"fixdt(1,16,1,-4,*)", "fixdt(1,16,1,-4,0)", VekArg::ZMK_WILDCARD_BIAS},
        {"cfixdt(1,16,*,*)", "cfixdt(1,16,1,0)", VekArg::ZMK_WILDCARD_SLOPE_AND_BIAS},
        {"fixdt(1,16,*)*", "fixdt(1,16,1,0)*", VekArg::ZMK_WILDCARD_SLOPE},
        {"fixdt(1,16,*,0)*", "fixdt(1,16,1,0)*", VekArg::ZMK_WILDCARD_SLOPE},
        // No wildcard: the pointer's "*", no "fixdt", no parameters.
        {"fixdt(1,16,15)*", "fixdt(1,16,15)*", VekArg::ZMK_WILDCARD_NONE},
        {"fixdt(1,16,15)", "fixdt(1,16,15)", VekArg::ZMK_WILDCARD_NONE},
        {"int16*", "int16*", VekArg::ZMK_WILDCARD_NONE},
        {"int16**", "int16**", VekArg::ZMK_WILDCARD_NONE},
        {"fixdt(*)", "fixdt(*)", VekArg::ZMK_WILDCARD_NONE},
        {"fixdt(1,*)", "fixdt(1,*)", VekArg::ZMK_WILDCARD_NONE},
        // Three parameters: only a wildcard right before ")" is one.
        {"fixdt(1,*,4)", "fixdt(1,*,4)", VekArg::ZMK_WILDCARD_NONE},
        // More than five parameters are left to the host.
        {"fixdt(1,16,1,2,3,*)", "fixdt(1,16,1,2,3,*)", VekArg::ZMK_WILDCARD_NONE},
        {"", "", VekArg::ZMK_WILDCARD_NONE},
    };
    for (const WildcardCase& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(VekArg::getFormattedFixDataTypeStr(text, "u1"), c.mode) << c.text;
        EXPECT_EQ(text, c.rewritten) << c.text;
    }
}

TEST(VekArgWildcards, SlopeWildcardInFiveParametersIsRefused) {
    for (const char* text : {"fixdt(1,16,*,0,0)", "fixdt(1,16,1,*,0)"}) {
        std::string rewritten = text;
        const Raised error = raised([&] { VekArg::getFormattedFixDataTypeStr(rewritten, "u2"); });
        EXPECT_EQ(error.identifier, "Ferrovane:vek:InvalidInputDataTypeString") << text;
        EXPECT_EQ(error.arguments, (std::vector<std::string>{text, "u2"}));
    }
}

TEST_F(VekArgTest, FormattedDataTypeTextForScripts) {
    struct Case {
        const char* text;
        const char* formatted;
    };
    const Case cases[] = {
        {"int16", "int16"},
        {"const int16", "int16"},
        {"volatile const double* const", "double*"},
        {"fixdt(1,16,*)", "fixdt(1,16,1,0)"},
        {"fixdt(1, 16, 4)", "fixdt(1,16,4)"},
        {"double [3x4]", "double"},
        {"double[3", "double"},
        {nullptr, ""},
    };
    VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
    for (const Case& c : cases) {
        EXPECT_EQ(arg->getFormattedDataTypeStr(c.text), c.formatted) << (c.text ? c.text : "null");
    }
}

TEST_F(VekArgTest, FullTextIsShortTextBlankAndName) {
    VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
    EXPECT_STREQ(arg->toFullString(), " u1");
}

TEST_F(VekArgTest, InPlacePartnerKeepsTheArgumentInputOutput) {
    VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
    arg->setArgForInPlaceUse("y1");
    EXPECT_STREQ(arg->getArgForInPlaceUse(), "y1");
    EXPECT_EQ(arg->getIOType(), Argument::ZMK_IO_INPUT_OUTPUT);

    arg->setIOType(Argument::ZMK_IO_INPUT);
    EXPECT_EQ(arg->getIOType(), Argument::ZMK_IO_INPUT_OUTPUT);
    ASSERT_EQ(tvsvReportedWarnings().size(), 1u);
    EXPECT_EQ(tvsvReportedWarnings()[0].identifier(), "Ferrovane:vek:InvalidInPlaceArgIOTypeWarn");
    ASSERT_EQ(tvsvReportedWarnings()[0].arguments().size(), 1u);
    EXPECT_EQ(tvsvReportedWarnings()[0].arguments()[0].text(), "u1");

    arg->setIOType(Argument::ZMK_IO_INPUT_OUTPUT);
    EXPECT_EQ(tvsvReportedWarnings().size(), 1u);

    arg->setArgForInPlaceUse(nullptr);
    EXPECT_EQ(arg->getArgForInPlaceUse(), nullptr);
    arg->setIOType(Argument::ZMK_IO_OUTPUT);
    EXPECT_EQ(arg->getIOType(), Argument::ZMK_IO_OUTPUT);
}

TEST_F(VekArgTest, InPlaceWarningWithoutName) {
    VekArgRef arg = makeArg(nullptr, Argument::ZMK_IO_INPUT);
    arg->setArgForInPlaceUse("y1");
    arg->setIOType(Argument::ZMK_IO_OUTPUT);
    EXPECT_EQ(arg->getIOType(), Argument::ZMK_IO_INPUT_OUTPUT);
    ASSERT_EQ(tvsvReportedWarnings().size(), 1u);
    EXPECT_EQ(tvsvReportedWarnings()[0].identifier(),
              "Ferrovane:vek:InvalidNoNameInPlaceArgIOTypeWarn");
}

TEST_F(VekArgTest, ReferenceStructFieldPaths) {
    struct Case {
        const char* path;
        bool accepted;
    };
    const Case cases[] = {
        {"a.b", true}, {"a.b.c", true}, {"a", false}, {".a", false},
        {"a.", false}, {"a..b", false}, {".", false}, {"a.b.", false},
    };
    for (const Case& c : cases) {
        VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
        arg->setReferenceStructField("s.x");
        const Raised error = raised([&] { arg->setReferenceStructFieldProp(c.path); });
        if (c.accepted) {
            EXPECT_EQ(error.identifier, "") << c.path;
            EXPECT_EQ(arg->getReferenceStructFieldProp(), c.path);
        } else {
            EXPECT_EQ(error.identifier, "Ferrovane:vek:InvalidRefStructField") << c.path;
            EXPECT_EQ(error.arguments, std::vector<std::string>{c.path});
            EXPECT_EQ(arg->getReferenceStructField(), "s.x") << c.path;
        }
    }
    VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
    arg->setReferenceStructField("s.x");
    arg->setReferenceStructFieldProp(nullptr);
    arg->setReferenceStructFieldProp("");
    EXPECT_EQ(arg->getReferenceStructField(), "s.x");
}

TEST_F(VekArgTest, ReferenceStructTypeMustBeAStructure) {
    VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
    EXPECT_EQ(raised([&] { arg->setReferenceStructType(nullptr); }).identifier,
              "Ferrovane:vek:InvalidRefStructType");
    auto* numeric = new NumericType(true, 16, 0);
    EXPECT_EQ(raised([&] { arg->setReferenceStructType(numeric); }).identifier,
              "Ferrovane:vek:InvalidRefStructType");
    delete numeric;

    auto* structure = new StructType("S");
    structure->addElement("x", new NumericType(true, 16, 0));
    arg->setReferenceStructType(structure);
    EXPECT_EQ(arg->getReferenceStructType(), structure);
    arg->setReferenceStructType(structure);
    EXPECT_EQ(arg->getReferenceStructType(), structure);

    HostValue value(arg->getReferenceStructTypeProp());
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isA("embedded.structtype"));
}

TEST_F(VekArgTest, ReferenceStructTypeProperty) {
    VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
    EXPECT_EQ(arg->getReferenceStructTypeProp(), nullptr);
    arg->setReferenceStructTypeProp(nullptr);
    HostValue empty(qvCreateDoubleMatrix(0, 0));
    arg->setReferenceStructTypeProp(empty.get());
    EXPECT_EQ(arg->getReferenceStructType(), nullptr);

    auto* numeric = new NumericType(true, 16, 0);
    HostValue numericValue(hesktEmbeddedTypeToKorlan(numeric));
    EXPECT_EQ(raised([&] { arg->setReferenceStructTypeProp(numericValue.get()); }).identifier,
              "Ferrovane:vek:InvalidRefStructType");
    HostValue number(qvCreateDoubleScalar(1));
    EXPECT_EQ(raised([&] { arg->setReferenceStructTypeProp(number.get()); }).identifier,
              "Ferrovane:vek:InvalidRefStructType");

    auto* structure = new StructType("S");
    HostValue structValue(hesktEmbeddedTypeToKorlan(structure));
    arg->setReferenceStructTypeProp(structValue.get());
    EXPECT_EQ(arg->getReferenceStructType(), structure);
}

// A kind that copies through VekArg's copy constructor, as every kind does.
class CopyableArg : public VekArg {
public:
    using VekArg::VekArg;
    CopyableArg(const CopyableArg& other) = default;
    CopyableArg* getCopy() const override { return new CopyableArg(*this); }
};

TEST_F(VekArgTest, CopyDuplicatesMetadataAndReferenceStructType) {
    auto source =
        ZMK_CORE::PeerRef<CopyableArg>::adopt(new CopyableArg("u1", Argument::ZMK_IO_OUTPUT));
    source->setPassByType(VekArg::ZMK_PASSBY_BASE_POINTER);
    source->setCheckType(false);
    source->setArgOp(VekArg::ZMK_ARGOP_TRANSPOSE);
    source->setPersistData(true);
    source->setArgForInPlaceUse("y1");
    source->setReferenceStructField("s.x");
    source->setmetaData(qvCreateDoubleScalar(7));
    auto* structure = new StructType("S");
    structure->setReadOnly(true);
    source->setReferenceStructType(structure);

    auto copy = ZMK_CORE::PeerRef<CopyableArg>::adopt(source->getCopy());
    EXPECT_NE(copy->getCOSI(), source->getCOSI());
    EXPECT_STREQ(copy->getName(), "u1");
    EXPECT_EQ(copy->getIOType(), Argument::ZMK_IO_INPUT_OUTPUT);
    EXPECT_EQ(copy->getPassByType(), VekArg::ZMK_PASSBY_BASE_POINTER);
    EXPECT_FALSE(copy->getCheckType());
    EXPECT_EQ(copy->getArgOp(), VekArg::ZMK_ARGOP_TRANSPOSE);
    EXPECT_TRUE(copy->getPersistData());
    EXPECT_STREQ(copy->getArgForInPlaceUse(), "y1");
    EXPECT_EQ(copy->getReferenceStructField(), "s.x");
    ASSERT_NE(copy->getmetaData(), nullptr);
    EXPECT_NE(copy->getmetaData(), source->getmetaData());
    EXPECT_EQ(copy->getmetaData()->numberAt(0), 7);
    ASSERT_NE(copy->getReferenceStructType(), nullptr);
    EXPECT_NE(copy->getReferenceStructType(), structure);
    EXPECT_TRUE(*copy->getReferenceStructType() == *structure);
    EXPECT_TRUE(copy->getReferenceStructType()->isReadOnly());
    EXPECT_EQ(checksumOf(*copy), checksumOf(*source));
}

TEST_F(VekArgTest, MetadataProperty) {
    VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
    EXPECT_EQ(arg->getmetaDataProp(), nullptr);
    HostValue value(qvCreateString("meta"));
    arg->setmetaDataProp(value.get());
    HostValue read(arg->getmetaDataProp());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->toString(), "meta");
    arg->setmetaDataProp(arg->getmetaData());
    ASSERT_NE(arg->getmetaData(), nullptr);
    EXPECT_EQ(arg->getmetaData()->toString(), "meta");
    arg->setmetaDataProp(nullptr);
    EXPECT_EQ(arg->getmetaData(), nullptr);
}

TEST_F(VekArgTest, ChecksumCoversTheSharedFieldsButNotMetadata) {
    VekArgRef reference = makeArg("u1", Argument::ZMK_IO_INPUT);
    const auto base = checksumOf(*reference);
    const std::vector<std::pair<const char*, std::function<void(VekArg&)>>> changes = {
        {"PassByType", [](VekArg& a) { a.setPassByType(VekArg::ZMK_PASSBY_POINTER); }},
        {"CheckType", [](VekArg& a) { a.setCheckType(false); }},
        {"ArgOp", [](VekArg& a) { a.setArgOp(VekArg::ZMK_ARGOP_NONE); }},
        {"PersistData", [](VekArg& a) { a.setPersistData(true); }},
        {"in-place partner", [](VekArg& a) { a.setArgForInPlaceUse("y1"); }},
        {"field path", [](VekArg& a) { a.setReferenceStructField("s.x"); }},
        {"structure type", [](VekArg& a) { a.setReferenceStructType(new StructType("S")); }},
        {"name", [](VekArg& a) { a.setName("u2"); }},
    };
    for (const auto& change : changes) {
        VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
        change.second(*arg);
        EXPECT_NE(checksumOf(*arg), base) << change.first;
    }
    VekArgRef withMeta = makeArg("u1", Argument::ZMK_IO_INPUT);
    withMeta->setmetaData(qvCreateDoubleScalar(1));
    EXPECT_EQ(checksumOf(*withMeta), base);
}

TEST_F(VekArgTest, SupportedByPassByReferenceSyntax) {
    VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
    EXPECT_TRUE(arg->supportedByPBRSyntax());
    auto* type = new NumericType(true, 16, 0);
    arg->setType(type);
    EXPECT_TRUE(arg->supportedByPBRSyntax());
    type->setVolatile(true);
    EXPECT_FALSE(arg->supportedByPBRSyntax());
    type->setVolatile(false);
    arg->setCheckType(false);
    EXPECT_FALSE(arg->supportedByPBRSyntax());
}

TEST_F(VekArgTest, KindQueriesAreAllFalse) {
    VekArgRef arg = makeArg("u1", Argument::ZMK_IO_INPUT);
    EXPECT_FALSE(arg->isChar() || arg->isComplex() || arg->isConstant() || arg->isMatrix() ||
                 arg->isNumeric() || arg->isPointer() || arg->isVoid() || arg->isDWork() ||
                 arg->isStruct() || arg->isNumericConstant() || arg->isCharConstant() ||
                 arg->isComplexConstant());
    EXPECT_FALSE(arg->getIsUnsized());
    EXPECT_FALSE(arg->requiresLongLongSupport());
    EXPECT_FALSE(arg->containsSymbolicDimensions());
    EXPECT_EQ(arg->getNumericType(), nullptr);
    EXPECT_FALSE(arg->biggerThanTargetInt(0));
    unsigned distance = 5;
    VekArgRef actual = makeArg("u1", Argument::ZMK_IO_INPUT);
    EXPECT_FALSE(arg->computeDistance(actual.get(), &distance, VekControl::Options_tag(), true));
    EXPECT_EQ(distance, 5u);
    // Slope and bias checks follow CheckType here.
    EXPECT_TRUE(arg->getCheckSlope() && arg->getCheckBias());
    arg->setCheckType(false);
    EXPECT_FALSE(arg->getCheckSlope() || arg->getCheckBias());
}

TEST_F(VekArgTest, Enumerations) {
    auto passBy = std::dynamic_pointer_cast<ivra::TypedEnumStringType>(VekArg::getPassByTypeEnum());
    ASSERT_NE(passBy, nullptr);
    EXPECT_EQ(passBy->getName(), std::string("ZmkArgPassByTypeEnum"));
    EXPECT_STREQ(passBy->getValueName(0), "ZMK_PASSBY_AUTO");
    EXPECT_STREQ(passBy->getValueName(3), "ZMK_PASSBY_BASE_POINTER");
    EXPECT_EQ(VekArg::getPassByTypeEnum(), VekArg::getPassByTypeEnum());

    VekArg::initTypeModeEnum();
    VekArg::initTypeModeEnum();
    auto typeMode = std::dynamic_pointer_cast<ivra::TypedEnumStringType>(
        ivra::COSTypeRepository::getType("ZmkVekArgTypeModeEnum"));
    ASSERT_NE(typeMode, nullptr);
    EXPECT_STREQ(typeMode->getValueName(2), "ZMK_TYPEMODE_UNSIZED_SIZET");
    EXPECT_STREQ(typeMode->getValueName(4), "ZMK_TYPEMODE_UNSIZED_LONGLONG");

    EXPECT_TRUE(VekArg::isUnsizedIntOrSizet(Argument::ZMK_TYPEMODE_UNSIZED_SIZET));
    EXPECT_FALSE(VekArg::isUnsizedIntOrSizet(Argument::ZMK_TYPEMODE_UNSIZED_LONG));
}

} // namespace
