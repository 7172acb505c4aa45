/*
 * Describes and matches replacements for operators, and gives the fixed-point generators their
 * shared helpers. One table, filled from the operations list, ties each operation to its key text
 * and to the symbols of its preview. An entry matches through the generic entry match but refuses
 * in-place implementations. A generator checks its own setup with validateGenerator and builds an
 * entry for one call with makeConcreteEntry, which takes over the call's scaling and switches on
 * the checks for it. The net slope lives in static members, so all entries share it, and it stays
 * valid until resetMatchParameters is called.
 */
#include "c/vekcoperationentry.h"

#include "base/moxmissinfo.h"
#include "base/moxserializer.h"
#include "base/scriptingname.h"
#include "base/vekargcomplex.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumeric.h"
#include "base/vekassert.h"
#include "base/vekdiagnostics.h"
#include "bindings/vekcoperationentrycos.h"

#include <ivra/coserrors.h>
#include <ivra/typedenumstringtype.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <libquor/except.h>
#include <libzent/floatcompare.h>
#include <ondo_vek/base/implementation.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ZMK_CORE {

using EmbeddedTypeSystem::NumericType;

namespace {

constexpr const char* kClassName = scriptingClassName(ScriptingClass::VekCOperationEntry);
constexpr const char kOperationEnumName[] = "ZmkOperationEnum";

// How the preview writes an operation on its operands.
enum class Arity { Unary, Binary, Trinary };

// One row for each operation. The short fields serve the preview and the full fields the full
// spec, while prefix and secondSymbol serve both. fullForm false means that the operation has no
// full spec, and modes adds the overflow and rounding line to the short form.
struct OperationRow {
    VekCOperationEntry::OperationType operation;
    const char* name;
    Arity arity;
    const char* prefix;
    const char* shortSymbol;
    const char* fullSymbol;
    const char* secondSymbol;
    const char* shortSuffix;
    const char* fullSuffix;
    bool fullForm;
    bool modes;
};

// The list is included with ZMK_OPERATION defined to emit one initializer for each line, so an
// operation added there appears in every lookup below. The initializers are positional and must
// keep the order of the fields in OperationRow. The name is the enumerator's own spelling, so
// renaming an enumerator also changes the key text.
constexpr OperationRow kOperations[] = {
#define ZMK_OPERATION(value, enumerator, arity, prefix, shortSymbol, fullSymbol, secondSymbol,     \
                      shortSuffix, fullSuffix, fullForm, modes)                                    \
    {VekCOperationEntry::enumerator,                                                               \
     #enumerator,                                                                                  \
     Arity::arity,                                                                                 \
     prefix,                                                                                       \
     shortSymbol,                                                                                  \
     fullSymbol,                                                                                   \
     secondSymbol,                                                                                 \
     shortSuffix,                                                                                  \
     fullSuffix,                                                                                   \
     fullForm,                                                                                     \
     modes},
#include "c/vekcoperationentryoperations.def"
#undef ZMK_OPERATION
};

// Null for a value that is not in the table, which can happen because an enum can hold any number
// cast to it.
const OperationRow* findRow(VekCOperationEntry::OperationType operation) {
    for (const OperationRow& row : kOperations) {
        if (row.operation == operation) {
            return &row;
        }
    }
    return nullptr;
}

// The letters of the rounding modes in the modes text, by mode value.
constexpr const char kRoundingLetters[] = "ufcznmsv";

void addText(MD5CheckSumModEndian& md5, const char* text) {
    if (text != nullptr && *text != '\0') {
        md5.addn(text, std::strlen(text));
    }
}

std::string textOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

tvsvDiagnosticPtr diagnostic(const char* name,
                             std::initializer_list<tvsvMessageArgument> arguments = {}) {
    return tvsvCreateDiagnosticFromMessageID(makeMessageID(name, arguments));
}

// Whether the argument's text can stand for its type: a sized argument, or
// one that checks its type, slope and bias.
bool hasDefiniteType(const VekArg& arg) {
    return arg.getBaseTypeMode() == Argument::ZMK_TYPEMODE_SIZED ||
           (arg.getCheckType() && arg.getCheckSlope() && arg.getCheckBias());
}

} // namespace

// Static, hence one value for all operation entries and not one for each. The number means
// something only while the valid flag is set, and only for the kind stored with it.
double VekCOperationEntry::m_cachedFactor = 0.0;
bool VekCOperationEntry::m_cachedFactorIsValid = false;
VekCOperationEntry::NetSlopeKind VekCOperationEntry::m_cachedFactorKind =
    VekCOperationEntry::NetSlopeKind::Plain;

