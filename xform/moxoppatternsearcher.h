// The base of the operator pattern searchers: each recognises one pattern
// around a candidate expression (match: isCandidate and the searcher's own
// tests) and, when the tables hold an entry for it, rewrites the IR into a
// call of the implementation (replace). The driver gives a searcher its
// candidate with setExpr and runs search.
#pragma once

#include <ondo/nodefactory.h>
#include <ondo/typechecker.h>
#include <ondo/typefactory.h>
#include <tv_types/fxpdatatypeprop.h>

#include <optional>
#include <string>
#include <vector>

struct CG_Ctx;
class MemPool;

namespace CG {

class CallExpr;
class MultiplyExpr;
class CoreVekFacade;
class Expr;
class Stmt;
class Type;

class MOXOpPatternSearcher {
public:
    // An operand and the narrower type its values are known to fit (or null).
    struct OperandRecord {
        Expr* expr = nullptr;
        Type* referenceType = nullptr;
    };

    MOXOpPatternSearcher(CoreVekFacade* facade, CG_Ctx* ctx);
    virtual ~MOXOpPatternSearcher() = 0;
    MOXOpPatternSearcher(const MOXOpPatternSearcher&) = delete;
    MOXOpPatternSearcher& operator=(const MOXOpPatternSearcher&) = delete;

    virtual void setExpr(Expr* candidate);
    virtual bool isCandidate();
    // The expression now standing where the pattern stood, or null.
    virtual Expr* replace(std::vector<Stmt*>* stmts) = 0;

    // Runs replace on a live candidate; a candidate whose consumer chain the
    // replacement deleted is marked for deletion.
    Expr* search(std::vector<Stmt*>* stmts);

    CoreVekFacade* facade() const { return m_facade; }
    CG_Ctx* ctx() const { return m_ctx; }
    Expr* candidate() const { return m_candidate; }
    MemPool* pool() const { return m_pool; }
    NodeFactory& nodeFactory() { return *m_nodeFactory; }
    TypeFactory& typeFactory() { return m_typeFactory; }

protected:
    // Replaces the output expression by a call of a new external function of
    // the name taking clones of the inputs; the call becomes the candidate.
    CallExpr* buildGeneratedCall(std::string name, const std::vector<Expr*>& inputs, Expr* outExpr);
    // The type under which the operand is looked up: its reference type
    // widened to the target's container when that is fixed point and the
    // operand's type holds it, else the operand's own type.
    Type* operandLookupType(const OperandRecord& record) const;
    Type* createFixptType(fxpDataTypeProp properties) const;

    // The multiply that feeds the expression through value-preserving casts,
    // with its exact product type and its two operands as records (each
    // with its inferred type as reference where that has the operand's
    // scaling); null when there is none.
    MultiplyExpr* inferMultiplyOperands(Expr* numerator, std::optional<fxpDataTypeProp>& product,
                                        OperandRecord& a, OperandRecord& b) const;
    // Whether a * b computed in m's type loses nothing of the product's scale.
    static bool isExactProduct(const fxpDataTypeProp& a, const fxpDataTypeProp& b,
                               const fxpDataTypeProp& m);
    // Mode 0 (fixed point) and no bias.
    static bool isUnbiasedFixpt(const fxpDataTypeProp& p);
    // Slope adjustment 1 and no bias.
    static bool hasTrivialScaling(const fxpDataTypeProp& p);
    // The fixed-point record of the type's data type, when it has one.
    static std::optional<fxpDataTypeProp> propertiesOf(const Type* type);
    // The expressions of the records in order.
    static std::vector<Expr*> exprsOf(const std::vector<OperandRecord>& records);

    Expr* m_candidate = nullptr;

private:
    CoreVekFacade* m_facade;
    CG_Ctx* m_ctx;
    MemPool* m_pool;
    TypeFactory m_typeFactory;
    CoreDomainTypeChecker m_typeChecker;
    std::optional<NodeFactory> m_nodeFactory;
};

} // namespace CG
