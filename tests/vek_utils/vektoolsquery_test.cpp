#include "vek_utils/vektools.h"

#include "base/blockproperty.h"
#include "base/vekargchar.h"
#include "base/vekargcomplex.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumeric.h"
#include "base/vekargpointer.h"
#include "base/vekargstruct.h"
#include "base/vekargvoid.h"
#include "base/vekentryaddminusinfo.h"
#include "base/vekentryconvcorrinfo.h"
#include "base/vekentryfir2dinfo.h"
#include "base/vekentrylookupinfo.h"
#include "base/vekentrylookupndparaminfo.h"
#include "base/vekentrylutinfo.h"
#include "base/vekentryrandstreaminfo.h"
#include "base/vekentryrsqrtinfo.h"
#include "base/vekentrysineinfo.h"
#include "base/vekentryzcfcninfo.h"
#include "c/vekcfunctionentry.h"
#include "c/vekcoperationentry.h"
#include "platform/ondo/irfixture.h"
#include <ondo/array.h>
#include <ondo_vek/base/peerref.h>

#include <hesk/hkinterface.h>
#include <ivra/cosinterface.h>
#include <kadtools/type.h>
#include <ondo/algorithmvekinfo.h>
#include <ondo/assert.h>
#include <ondo/embeddedtypeconversion.h>
#include <ondo/features.h>
#include <ondo/symbolicsize.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using CG::Type;
using ZMK_CORE::Argument;
using ZMK_CORE::PeerRef;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekCFunctionEntry;
using ZMK_CORE::VekCOperationEntry;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTools;
using TypeArray = CG::Array<CG::Type*>;
using Modes = std::vector<VekEntry::RoundingMode>;

constexpr Argument::IOType kIn = Argument::ZMK_IO_INPUT;
constexpr Argument::IOType kOut = Argument::ZMK_IO_OUTPUT;

// The IR world of one call site, the conversion map that the call-site cache
// would hand over, and a check that nothing built here outlives its test.
class VekToolsQueryTest : public ondo_test::IrTest {
protected:
    void SetUp() override {
        IrTest::SetUp();
        m_instances = ivra::COSInterface::getLiveInstanceCount();
        m_interfaces = HKInterface::getLiveCount();
    }
    void TearDown() override {
        for (const auto& converted : map) {
            delete converted.second;
        }
        map.clear();
        m_lists.clear();
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances)
            << "a scripting peer outlived its test";
        EXPECT_EQ(HKInterface::getLiveCount(), m_interfaces) << "a type outlived its test";
        IrTest::TearDown();
    }

    TypeArray* list(std::initializer_list<Type*> types) {
        m_lists.push_back(std::make_unique<TypeArray>(ctx->pool(), types));
        return m_lists.back().get();
    }
    // An expression that carries the given modes.
    CG::Expr* exprWith(CG::RoundingMode rounding, CG::OverflowMode overflow) {
        CG::Expr* expr = nodes->varExpr(x);
        expr->setRndMode(rounding);
        expr->setOverflowMode(overflow);
        return expr;
    }

    PeerRef<VekCFunctionEntry> function(CG::VekFacade::Intrinsic intrinsic, const char* name,
                                        TypeArray* inputs, TypeArray* outputs,
                                        const CG::AlgorithmVekInfo* info = nullptr,
                                        CG::Expr* expr = nullptr) {
        return PeerRef<VekCFunctionEntry>::adopt(
            VekTools::createFcnEntryKey(intrinsic, name, inputs, outputs, info, &map, expr));
    }
    PeerRef<VekCOperationEntry>
    operation(CG::VekFacade::Intrinsic intrinsic, TypeArray* inputs, TypeArray* outputs,
              const CG::AlgorithmVekInfo* info = nullptr,
              CG::OverflowMode overflow = CG::OVERFLOW_WRAP,
              const std::vector<fxpModeRounding_tag>& rounding = {FXP_ROUND_FLOOR}) {
        return PeerRef<VekCOperationEntry>::adopt(VekTools::createOpEntryKey(
            intrinsic, inputs, outputs, overflow, rounding, info, &map, nullptr));
    }
    PeerRef<VekArg> argFor(const Type* type, const char* name = "u1", Argument::IOType io = kIn) {
        return PeerRef<VekArg>::adopt(VekTools::createArgForCGType(type, name, io, &map));
    }
    // The conceptual arguments as "name:IO" texts.
    static std::vector<std::string> signature(const VekEntry& entry) {
        std::vector<std::string> texts;
        for (const VekArg* a : entry.getConceptualArgs()) {
            texts.push_back(std::string(a->getName()) + (a->getIOType() == kOut ? ":out" : ":in"));
        }
        return texts;
    }
    Type* scaledDouble() {
        return types->fixptType(fxpDataTypeProp(FXP_DT_SCALED_DOUBLE, true, 16, -4, 1.0, 0.0));
    }
    Type* fixpt() { return types->fixptTypeBinptScaling(true, 16, -4); }

    CG::EmbeddedTypeConversionMap map;