VekCOperationEntry::VekCOperationEntry(EntryImplType kind, int priority, OperationType operation,
                                       const char* genCallback, const char* genFileName)
    : VekCEntry(kind, priority, nullptr, genCallback, genFileName), m_operation(operation) {
    // The base was given a null key; the key is derived from the operation here, so that the two
    // agree from the start.
    setKeyAndUpdateEntryInfo(getOperationName(operation));
    adoptCOSI(VekCOperationEntryCOS::createPeer(this));
}

// The copy starts with casts disallowed whatever the source holds, while assignment carries the
// source's setting over. The peer is a new one for this object and is not shared with the source.
VekCOperationEntry::VekCOperationEntry(const VekCOperationEntry& other)
    : VekCEntry(other), m_operation(other.m_operation), m_allowCast(false) {
    adoptCOSI(VekCOperationEntryCOS::createPeer(this));
}

VekCOperationEntry& VekCOperationEntry::operator=(const VekCOperationEntry& other) {
    if (this != &other) {
        VekCEntry::operator=(other);
        m_operation = other.m_operation;
        m_allowCast = other.m_allowCast;
    }
    return *this;
}

VekCOperationEntry::~VekCOperationEntry() = default;

VekCOperationEntry* VekCOperationEntry::getCopy() const {
    return new VekCOperationEntry(*this);
}

void VekCOperationEntry::accept(MoxSerializer& serializer) {
    serializer.visitCOperationEntry(*this);
}

void VekCOperationEntry::serializeProperties(std::string& out) const {
    // A default entry is built just to compare against, so that only differing properties are
    // written. The PeerRef owns it and lets it go when the function returns.
    PeerRef<VekCOperationEntry> const defaults =
        PeerRef<VekCOperationEntry>::adopt(new VekCOperationEntry());
    out += "hEnt.setVekCOperationEntryParameters( ...\n";
    serializeGeneralProps(out, defaults.get());
    out += ");\n\n";
}

VekEntry* VekCOperationEntry::match(VekEntry* query, const VekControlOptions& opts) {
    if (query == nullptr || !query->isCOperationEntry()) {
        return nullptr;
    }
    VekEntry* const result = VekEntry::match(query, opts);
    // Asked even when the generic match has already failed, so the in-place failure is reported
    // for the query in both cases. An entry with an in-place implementation therefore never
    // matches here.
    if (getInPlaceImplInfo(nullptr)) {
        instanceSpecificFailureForCSO_IP(query);
        return nullptr;
    }
    return result;
}

tvsvDiagnosticPtr VekCOperationEntry::isValid() {
    if (tvsvDiagnosticPtr failure = VekCEntry::isValid()) {
        return failure;
    }
    // The initial value is a placeholder that findOperation overwrites on success; only the
    // success of the lookup matters here.
    OperationType operation = ZMK_OP_ADD;
    if (!findOperation(getKey(), operation)) {
        return diagnostic("InvalidOperationKey", {getKey()});
    }
    for (const VekArg* arg : getConceptualArgs()) {
        // An ordinary entry has fixed scaling, so a numeric argument that is not constant must
        // check both slope and bias. Generators are held to the opposite rule for slopes in
        // validateGenerator. Matrix and complex arguments pass this test unless they also report
        // themselves as numeric.
        if (arg != nullptr && arg->isNumeric() && !arg->isConstant() &&
            !(arg->getCheckSlope() && arg->getCheckBias())) {
            const char* implName = getImplementation() ? getImplementation()->getName() : nullptr;
            return diagnostic("CheckSlopeBiasFalse", {getKey(), implName});
        }
    }
    return nullptr;
}

const char* VekCOperationEntry::getEntryClassName() const {
    return getKorlanClassName();
}

const char* VekCOperationEntry::getClassName() const {
    return getKorlanClassName();
}

// The operation and the cast flag are hashed ahead of the base part, so two entries that differ
// only in the cast flag still feed different bytes. Changing the order or the widths changes every
// checksum.
void VekCOperationEntry::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    addText(md5, kClassName);
    md5.addInt32(m_operation);
    md5.addInt32(m_allowCast ? 1 : 0);
    VekCEntry::addCheckSum(md5, flag);
}

qvArray* VekCOperationEntry::getKeyProp() const {
    return getOperationEnum()->createHostValue(m_operation);
}

