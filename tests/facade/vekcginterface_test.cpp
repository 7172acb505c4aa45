/*
 * Tests the alignment services that a code generator's host inherits: alignments of types,
 * requests to align a variable, and the list of requests that failed. A fake host supplies the
 * answers the base asks for through virtual calls and counts the questions. The type table is
 * filled on demand: a query for a type asks the host to fill it until the host sets the filled
 * flag. Resetting clears the table, the flag and the recorded lists, and a copied host keeps state
 * of its own.
 */
#include "vek_utils/vekcginterface.h"

#include "tests/platform/ondo/irfixture.h"

#include <ondo/assert.h>
#include <ondo/expr.h>
#include <ondo/type.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ZMKCG::VekCGInterface;

// A host that fills the table with fixed values on request and counts how
// often it is asked; it refuses to align the variables it is told to.
class FakeHost : public VekCGInterface {
public:
    bool isStructFieldVar(CG::Var*) override { return false; }
    bool isLocalVar(CG::Var*) override { return true; }
    // Returns the variable unchanged, so an accepted alignment lands on the variable the test
    // named.
    CG::Var* getVarForAlignment(CG::Var* var) override { return var; }
    // Counts refusals and approvals alike, so an unchanged count proves that a request was settled
    // without the host. A reason is written just when it refuses.
    bool canAlignVar(CG::Var*, int, BadAlignmentReason* reason) override {
        ++alignQuestions;
        if (accept) {
            return true;
        }
        *reason = BadAlignmentReason(3);
        return false;
    }
    void resetHostState(CG::Scope* scope) override { lastResetScope = scope; }
    // With fill off the call is counted but the flag stays unset, so the table keeps its -1
    // entries and the next query asks again.
    void fillTypeAlignmentTable(CG::Type*) override {
        ++fillCalls;
        if (fill) {
            typeAlignmentTable()[kCharEntry] = 1;
            typeAlignmentTable()[kSingleEntry] = 4;
            typeAlignmentTable()[kDoubleEntry] = 8;
            // Without this flag the base would take the table as unfilled and ask again at the
            // next query.
            setTypeAlignmentTableFilled(true);
        }
    }
    // Returns a copy, so a table taken earlier does not follow later changes in the host.
    std::vector<int> table() { return typeAlignmentTable(); }
    static int byteSize(int bits) { return getByteSize4GivenBits(bits); }
    void setCoder(int value) { setCoderEnumValue(CoderEnum(value)); }

    bool fill = false;
    bool accept = false;
    int fillCalls = 0;
    int alignQuestions = 0;
    CG::Scope* lastResetScope = nullptr;
};

class VekCGInterfaceTest : public ondo_test::IrTest {};

// The host fills nothing here, so three queries cost three fill calls and each one yields -1, the
// value for no known alignment.
TEST_F(VekCGInterfaceTest, FreshInterfaceHasNoAlignmentsAndAsksTheHostEveryTime) {
    FakeHost host;
    EXPECT_EQ(host.table(), std::vector<int>(7, -1));
    EXPECT_EQ(host.getCoderEnumValue(), 0);
    EXPECT_EQ(host.getVekControl(), nullptr);
    EXPECT_EQ(host.getModuleScope(), nullptr);
    EXPECT_EQ(host.getTypeAlignmentFromTable(types->charType()), -1);
    EXPECT_EQ(host.getTypeAlignmentFromTable(types->singleType()), -1);
    EXPECT_EQ(host.getTypeAlignmentFromTable(real), -1);
    EXPECT_EQ(host.fillCalls, 3);
}

TEST_F(VekCGInterfaceTest, BaseBehavioursOfHostOperations) {
    FakeHost host;
    EXPECT_EQ(host.getBlockDWorkVarAlignment(x), -1);
    host.cacheBlockDWorkVarAlignment(x, 16);
    // The base class drops the 16 it was just given: storing such alignments is left to a host
    // that overrides these operations.
    EXPECT_EQ(host.getBlockDWorkVarAlignment(x), -1);
    host.verifyCoderReplacement(module);
    EXPECT_FALSE(host.hasGroundDataConnectorVar(nullptr));
}