private:
    std::vector<std::unique_ptr<TypeArray>> m_lists;
    long m_instances = 0;
    std::size_t m_interfaces = 0;
};

// --- Conceptual arguments -------------------------------------------------------

TEST_F(VekToolsQueryTest, OutputsComeFirstThenInputs) {
    auto entry = function(146, nullptr, list({real, real}), list({real}));
    ASSERT_TRUE(entry);
    EXPECT_EQ(signature(*entry), (std::vector<std::string>{"y1:out", "u1:in", "u2:in"}));
    for (const VekArg* a : entry->getConceptualArgs()) {
        EXPECT_NE(dynamic_cast<const ZMK_CORE::VekArgNumeric*>(a), nullptr) << a->getName();
    }
}

TEST_F(VekToolsQueryTest, ACallWithoutInputsGetsAVoidInput) {
    auto entry = function(146, nullptr, list({}), list({real}));
    ASSERT_TRUE(entry);
    EXPECT_EQ(signature(*entry), (std::vector<std::string>{"y1:out", "u1:in"}));
    EXPECT_NE(dynamic_cast<ZMK_CORE::VekArgVoid*>(entry->getConceptualArgAtIndex(1)), nullptr);
}

TEST_F(VekToolsQueryTest, SeveralOutputsAreNumberedInOrder) {
    auto entry = function(147, nullptr, list({real}), list({real, types->singleType()}));
    ASSERT_TRUE(entry);
    EXPECT_EQ(signature(*entry), (std::vector<std::string>{"y1:out", "y2:out", "u1:in"}));
}

TEST_F(VekToolsQueryTest, NumbersPastNineKeepEveryDigit) {
    auto entry =
        function(146, nullptr,
                 list({real, real, real, real, real, real, real, real, real, real, real, real}),
                 list({real}));
    ASSERT_TRUE(entry);
    std::vector<std::string> expected{"y1:out"};
    for (int i = 1; i <= 12; ++i) {
        expected.push_back("u" + std::to_string(i) + ":in");
    }
    EXPECT_EQ(signature(*entry), expected);
}

TEST_F(VekToolsQueryTest, ATypeWithoutArgumentFormReleasesTheHalfBuiltEntry) {
    // The fixture's live counts show that the entry and its first arguments
    // are gone.
    EXPECT_FALSE(function(146, nullptr, list({real, types->stringType()}), list({real})));
    EXPECT_FALSE(function(146, nullptr, list({real}), list({types->unknownType()})));

    VekEntry* entry = new VekCFunctionEntry();
    EXPECT_EQ(VekTools::addConceptualArgsForCGTypes(entry, list({types->stringType()}),
                                                    list({real}), &map),
              nullptr);
    EXPECT_EQ(entry, nullptr);
}

TEST_F(VekToolsQueryTest, ArgumentKindFollowsTheIRTypeKind) {
    Type* complexLow = types->complexLowType(real);
    Type* structure = types->structType("pt", "pt_T", {{"a", real}, {"b", types->intType()}});
    struct Case {
        const char* what;
        std::function<Type*()> type;
        const std::type_info* kind; // null: no argument
    } const cases[] = {
        {"no type", [] { return nullptr; }, &typeid(ZMK_CORE::VekArgVoid)},
        {"int16", [&] { return types->integerType(16, true); }, &typeid(ZMK_CORE::VekArgNumeric)},
        {"double", [&] { return real; }, &typeid(ZMK_CORE::VekArgNumeric)},
        {"single", [&] { return types->singleType(); }, &typeid(ZMK_CORE::VekArgNumeric)},
        {"boolean", [&] { return types->booleanType(); }, &typeid(ZMK_CORE::VekArgNumeric)},
        {"fixed point", [&] { return fixpt(); }, &typeid(ZMK_CORE::VekArgNumeric)},
        {"char", [&] { return types->charType(); }, &typeid(ZMK_CORE::VekArgChar)},
        {"complex", [&] { return types->complexType(real); }, &typeid(ZMK_CORE::VekArgComplex)},
        {"low complex", [&] { return complexLow; }, &typeid(ZMK_CORE::VekArgComplex)},
        {"pointer", [&] { return types->pointerType(real); }, &typeid(ZMK_CORE::VekArgPointer)},
        {"matrix",
         [&] {
             return types->staticMatrixType(real, {2, 3});
         },
         &typeid(ZMK_CORE::VekArgMatrix)},
        {"structure", [&] { return structure; }, &typeid(ZMK_CORE::VekArgStruct)},
        {"void", [&] { return types->voidType(); }, &typeid(ZMK_CORE::VekArgVoid)},
        {"unknown", [&] { return types->unknownType(); }, nullptr},
        {"string", [&] { return types->stringType(); }, nullptr},
        {"dynamic matrix", [&] { return types->dynamicMatrixType(real, {CG::Size64(4)}, {true}); },
         nullptr},
        {"function", [&] { return types->fcnType({real}, {real}); }, nullptr},
    };
    for (const Case& c : cases) {
        auto argument = argFor(c.type(), "y1", kOut);
        if (c.kind == nullptr) {
            EXPECT_FALSE(argument) << c.what;
            continue;
        }
        ASSERT_TRUE(argument) << c.what;
        const VekArg& made = *argument;
        EXPECT_EQ(typeid(made), *c.kind) << c.what;
        EXPECT_STREQ(argument->getName(), "y1") << c.what;
        EXPECT_EQ(argument->getIOType(), kOut) << c.what;
        EXPECT_NE(argument->getType(), nullptr) << c.what;
    }
}

