#include <tv_services/exception.h>
#include <tv_services/feval.h>
#include <tv_services/hostfunctions.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

const double kInf = std::numeric_limits<double>::infinity();

tvsvFevalResult eval(const std::string& text, int nargout = 1) {
    return tvsvFEVAL_NoThrow("eval", nargout, {qvArray::string(text)});
}

struct NumberCase {
    const char* text;
    std::size_t rows;
    std::size_t cols;
    std::vector<double> values; // column order
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class EvalNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(EvalNumbers, GivesTheHostValue) {
    const NumberCase& c = GetParam();
    const tvsvFevalResult result = eval(c.text);
    ASSERT_TRUE(result.succeeded()) << result.diagnostic->text();
    ASSERT_EQ(result.outputs.size(), 1u);
    const qvArray& value = result.outputs[0];
    EXPECT_EQ(value.rows(), c.rows);
    EXPECT_EQ(value.cols(), c.cols);
    EXPECT_EQ(value.numbers(), c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EvalNumbers,
    ::testing::Values(NumberCase{"2^-4", 1, 1, {0.0625}}, NumberCase{"-2^2", 1, 1, {-4}},
                      NumberCase{"2^3^2", 1, 1, {64}}, NumberCase{"1+2*3", 1, 1, {7}},
                      NumberCase{"(1+2)*3", 1, 1, {9}}, NumberCase{"2*-3", 1, 1, {-6}},
                      NumberCase{"7/2 - 1", 1, 1, {2.5}}, NumberCase{"1e3 + .5", 1, 1, {1000.5}},
                      NumberCase{"1.5e-1", 1, 1, {0.15}}, NumberCase{"-Inf", 1, 1, {-kInf}},
                      NumberCase{"[1 2 3]", 1, 3, {1, 2, 3}},
                      NumberCase{"[1, 2, 3]", 1, 3, {1, 2, 3}}, NumberCase{"[1 -2]", 1, 2, {1, -2}},
                      NumberCase{"[1 - 2]", 1, 1, {-1}}, NumberCase{"[1 -2 + 3]", 1, 2, {1, 1}},
                      NumberCase{"[1;2]", 2, 1, {1, 2}},
                      NumberCase{"[1 2; 3 4]", 2, 2, {1, 3, 2, 4}}, NumberCase{"[]", 0, 0, {}},
                      NumberCase{"[1 2] * 2", 1, 2, {2, 4}},
                      NumberCase{"[1 2] .* [3 4]", 1, 2, {3, 8}},
                      NumberCase{"[1 2] * [3; 4]", 1, 1, {11}},
                      NumberCase{"2.^[1 2]", 1, 2, {2, 4}}, NumberCase{"1.*2", 1, 1, {2}},
                      NumberCase{"  5 ;", 1, 1, {5}}, NumberCase{"true + 1", 1, 1, {2}}));

TEST(Eval, NaNTextsAndLogicals) {
    EXPECT_TRUE(std::isnan(eval("NaN").outputs.at(0).numberAt(0)));
    const tvsvFevalResult text = eval("'it''s'");
    ASSERT_TRUE(text.succeeded());
    EXPECT_EQ(text.outputs[0].toString(), "it's");
    const tvsvFevalResult logical = eval("false");
    ASSERT_TRUE(logical.succeeded());
    EXPECT_TRUE(logical.outputs[0].isLogical());
    EXPECT_EQ(eval("['ab' 'cd']").outputs.at(0).toString(), "abcd");
    const tvsvFevalResult cells = eval("{'a', 1}");
    ASSERT_TRUE(cells.succeeded());
    EXPECT_TRUE(cells.outputs[0].isCell());
    EXPECT_EQ(cells.outputs[0].numel(), 2u);
}

TEST(Eval, EmptyTextGivesNoOutput) {
    const tvsvFevalResult result = eval("  ;; ", 0);
    ASSERT_TRUE(result.succeeded());
    EXPECT_TRUE(result.outputs.empty());
    EXPECT_EQ(eval("", 1).diagnostic->identifier(), "tvsv:feval:TooManyOutputs");
}

TEST(Eval, CallsRegisteredFunctionsWithEvaluatedArguments) {
    std::vector<qvArray> seen;
    const tvsvScopedHostFunction numerictype(
        "numerictype", [&seen](int, const std::vector<qvArray>& args) {
            seen = args;
            return std::vector<qvArray>{qvArray::string("made")};
        });
    const tvsvFevalResult result = eval("numerictype(1,16,2^-4)");
    ASSERT_TRUE(result.succeeded()) << result.diagnostic->text();
    EXPECT_EQ(result.outputs[0].toString(), "made");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].numberAt(0), 1);
    EXPECT_EQ(seen[1].numberAt(0), 16);
    EXPECT_EQ(seen[2].numberAt(0), 0.0625);
}

