#include "c/vekblastestsupport.h"

#include "c/vekcblasentrygenerator.h"

#include <gtest/gtest.h>

namespace {

using namespace blas_test;
using ZMK_CORE::VekCBlasEntryGenerator;

const std::vector<std::string> kGemm14 = {"n",  "n", "n",  "n", "n", "n",  "n",
                                          "u1", "n", "u2", "n", "n", "y1", "n"};
const std::vector<std::string> kGemv12 = {"n", "n",  "n", "n", "n",  "u1",
                                          "n", "u2", "n", "n", "y1", "n"};

class CBlasGenerator : public OperationEntryTest {
protected:
    Ref<VekCBlasEntryGenerator> generator(Operation operation, const char* implName,
                                          const std::vector<std::string>& implArgs) {
        Ref<VekCBlasEntryGenerator> made = Ref<VekCBlasEntryGenerator>::adopt(
            new VekCBlasEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, operation));
        addAnyMatrices(*made, 3);
        implementWith(*made, implName, implArgs);
        return made;
    }
};

TEST_F(CBlasGenerator, TheCInterfaceWritesOrderAndNumericTranspositionCodes) {
    const VekArg::ArgOp T = VekArg::ZMK_ARGOP_TRANSPOSE;
    const VekArg::ArgOp C = VekArg::ZMK_ARGOP_CONJUGATE;
    struct Case {
        const char* name;
        Operation operation;
        const char* implName;
        const std::vector<std::string>* implArgs;
        std::vector<Size> sizes;
        std::vector<std::string> expected;
    } const cases[] = {
        {"gemv of a plain product",
         VekCOperationEntry::ZMK_OP_MUL,
         "cblas_dgemv",
         &kGemv12,
         {{3, 1}, {3, 4}, {4, 1}},
         {"102", "111", "3", "4", "1", "-", "3", "-", "1", "0", "-", "1"}},
        {"gemv of a transposing product reads u1's rows as lda",
         VekCOperationEntry::ZMK_OP_TRMUL,
         "cblas_dgemv",
         &kGemv12,
         {{4, 1}, {3, 4, T}, {3, 1}},
         {"102", "112", "3", "4", "1", "-", "3", "-", "1", "0", "-", "1"}},
        {"gemm of a plain product",
         VekCOperationEntry::ZMK_OP_MUL,
         "cblas_dgemm",
         &kGemm14,
         {{3, 4}, {3, 5}, {5, 4}},
         {"102", "111", "111", "3", "4", "5", "1", "-", "3", "-", "5", "0", "-", "3"}},
        {"gemm of a Hermitian product",
         VekCOperationEntry::ZMK_OP_HMMUL,
         "CBLAS_ZGEMM",
         &kGemm14,
         {{3, 4}, {5, 3, C}, {5, 4, T}},
         {"102", "113", "112", "3", "4", "4", "1", "-", "5", "-", "5", "0", "-", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<VekCBlasEntryGenerator> const table = generator(c.operation, c.implName, *c.implArgs);
        Ref<VekCOperationEntry> const call = operationEntry(c.operation);
        addMatrices(*call, c.sizes);
        Ref<VekEntry> const concrete = held(table->match(call.get(), Options()), *table);
        ASSERT_TRUE(concrete);
        EXPECT_EQ(constants(*concrete), c.expected);
    }
}

TEST_F(CBlasGenerator, AGemmInTheClassicLayoutIsLeftAsItIs) {
    // 13 arguments are the classic layout, not the C interface's.
    std::vector<std::string> thirteen = kGemm14;
    thirteen.pop_back();
    Ref<VekCBlasEntryGenerator> const table =
        generator(VekCOperationEntry::ZMK_OP_MUL, "dgemm", thirteen);
    Ref<VekCOperationEntry> const call = operationEntry(VekCOperationEntry::ZMK_OP_MUL);
    addMatrices(*call, {{3, 4}, {3, 5}, {5, 4}});
    Ref<VekEntry> const concrete = held(table->match(call.get(), Options()), *table);
    ASSERT_TRUE(concrete);
    EXPECT_EQ(constants(*concrete), constants(*table));
}

TEST_F(CBlasGenerator, NoRoutineNameIsRecordedWhileTracing) {
    Ref<VekCBlasEntryGenerator> const table =
        generator(VekCOperationEntry::ZMK_OP_MUL, "cblas_product", kGemm14);
    Ref<VekCOperationEntry> const call = operationEntry(VekCOperationEntry::ZMK_OP_MUL);
    addMatrices(*call, {{3, 4}, {3, 5}, {5, 4}});
    EXPECT_EQ(table->match(call.get(), tracing()), nullptr);
    EXPECT_EQ(recorded(*table, *call), (std::vector<std::string>{"UnsupportedBlasKey"}));
}

TEST_F(CBlasGenerator, NamesAndChecksum) {
    Ref<VekCBlasEntryGenerator> const table =
        generator(VekCOperationEntry::ZMK_OP_MUL, "cblas_dgemm", kGemm14);
    EXPECT_STREQ(table->getClassName(), "VekCOperationEntry");
    EXPECT_STREQ(table->getEntryClassName(), "VekCBlasEntryGenerator");
    EXPECT_STREQ(VekCBlasEntryGenerator::getKorlanPackageClassName(), "ZMK.VekCBlasEntryGenerator");
    EXPECT_TRUE(table->getCOSI()->isA("ZMK.VekCBlasEntryGenerator"));
    Ref<VekEntry> const copy = Ref<VekEntry>::adopt(table->getCopy());
    EXPECT_TRUE(copy->compare(table.get()));
}

} // namespace