// Char, single and double come from the table, sized integers from their width, as in 16 bits / 8
// = 2. A matrix follows its element type, and a complex type without a control follows its real
// type. A width such as 12 bits gets -1, although the byte size helper rounds it up to 2 bytes.
TEST_F(VekCGInterfaceTest, TypeAlignmentsByRule) {
    FakeHost host;
    host.fill = true;
    struct Case {
        const char* what;
        CG::Type* type;
        int expected;
    };
    const std::vector<Case> cases = {
        {"char", types->charType(), 1},
        {"single", types->singleType(), 4},
        {"double", real, 8},
        {"int8", types->integerType(8, true), 1},
        {"uint8", types->integerType(8, false), 1},
        {"int16", types->integerType(16, true), 2},
        {"uint16", types->integerType(16, false), 2},
        {"int32", types->integerType(32, true), 4},
        {"uint64", types->integerType(64, false), 8},
        {"int12 has no alignment", types->integerType(12, true), -1},
        {"matrix of int32", types->staticMatrixType(types->integerType(32, true), {2, 3}), 4},
        {"pointer to double", types->pointerType(real), 8},
        {"fixed point on 16 bits", types->fixptTypeBinptScaling(true, 16, -4), 2},
        {"structure", types->structType("S", "S", {}), -1},
        {"complex single without control", types->complexType(types->singleType()), 4},
        {"complex int16 without control", types->complexType(types->integerType(16, true)), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host.getTypeAlignmentFromTable(c.type), c.expected) << c.what;
    }
    EXPECT_EQ(host.fillCalls, 1) << "a filled table is not filled again";
}

// Fill is off, so the table holds nothing but -1. The answer 2 must therefore come from the 16
// bits of the type.
TEST_F(VekCGInterfaceTest, SizedIntegersIgnoreTheTable) {
    FakeHost host;
    EXPECT_EQ(host.getTypeAlignmentFromTable(types->integerType(16, true)), 2);
    EXPECT_EQ(host.getTypeAlignmentFromTable(types->integerType(16, false)), 2);
}

TEST_F(VekCGInterfaceTest, UnhandledTypeAndNullVariableAreBrokenInvariants) {
    FakeHost host;
    host.fill = true;
    // Makes a failed assertion throw while it is in scope, so the test can read the failed
    // condition and go on.
    CG::ScopedThrowingAssertionHandler handler;
    try {
        host.getTypeAlignmentFromTable(types->voidType());
        FAIL() << "void has no alignment rule";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "facade/vekcginterface");
        // The message ends after the last label because the void type brings no name of its own.
        EXPECT_EQ(failure.expression(),
                  "Unprocessed data type! Class name: VoidType | Type name: ");
    }
    try {
        host.getVarNaturalAlignment(nullptr);
        FAIL() << "a null variable is refused";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.expression(), "var != 0");
    }
    // The host still answers after two refusals: x is a double, so its natural alignment is 8.
    EXPECT_EQ(host.getVarNaturalAlignment(x), 8);
}

TEST_F(VekCGInterfaceTest, BadAlignmentIsRecordedOncePerVariable) {
    FakeHost host;
    host.addVar2BadAlignment(x, 16, VekCGInterface::BadAlignmentReason(3));
    // The first record for a variable wins. This one, with 32 and reason 6, leaves the 16 and
    // reason 3 of x in place, and the list keeps the order of insertion.
    host.addVar2BadAlignment(x, 32, VekCGInterface::BadAlignmentReason(6));
    host.addVar2BadAlignment(y, 8, VekCGInterface::BadAlignmentReason(7));
    const VekCGInterface::BadAlignmentList& list = host.getVarsWithBadAlignment();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first, x);
    EXPECT_EQ(list[0].second.alignment, 16);
    EXPECT_EQ(list[0].second.reason, 3);
    EXPECT_EQ(list[1].first, y);
    EXPECT_EQ(list[1].second.reason, 7);
}

TEST_F(VekCGInterfaceTest, ResetEmptiesStateAndCallsTheHostLast) {
    FakeHost host;
    host.fill = true;
    // Fills the table before the reset, so the -1 entries checked afterwards are the work of the
    // reset and not the initial state.
    host.getTypeAlignmentFromTable(real);
    host.addVar2BadAlignment(x, 16, VekCGInterface::BadAlignmentReason(3));
    host.collectNQExportedFcn(f);
    EXPECT_TRUE(host.isFcnNQExportedFcn(f));

    host.resetInterface(module);
    EXPECT_EQ(host.getModuleScope(), module);
    EXPECT_EQ(host.lastResetScope, module);
    EXPECT_TRUE(host.getVarsWithBadAlignment().empty());
    EXPECT_FALSE(host.isFcnNQExportedFcn(f));
    EXPECT_EQ(host.table(), std::vector<int>(7, -1));
    host.getTypeAlignmentFromTable(real);
    EXPECT_EQ(host.fillCalls, 2) << "the flag is cleared, so the table is filled again";
}

