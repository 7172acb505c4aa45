/*
 * Checks how VekBlasEntryGenerator, a table entry, answers a call-site query. On success match()
 * returns a concrete entry whose constants were filled in from the query's matrix sizes and
 * transposition flags; otherwise it returns null. The tests pair a table entry from generator()
 * with a query and read the filled list through constants(). Constants start as '?' and -7, so a
 * slot that was not filled stands out. The routine, GEMM or GEMV, follows from the
 * implementation's name, and later tests vary that name, the operation and the argument list until
 * the match fails.
 */
#include "c/vekblastestsupport.h"

#include "base/vekargvoid.h"
#include "c/vekblasentrygenerator.h"

#include <gtest/gtest.h>

namespace {

using namespace blas_test;
using ZMK_CORE::VekBlasEntryGenerator;

// Follows the order of the BLAS GEMM call: TRANSA, TRANSB, M, N, K, ALPHA, A, LDA, B, LDB, BETA,
// C, LDC. Tests below replace entries by index: 0 is TRANSA, 2 is M, 5 and 10 are the scale
// factors.
const std::vector<std::string> kGemm13 = {"c", "c",  "n", "n", "n",  "n", "u1",
                                          "n", "u2", "n", "n", "y1", "n"};
// Follows the GEMV call: TRANS, M, N, ALPHA, A, LDA, X, INCX, BETA, Y, INCY.
const std::vector<std::string> kGemv11 = {"c", "n", "n", "n", "u1", "n", "u2", "n", "n", "y1", "n"};

class BlasGenerator : public OperationEntryTest {
protected:
    // The added matrices accept sizes from 1 to infinity and any argument operation, so the query
    // supplies the concrete values. numArgs includes the output: 3 means y1, u1 and u2, and 0
    // leaves the arguments to the caller.
    Ref<VekBlasEntryGenerator> generator(Operation operation, const char* implName,
                                         const std::vector<std::string>& implArgs,
                                         std::size_t numArgs = 3) {
        Ref<VekBlasEntryGenerator> made = Ref<VekBlasEntryGenerator>::adopt(
            new VekBlasEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, operation));
        addAnyMatrices(*made, numArgs);
        implementWith(*made, implName, implArgs);
        return made;
    }
    // Sizes are given in the order y1, u1, u2, so the first one describes the output. The matrices
    // have exactly these sizes, unlike the open ranges of the table entry.
    Ref<VekCOperationEntry> query(Operation operation, const std::vector<Size>& sizes) {
        Ref<VekCOperationEntry> made = operationEntry(operation);
        addMatrices(*made, sizes);
        return made;
    }
};

// A size in this table is that of the matrix as stored, before its transposition is applied. The
// expected list has one text per implementation argument, with "-" for a matrix.
struct GemmCase {
    const char* name;
    Operation operation;
    std::vector<Size> sizes;
    std::vector<std::string> expected;
};

