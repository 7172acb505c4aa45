/*
 * Runs the cast, retype and replace helpers of VekTools on small expression trees and checks the
 * resulting nodes, their types and the printed code. The first fixture supplies types and variable
 * reads. The second builds on it with a call g(a) whose argument is converted, and with two lists
 * that receive copies which no statement can hold. The third installs an operator entry that logs
 * the queries put to it, so a test can see what was asked as well as what changed. Printed text
 * depends on variable and temporary names, so loops that reuse names inside one printed body
 * rebuild the fixture between cases with TearDown and then SetUp.
 */
#include "vek_utils/vektools.h"

#include "base/vekcontroltestsupport.h"
#include "facade/corevekfacade.h"
#include "platform/ondo/irfixture.h"

#include <ondo/assert.h>
#include <ondo/exprtools.h>
#include <ondo/mempool.h>
#include <ondo/moxtags.h>
#include <ondo/typetools.h>
#include <ondo/vekcontrolhost.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using CG::Expr;
using CG::Type;
using ZMK_CORE::VekTools;

class VekToolsCastsTest : public ondo_test::IrTest {
protected:
    // A binary-point type: fixpt(true, 16, -4) is a signed 16-bit integer in storage whose steps
    // are 2^-4, so a stored 24 means 1.5. With exponent 0 the value equals the stored integer.
    Type* fixpt(bool isSigned, int wordLength, int exponent) {
        return types->fixptTypeBinptScaling(isSigned, wordLength, exponent);
    }
    Type* int16() { return types->integerType(16, true); }
    Type* int32() { return types->integerType(32, true); }

    // The exact name is kept even when a test uses it again, which lets every row of
    // ValuesPassedByValue print its argument as "a".
    Expr* read(Type* type, const char* name) {
        return nodes->varExpr(CG::VarFactory(f->localScope()).createVarWithExactName(type, name));
    }

    // Only the overflow mode is set; the other modes stay as the default constructor leaves them.
    CG::MathModes overflow(CG::OverflowMode mode) {
        CG::MathModes modes;
        modes.overflow = mode;
        return modes;
    }

    static std::string text(const CG::Node* node) {
        // Tests pass the result of outData() here, so a missing node shows up as the text "null"
        // in a failed comparison.
        return node != nullptr ? CG::IRPrinter::toString(node) : "null";
    }
};

TEST_F(VekToolsCastsTest, CastThroughStoredBaseReinterpretsAroundTheStoredCast) {
    Expr* same = read(int16(), "a");
    // With equal types the very same node comes back, so no cast is wrapped around it.
    EXPECT_EQ(VekTools::castThroughStoredBase(int16(), int16(), same, nodes.get()), same);

    Expr* widen = read(int16(), "b");
    // Neither side has a scaling here, so a single cast directly on the read is enough.
    Expr* cast = VekTools::castThroughStoredBase(int16(), int32(), widen, nodes.get());
    ASSERT_TRUE(CG::CastExpr::isa(cast));
    EXPECT_EQ(cast->inData(0), widen);
    EXPECT_TRUE(cg_type_equals_type_structural(cast->type(), int32()));

    Type* scaled = fixpt(true, 16, -4);
    Expr* value = read(scaled, "c");
    // A plain cast from fixed point would convert the real-world value. Going through the stored
    // integer carries the raw bits instead: a stored 24 at scaling 2^-4 arrives as 24, not as 1.
    Expr* converted = VekTools::castThroughStoredBase(scaled, int32(), value, nodes.get());
    // strip to the stored int16, then the cast to int32; no final strip
    ASSERT_TRUE(CG::CastExpr::isa(converted));
    ASSERT_TRUE(CG::StripExpr::isa(converted->inData(0)));
    EXPECT_EQ(converted->inData(0)->inData(0), value);
    EXPECT_TRUE(cg_type_equals_type_structural(converted->inData(0)->type(), int16()));

    // The mirror case: the cast works on integers first, and the strip outside it then gives the
    // result the fixed-point type without changing the stored value. The cast is therefore the
    // inner node and the strip the outer one.
    Expr* back = VekTools::castThroughStoredBase(int32(), scaled, read(int32(), "d"), nodes.get());
    ASSERT_TRUE(CG::StripExpr::isa(back)) << "reinterpreted to the fixed-point target";
    EXPECT_EQ(back->type(), scaled);
    EXPECT_TRUE(CG::CastExpr::isa(back->inData(0)));
}

TEST_F(VekToolsCastsTest, AssignConvertedDereferencesAPointerSource) {
    CG::Var* p =
        CG::VarFactory(f->localScope()).createVarWithExactName(types->pointerType(int32()), "p");
    Expr* target = read(int16(), "t");
    // The source type is a pointer and the target a plain value, so the right side has to become
    // (int16_T)*p. The dereference sits inside the cast, because it is the int32 pointee that is
    // converted, not the pointer.
    CG::AssignExpr* assign = VekTools::assignConverted(int16(), types->pointerType(int32()), target,
                                                       nodes->varExpr(p), nodes.get(), true);
    EXPECT_EQ(assign->type(), int16());
    EXPECT_EQ(assign->inData(0), target);
    ASSERT_TRUE(CG::CastExpr::isa(assign->inData(1)));
    EXPECT_TRUE(CG::DerefExpr::isa(assign->inData(1)->inData(0)));
}