void VekCOperationEntry::setKeyProp(qvArray* value) {
    ivra::COSDataTypePtr const type = getOperationEnum();
    // A value that does not convert raises the object system's own error.
    double const number = type->convertFromAny(value);
    try {
        // The number is checked against the enumeration before the cast, so setOperation receives
        // only a listed value. The error raised here is caught below and thrown again as an
        // invalid property value, unlike a failed conversion above, which stays outside the try
        // block.
        if (!type->isValidValue(number)) {
            ivra::raiseError(ivra::errors::InvalidEnumerationValue, {type->getName(), number});
        }
        setOperation(static_cast<OperationType>(number));
    } catch (const quor::except::IUserException& failure) {
        throwInvalidPropertyValue(failure.getMessageText());
    }
}

tvsvString VekCOperationEntry::getConceptualPreview() const {
    return tvsvString(getConceptualSpec(false));
}

std::string VekCOperationEntry::getConceptualSpec(const bool& full) const {
    // An entry that requires alignment gets no full spec, but its short preview is still produced.
    if (full && requiresAlignment()) {
        return "";
    }
    const OperationRow* const row = findRow(m_operation);
    VEK_ASSERT(row != nullptr, CG::unreachableText);
    const std::vector<VekArg*>& args = getConceptualArgs();

    // The outputs at the front, then the argument that ends them: each must
    // give a text that stands for its type.
    std::string outputs;
    std::size_t numOutputs = 0;
    std::size_t index = 0;
    for (; index < args.size(); ++index) {
        const VekArg* const arg = args[index];
        // A null argument ends the list of outputs without emptying the text; the operands below
        // deal with missing arguments themselves.
        if (arg == nullptr) {
            break;
        }
        // Tested before the direction, so the argument that ends the outputs must have a definite
        // type too, although its text is not collected here.
        if (!hasDefiniteType(*arg)) {
            return "";
        }
        if (arg->getIOType() != Argument::ZMK_IO_OUTPUT) {
            break;
        }
        if (full && !arg->supportedByPBRSyntax()) {
            return "";
        }
        const char* const text = arg->toFullString();
        if (text == nullptr) {
            return "";
        }
        if (numOutputs > 0) {
            outputs += ", ";
        }
        outputs += text;
        ++numOutputs;
    }

    // Operand k is conceptual argument k. A missing operand empties the full
    // form and stands as "???" in the short form.
    auto operand = [&](std::size_t k, std::string& text) {
        const VekArg* const arg = k < args.size() ? args[k] : nullptr;
        if (arg == nullptr) {
            text = "???";
            return !full;
        }
        if (!full) {
            // The short form shows type and name: a type text "int16" and a name "u1" give "int16
            // u1". A null text counts as empty, so the short form does not fail on it.
            text = textOrEmpty(arg->toString()) + " " + textOrEmpty(arg->getName());
            return true;
        }
        const char* const fullText = arg->supportedByPBRSyntax() ? arg->toFullString() : nullptr;
        if (fullText == nullptr) {
            return false;
        }
        text = fullText;
        return true;
    };

    if (full && !row->fullForm) {
        return "";
    }
    std::string preview = row->prefix;
    std::string text;
    if (!operand(1, text)) {
        return "";
    }
    preview += text;
    if (row->arity != Arity::Unary) {
        if (!operand(2, text)) {
            return "";
        }
        preview += full ? row->fullSymbol : row->shortSymbol;
        preview += text;
    }
    // An empty second symbol leaves the third operand out, so a trinary operation can be shown
    // with two operands.
    if (row->arity == Arity::Trinary && *row->secondSymbol != '\0') {
        if (!operand(3, text)) {
            return "";
        }
        preview += row->secondSymbol;
        preview += text;
    }
    preview += full ? row->fullSuffix : row->shortSuffix;
    if (!full && row->modes) {
        preview += "\n";
        preview += getSaturation() == ZMK_SATURATE_ON_OVERFLOW ? "Ov:sat Rnd:" : "Ov:wrap Rnd:";
        for (RoundingMode mode : getRoundingModes()) {
            // The mode is used as an index into the letters, so it must lie within them; a value
            // outside is left out silently. For example, modes 0 and 2 append "uc", and mode 8
            // appends nothing because the last index is 7.
            if (mode >= 0 && mode < static_cast<int>(std::strlen(kRoundingLetters))) {
                preview += kRoundingLetters[mode];
            }
        }
    }

    // The outputs choose the left side: none gives "void ", one output text A gives "A = ", and
    // two give "[A, B] = ".
    std::string spec;
    if (numOutputs == 0) {
        spec = "void ";
    } else if (numOutputs == 1) {
        spec = outputs + " = ";
    } else {
        spec = "[" + outputs + "] = ";
    }
    return spec + preview;
}

