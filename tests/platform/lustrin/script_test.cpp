/*
 * Feeds short script texts to the interpreter and checks the workspace, the outputs or the
 * diagnostic that comes back. Each text run as a script gets a fresh workspace. A syntax error is
 * identified directly, while a failing statement is reported as ErrorInStatement with the actual
 * reason as its first cause. The later tests install a small object system made of lambdas over
 * Thing, a counted object with a property map, so that construction, properties and methods can be
 * tried from script text.
 */
#include <lustrin/script.h>

#include <lustrin/scripterrors.h>
#include <tv_services/exception.h>
#include <tv_services/feval.h>
#include <tv_services/hostfunctions.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

namespace errors = lustrin::errors;

// The identifier of the diagnostic that caused a failed statement.
std::string causeOf(const tvsvIException& error) {
    // A diagnostic without causes answers its own identifier, so front is not called on an empty
    // list.
    const tvsvDiagnosticImpl& diagnostic = error.diagnostic();
    return diagnostic.causes().empty() ? diagnostic.identifier()
                                       : diagnostic.causes().front().identifier();
}

// The workspace comes back only if the whole text ran; otherwise the exception passes through to
// the caller.
inWorkspace run(const std::string& source) {
    inWorkspace workspace;
    inRunScript(source, workspace, "test_script");
    return workspace;
}

// Runs the text expecting a failure; answers the diagnostic.
tvsvDiagnosticImpl failure(const std::string& source) {
    try {
        run(source);
    } catch (const tvsvIException& error) {
        // Returned by value, since the exception object ends with this handler.
        return error.diagnostic();
    }
    // ADD_FAILURE records the failure and carries on, as this function must return a value. The
    // identifier "none" then fails the caller's own checks too, instead of crashing them.
    ADD_FAILURE() << "no failure for: " << source;
    return tvsvDiagnosticImpl(tvsvMessageID::fromIdentifier("none"));
}

struct NumberCase {
    const char* text;
    double value;
};

TEST(ScriptNumbers, EveryFormReadsAsItsDouble) {
    // Besides plain digits, the forms cover a missing leading digit, both cases of the exponent
    // letter, a signed exponent, parentheses and a sign separated from its number by a space.
    const NumberCase cases[] = {
        {"7", 7},
        {"-2", -2},
        {"1.5e3", 1500},
        {"2E-2", 0.02},
        {".5", 0.5},
        {"-.25", -0.25},
        {"+3", 3},
        {"1e+2", 100},
        {"(4)", 4},
        {"- 6", -6},
        {"Inf", std::numeric_limits<double>::infinity()},
        {"-Inf", -std::numeric_limits<double>::infinity()},
    };
    for (const NumberCase& c : cases) {
        inWorkspace const workspace = run(std::string("x = ") + c.text + ";");
        const qvArray& x = workspace.at("x");
        ASSERT_TRUE(x.isDouble() && x.isScalar()) << c.text;
        // The comparison is exact, so reading 2E-2 must give the very double that the compiler
        // makes of 0.02.
        EXPECT_EQ(x.numberAt(0), c.value) << c.text;
    }
    // Kept out of the table because NaN is unequal to itself and would fail the comparison there.
    EXPECT_TRUE(std::isnan(run("x = NaN;").at("x").numberAt(0)));
}