TEST_F(VekToolsCastsTest, TypeDifference) {
    Type* complex16 = types->complexType(int16());
    Type* complexLow16 = cg_type_complex_low_create(ctx, int16());
    Type* m16 = types->staticMatrixType(int16(), {3, 4});
    Type* m32 = types->staticMatrixType(int32(), {3, 4});
    struct Case {
        const char* what;
        Type* oldType;
        Type* newType;
        // Null stands for "nothing to report". That covers equal types and also the pairing of a
        // scalar with a matrix, so a null answer does not prove that the two types are equal.
        Type* expected;
    } const cases[] = {
        {"equal scalars", int16(), int16(), nullptr},
        {"different scalars", int16(), int32(), int32()},
        {"complex forms differ", complex16, complexLow16, complexLow16},
        {"complex bases differ", complex16, types->complexType(int32()),
         types->complexType(int32())},
        {"equal complex", complex16, types->complexType(int16()), nullptr},
        {"equal matrices", m16, types->staticMatrixType(int16(), {3, 4}), nullptr},
        {"scalar and matrix", int16(), m16, nullptr},
    };
    for (const Case& c : cases) {
        // Compares by pointer. This works because types are interned: asking the factory again for
        // the complex int32 type yields the object that typeDifference is expected to return.
        EXPECT_EQ(VekTools::typeDifference(c.oldType, c.newType), c.expected) << c.what;
    }
    Type* matrixDifference = VekTools::typeDifference(m16, m32);
    ASSERT_NE(matrixDifference, nullptr);
    // For matrices only structural equality is required, so the answer may be another object than
    // m32.
    EXPECT_TRUE(cg_type_equals_type_structural(matrixDifference, m32));
}

TEST_F(VekToolsCastsTest, ReplaceExprSwapsInTheNewTreeAndMarksTheOld) {
    Expr* a = read(int16(), "a");
    Expr* b = read(int16(), "b");
    Expr* sum = nodes->addExpr(a, b, int16());
    CG::ExprStmt* stmt = nodes->exprStmt(nodes->assignExpr(read(int16(), "t"), sum));
    // The sum must sit in a statement before it is replaced, since the replacement takes over its
    // place under the assignment.
    cfg->appendStmt(stmt);
    Expr* replacement = read(int16(), "c");
    // Marking goes down the whole replaced tree: sum and its operands a and b are all marked,
    // while the new node stays unmarked.
    VekTools::replaceExpr(sum, replacement);
    EXPECT_NE(body().find("t = c;"), std::string::npos) << body();
    EXPECT_TRUE(sum->markedForDeletion());
    EXPECT_TRUE(a->markedForDeletion());
    EXPECT_TRUE(b->markedForDeletion());
    EXPECT_FALSE(replacement->markedForDeletion());
    // Replacing a node by itself must be a no-op; marking the old tree here would mark a node that
    // the statement still uses.
    VekTools::replaceExpr(replacement, replacement);
    EXPECT_FALSE(replacement->markedForDeletion()) << "an expression replacing itself";
}

TEST_F(VekToolsCastsTest, FindCastToTypeFollowsValueKeepingCasts) {
    // y = (double)(int32)(int16)u, u an int8 variable.
    Expr* u = read(fixpt(true, 8, 0), "u");
    Expr* to16 = nodes->castExpr(u, fixpt(true, 16, 0));
    Expr* to32 = nodes->castExpr(to16, fixpt(true, 32, 0));
    // The chain has to be complete and in a statement, because the upward search walks from a node
    // to its users.
    appendAssign(y, nodes->castExpr(to32, types->doubleType()));

    struct Case {
        const char* what;
        CG::Node* start;
        Type* target;
        // True searches from the start towards its operand, false towards its user.
        bool downward;
        CG::Node* expected;
    } const cases[] = {
        {"already there", to16, fixpt(true, 16, 0), true, to16},
        {"down to a narrower cast", to32, fixpt(true, 16, 0), true, to16},
        {"the operand below is no cast", to32, fixpt(true, 8, 0), true, nullptr},
        {"up from a narrower cast", to16, fixpt(true, 32, 0), false, nullptr},
        {"up into a wider cast is not passed", u, fixpt(true, 32, 0), false, nullptr},
        {"not fixed point", nodes->varExpr(x), fixpt(true, 16, 0), true, nullptr},
    };
    // From to32 downwards, the 16-bit target is met at to16. The 8-bit target gives null although
    // u has that type, because u is a variable read and not a cast. Upwards, neither to16 nor u
    // reaches to32, since each would have to go through a widening cast.
    for (const Case& c : cases) {
        EXPECT_EQ(VekTools::findCastToType(c.start, c.target, c.downward), c.expected) << c.what;
    }
}

