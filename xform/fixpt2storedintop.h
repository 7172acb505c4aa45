// A fixed-point operation retried on its stored integers: the inputs' binary
// points are shifted to line up with the output's, so the operation can be
// looked up with plain integer types. A member proposes its integer forms one
// after another (alternatives); once the searcher found an entry for one,
// applyAlternative rewrites the IR to work on the integers.
#pragma once

#include <ondo/array.h>
#include <ondo/mathmodes.h>
#include <ondo/nodefactory.h>
#include <ondo/typefactory.h>
#include <tv_types/fxpmodes.h>

#include <cstdint>
#include <vector>

struct CG_Ctx;

namespace CG {

class Cfg;
class Expr;
class Node;
class Type;

class Fixpt2StoredIntOp {
public:
    Fixpt2StoredIntOp(CG_Ctx* ctx, Cfg* cfg);
    virtual ~Fixpt2StoredIntOp() = 0;
    Fixpt2StoredIntOp(const Fixpt2StoredIntOp&) = delete;
    Fixpt2StoredIntOp& operator=(const Fixpt2StoredIntOp&) = delete;

    bool hasNextAlternative() const { return m_alternativeIndex < m_alternativeCount; }
    // Moves to the next alternative; false when it does not fit the target.
    bool nextAlternative();
    virtual void getAlternative(Array<Type*>* inputTypes, Array<Type*>* outputTypes,
                                OverflowMode& overflow,
                                std::vector<fxpModeRounding>& roundings) = 0;
    // Ends the enumeration and rewrites with the alternative last computed.
    Expr* applyAlternative(Expr* expression);

    std::uint32_t alternativeCount() const { return m_alternativeCount; }
    std::uint32_t alternativeIndex() const { return m_alternativeIndex; }

protected:
    virtual bool computeAlternative() = 0;
    virtual Expr* rewriteExpr(Expr* expression);
    virtual Expr* rewriteCandidate();

    // The lookup's arrays: the two stored input types and the stored output.
    static void setAlternativeTypes(Array<Type*>* inputTypes, Array<Type*>* outputTypes,
                                    Type* input0, Type* input1, Type* output);
    // Puts N's stored integer, scaled by 2^k (w bits), in N's place.
    Expr* replaceByStoredInteger(Node* node, std::int32_t shift, int wordLength, bool isSigned,
                                 OverflowMode overflow, RoundingMode rounding);

    std::uint32_t m_alternativeCount = 0;
    std::uint32_t m_alternativeIndex = 0;
    CG_Ctx* m_ctx;
    TypeFactory m_typeFactory;
    NodeFactory m_nodeFactory;
};

} // namespace CG