TEST_F(VekToolsQueryTest, NumericArgumentsCheckSlopeAndBiasAndAreSized) {
    auto argument = argFor(fixpt());
    ASSERT_TRUE(argument);
    EXPECT_TRUE(argument->getCheckSlope());
    EXPECT_TRUE(argument->getCheckBias());
    EXPECT_EQ(argument->getBaseTypeMode(), Argument::ZMK_TYPEMODE_SIZED);
}

TEST_F(VekToolsQueryTest, AReadOnlyPointerKeepsItsConstFlag) {
    Type* constPointer = types->customPointerType(real, nullptr, {true, false});
    auto argument = argFor(constPointer);
    ASSERT_TRUE(argument);
    EXPECT_TRUE(argument->getType()->isReadOnly());
    EXPECT_FALSE(argFor(types->pointerType(real))->getType()->isReadOnly());
}

TEST_F(VekToolsQueryTest, MatrixArgumentsGetTheirSizesAsDimensionRange) {
    const char* n = ctx->cgString("N");
    struct Case {
        const char* what;
        std::vector<CG::Size64> dims;
        const char* range;
        bool symbolic;
    } const cases[] = {
        {"3-by-4", {CG::Size64(3), CG::Size64(4)}, "[3 4]", false},
        {"vector of 5", {CG::Size64(5)}, "[5 1]", false},
        {"2-by-3-by-4", {CG::Size64(2), CG::Size64(3), CG::Size64(4)}, "[2 3 4]", false},
    };
    for (const Case& c : cases) {
        auto argument = argFor(types->staticMatrixType(real, c.dims));
        auto* matrix = dynamic_cast<ZMK_CORE::VekArgMatrix*>(argument.get());
        ASSERT_NE(matrix, nullptr) << c.what;
        EXPECT_STREQ(matrix->getDimStr(), c.range) << c.what;
        EXPECT_EQ(matrix->containsSymbolicDimensions(), c.symbolic) << c.what;
    }

    auto symbolic = argFor(types->staticMatrixType(real, {CG::Size64::idSize(n), CG::Size64(3)}));
    auto* matrix = dynamic_cast<ZMK_CORE::VekArgMatrix*>(symbolic.get());
    ASSERT_NE(matrix, nullptr);
    EXPECT_TRUE(matrix->containsSymbolicDimensions());
    EXPECT_EQ(matrix->getDim(1), 18446744073709551616.0);
    EXPECT_EQ(matrix->getDim(2), 3.0);

    // An open size without a symbolic one has no argument form.
    EXPECT_FALSE(argFor(types->staticMatrixType(real, {CG::Size64::unknown(), CG::Size64(3)})));
}

// --- Mode tables ------------------------------------------------------------------

TEST_F(VekToolsQueryTest, RoundingModesMapOneByOne) {
    const std::pair<int, VekEntry::RoundingMode> cases[] = {
        {0, VekEntry::ZMK_ROUND_ZERO},         {1, VekEntry::ZMK_ROUND_NEAREST},
        {2, VekEntry::ZMK_ROUND_CEILING},      {3, VekEntry::ZMK_ROUND_FLOOR},
        {4, VekEntry::ZMK_ROUND_SIMPLEST},     {5, VekEntry::ZMK_ROUND_NEAREST_QZ},
        {6, VekEntry::ZMK_ROUND_CONV},         {7, VekEntry::ZMK_ROUND_UNSPECIFIED},
        {-1, VekEntry::ZMK_ROUND_UNSPECIFIED},
    };
    auto entry = PeerRef<VekEntry>::adopt(new VekEntry());
    for (const auto& c : cases) {
        VekTools::setRoundingFromIR(static_cast<fxpModeRounding_tag>(c.first), entry.get());
        EXPECT_EQ(entry->getRoundingModes(), Modes{c.second}) << c.first;
    }
    VekTools::setRoundingModesFromIR({FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR, FXP_ROUND_ZERO},
                                     entry.get());
    EXPECT_EQ(
        entry->getRoundingModes(),
        (Modes{VekEntry::ZMK_ROUND_SIMPLEST, VekEntry::ZMK_ROUND_FLOOR, VekEntry::ZMK_ROUND_ZERO}));
    VekTools::setRoundingModesFromIR({}, entry.get());
    EXPECT_TRUE(entry->getRoundingModes().empty());
}

