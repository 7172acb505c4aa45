// The matrix patterns of the linear-algebra lowering: single operators
// (transpose, conjugate, cast, transposing reshape; relational operators and
// shifts with cast absorption) and the composites (Hermitian, multiply with
// transposed or conjugate-transposed operands). Each is a match half that
// only reads the graph and a rewrite half run after the lookup succeeded.
#pragma once

#include "xform/patternsearch.h"

#include <set>
#include <vector>

namespace CG {

class AtomicOper_Matrix : public PatternSearch {
public:
    using PatternSearch::PatternSearch;
    bool searchAndReplace(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade) override;
    // The key of a cast, conjugate, transpose or transposing reshape; 0 otherwise.
    static std::int32_t keyOf(const Expr* expr);

protected:
    // Looks the expression up under the key with its own types and replaces
    // it by the hit; whether it was replaced.
    bool replaceByLookup(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade, std::int32_t key);
};

class AtomicOperWithCastRemoval_Matrix : public AtomicOper_Matrix {
public:
    using AtomicOper_Matrix::AtomicOper_Matrix;
    bool searchAndReplace(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade) override;
    // The key of a relational operator or shift; 0 otherwise.
    static std::int32_t keyOf(const Expr* expr);
};

class MOXAddMinusOpSearcher;

// Additions and subtractions of matrices, through the pass's add/minus searcher.
class AddMinusOper_Matrix : public PatternSearch {
public:
    AddMinusOper_Matrix(MemPool* pool, KeyAnswers& answers, MOXAddMinusOpSearcher* searcher)
        : PatternSearch(pool, answers), m_searcher(searcher) {}
    bool searchAndReplace(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade) override;
    Expr* replace(Expr*, ZMK_CORE::VekEntry*, CG_Ctx*, CoreVekFacade*) override { return nullptr; }

private:
    MOXAddMinusOpSearcher* m_searcher;
};

// Products and element-wise products, through a multiply/divide searcher per call.
class MulDivOper_Matrix : public PatternSearch {
public:
    using PatternSearch::PatternSearch;
    bool searchAndReplace(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade) override;
    Expr* replace(Expr*, ZMK_CORE::VekEntry*, CG_Ctx*, CoreVekFacade*) override { return nullptr; }
};

// The node lists of a match, from the consumer end to the producer end.
using PatternNodes = std::vector<Expr*>;

class HermitianOper_Matrix : public PatternSearch {
public:
    HermitianOper_Matrix(MemPool* pool, KeyAnswers& answers);
    bool searchAndReplace(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade) override;

    // Match half: a transpose-like node and a conjugate in one chain.
    PatternNodes matchHermitian(Expr* expr) const;
    ZMK_CORE::VekEntry* lookupHermitian(const PatternNodes& nodes, CoreVekFacade* facade,
                                        VekFacade::Intrinsic key);
    // Rewrite half.
    static PatternNodes isolatePair(const PatternNodes& nodes);
    static Expr* collapsePair(const PatternNodes& pair);

private:
    bool admitted(const Expr* node) const;
    std::set<std::int32_t> m_admitted;
};

// What the multiply patterns share: the operand lists, their transforms and
// the rewrite that hangs the pattern nodes under the multiply and drops them.
class MatrixMultiplyPattern : public PatternSearch {
public:
    struct Operands {
        PatternNodes list[2];
    };
    MatrixMultiplyPattern(MemPool* pool, KeyAnswers& answers, bool withConjugate);
    bool searchAndReplace(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade) override;

    virtual bool match(Expr* expr, Operands& operands) const = 0;
    // The transform one operand list stands for (0 none, 1 transposed, 2 conjugate-transposed).
    virtual int transformOf(const PatternNodes& list) const = 0;
    ZMK_CORE::VekEntry* lookupMultiply(const Operands& operands, CoreVekFacade* facade);
    PatternNodes normaliseOperandChains(Operands& operands) const;
    static Expr* removePatternNodes(const PatternNodes& result);

protected:
    bool admitted(const Expr* node) const;
    bool isPatternNode(const Expr* node) const;

private:
    std::set<std::int32_t> m_admitted;
    bool m_withConjugate;
    VekFacade::Intrinsic m_key;
};

class MatrixMultiplyTranspose : public MatrixMultiplyPattern {
public:
    MatrixMultiplyTranspose(MemPool* pool, KeyAnswers& answers);
    bool match(Expr* expr, Operands& operands) const override;
    int transformOf(const PatternNodes& list) const override;
};

class MatrixMultiplyHermitian : public MatrixMultiplyPattern {
public:
    MatrixMultiplyHermitian(MemPool* pool, KeyAnswers& answers);
    bool match(Expr* expr, Operands& operands) const override;
    int transformOf(const PatternNodes& list) const override;

private:
    bool matchOperand(Expr* multiply, int index, PatternNodes& list) const;
};

} // namespace CG
