// Static helpers of the replacement layer over IR and embedded types.
#pragma once

// --- IR helpers: includes and declarations ---------------------------------
#include "base/elementtype.h"

#include <ondo/opcodes.h>
#include <ondo/vekfacade.h>
#include <tv_types/fxpdatatypeprop.h>
#include <tv_types/fxpmodes.h>

#include <boost/optional.hpp>

#include <map>
#include <string>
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

// --- Query entries from IR: includes and declarations -----------------------
#include "base/argument.h"

#include <ondo/embeddedtypeconversion.h>
#include <ondo/mathmodes.h>

namespace CG {
class AlgorithmVekInfo;
class Expr;
template <class T> class Array;
} // namespace CG

namespace ZMK_CORE {
class VekBlockEntry;
class VekCFunctionEntry;
class VekCOperationEntry;
class VekEntry;
} // namespace ZMK_CORE
// ---------------------------------------------------------------------------

// --- IR tags of entries: includes and declarations ---------------------------
class CG_Obj;

namespace CG {
class Fcn;
class TagMoxMoveOutToIn;
} // namespace CG
// ---------------------------------------------------------------------------

// --- Argument casts and expression rewriting: declarations ------------------
#include <string>

class MemPool;

namespace CG {
class AssignExpr;
class NodeFactory;
class Stmt;
class TypeFactory;
class Var;
} // namespace CG

namespace ZMKCG {
class VekCGInterface;
} // namespace ZMKCG

namespace ZMK_CORE {
class OperatorReplacementQuery;
} // namespace ZMK_CORE
// ---------------------------------------------------------------------------

namespace EmbeddedTypeSystem {
class Type;
}

namespace ZMK_CORE {

class VekTools {
public:
    // One step down a type's chain of element types (base/elementtype.h).
    static EmbeddedTypeSystem::Type* elementTypeOfComposite(EmbeddedTypeSystem::Type* type) {
        return ZMK_CORE::elementTypeOfComposite(type);
    }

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
    // Addition, subtraction, multiplication or division, plain or fixed point.
    static bool isArithmeticOp(int op);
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

    // The value of a constant implementation argument as a constant of the
    // type: numeric, character, or complex (a complex type or its structure
    // form). Null for another argument or a complex constant of another
    // type; any other constant kind is a broken invariant.
    static CG::Const* constantArgValue(const VekArg* a, CG::Type* type, CG_Ctx* ctx);
    // A constant zero under casts, strips and complex parts.
    static bool isZeroThroughCasts(const CG::Node* node);
    // The node or a consumer above it is missing or marked for deletion.
    static bool isInDeletedChain(const CG::Node* node);
    // 0, 1 and 2 as they are; anything else is a broken invariant (0).
    static int toIRTriState(int value);

    // --- Query entries from IR (vektoolsquery.cpp) ----------------------------
    // Only the call-site cache builds query entries, from types it has copied
    // into its own context and with its type-conversion map. Every built
    // entry carries its creation reference for the caller and has the given
    // expression as its call site. Broken invariants report the source
    // "vek_utils/vektools".

