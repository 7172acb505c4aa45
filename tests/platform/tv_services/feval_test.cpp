#include <tv_services/exception.h>
#include <tv_services/feval.h>
#include <tv_services/hostfunctions.h>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace {

std::vector<qvArray> echo(int, const std::vector<qvArray>& args) {
    return args;
}

TEST(HostFunctions, RegisteredFunctionIsCalledWithItsInputs) {
    const tvsvScopedHostFunction registered("echo", &echo);
    const tvsvFevalResult result =
        tvsvFEVAL_NoThrow("echo", 2, {qvArray::string("a"), qvArray::doubleScalar(2)});
    ASSERT_TRUE(result.succeeded());
    ASSERT_EQ(result.outputs.size(), 2u);
    EXPECT_EQ(result.outputs[0].toString(), "a");
    EXPECT_EQ(result.outputs[1].numberAt(0), 2);
}

TEST(HostFunctions, ScopedRegistrationRestoresWhatItReplaced) {
    EXPECT_FALSE(tvsvHostFunctionExists("which"));
    {
        const tvsvScopedHostFunction outer("which", [](int, const std::vector<qvArray>&) {
            return std::vector<qvArray>{qvArray::string("outer")};
        });
        {
            const tvsvScopedHostFunction inner("which", [](int, const std::vector<qvArray>&) {
                return std::vector<qvArray>{qvArray::string("inner")};
            });
            EXPECT_EQ(tvsvFEVAL("which", 1, {})[0].toString(), "inner");
        }
        EXPECT_EQ(tvsvFEVAL("which", 1, {})[0].toString(), "outer");
    }
    EXPECT_FALSE(tvsvHostFunctionExists("which"));
}

TEST(HostFunctions, BuiltinsAreAlwaysThereAndCanBeShadowed) {
    EXPECT_TRUE(tvsvHostFunctionExists("vertcat"));
    EXPECT_TRUE(tvsvHostFunctionExists("isequaln"));
    EXPECT_TRUE(tvsvHostFunctionExists("eval"));
    EXPECT_FALSE(tvsvUnregisterHostFunction("vertcat"));
    {
        const tvsvScopedHostFunction shadow("vertcat", [](int, const std::vector<qvArray>&) {
            return std::vector<qvArray>{qvArray::string("shadow")};
        });
        EXPECT_EQ(tvsvFEVAL("vertcat", 1, {})[0].toString(), "shadow");
    }
    EXPECT_TRUE(tvsvFEVAL("vertcat", 1, {})[0].isEmpty());
}

struct ErrorCase {
    const char* name;
    tvsvHostFunction function; // empty: nothing registered
    int nargout;
    const char* identifier;
    const char* textPart;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class FevalErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FevalErrors, BecomeDiagnosticsNotExceptions) {
    const ErrorCase& c = GetParam();
    std::unique_ptr<tvsvScopedHostFunction> registered;
    if (c.function) {
        registered = std::make_unique<tvsvScopedHostFunction>("failing", c.function);
    }
    tvsvFevalResult result;
    EXPECT_NO_THROW(result = tvsvFEVAL_NoThrow("failing", c.nargout, {qvArray()}));
    ASSERT_FALSE(result.succeeded());
    EXPECT_TRUE(result.outputs.empty());
    EXPECT_EQ(result.diagnostic->identifier(), c.identifier);
    EXPECT_NE(result.diagnostic->text().find(c.textPart), std::string::npos)
        << result.diagnostic->text();
    // The throwing form raises the same diagnostic.
    try {
        tvsvFEVAL("failing", c.nargout, {qvArray()});
        FAIL() << "no exception";
    } catch (const tvsvIException& e) {
        EXPECT_EQ(e.identifier(), c.identifier);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FevalErrors,
    ::testing::Values(
        ErrorCase{"unknown", {}, 1, "tvsv:feval:UndefinedFunction", "'failing'"},
        ErrorCase{"std::exception",
                  [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
                      throw std::runtime_error("disk on fire");
                  },
                  1, "tvsv:feval:FunctionFailed", "disk on fire"},
        ErrorCase{"anything else",
                  [](int, const std::vector<qvArray>&) -> std::vector<qvArray> { throw 42; }, 1,
                  "tvsv:feval:FunctionFailed", "unknown error"},
        ErrorCase{"host diagnostic",
                  [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
                      tvsvThrowMessage(tvsvMessageID("Ferrovane:vek", "CannotFindVekTable", {"t"}));
                  },
                  1, "Ferrovane:vek:CannotFindVekTable", "t"},
        ErrorCase{"user exception",
                  [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
                      throw quor::except::UserException("ivra:Bad", "bad input");
                  },
                  1, "ivra:Bad", "bad input"},
        ErrorCase{"too few outputs", &echo, 3, "tvsv:feval:TooManyOutputs", "returned 1 of the 3"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(Feval, ExtraOutputsAreDropped) {
    const tvsvScopedHostFunction registered("echo", &echo);
    EXPECT_EQ(tvsvFEVAL("echo", 1, {qvArray(), qvArray(), qvArray()}).size(), 1u);
    EXPECT_EQ(tvsvFEVAL("echo", 0, {qvArray(), qvArray()}).size(), 1u);
    EXPECT_TRUE(tvsvFEVAL("echo", 0, {}).empty());
}

TEST(Feval, FunctionMayUnregisterItselfWhileRunning) {
    tvsvRegisterHostFunction("once", [](int, const std::vector<qvArray>&) {
        tvsvUnregisterHostFunction("once");
        return std::vector<qvArray>{qvArray::string("done")};
    });
    EXPECT_EQ(tvsvFEVAL("once", 1, {})[0].toString(), "done");
    EXPECT_FALSE(tvsvHostFunctionExists("once"));
}

TEST(FevalPointerForm, OutputsBelongToTheCaller) {
    const tvsvScopedHostFunction registered("echo", &echo);
    qvArray* input = qvCreateString("x");
    const qvArray* inputs[] = {input};
    qvArray* outputs[1] = {nullptr};
    EXPECT_EQ(tvsvFEVAL_NoThrow("echo", 1, outputs, 1, inputs), nullptr);
    ASSERT_NE(outputs[0], nullptr);
    EXPECT_EQ(outputs[0]->toString(), "x");
    qvDestroyArray(outputs[0]);
    qvDestroyArray(input);
}

TEST(FevalPointerForm, ErrorsLeaveOutputsNull) {
    qvArray* outputs[1] = {reinterpret_cast<qvArray*>(0x1)};
    const tvsvDiagnosticPtr unknown = tvsvFEVAL_NoThrow("nothere", 1, outputs, 0, nullptr);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(outputs[0], nullptr);

    const qvArray* inputs[] = {nullptr};
    const tvsvDiagnosticPtr nullInput = tvsvFEVAL_NoThrow("vertcat", 1, outputs, 1, inputs);
    ASSERT_NE(nullInput, nullptr);
    EXPECT_EQ(nullInput->identifier(), "tvsv:feval:NullInput");
}

TEST(LocalScope, MarkingCountsValues) {
    const long before = tvsvLocalScopeValueCount();
    const qvArray value = qvArray::doubleScalar(1);
    tvsvMarkAsLocalScopeValue(&value);
    tvsvMarkAsLocalScopeValue(nullptr);
    EXPECT_EQ(tvsvLocalScopeValueCount(), before + 1);
}

} // namespace
