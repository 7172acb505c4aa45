/*
 * Checks how a table entry for a CBLAS routine turns a matching call into a concrete entry with
 * its constant arguments worked out. Each test builds the table entry with generator(), gives a
 * call entry matrices of known size, matches the two and reads the result through constants(). The
 * cases cover order, transposition, size and stride values, complex scalars passed by address, and
 * the layouts and names for which nothing is rewritten.
 */
#include "c/vekblastestsupport.h"

#include "c/vekcblasentrygenerator.h"

#include <gtest/gtest.h>

namespace {

using namespace blas_test;
using ZMK_CORE::VekCBlasEntryGenerator;

// Arguments in cblas_?gemm order: layout, two transpositions, M, N, K, alpha, A, lda, B, ldb,
// beta, C, ldc. "n" marks a numeric constant and the other texts name operands, so alpha is at
// index 6 and beta at 11.
const std::vector<std::string> kGemm14 = {"n",  "n", "n",  "n", "n", "n",  "n",
                                          "u1", "n", "u2", "n", "n", "y1", "n"};
// Arguments in cblas_?gemv order: layout, transposition, M, N, alpha, A, lda, x, incx, beta, y,
// incy. Alpha is at index 4 and beta at 9.
const std::vector<std::string> kGemv12 = {"n", "n",  "n", "n", "n",  "u1",
                                          "n", "u2", "n", "n", "y1", "n"};

class CBlasGenerator : public OperationEntryTest {
protected:
    Ref<VekCBlasEntryGenerator> generator(Operation operation, const char* implName,
                                          const std::vector<std::string>& implArgs,
                                          const char* element = "double") {
        Ref<VekCBlasEntryGenerator> made = Ref<VekCBlasEntryGenerator>::adopt(
            new VekCBlasEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, operation));
        // Three matrices stand for y1, u1 and u2, the operands that the argument lists name.
        addAnyMatrices(*made, 3, element);
        implementWith(*made, implName, implArgs);
        return made;
    }
};

TEST_F(CBlasGenerator, TheCInterfaceWritesOrderAndNumericTranspositionCodes) {
    const VekArg::ArgOp T = VekArg::ZMK_ARGOP_TRANSPOSE;
    const VekArg::ArgOp C = VekArg::ZMK_ARGOP_CONJUGATE;
    // Sizes are listed as y1, u1, u2, with an optional transposition mark. In the expected values
    // "-" stands at the operands, 102 is column-major order, and 111, 112 and 113 mean no
    // transposition, transposition and conjugate transposition. For the plain gemm, y1 3x4 = u1
    // 3x5 * u2 5x4 gives M=3, N=4, K=5, and the row counts give lda=3, ldb=5, ldc=3. The
    // transposing gemv keeps u1's stored sizes, M=3 and N=4, although y1 has 4 rows.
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
        // The element type is left at double for each row, the CBLAS_ZGEMM one included, and alpha
        // and beta are expected as plain 1 and 0. That row also shows that an upper-case routine
        // name is recognised.
        Ref<VekCBlasEntryGenerator> const table = generator(c.operation, c.implName, *c.implArgs);
        Ref<VekCOperationEntry> const call = operationEntry(c.operation);
        addMatrices(*call, c.sizes);
        Ref<VekEntry> const concrete = held(table->match(call.get(), Options()), *table);
        ASSERT_TRUE(concrete);
        EXPECT_EQ(constants(*concrete), c.expected);
    }
}

