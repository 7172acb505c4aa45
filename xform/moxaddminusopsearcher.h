// The searcher of additions and subtractions with the casts around them. The
// accumulator road looks for an integer type that the inputs and the output
// reach through value-preserving casts (the operation's own type being the
// accumulator); the classifier adapter proposes groups from "every cast" down
// to "the operation alone". A hit that takes more casts wins, and an entry
// for the stored integers is tried where the types find none. A call that an
// earlier replacement made is seen again as the sum it stands for and stays
// when nothing better is found. Lookups are cached per function.
#pragma once

#include "xform/moxaddminuscache.h"
#include "xform/moxoppatternsearcher.h"

#include <memory>

namespace ZMK_CORE {
class VekControl;
}

namespace CG {

class AddMinusCallAnalyzer;
class AddMinusClassifierAdapter;
class Fixpt2StoredIntOp;

class MOXAddMinusOpSearcher : public MOXOpPatternSearcher {
public:
    MOXAddMinusOpSearcher(CoreVekFacade* facade, CG_Ctx* ctx);
    ~MOXAddMinusOpSearcher() override;
    void setExpr(Expr* candidate) override;
    bool isCandidate() override;
    Expr* replace(std::vector<Stmt*>* stmts) override;

    // Code 4 is rejected; code 3 becomes 0 only where the target allows
    // relaxed cast-before-op matching (no target characteristics: it does not).
    static bool acceptClassification(int32_t& code, const ZMK_CORE::VekControl* control);

    MOXAddMinusCache& cache() { return m_cache; }

private:
    // Where an accumulator-type match was found, and under which modes.
    struct AccumulatorRecord {
        Node* inputs[2] = {nullptr, nullptr};
        Node* output = nullptr;
        OverflowMode overflow = OVERFLOW_WRAP;
        std::vector<fxpModeRounding_tag> roundings;
    };
    // The types and codes one lookup is made with.
    struct Lookup {
        Type* inputs[2] = {nullptr, nullptr};
        Type* output = nullptr;
        OverflowMode overflow = OVERFLOW_WRAP;
        std::vector<fxpModeRounding> roundings;
        int32_t algorithm = 0;
        uint32_t caoFailCode = 0;
        uint32_t cboFailCode = 0;
    };
    // A hit with the stored-integer rewrite it needs, if any.
    struct Hit {
        ZMK_CORE::VekEntry* entry = nullptr;
        std::unique_ptr<Fixpt2StoredIntOp> storedInt;
    };

    // Match.
    bool isAddMinus() const;
    bool castsAroundCall() const;
    Hit tryAccumulatorTypes(int64_t& threshold, AccumulatorRecord& record);
    bool prepareAccumulator(Type* integer, AccumulatorRecord& record, Lookup& lookup,
                            int64_t& casts) const;
    Hit tryGroups(AddMinusClassifierAdapter& adapter, int64_t threshold);
    Hit tryGroup(AddMinusClassifierAdapter& adapter);
    Hit lookUp(const Lookup& lookup, MoxLookupMode::Mode mode);
    // Rewrite.
    void rewriteByGroup(AddMinusClassifierAdapter& adapter);
    void rewriteByAccumulator(const AccumulatorRecord& record, ZMK_CORE::VekEntry* entry);
    void rewriteInputsAndOutput(Node* const inputs[2], Type* const inputTypes[2], Node* output,
                                Type* outputType, OverflowMode overflow,
                                const std::vector<fxpModeRounding_tag>& roundings);

    std::vector<Type*> m_integerTypes;
    int32_t m_intrinsic = 0;
    bool m_matrix = false;
    bool m_caoSearch = false;
    bool m_cboSearch = true;
    bool m_storedIntReplacement;
    MOXAddMinusCache m_cache;
};

} // namespace CG
