// Static helpers of the replacement layer over IR and embedded types.
#pragma once

// --- IR helpers: includes and declarations ---------------------------------
#include <ondo/opcodes.h>
#include <ondo/vekfacade.h>
#include <tv_types/fxpdatatypeprop.h>
#include <tv_types/fxpmodes.h>

#include <boost/optional.hpp>

#include <vector>

struct CG_Ctx;
class qvArray;

namespace CG {
class Const;
class ConstFactory;
class Node;
class Scope;
class StructType;
class Type;
} // namespace CG

namespace ZMK_CORE {
class VekArg;
class VekArgCharConstant;
class VekArgComplexConstant;
class VekArgNumericConstant;
class VekControl;
} // namespace ZMK_CORE
// ---------------------------------------------------------------------------

namespace EmbeddedTypeSystem {
class Type;
}

namespace ZMK_CORE {

class VekTools {
public:
    // One step down a type's chain of element types: the base type of a
    // pointer, matrix or complex type (null when it has none), the type
    // itself for every other kind, null for null.
    static EmbeddedTypeSystem::Type* elementTypeOfComposite(EmbeddedTypeSystem::Type* type);

    // --- Type conversion between IR and embedded types (vektoolstypes.cpp) ---
    // Broken invariants report the source "vek_utils/vektools".

    // The IR type of an embedded type, made in the context and scope (null:
    // the factory's default); null only for a null type. Integer-like
    // fixed-point types take the target's int, long or long long width when
    // the matching unsized flag is set, else their own width of 8, 16, 32 or
    // 64 bits. `lower` gives fixed-point types as their containers, complex
    // types in their low form and matrices as one-dimensional (a single
    // element as the element itself). Whatever has no IR form is the unknown
    // type. Qualifiers are kept unless ignored.
    static CG::Type* cgTypeFromEmbeddedType(CG_Ctx* ctx, const EmbeddedTypeSystem::Type* type,
                                            bool unsizedInt, bool unsizedLong, bool unsizedLongLong,
                                            bool ignoreQualifiers, CG::Scope* scope, bool lower);
    // The IR type of an entry argument, its unsized flags from its base type
    // mode; null when it has no type. Unless byValue, an argument passed by
    // pointer (and not a pointer itself) gives the pointer type it is passed
    // as: to void, to its base (the base of a complex number, the element of
    // a matrix) or to its type.
    static CG::Type* createCGTypeForArg(CG_Ctx* ctx, const VekArg* a, bool byValue,
                                        bool ignoreQualifiers, CG::Scope* scope, bool lower);
    // The type re-created in the context and scope (symbolic sizes in the
    // context's strings); the type itself when it belongs there already.
    static CG::Type* copyTypeToContext(const CG::Type* type, CG_Ctx* ctx, CG::Scope* scope);
    // The type an implementation sees: matrices flat (a single element as the
    // element), complex numbers in their low form, fixed point in its
    // containers.
    static CG::Type* implementationTypeOf(const CG::Type* type, CG_Ctx* ctx);

    // --- Operator keys, rounding modes and IR helpers (vektoolsir.cpp) -------

    // The replacement key of an IR operation (none for other operations); a
    // multiplication is ZMK_OP_ELEM_MUL with the matrix flag, else ZMK_OP_MUL.
    static CG::VekFacade::Intrinsic intrinsicFromOp(int op, bool matrix);
    // The IR operation of a key; CG::OP::NONE for a key without one.
    static CG::OP::Code opFromIntrinsic(CG::VekFacade::Intrinsic intrinsic);
    // Replaces the contents by the seven rounding modes in the order simplest,
    // floor, ceiling, nearest, zero, nearest-ties-away, convergent.
    static void getAllRoundingModes(std::vector<fxpModeRounding>& modes);
    // The control the context's host object hands out, or null.
    static VekControl* getVekControl(CG_Ctx* aCtx);

    // The scalar of a type: the element of a matrix of known size, then the
    // base of a complex number; null unless quasi-numeric.
    static CG::Type* numericBaseType(const CG::Type* type);
    static CG::Type* numericBaseTypeOfExpr(const CG::Node* node);
    // Mode 0: numericBaseType; 1: without the matrix; other: the type itself.
    static CG::Type* baseTypeByMode(const CG::Type* type, int mode);
    // Quasi-numeric, or a matrix of quasi-numeric elements.
    static bool isRealNumericType(const CG::Type* type);

    // elementTypeOfComposite until the type is no pointer, matrix or complex.
    static EmbeddedTypeSystem::Type* innermostEmbeddedType(EmbeddedTypeSystem::Type* type);
    // Whether the innermost numeric type is signed; none for other types.
    static boost::optional<bool> innermostSignedness(EmbeddedTypeSystem::Type* type);

    // Every type binary-point fixed point (slope adjustment 1, bias 0) and at
    // least one with a non-zero exponent: a shift does the scaling.
    static bool needsBinaryPointShift(const std::vector<fxpDataTypeProp>& inputs,
                                      const fxpDataTypeProp& output);
    // Whether numerator / denominator may overflow the quotient type: true
    // unless all three are fixed point without bias and with a net slope
    // adjustment of exactly 1, and the fixed-point library finds no overflow.
    static bool divisionMayOverflow(fxpDataTypeProp quotient, fxpDataTypeProp numerator,
                                    fxpDataTypeProp denominator, fxpModeRounding rounding);

    // A constant of a host array's value: a scalar for 1-by-1, else a static
    // matrix constant in storage order. Numeric, logical and char arrays
    // only (another class is a broken invariant); null for no array.
    static CG::Const* hostArrayToConst(qvArray* array, CG_Ctx* ctx, CG::Scope* scope);
    // The structure constant {re, im} of a complex constant argument.
    static CG::Const* complexConstantToStruct(CG::StructType* structType,
                                              const VekArgComplexConstant* a, CG_Ctx* ctx,
                                              CG::Scope* scope);
    static CG::Const* charConstantToConst(const VekArgCharConstant* a, CG::Type* type,
                                          CG::ConstFactory& constants);
    static CG::Const* numericConstantToConst(const VekArgNumericConstant* a, CG::Type* type,
                                             CG::ConstFactory& constants);

    // A constant zero under casts, strips and complex parts.
    static bool isZeroThroughCasts(const CG::Node* node);
    // The node or a consumer above it is missing or marked for deletion.
    static bool isInDeletedChain(const CG::Node* node);
    // 0, 1 and 2 as they are; anything else is a broken invariant (0).
    static int toIRTriState(int value);
};

} // namespace ZMK_CORE
