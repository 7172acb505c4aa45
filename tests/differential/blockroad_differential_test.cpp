// The example's Gain block, run as C with the host's own code and with the
// code generated from its block entry: the implementation in the test data
// computes what the host's code computed.
#include "blockroad.h"
#include "roaddifferentialtest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BlockRoadDifferential
    : public road_differential::RoadDifferentialTest<road::BlockRoadReport, &road::travelBlock> {};

TEST_F(BlockRoadDifferential, TheReplacedBlockCallsItsImplementation) {
    ASSERT_EQ(report->cRefusal, "");
    const std::string& after = report->afterC.source;
    for (const char* line : {"#include \"gain_block.h\"", "gain_output(u, K, &y);"}) {
        EXPECT_NE(after.find(line), std::string::npos) << line << "\n" << after;
    }
}

// The implementation multiplies as the host's code does: bit for bit.
TEST_F(BlockRoadDifferential, TheReplacedBlockComputesTheSameBits) {
    ASSERT_EQ(report->cRefusal, "");
    differential::DifferentialCase block;
    block.name = "block";
    const std::string data = differential::dataDir() + "/block";
    block.includeDirs = {data};
    for (const std::string& source : report->usedSources) {
        block.sources.push_back(data + "/" + source);
    }
    block.comparison = differential::Comparison::bitwise();
    differential::Outcome outcome =
        differential::compare(block, program(report->beforeC), program(report->afterC));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_GT(outcome.cases, 200);
}

} // namespace
