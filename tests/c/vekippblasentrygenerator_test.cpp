/*
 * Checks a generator entry that turns a matrix product call into a concrete BLAS or dot product
 * call. The fixture builds a table entry with an implementation name and an argument pattern, and
 * a query with concrete sizes. Matching the two yields a new function entry whose constant
 * arguments are filled in from the query's sizes. The tests compare those constants per routine,
 * and then cover the calls that must give no match.
 */
#include "c/vekblastestsupport.h"

#include "base/vekargvoid.h"
#include "c/vekcfunctionentry.h"
#include "c/vekippblasentrygenerator.h"

#include <gtest/gtest.h>

namespace {

using namespace blas_test;
using ZMK_CORE::VekCFunctionEntry;
using ZMK_CORE::VekIPPBlasEntryGenerator;

class IPPBlasGenerator : public OperationEntryTest {
protected:
    // The conceptual arguments are one output and two inputs that accept the sizes of all the
    // cases. In the pattern "c" is a character constant, "n" a numeric one, and other names are
    // the arguments passed through.
    Ref<VekIPPBlasEntryGenerator> generator(const char* implName,
                                            const std::vector<std::string>& implArgs) {
        Ref<VekIPPBlasEntryGenerator> made = Ref<VekIPPBlasEntryGenerator>::adopt(
            new VekIPPBlasEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, "ippsProduct"));
        addAnyMatrices(*made, 3);
        implementWith(*made, implName, implArgs);
        return made;
    }
    // Sizes are rows and columns in the order y1, u1, u2. The key equals the generator's, so a
    // failed match has another cause.
    Ref<VekCFunctionEntry> call(const std::vector<Size>& sizes) {
        Ref<VekCFunctionEntry> made = Ref<VekCFunctionEntry>::adopt(
            new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "ippsProduct"));
        addMatrices(*made, sizes);
        return made;
    }
};

// The position in the pattern decides what a constant means. For y 2x3 = u1 2x4 * u2 4x3 the slots
// become two flags "N", then 2 and 3 from y1, the shared size 4, the factor 1, and behind each
// matrix its row count: 2, 4 and 2, with the factor 0 before y1.
const std::vector<std::string> kGemm13 = {"c", "c",  "n", "n", "n",  "n", "u1",
                                          "n", "u2", "n", "n", "y1", "n"};
const std::vector<std::string> kGemv11 = {"c", "n", "n", "n", "u1", "n", "u2", "n", "n", "y1", "n"};

