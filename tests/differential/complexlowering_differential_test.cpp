// The complex lowering run as C: complex sums, differences, products,
// quotients, conjugates and casts emitted as the unit's complex arithmetic
// before the pass and as calls of the entries' implementations
// (tests/data/complex) after, compared bit for bit over the parts' edge
// values (infinities, NaN, denormals) and a seeded sweep.
#include "xform/cg_complex_lower_ops.h"
#include "xform/opreplacementtestsupport.h"

#include "c/cimplementation.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace opreplacement_test;

// Shared steps of the tests below: register entries with implemented(), build a function, then let
// lowerAndCompare() emit it on both sides of the pass and run the two programs against each other.
class ComplexLoweringDifferential : public OpReplacementTest {
protected:
    CG::Type* cplx() { return types->complexType(real); }
    CG::Type* cplx32() { return types->complexType(types->singleType()); }

    // An entry of the complex operation whose implementation is in the
    // complex data files.
    VekEntry* implemented(const char* key, std::initializer_list<CG::Type*> inputs,
                          CG::Type* output, const char* implName) {
        VekEntry* entry = addOperation(key, inputs, output, CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR},
                                       implName, "complex_ops.h");
        // The header named above only declares the function; the definition file names the source
        // that holds its body, which the program with the calls needs in order to link.
        dynamic_cast<ZMK_CORE::CImplementation*>(entry->getImplementation())
            ->setDefinitionFile("complex_ops.c");
        return entry;
    }
    differential::Outcome lowerAndCompare(CG::Fcn* f, const char* name) {
        // Must be emitted before the pass, which rewrites the function in place; emitted later,
        // both programs would contain the calls and the comparison would prove nothing.
        before = differential::emitProgram(f, {});
        CG::cg_complex_lower_ops_scope(module);
        after = emitAfterPass(f);
        differential::DifferentialCase run = usedSourcesCase(name, "complex");
        run.sweep = 300;
        return differential::compare(run, before, after);
    }

    // Kept as members so that a test can search the emitted source after lowerAndCompare() has
    // filled them.
    differential::CProgram before;
    differential::CProgram after;
};