TEST_F(VekToolsCastsTest, FindCastToTypeUpwardNeedsOneOverflowMode) {
    Expr* e = read(fixpt(true, 32, 0), "e");
    // The chain is e, then keep (32 bits, saturating), then narrow (16 bits). Since e and keep
    // both saturate, narrow alone decides whether one overflow mode holds all the way up.
    e->setOverflowMode(CG::OVERFLOW_SATURATE);
    Expr* keep = nodes->castExpr(e, fixpt(true, 32, 0), overflow(CG::OVERFLOW_SATURATE));
    Expr* narrow = nodes->castExpr(keep, fixpt(true, 16, 0), overflow(CG::OVERFLOW_WRAP));
    appendAssign(y, nodes->castExpr(narrow, types->doubleType()));
    EXPECT_EQ(VekTools::findCastToType(e, fixpt(true, 16, 0), false), nullptr)
        << "the wrapping cast differs from the saturating one below";
    // Only the mode changes between the two searches, so finding narrow now shows that the mode
    // was what ruled it out before.
    narrow->setOverflowMode(CG::OVERFLOW_SATURATE);
    EXPECT_EQ(VekTools::findCastToType(e, fixpt(true, 16, 0), false), narrow);
    narrow->markForDeletion();
    EXPECT_EQ(VekTools::findCastToType(e, fixpt(true, 8, 0), false), nullptr)
        << "a node marked for deletion ends the search";
}

// Implementation arguments: a call g(a) of a library function in the body,
// whose argument is converted as it would be for an implementation.
class ImplArgTest : public VekToolsCastsTest {
protected:
    // Returns the variable and not a read of it, for tests that tag it or ask whether its address
    // was taken.
    CG::Var* local(Type* type, const char* name) {
        return CG::VarFactory(f->localScope()).createVarWithExactName(type, name);
    }
    // Appends "g(argument);" and returns the argument in place.
    Expr* passToCall(Expr* argument) {
        // The parameter of g gets the argument's own type, so the call is consistent until the
        // argument is converted.
        CG::CallExpr* site = call(libraryFcn("g", 1, argument->type()), {argument});
        // Being inside a statement is what lets castForImplArg put its copies into the body just
        // before and after the call. Without a statement they go to the inputs and outputs lists.
        cfg->appendStmt(nodes->exprStmt(site));
        return site->input(0);
    }
    Expr* convert(Expr* argument, Type* toType, int direction, bool directCast = false) {
        // The source type is always the argument's own. Direction 0 is an input, 1 an output and 2
        // both. The two lists are members, so they gather the copies of every conversion made in a
        // test.
        return VekTools::castForImplArg(argument->type(), toType, argument, nodes.get(),
                                        types.get(), directCast, direction, &inputs, &outputs);
    }
    std::string printedLists() const {
        // Copies that run before the call are printed first, those after it second, each list in
        // its stored order. An empty string means that nothing was left for the caller to place.
        std::string out;
        for (const CG::Stmt* s : inputs) {
            out += "in: " + text(s) + "\n";
        }
        for (const CG::Stmt* s : outputs) {
            out += "out: " + text(s) + "\n";
        }
        return out;
    }
    Type* pointer(Type* base) { return types->pointerType(base); }

    std::vector<CG::Stmt*> inputs;
    std::vector<CG::Stmt*> outputs;
};

TEST_F(ImplArgTest, ValuesPassedByValue) {
    struct Case {
        const char* what;
        Type* from;
        Type* to;
        bool directCast;
        const char* expected;
    } const cases[] = {
        {"same type", int16(), int16(), false, "g(a)"},
        {"same type without qualifiers", int16(), types->withQualifiers(int16(), {true, false}),
         false, "g(a)"},
        {"wider integer", int16(), int32(), false, "g((int32_T)a)"},
        {"fixed point through its stored integer", fixpt(true, 16, -4), int32(), false,
         "g((int32_T)reinterpret<int16_T>(a))"},
        {"direct cast", fixpt(true, 16, -4), int32(), true, "g((int32_T)a)"},
        {"string to a char pointer", types->stringType(), pointer(types->charType()), false,
         "g(a)"},
    };
    for (const Case& c : cases) {
        Expr* argument = passToCall(read(c.from, "a"));
        Expr* passed = convert(argument, c.to, 0, c.directCast);
        // The node above the converted argument is the call, so this prints the whole of it. The
        // same fixed-point source appears twice in the table: by default it is first reinterpreted
        // as its stored int16, and with directCast that step drops out.
        EXPECT_EQ(text(passed->outData()), c.expected) << c.what;
    }
    EXPECT_EQ(printedLists(), "");
}

TEST_F(ImplArgTest, AMatrixIsPassedAsTheAddressOfAFlatVector) {
    Type* matrix = types->staticMatrixType(real, {3, 4});
    CG::Var* m = local(matrix, "m");
    Expr* passed = convert(passToCall(nodes->varExpr(m)), pointer(real), 0);
    // The 3 by 4 matrix becomes a vector of 12 elements. The reshape applies to the address, so no
    // element is copied.
    EXPECT_EQ(text(passed->outData()), "g(reshape<real_T[12]*>(&m))");
    EXPECT_TRUE(cg_type_equals_type_structural(passed->type(),
                                               pointer(types->staticMatrixType(real, {12}))));
    // Any conversion that passes the address of a variable also has to record this on the
    // variable.
    EXPECT_TRUE(m->isAddressed());

    // A vector needs no reshape; complex elements go as their real parts' pointer.
    Type* complexVector = types->staticMatrixType(types->complexType(real), {4});
    Expr* complexPassed =
        convert(passToCall(nodes->varExpr(local(complexVector, "c"))), pointer(real), 0);
    EXPECT_EQ(text(complexPassed->outData()), "g((real_T*)&c)");
}