    // Outputs "y1", "y2", ... then inputs "u1", "u2", ... (a void "u1" when
    // there is no input). When a type has no argument form the entry is
    // released, `entry` becomes null and the answer is null; else the entry.
    static VekEntry* addConceptualArgsForCGTypes(VekEntry*& entry,
                                                 const CG::Array<CG::Type*>* inputTypes,
                                                 const CG::Array<CG::Type*>* outputTypes,
                                                 CG::EmbeddedTypeConversionMap* map);
    // The call-site argument of an IR type, with one reference for the
    // caller: numeric (slope and bias checked, sized), character, complex,
    // pointer (read-only kept), static matrix (its sizes as the exact
    // dimension range), structure or void (also for no type); null for every
    // other type and for a type without embedded form.
    static VekArg* createArgForCGType(const CG::Type* type, const char* name,
                                      Argument::IOType ioType, CG::EmbeddedTypeConversionMap* map);
    // The same argument under the name the entry layer knows it by.
    static VekArg* createVekArgFromCGType(const CG::Type* type, const char* name,
                                          Argument::IOType ioType,
                                          CG::EmbeddedTypeConversionMap* map) {
        return createArgForCGType(type, name, ioType, map);
    }
    // The query of a function call: the intrinsic's key (the name for
    // intrinsic 0, which then leaves saturation and rounding unspecified),
    // the expression's modes, and from the algorithm information its
    // properties, its modes and the entry information of its function code.
    // Null when an argument has no form.
    static VekCFunctionEntry* createFcnEntryKey(CG::VekFacade::Intrinsic intrinsic,
                                                const char* name,
                                                const CG::Array<CG::Type*>* inputTypes,
                                                const CG::Array<CG::Type*>* outputTypes,
                                                const CG::AlgorithmVekInfo* algorithmInfo,
                                                CG::EmbeddedTypeConversionMap* map, CG::Expr* expr);
    // The query of an operator: its operation, the operator saturation, the
    // rounding modes in order, and the argument operators or add/minus
    // algorithm from the information. Null for operand types outside the
    // supported kinds, for an argument without form, and for a transposing
    // multiplication without operand information.
    static VekCOperationEntry*
    createOpEntryKey(CG::VekFacade::Intrinsic intrinsic, const CG::Array<CG::Type*>* inputTypes,
                     const CG::Array<CG::Type*>* outputTypes, CG::OverflowMode overflowMode,
                     const std::vector<fxpModeRounding_tag>& roundingModes,
                     const CG::AlgorithmVekInfo* algorithmInfo, CG::EmbeddedTypeConversionMap* map,
                     CG::Expr* expr);
    // The query of a whole block: the key, the arguments of the block's
    // types, and with both maps given one block property per value (a
    // duplicate of it) that must match when its flag says so (a name
    // without flag need not). Null when an argument has no form.
    static VekBlockEntry* createBlockEntryKey(const char* key,
                                              const CG::Array<CG::Type*>* inputTypes,
                                              const CG::Array<CG::Type*>* outputTypes,
                                              const std::map<std::string, qvArray*>* values,
                                              const std::map<std::string, bool>* mustMatch,
                                              CG::EmbeddedTypeConversionMap* map, CG::Expr* expr);
    // Every type, without matrix and complex wrappers, an integer, floating
    // point, boolean or fixed-point type that is no scaled double; a missing
    // list passes.
    static bool opTypesSupported(const CG::Array<CG::Type*>* inputTypes,
                                 const CG::Array<CG::Type*>* outputTypes);
    // The IR modes as the entry's modes (function queries); a null entry is
    // a broken invariant.
    static void setRoundingFromIR(fxpModeRounding_tag rounding, VekEntry* entry);
    static void setRoundingModesFromIR(const std::vector<fxpModeRounding_tag>& roundingModes,
                                       VekEntry* entry);
    static void setSaturationFromIR(CG::OverflowMode overflowMode, VekEntry* entry);

    // --- IR tags of entries (vektoolstags.cpp) --------------------------------
    // Broken invariants report the source "vek_utils/vektools".

    // The type of a call's output or input, re-made from the type-name table
    // when the IR type carries a name the table knows (as argument "y" or
    // "u" + (index + 1)). The IR type comes from the multi-output call's
    // target, else the call itself or the target of its assignment without
    // a pointer; inputs from the call's argument. A pointer to a matrix
    // loses its pointer. Null when the call has no such output or input.
    static CG::Type* argTypeFromTypeName(CG_Ctx* aCtx, const CG::Expr* call, bool output,
                                         int index);
    // Records on the function the operation the entry replaces, its key, the
    // conceptual-to-implementation argument map and the output count. With a
    // move-out-to-in tag the implementation function gets the full map first,
    // and the function then the map without its outputs (delivered through
    // inputs). Null function or entry: nothing.
    static void tagOpaqueFcnInfo(CG::Fcn* fcn, VekEntry* entry,
                                 const CG::TagMoxMoveOutToIn* moveOutToIn);
    // The same without a move-out-to-in tag, for a caller that holds the
    // entry's built map and output count (no copy of the map).
    static void tagOpaqueFcnInfo(CG::Fcn* fcn, VekEntry* entry,
                                 const std::vector<int>& conceptualToImpl, int numOutputs);
    // Records on the node what the replaced addition or subtraction was, so
    // that a later pass can rebuild it. Null node or entry: nothing.
    static void tagAddMinusOpaqueInfo(CG_Obj* node, VekEntry* entry, CG::Type* accumulatorType,
                                      CG::Type* inputType0, CG::Type* inputType1,
                                      CG::Type* outputType, CG::OverflowMode overflowMode,
                                      CG::RoundingMode roundingMode);
    // Marks the function as an imported implementation of the entry: effects
    // by the entry's side effects, folding suppressed unless the entry accepts
    // expression inputs, no stored addresses, global-independent. Null
    // function or entry: nothing.
    static void markFcnAsImported(CG::Fcn* fcn, const VekEntry* entry);