// Sets the operation and the key together. Validation looks the operation up from the key, while
// the checksum and the preview use m_operation, so changing only one of them would make these
// disagree.
void VekCOperationEntry::setOperation(OperationType operation) {
    m_operation = operation;
    setKeyAndUpdateEntryInfo(getOperationName(operation));
}

const char* VekCOperationEntry::getOperationAsString() const {
    const char* const name = getOperationName(m_operation);
    return name != nullptr ? name : "";
}

const char* VekCOperationEntry::getOperationName(OperationType operation) {
    const OperationRow* const row = findRow(operation);
    return row != nullptr ? row->name : nullptr;
}

// The comparison is exact and case-sensitive. On failure, null text included, the output parameter
// keeps the value that the caller gave it.
bool VekCOperationEntry::findOperation(const char* text, OperationType& operation) {
    if (text == nullptr) {
        return false;
    }
    for (const OperationRow& row : kOperations) {
        if (std::strcmp(row.name, text) == 0) {
            operation = row.operation;
            return true;
        }
    }
    return false;
}

ivra::COSDataTypePtr VekCOperationEntry::getOperationEnum() {
    // A type already registered under this name is reused; otherwise it is built from the table,
    // so the scripting values and the C++ enumerators cannot drift apart.
    if (ivra::COSDataTypePtr type = ivra::COSTypeRepository::getType(kOperationEnumName)) {
        return type;
    }
    auto type = ivra::TypedEnumStringType::createInstance(
        ivra::COSTypeRepository::getType("uint32 scalar"), kOperationEnumName);
    for (const OperationRow& row : kOperations) {
        type->addValue(row.operation, row.name);
    }
    return type;
}

VekCOperationEntry::OperationType
VekCOperationEntry::getOperationTypeFromIntrinsic(const CG::VekFacade::Intrinsic& intrinsic) {
    // The IR keys each operator intrinsic with the enumerator's text.
    OperationType operation = ZMK_OP_ADD;
    // An intrinsic that is not an operator, or whose text is not in the table, trips the
    // assertion; callers must pass operator intrinsics only.
    if (!intrinsic.isOperation() || !findOperation(intrinsic.toString(), operation)) {
        VEK_ASSERT(false, CG::unreachableText);
    }
    return operation;
}

// The kind is left as it was, because hasNetSlope tests the valid flag first.
void VekCOperationEntry::resetMatchParameters() {
    m_cachedFactor = 0.0;
    m_cachedFactorIsValid = false;
}

// The kind must agree as well: after a value is stored as Plain, asking for any other kind gives
// false, so one kind's factor is not taken for another's.
bool VekCOperationEntry::hasNetSlope(NetSlopeKind kind) {
    return m_cachedFactorIsValid && m_cachedFactorKind == kind;
}

void VekCOperationEntry::storeNetSlope(NetSlopeKind kind, double value) {
    m_cachedFactor = value;
    m_cachedFactorKind = kind;
    m_cachedFactorIsValid = true;
}

const char* VekCOperationEntry::getKorlanClassName() {
    return kClassName;
}

const char* VekCOperationEntry::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCOperationEntry);
}

// --- Shared by the fixed-point generators ------------------------------------

double VekCOperationEntry::netBiasOf(OperationType operation,
                                     const EmbeddedTypeSystem::NumericType* const types[3]) {
    // The net bias is what the operands contribute minus the bias of types[0]. With biases 3, 1
    // and 5, an addition gives -3 + 1 + 5 = 3 and a subtraction gives -3 + 1 - 5 = -7. Both cases
    // read all three pointers, so none may be null. Any other operation gives -1.0, which a test
    // for a zero net bias rejects.
    switch (operation) {
    case ZMK_OP_ADD:
        return -types[0]->getBias() + types[1]->getBias() + types[2]->getBias();
    case ZMK_OP_MINUS:
        return -types[0]->getBias() + types[1]->getBias() - types[2]->getBias();
    default:
        return -1.0;
    }
}