TEST(ScriptValues, LogicalsTextsAndArrays) {
    // Inside quotes a doubled quote stands for one, so 'it''s' has four characters. In brackets
    // both a comma and a space separate elements, and the minus in [1, -2 3] is a sign, giving
    // three numbers. Empty brackets make a double array and empty braces a cell.
    inWorkspace const w = run("t = true; f = false;\n"
                              "s = 'it''s';\n"
                              "e = '';\n"
                              "m = [1 2; 3 4];\n"
                              "r = [1, -2 3];\n"
                              "c = ['ab' 'c'];\n"
                              "z = [];\n"
                              "k = {1, 'a'; 2, {}};\n"
                              "n = {};\n");
    EXPECT_TRUE(w.at("t").isLogical() && w.at("t").firstLogical());
    EXPECT_TRUE(w.at("f").isLogical() && !w.at("f").firstLogical());
    EXPECT_EQ(w.at("s").toString(), "it's");
    EXPECT_TRUE(w.at("e").isChar() && w.at("e").isEmpty());
    const qvArray& m = w.at("m");
    ASSERT_EQ(m.rows(), 2u);
    ASSERT_EQ(m.cols(), 2u);
    // Numbers are stored column by column: the rows 1 2 and 3 4 become 1, 3, 2, 4.
    EXPECT_EQ(m.numbers(), (std::vector<double>{1, 3, 2, 4}));
    EXPECT_EQ(w.at("r").numbers(), (std::vector<double>{1, -2, 3}));
    EXPECT_EQ(w.at("c").toString(), "abc");
    EXPECT_TRUE(w.at("z").isDouble() && w.at("z").isEmpty());
    const qvArray& k = w.at("k");
    ASSERT_TRUE(k.isCell());
    ASSERT_EQ(k.rows(), 2u);
    ASSERT_EQ(k.cols(), 2u);
    // Cells follow the same column order: 0 is 1, 1 is 2, 2 is 'a' and 3 is the empty cell.
    EXPECT_EQ(k.cellAt(2).toString(), "a");
    EXPECT_TRUE(k.cellAt(3).isCell() && k.cellAt(3).isEmpty());
    EXPECT_TRUE(w.at("n").isCell() && w.at("n").isEmpty());
}