TEST_F(VekToolsQueryTest, OverflowModesMapByQueryKind) {
    struct Case {
        int overflow;
        VekEntry::SaturationMode function;
        VekEntry::SaturationMode operation;
    } const cases[] = {
        {0, VekEntry::ZMK_WRAP_ON_OVERFLOW, VekEntry::ZMK_WRAP_ON_OVERFLOW},
        {1, VekEntry::ZMK_SATURATE_ON_OVERFLOW, VekEntry::ZMK_SATURATE_ON_OVERFLOW},
        {2, VekEntry::ZMK_WRAP_ON_OVERFLOW, VekEntry::ZMK_WRAP_ON_OVERFLOW},
        // The IR names no mode 3 (its enumeration holds no larger value).
        {3, VekEntry::ZMK_SATURATE_UNSPECIFIED, VekEntry::ZMK_WRAP_ON_OVERFLOW},
    };
    for (const Case& c : cases) {
        const auto overflow = static_cast<CG::OverflowMode>(c.overflow);
        auto fcn = function(146, nullptr, list({real}), list({real}), nullptr,
                            exprWith(CG::ROUND_FLOOR, overflow));
        ASSERT_TRUE(fcn);
        EXPECT_EQ(fcn->getSaturation(), c.function) << c.overflow;
        auto op = operation(5, list({real, real}), list({real}), nullptr, overflow);
        ASSERT_TRUE(op);
        EXPECT_EQ(op->getSaturation(), c.operation) << c.overflow;
    }
}

TEST_F(VekToolsQueryTest, ModeSettersRefuseANullEntry) {
    CG::ScopedThrowingAssertionHandler handler;
    const std::function<void()> calls[] = {
        [] { VekTools::setRoundingFromIR(FXP_ROUND_FLOOR, nullptr); },
        [] { VekTools::setRoundingModesFromIR({FXP_ROUND_FLOOR}, nullptr); },
        [] { VekTools::setSaturationFromIR(CG::OVERFLOW_WRAP, nullptr); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no assertion";
        } catch (const CG::AssertionFailure& failure) {
            EXPECT_EQ(failure.sourcePath(), "vek_utils/vektools");
            EXPECT_EQ(failure.expression(), "entry != 0");
        }
    }
}

// --- Function queries ----------------------------------------------------------------

TEST_F(VekToolsQueryTest, FunctionQueriesTakeTheExpressionsModesAndCallSite) {
    struct Case {
        CG::RoundingMode rounding;
        VekEntry::RoundingMode expected;
    } const cases[] = {
        {CG::ROUND_SIMPLEST, VekEntry::ZMK_ROUND_SIMPLEST},
        {CG::ROUND_FLOOR, VekEntry::ZMK_ROUND_FLOOR},
        {CG::ROUND_NEAREST, VekEntry::ZMK_ROUND_NEAREST},
    };
    for (const Case& c : cases) {
        CG::Expr* expr = exprWith(c.rounding, CG::OVERFLOW_SATURATE);
        auto entry = function(146, nullptr, list({real}), list({real}), nullptr, expr);
        ASSERT_TRUE(entry);
        EXPECT_STREQ(entry->getKey(), "sin");
        EXPECT_EQ(entry->getRoundingModes(), Modes{c.expected});
        EXPECT_EQ(entry->getSaturation(), VekEntry::ZMK_SATURATE_ON_OVERFLOW);
        EXPECT_EQ(entry->getCGExpr(), expr);
        EXPECT_EQ(entry->getPriority(), 100);
        EXPECT_EQ(entry->getImplType(), ZMK_CORE::VekCEntry::FCN_IMPL_FUNCT);
    }
}

