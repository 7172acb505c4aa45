// What a statement reports to the IR's assertion handler.
#pragma once

#include <ondo/assert.h>

#include <gtest/gtest.h>

#include <string>

namespace ondo_test {

// The expression text of the broken invariant the statement reports, "" when
// none; with a source, the report must name it.
template <class Statement> std::string brokenInvariant(const char* source, Statement statement) {
    CG::ScopedThrowingAssertionHandler throwing;
    try {
        statement();
    } catch (const CG::AssertionFailure& failure) {
        if (source != nullptr) {
            EXPECT_EQ(failure.sourcePath(), source);
        }
        return failure.expression();
    }
    return "";
}

template <class Statement> std::string brokenInvariant(Statement statement) {
    return brokenInvariant(nullptr, statement);
}

} // namespace ondo_test