TEST(ScriptValues, CommentsContinuationsAndIndexing) {
    // The quote inside the comment after 'b' must not open a text, and the cell must go on to the
    // next line. The dots likewise continue v on its second line and drop the rest of the first.
    inWorkspace const w = run("% a comment line\n"
                              "%{\n"
                              "x = 'never';\n"
                              "%}\n"
                              "v = [10 ... the rest of the line is a comment\n"
                              "     20 30]; % and here too\n"
                              "c = {'a', 'b' % no text here: 'x\n"
                              "     };\n"
                              "a = v(2); b = c{2}; d = c(1);\n");
    // The assignment to x stands inside the block comment, so the name must not exist at all.
    EXPECT_EQ(w.count("x"), 0u);
    EXPECT_EQ(w.at("v").numbers(), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(w.at("c").numel(), 2u);
    // Script indices count from 1, so v(2) is 20. Braces take the content of a cell, as in c{2},
    // while parentheses, as in c(1), give a smaller cell.
    EXPECT_EQ(w.at("a").numberAt(0), 20);
    EXPECT_EQ(w.at("b").toString(), "b");
    EXPECT_TRUE(w.at("d").isCell());
}

TEST(ScriptValues, StructureFieldsAndCellsGrowOnAssignment) {
    // Each assignment creates the containers on its path. Setting r{2} on a missing name makes a
    // 1-by-2 cell with an empty first element, and v(3) = 5 fills the two skipped numbers with 0.
    inWorkspace const w = run("s.a.b = 1;\n"
                              "s.name = 'n';\n"
                              "r{2}.LibraryName = 'lib';\n"
                              "r{2}.HeaderInfos{1}.ReservedIds = {'x', 'y'};\n"
                              "q = s.a.b;\n"
                              "v(3) = 5;\n");
    const qvArray& s = w.at("s");
    ASSERT_TRUE(s.isStruct());
    EXPECT_EQ(s.field(0, "a")->field(0, "b")->numberAt(0), 1);
    EXPECT_EQ(s.field(0, "name")->toString(), "n");
    const qvArray& r = w.at("r");
    ASSERT_TRUE(r.isCell());
    EXPECT_EQ(r.rows(), 1u);
    EXPECT_EQ(r.cols(), 2u);
    EXPECT_TRUE(r.cellAt(0).isEmpty());
    // The C++ accessors count from 0, so cellAt(1) is r{2} in the script.
    EXPECT_EQ(r.cellAt(1).field(0, "LibraryName")->toString(), "lib");
    const qvArray& ids = r.cellAt(1).field(0, "HeaderInfos")->cellAt(0);
    EXPECT_EQ(ids.field(0, "ReservedIds")->cellAt(1).toString(), "y");
    EXPECT_EQ(w.at("q").numberAt(0), 1);
    EXPECT_EQ(w.at("v").numbers(), (std::vector<double>{0, 0, 5}));
}

// The line is the one the diagnostic must name, and the detail is a fragment to be found in its
// text, not the whole message.
struct SyntaxCase {
    const char* source;
    int line;
    const char* detail;
};

TEST(ScriptSyntax, ASyntaxErrorNamesItsLine) {
    const SyntaxCase cases[] = {
        {"x = 1;\ny = 'open;\n", 2, "not terminated"},
        {"x = 1;\n\nif x\nend\n", 3, "'if'"},
        {"x = [1 2;\n", 2, "not closed"},
        {"x = 1 + 2;\n", 1, "'+'"},
        {"x = a';\n", 1, "transpose"},
        {"x = 1e;\n", 1, "exponent"},
        {"x = 3 = 4;\n", 1, "'='"},
        {"x = @f;\n", 1, "'@'"},
        {"f(1) (\n", 1, "expected"},
        {"1 = x;\n", 1, "left side"},
    };
    // Deep nesting is refused before it could exhaust the stack.
    std::string const deep =
        "x = " + std::string(100000, '(') + "1" + std::string(100000, ')') + ";";
    EXPECT_NE(failure(deep).text().find("nested too deeply"), std::string::npos);
    // Repeated signs nest like parentheses and must meet the same limit.
    EXPECT_NE(failure("x = " + std::string(100000, '-') + "1;").text().find("nested too deeply"),
              std::string::npos);
    // These braces are never closed, so the depth limit has to answer before the missing end is
    // noticed.
    EXPECT_NE(failure("x = " + std::string(100000, '{') + ";").text().find("nested too deeply"),
              std::string::npos);
    // Builds s.f.f and so on with 100000 fields: a long path on the left side of an assignment is
    // limited as well.
    std::string chain = "s";
    for (int i = 0; i < 100000; ++i) {
        chain += ".f";
    }
    EXPECT_NE(failure(chain + " = 1;").text().find("nested too deeply"), std::string::npos);
    for (const SyntaxCase& c : cases) {
        tvsvDiagnosticImpl const diagnostic = failure(c.source);
        EXPECT_EQ(diagnostic.identifier(), errors::SyntaxError) << c.source;
        // Checked with ASSERT because the next line reads the second argument, which holds the
        // line number as text.
        ASSERT_EQ(diagnostic.arguments().size(), 3u) << c.source;
        EXPECT_EQ(diagnostic.arguments()[1].text(), std::to_string(c.line)) << c.source;
        EXPECT_NE(diagnostic.text().find(c.detail), std::string::npos)
            << c.source << " gave " << diagnostic.text();
    }
}

TEST(ScriptErrors, ARunningStatementFailsWithItsLineAndCause) {
    // Every source has a valid first statement and fails in the second, so the line checked below
    // is "2" throughout. With one element in c, index 3 is out of bounds, while 0 is a bad index
    // in itself, since counting starts at 1.
    struct Case {
        const char* source;
        const char* cause;
    } const cases[] = {
        {"x = 1;\ny = undefinedThing;\n", errors::UndefinedName},
        {"s.a = 1;\ny = s.b;\n", errors::NonExistentField},
        {"c = {1};\ny = c{3};\n", errors::IndexOutOfBounds},
        {"c = {1};\ny = c{0};\n", errors::BadIndex},
        {"x = 1;\ny = x{1};\n", errors::BadSubscript},
        {"x = 1;\ny = [[1 2]; [1 2 3]];\n", errors::Concatenation},
        {"x = 1;\ny = -{1};\n", errors::BadSubscript},
    };
    for (const Case& c : cases) {
        tvsvDiagnosticImpl const diagnostic = failure(c.source);
        EXPECT_EQ(diagnostic.identifier(), errors::ErrorInStatement) << c.source;
        // Stops the test here if there are no causes, as front on an empty list is undefined.
        ASSERT_FALSE(diagnostic.causes().empty()) << c.source;
        EXPECT_EQ(diagnostic.causes().front().identifier(), c.cause) << c.source;
        EXPECT_EQ(diagnostic.arguments()[1].text(), "2") << c.source;
    }
}

TEST(ScriptFunctions, HostFunctionsAreCalledByName) {
    // Doubles its first input, so twice(4) gives 8; at() throws if the script passes nothing.
    // vertcat, called in the same text, is not registered by this test.
    tvsvScopedHostFunction const twice("twice", [](int, const std::vector<qvArray>& args) {
        return std::vector<qvArray>{qvArray::doubleScalar(2 * args.at(0).numberAt(0))};
    });
    inWorkspace const w = run("y = twice(4);\nz = vertcat('a', 'b');\n");
    EXPECT_EQ(w.at("y").numberAt(0), 8);
    EXPECT_EQ(w.at("z").rows(), 2u);
}

TEST(ScriptFunctions, AFunctionFileAnswersItsOutput) {
    // A comment may come before the function line, blank lines may follow it, and both the
    // parentheses and the closing 'end' may be left out.
    std::vector<qvArray> const out =
        inRunFunction("% the table\nfunction hLib = my_table\n\n\nhLib = {'x'};\n", {}, 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].cellAt(0).toString(), "x");
    std::vector<qvArray> const withInput =
        inRunFunction("function y = f(a, b)\ny = {b, a};\nend\n",
                      {qvArray::doubleScalar(1), qvArray::doubleScalar(2)}, 1);
    // The function answers {b, a}, so the first cell holds the second input, 2; inputs are bound
    // by position.
    EXPECT_EQ(withInput.at(0).cellAt(0).numberAt(0), 2);
}