TEST_F(VekToolsQueryTest, AFunctionKnownOnlyByNameMatchesAnyModes) {
    auto info = CG::AlgorithmVekInfoSine(57, 1);
    auto entry = function(0, "myFilter", list({real}), list({real}), &info,
                          exprWith(CG::ROUND_NEAREST, CG::OVERFLOW_SATURATE));
    ASSERT_TRUE(entry);
    EXPECT_STREQ(entry->getKey(), "myFilter");
    EXPECT_EQ(entry->getSaturation(), VekEntry::ZMK_SATURATE_UNSPECIFIED);
    EXPECT_EQ(entry->getRoundingModes(), Modes{VekEntry::ZMK_ROUND_UNSPECIFIED});
    // The information is not read for it.
    EXPECT_TRUE(entry->getBlockProperties().empty());
}

TEST_F(VekToolsQueryTest, AKnownIntrinsicKeepsItsOwnKeyWhateverTheName) {
    auto entry = function(146, "mySin", list({real}), list({real}));
    ASSERT_TRUE(entry);
    EXPECT_STREQ(entry->getKey(), "sin");
    EXPECT_NE(dynamic_cast<ZMK_CORE::VekEntrySineInfo*>(entry->getEntryInfo()), nullptr);
}

TEST_F(VekToolsQueryTest, AlgorithmPropertiesBecomeBlockProperties) {
    CG::AlgorithmVekInfo info(3);
    info.addProperty("Method", "Linear", true);
    info.addProperty("Order", "2", false);
    auto entry = function(146, nullptr, list({real}), list({real}), &info);
    ASSERT_TRUE(entry);
    ZMK_CORE::BlockProperty* method = entry->findBlockProperty("Method");
    ZMK_CORE::BlockProperty* order = entry->findBlockProperty("Order");
    ASSERT_NE(method, nullptr);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(method->getValueAsStdString(), "Linear");
    EXPECT_TRUE(method->getIsAlgorithmic());
    EXPECT_EQ(order->getValueAsStdString(), "2");
    EXPECT_FALSE(order->getIsAlgorithmic());
}

TEST_F(VekToolsQueryTest, TheInformationsModesReplaceTheExpressions) {
    CG::AlgorithmVekInfo info(3);
    info.setRoundingMode(CG::ROUND_CEILING);
    info.setOverflowMode(CG::OVERFLOW_SATURATE);
    auto entry = function(146, nullptr, list({real}), list({real}), &info,
                          exprWith(CG::ROUND_ZERO, CG::OVERFLOW_WRAP));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->getRoundingModes(), Modes{VekEntry::ZMK_ROUND_CEILING});
    EXPECT_EQ(entry->getSaturation(), VekEntry::ZMK_SATURATE_ON_OVERFLOW);

    // Above the known codes the information changes nothing.
    CG::AlgorithmVekInfo later(93);
    later.setRoundingMode(CG::ROUND_CEILING);
    auto unchanged = function(146, nullptr, list({real}), list({real}), &later,
                              exprWith(CG::ROUND_ZERO, CG::OVERFLOW_WRAP));
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(unchanged->getRoundingModes(), Modes{VekEntry::ZMK_ROUND_ZERO});
}

TEST_F(VekToolsQueryTest, SineFamilyAlgorithmComesFromParameterOne) {
    using Sine = ZMK_CORE::VekEntrySineInfo;
    const std::pair<int, Sine::AlgorithmId> cases[] = {
        {0, Sine::ZMK_DEFAULT}, {1, Sine::ZMK_CORDIC}, {7, Sine::ZMK_UNSPECIFIED}};
    for (const auto& c : cases) {
        CG::AlgorithmVekInfoSine info(57, c.first);
        auto entry = function(146, nullptr, list({real}), list({real}), &info);
        ASSERT_TRUE(entry);
        auto* sine = dynamic_cast<Sine*>(entry->getEntryInfo());
        ASSERT_NE(sine, nullptr);
        EXPECT_EQ(sine->getAlgoId(), c.second) << c.first;
    }
    // The reciprocal square root reads the same parameter.
    CG::AlgorithmVekInfo info(1);
    info.setParameter(1, 1);
    auto rsqrt = function(91, nullptr, list({real}), list({real}), &info);
    ASSERT_TRUE(rsqrt);
    auto* rsqrtInfo = dynamic_cast<ZMK_CORE::VekEntryRsqrtInfo*>(rsqrt->getEntryInfo());
    ASSERT_NE(rsqrtInfo, nullptr);
    EXPECT_EQ(rsqrtInfo->getAlgoId(), ZMK_CORE::VekEntryRsqrtInfo::ZMK_NEWTON_RAPHSON);
}

