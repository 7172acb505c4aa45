/*
 * Holds the part shared by the stored-integer retries: stepping through the alternatives and
 * building the integer expressions. A caller steps with nextAlternative, reads the types of that
 * alternative, and calls applyAlternative once a lookup succeeds. Derived classes supply the
 * computation and whichever rewrite hook they need.
 */
#include "xform/fixpt2storedintop.h"

#include "vek_utils/vektools.h"

#include <ondo/cfg.h>
#include <ondo/expr.h>
#include <ondo/type.h>

namespace CG {

using ZMK_CORE::VekTools;

Fixpt2StoredIntOp::Fixpt2StoredIntOp(CG_Ctx* ctx, Cfg* cfg)
    : m_ctx(ctx), m_typeFactory(ctx, cfg->scope()), m_nodeFactory(cfg) {}

Fixpt2StoredIntOp::~Fixpt2StoredIntOp() = default;

bool Fixpt2StoredIntOp::nextAlternative() {
    // The index moves before the computation, so computeAlternative sees 1 for the first
    // alternative.
    ++m_alternativeIndex;
    return computeAlternative();
}

Expr* Fixpt2StoredIntOp::applyAlternative(Expr* expression) {
    // Making the count equal to the index turns hasNextAlternative false.
    m_alternativeCount = m_alternativeIndex;
    return expression != nullptr ? rewriteExpr(expression) : rewriteCandidate();
}

Expr* Fixpt2StoredIntOp::rewriteExpr(Expr*) {
    return nullptr;
}

Expr* Fixpt2StoredIntOp::rewriteCandidate() {
    return nullptr;
}

void Fixpt2StoredIntOp::setAlternativeTypes(Array<Type*>* inputTypes, Array<Type*>* outputTypes,
                                            Type* input0, Type* input1, Type* output) {
    inputTypes->clear();
    inputTypes->append(input0);
    inputTypes->append(input1);
    outputTypes->clear();
    outputTypes->append(output);
}

Expr* Fixpt2StoredIntOp::replaceByStoredInteger(Node* node, std::int32_t shift, int wordLength,
                                                bool isSigned, OverflowMode overflow,
                                                RoundingMode rounding) {
    // The consumer and its input slot are read before the node is wrapped in new expressions,
    // while its output edge still leads to the old place.
    Node* consumer = node->outData();
    const int index = node->outDataDstIndex();
    Expr* n = Expr::cast(node);
    Type* container = m_typeFactory.containerType(VekTools::numericBaseTypeOfExpr(node));
    Expr* e = m_nodeFactory.stripExpr(n, VekTools::rebaseType(n->type(), container));
    if (shift != 0) {
        // The cast keeps the value: its stored integer is the input's times 2^k.
        MathModes modes;
        modes.overflow = overflow;
        modes.rounding = rounding;
        // With a shift of 3, a stored 5 is cast to a type scaled by 2^-3 and is then stored as 40.
        e = m_nodeFactory.castExpr(
            e,
            VekTools::rebaseType(n->type(),
                                 m_typeFactory.fixptTypeBinptScaling(isSigned, wordLength, -shift)),
            modes);
    }
    Type* integer = m_typeFactory.integerType(wordLength, isSigned);
    // Without a shift, the second strip is skipped when the container already is the wanted
    // integer type.
    if (shift != 0 || !integer->equals(container, 0, 1, 0, 0, 0, 0)) {
        e = m_nodeFactory.stripExpr(e, VekTools::rebaseType(n->type(), integer));
    }
    if (consumer != nullptr) {
        consumer->setInData(index, e);
    }
    return e;
}

} // namespace CG
