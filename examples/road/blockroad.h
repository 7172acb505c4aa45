// The road of a whole block through the replacement library: a block entry
// of a table in a control, a model function whose Gain block the host would
// generate itself, the block query built from the block's types and
// parameter values, the block facade's lookup through the call-site cache
// and the control, the block's output method generated from the matched
// entry in place of the host's own code, and what the host reads back.
#pragma once

#include <ondo/cemitter.h>

#include <cstdio>
#include <string>
#include <vector>

namespace road {

struct BlockRoadReport {
    // The model function with the host's own code of the block, and with the
    // statements generated from the block entry.
    std::string before;
    std::string after;
    std::string entry;
    std::vector<std::string> usedHeaders;
    std::vector<std::string> usedSources;
    // The reasons why a Gain block of another gain found no entry.
    std::vector<std::string> missReasons;
    CG::CUnit beforeC;
    CG::CUnit afterC;
    CG::CSignature signatureC;
    std::string cRefusal;
};

BlockRoadReport travelBlock();

void print(const BlockRoadReport& report, std::FILE* out);

} // namespace road
