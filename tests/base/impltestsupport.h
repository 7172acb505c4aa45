// Test helpers for implementations and the target description: the
// diagnostic a statement raises, and a fixture that checks that a test
// leaves no scripting instance alive (every peer released exactly once).
#pragma once

#include <ivra/cosinterface.h>
#include <tv_services/exception.h>
#include <tv_services/warnings.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace impl_test {

struct Raised {
    std::string identifier; // "" when nothing was raised
    std::vector<std::string> arguments;
};

inline Raised raisedBy(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const tvsvIException& e) {
        Raised raised{e.identifier(), {}};
        for (const tvsvMessageArgument& argument : e.arguments()) {
            raised.arguments.push_back(argument.text());
        }
        return raised;
    }
    return {};
}

inline std::vector<std::string> reportedWarnings() {
    std::vector<std::string> identifiers;
    for (const tvsvDiagnosticImpl& warning : tvsvReportedWarnings()) {
        identifiers.push_back(warning.identifier());
    }
    return identifiers;
}

class NoLeakedPeers : public ::testing::Test {
protected:
    void SetUp() override {
        tvsvClearReportedWarnings();
        m_instances = ivra::COSInterface::getLiveInstanceCount();
    }
    void TearDown() override {
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances)
            << "a scripting peer outlived its test";
        tvsvClearReportedWarnings();
    }

private:
    long m_instances = 0;
};

} // namespace impl_test