// One operation to lower: the entry's key and implementation, the operand types, and a builder for
// the expression that the entry should replace.
struct ComplexCase {
    const char* name;
    const char* key;
    const char* implName;
    // The model's types: complex double unless said.
    bool single;
    // Makes the second operand a real double while the first operand and the result stay complex.
    // The scale case shares its key with mul, so the input types are what tell the two entries
    // apart.
    bool realSecond;
    // The body's value from the inputs.
    std::function<CG::Expr*(CG::NodeFactory&, CG::Expr*, CG::Expr*, CG::Type*)> value;
    // Either 1 or 2; with 1, the value builder receives a null second operand and must not use it.
    int numInputs;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case is reported by its name
// instead of as raw bytes.
void PrintTo(const ComplexCase& c, std::ostream* out) {
    *out << c.name;
}

class ComplexOperationDifferential : public ComplexLoweringDifferential,
                                     public ::testing::WithParamInterface<ComplexCase> {};

// Registers one entry, builds y = value(a, b) with the same types, and checks both the emitted
// text and the computed bits.
TEST_P(ComplexOperationDifferential, TheEntryComputesWhatTheOperatorComputed) {
    const ComplexCase& c = GetParam();
    CG::Type* z = c.single ? cplx32() : cplx();
    CG::Type* second = c.realSecond ? real : z;
    if (c.numInputs == 1) {
        implemented(c.key, {z}, z, c.implName);
    } else {
        implemented(c.key, {z, second}, z, c.implName);
    }
    useControl();
    CG::Fcn* f = c.numInputs == 1 ? model({z}, z) : model({z, second}, z);
    assign(f, c.value(nodes(f), in(f, 0), c.numInputs == 1 ? nullptr : in(f, 1), z));
    differential::Outcome outcome = lowerAndCompare(f, c.name);
    // Equal results alone would also be seen if the pass had replaced nothing, so the call itself
    // is looked for in the emitted source.
    EXPECT_NE(after.unit.source.find(std::string("y = ") + c.implName + "("), std::string::npos)
        << after.unit.source;
    // The program emitted before the pass must still use the unit's own complex helpers; otherwise
    // the two programs would not be independent computations.
    EXPECT_NE(before.unit.source.find("zmk_cx_"), std::string::npos) << before.unit.source;
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    // Guards against a comparison that passes because it compared no values.
    EXPECT_GT(outcome.comparedValues, 0) << outcome.summary();
}

CG::Expr* sum(CG::NodeFactory& n, CG::Expr* a, CG::Expr* b, CG::Type* t) {
    return n.addExpr(a, b, t);
}
CG::Expr* difference(CG::NodeFactory& n, CG::Expr* a, CG::Expr* b, CG::Type* t) {
    return n.minusExpr(a, b, t);
}
CG::Expr* product(CG::NodeFactory& n, CG::Expr* a, CG::Expr* b, CG::Type* t) {
    return n.multiplyExpr(a, b, t);
}
CG::Expr* quotient(CG::NodeFactory& n, CG::Expr* a, CG::Expr* b, CG::Type* t) {
    return n.divideExpr(a, b, t);
}
// Takes the unused second operand only to match the signature of the value field, as the
// single-input case passes null there.
CG::Expr* conjugate(CG::NodeFactory& n, CG::Expr* a, CG::Expr*, CG::Type* t) {
    return n.unaryExpr(CG::OP::COMPLEX_CONJUGATE, a, t);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ComplexOperationDifferential,
    ::testing::Values(
        ComplexCase{"add", "ZMK_OP_ADD", "cplx_add", false, false, sum, 2},
        ComplexCase{"minus", "ZMK_OP_MINUS", "cplx_minus", false, false, difference, 2},
        ComplexCase{"mul", "ZMK_OP_MUL", "cplx_mul", false, false, product, 2},
        ComplexCase{"div", "ZMK_OP_DIV", "cplx_div", false, false, quotient, 2},
        ComplexCase{"scale", "ZMK_OP_MUL", "cplx_scale", false, true, product, 2},
        ComplexCase{"mulSingle", "ZMK_OP_MUL", "cplx_mul_single", true, false, product, 2},
        ComplexCase{"conj", "ZMK_OP_CONJUGATE", "cplx_conj", false, false, conjugate, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A complex multiply and add: both operators become calls, the product the
// sum's first argument.
TEST_F(ComplexLoweringDifferential, AMultiplyAndAddBecomeNestedCalls) {
    // Both entries are registered before the function is lowered, since one pass has to replace
    // the inner product and the outer sum.
    implemented("ZMK_OP_ADD", {cplx(), cplx()}, cplx(), "cplx_add");
    implemented("ZMK_OP_MUL", {cplx(), cplx()}, cplx(), "cplx_mul");
    useControl();
    CG::Fcn* f = model({cplx(), cplx(), cplx()}, cplx());
    CG::NodeFactory& n = nodes(f);
    assign(f, n.addExpr(n.multiplyExpr(in(f, 0), in(f, 1), cplx()), in(f, 2), cplx()));
    differential::Outcome outcome = lowerAndCompare(f, "mulAdd");
    // The exact text pins the nesting: the product's call sits directly in the sum's first
    // argument, with no temporary between them.
    EXPECT_NE(after.unit.source.find("y = cplx_add(cplx_mul(a, b), c);"), std::string::npos)
        << after.unit.source;
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
}

TEST_F(ComplexLoweringDifferential, ACastOfSinglePartsBecomesTheCastEntry) {
    // The entry's input and output types differ here: single parts come in and double parts go
    // out. Every float is exactly representable as a double, so the widening loses nothing and a
    // bitwise comparison is fair.
    implemented("ZMK_OP_CAST", {cplx32()}, cplx(), "cplx_double_of_single");
    useControl();
    CG::Fcn* f = model({cplx32()}, cplx());
    assign(f, nodes(f).castExpr(in(f, 0), cplx()));
    differential::Outcome outcome = lowerAndCompare(f, "cast");
    EXPECT_NE(after.unit.source.find("y = cplx_double_of_single(a);"), std::string::npos)
        << after.unit.source;
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
}

// The comparison sees an entry whose implementation takes its operands the
// wrong way round.
TEST_F(ComplexLoweringDifferential, ReversedOperandsAreSeen) {
    // This implementation returns b - a for an entry that stands for a - b. With a = 3+i and b =
    // 1+i, the program before the pass gives real part 2 and the one after it -2.
    implemented("ZMK_OP_MINUS", {cplx(), cplx()}, cplx(), "cplx_minus_reversed");
    useControl();
    CG::Fcn* f = model({cplx(), cplx()}, cplx());
    assign(f, nodes(f).minusExpr(in(f, 0), in(f, 1), cplx()));
    differential::Outcome outcome = lowerAndCompare(f, "reversed");
    // Stops here if the programs did not run, so that the mismatch count below is read only from a
    // real comparison.
    ASSERT_TRUE(outcome.ran) << outcome.summary();
    EXPECT_GT(outcome.mismatches, 0) << outcome.summary();
}

} // namespace
