// Scripts reach the classes of the object system through the interpreter:
// exactly the registered members, with the object system's diagnostics.
#include "testclasses.h"

#include <ivra/coserrors.h>

#include <lustrin/script.h>
#include <tv_services/exception.h>

namespace {

class ScriptedObjects : public ivra_test::LeakCheck {};

// Runs the source in a workspace of its own and gives the complete message, or a fixed text when
// the script ends normally. Only tvsvIException is caught, so any other exception fails the test.
std::string failureText(const std::string& source) {
    inWorkspace workspace;
    try {
        inRunScript(source, workspace);
    } catch (const tvsvIException& error) {
        return error.diagnostic().fullText();
    }
    return "no failure";
}

// An error raised by the object system may arrive as the cause of the interpreter's own error. The
// first cause's identifier is therefore preferred, and the outer one is used when there are no
// causes.
std::string causeOf(const std::string& source) {
    inWorkspace workspace;
    try {
        inRunScript(source, workspace);
    } catch (const tvsvIException& error) {
        const tvsvDiagnosticImpl& diagnostic = error.diagnostic();
        return diagnostic.causes().empty() ? diagnostic.identifier()
                                           : diagnostic.causes().front().identifier();
    }
    return "no failure";
}

TEST_F(ScriptedObjects, AScriptConstructsReadsWritesAndCalls) {
    inWorkspace workspace;
    inRunScript("c = Test.Counter(3);\nv = c.Value;\n", workspace);
    EXPECT_EQ(workspace.at("v").numberAt(0), 3);
    // Drops the variables of the first script, so the second one starts without its object or its
    // v.
    workspace.clear();
    inRunScript("c = Test.BigCounter;\n"
                "c.Value = 4;\n"
                "c.Label = 'hidden but writable';\n"
                "a = c.add(3);\n"
                "b = add(c, 5);\n"
                "v = c.Value;\n",
                workspace);
    // Each addition adds to the counter.
    EXPECT_EQ(workspace.at("a").numberAt(0), 7);
    EXPECT_EQ(workspace.at("b").numberAt(0), 12);
    EXPECT_EQ(workspace.at("v").numberAt(0), 12);
    EXPECT_EQ(workspace.at("c").className(), "Test.BigCounter");
}

// The first six scripts fail inside the object system and must keep its identifiers. An unknown
// class name is different: the interpreter cannot resolve it at all, so its own error is expected,
// with the full dotted name quoted in the text. In c.add(1, 2) the object is passed along with two
// numbers, which is one input too many for add.
TEST_F(ScriptedObjects, UnknownOrMisusedMembersGiveTheObjectSystemsDiagnostics) {
    using namespace ivra::errors;
    EXPECT_EQ(causeOf("c = Test.Counter;\nx = c.Colour;\n"), UnknownProperty);
    EXPECT_EQ(causeOf("c = Test.Counter;\nc.Total = 1;\n"), ReadOnlyProperty);
    EXPECT_EQ(causeOf("c = Test.Counter;\nx = c.add(1, 2);\n"), WrongNumberOfInputs);
    EXPECT_EQ(causeOf("c = Test.Counter;\nx = c.add(c);\n"), WrongInputClass);
    EXPECT_EQ(causeOf("c = Test.Counter(1, 2);\n"), WrongNumberOfInputs);
    EXPECT_EQ(causeOf("c = Test.Counter;\nc.describe();\n"), NoImplementation);
    EXPECT_EQ(causeOf("c = Test.NoSuchClass;\n"), "lustrin:script:UndefinedFunctionOrVariable");
    EXPECT_NE(failureText("c = Test.NoSuchClass;\n").find("'Test.NoSuchClass'"), std::string::npos);
}

} // namespace