TEST_F(BlasGenerator, AGemmProductCompletesTheArgumentListFromTheQuerysSizes) {
    const VekArg::ArgOp T = VekArg::ZMK_ARGOP_TRANSPOSE;
    const VekArg::ArgOp C = VekArg::ZMK_ARGOP_CONJUGATE;
    const GemmCase cases[] = {
        {"plain product y 3x4 = u1 3x5 * u2 5x4",
         VekCOperationEntry::ZMK_OP_MUL,
         {{3, 4}, {3, 5}, {5, 4}},
         {"N", "N", "3", "4", "5", "1", "-", "3", "-", "5", "0", "-", "3"}},
        {"transposing product with u1 transposed (5x3)",
         VekCOperationEntry::ZMK_OP_TRMUL,
         {{3, 4}, {5, 3, T}, {5, 4}},
         {"T", "N", "3", "4", "5", "1", "-", "5", "-", "5", "0", "-", "3"}},
        {"transposing product with u2 transposed (4x5): K is its cols",
         VekCOperationEntry::ZMK_OP_TRMUL,
         {{3, 4}, {3, 5}, {4, 5, T}},
         {"N", "T", "3", "4", "5", "1", "-", "3", "-", "4", "0", "-", "3"}},
        {"Hermitian product with u1 conjugated and u2 conjugated",
         VekCOperationEntry::ZMK_OP_HMMUL,
         {{3, 4}, {5, 3, C}, {4, 5, C}},
         {"C", "C", "3", "4", "5", "1", "-", "5", "-", "4", "0", "-", "3"}},
    };
    // M and N come out as the output's 3 and 4 in all four cases, and K as the shared size 5. The
    // leading dimensions are the stored row counts: u1 given as 3x5 yields LDA 3, but given
    // transposed as 5x3 it yields 5. Likewise u2 yields LDB 5 as 5x4 and 4 as 4x5.
    for (const GemmCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<VekBlasEntryGenerator> const table = generator(c.operation, "dgemm", kGemm13);
        Ref<VekCOperationEntry> const call = query(c.operation, c.sizes);
        Ref<VekEntry> const concrete = held(table->match(call.get(), Options()), *table);
        ASSERT_TRUE(concrete);
        // A match yields a new entry instead of the table entry itself, so the table entry remains
        // usable for queries of other sizes.
        ASSERT_NE(concrete.get(), table.get());
        EXPECT_EQ(constants(*concrete), c.expected);
        EXPECT_TRUE(concrete->isGenerated());
        EXPECT_TRUE(concrete->getSideEffectsProperty());
        EXPECT_FALSE(concrete->allowCast());
        // The result presents itself as a plain operation entry, not as a generator.
        EXPECT_STREQ(concrete->getEntryClassName(), "VekCOperationEntry");
        EXPECT_STREQ(table->getSpecName(), "GEMM");
        // The table entry keeps its own constants.
        EXPECT_EQ(constants(*table)[2], "-7");
    }
}

TEST_F(BlasGenerator, AGemvProductReadsTheOutputRowsAsLdaOnlyForThePlainProduct) {
    struct Case {
        Operation operation;
        std::vector<Size> sizes;
        std::vector<std::string> expected;
    } const cases[] = {
        {VekCOperationEntry::ZMK_OP_MUL,
         {{3, 1}, {3, 4}, {4, 1}},
         {"N", "3", "4", "1", "-", "3", "-", "1", "0", "-", "1"}},
        {VekCOperationEntry::ZMK_OP_TRMUL,
         {{4, 1}, {3, 4, VekArg::ZMK_ARGOP_TRANSPOSE}, {3, 1}},
         {"T", "3", "4", "1", "-", "3", "-", "1", "0", "-", "1"}},
    };
    // M and N describe the stored u1, not the product. In the second case u1 is 3x4 and the output
    // has 4 rows, yet the list still reads 3, 4 with LDA 3. The output's row count would give the
    // wrong LDA there, while in the plain case both are 3.
    for (const Case& c : cases) {
        Ref<VekBlasEntryGenerator> const table = generator(c.operation, "dgemv", kGemv11);
        Ref<VekCOperationEntry> const call = query(c.operation, c.sizes);
        Ref<VekEntry> const concrete = held(table->match(call.get(), Options()), *table);
        ASSERT_TRUE(concrete);
        EXPECT_EQ(constants(*concrete), c.expected);
        EXPECT_STREQ(table->getSpecName(), "GEMV");
    }
}

TEST_F(BlasGenerator, AnImplementationNamedForNoRoutineNeverMatchesAndRecordsWhyWhileTracing) {
    Ref<VekBlasEntryGenerator> const table =
        generator(VekCOperationEntry::ZMK_OP_MUL, "matmul", kGemm13);
    Ref<VekCOperationEntry> const call =
        query(VekCOperationEntry::ZMK_OP_MUL, {{3, 4}, {3, 5}, {5, 4}});
    EXPECT_EQ(table->match(call.get(), Options()), nullptr);
    // The untraced match comes first, because a traced one leaves a reason behind and this check
    // for an empty record would then fail.
    EXPECT_TRUE(recorded(*table, *call).empty());
    EXPECT_EQ(table->match(call.get(), tracing()), nullptr);
    EXPECT_EQ(recorded(*table, *call), (std::vector<std::string>{"UnsupportedBlasKey"}));
    EXPECT_STREQ(table->getSpecName(), "UNKNOWN");
}

