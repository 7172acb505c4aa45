/*
 * Checks two ways of calling a function by name. inCallFcnWithTrap turns a failure into a nonzero
 * status and keeps the error for inGetLastTrappedError until a success clears it, while
 * inFullFevalFcn throws tvsvIException. Functions supplied by a test are registered through
 * tvsvScopedHostFunction for the length of that test.
 */
#include <lustrin/interpreter.h>

#include <tv_services/exception.h>
#include <tv_services/hostfunctions.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Throws a plain standard exception, not tvsvIException, so the trap has to catch foreign
// exceptions as well.
std::vector<qvArray> failing(int, const std::vector<qvArray>&) {
    throw std::runtime_error("do_match failed");
}

TEST(CallFcnWithTrap, FailureIsAStatusNotAnException) {
    const tvsvScopedHostFunction doMatch("do_match", &failing);
    qvArray* input = qvCreateInt32Scalar(8);
    const qvArray* inputs[] = {input};
    qvArray* outputs[1] = {nullptr};
    int status = 0;
    // The assignment sits inside the macro so that the status can still be checked after it.
    EXPECT_NO_THROW(status = inCallFcnWithTrap("do_match", 1, outputs, 1, inputs));
    EXPECT_NE(status, 0);
    EXPECT_EQ(outputs[0], nullptr);
    ASSERT_NE(inGetLastTrappedError(), nullptr);
    EXPECT_NE(inGetLastTrappedError()->text().find("do_match failed"), std::string::npos);
    qvDestroyArray(input);
}

TEST(CallFcnWithTrap, SuccessGivesOutputsAndClearsTheError) {
    std::vector<qvArray> outputs;
    // This failure stores an error first; otherwise the null check below would not show that
    // success clears it.
    EXPECT_NE(inCallFcnWithTrap("noSuchFunction", 1, {}, outputs), 0);
    EXPECT_EQ(
        inCallFcnWithTrap("vertcat", 1, {qvArray::string("a"), qvArray::string("b")}, outputs), 0);
    EXPECT_EQ(inGetLastTrappedError(), nullptr);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].rows(), 2u);
}

TEST(CallFcnWithTrap, MissingOutputIsAFailure) {
    // Returns normally but with no outputs although one is requested, which must count as a
    // failure.
    const tvsvScopedHostFunction nothing(
        "do_match", [](int, const std::vector<qvArray>&) { return std::vector<qvArray>{}; });
    qvArray* outputs[1] = {nullptr};
    EXPECT_NE(inCallFcnWithTrap("do_match", 1, outputs, 0, nullptr), 0);
    EXPECT_EQ(outputs[0], nullptr);
}

TEST(FullFeval, FirstInputNamesTheFunction) {
    // Declared before the registration that captures it by reference, so it outlives the function.
    std::vector<qvArray> seen;
    const tvsvScopedHostFunction get("get", [&seen](int, const std::vector<qvArray>& args) {
        seen = args;
        return std::vector<qvArray>{qvArray::structScalar({"Name"})};
    });
    qvArray* name = qvCreateString("get");
    qvArray* object = qvCreateDoubleScalar(7);
    const qvArray* inputs[] = {name, object};
    qvArray* outputs[1] = {nullptr};
    EXPECT_EQ(inFullFevalFcn(1, outputs, 2, inputs), 0);
    ASSERT_NE(outputs[0], nullptr);
    EXPECT_TRUE(outputs[0]->isStruct());
    // Two inputs go in, but the first only names the function: "get" receives just the number 7.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].numberAt(0), 7);
    qvDestroyArray(outputs[0]);
    qvDestroyArray(name);
    qvDestroyArray(object);
}

TEST(FullFeval, ErrorsAreThrown) {
    qvArray* name = qvCreateString("noSuchFunction");
    const qvArray* inputs[] = {name};
    EXPECT_THROW(inFullFevalFcn(0, nullptr, 1, inputs), tvsvIException);
    // Without inputs there is no function name, which is also an error.
    EXPECT_THROW(inFullFevalFcn(0, nullptr, 0, nullptr), tvsvIException);
    EXPECT_THROW(inFullFevalFcn("noSuchFunction", 0, {}), tvsvIException);
    qvDestroyArray(name);
}

} // namespace