    // --- Argument casts and expression rewriting ---------------------------
    // The value converted through the stored integers of fixed-point types
    // (complex types by their bases): reinterpreted to the stored form,
    // cast between stored forms, reinterpreted to the target; unchanged
    // where nothing differs.
    static CG::Expr* castThroughStoredBase(const CG::Type* fromType, const CG::Type* toType,
                                           CG::Expr* expression, CG::NodeFactory* nodeFactory);
    // "target = converted source", typed with the target's base; a pointer
    // source must be dereferenced (derefSource).
    static CG::AssignExpr* assignConverted(const CG::Type* targetType, const CG::Type* sourceType,
                                           CG::Expr* target, CG::Expr* source,
                                           CG::NodeFactory* nodeFactory, bool derefSource);
    // The type to reinterpret an old-typed value to so that it reads as the
    // new type, or null when none is needed or possible.
    static CG::Type* typeDifference(const CG::Type* oldType, const CG::Type* newType);
    // Marks the node and every node below it for deletion.
    static void markTreeForDeletion(CG::Node* node);
    // The new expression, taken from its consumer, takes the old one's place;
    // the old tree is marked for deletion.
    static void replaceExpr(CG::Expr* oldExpr, CG::Expr* newExpr);
    // The node of a chain of fixed-point casts and strips, followed down or
    // up from the node through steps that keep every value of one scaling
    // (upward with one overflow mode), that has the target's properties, or
    // at which the chain leaves with the target's word length and sign; null
    // otherwise.
    static CG::Node* findCastToType(CG::Node* node, const fxpDataTypeProp& from,
                                    const fxpDataTypeProp& to, bool downward);
    static CG::Node* findCastToType(CG::Node* node, const CG::Type* toType, bool downward);

    // The expression to pass for an implementation argument of type toType:
    // the address of a structure, else the value converted (casts, addresses,
    // reshapes, copy-in and copy-back temporaries). direction is 0 input,
    // 1 output, 2 input and output. Statements for an expression that sits
    // in no statement yet go to the input and output lists.
    static CG::Expr* castForImplArg(const CG::Type* fromType, const CG::Type* toType,
                                    CG::Expr* expression, CG::NodeFactory* nodeFactory,
                                    CG::TypeFactory* typeFactory, bool directCast, int direction,
                                    std::vector<CG::Stmt*>* inputStmts,
                                    std::vector<CG::Stmt*>* outputStmts);
    // Whether castForImplArg passes any expression of fromType as it is,
    // without building anything: one interned type, no structure.
    static bool passesAsIs(const CG::Type* fromType, const CG::Type* toType);
    // The address of a structure-typed expression (hoisted first when the IR
    // cannot take its address).
    static CG::Expr* addressOfStructArg(const CG::Type* fromType, const CG::Type* toType,
                                        CG::Expr* expression, CG::NodeFactory* nodeFactory,
                                        CG::TypeFactory* typeFactory);
    static CG::Expr* convertArgExpr(const CG::Type* fromType, const CG::Type* toType,
                                    CG::Expr* expression, CG::NodeFactory* nodeFactory,
                                    CG::TypeFactory* typeFactory, bool directCast, int direction,
                                    std::vector<CG::Stmt*>* inputStmts,
                                    std::vector<CG::Stmt*>* outputStmts);
    // The old type around a new scalar base (matrix element, complex base);
    // the new base itself for a quasi-numeric old type; null otherwise.
    static CG::Type* rebaseType(const CG::Type* oldType, CG::Type* newBase);
    // The expression stripped (and reshaped) so that it reads as the type.
    static CG::Expr* reinterpretExprAsType(CG::Expr* expression, CG::Type* type);
    // Gives the referenced expression the new type while the replaced one's
    // consumer still reads the replaced type; returns the expression in place.
    static CG::Expr* retypeAndReplace(CG::Expr*& expression, CG::Expr* replaced, CG::Type* newType);
    // Drops value-preserving casts around an operator when the facade has a
    // replacement for the operator on the uncast types.
    static void absorbCastsIfReplaceable(CG::Expr* expression, MemPool* pool,
                                         OperatorReplacementQuery* facade);
    // The operator's types seen through its widening casts (one place per
    // operator input).
    static void getTypesThroughCasts(CG::Expr* op, std::vector<CG::Type*>& inputTypes,
                                     CG::Type*& outputType);

