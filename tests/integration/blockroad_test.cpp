// The road of a whole block in the example program: the block query reaches
// the block entry through the control, and the block's output method is
// generated from it in place of the host's own code.
#include "blockroad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BlockRoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { report = new road::BlockRoadReport(road::travelBlock()); }
    static void TearDownTestSuite() {
        delete report;
        report = nullptr;
    }
    static road::BlockRoadReport* report;
};

road::BlockRoadReport* BlockRoadTest::report = nullptr;

TEST_F(BlockRoadTest, TheBlockEntryGeneratesTheOutputMethod) {
    EXPECT_EQ(report->entry, "Gain");
    EXPECT_EQ(report->before, "function step(real_T u) -> (real_T y)\n"
                              "{\n"
                              "    y = u * 2.5;\n"
                              "}\n");
    // The derived gain first, then the implementation's call.
    const std::string& after = report->after;
    const std::size_t gain = after.find("    K = 2.5;\n");
    const std::size_t call = after.find("    gain_output(u, K, &y);\n");
    EXPECT_NE(gain, std::string::npos) << after;
    EXPECT_NE(call, std::string::npos) << after;
    EXPECT_LT(gain, call) << after;
    EXPECT_EQ(after.find("u * 2.5"), std::string::npos) << after;
}

TEST_F(BlockRoadTest, TheBuildGetsTheBlocksHeaderAndSource) {
    EXPECT_EQ(report->usedHeaders, (std::vector<std::string>{"gain_block.h"}));
    EXPECT_EQ(report->usedSources, (std::vector<std::string>{"gain_block.c"}));
}

TEST_F(BlockRoadTest, AnotherGainMissesOnItsBlockProperty) {
    EXPECT_EQ(report->missReasons,
              (std::vector<std::string>{"MismatchedAlgorithmProperty: Gain, 2.5"}));
}

} // namespace
