#include <tv_services/exception.h>
#include <tv_services/feval.h>
#include <tv_services/hostfunctions.h>
#include <tv_services/hosttablelibrary.h>

#include "platform/libqv/countingobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

qvArray vertcat(const std::vector<qvArray>& args) {
    return tvsvFEVAL("vertcat", 1, args)[0];
}

std::string vertcatError(const std::vector<qvArray>& args) {
    const tvsvFevalResult result = tvsvFEVAL_NoThrow("vertcat", 1, args);
    return result.diagnostic ? result.diagnostic->identifier() : "no error";
}

TEST(Vertcat, NumbersStackRows) {
    const qvArray joined =
        vertcat({qvArray::doubleMatrix(1, 2, {1, 2}), qvArray::doubleMatrix(2, 2, {3, 5, 4, 6})});
    EXPECT_EQ(joined.rows(), 3u);
    EXPECT_EQ(joined.cols(), 2u);
    EXPECT_EQ(joined.numbers(), (std::vector<double>{1, 3, 5, 2, 4, 6}));
}

TEST(Vertcat, EmptiesAreSkippedAndNothingGivesEmpty) {
    EXPECT_EQ(vertcat({qvArray(), qvArray::doubleRow({1, 2}), qvArray::string("")}).numel(), 2u);
    EXPECT_TRUE(vertcat({}).isEmpty());
    // Only empties: the first one, with its class.
    EXPECT_EQ(vertcat({qvArray::objectArray(0, 1, "handle")}).className(), "handle");
}

struct ClassCase {
    std::vector<qvArray> parts;
    const char* resultClass;
};

TEST(Vertcat, ResultClassOfMixedNumbers) {
    const std::vector<ClassCase> cases = {
        {{qvArray::doubleScalar(1), qvArray::logicalScalar(true)}, "double"},
        {{qvArray::logicalScalar(true), qvArray::logicalScalar(false)}, "logical"},
        {{qvArray::doubleScalar(1), qvArray::singleScalar(2)}, "single"},
        {{qvArray::doubleScalar(65), qvArray::string("a")}, "char"},
        {{qvArray::string("a"), qvArray::integerScalar(qvUINT8_CLASS, 1), qvArray::int32Scalar(1)},
         "uint8"},
    };
    for (const ClassCase& c : cases) {
        EXPECT_EQ(vertcat(c.parts).className(), c.resultClass);
    }
}

TEST(Vertcat, ExactForSixtyFourBitIntegers) {
    const qvArray joined = vertcat({qvArray::integerScalar(qvINT64_CLASS, 9007199254740993LL),
                                    qvArray::integerScalar(qvINT64_CLASS, -1)});
    EXPECT_EQ(joined.integerAt(0), 9007199254740993LL);
}

TEST(Vertcat, CharsOfEqualWidth) {
    const qvArray joined = vertcat({qvArray::string("ab"), qvArray::string("cd")});
    EXPECT_EQ(joined.rows(), 2u);
    EXPECT_EQ(joined.toString(), "acbd");
    EXPECT_EQ(vertcatError({qvArray::string("ab"), qvArray::string("c")}),
              "tvsv:vertcat:DimensionMismatch");
}

TEST(Vertcat, CellsAndStructs) {
    const qvArray cells = vertcat({qvArray::cellColumn({qvArray::string("a")}),
                                   qvArray::cellColumn({qvArray::string("b"), qvArray()})});
    EXPECT_EQ(cells.rows(), 3u);
    EXPECT_EQ(cells.cellAt(1).toString(), "b");

    qvArray a = qvArray::structScalar({"x", "y"});
    a.setField(0, "x", qvArray::doubleScalar(1));
    qvArray b = qvArray::structScalar({"y", "x"}); // same fields, other order
    b.setField(0, "x", qvArray::doubleScalar(2));
    const qvArray structs = vertcat({a, b});
    EXPECT_EQ(structs.rows(), 2u);
    EXPECT_EQ(structs.fieldNames(), a.fieldNames());
    EXPECT_EQ(structs.field(1, "x")->numberAt(0), 2);

    EXPECT_EQ(vertcatError({a, qvArray::structScalar({"x"})}), "tvsv:vertcat:FieldMismatch");
}

TEST(Vertcat, MismatchesAreErrors) {
    EXPECT_EQ(vertcatError({qvArray::doubleRow({1, 2}), qvArray::doubleScalar(3)}),
              "tvsv:vertcat:DimensionMismatch");
    EXPECT_EQ(vertcatError({qvArray::doubleScalar(1), qvArray::cell(1, 1)}),
              "tvsv:vertcat:ClassMismatch");
    EXPECT_EQ(vertcatError({qvArray::structScalar({"x"}), qvArray::cell(1, 1)}),
              "tvsv:vertcat:ClassMismatch");
}

class VertcatObjects : public ::testing::Test {
protected:
    void SetUp() override { CountingObject::liveCount() = 0; }
    void TearDown() override { EXPECT_EQ(CountingObject::liveCount(), 0); }

    static qvArray object(const char* className, std::vector<std::string> ancestors = {}) {
        return qvArray::objectScalar(
            qvObjectRef(new CountingObject(className, std::move(ancestors))));
    }
};