TEST(Eval, WholeTextCallGetsTheOutputCount) {
    const tvsvScopedHostFunction fileparts(
        "fileparts", [](int nargout, const std::vector<qvArray>&) {
            std::vector<qvArray> out{qvArray::string("dir"), qvArray::string("name"),
                                     qvArray::string(".m")};
            out.resize(static_cast<std::size_t>(std::max(nargout, 1)));
            return out;
        });
    const tvsvFevalResult result = eval("fileparts('dir/name.m')", 3);
    ASSERT_TRUE(result.succeeded()) << result.diagnostic->text();
    ASSERT_EQ(result.outputs.size(), 3u);
    EXPECT_EQ(result.outputs[2].toString(), ".m");
}

TEST(Eval, DottedNamesAndCallsWithoutParentheses) {
    const tvsvScopedHostFunction registry(
        "ZMK.TargetRegistry.getInstance", [](int, const std::vector<qvArray>& args) {
            return std::vector<qvArray>{qvArray::doubleScalar(static_cast<double>(args.size()))};
        });
    EXPECT_EQ(eval("ZMK.TargetRegistry.getInstance").outputs.at(0).numberAt(0), 0);
    EXPECT_EQ(eval("ZMK.TargetRegistry.getInstance('coder')").outputs.at(0).numberAt(0), 1);
    EXPECT_EQ(eval("ZMK.TargetRegistry.getInstance() + 1").outputs.at(0).numberAt(0), 1);
}

TEST(Eval, ErrorsOfCalledFunctionsPassThrough) {
    const tvsvScopedHostFunction failing(
        "failing", [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
            tvsvThrowMessage(tvsvMessageID("Ferrovane:vek", "DirFailed", {"x"}));
        });
    EXPECT_EQ(eval("1 + failing(2)").diagnostic->identifier(), "Ferrovane:vek:DirFailed");
}

struct ErrorCase {
    const char* text;
    const char* identifier;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class EvalErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(EvalErrors, AreDiagnostics) {
    const ErrorCase& c = GetParam();
    tvsvFevalResult result;
    ASSERT_NO_THROW(result = eval(c.text));
    ASSERT_FALSE(result.succeeded());
    EXPECT_EQ(result.diagnostic->identifier(), c.identifier) << result.diagnostic->text();
}

const char* const kInvalid = "tvsv:eval:InvalidExpression";

INSTANTIATE_TEST_SUITE_P(
    Cases, EvalErrors,
    ::testing::Values(ErrorCase{"1 +", kInvalid}, ErrorCase{"(1", kInvalid},
                      ErrorCase{"1)", kInvalid}, ErrorCase{"[1 2", kInvalid},
                      ErrorCase{"'open", kInvalid}, ErrorCase{"1 2", kInvalid},
                      ErrorCase{"2 $ 3", kInvalid}, ErrorCase{"1e", kInvalid},
                      ErrorCase{"1.2.3", kInvalid}, ErrorCase{"f(1,)", kInvalid},
                      ErrorCase{"[,1]", kInvalid},
                      ErrorCase{"noSuchThing", "tvsv:eval:UndefinedIdentifier"},
                      ErrorCase{"noSuchThing(1)", "tvsv:eval:UndefinedIdentifier"},
                      ErrorCase{"[1 2] + [1 2 3]", "tvsv:eval:SizeMismatch"},
                      ErrorCase{"[1 2] * [3 4]", "tvsv:eval:SizeMismatch"},
                      ErrorCase{"[1 2]^2", "tvsv:eval:SizeMismatch"},
                      ErrorCase{"{1} + 1", "tvsv:eval:NotNumeric"},
                      ErrorCase{"[1 2; 3]", "tvsv:vertcat:DimensionMismatch"}));

TEST(Eval, DeepNestingIsAnErrorNotACrash) {
    std::string sum = "1";
    for (int i = 0; i < 5000; ++i) {
        sum += "+1";
    }
    const std::vector<std::string> texts = {
        std::string(100000, '(') + "1" + std::string(100000, ')'), // parentheses
        std::string(100000, '-') + "1",                            // unary signs
        "2^" + std::string(100000, '-') + "1",                     // signs of a power
        sum,                                                       // a long chain
    };
    for (const std::string& text : texts) {
        const tvsvFevalResult result = eval(text);
        ASSERT_FALSE(result.succeeded());
        EXPECT_EQ(result.diagnostic->identifier(), kInvalid);
    }
}

TEST(Eval, InputMustBeText) {
    EXPECT_EQ(tvsvFEVAL_NoThrow("eval", 1, {qvArray::doubleScalar(1)}).diagnostic->identifier(),
              "tvsv:eval:NotText");
    EXPECT_EQ(tvsvFEVAL_NoThrow("eval", 1, {}).diagnostic->identifier(), "tvsv:NotEnoughInputs");
}

} // namespace