TEST(ScriptFunctions, FunctionFileFailuresAreDiagnostics) {
    auto identifierOf = [](const std::string& source, std::vector<qvArray> inputs) {
        try {
            inRunFunction(source, inputs, 1, "f");
        } catch (const tvsvIException& error) {
            return error.identifier();
        }
        // Reached when nothing was thrown; this text matches no identifier, so the comparison
        // fails and shows why.
        return std::string("no failure");
    };
    // The output y is declared but never set by the body.
    EXPECT_EQ(identifierOf("function y = f\nx = 1;\n", {}), errors::OutputNotAssigned);
    // One declared input receives two values.
    EXPECT_EQ(identifierOf("function y = f(a)\ny = a;\n",
                           {qvArray::doubleScalar(1), qvArray::doubleScalar(2)}),
              errors::TooManyInputs);
    // After the closing 'end' of the function no further statement may follow.
    EXPECT_EQ(identifierOf("function y = f\ny = 1;\nend\nz = 2;\n", {}), errors::SyntaxError);
}

TEST(ScriptFunctions, OtherLibrariesRunFunctionTextsThroughTheHost) {
    // The interpreter is reached by a host function name here, with the function text as first
    // input and a file name as second.
    std::vector<qvArray> const out =
        tvsvFEVAL(inRunFunctionTextName, 1,
                  {qvArray::string("function t = table_file\nt = 'made';\n"),
                   qvArray::string("table_file.m")});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].toString(), "made");
    // The unterminated quote makes the text fail; this call form returns the diagnostic instead of
    // throwing, and the file name must appear in its full text.
    tvsvFevalResult const bad =
        tvsvFEVAL_NoThrow(inRunFunctionTextName, 1,
                          {qvArray::string("function t = f\nt = ';\n"), qvArray::string("f.m")});
    ASSERT_FALSE(bad.succeeded());
    EXPECT_NE(bad.diagnostic->fullText().find("f.m"), std::string::npos);
    // A single number in place of the two texts must be refused as well.
    EXPECT_FALSE(
        tvsvFEVAL_NoThrow(inRunFunctionTextName, 1, {qvArray::doubleScalar(1)}).succeeded());
}

// --- Objects, through an object system of the test's own -------------------

class Thing : public qvCountedObject {
public:
    explicit Thing(std::string className) : m_className(std::move(className)) {}
    // The pointer refers to the member string, so it is valid only as long as the object lives.
    const char* className() const override { return m_className.c_str(); }
    // The keys are the complete set of properties: the lambdas below treat a name that is not in
    // the map as unknown.
    std::map<std::string, qvArray> properties;

private:
    std::string m_className;
};

