// The example's model function, run as C before and after the passes: every
// replaced call computes what the C library's call computed.
#include "road.h"
#include "roaddifferentialtest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FunctionRoadDifferential
    : public road_differential::RoadDifferentialTest<road::RoadReport, &road::travel> {};

TEST_F(FunctionRoadDifferential, TheEmittedFunctionCallsTheImplementationsOfItsTypes) {
    ASSERT_EQ(report->cRefusal, "");
    const std::string& after = report->afterC.source;
    for (const char* line :
         {"#include \"fast_zero.h\"", "#include \"my_math.h\"", "#include \"tuned_math.h\"",
          "void step(real_T x, real32_T xs, uint8_T* buf, real_T* y1, real_T* y2, real_T* y3, "
          "real_T* y4, real32_T* s1, real32_T* s2, real32_T* s3, real32_T* s4)",
          "*y1 = my_sin(x);", "*y2 = cos_tuned(x);", "my_exp_into(x, y4);", "*s4 = expf(xs);",
          "fast_zero(buf, 16U);"}) {
        EXPECT_NE(after.find(line), std::string::npos) << line << "\n" << after;
    }
    // Before the passes the single-precision calls are C's functions of single.
    const std::string& before = report->beforeC.source;
    for (const char* line : {"*s1 = sinf(xs);", "*s3 = sqrtf(xs);", "memset(buf, 0, 16U);",
                             "#include <string.h>", "#include <math.h>"}) {
        EXPECT_NE(before.find(line), std::string::npos) << line << "\n" << before;
    }
}

// The implementations call the C library's functions of their types, and the
// zero fill writes the same bytes: everything agrees bit for bit.
TEST_F(FunctionRoadDifferential, BeforeAndAfterThePassesComputeTheSameBits) {
    ASSERT_EQ(report->cRefusal, "");
    differential::DifferentialCase road;
    road.name = "road";
    std::string data = differential::dataDir() + "/road";
    road.includeDirs = {data};
    for (const std::string& source : report->usedSources) {
        road.sources.push_back(data + "/" + source);
    }
    road.comparison = differential::Comparison::bitwise();
    differential::Outcome outcome =
        differential::compare(road, program(report->beforeC), program(report->afterC));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_GT(outcome.cases, 200);
}

} // namespace
