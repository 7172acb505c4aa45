/*
 * Tests VEK_ASSERT by turning its failures into exceptions and reading back the path, line and
 * text they carry. The macro takes the path from whichever kAssertPath is visible at its place of
 * use, so a class can replace the file's path with its own.
 */
#include "base/vekassert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kAssertPath = "base/vekassert_test";

struct Report {
    std::string path;
    int line = 0;
    std::string text;
};

template <class Statement> Report reportOf(Statement statement) {
    CG::ScopedThrowingAssertionHandler throwing;
    try {
        statement();
    } catch (const CG::AssertionFailure& failure) {
        return {failure.sourcePath(), failure.line(), failure.expression()};
    }
    return {};
}

TEST(VekAssert, HoldingInvariantReportsNothingAndEvaluatesOnce) {
    int evaluated = 0;
    const Report report = reportOf([&] { VEK_ASSERT(++evaluated == 1, "evaluated once"); });
    EXPECT_EQ(report.text, "");
    EXPECT_EQ(evaluated, 1);
}

TEST(VekAssert, BrokenInvariantReportsPathInScopeLineOfUseAndGivenText) {
    int line = 0;
    const Report report = reportOf([&] {
        // Has to stay directly above the assertion, because the expected line is counted from
        // here.
        line = __LINE__ + 1;
        VEK_ASSERT(false, "m_impl!=0");
    });
    EXPECT_EQ(report.path, "base/vekassert_test");
    EXPECT_EQ(report.line, line);
    EXPECT_EQ(report.text, "m_impl!=0");
}

TEST(VekAssert, NamedLineReplacesTheLineOfUse) {
    // A third argument overrides the line of use, so the report says 106 wherever this call
    // stands.
    const Report report = reportOf([] { VEK_ASSERT(false, "implFcn!=0", 106); });
    EXPECT_EQ(report.line, 106);
    EXPECT_EQ(report.text, "implFcn!=0");
}

struct ClassWithItsOwnPath {
    // Name lookup inside check finds this member before the constant at file level.
    static constexpr const char* kAssertPath = "base/classpath";
    static void check(bool holds) { VEK_ASSERT(holds, "holds"); }
};

TEST(VekAssert, ClassPathHidesTheFilePath) {
    EXPECT_EQ(reportOf([] { ClassWithItsOwnPath::check(false); }).path, "base/classpath");
}

} // namespace
