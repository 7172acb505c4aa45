/*
 * Finds a transpose-like node and a conjugate on one chain of data edges and replaces the two by
 * one call of a Hermitian entry. Matching and lookup leave the graph as it is; once an entry is
 * found, isolatePair makes the two nodes neighbours, collapsePair removes the conjugate, and the
 * node left is replaced. Node lists run from the consumer side to the producer side, so front() is
 * the top of the chain and back() its bottom.
 */
#include "xform/matrixpatterns.h"

#include "xform/matrixpatternnodes.h"

#include <ondo/assert.h>
#include <ondo/expr.h>
#include <ondo/vekintrinsic.h>

namespace CG {

namespace {

constexpr const char* kAssertPath = "xform/hermitianopermatrix";

// Whether two nodes of one chain make a Hermitian: one transpose-like, the
// other a conjugate.
bool complementary(const Expr* a, const Expr* b) {
    return (PatternSearch::isTransposeLike(a) && PatternSearch::isConjugate(b)) ||
           (PatternSearch::isConjugate(a) && PatternSearch::isTransposeLike(b));
}

// A node of the same kind as expr breaks the pair.
bool compatible(const Expr* expr, const Expr* node) {
    if (PatternSearch::isTransposeLike(expr)) {
        return !PatternSearch::isTransposeLike(node);
    }
    return PatternSearch::isConjugate(expr) && !PatternSearch::isConjugate(node);
}

} // namespace

HermitianOper_Matrix::HermitianOper_Matrix(MemPool* pool, KeyAnswers& answers)
    : PatternSearch(pool, answers), m_admitted{OP::MATRIX_TRANSPOSE, OP::COMPLEX_CONJUGATE,
                                               OP::MATRIX_RESHAPE_VAL} {}

bool HermitianOper_Matrix::admitted(const Expr* node) const {
    // The null test ends a search at the end of the chain, or where the consumer is not an
    // expression.
    return node != nullptr && m_admitted.count(node->op()) != 0;
}

bool HermitianOper_Matrix::searchAndReplace(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade) {
    if (!isApplicable(expr)) {
        return false;
    }
    PatternNodes nodes = matchHermitian(expr);
    if (nodes.empty()) {
        return false;
    }
    ZMK_CORE::VekEntry* entry =
        lookupHermitian(nodes, facade, VekIntrinsic::fromString("ZMK_OP_HERMITIAN"));
    if (entry == nullptr) {
        return false;
    }
    Expr* root = collapsePair(isolatePair(nodes));
    replace(root, entry, ctx, facade);
    return true;
}

PatternNodes HermitianOper_Matrix::matchHermitian(Expr* expr) const {
    CG_ASSERT_AT(kAssertPath, expr->op() == OP::MATRIX_TRANSPOSE ||
                                  expr->op() == OP::COMPLEX_CONJUGATE ||
                                  expr->op() == OP::MATRIX_RESHAPE_VAL);
    CG_ASSERT_AT(kAssertPath, expr->numInData() <= 2 && expr->numOutData() == 1);
    // A reshape passes the assertion above, but it can start a match only if it counts as
    // transpose-like.
    if (!isTransposeLike(expr) && !isConjugate(expr)) {
        return {};
    }
    PatternNodes nodes{expr};
    // The search goes towards the consumers first and puts each node in front. From a transpose
    // read by a reshape that a conjugate reads, the list becomes conjugate, reshape, transpose.
    for (Expr* n = Expr::cast(expr->outData()); admitted(n) && compatible(expr, n);
         n = Expr::cast(n->outData())) {
        nodes.insert(nodes.begin(), n);
        if (complementary(expr, n)) {
            return nodes;
        }
    }
    // The list starts over, since nodes gathered on the way up without finding a partner lie
    // outside any pair found below.
    nodes = {expr};
    for (Expr* p = expr->inData(0); admitted(p) && compatible(expr, p); p = p->inData(0)) {
        nodes.push_back(p);
        if (complementary(expr, p)) {
            return nodes;
        }
    }
    return {};
}

ZMK_CORE::VekEntry* HermitianOper_Matrix::lookupHermitian(const PatternNodes& nodes,
                                                          CoreVekFacade* facade,
                                                          VekFacade::Intrinsic key) {
    Expr* top = nodes.front();
    Expr* bottom = nodes.back();
    Expr* transpose = isTransposeLike(top) ? top : bottom;
    Expr* conjugate = isTransposeLike(top) ? bottom : top;
    // With the conjugate on top, nodes between the two stay above the call, so the output type is
    // that of the transpose-like node and not of the chain's top.
    Type* outType = isTransposeLike(top) ? top->type() : bottom->type();
    // The transpose-like node is the one replaced: it is the call site; the
    // conjugate, which goes, only lends its modes.
    return lookupCached(facade, key, transpose, {bottom->inDataType(0)}, {outType}, nullptr,
                        conjugate);
}

PatternNodes HermitianOper_Matrix::isolatePair(const PatternNodes& nodes) {
    CG_ASSERT_AT(kAssertPath, nodes.size() != 0);
    Expr* conjugate = isConjugate(nodes.front()) ? nodes.front() : nodes.back();
    // The conjugate commutes with every reshape; a transpose does only with a
    // vector's, so the conjugate is the one that travels to its partner.
    if (conjugate == nodes.front()) {
        // The match guarantees a transpose-like node at the other end, which ends the loop.
        // Conjugate, reshape, transpose becomes reshape, conjugate, transpose, and the last two
        // are returned.
        while (!isTransposeLike(conjugate->inData(0))) {
            Expr* below = conjugate->inData(0);
            matrix_pattern::moveBelow(conjugate, below);
            matrix_pattern::updateNode(conjugate);
        }
        return {conjugate, conjugate->inData(0)};
    }
    // The mirror case: the conjugate is at the bottom, so each node above it is moved beneath it
    // until its consumer is the transpose-like node.
    while (!isTransposeLike(Expr::cast(conjugate->outData()))) {
        Expr* above = Expr::cast(conjugate->outData());
        matrix_pattern::moveBelow(above, conjugate);
        matrix_pattern::updateNode(conjugate);
    }
    return {Expr::cast(conjugate->outData()), conjugate};
}

Expr* HermitianOper_Matrix::collapsePair(const PatternNodes& pair) {
    Expr* upper = pair.front();
    Expr* lower = pair.back();
    // The transpose-like node must be the one that survives, because the lookup took it as the
    // call site.
    if (isConjugate(upper)) {
        matrix_pattern::unlinkNode(upper);
        return lower;
    }
    matrix_pattern::unlinkNode(lower);
    return upper;
}

} // namespace CG