// Gives access to the object itself, not to a copy, even through a const array. The cast is
// unchecked, so the array must hold a Thing, as the ones from makeThing do.
Thing& thingOf(const qvArray& object) {
    return *static_cast<Thing*>(object.objectAt(0));
}

// Because it never returns, callers need no return statement after it. The prefix keeps these
// identifiers apart from the interpreter's own.
[[noreturn]] void fakeError(const std::string& what) {
    tvsvThrowMessage(tvsvMessageID::fromIdentifier("fake:objects:" + what));
}

qvArray makeThing(const std::string& className) {
    auto* thing = new Thing(className);
    thing->properties["Name"] = qvArray::string("");
    // Only pkg.Thing gets an inner object, and that one is a pkg.Part, so the recursion ends after
    // one level.
    if (className == "pkg.Thing") {
        thing->properties["Inner"] = makeThing("pkg.Part");
    }
    return qvArray::objectScalar(qvObjectRef(thing));
}

// "pkg.Thing" (properties Name and Inner, methods greet(x) and declared)
// and "pkg.Part" (property Name).
inObjectSystem fakeObjects() {
    inObjectSystem objects;
    objects.isClass = [](const std::string& name) {
        return name == "pkg.Thing" || name == "pkg.Part";
    };
    objects.construct = [](const std::string& name, const std::vector<qvArray>& inputs) {
        qvArray made = makeThing(name);
        // Zero or one input is accepted; a single input replaces the empty Name.
        if (inputs.size() > 1) {
            fakeError("WrongNumberOfInputs");
        }
        if (inputs.size() == 1) {
            thingOf(made).properties["Name"] = inputs[0];
        }
        return made;
    };
    objects.hasProperty = [](const qvArray& object, const std::string& name) {
        return thingOf(object).properties.count(name) != 0;
    };
    // "declared" is reported as a method although callMethod refuses to run it: this models a
    // method that a class announces without a body.
    objects.hasMethod = [](const qvArray& object, const std::string& name) {
        return std::string(object.className()) == "pkg.Thing" &&
               (name == "greet" || name == "declared");
    };
    objects.getProperty = [](const qvArray& object, const std::string& name) {
        auto& properties = thingOf(object).properties;
        // Tested first because indexing a map inserts a missing key, which would create the
        // property.
        if (properties.count(name) == 0) {
            fakeError("UnknownProperty");
        }
        return properties[name];
    };
    objects.setProperty = [](const qvArray& object, const std::string& name, const qvArray& value) {
        auto& properties = thingOf(object).properties;
        // The same test keeps an assignment from adding a property that the class does not have.
        if (properties.count(name) == 0) {
            fakeError("UnknownProperty");
        }
        properties[name] = value;
    };
    objects.callMethod = [](const std::string& name, const std::vector<qvArray>& inputs, int) {
        if (name == "declared") {
            fakeError("NoImplementation");
        }
        // The object itself is the first input, so greet with one argument arrives as two inputs.
        if (inputs.size() != 2) {
            fakeError("WrongNumberOfInputs");
        }
        std::string const text = "hello " + inputs[1].toString() + " from " +
                                 thingOf(inputs[0]).properties["Name"].toString();
        return std::vector<qvArray>{qvArray::string(text)};
    };
    // The class name is ignored: whichever class is asked, "make" gives a new pkg.Part.
    objects.callStaticMethod = [](const std::string&, const std::string& name,
                                  const std::vector<qvArray>&, int) {
        if (name != "make") {
            fakeError("UnknownMethod");
        }
        return std::vector<qvArray>{makeThing("pkg.Part")};
    };
    return objects;
}

class ScriptObjects : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so the object system is installed
    // before the body runs and a fresh one serves every test.
    inScopedObjectSystem m_objects{fakeObjects()};
};

