/*
 * Works out how strictly types and variables are aligned, and raises a variable's alignment when
 * an expression needs more. Type lookups go through a table that is filled on the first request
 * after a reset, with -1 meaning that no alignment is known. alignVar drives the rest: it finds
 * the variable under an expression, asks needHoistToAlign whether the address itself spoils the
 * alignment, then either sets the alignment and passes it on to the structure field or records the
 * variable as badly aligned. resetInterface drops all of this state for a new module scope.
 */
#include "vek_utils/vekcginterface.h"

#include "base/vekassert.h"
#include "base/vekcontrol.h"
#include "vek_utils/vektools.h"

#include <ondo/expr.h>
#include <ondo/exprtools.h>
#include <ondo/type.h>
#include <ondo/typetools.h>
#include <ondo/var.h>

#include <algorithm>
#include <string>

namespace ZMKCG {

namespace {

constexpr const char* kAssertPath = "facade/vekcginterface";

// The ten names the target describes complex alignments by.
const char* integerName(const CG::IntegerType* type) {
    // A null result means that the width has no fixed name, for example 24 bits.
    // complexTypeAlignment tests for that and falls back to the type's own text. Together with
    // "single" and "double" these eight make up the ten names.
    switch (type->bits()) {
    case 8:
        return type->isSigned() ? "int8" : "uint8";
    case 16:
        return type->isSigned() ? "int16" : "uint16";
    case 32:
        return type->isSigned() ? "int32" : "uint32";
    case 64:
        return type->isSigned() ? "int64" : "uint64";
    default:
        return nullptr;
    }
}

// ComplexType and ComplexLowType are tried in turn because each has its own cast. The result is
// null for a type that is neither, so call it only for the two complex kinds.
CG::Type* complexBaseOf(CG::Type* type) {
    if (auto* complex = CG::ComplexType::cast(type)) {
        return complex->base();
    }
    if (auto* complexLow = CG::ComplexLowType::cast(type)) {
        return complexLow->base();
    }
    return nullptr;
}

} // namespace

// Entries start at -1, which compares below every real alignment, so an entry that was never
// filled cannot pass for a sufficient one.
VekCGInterface::VekCGInterface() : m_typeAlignments(kTypeAlignmentEntries, -1) {}

VekCGInterface::VekCGInterface(const VekCGInterface& other) = default;

VekCGInterface& VekCGInterface::operator=(const VekCGInterface& other) = default;

VekCGInterface::~VekCGInterface() = default;

int VekCGInterface::getBlockDWorkVarAlignment(CG::Var* /*var*/) const {
    return -1;
}

// Nothing is stored here, which agrees with getBlockDWorkVarAlignment answering -1 for every
// variable.
void VekCGInterface::cacheBlockDWorkVarAlignment(CG::Var* /*var*/, int /*alignment*/) {}

void VekCGInterface::verifyCoderReplacement(CG::Scope* /*scope*/) {}

bool VekCGInterface::hasGroundDataConnectorVar(CG::Expr* /*expr*/) {
    return false;
}

void VekCGInterface::resetInterface(CG::Scope* moduleScope) {
    m_moduleScope = moduleScope;
    // Clearing the flag makes the next type lookup fill the table again. It has to go together
    // with setting the entries back to -1 below, or lookups would read those -1 values as the
    // final answer.
    m_tableFilled = false;
    m_badAlignmentSet.clear();
    m_badAlignmentList.clear();
    m_exportedFcns.clear();
    m_typeAlignments.assign(kTypeAlignmentEntries, -1);
    // Comes last, so the host part starts with the records and the table already emptied and the
    // new module scope in place.
    resetHostState(moduleScope);
}

int VekCGInterface::getTypeAlignmentFromTable(CG::Type* type) {
    // The fill is put off until the first lookup, whatever kind of type that is. Only double,
    // single and char read the table directly; the other kinds compute their answer or recurse to
    // a base type.
    if (!m_tableFilled) {
        fillTypeAlignmentTable(type);
    }
    VEK_ASSERT(type != nullptr, "type != 0");
    switch (type->kind()) {
    case CG::TypeKind::Double:
        return m_typeAlignments[kDoubleEntry];
    case CG::TypeKind::Single:
        return m_typeAlignments[kSingleEntry];
    case CG::TypeKind::Char:
        return m_typeAlignments[kCharEntry];
    case CG::TypeKind::Integer: {
        // Sized integers align to their own size whatever the table holds.
        auto* integer = CG::IntegerType::cast(type);
        switch (integer->bits()) {
        case 8:
            return 1;
        case 16:
            return 2;
        case 32:
            return 4;
        case 64:
            return 8;
        default:
            return -1;
        }
    }
    case CG::TypeKind::StaticMatrix:
    case CG::TypeKind::DynamicMatrix:
        // A matrix is as aligned as its element. The recursion also serves nested cases: a matrix
        // of complex int16 reaches the complex case and then the int16 one.
        return getTypeAlignmentFromTable(CG::MatrixType::cast(type)->base());
    case CG::TypeKind::Fixpt: {
        // A fixed-point value aligns as the integer container that stores it.
        int const bits = CG::FixptType::cast(type)->wordLength();
        // The word length is rounded up to the next container: 12 bits give 2 bytes, 33 bits give
        // 8, and more than 64 bits give -1.
        return bits <= 8 ? 1 : bits <= 16 ? 2 : bits <= 32 ? 4 : bits <= 64 ? 8 : -1;
    }
    case CG::TypeKind::Pointer:
        // The answer is for the data pointed to, not for the pointer variable itself: a pointer to
        // int32 gives 4.
        return getTypeAlignmentFromTable(CG::PointerType::cast(type)->base());
    case CG::TypeKind::Complex:
    case CG::TypeKind::ComplexLow:
        return complexTypeAlignment(complexBaseOf(type));
    case CG::TypeKind::Struct:
        // With -1 a structure falls short of every request, so needHoistToAlign hoists a structure
        // element taken at a non-zero index.
        return -1;
    default: {
        std::string text = std::string("Unprocessed data type! Class name: ") + type->className() +
                           " | Type name: " + (type->name() != nullptr ? type->name() : "");
        VEK_ASSERT(false, text.c_str());
    }
    }
}

// Takes the larger of the base type's own alignment and what the control reports for the complex
// type under that name. If int16 gives 2 and the target says 4, the result is 4. Without a control
// the target part is -1 and the base decides alone.
int VekCGInterface::complexTypeAlignment(CG::Type* base) {
    std::string name;
    if (CG::SingleType::isa(base)) {
        name = "single";
    } else if (CG::DoubleType::isa(base)) {
        name = "double";
    } else if (auto* integer = CG::IntegerType::cast(base); integer && integerName(integer)) {
        name = integerName(integer);
    } else if (CG::IntegerType::isa(base) || CG::FixptType::isa(base)) {
        name = base->toString();
    } else {
        VEK_ASSERT(false, "Neither the complex type nor its base type has valid enum value.");
    }
    int const own = getTypeAlignmentFromTable(base);
    int const target = m_control != nullptr ? m_control->getComplexTypeAlignment(name.c_str()) : -1;
    return std::max(own, target);
}

int VekCGInterface::getVarNaturalAlignment(CG::Var* var) {
    VEK_ASSERT(var != nullptr, "var != 0");
    // The variable's name serves as the assertion text, with an empty string in place of a null
    // name.
    VEK_ASSERT(var->type() != nullptr, var->name() != nullptr ? var->name() : "");
    return getTypeAlignmentFromTable(var->type());
}

void VekCGInterface::addVar2BadAlignment(CG::Var* var, int alignment, BadAlignmentReason reason) {
    // Only the first record of a variable counts. If it fails for 16 and later for 32, the list
    // still holds 16 and the first reason. The set finds repeats, while the list keeps the order
    // in which variables were added.
    if (!m_badAlignmentSet.insert(var).second) {
        return;
    }
    m_badAlignmentList.emplace_back(var, BadAlignmentElem{alignment, reason});
}

// Walks from the expression down through input 0 towards the variable and reports whether a step
// on the way can lose the requested alignment even if the variable has it. Once set, hoist is
// never taken back.
bool VekCGInterface::needHoistToAlign(CG_Obj* object, int alignment) {
    // Every address meets an alignment of 1 or less.
    if (alignment < 2) {
        return false;
    }
    bool hoist = false;
    const CG_Obj* previous = nullptr;
    const CG_Obj* current = object;
    while (CG::Node::isa(current) && current != previous) {
        const CG::Node* node = CG::Node::cast(current);
        const CG::Node* next = nullptr;
        switch (node->op()) {
        case CG::OP::DEREF:
        case CG::OP::CAST:
        case CG::OP::CAST_FIXPT:
        case CG::OP::STRIP:
        case CG::OP::COMPLEX_PART:
        case CG::OP::MATRIX_RESHAPE_VAL:
        case CG::OP::MATRIX_RESHAPE:
            next = node->inData(0);
            break;
        case CG::OP::MATRIX_SUB:
        case CG::OP::MATRIX_SUB_PTR:
            // An element at a non-zero offset is only as aligned as its type.
            if (node->type() != nullptr && getTypeAlignmentFromTable(node->type()) < alignment) {
                // Input 0 is the matrix and the inputs from 1 on are its indices. With int32
                // elements and a request of 16, index 3 lies 12 bytes in and forces a hoist, while
                // an index of zero keeps the start address.
                for (int i = 1; i < node->numInData(); ++i) {
                    if (!ZMK_CORE::VekTools::isZeroThroughCasts(node->inData(i))) {
                        hoist = true;
                    }
                }
            }
            next = node->inData(0);
            break;
        case CG::OP::MEMBER:
        case CG::OP::MEMBER_PTR: {
            const CG::Node* aggregate = node->inData(0);
            CG::Type* structType = aggregate != nullptr ? aggregate->type() : nullptr;
            if (auto* pointer = CG::PointerType::cast(structType)) {
                structType = pointer->base();
            }
            // Only members of a complex value are judged here. A member of another structure does
            // not ask for a hoist by itself; the walk just goes on to its aggregate.
            if (structType != nullptr && cg_type_is_complex_any(structType) &&
                getTypeAlignmentFromTable(structType) < alignment) {
                hoist = true;
            }
            next = aggregate;
            break;
        }
        default:
            break;
        }
        if (next == nullptr) {
            break;
        }
        previous = current;
        current = next;
    }
    return hoist;
}

void VekCGInterface::alignVar(CG::Expr& expression, int alignment) {
    VEK_ASSERT(alignment > 1, "alignReq>1");
    CG::Var* var = nullptr;
    if (CG::ExprTools::addressable(&expression)) {
        var = CG::ExprTools::getPartiallyReferencedVar(&expression);
    }
    BadAlignmentReason reason = BadAlignmentReason(0);
    // The order matters: canAlignVar is asked last, so reason keeps its initial 0 when the
    // expression was already turned down.
    if (var != nullptr && !needHoistToAlign(&expression, alignment) &&
        canAlignVar(var, alignment, &reason)) {
        var->setAlignment(alignment);
        // Must follow setAlignment, since it copies the alignment that the variable holds by then.
        propagateAlignmentFromVar2StructType(var, &expression);
        return;
    }
    addVar2BadAlignment(var, alignment, reason);
}

// For an expression such as s.f[3], strips down to the member s.f and gives field f the variable's
// alignment. The change is made on the structure type, not on this one variable. An expression
// that does not lead to a member changes nothing.
void VekCGInterface::propagateAlignmentFromVar2StructType(const CG::Var* var,
                                                          CG::Expr* expression) {
    auto* member = CG::MemberExpr::cast(getAddressableExpr(expression));
    if (var == nullptr || member == nullptr || member->inData(0) == nullptr) {
        return;
    }
    CG::Type* strType = member->inData(0)->type();
    if (auto* pointer = CG::PointerType::cast(strType)) {
        strType = pointer->base();
    }
    auto* aggregate = CG::StructType::cast(strType);
    VEK_ASSERT(aggregate != nullptr, "CG::AggregateType::isa(strType)");
    int const field =
        member->fieldName() != nullptr ? aggregate->fieldIndex(member->fieldName()) : -1;
    if (field >= 0) {
        aggregate->setFieldAlignment(field, var->alignment());
    }
}

// Peels off subscripts, dereferences, casts and reshapes, and stops at the first other operation,
// so a member is returned rather than entered. Null comes back only for a null argument.
CG::Expr* VekCGInterface::getAddressableExpr(CG::Expr* expression) {
    CG::Expr* current = expression;
    while (current != nullptr) {
        switch (current->op()) {
        case CG::OP::MATRIX_SUB:
        case CG::OP::MATRIX_SUB_PTR:
        case CG::OP::DEREF:
        case CG::OP::CAST:
        case CG::OP::STRIP:
        case CG::OP::MATRIX_DIMS:
        case CG::OP::MATRIX_RESHAPE_VAL:
        case CG::OP::MATRIX_RESHAPE:
            if (current->inData(0) == nullptr) {
                return current;
            }
            current = current->inData(0);
            break;
        default:
            return current;
        }
    }
    return current;
}

bool VekCGInterface::canBeFcnInput(CG::Expr* expression, CG::Var*& var, bool core) {
    return ZMK_CORE::VekTools::findVarOfExpr(expression, var, core);
}

int VekCGInterface::getByteSize4GivenBits(int bits) {
    if (bits < 2) {
        return 0;
    }
    // Rounds up to a power of two before dividing: 12 bits become 16, so 2 bytes, and 33 become
    // 64, so 8. The wide type keeps the doubling from overflowing when bits is near the top of
    // int.
    long long power = 1;
    while (power < bits) {
        power *= 2;
    }
    return static_cast<int>(power / 8);
}

} // namespace ZMKCG