TEST_F(BlasGenerator, AnOperationOtherThanAProductIsUnsupported) {
    Ref<VekBlasEntryGenerator> const table =
        generator(VekCOperationEntry::ZMK_OP_ELEM_MUL, "dgemm", kGemm13);
    Ref<VekCOperationEntry> const call =
        query(VekCOperationEntry::ZMK_OP_ELEM_MUL, {{3, 4}, {3, 5}, {5, 4}});
    // The name dgemm is a known routine, so the operation alone causes the miss. It is recorded
    // under the same reason as an unknown name.
    EXPECT_EQ(table->match(call.get(), tracing()), nullptr);
    EXPECT_EQ(recorded(*table, *call), (std::vector<std::string>{"UnsupportedBlasKey"}));
}

TEST_F(BlasGenerator, ARenamedImplementationNoLongerMatchesAsTheRoutineOfAnEarlierMatch) {
    Ref<VekBlasEntryGenerator> const table =
        generator(VekCOperationEntry::ZMK_OP_MUL, "dgemm", kGemm13);
    Ref<VekCOperationEntry> const call =
        query(VekCOperationEntry::ZMK_OP_MUL, {{3, 4}, {3, 5}, {5, 4}});
    EXPECT_TRUE(held(table->match(call.get(), Options()), *table));
    // The first match has already resolved the entry to GEMM. The name is then changed on the
    // implementation itself, so the next match has to derive the routine again; a remembered GEMM
    // would wrongly match here.
    cImplOf(*table).setName("matmul");
    EXPECT_EQ(table->match(call.get(), Options()), nullptr);
    EXPECT_STREQ(table->getSpecName(), "UNKNOWN");
}

TEST_F(BlasGenerator, AGemmOfAnotherArgumentCountMatchesWithItsConstantsUnchanged) {
    std::vector<std::string> twelve = kGemm13;
    twelve.pop_back();
    Ref<VekBlasEntryGenerator> const table =
        generator(VekCOperationEntry::ZMK_OP_MUL, "sgemm", twelve);
    Ref<VekCOperationEntry> const call =
        query(VekCOperationEntry::ZMK_OP_MUL, {{3, 4}, {3, 5}, {5, 4}});
    Ref<VekEntry> const concrete = held(table->match(call.get(), Options()), *table);
    ASSERT_TRUE(concrete);
    // With 12 arguments instead of 13 the positions no longer fit the GEMM order, so nothing is
    // filled in. The match still succeeds, and the concrete entry carries the same '?' and -7
    // values as the table entry.
    EXPECT_EQ(constants(*concrete), constants(*table));
}

TEST_F(BlasGenerator, AComplexScaleFactorTakesTheValueAsItsRealPart) {
    std::vector<std::string> zgemm = kGemm13;
    zgemm[5] = "z";
    zgemm[10] = "z";
    Ref<VekBlasEntryGenerator> const table =
        generator(VekCOperationEntry::ZMK_OP_MUL, "zgemm", zgemm);
    Ref<VekCOperationEntry> const call =
        query(VekCOperationEntry::ZMK_OP_MUL, {{3, 4}, {3, 5}, {5, 4}});
    Ref<VekEntry> const concrete = held(table->match(call.get(), Options()), *table);
    ASSERT_TRUE(concrete);
    // The constant starts as -7-7i. Both parts are replaced, so a scale factor of 1 reads "1+0i"
    // and not "1-7i".
    EXPECT_EQ(constants(*concrete)[5], "1+0i");
    EXPECT_EQ(constants(*concrete)[10], "0+0i");
}

TEST_F(BlasGenerator, AConstantOfAnUnfittingKindOrAShortQueryIsNoMatch) {
    // A numeric constant where the transposition flag goes.
    std::vector<std::string> numericFlag = kGemm13;
    // The first slot takes a character such as 'N', which a numeric constant cannot hold. The
    // query is one that matches with the unmodified list, so the list is the cause of the miss.
    numericFlag[0] = "n";
    Ref<VekBlasEntryGenerator> const badFlag =
        generator(VekCOperationEntry::ZMK_OP_MUL, "dgemm", numericFlag);
    Ref<VekCOperationEntry> const call =
        query(VekCOperationEntry::ZMK_OP_MUL, {{3, 4}, {3, 5}, {5, 4}});
    EXPECT_EQ(badFlag->match(call.get(), Options()), nullptr);

    // A matrix where a size goes.
    std::vector<std::string> matrixSize = kGemm13;
    // Slot 2 is where M goes. The name "u3" makes it a pointer argument, which has no constant
    // value to fill.
    matrixSize[2] = "u3";
    Ref<VekBlasEntryGenerator> const badSize =
        generator(VekCOperationEntry::ZMK_OP_MUL, "dgemm", matrixSize);
    EXPECT_EQ(badSize->match(call.get(), Options()), nullptr);

    // A product of two arguments gives GEMM no second operand to read.
    Ref<VekBlasEntryGenerator> const twoArgs =
        generator(VekCOperationEntry::ZMK_OP_MUL, "dgemm", kGemm13, 2);
    // The query has two arguments as well, so the counts agree and the miss comes from the absent
    // u2.
    Ref<VekCOperationEntry> const shortCall =
        query(VekCOperationEntry::ZMK_OP_MUL, {{3, 4}, {3, 4}});
    EXPECT_EQ(twoArgs->match(shortCall.get(), Options()), nullptr);
}