TEST_F(IPPBlasGenerator, EachRoutineTakesItsConstantsFromTheQuerysSizes) {
    // In the expected lists "-" marks an argument that is no constant. "?" and "-7" are what
    // character and numeric constants read as when the generator has not filled them.
    struct Case {
        const char* name;
        const char* implName;
        std::vector<std::string> implArgs;
        std::vector<Size> sizes;
        std::vector<std::string> expected;
    } const cases[] = {
        {"gemm y 2x3 = u1 2x4 * u2 4x3",
         "ippm_gemm",
         kGemm13,
         {{2, 3}, {2, 4}, {4, 3}},
         {"N", "N", "2", "3", "4", "1", "-", "2", "-", "4", "0", "-", "2"}},
        {"gemv of a matrix times a vector",
         "ippm_gemv",
         kGemv11,
         {{3, 1}, {3, 4}, {4, 1}},
         {"N", "3", "4", "1", "-", "3", "-", "1", "0", "-", "1"}},
        {"gemv of a row vector times a matrix",
         "ippm_gemv",
         kGemv11,
         {{1, 3}, {1, 4}, {4, 3}},
         {"T", "4", "3", "1", "-", "4", "-", "1", "0", "-", "1"}},
        {"dot of five arguments",
         "ipps_dot",
         {"n", "u1", "n", "u2", "n"},
         {{1, 1}, {1, 7}, {7, 1}},
         {"7", "-", "1", "-", "1"}},
        {"dot of six arguments is left as it is",
         "ipps_dot",
         {"n", "u1", "n", "u2", "n", "n"},
         {{1, 1}, {1, 7}, {7, 1}},
         {"-7", "-", "-7", "-", "-7", "-7"}},
        {"GEMM in upper case fills nothing",
         "IPPM_GEMM",
         kGemm13,
         {{2, 3}, {2, 4}, {4, 3}},
         {"?", "?", "-7", "-7", "-7", "-7", "-", "-7", "-", "-7", "-7", "-", "-7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<VekIPPBlasEntryGenerator> const table = generator(c.implName, c.implArgs);
        Ref<VekCFunctionEntry> const query = call(c.sizes);
        Ref<VekEntry> const concrete = held(table->match(query.get(), Options()), *table);
        ASSERT_TRUE(concrete);
        ASSERT_NE(concrete.get(), table.get());
        // In the row vector case the matrix is u2 with 4x3, so the flag becomes "T" and the sizes
        // 4 and 3. The dot product takes its length 7 from the inputs and steps of 1. An unknown
        // name or argument count still gives a concrete entry, with its constants untouched.
        EXPECT_EQ(constants(*concrete), c.expected);
        EXPECT_TRUE(concrete->isGenerated());
        EXPECT_TRUE(concrete->getSideEffectsProperty());
        // The result is a plain function entry and not another generator.
        EXPECT_STREQ(concrete->getEntryClassName(), "VekCFunctionEntry");
    }
}

TEST_F(IPPBlasGenerator, AShortQueryOrAScalarWhereSizesAreReadIsNoMatch) {
    Ref<VekIPPBlasEntryGenerator> const table = generator("ippm_gemm", kGemm13);
    // Two arguments: the function entry's match already fails on the count,
    // so the generator is asked with its own two.
    Ref<VekIPPBlasEntryGenerator> const two = Ref<VekIPPBlasEntryGenerator>::adopt(
        new VekIPPBlasEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, "ippsProduct"));
    addAnyMatrices(*two, 2);
    implementWith(*two, "ippm_gemm", kGemm13);
    Ref<VekCFunctionEntry> const shortQuery = call({{2, 3}, {2, 3}});
    EXPECT_EQ(two->match(shortQuery.get(), Options()), nullptr);

    // Scalars where gemm reads matrix sizes.
    Ref<VekIPPBlasEntryGenerator> const scalars = Ref<VekIPPBlasEntryGenerator>::adopt(
        new VekIPPBlasEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, "ippsProduct"));
    Ref<VekCFunctionEntry> const scalarQuery = Ref<VekCFunctionEntry>::adopt(
        new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "ippsProduct"));
    // Table and query get the same scalar arguments, so their signatures agree and the failure
    // comes from gemm finding no matrix sizes to read.
    for (int i = 0; i < 3; ++i) {
        for (VekEntry* entry :
             {static_cast<VekEntry*>(scalars.get()), static_cast<VekEntry*>(scalarQuery.get())}) {
            Ref<VekArg> const scalar =
                arg<VekArgNumeric>(conceptualName(i).c_str(), i == 0 ? kOut : kIn, doubleType());
            entry->addConceptualArg(scalar.get());
        }
    }
    implementWith(*scalars, "ippm_gemm", kGemm13);
    EXPECT_EQ(scalars->match(scalarQuery.get(), Options()), nullptr);

    // A numeric constant where gemm writes its transposition flag.
    std::vector<std::string> numericFlag = kGemm13;
    // Only the first slot changes, from a character to a number, so the flag "N" has no fitting
    // constant to go into.
    numericFlag[0] = "n";
    Ref<VekIPPBlasEntryGenerator> const badFlag = generator("ippm_gemm", numericFlag);
    Ref<VekCFunctionEntry> const query = call({{2, 3}, {2, 4}, {4, 3}});
    EXPECT_EQ(badFlag->match(query.get(), Options()), nullptr);
    // The same query matches the unchanged pattern, which shows that its sizes were not the reason
    // for the refusal above.
    EXPECT_TRUE(held(table->match(query.get(), Options()), *table));
}

TEST_F(IPPBlasGenerator, AnotherKeyIsNoMatch) {
    Ref<VekIPPBlasEntryGenerator> const table = generator("ippm_gemm", kGemm13);
    Ref<VekCFunctionEntry> const query = Ref<VekCFunctionEntry>::adopt(
        new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "otherProduct"));
    // These sizes match in the gemm case above, so the key alone decides here.
    addMatrices(*query, {{2, 3}, {2, 4}, {4, 3}});
    EXPECT_EQ(table->match(query.get(), Options()), nullptr);
    EXPECT_EQ(table->match(nullptr, Options()), nullptr);
}

// The generator is grouped under the function entry's name but keeps its own class name, and a
// copy must keep that class to compare as equal.
TEST_F(IPPBlasGenerator, NamesAndChecksum) {
    Ref<VekIPPBlasEntryGenerator> const table = generator("ippm_gemm", kGemm13);
    EXPECT_STREQ(table->getClassName(), "VekCFunctionEntry");
    EXPECT_STREQ(table->getEntryClassName(), "VekIPPBlasEntryGenerator");
    EXPECT_STREQ(VekIPPBlasEntryGenerator::getKorlanPackageClassName(),
                 "ZMK.VekIPPBlasEntryGenerator");
    EXPECT_TRUE(table->getCOSI()->isA("ZMK.VekIPPBlasEntryGenerator"));
    Ref<VekEntry> const copy = Ref<VekEntry>::adopt(table->getCopy());
    EXPECT_TRUE(copy->compare(table.get()));
    EXPECT_TRUE(copy->getCOSI()->isA("ZMK.VekIPPBlasEntryGenerator"));
}

} // namespace