TEST_F(ImplArgTest, AnInputThatIsNoVariableGoesThroughATemporary) {
    Expr* sum = nodes->addExpr(nodes->varExpr(x), nodes->numericConstExpr(1, real), real);
    Expr* passed = convert(passToCall(sum), pointer(real), 0);
    // A sum has no address, so its value is stored in a temporary and the argument becomes the
    // address of that.
    EXPECT_EQ(text(passed), "&tempVar");
    const std::string printed = body();
    // The copy has to come directly before the call; placed after it, g would read an unset
    // temporary.
    EXPECT_NE(printed.find("tempVar = x + 1;\ng(&tempVar);\n"), std::string::npos) << printed;
    EXPECT_TRUE(f->localScope()->lookupVar("tempVar")->isAddressed());

    // A variable is passed by address, unless it must not be addressed.
    CG::Var* v = local(real, "v");
    EXPECT_EQ(text(convert(passToCall(nodes->varExpr(v)), pointer(real), 0)), "&v");
    CG::Var* w = local(real, "w");
    // The tag forbids taking the address of w, so w is copied as if it were an expression. The
    // temporary is called tempVar_1 because tempVar is already taken in this scope.
    w->addTag(std::make_unique<CG::TagNonAddressableVar>());
    EXPECT_EQ(text(convert(passToCall(nodes->varExpr(w)), pointer(real), 0)), "&tempVar_1");
    EXPECT_FALSE(w->isAddressed());
    EXPECT_EQ(printedLists(), "");
}

TEST_F(ImplArgTest, AnExpressionInNoStatementHandsItsCopiesToTheLists) {
    Expr* sum = nodes->addExpr(nodes->varExpr(x), nodes->varExpr(x), real);
    // The sum belongs to no statement, so there is no place in the body for the copy and the
    // caller receives it in the inputs list instead.
    EXPECT_EQ(text(convert(sum, pointer(real), 0)), "&tempVar");
    EXPECT_EQ(printedLists(), "in: tempVar = x + x;\n");

    // Makes a failed assertion throw, for as long as this object lives, so that the test can catch
    // it and look at its expression.
    CG::ScopedThrowingAssertionHandler throwing;
    Expr* detached = nodes->addExpr(nodes->varExpr(x), nodes->varExpr(x), real);
    try {
        // Null lists are a problem only when a copy has to be handed over. This detached sum needs
        // one, so the call must stop with an assertion instead of losing the copy.
        VekTools::castForImplArg(real, pointer(real), detached, nodes.get(), types.get(), false, 0,
                                 nullptr, nullptr);
        ADD_FAILURE() << "no list for the copy-in";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.expression(), "inputNodes != 0");
        EXPECT_EQ(failure.sourcePath(), "vek_utils/vektools");
    }
}