TEST_F(VekToolsQueryTest, KindParametersFillTheEntryInformation) {
    {
        // Convolution: no modes from the information.
        CG::AlgorithmVekInfo info(11);
        info.setParameter(2, 1);
        info.setParameter(3, 4);
        info.setParameter(4, 5);
        info.setRoundingMode(CG::ROUND_CEILING);
        auto entry = function(14, nullptr, list({real, real}), list({real}), &info,
                              exprWith(CG::ROUND_ZERO, CG::OVERFLOW_WRAP));
        ASSERT_TRUE(entry);
        auto* conv = dynamic_cast<ZMK_CORE::VekEntryConvCorrInfo*>(entry->getEntryInfo());
        ASSERT_NE(conv, nullptr);
        EXPECT_EQ(conv->getAlgoId(), 1);
        EXPECT_EQ(conv->getNumIn1Rows(), 4);
        EXPECT_EQ(conv->getNumIn2Rows(), 5);
        EXPECT_EQ(entry->getRoundingModes(), Modes{VekEntry::ZMK_ROUND_ZERO});
    }
    {
        CG::AlgorithmVekInfo info(22);
        for (int p = 1; p <= 8; ++p) {
            info.setParameter(p, p == 7 ? 1 : p == 8 ? 2 : 10 + p);
        }
        auto entry = function(26, nullptr, list({real, real}), list({real}), &info);
        ASSERT_TRUE(entry);
        auto* fir = dynamic_cast<ZMK_CORE::VekEntryFir2dInfo*>(entry->getEntryInfo());
        ASSERT_NE(fir, nullptr);
        EXPECT_EQ(fir->getNumInRows(), 11);
        EXPECT_EQ(fir->getNumInCols(), 12);
        EXPECT_EQ(fir->getNumOutRows(), 13);
        EXPECT_EQ(fir->getNumOutCols(), 14);
        EXPECT_EQ(fir->getNumMaskRows(), 15);
        EXPECT_EQ(fir->getNumMaskCols(), 16);
        EXPECT_EQ(fir->getAlgoId(), 1);
        EXPECT_EQ(fir->getOutputMode(), 2);
    }
    {
        CG::AlgorithmVekInfo info(23);
        info.setParameter(1, 1);
        info.setParameter(2, 2);
        info.setParameter(3, 0);
        auto entry = function(50, nullptr, list({real}), list({real}), &info);
        ASSERT_TRUE(entry);
        auto* lookup = dynamic_cast<ZMK_CORE::VekEntryLookupInfo*>(entry->getEntryInfo());
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->getIntrpMethod(), 1);
        EXPECT_EQ(lookup->getExtrpMethod(), 2);
        EXPECT_EQ(lookup->getSearchMethod(), 0);
    }
    {
        using ND = ZMK_CORE::VekEntryLookupNDParamInfo;
        const std::pair<int, ND::AlgorithmId> cases[] = {
            {0, ND::ZMK_FLAT}, {1, ND::ZMK_LINEARCLIP}, {9, ND::ZMK_LINEARLINEAR}};
        for (const auto& c : cases) {
            CG::AlgorithmVekInfo info(18);
            info.setParameter(1, 3);
            info.setParameter(2, c.first);
            auto entry = function(127, nullptr, list({real}), list({real}), &info);
            ASSERT_TRUE(entry);
            auto* nd = dynamic_cast<ND*>(entry->getEntryInfo());
            ASSERT_NE(nd, nullptr);
            EXPECT_EQ(nd->getAlgoId(), c.second) << c.first;
            EXPECT_EQ(nd->getNumDimensions(), 3);
        }
    }
    {
        const std::pair<int, int> cases[] = {{-1, -1}, {0, 0}, {1, 1}, {5, -1}};
        for (const auto& c : cases) {
            CG::AlgorithmVekInfo info(21);
            info.setParameter(1, c.first);
            auto entry = function(113, nullptr, list({real}), list({real}), &info);
            ASSERT_TRUE(entry);
            auto* zc = dynamic_cast<ZMK_CORE::VekEntryZCFCNInfo*>(entry->getEntryInfo());
            ASSERT_NE(zc, nullptr);
            EXPECT_EQ(zc->getAlgoId(), c.second) << c.first;
        }
    }
    {
        const std::pair<int, int> cases[] = {{1, 1}, {18, 18}, {0, 0}, {19, 0}};
        for (const auto& c : cases) {
            CG::AlgorithmVekInfo info(45);
            info.setParameter(1, c.first);
            auto entry = function(157, nullptr, list({real}), list({real}), &info);
            ASSERT_TRUE(entry);
            auto* stream = dynamic_cast<ZMK_CORE::VekEntryRandStreamInfo*>(entry->getEntryInfo());
            ASSERT_NE(stream, nullptr);
            EXPECT_EQ(stream->getAlgoId(), c.second) << c.first;
        }
    }
}

