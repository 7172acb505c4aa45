/*
 * Checks the fatal-error path and the user exception. terminate passes its text and location to
 * the installed handler, which by default prints and ends the process; a scoped handler throws
 * instead, so a test can observe the call. The handler is shared state, so a test that changes it
 * in this process must put the old one back.
 */
#include <libquor/diag.h>
#include <libquor/except.h>

#include <gtest/gtest.h>

namespace {

TEST(Terminate, HookReplacesTheEndOfTheProcess) {
    const quor::diag::ScopedTerminateHandler hook;
    try {
        quor::diag::terminate("Fatal error, status = 3", QUOR_SOURCE_LOCATION);
        FAIL() << "terminate returned";
    } catch (const quor::diag::TerminateCalled& e) {
        EXPECT_EQ(e.text(), "Fatal error, status = 3");
        EXPECT_NE(e.location().file, nullptr);
        EXPECT_GT(e.location().line, 0);
    }
}

TEST(Terminate, ScopedHandlerRestoresThePreviousOne) {
    const quor::diag::TerminateHandler original = quor::diag::setTerminateHandler(nullptr);
    {
        const quor::diag::ScopedTerminateHandler hook;
        // The call returns the handler it replaces, so installing the same one again reads it
        // without changing it.
        EXPECT_EQ(quor::diag::setTerminateHandler(&quor::diag::throwingTerminateHandler),
                  &quor::diag::throwingTerminateHandler);
    }
    EXPECT_NE(quor::diag::setTerminateHandler(original), &quor::diag::throwingTerminateHandler);
}

TEST(Terminate, MessageNamesTextAndLocation) {
    // The function name is not part of the message, and an empty location drops the brackets as
    // well.
    EXPECT_EQ(quor::diag::formatTerminateMessage("boom", {"a.cpp", 12, "f"}),
              "Fatal error: boom (a.cpp:12)");
    EXPECT_EQ(quor::diag::formatTerminateMessage("boom", {}), "Fatal error: boom");
}

using TerminateDeathTest = ::testing::Test;

TEST_F(TerminateDeathTest, DefaultHandlerPrintsAndEndsTheProcess) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The prefix comes from the handler and the rest is the caller's text, hence the repeated
    // words.
    EXPECT_DEATH(quor::diag::terminate("Fatal error, status = 1"),
                 "Fatal error: Fatal error, status = 1");
}

// A handler that breaks its contract by returning still ends the process.
void returningHandler(const std::string&, const quor::diag::SourceLocation&) {}

TEST_F(TerminateDeathTest, ReturningHandlerStillEndsTheProcess) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The statement runs in a child process, so the handler set there does not reach later tests.
    EXPECT_DEATH(
        {
            quor::diag::setTerminateHandler(&returningHandler);
            quor::diag::terminate("still fatal");
        },
        "still fatal");
}

TEST(UserException, CarriesIdentifierAndText) {
    try {
        throw quor::except::UserException("ivra:enum:Invalid", "'X' is not a valid value");
    } catch (const quor::except::IUserException& e) {
        // The identifier has its own getter, and what() carries the text alone.
        EXPECT_EQ(e.getMessageID(), "ivra:enum:Invalid");
        EXPECT_EQ(e.getMessageText(), "'X' is not a valid value");
        EXPECT_STREQ(e.what(), "'X' is not a valid value");
    }
}

} // namespace