NumericType* VekCOperationEntry::getNumericTypeAndResetCheckSlopeAndBias(VekArg* arg) {
    if (arg == nullptr || arg->getType() == nullptr) {
        return nullptr;
    }
    // The type is read before the argument's kind is known, but it is returned only if one of the
    // branches below accepts the argument. A null result from a failed cast leaves the checks
    // untouched.
    NumericType* const numeric = arg->getNumericType();
    EmbeddedTypeSystem::Type* const type = arg->getType();
    if (type->isMatrix()) {
        auto* const matrix = dynamic_cast<VekArgMatrix*>(arg);
        if (matrix == nullptr) {
            return nullptr;
        }
        matrix->setCheckSlope(true);
        matrix->setCheckBias(true);
    } else if (type->isComplex()) {
        auto* const complex = dynamic_cast<VekArgComplex*>(arg);
        if (complex == nullptr) {
            return nullptr;
        }
        complex->setCheckSlope(true);
        complex->setCheckBias(true);
    } else if (arg->isNumeric()) {
        // A numeric constant has no checks to switch; it is compared by its
        // value.
        if (auto* const scalar = dynamic_cast<VekArgNumeric*>(arg)) {
            scalar->setCheckSlope(true);
            scalar->setCheckBias(true);
        }
    } else {
        return nullptr;
    }
    return numeric;
}

// Filters out numeric constants, for which the function above would return a type without
// switching any check. A generator needs an argument that can take the call's scaling.
NumericType* VekCOperationEntry::getGeneratorNumericTypeAndResetCheckSlopeAndBias(VekArg* arg) {
    if (arg != nullptr && arg->isNumeric() && arg->isConstant()) {
        return nullptr;
    }
    return getNumericTypeAndResetCheckSlopeAndBias(arg);
}

void VekCOperationEntry::copyType(const NumericType* source, NumericType* target) {
    if (source == nullptr || target == nullptr) {
        return;
    }
    NumericType::DataTypeModeEnum const mode = source->getDataTypeMode();
    // Only the scaling is taken over, never word length or signedness. A binary-point source with
    // exponent -3 passes on that exponent, a slope-bias source passes on slope and bias, and for
    // any other mode the mode alone is copied.
    target->setDataTypeMode(mode);
    if (mode == NumericType::DTMODE_FIXPT_BINARY_POINT) {
        target->setFixedExponent(source->getFixedExponent());
    } else if (mode == NumericType::DTMODE_FIXPT_SLOPE_BIAS) {
        target->setSlope(source->getSlope());
        target->setBias(source->getBias());
    }
}

// Turns a matched generator into an entry for the one call in the query, which must not be null.
// Null comes back when the call has fewer than two or more than maxArgs arguments, when the
// generator has fewer arguments than the call, or when one of the first two arguments lacks a
// numeric type. The PeerRef disposes of the unfinished entry on those early returns.
VekCOperationEntry* VekCOperationEntry::makeConcreteEntry(const VekCOperationEntry& matched,
                                                          VekEntry* query, std::size_t maxArgs) {
    std::size_t const count = query->getNumConceptualArgs();
    if (count < 2 || count > maxArgs) {
        return nullptr;
    }
    // A plain operation entry, whatever kind of generator matched.
    PeerRef<VekCOperationEntry> concrete =
        PeerRef<VekCOperationEntry>::adopt(new VekCOperationEntry(matched));
    if (concrete->getNumConceptualArgs() < count) {
        return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const NumericType* const source = query->getConceptualArgAtIndex(i)->getNumericType();
        // Every argument that takes the call's scaling also checks it, so
        // that the concrete entry serves only calls with that scaling.
        NumericType* const target =
            getGeneratorNumericTypeAndResetCheckSlopeAndBias(concrete->getConceptualArgAtIndex(i));
        // Only the first two arguments must have types on both sides. A later one may lack a type,
        // for example a constant in the generator, and copyType then does nothing.
        if (i < 2 && (source == nullptr || target == nullptr)) {
            return nullptr;
        }
        copyType(source, target);
    }
    // The entry takes the call's own rounding and saturation in place of the generator's, and is
    // marked as generated.
    concrete->setRoundingModes(query->getRoundingModes());
    concrete->setSaturation(query->getSaturation());
    concrete->setAllowCast(false);
    concrete->setIsGenerated(true);
    concrete->setCGExpr(query->getCGExpr());
    // Gives up the PeerRef's hold without dropping the reference, so the caller becomes
    // responsible for the entry.
    return concrete.release();
}