TEST_F(VekToolsQueryTest, ARowThatWritesInformationNeedsIt) {
    CG::ScopedThrowingAssertionHandler handler;
    CG::AlgorithmVekInfoSine info(57, 1);
    // "hypot" has no entry information for the sine code to fill.
    try {
        function(29, nullptr, list({real}), list({real}), &info);
        ADD_FAILURE() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "vek_utils/vektools");
        EXPECT_EQ(failure.expression(), "aVekInfo!=0");
    }
}

TEST_F(VekToolsQueryTest, FunctionCodesWithoutFunctionQueryAreBrokenInvariants) {
    CG::ScopedThrowingAssertionHandler handler;
    for (int code : {26, 79, 88, 92}) {
        CG::AlgorithmVekInfo info(code);
        try {
            function(146, nullptr, list({real}), list({real}), &info);
            ADD_FAILURE() << code;
        } catch (const CG::AssertionFailure& failure) {
            EXPECT_EQ(failure.expression(), "0") << code;
        }
    }
}

TEST_F(VekToolsQueryTest, LookupTableObjectsNeedAllThreeSwitches) {
    CG::FeatureSwitch* const switches[] = {TVFEAT_TVLookupTableObject, TVFEAT_TVBreakpointObject,
                                           TVFEAT_MacroAccessLookupTables};
    CG::AlgorithmVekInfo info(5);
    info.setLutObjectName("myTable");
    const auto objectName = [&] {
        auto entry = function(51, nullptr, list({real}), list({real}), &info);
        auto* lut = dynamic_cast<ZMK_CORE::VekEntryLUTInfo*>(entry->getEntryInfo());
        return lut != nullptr ? lut->getLutObjectName() : std::string("<none>");
    };
    {
        CG::ScopedFeatureValue a(switches[0], 1), b(switches[1], 1), c(switches[2], 1);
        EXPECT_EQ(objectName(), "myTable");
    }
    {
        CG::ScopedFeatureValue a(switches[0], 0), b(switches[1], 1), c(switches[2], 1);
        int uses[3];
        for (int i = 0; i < 3; ++i) {
            uses[i] = switches[i]->useCount();
        }
        EXPECT_EQ(objectName(), "");
        EXPECT_EQ(switches[0]->useCount(), uses[0] + 1);
        EXPECT_EQ(switches[1]->useCount(), uses[1]);
        EXPECT_EQ(switches[2]->useCount(), uses[2]);
    }
    {
        // Codes 12 and 13 do without the breakpoint switch.
        CG::ScopedFeatureValue a(switches[0], 1), b(switches[1], 0), c(switches[2], 1);
        CG::AlgorithmVekInfo direct(12);
        direct.setLutObjectName("direct");
        auto entry = function(118, nullptr, list({real}), list({real}), &direct);
        auto* lut = dynamic_cast<ZMK_CORE::VekEntryLUTInfo*>(entry->getEntryInfo());
        ASSERT_NE(lut, nullptr);
        EXPECT_EQ(lut->getLutObjectName(), "direct");
    }
}

TEST_F(VekToolsQueryTest, FunctionQueriesNeedBothTypeLists) {
    CG::ScopedThrowingAssertionHandler handler;
    try {
        function(146, nullptr, nullptr, list({real}));
        ADD_FAILURE() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.expression(), "(inputTypes != 0) && (outputTypes != 0)");
    }
}

// --- Operator queries ----------------------------------------------------------------

TEST_F(VekToolsQueryTest, OperatorQueriesNameTheirOperation) {
    const std::vector<fxpModeRounding_tag> rounding = {FXP_ROUND_SIMPLEST, FXP_ROUND_ZERO};
    auto entry = operation(66, list({fixpt(), fixpt()}), list({fixpt()}), nullptr,
                           CG::OVERFLOW_SATURATE, rounding);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->getOperation(), VekCOperationEntry::ZMK_OP_MINUS);
    EXPECT_STREQ(entry->getKey(), "ZMK_OP_MINUS");
    EXPECT_EQ(signature(*entry), (std::vector<std::string>{"y1:out", "u1:in", "u2:in"}));
    EXPECT_EQ(entry->getSaturation(), VekEntry::ZMK_SATURATE_ON_OVERFLOW);
    EXPECT_EQ(entry->getRoundingModes(),
              (Modes{VekEntry::ZMK_ROUND_SIMPLEST, VekEntry::ZMK_ROUND_ZERO}));

    auto unrounded =
        operation(70, list({real, real}), list({real}), nullptr, CG::OVERFLOW_WRAP, {});
    ASSERT_TRUE(unrounded);
    EXPECT_TRUE(unrounded->getRoundingModes().empty());
}

