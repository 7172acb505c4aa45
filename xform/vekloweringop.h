// The driver that lowers one operator expression at a time: it chooses, by
// the expression's operation, the ordered pattern searchers that may replace
// it, gives each its candidate and runs them until the expression is gone.
// One driver serves a scope; it is moved to each function before use.
#pragma once

#include <ondo/opcodes.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

struct CG_Ctx;

namespace CG {

class CoreVekFacade;
class Expr;
class Fcn;
class MOXOpPatternSearcher;
class Scope;
class Stmt;

class VekLoweringOp {
public:
    // The searcher kinds by their key.
    enum SearcherKey : std::uint32_t {
        ADD_MINUS = 0,
        MUL_DIV = 1,
        MUL_DIV_COMBO = 2,
        CAST_2_MUL_DIV_COMBO = 3,
        MUL_SHIFT_RIGHT_COMBO = 4,
        GENERIC = 5,
    };

    explicit VekLoweringOp(Scope* scope);
    // Copies share the facade and the searchers.
    VekLoweringOp(const VekLoweringOp&) = default;
    VekLoweringOp& operator=(const VekLoweringOp&) = default;
    ~VekLoweringOp();

    // A new facade on the function's graph; the searchers of the previous
    // function are dropped, and made anew when the facade has a control.
    void reinitializeInNewFunction(Fcn* fcn);
    // Whether the tables can replace the operation at all; asked once.
    bool op_is_supported(OP::Code op);
    bool exprIsReplaceable(Expr* expr) const;
    // The ordered searchers for the expression, each given its candidate.
    std::vector<MOXOpPatternSearcher*> getReplSearchers(Expr* expr);
    // The expression that replaced e (null when none) and whether anything
    // was replaced.
    std::pair<Expr*, bool> lower(Fcn* fcn, Expr* expr, std::vector<Stmt*>* stmts);
    std::pair<Expr*, bool> lowerFixptOp(Fcn* fcn, Expr* expr, std::vector<Stmt*>* stmts);

    CoreVekFacade* facade() const { return m_facade.get(); }
    bool isFixptOp(OP::Code op) const { return m_fixptOps.count(op) != 0; }

private:
    MOXOpPatternSearcher* searcher(SearcherKey key) const;
    void add(std::vector<MOXOpPatternSearcher*>& list, SearcherKey key, Expr* candidate) const;

    CG_Ctx* m_ctx;
    std::set<OP::Code> m_supportedOps;
    std::set<OP::Code> m_unsupportedOps;
    std::shared_ptr<CoreVekFacade> m_facade;
    std::set<OP::Code> m_fixptOps;
    std::map<std::uint32_t, std::shared_ptr<MOXOpPatternSearcher>> m_searchers;
};

} // namespace CG