// A complex routine of the C interface reads alpha and beta through
// addresses of its element type: plain numbers, or complex constants of
// another precision, become complex constants of the element type passed
// by address, in the concrete entry only.
TEST_F(CBlasGenerator, AComplexRoutineTakesAlphaAndBetaByAddressOfItsElementType) {
    struct Case {
        const char* name;
        const char* routine;
        const char* element;
        const std::vector<std::string>* implArgs;
        std::vector<std::size_t> scalars;
        const char* expectedType;
    };
    // A changed copy of the gemm list, with alpha and beta written as complex constants. It is
    // declared before the cases because one of them keeps a pointer to it.
    std::vector<std::string> gemmWithComplex = kGemm14;
    gemmWithComplex[6] = "z";
    gemmWithComplex[11] = "z";
    const Case cases[] = {
        {"zgemm written with numbers", "cblas_zgemm", "cdouble", &kGemm14, {6, 11}, "cdouble"},
        {"cgemm written with double complex constants",
         "cblas_cgemm",
         "csingle",
         &gemmWithComplex,
         {6, 11},
         "csingle"},
        {"zgemv written with numbers", "cblas_zgemv", "cdouble", &kGemv12, {4, 9}, "cdouble"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<VekCBlasEntryGenerator> const table =
            generator(VekCOperationEntry::ZMK_OP_MUL, c.routine, *c.implArgs, c.element);
        // Taken before the match, so the last check of the loop can show that matching left the
        // table entry alone.
        const std::vector<std::string> written = constants(*table);
        Ref<VekCOperationEntry> const call = operationEntry(VekCOperationEntry::ZMK_OP_MUL);
        // Compares addresses, not contents: a gemv case has to point at kGemv12 itself to get the
        // vector-shaped sizes.
        const bool gemv = c.implArgs == &kGemv12;
        const std::vector<Size> sizes = gemv ? std::vector<Size>{{3, 1}, {3, 4}, {4, 1}}
                                             : std::vector<Size>{{3, 4}, {3, 5}, {5, 4}};
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            // The matrices are built by hand so that they get the case's element type. Index 0 is
            // the output y1, the others are inputs.
            Ref<VekArg> m =
                arg<VekArgMatrix>(conceptualName(i).c_str(), i == 0 ? kOut : kIn, c.element);
            // The range is a 1-by-2 array of rows and columns, such as {3, 5} for u1 in the gemm
            // cases.
            static_cast<VekArgMatrix*>(m.get())->setDimRange(
                doubles(1, 2, {sizes[i].rows, sizes[i].cols}).get());
            call->addConceptualArg(m.get());
        }
        Ref<VekEntry> const concrete = held(table->match(call.get(), Options()), *table);
        ASSERT_TRUE(concrete);
        const std::vector<std::string> values = constants(*concrete);
        const auto& args = concrete->getImplementation()->getArgs();
        for (std::size_t k = 0; k < c.scalars.size(); ++k) {
            const std::size_t at = c.scalars[k];
            auto* scalar = static_cast<VekArg*>(args[at]);
            // The scalars list names alpha first and beta second, so the values must be one and
            // zero, now in complex form.
            EXPECT_EQ(values[at], k == 0 ? "1+0i" : "0+0i") << at;
            EXPECT_TRUE(scalar->isComplexConstant()) << at;
            EXPECT_TRUE(scalar->isPassByVoidPointer()) << at;
            // The replaced argument is still named after its position, such as a6 and a11 for
            // gemm.
            EXPECT_STREQ(scalar->getName(), ("a" + std::to_string(at)).c_str());
            // Only the type of this constant is compared, so its value of 0 does not matter. In
            // the cgemm case it proves that the double complex constants became single precision.
            Ref<VekArg> const expected = Ref<VekArg>::adopt(
                ZMK_CORE::createVekConstantArgFromTypeString("e", c.expectedType, 0, 0));
            EXPECT_TRUE(*scalar->getType() == *expected->getType()) << at;
        }
        EXPECT_EQ(values[0], "102");
        EXPECT_EQ(constants(*table), written) << "the table's entry keeps its arguments";
    }
}

// The classic interface's alpha and beta are the wrapper's to define: they
// stay as the table wrote them, as do those of a real routine.
TEST_F(CBlasGenerator, ARealRoutineKeepsItsNumbers) {
    Ref<VekCBlasEntryGenerator> const table =
        generator(VekCOperationEntry::ZMK_OP_MUL, "cblas_dgemm", kGemm14);
    Ref<VekCOperationEntry> const call = operationEntry(VekCOperationEntry::ZMK_OP_MUL);
    addMatrices(*call, {{3, 4}, {3, 5}, {5, 4}});
    Ref<VekEntry> const concrete = held(table->match(call.get(), Options()), *table);
    ASSERT_TRUE(concrete);
    // Index 6 is alpha in the gemm layout. For a double routine it stays a plain number passed by
    // value.
    auto* alpha = static_cast<VekArg*>(concrete->getImplementation()->getArgs()[6]);
    EXPECT_TRUE(alpha->isNumericConstant());
    EXPECT_FALSE(alpha->isPassByPointer());
}

TEST_F(CBlasGenerator, AGemmInTheClassicLayoutIsLeftAsItIs) {
    // 13 arguments are the classic layout, not the C interface's.
    std::vector<std::string> thirteen = kGemm14;
    // Drops the last constant, which leaves 13 arguments ending in y1.
    thirteen.pop_back();
    Ref<VekCBlasEntryGenerator> const table =
        generator(VekCOperationEntry::ZMK_OP_MUL, "dgemm", thirteen);
    Ref<VekCOperationEntry> const call = operationEntry(VekCOperationEntry::ZMK_OP_MUL);
    addMatrices(*call, {{3, 4}, {3, 5}, {5, 4}});
    Ref<VekEntry> const concrete = held(table->match(call.get(), Options()), *table);
    ASSERT_TRUE(concrete);
    // Had the sizes been filled in as for the C interface, the concrete entry's constants would
    // differ from the table's.
    EXPECT_EQ(constants(*concrete), constants(*table));
}

TEST_F(CBlasGenerator, NoRoutineNameIsRecordedWhileTracing) {
    // The argument list is a valid gemm layout, so the name, which contains no known routine, is
    // what makes the match fail.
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
    // The class name stays that of the operation entry, while the entry class name and the package
    // name identify the generator.
    EXPECT_STREQ(table->getClassName(), "VekCOperationEntry");
    EXPECT_STREQ(table->getEntryClassName(), "VekCBlasEntryGenerator");
    EXPECT_STREQ(VekCBlasEntryGenerator::getKorlanPackageClassName(), "ZMK.VekCBlasEntryGenerator");
    EXPECT_TRUE(table->getCOSI()->isA("ZMK.VekCBlasEntryGenerator"));
    Ref<VekEntry> const copy = Ref<VekEntry>::adopt(table->getCopy());
    EXPECT_TRUE(copy->compare(table.get()));
}

} // namespace