// Each copy is checked after its source has been changed and reset, so any list or table shared
// between the two would show up as lost or extra entries.
TEST_F(VekCGInterfaceTest, CopiesAreIndependent) {
    FakeHost original;
    original.fill = true;
    original.setModuleScope(module);
    original.setCoder(1);
    original.getTypeAlignmentFromTable(real);
    original.addVar2BadAlignment(x, 16, VekCGInterface::BadAlignmentReason(3));
    original.collectNQExportedFcn(f);

    FakeHost copy(original);
    EXPECT_EQ(copy.getModuleScope(), module);
    EXPECT_EQ(copy.getCoderEnumValue(), 1);
    EXPECT_EQ(copy.table(), original.table());
    original.addVar2BadAlignment(y, 8, VekCGInterface::BadAlignmentReason(7));
    // The original now has an empty list, while the copy must still hold the one record that
    // existed when it was made.
    original.resetInterface(nullptr);
    EXPECT_EQ(copy.getVarsWithBadAlignment().size(), 1u);
    EXPECT_TRUE(copy.isFcnNQExportedFcn(f));
    // The fake host writes 8 for the double entry alone, so slot 6, the last of the seven, is that
    // entry.
    EXPECT_EQ(copy.table()[6], 8);

    FakeHost assigned;
    // Assignment is tested apart from construction: it replaces the state of a host that already
    // exists, and resetting its source must not reach it.
    assigned = copy;
    copy.resetInterface(nullptr);
    EXPECT_EQ(assigned.getVarsWithBadAlignment().size(), 1u);
    EXPECT_TRUE(assigned.isFcnNQExportedFcn(f));
    EXPECT_EQ(assigned.getCoderEnumValue(), 1);
    EXPECT_EQ(assigned.getModuleScope(), module);
}

// x[i] of a matrix variable of doubles (double aligns to 8).
class AlignmentRequestTest : public VekCGInterfaceTest {
protected:
    void SetUp() override {
        // The base setup comes first, because it provides the type factory and the graph used
        // below. The host accepts nothing until a test sets accept.
        VekCGInterfaceTest::SetUp();
        host.fill = true;
        index = types->integerType(32, true);
        matrix = CG::VarFactory(cfg->scope()).createVar(types->staticMatrixType(real, {4}), "m");
    }
    // Element k lies 8 * k bytes into the variable, so element(0) shares the variable's own
    // address and element(1) is 8 bytes past it.
    CG::Expr* element(double subscript) {
        return nodes->matrixSubExpr(nodes->varExpr(matrix),
                                    {nodes->numericConstExpr(subscript, index)});
    }

    FakeHost host;
    CG::Type* index = nullptr;
    CG::Var* matrix = nullptr;
};

// A hoist is needed when the expression lies inside a variable and its type guarantees less than
// the request. The rule looks at whether a subscript is zero, not at the distance: element(2) lies
// 16 bytes in and still needs a hoist for 16. A request of 8 is met by the double itself.
TEST_F(AlignmentRequestTest, HoistForElementsAtAnOffset) {
    CG::Type* complexLow = types->complexLowType(real);
    CG::Var* z = CG::VarFactory(cfg->scope()).createVar(complexLow, "z");
    struct Case {
        const char* what;
        CG::Expr* expression;
        int alignment;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"alignment 1", element(1), 1, false},
        {"all subscripts zero", element(0), 16, false},
        {"non-zero subscript", element(1), 16, true},
        {"non-zero subscript under a cast", nodes->castExpr(element(2), types->singleType()), 16,
         true},
        {"element type aligned enough", element(1), 8, false},
        {"plain variable", nodes->varExpr(x), 16, false},
        {"part of a complex structure", nodes->memberExpr(nodes->varExpr(z), "re"), 16, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host.needHoistToAlign(c.expression, c.alignment), c.expected) << c.what;
    }
}