TEST_F(ImplArgTest, ADifferentBaseIsCopiedInAndBackByDirection) {
    struct Case {
        const char* what;
        int direction;
        const char* expected;
    } const cases[] = {
        {"input", 0, "tempVar = (int32_T)*&o;\ng(&tempVar);\n"},
        {"output", 1, "g(&tempVar);\no = (int16_T)tempVar;\n"},
        {"input and output", 2, "tempVar = (int32_T)*&o;\ng(&tempVar);\no = (int16_T)tempVar;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each row an empty body and scope. Otherwise the second row would get a temporary
        // named tempVar_1 and its text would not match.
        TearDown();
        SetUp();
        CG::Var* o = local(int16(), "o");
        Expr* passed = convert(passToCall(nodes->varExpr(o)), pointer(int32()), c.direction);
        EXPECT_EQ(text(passed), "&tempVar");
        // The null check turns a detached result into a failed comparison with NONE instead of a
        // crash.
        EXPECT_EQ(passed->outData() != nullptr ? passed->outData()->op() : CG::OP::NONE,
                  CG::OP::CALL)
            << "the converted argument stands where the actual one was";
        CG::Var* temp = f->localScope()->lookupVar("tempVar");
        ASSERT_NE(temp, nullptr);
        // The temporary has the type the parameter points to, not that of the variable; the casts
        // sit in the copies.
        EXPECT_EQ(temp->type(), int32());
        const std::string printed = body();
        EXPECT_NE(printed.find(c.expected), std::string::npos) << printed;
        EXPECT_EQ(printedLists(), "");
    }
}

TEST_F(ImplArgTest, APointerSourceIsReadAndWrittenThroughItsPointee) {
    CG::Var* p = local(pointer(int16()), "p");
    // The pointer itself is not converted. Its int16 pointee is read into the int32 temporary, and
    // after the call the result is written back through p.
    convert(passToCall(nodes->varExpr(p)), pointer(int32()), 2);
    const std::string printed = body();
    EXPECT_NE(printed.find("tempVar = (int32_T)*p;\ng(&tempVar);\n*p = (int16_T)tempVar;\n"),
              std::string::npos)
        << printed;

    CG::Var* q = local(pointer(int16()), "q");
    // The base types differ here too, but a void target needs no temporary, so q goes through
    // unchanged.
    Expr* voidPassed = convert(passToCall(nodes->varExpr(q)), pointer(types->voidType()), 0);
    EXPECT_EQ(text(voidPassed), "q") << "a void pointer takes any pointer";
}

TEST_F(ImplArgTest, ComplexValuesOfAnotherBase) {
    // By value: a temporary of the target's base, passed as its value.
    Type* complex16 = types->complexType(int16());
    Type* complex32 = types->complexType(int32());
    // The base changes from int16 to int32, and the converted value is hoisted into a statement
    // before the call. Since the parameter is a value, the argument is the temporary itself and
    // not its address.
    Expr* passed = convert(passToCall(read(complex16, "c")), complex32, 0);
    EXPECT_EQ(text(passed->outData()), "g(tempVar)");
    EXPECT_EQ(passed->type(), complex32);
    const std::string printed = body();
    EXPECT_NE(printed.find("tempVar = (cint32_T)c;\ng(tempVar);\n"), std::string::npos) << printed;
    // With the direct-cast flag the value is cast as it is.
    EXPECT_EQ(text(convert(passToCall(read(complex16, "d")), complex32, 0, true)), "(cint32_T)d");

    // A pointer to complex numbers goes as a pointer to their parts.
    CG::Var* p = local(pointer(types->complexType(real)), "p");
    // Only the pointer type changes; the numbers stay in place and no temporary is made.
    EXPECT_EQ(text(convert(passToCall(nodes->varExpr(p)), pointer(real), 0)), "(real_T*)p");
}

TEST_F(ImplArgTest, AnOutputCopiedIntoATemporaryIsCopiedBack) {
    // A variable that must not be addressed.
    CG::Var* w = local(real, "w");
    w->addTag(std::make_unique<CG::TagNonAddressableVar>());
    // Although the direction is output only, w is also copied in before the call. This differs
    // from a change of base type, where a pure output gets no copy before the call.
    EXPECT_EQ(text(convert(passToCall(nodes->varExpr(w)), pointer(real), 1)), "&tempVar");
    const std::string printed = body();
    EXPECT_NE(printed.find("tempVar = w;\ng(&tempVar);\nw = tempVar;\n"), std::string::npos)
        << printed;

    // An expression in no statement yet is copied through the lists, in the
    // order the copies run.
    CG::Var* o = local(int16(), "o");
    // Two temporaries are chained. The detached read of o is first stored in tempVar_1, and the
    // change to int32 then adds tempVar_2, which is what the call receives. Afterwards the value
    // travels back through both; swapping the two output copies would write the old value of
    // tempVar_1 into o.
    EXPECT_EQ(text(convert(nodes->varExpr(o), pointer(int32()), 1)), "&tempVar_2");
    EXPECT_EQ(printedLists(), "in: tempVar_1 = o;\n"
                              "out: tempVar_1 = (int16_T)tempVar_2;\n"
                              "out: o = tempVar_1;\n");
}

TEST_F(ImplArgTest, AStructureIsPassedByAddress) {
    Type* point = types->structType("pt", "pt_T", {{"a", real}, {"b", real}});
    CG::Var* s = local(point, "s");
    Expr* passed = convert(passToCall(nodes->varExpr(s)), pointer(point), 0);
    EXPECT_EQ(text(passed->outData()), "g(&s)");
    EXPECT_TRUE(s->isAddressed());

    // A structure value that has no address is hoisted first.
    CG::Fcn* makePoint =
        CG::FcnBuilder(cg_c_vek(ctx), "mk", nullptr, 1, false, true).addOutput(point, "").create();
    // The result of a call is a value without an address, unlike the variable s above.
    Expr* made = passToCall(call(makePoint, {}));
    convert(made, pointer(point), 0);
    const std::string printed = body();
    EXPECT_NE(printed.find("tempVar = mk();\ng(&tempVar);\n"), std::string::npos) << printed;

    CG::ScopedThrowingAssertionHandler throwing;
    // The target here is the structure type itself and not a pointer to it, which castForImplArg
    // must refuse even though source and target are the same type.
    EXPECT_THROW(convert(passToCall(nodes->varExpr(local(point, "t"))), point, 0),
                 CG::AssertionFailure)
        << "a structure goes by pointer only";
}

// The same interned type on both sides is answered without structural work;
// the answer must be the one a structurally equal type of another name gets.
TEST_F(ImplArgTest, TheSameTypeObjectGetsTheStructuralAnswer) {
    // Each case makes its type anew: every run has a graph and types of its own.
    struct Case {
        const char* what;
        std::function<Type*()> make;
    } const cases[] = {
        {"double", [this] { return real; }},
        {"integer", [this] { return int16(); }},
        {"read-only",
         [this] {
             return types->withQualifiers(real, {true, false});
         }},
        {"fixed point", [this] { return fixpt(true, 16, -4); }},
        {"pointer", [this] { return pointer(int16()); }},
        {"matrix",
         [this] {
             return types->staticMatrixType(real, {3, 4});
         }},
        {"complex", [this] { return types->complexType(real); }},
        {"low complex", [this] { return types->complexLowType(real); }},
        {"structure",
         [this] {
             return types->structType("pt", "pt_T", {{"a", real}, {"b", real}});
         }},
        {"string", [this] { return types->stringType(); }},
    };
    // The printed body and lists, or the broken invariant.
    const auto outcome = [this](Type* from, Type* to, int direction, bool directCast) {
        // Some combinations of type, direction and flag may break an invariant. Throwing turns
        // that into a string, so that both runs can be compared even when both fail.
        CG::ScopedThrowingAssertionHandler throwing;
        try {
            Expr* argument = passToCall(nodes->varExpr(local(from, "a")));
            Expr* passed = convert(argument, to, direction, directCast);
            // The prefix is added only if convert returned the very node it was given, which the
            // printed text alone could not show.
            return std::string(passed == argument ? "as is: " : "") + text(passed) + "\n" + body() +
                   printedLists();
        } catch (const CG::AssertionFailure& failure) {
            return "assert: " + failure.expression();
        }
    };
    for (const Case& c : cases) {
        // Ten types, three directions and two flag values make 60 combinations, and each is run
        // twice, once per target type.
        for (int direction = 0; direction <= 2; ++direction) {
            for (bool directCast : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + ", direction " + std::to_string(direction) +
                             (directCast ? ", direct cast" : ""));
                TearDown();
                SetUp();
                Type* type = c.make();
                const std::string same = outcome(type, type, direction, directCast);
                // The rfind call tests whether the text starts with the prefix. So passesAsIs must
                // say true exactly when the conversion left the argument alone, whatever the
                // direction and flag.
                EXPECT_EQ(VekTools::passesAsIs(type, type), same.rfind("as is: ", 0) == 0) << same;
                // The second run starts from an empty graph as well, so that temporaries get the
                // same names and the two bodies can be compared as text.
                TearDown();
                SetUp();
                Type* original = c.make();
                Type* alias = types->withName(original, "alias_T");
                // If the factory returned the original object here, both runs would take the same
                // path and the comparison below would prove nothing.
                ASSERT_NE(alias, original);
                EXPECT_EQ(same, outcome(original, alias, direction, directCast));
            }
        }
    }
}