    // --- Instance-specific checks (vektoolsinstance.cpp) ----------------------
    // Broken invariants report the source "vek_utils/vektools".

    // The variable behind a node of a non-core graph (through subscripts,
    // dereferences, members and casts).
    static bool findUnderlyingVar(const CG::Node* node, CG::Var*& var);
    // The variable through which the expression can be passed as a function
    // input (core graphs: addressable and not marked non-addressable).
    static bool findVarOfExpr(CG::Expr* expression, CG::Var*& var, bool core);
    // Whether the input can be passed to the implementation argument without
    // a hoist; with var, the variable behind it must be found.
    static bool canPassInputToImplArg(CG::Expr* input, const VekArg* implArg, bool acceptExprInput,
                                      bool core, CG::Var** var);
    // Whether canPassInputToImplArg (core graph, no variable asked for) can
    // answer other than true for an input of that type: else the answer
    // does not depend on the input expression.
    static bool inputPassDependsOnExpr(const CG::Type* inputType, const VekArg* implArg,
                                       bool acceptExprInput);
    // Whether the expression must be hoisted so that the candidate's argument
    // gets its alignment.
    static bool implArgNeedsHoist(CG::Expr* expression, VekEntry* candidate, int implArgIndex,
                                  ZMKCG::VekCGInterface* target, CG::Var** var);
    // Same scalar base after removing pointers, matrices, complex wrappers and
    // fixed-point scaling.
    static bool haveSameBaseType(const CG::Type* a, const CG::Type* b);
    // The complex type under matrix and pointer wrappers.
    static bool complexElementType(const CG::Type* type, CG::Type*& complexType);
    // The printed base type of a complex implementation argument, else "".
    static std::string complexBaseTypeName(const VekArg* implArg);
};

} // namespace ZMK_CORE

// --- Instance-specific checks ------------------------------------------------------
// The call-site checks that instanceSpecificMatch runs after a generic match;
// installed into VekEntry's call-site hooks when the library loads.
namespace CG {
class Type;
}
namespace ZMK_CORE {
class AlignmentQueries;
class VekEntry;
namespace VekToolsInstance {
// Whether the call site provides every conceptual output that the
// candidate's implementation needs; any unavailable one fails.
bool isMultiOutputCompatible(VekEntry* query, VekEntry* candidate);
// Whether the call site meets the candidate's argument alignment demands;
// on false the detailed miss reason is recorded already.
bool isDataAlignmentSatisfied(VekEntry* query, VekEntry* candidate,
                              const AlignmentQueries* control);
// Quasi-numeric, complex, or a matrix of known size of such elements.
bool isAllocatedType(const CG::Type* type);
} // namespace VekToolsInstance
} // namespace ZMK_CORE

// --- Instance-specific checks: the failure found ------------------------------------
namespace ZMK_CORE {
namespace VekToolsInstance {
// Why the alignment test failed at an implementation argument: the reason
// (the host's, 5 or 8) and the data reported with it (the demanded
// alignment; for 8 the available and the demanded alignment). No data: the
// test failed before looking at the arguments.
struct AlignmentFailure {
    int reason = 0;
    std::vector<int> data;
};
// isDataAlignmentSatisfied, also handing out the failure it reported.
bool isDataAlignmentSatisfied(VekEntry* query, VekEntry* candidate, const AlignmentQueries* control,
                              AlignmentFailure* failure);
} // namespace VekToolsInstance
} // namespace ZMK_CORE
