/*
 * Derives the type of an operation's result from its operand types. The special cases are tested
 * in order; an operation that matches none takes the first operand's type, or the second's if the
 * first is null.
 */
#include <ondo/typechecker.h>

#include <ondo/type.h>
#include <ondo/typefactory.h>

namespace CG {

CoreDomainTypeChecker::CoreDomainTypeChecker(CG_Ctx* ctx, TypeFactory* typeFactory)
    : m_ctx(ctx), m_types(typeFactory) {}

Type* CoreDomainTypeChecker::resultType(OP::Code op, Type* first, Type* second) const {
    TypeFactory local(m_ctx);
    // Without a given factory the types come from a local one that has no scope.
    TypeFactory& types = m_types ? *m_types : local;
    if (OP::isRelational(op) || op == OP::LOGICAL_AND || op == OP::LOGICAL_OR ||
        op == OP::LOGICAL_NOT) {
        return types.booleanType();
    }
    if (op == OP::DEREF) {
        if (const PointerType* pointer = PointerType::cast(first)) {
            return pointer->base();
        }
        if (const MatrixType* matrix = MatrixType::cast(first)) {
            return matrix->base();
        }
        // Neither pointer nor matrix: the type passes through unchanged.
        return first;
    }
    if (op == OP::ADDRESS_OF) {
        return first ? types.pointerType(first) : nullptr;
    }
    if (op == OP::MATRIX_TRANSPOSE) {
        if (const StaticMatrixType* m = StaticMatrixType::cast(first)) {
            // A 2x3 matrix becomes 3x2 with the same storage order; other shapes are returned as
            // they are.
            if (m->numDims() == 2) {
                return types.staticMatrixType(m->base(), {m->dimensions()[1], m->dimensions()[0]},
                                              m->isColumnMajor());
            }
        }
        return first;
    }
    if (op == OP::MATRIX_MULTIPLY) {
        const StaticMatrixType* a = StaticMatrixType::cast(first);
        const StaticMatrixType* b = StaticMatrixType::cast(second);
        // 2x3 times 3x4 gives 2x4 with the base and storage order of the first operand. The inner
        // sizes are not compared here.
        if (a && b && a->numDims() == 2 && b->numDims() == 2) {
            return types.staticMatrixType(a->base(), {a->dimensions()[0], b->dimensions()[1]},
                                          a->isColumnMajor());
        }
        return first;
    }
    return first ? first : second;
}

} // namespace CG