TEST_F(VekToolsCastsTest, RebaseType) {
    CG::TypeQualifiers readOnly{true, false};
    Type* lowElement = types->withQualifiers(cg_type_complex_low_create(ctx, int16()), readOnly);
    Type* matrixOfLow = types->staticMatrixType(lowElement, {2, 2});
    // The new base goes in at the innermost level: a 2 by 2 matrix of low complex int16 becomes a
    // 2 by 2 matrix of low complex int32. The layers around the base are rebuilt and keep their
    // kind.
    Type* rebasedMatrix = VekTools::rebaseType(matrixOfLow, int32());
    ASSERT_TRUE(CG::MatrixType::isa(rebasedMatrix));
    Type* element = CG::MatrixType::cast(rebasedMatrix)->base();
    EXPECT_TRUE(CG::ComplexLowType::isa(element));
    EXPECT_TRUE(element->isReadOnly()) << "the element keeps its qualifiers";
    EXPECT_TRUE(cg_type_equals_type_structural(CG::TypeTools::stripComplex(element), int32()));
    EXPECT_EQ(CG::MatrixType::cast(rebasedMatrix)->dimensions(),
              CG::MatrixType::cast(matrixOfLow)->dimensions());

    struct Case {
        const char* what;
        Type* oldType;
        Type* newBase;
        Type* expected;
    } const cases[] = {
        {"scalar", int16(), int32(), int32()},
        {"complex", types->complexType(int16()), int32(), types->complexType(int32())},
        {"matrix", types->staticMatrixType(int16(), {3}), real, types->staticMatrixType(real, {3})},
        {"matrix of complex", types->staticMatrixType(types->complexType(int16()), {3}), real,
         types->staticMatrixType(types->complexType(real), {3})},
        {"low complex", cg_type_complex_low_create(ctx, int16()), real,
         cg_type_complex_low_create(ctx, real)},
        {"pointer", types->pointerType(int16()), int32(), nullptr},
        {"not numeric", types->complexType(int16()), types->charType(), types->charType()},
    };
    for (const Case& c : cases) {
        Type* rebased = VekTools::rebaseType(c.oldType, c.newBase);
        // Null is the expected answer for a pointer, whose pointee is not rebased. In the row with
        // a char base the complex layer disappears and plain char comes back, so callers cannot
        // rely on the shape surviving for every base.
        if (c.expected == nullptr) {
            EXPECT_EQ(rebased, nullptr) << c.what;
        } else {
            EXPECT_TRUE(rebased != nullptr && cg_type_equals_type_structural(rebased, c.expected))
                << c.what << ": " << (rebased ? rebased->toString() : "null");
        }
    }

    // A base of another scope comes into the old type's.
    CG::TypeFactory moduleTypes(ctx, module);
    Type* rebasedComplex =
        VekTools::rebaseType(types->complexType(int16()), moduleTypes.integerType(32, true));
    EXPECT_EQ(CG::TypeTools::stripComplex(rebasedComplex)->scope(), nullptr);
}

