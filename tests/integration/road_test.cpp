// The whole road of the example program: a library loaded into a control,
// a model function lowered by the passes, and what the host reads back.
#include "road.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { report = new road::RoadReport(road::travel()); }
    static void TearDownTestSuite() {
        delete report;
        report = nullptr;
    }
    static bool contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    static road::RoadReport* report;
};

road::RoadReport* RoadTest::report = nullptr;

TEST_F(RoadTest, TheTableComesFromItsScriptFile) {
    EXPECT_EQ(report->tableFile, "/tables/example_math_table.m");
    EXPECT_EQ(report->tableEntries, 9u);
}

TEST_F(RoadTest, EveryMatchedCallIsRewrittenAndTheMissIsLeft) {
    const std::string& after = report->after;
    for (const char* call : {"y1 = my_sin(x);", "y3 = my_sqrt(x);", "s1 = my_sinf(xs);",
                             "s2 = my_cosf(xs);", "s3 = my_sqrtf(xs);", "s4 = exp(xs);"}) {
        EXPECT_TRUE(contains(after, call)) << call << "\n" << after;
    }
    // Two cosines at one priority: the first one registered wins.
    EXPECT_TRUE(contains(after, "y2 = cos_tuned(x);")) << after;
    // The output passed by pointer reaches the final call, without an assignment.
    EXPECT_TRUE(contains(after, "    my_exp_into(x, &y4);")) << after;
    // The zero fill loses its fill value.
    EXPECT_TRUE(contains(after, "fast_zero(buf, 16);")) << after;
    EXPECT_FALSE(contains(after, "memset")) << after;
    EXPECT_TRUE(contains(report->before, "y1 = sin(x);"));
}

TEST_F(RoadTest, TheBuildGetsTheHeadersAndSourcesOfTheUsedEntries) {
    EXPECT_EQ(report->usedHeaders,
              (std::vector<std::string>{"fast_zero.h", "my_math.h", "tuned_math.h"}));
    EXPECT_EQ(report->usedSources, (std::vector<std::string>{"my_math.c", "tuned_math.c"}));
    EXPECT_EQ(report->usedFunctions,
              (std::vector<std::string>{"fast_zero", "my_sin", "cos_tuned", "my_sqrt",
                                        "my_exp_into", "my_sinf", "my_cosf", "my_sqrtf"}));
}

TEST_F(RoadTest, TheMissReportSaysWhyTheSingleExponentialMissed) {
    ASSERT_EQ(report->misses.size(), 1u);
    const road::MissRecord& miss = report->misses.front();
    EXPECT_EQ(miss.location, "model/ExpSingle");
    EXPECT_EQ(miss.entry, "exp -> my_exp_into");
    EXPECT_EQ(miss.reasons, (std::vector<std::string>{"MismatchedDataType: y1, single, double",
                                                      "MismatchedDataType: u1, single, double"}));
}

} // namespace
