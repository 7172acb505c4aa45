/*
 * Maps IR operations to replacement keys and back through two constant tables, and reduces types
 * to their numeric element. It also decides fixed-point questions about shifts and division
 * overflow, and builds IR constants from constant arguments and host arrays. constantArgValue is
 * the entry to the argument constants: it picks a conversion by the kind of the argument, while
 * hostArrayToConst does the same work for arrays. No function keeps state between calls. Where a
 * type, array or argument has no matching form, the answer is mostly a null pointer, a zero key or
 * an empty optional, so results need a test before use.
 */
#include "vek_utils/vektools.h"

#include "base/vekargcharconstant.h"
#include "base/vekargcomplexconstant.h"
#include "base/vekargnumericconstant.h"
#include "base/vekassert.h"

#include <kadtools/numerictype.h>
#include <kadtools/type.h>
#include <libnumra/fxpdivoverflow.h>
#include <libnumracore/exactscaling.h>
#include <libqv/qvarray.h>
#include <ondo/const.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/typefactory.h>
#include <ondo/typetools.h>
#include <ondo/vekcontrolhost.h>

#include <cstdint>

namespace ZMK_CORE {
namespace {

constexpr const char* kAssertPath = "vek_utils/vektools";

// The replacement key of each IR operation that has one.
struct OperationKey {
    CG::OP::Code op;
    std::int32_t intrinsic;
    // The key when the operands are matrices (0: the same key).
    std::int32_t matrixIntrinsic;
};

namespace Key = CG::VekOperatorKey;

// intrinsicFromOp takes the first row whose op matches. Plain and fixed-point forms share one key,
// as do SHIFT_RIGHT and SHIFT_RIGHT_LOGICAL, so the key alone does not tell which operation it
// came from. ZMK_OP_MUL stands for the matrix product when the operands are matrices, which is why
// an elementwise MULTIPLY needs a second key there.
constexpr OperationKey kOperationKeys[] = {
    {CG::OP::EQUAL, Key::ZMK_OP_EQUAL, 0},
    {CG::OP::NOT_EQUAL, Key::ZMK_OP_NOT_EQUAL, 0},
    {CG::OP::LESS_THAN, Key::ZMK_OP_LESS_THAN, 0},
    {CG::OP::LESS_THAN_OR_EQUAL, Key::ZMK_OP_LESS_THAN_OR_EQUAL, 0},
    {CG::OP::GREATER_THAN, Key::ZMK_OP_GREATER_THAN, 0},
    {CG::OP::GREATER_THAN_OR_EQUAL, Key::ZMK_OP_GREATER_THAN_OR_EQUAL, 0},
    {CG::OP::SHIFT_LEFT, Key::ZMK_OP_SL, 0},
    {CG::OP::SHIFT_RIGHT, Key::ZMK_OP_SRL, 0},
    {CG::OP::SHIFT_RIGHT_LOGICAL, Key::ZMK_OP_SRL, 0},
    {CG::OP::SHIFT_RIGHT_ARITHMETIC, Key::ZMK_OP_SRA, 0},
    {CG::OP::ADD, Key::ZMK_OP_ADD, 0},
    {CG::OP::ADD_FIXPT, Key::ZMK_OP_ADD, 0},
    {CG::OP::MINUS, Key::ZMK_OP_MINUS, 0},
    {CG::OP::MINUS_FIXPT, Key::ZMK_OP_MINUS, 0},
    {CG::OP::MULTIPLY, Key::ZMK_OP_MUL, Key::ZMK_OP_ELEM_MUL},
    {CG::OP::MULTIPLY_FIXPT, Key::ZMK_OP_MUL, Key::ZMK_OP_ELEM_MUL},
    {CG::OP::DIVIDE, Key::ZMK_OP_DIV, 0},
    {CG::OP::DIVIDE_FIXPT, Key::ZMK_OP_DIV, 0},
    {CG::OP::CAST, Key::ZMK_OP_CAST, 0},
    {CG::OP::CAST_FIXPT, Key::ZMK_OP_CAST, 0},
    {CG::OP::COMPLEX_CONJUGATE, Key::ZMK_OP_CONJUGATE, 0},
    {CG::OP::MATRIX_TRANSPOSE, Key::ZMK_OP_TRANS, 0},
    {CG::OP::MATRIX_MULTIPLY, Key::ZMK_OP_MUL, 0},
};

// The way back: the plain (not fixed-point) form of each operation.
struct KeyOperation {
    std::int32_t intrinsic;
    CG::OP::Code op;
};

// Each key occurs once here, so one operation has to stand for all that share the key. ADD_FIXPT
// goes to ZMK_OP_ADD and comes back as ADD; MATRIX_MULTIPLY goes to ZMK_OP_MUL and comes back as
// MULTIPLY.
constexpr KeyOperation kKeyOperations[] = {
    {Key::ZMK_OP_ADD, CG::OP::ADD},
    {Key::ZMK_OP_CAST, CG::OP::CAST},
    {Key::ZMK_OP_CONJUGATE, CG::OP::COMPLEX_CONJUGATE},
    {Key::ZMK_OP_DIV, CG::OP::DIVIDE},
    {Key::ZMK_OP_ELEM_MUL, CG::OP::MULTIPLY},
    {Key::ZMK_OP_MINUS, CG::OP::MINUS},
    {Key::ZMK_OP_MUL, CG::OP::MULTIPLY},
    {Key::ZMK_OP_SL, CG::OP::SHIFT_LEFT},
    {Key::ZMK_OP_SRA, CG::OP::SHIFT_RIGHT_ARITHMETIC},
    {Key::ZMK_OP_SRL, CG::OP::SHIFT_RIGHT_LOGICAL},
    {Key::ZMK_OP_TRANS, CG::OP::MATRIX_TRANSPOSE},
    {Key::ZMK_OP_GREATER_THAN, CG::OP::GREATER_THAN},
    {Key::ZMK_OP_GREATER_THAN_OR_EQUAL, CG::OP::GREATER_THAN_OR_EQUAL},
    {Key::ZMK_OP_LESS_THAN, CG::OP::LESS_THAN},
    {Key::ZMK_OP_LESS_THAN_OR_EQUAL, CG::OP::LESS_THAN_OR_EQUAL},
    {Key::ZMK_OP_EQUAL, CG::OP::EQUAL},
    {Key::ZMK_OP_NOT_EQUAL, CG::OP::NOT_EQUAL},
};

constexpr fxpModeRounding kAllRoundingModes[] = {
    FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR,      FXP_ROUND_CEILING,    FXP_ROUND_NEAREST,
    FXP_ROUND_ZERO,     FXP_ROUND_NEAREST_QZ, FXP_ROUND_CONVERGENT,
};

// The element type of each host class that has numbers.
CG::Type* elementTypeOfClass(qvClassID classID, CG::TypeFactory& types) {
    switch (classID) {
    case qvLOGICAL_CLASS:
        return types.booleanType();
    case qvCHAR_CLASS:
        return types.charType();
    case qvDOUBLE_CLASS:
        return types.doubleType();
    case qvSINGLE_CLASS:
        return types.singleType();
    case qvINT8_CLASS:
        return types.integerType(8, true);
    case qvUINT8_CLASS:
        return types.integerType(8, false);
    case qvINT16_CLASS:
        return types.integerType(16, true);
    case qvUINT16_CLASS:
        return types.integerType(16, false);
    case qvINT32_CLASS:
        return types.integerType(32, true);
    case qvUINT32_CLASS:
        return types.integerType(32, false);
    case qvINT64_CLASS:
        return types.integerType(64, true);
    case qvUINT64_CLASS:
        return types.integerType(64, false);
    // Classes without a numeric element end here, and hostArrayToConst treats the null as an
    // assertion failure.
    default:
        return nullptr;
    }
}

// True when the real value is the stored integer times a power of two and nothing else. The factor
// is compared exactly and is not normalized first: a factor of 1 with exponent -3 (slope 0.125)
// passes, a factor of 1.25 does not.
bool isBinaryPoint(const fxpDataTypeProp& p) {
    return p.mode == FXP_DT_FIXPT && p.slopeAdjustmentFactor == 1.0 && p.bias == 0.0;
}

} // namespace

// The matrix flag changes the result only for rows with a second key: MULTIPLY gives
// ZMK_OP_ELEM_MUL for matrices and ZMK_OP_MUL for scalars, whereas ADD gives ZMK_OP_ADD for both.
CG::VekFacade::Intrinsic VekTools::intrinsicFromOp(int op, bool matrix) {
    for (const OperationKey& row : kOperationKeys) {
        if (row.op == op) {
            return matrix && row.matrixIntrinsic != 0 ? row.matrixIntrinsic : row.intrinsic;
        }
    }
    // An operation without a row is an ordinary case and gives 0, with no assertion.
    return 0;
}

// Covers the four basic operations in plain and fixed-point form. Shifts, casts, comparisons and
// MATRIX_MULTIPLY do not count.
bool VekTools::isArithmeticOp(int op) {
    switch (op) {
    case CG::OP::ADD:
    case CG::OP::MINUS:
    case CG::OP::MULTIPLY:
    case CG::OP::DIVIDE:
    case CG::OP::ADD_FIXPT:
    case CG::OP::MINUS_FIXPT:
    case CG::OP::MULTIPLY_FIXPT:
    case CG::OP::DIVIDE_FIXPT:
        return true;
    default:
        return false;
    }
}

// Gives NONE for a key without a row, such as ZMK_OP_TRMUL or ZMK_OP_HMMUL. A caller that works in
// fixed point has to choose the fixed-point form itself, since the table holds plain forms only.
CG::OP::Code VekTools::opFromIntrinsic(CG::VekFacade::Intrinsic intrinsic) {
    for (const KeyOperation& row : kKeyOperations) {
        if (row.intrinsic == intrinsic.value()) {
            return row.op;
        }
    }
    return CG::OP::NONE;
}

void VekTools::getAllRoundingModes(std::vector<fxpModeRounding>& modes) {
    modes.assign(std::begin(kAllRoundingModes), std::end(kAllRoundingModes));
}

VekControl* VekTools::getVekControl(CG_Ctx* aCtx) {
    VEK_ASSERT(aCtx != nullptr, "aCtx!=0");
    const CG::VekControlHost* host = aCtx->vekControlHost();
    // The host is asked whether it has a control before the control is fetched. A context without
    // a host or without a control is a valid state and gives null.
    if (host == nullptr || !host->hasVekControl()) {
        return nullptr;
    }
    return host->getVekControl();
}

// Gives null both for an argument that is not constant and for a complex constant whose target
// type cannot hold two parts. The casts below rely on the kind test directly before each of them.
CG::Const* VekTools::constantArgValue(const VekArg* a, CG::Type* type, CG_Ctx* ctx) {
    if (a == nullptr || !a->isConstant()) {
        return nullptr;
    }
    CG::ConstFactory constants(ctx);
    if (a->isNumericConstant()) {
        return numericConstantToConst(static_cast<const VekArgNumericConstant*>(a), type,
                                      constants);
    }
    if (a->isCharConstant()) {
        return charConstantToConst(static_cast<const VekArgCharConstant*>(a), type, constants);
    }
    if (a->isComplexConstant()) {
        const auto* complex = static_cast<const VekArgComplexConstant*>(a);
        if (CG::ComplexType::isa(type)) {
            return constants.complex(type, complex->getReValue(), complex->getImValue());
        }
        if (CG::StructType* structType = CG::StructType::cast(type)) {
            return complexConstantToStruct(structType, complex, ctx, nullptr);
        }
        // A real target has no place for the imaginary part, so the conversion is refused instead
        // of dropping it.
        return nullptr;
    }
    VEK_ASSERT(false, "0");
    return nullptr;
}

// Strips the matrix first and the complex layer second, because the complex type is the element of
// the matrix. A 3-by-3 matrix of complex double gives double. A matrix of unknown size gives null
// even when its element is numeric.
CG::Type* VekTools::numericBaseType(const CG::Type* type) {
    const CG::Type* current = type;
    if (const CG::MatrixType* matrix = CG::MatrixType::cast(current)) {
        if (!matrix->hasKnownSize()) {
            return nullptr;
        }
        current = matrix->base();
    }
    current = CG::TypeTools::stripComplex(current);
    // The complex test comes after the strip, so it refuses complex forms that the strip has left
    // in place.
    if (current == nullptr || !current->isQuasiNumeric() || cg_type_is_complex_any(current)) {
        return nullptr;
    }
    return const_cast<CG::Type*>(current);
}

CG::Type* VekTools::numericBaseTypeOfExpr(const CG::Node* node) {
    return node != nullptr ? numericBaseType(node->type()) : nullptr;
}

// For a matrix of complex double, mode 0 gives double, mode 1 gives complex double, and every
// other mode gives the matrix type unchanged.
CG::Type* VekTools::baseTypeByMode(const CG::Type* type, int mode) {
    if (type == nullptr) {
        return nullptr;
    }
    switch (mode) {
    case 0:
        return numericBaseType(type);
    case 1:
        return CG::TypeTools::stripMatrix(type);
    default:
        return const_cast<CG::Type*>(type);
    }
}

// Unlike numericBaseType, this refuses a complex element instead of stripping it, and it does not
// ask whether the size of a matrix is known.
bool VekTools::isRealNumericType(const CG::Type* type) {
    const CG::Type* element = CG::TypeTools::stripMatrix(type);
    return element != nullptr && element->isQuasiNumeric() && !cg_type_is_complex_any(element);
}

// Peels pointer, matrix and complex layers in whatever order they are nested: a pointer to a
// matrix of complex double ends at double. A structure stops the walk and is returned itself.
EmbeddedTypeSystem::Type* VekTools::innermostEmbeddedType(EmbeddedTypeSystem::Type* type) {
    EmbeddedTypeSystem::Type* current = type;
    while (current != nullptr &&
           (current->isPointer() || current->isMatrix() || current->isComplex())) {
        current = elementTypeOfComposite(current);
    }
    return current;
}

// An empty result means that there is no numeric type inside, which differs from false, a numeric
// type that is not signed. Test for a value before reading it.
boost::optional<bool> VekTools::innermostSignedness(EmbeddedTypeSystem::Type* type) {
    const EmbeddedTypeSystem::Type* innermost = innermostEmbeddedType(type);
    if (innermost == nullptr || !innermost->isNumeric()) {
        return boost::none;
    }
    return static_cast<const EmbeddedTypeSystem::NumericType*>(innermost)->getSignedness() ==
           EmbeddedTypeSystem::NumericType::SIGNEDNESS_SIGNED;
}

bool VekTools::needsBinaryPointShift(const std::vector<fxpDataTypeProp>& inputs,
                                     const fxpDataTypeProp& output) {
    if (!isBinaryPoint(output)) {
        return false;
    }
    // One nonzero exponent is enough, but the loop still has to visit all inputs, since a later
    // one with a bias or a slope factor turns the answer to false. Input exponents 0 and -3 with
    // output exponent 0 give true; all exponents 0 give false. Without inputs the output decides
    // alone.
    bool shifted = output.fixedExponent != 0;
    for (const fxpDataTypeProp& input : inputs) {
        if (!isBinaryPoint(input)) {
            return false;
        }
        shifted = shifted || input.fixedExponent != 0;
    }
    return shifted;
}

// Errs towards true: whatever cannot be shown to fit the analysis counts as a possible overflow.
// The properties are passed by value, so normalizing them leaves the caller's copies unchanged.
bool VekTools::divisionMayOverflow(fxpDataTypeProp quotient, fxpDataTypeProp numerator,
                                   fxpDataTypeProp denominator, fxpModeRounding rounding) {
    if (quotient.mode != FXP_DT_FIXPT || numerator.mode != FXP_DT_FIXPT ||
        denominator.mode != FXP_DT_FIXPT) {
        return true;
    }
    quotient.normalizeScaling();
    numerator.normalizeScaling();
    denominator.normalizeScaling();
    if (quotient.bias != 0.0 || numerator.bias != 0.0 || denominator.bias != 0.0) {
        return true;
    }
    // The net slope adjustment numerator / (denominator * quotient) must be
    // exactly 1, so the test is made on exact rationals rather than on
    // rounded doubles.
    const auto n = FXPCORE::exactRational(numerator.slopeAdjustmentFactor);
    const auto d = FXPCORE::exactRational(denominator.slopeAdjustmentFactor);
    const auto q = FXPCORE::exactRational(quotient.slopeAdjustmentFactor);
    // Factors 1.5 / (1.5 * 1) cancel and go on to the range analysis; 1 / (1.5 * 1) does not and
    // returns true. A factor without an exact rational form also returns true.
    if (!n || !d || !q || *n != *d * *q) {
        return true;
    }
    // The quotient comes last in this call but first in the parameters of this function.
    return isDivOverflowPossible(numerator, denominator, quotient, rounding);
}

CG::Const* VekTools::hostArrayToConst(qvArray* array, CG_Ctx* ctx, CG::Scope* scope) {
    if (array == nullptr) {
        return nullptr;
    }
    CG::TypeFactory types(ctx, scope);
    CG::Type* element = elementTypeOfClass(qvGetClassID(array), types);
    if (element == nullptr) {
        VEK_ASSERT(false, "0");
        return nullptr;
    }
    CG::ConstFactory constants(ctx);
    const std::size_t rows = qvGetM(array);
    const std::size_t cols = qvGetN(array);
    // A 1-by-1 array becomes a plain scalar constant, not a matrix with one element. A 2-by-3
    // array gives six elements, taken in index order 0 to 5, with a matrix type of size 2 by 3.
    if (rows == 1 && cols == 1) {
        return constants.numeric(element, array->numberAt(0));
    }
    std::vector<CG::Const*> elements;
    for (std::size_t i = 0; i < rows * cols; ++i) {
        elements.push_back(constants.numeric(element, array->numberAt(i)));
    }
    CG::Type* matrix = types.staticMatrixType(element, {CG::Size64(rows), CG::Size64(cols)});
    return constants.aggregate(matrix, elements);
}

CG::Const* VekTools::complexConstantToStruct(CG::StructType* structType,
                                             const VekArgComplexConstant* a, CG_Ctx* ctx,
                                             CG::Scope* scope) {
    VEK_ASSERT(a != nullptr, "a!=0");
    VEK_ASSERT(structType != nullptr && structType->numFields() >= 2, "structType->numFields()>=2");
    // The type of the parts is taken from the argument, not from the structure, and both parts
    // share it. The real part has to come first, as the values are matched to the fields by
    // position.
    CG::Type* complex = createCGTypeForArg(ctx, a, true, true, scope, false);
    CG::Type* base = numericBaseType(complex);
    if (base == nullptr) {
        // An argument without a complex type: the fields say what the parts are.
        base = structType->field(0).type;
    }
    CG::ConstFactory constants(ctx);
    return constants.aggregate(structType, {constants.numeric(base, a->getReValue()),
                                            constants.numeric(base, a->getImValue())});
}

CG::Const* VekTools::charConstantToConst(const VekArgCharConstant* a, CG::Type* type,
                                         CG::ConstFactory& constants) {
    VEK_ASSERT(a != nullptr, "a!=0");
    // The cast fixes the sign on platforms where char is unsigned too: the byte 0xC8 gives -56,
    // not 200.
    return constants.numeric(type, static_cast<std::int8_t>(a->getValue()));
}

CG::Const* VekTools::numericConstantToConst(const VekArgNumericConstant* a, CG::Type* type,
                                            CG::ConstFactory& constants) {
    VEK_ASSERT(a != nullptr, "a!=0");
    return constants.numeric(type, a->getValue());
}

// Follows first operands down to a constant. False means only that no zero was found: a cast that
// would round 0.3 to zero is not evaluated, and its constant counts as nonzero.
bool VekTools::isZeroThroughCasts(const CG::Node* node) {
    const CG::Node* current = node;
    while (current != nullptr) {
        switch (current->op()) {
        case CG::OP::CAST:
        case CG::OP::CAST_FIXPT:
        case CG::OP::STRIP:
            current = current->inData(0);
            break;
        case CG::OP::COMPLEX_PART:
            // A part of a complex zero is zero; the constant's whole value is
            // tested below.
            if (!CG::ComplexPartExpr::isa(current)) {
                return false;
            }
            current = current->inData(0);
            break;
        case CG::OP::CONST:
            // The whole constant is tested even when a part was asked for, so the real part of
            // 0+3i is not reported as zero.
            return CG::ConstTools::isZero(CG::ConstExpr::cast(current)->value());
        default:
            return false;
        }
    }
    return false;
}

// Follows the single consumer of each node. The answer is true at a node marked for deletion or
// when the chain runs out, which includes a null start.
bool VekTools::isInDeletedChain(const CG::Node* node) {
    for (const CG::Node* current = node;; current = current->outData()) {
        if (current == nullptr || current->markedForDeletion()) {
            return true;
        }
        // With several consumers, one deleted path says nothing about the others, so the answer is
        // false even if all of them are marked. A node without consumers also stops here.
        if (current->numOutData() != 1) {
            return false;
        }
    }
}

// The values 0, 1 and 2 are the same on both sides and pass unchanged; other values assert, with 0
// as the fallback.
int VekTools::toIRTriState(int value) {
    switch (value) {
    case 0:
    case 1:
    case 2:
        return value;
    default:
        VEK_ASSERT(false, CG::unreachableText);
        return 0;
    }
}

} // namespace ZMK_CORE