TEST_F(AlignmentRequestTest, AlignVarSetsOrRecordsOnce) {
    host.accept = true;
    // The first element stands at the start of the matrix, so aligning it means aligning the whole
    // variable. This is the one request so far that asks the host.
    host.alignVar(*element(0), 16);
    EXPECT_EQ(matrix->alignment(), 16);
    EXPECT_TRUE(host.getVarsWithBadAlignment().empty());

    // An element at an offset cannot carry the alignment: recorded without
    // asking the host.
    host.alignVar(*element(1), 32);
    EXPECT_EQ(host.alignQuestions, 1);
    ASSERT_EQ(host.getVarsWithBadAlignment().size(), 1u);
    EXPECT_EQ(host.getVarsWithBadAlignment()[0].first, matrix);
    EXPECT_EQ(host.getVarsWithBadAlignment()[0].second.alignment, 32);
    EXPECT_EQ(host.getVarsWithBadAlignment()[0].second.reason, 0);

    host.accept = false;
    host.alignVar(*nodes->varExpr(x), 2);
    // The host refuses again, but x already has a record, so the alignment 2 of the first request
    // stays and 4 is not noted.
    host.alignVar(*nodes->varExpr(x), 4);
    const VekCGInterface::BadAlignmentList& list = host.getVarsWithBadAlignment();
    ASSERT_EQ(list.size(), 2u) << "a second refusal leaves the list unchanged";
    EXPECT_EQ(list[1].first, x);
    EXPECT_EQ(list[1].second.alignment, 2);
    EXPECT_EQ(list[1].second.reason, 3);
    // A refused request leaves the variable as it was, with -1 for no alignment set.
    EXPECT_EQ(x->alignment(), -1);

    CG::ScopedThrowingAssertionHandler handler;
    try {
        host.alignVar(*nodes->varExpr(x), 1);
        FAIL() << "an alignment must be above 1";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "facade/vekcginterface");
        EXPECT_EQ(failure.expression(), "alignReq>1");
    }
}

TEST_F(AlignmentRequestTest, AlignedFieldPassesItsAlignmentToTheStructure) {
    CG::StructField field;
    field.name = "a";
    field.type = types->staticMatrixType(real, {4});
    CG::StructType* record = types->structType("S", "S", {field});
    CG::Var* s = CG::VarFactory(cfg->scope()).createVar(record, "s");
    host.accept = true;
    host.alignVar(*nodes->memberExpr(nodes->varExpr(s), "a"), 16);
    EXPECT_EQ(s->alignment(), 16);
    // Read through the structure type, since the local field was copied into it and does not
    // change. The field and the variable s both carry the 16, as an aligned field needs an aligned
    // start of its structure.
    EXPECT_EQ(record->field(0).alignment, 16);
}

TEST_F(AlignmentRequestTest, AddressableExpressionAndFunctionInputs) {
    CG::Expr* read = nodes->varExpr(matrix);
    // Wraps m[1] in a cast and a strip. The walk must pass through all three layers and return the
    // very node that reads m.
    CG::Expr* wrapped = nodes->stripExpr(
        nodes->castExpr(nodes->matrixSubExpr(read, {nodes->numericConstExpr(1, index)}), real),
        real);
    EXPECT_EQ(host.getAddressableExpr(wrapped), read);
    CG::Var* s = CG::VarFactory(cfg->scope())
                     .createVar(types->structType("S", "S", {CG::StructField{"a", real}}), "s");
    CG::Expr* member = nodes->memberExpr(nodes->varExpr(s), "a");
    EXPECT_EQ(host.getAddressableExpr(member), member) << "a field stops the walk";

    CG::Var* var = nullptr;
    // Two steps inward from the strip, past the cast, lead to the subscript expression. That one
    // is accepted and reports its variable through var.
    EXPECT_TRUE(VekCGInterface::canBeFcnInput(wrapped->inData(0)->inData(0), var, true));
    EXPECT_EQ(var, matrix);
    // The same expression with its wrappers is refused, so the caller has to unwrap it first.
    EXPECT_FALSE(VekCGInterface::canBeFcnInput(wrapped, var, true));
}

// Sizes round up to 1, 2, 4 or 8 bytes: 9 bits need 2 bytes, and 33 bits need 5 and get 8. Widths
// of 0 to 3 bits give 0.
TEST(VekCGInterfaceBytes, ByteSizeOfBits) {
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 0},  {2, 0},  {3, 0},  {8, 1},
                                                    {9, 2}, {12, 2}, {16, 2}, {33, 8}, {64, 8}};
    for (const auto& [bits, bytes] : cases) {
        EXPECT_EQ(FakeHost::byteSize(bits), bytes) << bits << " bits";
    }
}

} // namespace
