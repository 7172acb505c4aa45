// The result types of operators in the core domain: what a node factory gives
// an operator node when the caller names no type.
#pragma once

#include <ondo/opcodes.h>

struct CG_Ctx;

namespace CG {

class Type;
class TypeFactory;

class CoreDomainTypeChecker {
public:
    CoreDomainTypeChecker(CG_Ctx* ctx, TypeFactory* typeFactory);
    // Relational and logical operators give boolean; the others the type of
    // their first operand (the pointed-to type for a dereference, a pointer
    // for an address).
    Type* resultType(OP::Code op, Type* first, Type* second) const;

private:
    CG_Ctx* m_ctx;
    TypeFactory* m_types;
};

} // namespace CG