TEST_F(VekToolsQueryTest, OperandTypesOutsideTheNumericKindsGiveNoQuery) {
    struct Case {
        const char* what;
        std::function<Type*()> type;
        bool supported;
    } const cases[] = {
        {"double", [&] { return real; }, true},
        {"int8", [&] { return types->integerType(8, false); }, true},
        {"boolean", [&] { return types->booleanType(); }, true},
        {"single", [&] { return types->singleType(); }, true},
        {"fixed point", [&] { return fixpt(); }, true},
        {"complex fixed point", [&] { return types->complexType(fixpt()); }, true},
        {"matrix of doubles",
         [&] {
             return types->staticMatrixType(real, {2, 2});
         },
         true},
        {"scaled double", [&] { return scaledDouble(); }, false},
        {"matrix of scaled doubles", [&] { return types->staticMatrixType(scaledDouble(), {2}); },
         false},
        {"char", [&] { return types->charType(); }, false},
        {"pointer", [&] { return types->pointerType(real); }, false},
        {"no type", [] { return nullptr; }, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VekTools::opTypesSupported(list({real, c.type()}), list({real})), c.supported)
            << c.what;
        EXPECT_EQ(VekTools::opTypesSupported(list({real}), list({c.type()})), c.supported)
            << c.what;
        EXPECT_EQ(static_cast<bool>(operation(5, list({real, c.type()}), list({real}))),
                  c.supported)
            << c.what;
    }
    EXPECT_TRUE(VekTools::opTypesSupported(nullptr, nullptr));
}

TEST_F(VekToolsQueryTest, TransposingMultiplicationsNeedOperandInformation) {
    EXPECT_FALSE(operation(155, list({real, real}), list({real})));
    CG::AlgorithmVekInfo generic(3);
    EXPECT_FALSE(operation(155, list({real, real}), list({real}), &generic));
    EXPECT_FALSE(operation(36, list({real, real}), list({real})));

    struct Case {
        CG::VekFacade::Intrinsic intrinsic;
        int first;
        int second;
        VekArg::ArgOp u1;
        VekArg::ArgOp u2;
    } const cases[] = {
        {155, 3, 0, VekArg::ZMK_ARGOP_TRANSPOSE, VekArg::ZMK_ARGOP_NONE},
        {155, 0, 1, VekArg::ZMK_ARGOP_NONE, VekArg::ZMK_ARGOP_TRANSPOSE},
        {36, 2, 5, VekArg::ZMK_ARGOP_CONJUGATE, VekArg::ZMK_ARGOP_NONE},
        {36, 0, 1, VekArg::ZMK_ARGOP_NONE, VekArg::ZMK_ARGOP_TRANSPOSE},
    };
    for (const Case& c : cases) {
        CG::AlgorithmVekInfoVEKARG operands(c.first, c.second);
        auto entry = operation(c.intrinsic, list({real, real}), list({real}), &operands);
        ASSERT_TRUE(entry) << c.intrinsic.value();
        EXPECT_EQ(entry->getConceptualArgAtIndex(1)->getArgOp(), c.u1) << c.intrinsic.value();
        EXPECT_EQ(entry->getConceptualArgAtIndex(2)->getArgOp(), c.u2) << c.intrinsic.value();
    }
}

TEST_F(VekToolsQueryTest, PlainMultiplicationsTakeTheirOperandsAsTheyAre) {
    for (CG::VekFacade::Intrinsic intrinsic : {21, 70}) {
        auto entry = operation(intrinsic, list({real, real}), list({real}));
        ASSERT_TRUE(entry) << intrinsic.value();
        EXPECT_EQ(entry->getConceptualArgAtIndex(1)->getArgOp(), VekArg::ZMK_ARGOP_NONE);
        EXPECT_EQ(entry->getConceptualArgAtIndex(2)->getArgOp(), VekArg::ZMK_ARGOP_NONE);
    }
}

TEST_F(VekToolsQueryTest, AdditionsCarryTheirAddMinusAlgorithm) {
    for (int code = 0; code <= 4; ++code) {
        CG::AlgorithmVekInfoAddMinus info(code);
        auto entry = operation(5, list({fixpt(), fixpt()}), list({fixpt()}), &info);
        ASSERT_TRUE(entry);
        auto* addMinus = dynamic_cast<ZMK_CORE::VekEntryAddMinusInfo*>(entry->getEntryInfo());
        ASSERT_NE(addMinus, nullptr);
        EXPECT_EQ(addMinus->getAlgoId(), code);
    }
    CG::ScopedThrowingAssertionHandler handler;
    CG::AlgorithmVekInfoAddMinus unknown(5);
    try {
        operation(66, list({fixpt(), fixpt()}), list({fixpt()}), &unknown);
        ADD_FAILURE() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "vek_utils/vektools");
        EXPECT_EQ(failure.expression(), CG::unreachableText);
    }
}

} // namespace
