#include "c/vekcentry.h"

#include "base/argument.h"
#include "base/scriptingname.h"
#include "base/vekarg.h"
#include "base/vekargnumeric.h"
#include "base/vekargstruct.h"
#include "base/vekassert.h"
#include "base/vekdiagnostics.h"
#include "c/cimplementation.h"

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <kadtools/cdatatypevisitor.h>
#include <kadtools/compositetype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/type.h>

#include <cstring>
#include <initializer_list>
#include <set>
#include <string>

namespace ZMK_CORE {

namespace {

using EmbeddedTypeSystem::CompositeType;
using EmbeddedTypeSystem::NumericType;
using EmbeddedTypeSystem::PointerType;
using EmbeddedTypeSystem::StructType;
using EmbeddedTypeSystem::Type;

tvsvDiagnosticPtr failure(const char* name,
                          std::initializer_list<tvsvMessageArgument> arguments = {}) {
    return tvsvCreateDiagnosticFromMessageID(makeMessageID(name, arguments));
}

const char* nameOf(const Argument* argument) {
    const char* const name = argument != nullptr ? argument->getName() : nullptr;
    return name != nullptr ? name : "";
}

bool sameName(const Argument* a, const Argument* b) {
    return std::strcmp(nameOf(a), nameOf(b)) == 0;
}

const VekArg* asVekArg(const Argument* argument) {
    return argument != nullptr && argument->isVekArg() ? static_cast<const VekArg*>(argument)
                                                       : nullptr;
}

bool isPointerArg(const Argument* argument) {
    const VekArg* const arg = asVekArg(argument);
    return arg != nullptr && arg->isPointer();
}

// The argument's scripting class is `className` or derives from it.
bool peerIsA(const Argument* argument, const char* className) {
    ivra::COSInterface* const peer = argument != nullptr ? argument->getCOSI() : nullptr;
    return peer != nullptr && peer->getClass()->isA(className);
}

// The type's object of the older object system is of class "embedded.<kind>".
bool isEmbeddedClass(Type* type, const char* kind) {
    return type != nullptr && heskObjectIsA(type->getHKI(), "embedded", kind);
}

bool isWrapperClass(Type* type) {
    return isEmbeddedClass(type, "matrixtype") || isEmbeddedClass(type, "pointertype") ||
           isEmbeddedClass(type, "complextype");
}

Type* baseOf(Type* type) {
    auto* const composite = dynamic_cast<CompositeType*>(type);
    return composite != nullptr ? composite->getBaseType() : nullptr;
}

const NumericType* asNumeric(const Type* type) {
    return dynamic_cast<const NumericType*>(type);
}

// Type equality of a matrix's and a pointer's numbers at the default widths,
// slope and bias left out.
bool numbersEqual(const Type* pointerSide, const Type* matrixSide, Argument::TypeMode pointerMode,
                  Argument::TypeMode matrixMode) {
    const NumericType* const p = asNumeric(pointerSide);
    const NumericType* const m = asNumeric(matrixSide);
    return p != nullptr && m != nullptr &&
           VekArgNumeric::numericTypesAreEqual(p, m, 8, 16, 32, 64, 64, false, false, pointerMode,
                                               matrixMode);
}

// The smallest power of two not below the word length: the container of a
// non-standard integer.
int containerWordLength(int wordLength) {
    int width = 1;
    while (width < wordLength) {
        width *= 2;
    }
    return width;
}

bool hasTwoNumericFields(const StructType* type) {
    if (type == nullptr || type->getNumElements() != 2) {
        return false;
    }
    for (int i = 0; i < type->getNumElements(); ++i) {
        const Type* const element = type->getElementAt(i)->getType();
        if (element == nullptr || !element->isNumeric()) {
            return false;
        }
    }
    return true;
}

// The algorithms whose implementations take a structure of two numbers.
bool takesStructureArguments(const char* key) {
    static const std::set<std::string> keys{"prelookup", "interp1D", "interp2D", "interp3D",
                                            "interp4D",  "interp5D", "interpND"};
    return key != nullptr && keys.count(key) != 0;
}

} // namespace

tvsvDiagnosticPtr VekCEntry::validateConceptualArgNames() const {
    int outputs = 1;
    int inputs = 1;
    bool first = true;
    for (const VekArg* arg : getConceptualArgs()) {
        if (arg == nullptr) {
            continue;
        }
        std::string const name = nameOf(arg);
        std::string expected;
        if (first) {
            expected = "y1";
            outputs = 2;
            first = false;
        } else if (name.compare(0, 1, "y") == 0) {
            expected = "y" + std::to_string(outputs++);
        } else if (name.compare(0, 1, "u") == 0) {
            expected = "u" + std::to_string(inputs++);
        } else {
            expected = "u" + std::to_string(inputs);
        }
        if (name != expected) {
            return failure("BadConArgName", {name, expected});
        }
    }
    return nullptr;
}

tvsvDiagnosticPtr VekCEntry::isValid() {
    if (tvsvDiagnosticPtr found = VekEntry::isValid()) {
        return found;
    }
    if (tvsvDiagnosticPtr found = validateConceptualArgNames()) {
        return found;
    }
    auto* const impl = dynamic_cast<CImplementation*>(getImplementation());
    if (impl == nullptr || !impl->isC()) {
        return failure("NotCImplementation");
    }
    if (tvsvDiagnosticPtr found = impl->isValid()) {
        return found;
    }
    refreshArgMaps();
    setRequiresAlignment(impl->getAlignment() > 0);
    if (tvsvDiagnosticPtr found = validateImplementationArgs(*impl)) {
        return found;
    }
    if (tvsvDiagnosticPtr found = validateConceptualArgs(*impl)) {
        return found;
    }
    return validateReturn(*impl);
}

tvsvDiagnosticPtr VekCEntry::validateImplementationArgs(CImplementation& impl) {
    const std::vector<Argument*>& args = impl.getArgs();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Argument* const arg = args[i];
        if (arg == nullptr) {
            continue;
        }
        // An argument without type is no C data type either.
        EmbeddedTypeSystem::CDataTypeVisitor visitor;
        if (const Type* type = arg->getType()) {
            type->accept(visitor);
        }
        if (!visitor.isCDataType()) {
            if (visitor.hasFixedPoint()) {
                return failure("FixptImplArg");
            }
            if (visitor.hasNonStandardWordLength()) {
                return failure("UnsupportedIntegerSize", {nameOf(arg)});
            }
            return failure("InvalidImplArgType", {nameOf(arg)});
        }

        if (getImplArgAlignment(i) > 0) {
            if (!isArgumentMatrixOrPointerType(arg)) {
                return failure("NoDataAlignForValueType");
            }
            setRequiresAlignment(true);
        }

        const std::list<int>& indices = getConceptualArgIndexList(i);
        if (indices.empty() || (indices.size() == 1 && indices.front() < 0)) {
            const VekArg* const vekArg = asVekArg(arg);
            if (vekArg != nullptr && vekArg->isConstant()) {
                continue;
            }
            std::list<int> const sameName = findCargIdx(arg->getName(), nullptr);
            if (sameName.empty()) {
                if (allowNonConstImplArg()) {
                    continue;
                }
                return failure("InvalidImplArg", {nameOf(arg)});
            }
            // The maps gave the conceptual argument of this name to another
            // implementation argument.
            VEK_ASSERT(sameName.front() >= 0, "cargIdx2>=0");
            return failure("ImplArgNameDupeFound", {nameOf(arg)});
        }
        for (int const cargIdx : indices) {
            VEK_ASSERT(cargIdx >= 0, "cargIdx>=0");
            if (getImplInputArgIndex(static_cast<std::size_t>(cargIdx)) != static_cast<int>(i)) {
                return failure("ImplArgNameDupeFound", {nameOf(arg)});
            }
        }
    }
    return nullptr;
}

