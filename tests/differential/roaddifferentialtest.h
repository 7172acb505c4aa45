// A fixture for a road of the example run as C: the road is travelled once
// per suite, and its emitted function becomes a program the harness builds.
#pragma once

#include "support/differential/differential.h"

#include <gtest/gtest.h>

#include <memory>

namespace road_differential {

template <class Report, Report (*Travel)()> class RoadDifferentialTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { report = std::make_unique<Report>(Travel()); }
    static void TearDownTestSuite() { report.reset(); }
    static differential::CProgram program(const CG::CUnit& unit) {
        differential::CProgram made;
        made.fcnName = "step";
        made.unit = unit;
        made.signature = report->signatureC;
        return made;
    }
    static inline std::unique_ptr<Report> report;
};

} // namespace road_differential