TEST_F(BlasGenerator, AScalarOperandIsNoMatch) {
    // Passing 0 adds no matrices; the loop below supplies scalars under the usual names. The query
    // gets the same scalars, so table entry and query agree, and the miss comes from operands
    // without matrix sizes.
    Ref<VekBlasEntryGenerator> const table =
        generator(VekCOperationEntry::ZMK_OP_MUL, "dgemm", kGemm13, 0);
    for (int i = 0; i < 3; ++i) {
        Ref<VekArg> const scalar =
            arg<VekArgNumeric>(conceptualName(i).c_str(), i == 0 ? kOut : kIn, doubleType());
        table->addConceptualArg(scalar.get());
    }
    Ref<VekCOperationEntry> const call = operationEntry(VekCOperationEntry::ZMK_OP_MUL);
    for (int i = 0; i < 3; ++i) {
        Ref<VekArg> const scalar =
            arg<VekArgNumeric>(conceptualName(i).c_str(), i == 0 ? kOut : kIn, doubleType());
        call->addConceptualArg(scalar.get());
    }
    EXPECT_EQ(table->match(call.get(), Options()), nullptr);
}

TEST_F(BlasGenerator, ValidationNamesAKeyThatIsNoOperation) {
    Ref<VekBlasEntryGenerator> const table =
        generator(VekCOperationEntry::ZMK_OP_MUL, "dgemm", kGemm13);
    Ref<VekArg> const none = arg<ZMK_CORE::VekArgVoid>("y", kOut, voidType());
    // The void return goes in before the first validation, which has to pass so that the failure
    // further down can be put down to the key alone.
    cImplOf(*table).setReturn(none.get());
    // isValid() returns a diagnostic, and a null one means valid. The streamed identifier is
    // evaluated only if the expectation fails, so a null diagnostic is not dereferenced.
    EXPECT_FALSE(table->isValid()) << table->isValid()->identifier();
    table->setKeyAndUpdateEntryInfo("dgemm");
    tvsvDiagnosticPtr const failure = table->isValid();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->identifier(), "Ferrovane:vek:InvalidOperationKey");
}

TEST_F(BlasGenerator, NamesCopiesAndChecksum) {
    Ref<VekBlasEntryGenerator> const table =
        generator(VekCOperationEntry::ZMK_OP_MUL, "dgemm", kGemm13);
    // The two names differ on purpose: getClassName() gives the operation entry's class, while
    // getEntryClassName() gives the generator's own.
    EXPECT_STREQ(table->getClassName(), "VekCOperationEntry");
    EXPECT_STREQ(table->getEntryClassName(), "VekBlasEntryGenerator");
    EXPECT_STREQ(VekBlasEntryGenerator::getKorlanPackageClassName(), "ZMK.VekBlasEntryGenerator");
    EXPECT_TRUE(table->getCOSI()->isA("ZMK.VekBlasEntryGenerator"));
    Ref<VekEntry> const copy = Ref<VekEntry>::adopt(table->getCopy());
    EXPECT_TRUE(copy->compare(table.get()));
    EXPECT_TRUE(copy->getCOSI()->isA("ZMK.VekBlasEntryGenerator"));
    // The class name is part of the digest.
    Ref<VekCOperationEntry> const plain =
        Ref<VekCOperationEntry>::adopt(new VekCOperationEntry(*table));
    // The plain entry was constructed from the table entry as its base class, so it carries the
    // same operation data but not the generator's class.
    EXPECT_FALSE(plain->compare(table.get()));
}

} // namespace