tvsvDiagnosticPtr VekCEntry::validateConceptualArgs(CImplementation& impl) {
    setOutputArgCount(0);
    const Argument* const implReturn = impl.getReturn();
    const std::vector<VekArg*>& conceptual = getConceptualArgs();
    for (std::size_t j = 0; j < conceptual.size(); ++j) {
        VekArg* const arg = conceptual[j];
        if (arg == nullptr) {
            continue;
        }
        const NumericType* const base = asNumeric(arg->getBaseType());
        if (base != nullptr && base->isScaledDouble()) {
            return failure("BadArgTypeScaledDouble", {nameOf(arg)});
        }
        if (arg->getIOType() == Argument::ZMK_IO_OUTPUT) {
            setOutputArgCount(getOutputArgCount() + 1);
        }
        int const k = getImplInputArgIndex(j);
        if (k < 0) {
            continue;
        }
        if (implReturn != nullptr && sameName(arg, implReturn)) {
            return failure("ImplArgNameDupeFound", {nameOf(arg)});
        }
        Argument* const implArg = impl.getArgs().at(static_cast<std::size_t>(k));
        if (implArg == nullptr || !sameName(implArg, arg)) {
            continue;
        }
        if (implArg->isOutput() && !peerIsA(implArg, "ZMK.VekArgPointer")) {
            return failure("NonPointerOutput", {nameOf(implArg)});
        }
        validateArgs(arg, implArg);
    }
    return nullptr;
}