TEST_F(ScriptObjects, ConstructionPropertiesAndChainedAssignment) {
    // A class name alone, as in pkg.Part, constructs an object just as the call form does. The
    // chained assignment has to reach the object held in Inner, and the last line goes through the
    // static method.
    inWorkspace const w = run("t = pkg.Thing('first');\n"
                              "t.Inner.Name = 'f';\n"
                              "p = pkg.Part;\n"
                              "p.Name = 'part';\n"
                              "n = t.Inner.Name;\n"
                              "m = pkg.Thing.make();\n");
    Thing& t = thingOf(w.at("t"));
    EXPECT_EQ(t.properties["Name"].toString(), "first");
    EXPECT_EQ(thingOf(t.properties["Inner"]).properties["Name"].toString(), "f");
    EXPECT_EQ(thingOf(w.at("p")).properties["Name"].toString(), "part");
    EXPECT_EQ(w.at("n").toString(), "f");
    EXPECT_EQ(w.at("m").className(), "pkg.Part");
}

TEST_F(ScriptObjects, MethodsInDotAndFunctionForm) {
    // Both spellings must reach callMethod with the same inputs, the object first and then the
    // text.
    inWorkspace const w = run("t = pkg.Thing('me');\n"
                              "a = t.greet('you');\n"
                              "b = greet(t, 'them');\n");
    EXPECT_EQ(w.at("a").toString(), "hello you from me");
    EXPECT_EQ(w.at("b").toString(), "hello them from me");
}

TEST_F(ScriptObjects, UnknownMembersAndWrongCountsAreTheObjectSystemsDiagnostics) {
    // Most causes must arrive unchanged from the object system. Two come from the interpreter
    // itself: an unknown class is an undefined name, and braces on an object are a bad subscript.
    struct Case {
        const char* source;
        const char* cause;
    } const cases[] = {
        {"t = pkg.Thing;\nx = t.Missing;\n", "fake:objects:UnknownProperty"},
        {"t = pkg.Thing;\nt.Missing = 1;\n", "fake:objects:UnknownProperty"},
        {"t = pkg.Thing;\nx = t.greet('a', 'b');\n", "fake:objects:WrongNumberOfInputs"},
        {"t = pkg.Thing;\nt = pkg.Thing(1, 2);\n", "fake:objects:WrongNumberOfInputs"},
        {"t = pkg.Thing;\nt.declared();\n", "fake:objects:NoImplementation"},
        {"t = pkg.Thing;\nx = pkg.Nothing;\n", errors::UndefinedName},
        {"t = pkg.Thing;\nx = pkg.Thing.unknown();\n", "fake:objects:UnknownMethod"},
        {"t = pkg.Thing;\nx = t{1};\n", errors::BadSubscript},
    };
    for (const Case& c : cases) {
        tvsvDiagnosticImpl const diagnostic = failure(c.source);
        EXPECT_EQ(diagnostic.identifier(), errors::ErrorInStatement) << c.source;
        ASSERT_FALSE(diagnostic.causes().empty()) << c.source;
        EXPECT_EQ(diagnostic.causes().front().identifier(), c.cause) << c.source;
    }
}

TEST_F(ScriptObjects, AHostBodyServesOnlyAMethodTheClassDeclares) {
    // This body answers the number of its inputs. The object counts as one, so t.declared(1, 2)
    // gives 3 and declared(t) gives 1.
    inRegisterHostMethod("pkg.Thing", "declared", [](const std::vector<qvArray>& inputs, int) {
        return std::vector<qvArray>{qvArray::doubleScalar(static_cast<double>(inputs.size()))};
    });
    // hasMethod denies "declared" for pkg.Part, so this body must not run; its -1 would be
    // returned instead of the error expected below.
    inRegisterHostMethod("pkg.Part", "declared", [](const std::vector<qvArray>&, int) {
        return std::vector<qvArray>{qvArray::doubleScalar(-1)};
    });
    inWorkspace const w = run("t = pkg.Thing;\n"
                              "a = t.declared(1, 2);\n"
                              "b = declared(t);\n");
    EXPECT_EQ(w.at("a").numberAt(0), 3);
    EXPECT_EQ(w.at("b").numberAt(0), 1);
    // The part's class declares no such method: the object system answers.
    EXPECT_EQ(causeOf(tvsvIException(failure("p = pkg.Part;\nx = p.declared(1);\n"))),
              "fake:objects:NoImplementation");
    // The registration is not bound to a scope object, so it is reset by hand; a body left here
    // could answer where another test expects NoImplementation.
    inRegisterHostMethod("pkg.Thing", "declared", nullptr);
}

} // namespace
