// The question that the IR helpers ask of a facade when they rewrite around
// an operator: whether the tables replace the operator on given types. The
// core facade answers it; the helpers stay below the facade.
#pragma once

class MemPool;

namespace CG {
class Expr;
class Type;
template <class T> class Array;
} // namespace CG

namespace ZMK_CORE {

class OperatorReplacementQuery {
public:
    // The pool for working arrays.
    virtual MemPool* pool() const = 0;
    // Whether an operator entry matches `op` (with its own overflow and
    // rounding modes) on these input and output types; records nothing.
    virtual bool operatorReplacementExists(CG::Expr* op, CG::Array<CG::Type*>* inputTypes,
                                           CG::Array<CG::Type*>* outputTypes) = 0;

protected:
    ~OperatorReplacementQuery() = default;
};

} // namespace ZMK_CORE