tvsvDiagnosticPtr VekCEntry::validateReturn(CImplementation& impl) {
    const Argument* const implReturn = impl.getReturn();
    if (implReturn == nullptr) {
        return nullptr;
    }
    if (implReturn->getArgAlignment() != 0) {
        if (!isArgumentMatrixOrPointerType(implReturn)) {
            return failure("NoDataAlignForValueType");
        }
        setRequiresAlignment(true);
    }
    int const c = getImplReturnConceptualArgIndex();
    if (c < 0) {
        return nullptr;
    }
    const VekArg* const returned = getConceptualArgAtIndex(static_cast<std::size_t>(c));
    if (returned == nullptr) {
        return nullptr;
    }
    if (!isPointerArg(implReturn)) {
        if (returned->isPointer() || returned->isMatrix()) {
            return failure("MatrixReturnByValue", {nameOf(returned)});
        }
    } else if (!returned->isPointer()) {
        return failure("MatrixtoPointerReturnType", {nameOf(returned)});
    }
    bool const returnComplex = isArgumentComplexType(implReturn);
    bool const conceptualComplex = isArgumentComplexType(returned);
    if (returnComplex != conceptualComplex) {
        return failure("ArgComplexityMismatch", {nameOf(returned)});
    }
    if (returnComplex) {
        const NumericType* const conceptualBase = asNumeric(returned->getBaseType());
        const NumericType* const returnBase = asNumeric(implReturn->getBaseType());
        if (conceptualBase == nullptr || returnBase == nullptr ||
            !VekArgNumeric::numericTypesAreEqual(conceptualBase, returnBase, 8, 16, 32, 64, 64,
                                                 false, false, returned->getBaseTypeMode(),
                                                 implReturn->getBaseTypeMode())) {
            return failure("ComplexRetTypeMismatch", {nameOf(returned)});
        }
    }
    return nullptr;
}

void VekCEntry::validateArgs(Argument* conceptual, Argument* impl) {
    const VekArg* const conceptualArg = asVekArg(conceptual);
    bool const isMatrix = conceptualArg != nullptr && conceptualArg->isMatrix();
    bool const isStruct = conceptualArg != nullptr && conceptualArg->isStruct();
    bool const implIsPointer = isPointerArg(impl);
    const char* const name = nameOf(conceptual);

    if (isMatrix || isStruct) {
        // Arrays and structures travel by address.
        if (!implIsPointer) {
            throwDiagnostic("WrongImplArgType", {name});
        }
        if (isStruct) {
            auto* const structArg = dynamic_cast<VekArgStruct*>(conceptual);
            auto* const implArg = static_cast<VekArg*>(impl);
            if (structArg == nullptr) {
                throwDiagnostic("UnsupportedDataType", {"struct"});
            }
            validateArgs(structArg, implArg);
            return;
        }

        Type* const pointee = baseOf(impl->getType());
        if (pointee == nullptr) {
            throwDiagnostic("InvalidPointerBaseType", {name});
        }
        Type* const element = baseOf(conceptual->getType());
        Argument::TypeMode const pointerMode = impl->getBaseTypeMode();
        Argument::TypeMode const matrixMode = conceptual->getBaseTypeMode();
        if (element == nullptr) {
            throwDiagnostic("InvalidIdTypeMismatch", {name});
        }
        bool const elementComplex = element->isComplex();
        bool const pointeeComplex = pointee->isComplex();
        if (elementComplex || pointeeComplex) {
            bool accepted = false;
            if (elementComplex && pointeeComplex) {
                accepted = numbersEqual(baseOf(pointee), baseOf(element), pointerMode, matrixMode);
            } else if (elementComplex && pointee->isNumeric()) {
                // A complex array passed as its interleaved numbers.
                accepted = numbersEqual(pointee, baseOf(element), pointerMode, matrixMode);
            }
            if (!accepted) {
                throwDiagnostic("InvalidIdTypeMismatch", {name});
            }
            return;
        }
        if (numbersEqual(pointee, element, pointerMode, matrixMode)) {
            return;
        }
        // An integer of a non-standard width is stored in the next standard
        // container of the same signedness.
        const NumericType* const elementNumber = asNumeric(element);
        const NumericType* const pointeeNumber = asNumeric(pointee);
        if (elementNumber != nullptr && pointeeNumber != nullptr &&
            elementNumber->getDataType() == 0 && pointeeNumber->getDataType() == 0 &&
            (Argument::isUnsized(pointerMode) || Argument::isUnsized(matrixMode) ||
             pointeeNumber->getWordLength() ==
                 containerWordLength(elementNumber->getWordLength())) &&
            pointeeNumber->getSignedness() == elementNumber->getSignedness()) {
            return;
        }
        throwDiagnostic("InvalidIdTypeMismatch", {name});
    }

    bool const conceptualComplex = peerIsA(conceptual, "ZMK.VekArgComplex");
    bool const implComplex = peerIsA(impl, "ZMK.VekArgComplex");
    if (conceptualComplex) {
        if (implIsPointer || implComplex) {
            return;
        }
        throwDiagnostic("ArgComplexityMismatch", {name});
    }
    if (implComplex) {
        throwDiagnostic("ArgComplexityMismatch", {name});
    }
    const NumericType* const base = asNumeric(conceptual->getBaseType());
    if (base != nullptr && base->isUnspecifiedSign()) {
        throwDiagnostic("UnspecifiedSign");
    }
}