TEST_F(VertcatObjects, SameClassKeepsElementsAndReferences) {
    const qvArray a = object("ZMK.VekEntry");
    const qvArray b = object("ZMK.VekEntry");
    const qvArray joined = vertcat({a, qvArray::objectArray(0, 1, "handle"), b});
    EXPECT_EQ(joined.className(), "ZMK.VekEntry");
    EXPECT_EQ(joined.rows(), 2u);
    EXPECT_EQ(joined.objectAt(0), a.objectAt(0));
    EXPECT_EQ(joined.objectAt(1), b.objectAt(0));
    EXPECT_EQ(static_cast<CountingObject*>(a.objectAt(0))->referenceCount(), 2);
}

TEST_F(VertcatObjects, HeterogeneousObjectsTakeTheNearestCommonClass) {
    const std::vector<std::string> vekArg{"ZMK.VekArg", "ZMK.Argument",
                                          "korlan.mixin.Heterogeneous", "handle"};
    const qvArray joined =
        vertcat({object("ZMK.VekArgNumeric", vekArg), object("ZMK.VekArgMatrix", vekArg),
                 object("ZMK.VekArgPointer", vekArg)});
    EXPECT_EQ(joined.className(), "ZMK.VekArg");
    EXPECT_TRUE(joined.isA("ZMK.Argument"));
    EXPECT_EQ(joined.numel(), 3u);
}

TEST_F(VertcatObjects, UnrelatedOrNonHeterogeneousClassesAreErrors) {
    EXPECT_EQ(vertcatError({object("A", {"handle"}), object("B", {"handle"})}),
              "tvsv:vertcat:ClassMismatch");
    EXPECT_EQ(vertcatError({object("A", {"korlan.mixin.Heterogeneous"}),
                            object("B", {"korlan.mixin.Heterogeneous"})}),
              "tvsv:vertcat:ClassMismatch");
    EXPECT_EQ(vertcatError({object("A"), qvArray::doubleScalar(1)}), "tvsv:vertcat:ClassMismatch");
}

struct EqualCase {
    const char* name;
    std::vector<qvArray> args;
    bool expected;
};

TEST(Isequaln, TableOfCases) {
    const std::vector<EqualCase> cases = {
        {"NaN equals NaN", {qvArray::doubleScalar(kNaN), qvArray::doubleScalar(kNaN)}, true},
        {"across numeric classes", {qvArray::int32Scalar(4), qvArray::doubleScalar(4)}, true},
        {"texts", {qvArray::string("Floor"), qvArray::string("Floor")}, true},
        {"different texts", {qvArray::string("Floor"), qvArray::string("Ceil")}, false},
        {"three values",
         {qvArray::doubleScalar(1), qvArray::doubleScalar(1), qvArray::doubleScalar(2)},
         false},
        {"sizes differ", {qvArray::doubleRow({1, 1}), qvArray::doubleScalar(1)}, false},
    };
    for (const EqualCase& c : cases) {
        const std::vector<qvArray> result = tvsvFEVAL("isequaln", 1, c.args);
        ASSERT_EQ(result.size(), 1u);
        EXPECT_TRUE(result[0].isLogical()) << c.name;
        EXPECT_EQ(result[0].firstLogical(), c.expected) << c.name;
    }
}

TEST(Isequaln, NeedsTwoInputs) {
    const tvsvFevalResult result = tvsvFEVAL_NoThrow("isequaln", 1, {qvArray()});
    ASSERT_FALSE(result.succeeded());
    EXPECT_EQ(result.diagnostic->identifier(), "tvsv:NotEnoughInputs");
}

} // namespace

namespace {

TEST(FileParts, SplitsAtTheLastFolderAndTheLastDot) {
    struct Case {
        const char* text;
        const char* folder;
        const char* name;
        const char* extension;
    } const cases[] = {
        {"/a/b/table.m", "/a/b", "table", ".m"},
        {"table", "", "table", ""},
        {"dir.v2/table", "dir.v2", "table", ""},
        {"x.tar.gz", "", "x.tar", ".gz"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        std::vector<qvArray> const parts = tvsvFEVAL("fileparts", 3, {qvArray::string(c.text)});
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(parts[0].isEmpty() ? "" : parts[0].toString(), c.folder) << c.text;
        EXPECT_EQ(parts[1].isEmpty() ? "" : parts[1].toString(), c.name) << c.text;
        EXPECT_EQ(parts[2].isEmpty() ? "" : parts[2].toString(), c.extension) << c.text;
    }
    EXPECT_FALSE(tvsvFEVAL_NoThrow("fileparts", 3, {qvArray::doubleScalar(1)}).succeeded());
}

TEST(HostTableLibrary, AScriptFileRunsItsTextThroughTheInterpretersFunction) {
    tvsvHostTableLibrary host;
    host.addScriptFile("Lib", "tables/my_table.m", "function hLib = my_table\nhLib = 1;\n");
    std::vector<std::string> seen;
    tvsvScopedHostFunction const interpreter(
        tvsvRunFunctionTextName, [&seen](int, const std::vector<qvArray>& args) {
            seen = {args.at(0).toString(), args.at(1).toString()};
            return std::vector<qvArray>{qvArray::doubleScalar(42)};
        });
    std::vector<qvArray> const out = tvsvFEVAL("my_table", 1, {});
    EXPECT_EQ(out.at(0).numberAt(0), 42);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"function hLib = my_table\nhLib = 1;\n", "my_table.m"}));
    EXPECT_EQ(host.libraries["Lib"], (std::vector<std::string>{"tables/my_table.m"}));
}

} // namespace
