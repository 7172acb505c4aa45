/*
 * Checks how calls into the host language fail, print and warn. A voxScopedTrap decides whether a
 * failing voxCallKORLAN returns a status and keeps the error for voxGetLastError, or throws
 * tvsvIException. The trap flag, the last error and the reported warnings outlive a single call,
 * so the tests scope them or clear them.
 */
#include <libvox/vox.h>

#include <tv_services/exception.h>
#include <tv_services/hostfunctions.h>
#include <tv_services/warnings.h>

#include <gtest/gtest.h>

namespace {

TEST(VoxCall, TrappedFailureReturnsStatusAndKeepsTheError) {
    const voxScopedTrap trap;
    qvArray* outputs[1] = {nullptr};
    EXPECT_EQ(voxCallKORLAN(1, outputs, 0, nullptr, "noSuchFunction"), 1);
    EXPECT_EQ(outputs[0], nullptr);
    ASSERT_NE(voxGetLastError(), nullptr);
    EXPECT_EQ(voxGetLastError()->identifier(), "tvsv:feval:UndefinedFunction");
}

TEST(VoxCall, UntrappedFailureThrows) {
    // Passing 0 turns trapping off for this scope, so the same failing call now throws.
    const voxScopedTrap noTrap(0);
    qvArray* outputs[1] = {nullptr};
    EXPECT_THROW(voxCallKORLAN(1, outputs, 0, nullptr, "noSuchFunction"), tvsvIException);
}

TEST(VoxCall, SuccessHandsOutOwnedOutputs) {
    const voxScopedTrap trap;
    qvArray* a = qvCreateDoubleScalar(1);
    qvArray* b = qvCreateDoubleScalar(2);
    const qvArray* inputs[] = {a, b};
    qvArray* outputs[1] = {nullptr};
    ASSERT_EQ(voxCallKORLAN(1, outputs, 2, inputs, "vertcat"), 0);
    EXPECT_EQ(voxGetLastError(), nullptr);
    ASSERT_NE(outputs[0], nullptr);
    EXPECT_EQ(outputs[0]->rows(), 2u);
    // Outputs belong to the caller, and the inputs stay the caller's too, so all three are
    // destroyed here.
    qvDestroyArray(outputs[0]);
    qvDestroyArray(a);
    qvDestroyArray(b);

    // This overload takes and fills arrays held by value, so no destroy calls are needed.
    std::vector<qvArray> joined;
    EXPECT_EQ(voxCallKORLAN("vertcat", 1, {qvArray::doubleScalar(1)}, joined), 0);
    EXPECT_EQ(joined.size(), 1u);
}

TEST(VoxCall, TrapFlagIsRestored) {
    const int before = voxGetTrapFlag();
    {
        const voxScopedTrap trap(1);
        EXPECT_EQ(voxGetTrapFlag(), 1);
    }
    EXPECT_EQ(voxGetTrapFlag(), before);
}

TEST(VoxPrintf, CaptureCollectsTheInnermostOutput) {
    const voxPrintCapture outer;
    voxPrintf("%s=%d;", "a", 1);
    {
        // While this capture lives it takes the output alone: "inner" is missing from the outer
        // text checked below.
        const voxPrintCapture inner;
        // As with printf, the result is the number of characters written.
        EXPECT_EQ(voxPrintf("%s", "inner"), 5);
        EXPECT_EQ(inner.text(), "inner");
    }
    voxPrintf("%.3f", 0.5);
    EXPECT_EQ(outer.text(), "a=1;0.500");
    EXPECT_EQ(voxPrintf(nullptr), -1);
}

TEST(VoxErrors, ExtensionErrorCarriesTheText) {
    try {
        voxErrMsgTxt("Could not convert string data.");
        FAIL() << "no exception";
    } catch (const tvsvIException& e) {
        EXPECT_EQ(e.identifier(), voxExtensionErrorID);
        EXPECT_EQ(e.getMessageText(), "Could not convert string data.");
    }
    try {
        voxErrMsgIdAndTxt("Ferrovane:vek:DirFailed", "no %s", "dir");
    } catch (const tvsvIException& e) {
        EXPECT_EQ(e.identifier(), "Ferrovane:vek:DirFailed");
        EXPECT_EQ(e.getMessageText(), "no dir");
    }
}

TEST(VoxErrors, WarningsAreReported) {
    // Earlier warnings would otherwise count towards the single one expected below.
    tvsvClearReportedWarnings();
    voxWarnMsgIdAndTxt("vox:test:Warn", "careful");
    ASSERT_EQ(tvsvReportedWarnings().size(), 1u);
    EXPECT_EQ(tvsvReportedWarnings()[0].text(), "careful");
    tvsvClearReportedWarnings();
}

} // namespace
