// Whole blocks and matrix products on the road through the control: the
// query that the control builds from the IR's types reaches a block entry,
// and a BLAS generator answers a matrix product with the completed argument
// list of its routine.
#include "base/vekcontroltestsupport.h"

#include "base/vekargcharconstant.h"
#include "base/vekargdwork.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumericconstant.h"
#include "base/vekargvoid.h"
#include "base/vektypenamecreators.h"
#include "c/cimplementation.h"
#include "c/vekblasentrygenerator.h"
#include "c/vekblockentry.h"

#include <kadtools/chartype.h>
#include <kadtools/voidtype.h>
#include <libqv/qvarray.h>
#include <ondo/typefactory.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace control_test;
using ZMK_CORE::Argument;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekArgMatrix;
using ZMK_CORE::VekBlasEntryGenerator;
using ZMK_CORE::VekBlockEntry;
using ZMK_CORE::VekCEntry;
using ZMK_CORE::VekCOperationEntry;

// Gain: y1 = Gain(u1) over doubles, with the parameter Gain = 2.
PeerRef<VekBlockEntry> gainBlock() {
    auto entry = PeerRef<VekBlockEntry>::adopt(new VekBlockEntry());
    entry->setKeyAndUpdateEntryInfo("Gain");
    entry->addConceptualArg(typed("y1", "double", Argument::ZMK_IO_OUTPUT).get());
    entry->addConceptualArg(typed("u1", "double", Argument::ZMK_IO_INPUT).get());
    entry->addBlockProperty("Gain", "2");
    auto impl = PeerRef<CImplementation>::adopt(new CImplementation("gain_output", "gain.h"));
    impl->setReturn(typed("y", "void", Argument::ZMK_IO_OUTPUT).get());
    impl->addArgument(typed("u1", "double", Argument::ZMK_IO_INPUT).get());
    impl->addArgument(typed("y1", "double*", Argument::ZMK_IO_INPUT).get());
    entry->addImplementation(VekBlockEntry::output, impl.get());
    return entry;
}

PeerRef<VekArg> anyMatrix(const char* name, Argument::IOType io) {
    const double inf = std::numeric_limits<double>::infinity();
    PeerRef<VekArg> made = PeerRef<VekArg>::adopt(new VekArgMatrix(name, io, "double"));
    qvArray* range = qvCreateArray(qvArray::doubleMatrix(2, 2, {1, inf, 1, inf}));
    static_cast<VekArgMatrix*>(made.get())->setDimRange(range);
    qvDestroyArray(range);
    made->setArgOp(VekArg::ZMK_ARGOP_ANY);
    return made;
}

// y1 = u1 * u2 over double matrices through dgemm.
PeerRef<VekBlasEntryGenerator> gemmGenerator() {
    auto entry = PeerRef<VekBlasEntryGenerator>::adopt(
        new VekBlasEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_MUL));
    entry->addConceptualArg(anyMatrix("y1", Argument::ZMK_IO_OUTPUT).get());
    entry->addConceptualArg(anyMatrix("u1", Argument::ZMK_IO_INPUT).get());
    entry->addConceptualArg(anyMatrix("u2", Argument::ZMK_IO_INPUT).get());
    auto* impl = static_cast<CImplementation*>(entry->getImplementation());
    impl->setName("dgemm");
    impl->setDeclarationFile("blas.h");
    impl->setReturn(typed("y", "void", Argument::ZMK_IO_OUTPUT).get());
    const char* layout[] = {"c", "c", "n", "n", "n", "n", "u1", "n", "u2", "n", "n", "y1", "n"};
    int index = 0;
    for (const std::string spec : layout) {
        std::string const name = "a" + std::to_string(index++);
        PeerRef<VekArg> made;
        if (spec == "c") {
            made = PeerRef<VekArg>::adopt(new ZMK_CORE::VekArgCharConstant(
                name.c_str(), Argument::ZMK_IO_INPUT, new EmbeddedTypeSystem::CharType(8, 1), 'N'));
        } else if (spec == "n") {
            made = PeerRef<VekArg>::adopt(
                new ZMK_CORE::VekArgNumericConstant(name.c_str(), Argument::ZMK_IO_INPUT, true, 32,
                                                    0, Argument::ZMK_TYPEMODE_SIZED, 0.0));
        } else {
            made = typed(spec.c_str(), "double*", Argument::ZMK_IO_INPUT);
        }
        impl->addArgument(made.get());
    }
    return entry;
}

class VekControlBlockRoadTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        table = makeTable("T");
        block = gainBlock();
        gemm = gemmGenerator();
        table->addEntry(block.get(), true);
        table->addEntry(gemm.get(), true);
        control->registerTable(table.get());
        control->resetUsageCounts();
    }
    void TearDown() override {
        gemm.reset();
        block.reset();
        table.reset();
        ControlTest::TearDown();
    }

    VekEntry* blockQuery(double gain) {
        qvArray* value = qvCreateDoubleScalar(gain);
        const VekControl::BlockPropertyValues values{{"Gain", value}};
        const VekControl::BlockPropertyFlags flags{{"Gain", false}};
        VekEntry* query = control->createVekBlockEntry("Gain", ir.typeList({ir.real}),
                                                       ir.typeList({ir.real}), values, flags);
        qvDestroyArray(value);
        return query;
    }

    CallSites ir;
    PeerRef<VekTable> table;
    PeerRef<VekBlockEntry> block;
    PeerRef<VekBlasEntryGenerator> gemm;
};

TEST_F(VekControlBlockRoadTest, ABlockQueryFromTheIRReachesTheBlockEntry) {
    EXPECT_EQ(block->isValid(), nullptr);
    PeerRef<VekEntry> const query = PeerRef<VekEntry>::adopt(blockQuery(2));
    ASSERT_TRUE(query);
    EXPECT_TRUE(query->isBlockEntry());
    EXPECT_EQ(control->getImplementation(query.get(), kCounted), block.get());
    // The same block again is the same query, answered again.
    PeerRef<VekEntry> const again = PeerRef<VekEntry>::adopt(blockQuery(2));
    EXPECT_EQ(again.get(), query.get());
    EXPECT_EQ(control->getImplementation(again.get(), kCounted), block.get());
    EXPECT_EQ(block->getUsageCount(), 2);
    // Another parameter value is another query, and no replacement.
    PeerRef<VekEntry> const other = PeerRef<VekEntry>::adopt(blockQuery(3));
    ASSERT_TRUE(other);
    EXPECT_NE(other.get(), query.get());
    EXPECT_EQ(control->getImplementation(other.get(), kCounted), nullptr);
}

TEST_F(VekControlBlockRoadTest, AMatrixProductIsAnsweredWithTheCompletedGemmArguments) {
    EXPECT_EQ(gemm->isValid(), nullptr);
    CG::Type* y = ir.types->staticMatrixType(ir.real, {3, 4});
    CG::Type* u1 = ir.types->staticMatrixType(ir.real, {3, 5});
    CG::Type* u2 = ir.types->staticMatrixType(ir.real, {5, 4});
    PeerRef<VekEntry> const query = PeerRef<VekEntry>::adopt(control->createVekOpEntry(
        CG::VekFacade::Intrinsic(70), ir.typeList({u1, u2}), ir.typeList({y}), CG::OVERFLOW_WRAP,
        {FXP_ROUND_FLOOR}, nullptr, nullptr));
    ASSERT_TRUE(query);
    VekEntry* answer = control->getImplementation(query.get(), kCounted);
    ASSERT_NE(answer, nullptr);
    ASSERT_NE(answer, gemm.get());
    EXPECT_TRUE(answer->isGenerated());
    std::vector<std::string> values;
    for (Argument* argument : answer->getImplementation()->getArgs()) {
        auto* a = static_cast<VekArg*>(argument);
        if (a->isCharConstant()) {
            values.push_back(
                std::string(1, static_cast<ZMK_CORE::VekArgCharConstant*>(a)->getValue()));
        } else if (a->isNumericConstant()) {
            char text[32];
            std::snprintf(text, sizeof text, "%g",
                          static_cast<ZMK_CORE::VekArgNumericConstant*>(a)->getValue());
            values.push_back(text);
        } else {
            values.push_back("-");
        }
    }
    EXPECT_EQ(values, (std::vector<std::string>{"N", "N", "3", "4", "5", "1", "-", "3", "-", "5",
                                                "0", "-", "3"}));
}

} // namespace