TEST_F(VekToolsCastsTest, ReinterpretAndRetype) {
    // y = (real_T)(a + b), the sum of two int16 values.
    Expr* sum = nodes->addExpr(read(int16(), "a"), read(int16(), "b"), int16());
    appendAssign(y, nodes->castExpr(sum, real));

    Expr* same = sum;
    // Candidate and replaced node are the same here, so the sum itself is retyped to int32. Its
    // user still expects int16, which is why a reinterpret is put between them; that new node is
    // what the call returns.
    Expr* inPlace = VekTools::retypeAndReplace(same, sum, int32());
    EXPECT_EQ(same, sum);
    EXPECT_EQ(sum->type(), int32());
    EXPECT_EQ(body(), "y = (real_T)reinterpret<int16_T>(a + b);\n");
    EXPECT_EQ(inPlace, sum->outData());
    EXPECT_EQ(VekTools::retypeAndReplace(same, sum, int32()), sum) << "already of the type";

    // A clone of the operation takes the place of the cast above it.
    CG::Node* strip = sum->outData();
    // Looked up before the next call, which detaches this cast from the statement.
    Expr* cast = CG::Expr::cast(strip->outData());
    Expr* candidate = sum;
    // The candidate is taken by reference and is changed to point to the int16 clone. The replaced
    // cast was a real_T, so the clone is wrapped in a reinterpret to real_T and the assignment to
    // y keeps its type.
    Expr* replaced = VekTools::retypeAndReplace(candidate, cast, int16());
    EXPECT_NE(candidate, sum);
    EXPECT_EQ(candidate->type(), int16());
    EXPECT_EQ(text(replaced), "reinterpret<real_T>(a + b)");
    EXPECT_TRUE(cast->markedForDeletion());
    EXPECT_TRUE(sum->markedForDeletion());
    EXPECT_EQ(body(), "y = reinterpret<real_T>(a + b);\n");

    // Matrices are reshaped as well as reinterpreted.
    Expr* m = read(types->staticMatrixType(int16(), {2, 3}), "m");
    // This takes two steps in a fixed order: the elements are reinterpreted with the 2 by 3 shape
    // kept, then the result is reshaped to 2 * 3 = 6 elements.
    Expr* flat = VekTools::reinterpretExprAsType(m, types->staticMatrixType(int32(), {6}));
    EXPECT_EQ(text(flat), "reshape<int32_T[6]>(reinterpret<int32_T[2][3]>(m))");
    Expr* unchanged = read(int16(), "u");
    EXPECT_EQ(VekTools::reinterpretExprAsType(unchanged, int16()), unchanged);
}

// Cast absorption asks the facade for the operator on the types below and
// above its widening casts.
class AbsorbCastsTest : public control_test::HostedControlTest {
protected:
    // Answers every "+" query whose argument types it was told to accept.
    class PlusEntry : public ZMK_CORE::VekEntry {
    public:
        PlusEntry(const char* key, std::set<std::string>* accepted, std::vector<std::string>* asked)
            : VekEntry(100, key), m_accepted(accepted), m_asked(asked) {}
        // A copy shares the fixture's set and log through the same pointers, so queries answered
        // by a copy are still recorded and judged by the same rules.
        PlusEntry(const PlusEntry& other)
            : VekEntry(other), m_accepted(other.m_accepted), m_asked(other.m_asked) {}
        VekEntry* getCopy() const override { return new PlusEntry(*this); }
        const char* getClassName() const override { return "VekCOperationEntry"; }
        VekEntry* match(VekEntry* query, const ZMK_CORE::VekControl::Options_tag&) override {
            const std::string spec = query->getConceptualSpec(true);
            // Logged before the decision, so refused queries appear in the log too.
            m_asked->push_back(spec);
            return m_accepted->count(spec) != 0 ? this : nullptr;
        }
        bool instanceSpecificMatch(VekEntry*, const ZMK_CORE::VekControl::Options_tag&,
                                   ZMK_CORE::VekControlImpl*) override {
            // Leaves the decision to match alone.
            return true;
        }

    private:
        std::set<std::string>* m_accepted;
        std::vector<std::string>* m_asked;
    };

    void SetUp() override {
        HostedControlTest::SetUp();
        // The key is derived from the ADD operator, so that a query for an addition finds this
        // entry. The entry is in the table before install() runs.
        const CG::VekIntrinsic plusKey = VekTools::intrinsicFromOp(CG::OP::ADD, false);
        auto made = ZMK_CORE::PeerRef<PlusEntry>::adopt(
            new PlusEntry(plusKey.toString(), &accepted, &asked));
        m_table->addEntry(made.get(), true);
        install();
    }

