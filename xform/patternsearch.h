// The base of the matrix patterns of the linear-algebra lowering: the key
// answers shared with the pass, the applicability test, the lookup cache and
// the substitution of a found entry's call.
#pragma once

#include <ondo/algorithmvekinfo.h>
#include <ondo/mathmodes.h>
#include <ondo/opcodes.h>
#include <ondo/vekfacade.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

struct CG_Ctx;
class MemPool;

namespace ZMK_CORE {
class VekEntry;
} // namespace ZMK_CORE

namespace CG {

class CoreVekFacade;
class Expr;
class Type;

// Whether the tables can replace a key, as the pass answered it for the function.
using KeyAnswers = std::map<std::int32_t, bool>;

class PatternSearch {
public:
    // One lookup remembered.
    struct CacheEntryT {
        ZMK_CORE::VekEntry* entry = nullptr;
        Type* firstInputType = nullptr;
        Type* secondInputType = nullptr;
        Type* outputType = nullptr;
        OverflowMode overflow = OVERFLOW_WRAP;
        RoundingMode rounding = ROUND_FLOOR;
        AlgorithmVekInfoVEKARG info;
        bool lookedUp = false;
    };
    using TypeList = std::vector<Type*>;

    PatternSearch(MemPool* pool, KeyAnswers& answers) : m_pool(pool), m_answers(answers) {}
    virtual ~PatternSearch() = default;
    PatternSearch(const PatternSearch&) = delete;
    PatternSearch& operator=(const PatternSearch&) = delete;

    virtual bool searchAndReplace(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade) = 0;
    // At least one input is a matrix.
    virtual bool isApplicable(Expr* expr);
    virtual Expr* replace(Expr* root, ZMK_CORE::VekEntry* entry, CG_Ctx* ctx,
                          CoreVekFacade* facade);

    ZMK_CORE::VekEntry* lookupCached(CoreVekFacade* facade, VekFacade::Intrinsic key, Expr* expr,
                                     const TypeList& in, const TypeList& out,
                                     const AlgorithmVekInfoVEKARG* info, Expr* modes = nullptr);
    // The modes are read from `modes` when given, else from the expression;
    // the expression is the call site a hit is recorded for.
    CacheEntryT* getCacheEntry(VekFacade::Intrinsic key, Expr* expr, const TypeList& in,
                               const TypeList& out, const AlgorithmVekInfoVEKARG* info);
    ZMK_CORE::VekEntry* lookupWithOwnTypes(Expr* expr, CoreVekFacade* facade,
                                           VekFacade::Intrinsic key);
    // A MATRIX_RESHAPE_VAL that only turns a vector's orientation.
    static bool isTransposingReshape(const Expr* expr);
    // A transpose, or a reshape that acts as one.
    static bool isTransposeLike(const Expr* expr);
    static bool isConjugate(const Expr* expr);

protected:
    // The shared answer for the key; asked once (with or without the matrix
    // type check) when the pass has not stored it.
    bool keyAnswer(CoreVekFacade* facade, VekFacade::Intrinsic key, bool matrixCheck);
    MemPool* pool() const { return m_pool; }

private:
    static bool sameRecord(const CacheEntryT& record, Expr* expr, const TypeList& in,
                           const TypeList& out, const AlgorithmVekInfoVEKARG* info);

    std::unordered_multimap<std::int32_t, std::shared_ptr<CacheEntryT>> m_cache;
    MemPool* m_pool;
    KeyAnswers& m_answers;
};

} // namespace CG