void VekCEntry::validateArgs(VekArgStruct* conceptual, VekArg* impl) {
    if (!hasTwoNumericFields(dynamic_cast<const StructType*>(conceptual->getType()))) {
        throwDiagnostic("UnsupportedDataType", {"struct"});
    }
    const auto* const pointer = dynamic_cast<const PointerType*>(impl->getType());
    const auto* const implStruct =
        pointer != nullptr ? dynamic_cast<const StructType*>(pointer->getBaseType()) : nullptr;
    if (implStruct == nullptr) {
        throwDiagnostic("InvalidIdTypeMismatch", {nameOf(impl)});
    }
    if (!hasTwoNumericFields(implStruct)) {
        throwDiagnostic("UnsupportedDataType", {"struct"});
    }
    if (!VekArgStruct::structTypesAreEqual(
            implStruct, static_cast<const StructType*>(conceptual->getType()), false, false,
            Argument::ZMK_TYPEMODE_SIZED, Argument::ZMK_TYPEMODE_SIZED)) {
        throwDiagnostic("InvalidIdTypeMismatch", {nameOf(conceptual)});
    }
    if (!takesStructureArguments(getKey())) {
        throwDiagnostic("UnsupportedDataType", {"struct"});
    }
}

// --- Argument helpers ------------------------------------------------------------------

bool VekCEntry::isArgumentMatrixOrPointerType(const Argument* arg) {
    if (arg == nullptr) {
        return false;
    }
    if (peerIsA(arg, "ZMK.VekArgMatrix") || peerIsA(arg, "ZMK.VekArgPointer")) {
        return true;
    }
    Type* const type = arg->getType();
    return isEmbeddedClass(type, "matrixtype") || isEmbeddedClass(type, "pointertype");
}

bool VekCEntry::isArgumentComplexType(const Argument* arg) {
    if (arg == nullptr) {
        return false;
    }
    if (peerIsA(arg, "ZMK.VekArgComplex")) {
        return true;
    }
    Type* type = arg->getType();
    while (isEmbeddedClass(type, "matrixtype") || isEmbeddedClass(type, "pointertype")) {
        type = baseOf(type);
    }
    return isEmbeddedClass(type, "complextype");
}

bool VekCEntry::ArgsHaveSameBaseType(const Argument* a, const Argument* b) {
    Type* left = a != nullptr ? a->getType() : nullptr;
    Type* right = b != nullptr ? b->getType() : nullptr;
    while (isWrapperClass(left) || isWrapperClass(right)) {
        if (isWrapperClass(left)) {
            left = baseOf(left);
        }
        if (isWrapperClass(right)) {
            right = baseOf(right);
        }
    }
    return left != nullptr && right != nullptr && *left == *right;
}

} // namespace ZMK_CORE