tvsvDiagnosticPtr VekCOperationEntry::validateGenerator(const OperationType* first,
                                                        const OperationType* last,
                                                        const char* className,
                                                        const char* scriptingClassName) {
    if (tvsvDiagnosticPtr failure = VekCEntry::isValid()) {
        return failure;
    }
    const char* const key = getKey();
    OperationType operation = ZMK_OP_ADD;
    if (!findOperation(key, operation)) {
        return diagnostic("InvalidOperationKey", {key});
    }
    // The range from first to last excludes last and must be sorted in ascending enumerator order;
    // in an unsorted list the binary search could miss a supported operation.
    if (!std::binary_search(first, last, operation)) {
        return diagnostic("OperationNotSupported", {key, scriptingClassName});
    }
    const char* const implName = getImplementation() ? getImplementation()->getName() : nullptr;
    for (const VekArg* arg : getConceptualArgs()) {
        if (arg == nullptr) {
            continue;
        }
        // Constants are refused along with unsupported kinds, since a generator has to write
        // scaling into its arguments.
        if (arg->isConstant() || !(arg->isNumeric() || arg->isMatrix() || arg->isComplex())) {
            return diagnostic("InvalidArgType", {arg->toString()});
        }
        const NumericType* const type = arg->getNumericType();
        if (type == nullptr) {
            continue;
        }
        if (type->getDataType() != NumericType::DATATYPE_FIXED_POINT &&
            type->getDataType() != NumericType::DATATYPE_BOOLEAN) {
            return diagnostic("InvalidArgType", {arg->toString()});
        }
        // An argument that does not check its type is exempt from the slope and bias rules below,
        // but not from the data type test above.
        if (!arg->getCheckType()) {
            continue;
        }
        // The generator decides the slope itself, and a bias other than 0.
        if (arg->getCheckSlope()) {
            return diagnostic("CheckSlopeNotFalse", {key, implName, arg->getName(), className});
        }
        if (arg->getCheckBias() && type->getBias() != 0.0) {
            return diagnostic("CheckBiasNotFalse", {key, implName, arg->getName(), className});
        }
    }
    return nullptr;
}

// Compares every later argument with argument 0. Slopes 0.5, 0.5 and 0.25 fail at index 2, and a
// single miss is recorded however many arguments differ. With fewer than two arguments, or no
// numeric type on argument 0, there is nothing to compare and the result is true; a later argument
// without a type counts as a difference.
bool VekCOperationEntry::argumentSlopesAreTheSame(VekEntry* query, MissList* misses) {
    const std::vector<VekArg*>& args = query->getConceptualArgs();
    const NumericType* const first =
        args.size() >= 2 && args[0] != nullptr ? args[0]->getNumericType() : nullptr;
    if (first == nullptr) {
        return true;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const NumericType* const type = args[i] != nullptr ? args[i]->getNumericType() : nullptr;
        if (type == nullptr || !slopesEqual(*first, *type)) {
            if (misses != nullptr) {
                misses->push_back(new MoxMissInfo(MoxMissInfo::SlopesNotSame));
            }
            return false;
        }
    }
    return true;
}

std::string VekCOperationEntry::numberText(double value) {
    char buffer[64];
    // Seventeen significant digits are enough for any finite double to read back unchanged, at the
    // price of texts such as 0.10000000000000001 for 0.1.
    std::snprintf(buffer, sizeof buffer, "%.*g", 17, value);
    return buffer;
}

std::string VekCOperationEntry::scriptNumberText(double value, const char* format) {
    // Room for the widest fixed-point text of a double.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    // The caller's format is kept only if its text reads back as the same double. With "%.2f",
    // 0.125 does not survive, so the loop tries "0.1", "0.12" and then "0.125", where it stops. A
    // NaN equals nothing, itself included, so it runs through all the digits and returns the last
    // text.
    if (std::strtod(buffer, nullptr) == value) {
        return buffer;
    }
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

// Compares within the library's tolerance, so a remainder left by floating-point rounding can
// still count as zero.
bool VekCOperationEntry::isZero(double value) {
    return zentEqualWithinEps(value, 0.0) != 0;
}

// Looks at the slopes alone; two types with equal slopes but different biases pass.
bool VekCOperationEntry::slopesEqual(const NumericType& a, const NumericType& b) {
    return zentEqualWithinEps(a.getSlope(), b.getSlope()) != 0;
}

} // namespace ZMK_CORE