    Type* integer(int bits) { return sites.types->integerType(bits, true); }
    Expr* read(Type* type, const char* name) {
        return sites.nodes->varExpr(
            CG::VarFactory(sites.f->localScope()).createVarWithExactName(type, name));
    }
    // r = (int32_T)((int16_T)a + (int16_T)b), a and b int8 values.
    Expr* widenedSum() {
        CG::NodeFactory& n = *sites.nodes;
        Expr* sum = n.addExpr(n.castExpr(read(integer(8), "a"), integer(16)),
                              n.castExpr(read(integer(8), "b"), integer(16)), integer(16));
        Expr* result = read(integer(32), "r");
        // The assignment has to be in the graph, because the output cast is found as the user of
        // the sum. The sum is returned, not the assignment, since it is the operator whose casts
        // are to be absorbed.
        sites.cfg->appendStmt(n.exprStmt(n.assignExpr(result, n.castExpr(sum, integer(32)))));
        return sum;
    }
    std::string body() const { return CG::IRPrinter::toString(sites.cfg); }
    void absorb(Expr* op) {
        // A pool for this one call, so the block count at the end speaks only of what the
        // absorption took from it.
        MemPool pool(sites.ctx, "tests/vek_utils", __LINE__);
        CG::CoreVekFacade facade(sites.cfg, nullptr);
        VekTools::absorbCastsIfReplaceable(op, &pool, &facade);
        EXPECT_EQ(pool.liveBlocks(), 0u) << "the working arrays are given back";
    }

    std::set<std::string> accepted;
    std::vector<std::string> asked;
};

TEST_F(AbsorbCastsTest, TypesThroughCasts) {
    Expr* sum = widenedSum();
    // The caller sizes the vector to the number of operands; the function fills the places and
    // does not add any.
    std::vector<Type*> inputTypes(2);
    Type* outputType = nullptr;
    // Both operands are int8 widened to int16, and the int16 sum is widened to int32. The reported
    // types are the ones beyond those casts, 8, 8 and 32, not the operator's own 16.
    VekTools::getTypesThroughCasts(sum, inputTypes, outputType);
    EXPECT_EQ(inputTypes, (std::vector<Type*>{integer(8), integer(8)}));
    EXPECT_EQ(outputType, integer(32));

    // A narrowing cast is no way through.
    CG::NodeFactory& n = *sites.nodes;
    Expr* narrow = n.addExpr(n.castExpr(read(integer(32), "c"), integer(16)),
                             read(integer(16), "d"), integer(16));
    sites.cfg->appendStmt(
        n.exprStmt(n.assignExpr(read(integer(8), "e"), n.castExpr(narrow, integer(8)))));
    // Here c is cast from 32 down to 16 bits and the sum from 16 down to 8. Looking past either
    // cast would change values, so the operator's own 16 bits are reported for both.
    VekTools::getTypesThroughCasts(narrow, inputTypes, outputType);
    EXPECT_EQ(inputTypes, (std::vector<Type*>{integer(16), integer(16)}));
    EXPECT_EQ(outputType, integer(16));

    CG::ScopedThrowingAssertionHandler throwing;
    std::vector<Type*> tooFew(1);
    try {
        VekTools::getTypesThroughCasts(sum, tooFew, outputType);
        ADD_FAILURE() << "one place per input";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.expression(), "inputTypes.size() == numInData");
    }
}

TEST_F(AbsorbCastsTest, WithoutAReplacementNothingChanges) {
    Expr* sum = widenedSum();
    const std::string before = body();
    absorb(sum);
    // Exactly one query is made, on the types beyond the casts. The accepted set is empty, so the
    // entry refuses it and the tree keeps its casts.
    EXPECT_EQ(asked, std::vector<std::string>{"int32 y1 = int8 u1 + int8 u2"});
    EXPECT_EQ(body(), before);
    EXPECT_EQ(sum->type(), integer(16));
}

TEST_F(AbsorbCastsTest, AReplacementOfTheUncastOperatorAbsorbsTheCasts) {
    // The text must equal the spec of the query letter for letter, since match looks it up in a
    // set.
    accepted.insert("int32 y1 = int8 u1 + int8 u2");
    Expr* sum = widenedSum();
    // Both casts are fetched beforehand, because afterwards the tree no longer leads to them.
    CG::Node* inputCast = sum->inData(0);
    CG::Node* outputCast = sum->outData();
    absorb(sum);
    // The operator takes over the types from beyond the casts: int8 operands and an int32 result.
    // The casts then have nothing left to do and are marked, while the sum and its operands stay
    // in use.
    EXPECT_EQ(body(), "r = a + b;\n");
    EXPECT_EQ(sum->type(), integer(32));
    EXPECT_EQ(sum->inDataType(0), integer(8));
    EXPECT_EQ(sum->inDataType(1), integer(8));
    EXPECT_TRUE(inputCast->markedForDeletion());
    EXPECT_TRUE(outputCast->markedForDeletion());
    EXPECT_FALSE(sum->markedForDeletion());
    EXPECT_FALSE(sum->inData(0)->markedForDeletion());
}

TEST_F(AbsorbCastsTest, NothingToAbsorbAsksNothing) {
    CG::NodeFactory& n = *sites.nodes;
    // Without casts the types to ask about would be those the operator already has, so the table
    // must not be queried at all.
    Expr* sum = n.addExpr(read(integer(16), "a"), read(integer(16), "b"), integer(16));
    sites.cfg->appendStmt(n.exprStmt(n.assignExpr(read(integer(16), "r"), sum)));
    absorb(sum);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(body(), "r = a + b;\n");
}

} // namespace
