/*
 * Checks how a failed assertion travels from the macros and functions to the installed handler,
 * and how handlers are swapped and put back. The throwing handler turns a failure into an
 * exception holding path, line and expression, and stays installed for its scope. Without it a
 * failure ends the process, which the death tests observe in a child process.
 */
#include <ondo/assert.h>

#include <gtest/gtest.h>

namespace {

TEST(AssertionHandler, ThrowingHandlerReportsPathLineAndExpression) {
    CG::ScopedThrowingAssertionHandler throwing;
    try {
        client_assertion_failed("base/vekentry", 42, "m_inhouse!=boost::none");
        FAIL() << "the handler returned";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "base/vekentry");
        EXPECT_EQ(failure.line(), 42);
        EXPECT_EQ(failure.expression(), "m_inhouse!=boost::none");
    }
}

TEST(AssertionHandler, MacroPassesTheGivenPathNotTheFile) {
    CG::ScopedThrowingAssertionHandler throwing;
    int* missing = nullptr;
    try {
        // The reported path is the literal given here, while the expression is the source text of
        // the condition.
        CG_ASSERT_AT("c/cimplementation", missing != nullptr);
        FAIL() << "the check passed";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "c/cimplementation");
        EXPECT_EQ(failure.expression(), "missing != nullptr");
        EXPECT_GT(failure.line(), 0);
    }
    EXPECT_NO_THROW(CG_ASSERT_AT("c/cimplementation", missing == nullptr));
}

TEST(AssertionHandler, UnreachableAndFunctionForm) {
    CG::ScopedThrowingAssertionHandler throwing;
    EXPECT_THROW(CG_UNREACHABLE_AT("c/vekcoperationentry"), CG::AssertionFailure);
    try {
        CG::assertAt(false, "xform/vekmemset2zero", 88, "aCallExpr->numInputs()==3");
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.line(), 88);
    }
    EXPECT_NO_THROW(CG::assertAt(true, "xform/vekmemset2zero", 87, "aCallExpr!=0"));
}

TEST(AssertionHandler, ScopeRestoresThePreviousHandler) {
    {
        CG::ScopedThrowingAssertionHandler outer;
        { CG::ScopedThrowingAssertionHandler inner; }
        // The inner scope has ended, so its destructor must have put the outer handler back. Had
        // it restored the default one, this call would abort.
        EXPECT_THROW(client_assertion_failed("p", 1, "e"), CG::AssertionFailure);
    }
    // Back to the default handler, which aborts.
    EXPECT_DEATH(client_assertion_failed("base/csocache", 7, "cgT!=0"), "cgT!=0, base/csocache:7");
}

void returningHandler(const char*, int, const char*) {}

TEST(AssertionHandler, HandlerThatReturnsStillEndsTheProcess) {
    CG::AssertionHandler previous = CG::setAssertionHandler(&returningHandler);
    // The handler does nothing and returns, so the end must come from client_assertion_failed
    // itself. The empty pattern accepts any output.
    EXPECT_DEATH(client_assertion_failed("p", 1, "e"), "");
    CG::setAssertionHandler(previous);
}

} // namespace
