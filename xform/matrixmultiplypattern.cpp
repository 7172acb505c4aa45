#include "xform/matrixpatterns.h"

#include "xform/matrixpatternnodes.h"

#include <ondo/assert.h>
#include <ondo/expr.h>

namespace CG {

namespace {

constexpr const char* kAssertPath = "xform/matrixmultiplypattern";

} // namespace

MatrixMultiplyPattern::MatrixMultiplyPattern(MemPool* pool, KeyAnswers& answers, bool withConjugate)
    : PatternSearch(pool, answers), m_withConjugate(withConjugate),
      m_key(VekIntrinsic::fromString(withConjugate ? "ZMK_OP_HMMUL" : "ZMK_OP_TRMUL")) {
    if (withConjugate) {
        m_admitted = {OP::MATRIX_TRANSPOSE, OP::COMPLEX_CONJUGATE, OP::MATRIX_RESHAPE_VAL};
    }
}

bool MatrixMultiplyPattern::admitted(const Expr* node) const {
    return node != nullptr && m_admitted.count(node->op()) != 0;
}

bool MatrixMultiplyPattern::isPatternNode(const Expr* node) const {
    return isTransposeLike(node) || (m_withConjugate && isConjugate(node));
}

bool MatrixMultiplyPattern::searchAndReplace(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade) {
    if (!isApplicable(expr)) {
        return false;
    }
    Operands operands;
    if (!match(expr, operands)) {
        return false;
    }
    ZMK_CORE::VekEntry* entry = lookupMultiply(operands, facade);
    if (entry == nullptr) {
        return false;
    }
    Expr* root = removePatternNodes(normaliseOperandChains(operands));
    replace(root, entry, ctx, facade);
    return true;
}

ZMK_CORE::VekEntry* MatrixMultiplyPattern::lookupMultiply(const Operands& operands,
                                                          CoreVekFacade* facade) {
    Expr* m = !operands.list[0].empty() ? operands.list[0].front() : operands.list[1].front();
    TypeList in;
    int transforms[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const PatternNodes& list = operands.list[i];
        transforms[i] = list.empty() ? 0 : transformOf(list);
        Expr* operand = list.empty() ? m : list.back();
        in.push_back(operand == m ? m->inDataType(i) : operand->inDataType(0));
    }
    AlgorithmVekInfoVEKARG info(transforms[0], transforms[1]);
    return lookupCached(facade, m_key, m, in, {m->type()}, &info);
}

PatternNodes MatrixMultiplyPattern::normaliseOperandChains(Operands& operands) const {
    CG_ASSERT_AT(kAssertPath, operands.list[0].size() != 0 || operands.list[1].size() != 0);
    PatternNodes result;
    for (PatternNodes& list : operands.list) {
        if (list.empty()) {
            continue;
        }
        Expr* m = list.front();
        CG_ASSERT_AT(kAssertPath, m->op() == OP::MATRIX_MULTIPLY);
        if (result.empty()) {
            result.push_back(m);
        }
        // The match takes only pattern nodes, which hang right under m.
        for (std::size_t k = 1; k < list.size(); ++k) {
            CG_ASSERT_AT(kAssertPath, isPatternNode(list[k]));
            result.push_back(list[k]);
        }
    }
    return result;
}

Expr* MatrixMultiplyPattern::removePatternNodes(const PatternNodes& result) {
    Expr* m = result.front();
    for (Expr* node : result) {
        if (node != m) {
            matrix_pattern::unlinkNode(node);
        }
    }
    return m;
}

} // namespace CG
