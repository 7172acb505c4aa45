/*
 * Checks that two helpers throw, and a third only reports, a message whose identifier is
 * "Ferrovane:vek:" plus the given name, with its arguments kept.
 */
#include "base/vekdiagnostics.h"

#include <tv_services/exception.h>
#include <tv_services/warnings.h>

#include <gtest/gtest.h>

namespace {

TEST(VekDiagnostics, ThrowsTheNamedMessageOfTheLibrarysComponent) {
    try {
        ZMK_CORE::throwDiagnostic("ArgDescInvalidAlignmentBoundary", {3});
        // Reached only if the helper returns normally; without it the test would pass with nothing
        // thrown.
        FAIL() << "no diagnostic thrown";
    } catch (const tvsvIException& e) {
        EXPECT_EQ(e.identifier(), "Ferrovane:vek:ArgDescInvalidAlignmentBoundary");
        ASSERT_EQ(e.arguments().size(), 1u);
        EXPECT_EQ(e.arguments()[0], tvsvMessageArgument(3));
    }
}

TEST(VekDiagnostics, InvalidPropertyValueCarriesTheCaughtText) {
    try {
        ZMK_CORE::throwInvalidPropertyValue("Could not convert string data.");
        FAIL() << "no diagnostic thrown";
    } catch (const tvsvIException& e) {
        EXPECT_EQ(e.identifier(), "Ferrovane:vek:InvalidPropertyValue");
        ASSERT_EQ(e.arguments().size(), 1u);
        EXPECT_EQ(e.arguments()[0].text(), "Could not convert string data.");
    }
}

TEST(VekDiagnostics, WarningIsReportedAndNothingThrown) {
    // Reported warnings gather in a shared list. Clearing it first makes the count of 1 this
    // test's own, and clearing it afterwards leaves nothing for later tests.
    tvsvClearReportedWarnings();
    ZMK_CORE::reportWarning("SomeWarning", {"x"});
    ASSERT_EQ(tvsvReportedWarnings().size(), 1u);
    EXPECT_EQ(tvsvReportedWarnings()[0].identifier(), "Ferrovane:vek:SomeWarning");
    tvsvClearReportedWarnings();
}

} // namespace
