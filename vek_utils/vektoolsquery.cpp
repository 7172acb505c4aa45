/*
 * Builds the entries that serve as search keys for a function call, an operator or a block, and
 * converts IR types and modes into the form those entries use. The three key builders share one
 * path: a new entry is held by a PeerRef, gets its conceptual arguments through addConceptualArgs,
 * then its modes, properties or algorithm data, and is released to the caller. A type without
 * argument form makes the builder return null, and the holder drops the half-built entry. Argument
 * order is shared knowledge: outputs come first, so with one output the operands start at index 1.
 * For functions the key is set before applyFunctionCode, which writes into the entry information.
 */
#include "vek_utils/vektools.h"

#include "base/vekargchar.h"
#include "base/vekargcomplex.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumeric.h"
#include "base/vekargpointer.h"
#include "base/vekargstruct.h"
#include "base/vekargvoid.h"
#include "base/vekassert.h"
#include "base/vekentryaddminusinfo.h"
#include "base/vekentryblasinfo.h"
#include "base/vekentryconvcorrinfo.h"
#include "base/vekentryfir2dinfo.h"
#include "base/vekentryinfo.h"
#include "base/vekentrylookupinfo.h"
#include "base/vekentrylookupndparaminfo.h"
#include "base/vekentrylutinfo.h"
#include "base/vekentryrandomdistributioninfo.h"
#include "base/vekentryrandstreaminfo.h"
#include "base/vekentryrecipinfo.h"
#include "base/vekentryrsqrtinfo.h"
#include "base/vekentrysineinfo.h"
#include "base/vekentrytimerinfo.h"
#include "base/vekentrytvmessagesinfo.h"
#include "base/vekentryuxengineinfo.h"
#include "base/vekentryzcfcninfo.h"
#include "c/vekblockentry.h"
#include "c/vekcfunctionentry.h"
#include "c/vekcoperationentry.h"

#include <kadtools/chartype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/voidtype.h>
#include <libqv/qvarray.h>
#include <ondo/algorithmvekinfo.h>
#include <ondo/array.h>
#include <ondo/expr.h>
#include <ondo/features.h>
#include <ondo/type.h>
#include <ondo/typetools.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>

namespace ZMK_CORE {
namespace {

namespace ets = EmbeddedTypeSystem;

constexpr const char* kAssertPath = "vek_utils/vektools";

using TypeArray = CG::Array<CG::Type*>;
using Rounding = VekEntry::RoundingMode;
using Saturation = VekEntry::SaturationMode;

// A size that is not a known number, in a dimension range.
constexpr double kOpenSize = static_cast<double>(std::numeric_limits<std::uint64_t>::max());

// Lets a host array be held by a unique_ptr, so that createMatrixArg destroys its size range on
// return.
struct ArrayDeleter {
    void operator()(qvArray* array) const { qvDestroyArray(array); }
};
using OwnedArray = std::unique_ptr<qvArray, ArrayDeleter>;

// Holds a new embedded type until an argument holds it.
struct TypeDeleter {
    void operator()(ets::Type* type) const { delete type; }
};
using OwnedType = std::unique_ptr<ets::Type, TypeDeleter>;

Rounding roundingFromIR(int rounding) {
    switch (rounding) {
    case FXP_ROUND_ZERO:
        return VekEntry::ZMK_ROUND_ZERO;
    case FXP_ROUND_NEAREST:
        return VekEntry::ZMK_ROUND_NEAREST;
    case FXP_ROUND_CEILING:
        return VekEntry::ZMK_ROUND_CEILING;
    case FXP_ROUND_FLOOR:
        return VekEntry::ZMK_ROUND_FLOOR;
    case FXP_ROUND_SIMPLEST:
        return VekEntry::ZMK_ROUND_SIMPLEST;
    case FXP_ROUND_NEAREST_QZ:
        return VekEntry::ZMK_ROUND_NEAREST_QZ;
    case FXP_ROUND_CONVERGENT:
        return VekEntry::ZMK_ROUND_CONV;
    default:
        // A mode without a counterpart becomes unspecified and does not assert. The parameter is
        // an int because expressions and algorithm information deliver the mode as a number.
        return VekEntry::ZMK_ROUND_UNSPECIFIED;
    }
}

// Keeps length and order: result i belongs to input i, and an unknown mode stays in the list as
// unspecified.
std::vector<Rounding> roundingModesFromIR(const std::vector<fxpModeRounding_tag>& roundingModes) {
    std::vector<Rounding> modes;
    modes.reserve(roundingModes.size());
    for (fxpModeRounding_tag mode : roundingModes) {
        modes.push_back(roundingFromIR(mode));
    }
    return modes;
}

// Function queries leave an overflow mode they do not know unspecified.
Saturation functionSaturationFromIR(int overflow) {
    switch (overflow) {
    // Unspecified overflow counts as wrapping here, and only values outside the three named modes
    // stay unspecified.
    case CG::OVERFLOW_WRAP:
    case CG::OVERFLOW_UNSPECIFIED:
        return VekEntry::ZMK_WRAP_ON_OVERFLOW;
    case CG::OVERFLOW_SATURATE:
        return VekEntry::ZMK_SATURATE_ON_OVERFLOW;
    default:
        return VekEntry::ZMK_SATURATE_UNSPECIFIED;
    }
}

// Operators wrap unless they saturate.
Saturation operatorSaturationFromIR(int overflow) {
    // A value that functionSaturationFromIR would leave unspecified becomes wrap here, so the two
    // conversions cannot be exchanged.
    return overflow == CG::OVERFLOW_SATURATE ? VekEntry::ZMK_SATURATE_ON_OVERFLOW
                                             : VekEntry::ZMK_WRAP_ON_OVERFLOW;
}

// The embedded type of an IR type, when it is of the kind the argument needs.
OwnedType convertedType(const CG::Type* type, CG::EmbeddedTypeConversionMap* map,
                        bool (ets::Type::*isKind)() const) {
    OwnedType converted(create_embedded_type_from_cg_type(type, map, false, false));
    // A conversion that yields another kind is deleted here. Callers therefore test for null only,
    // and can then cast to the type that belongs to isKind.
    if (converted != nullptr && !((*converted).*isKind)()) {
        converted.reset();
    }
    return converted;
}

VekArg* createMatrixArg(const CG::StaticMatrixType* matrix, const char* name,
                        Argument::IOType ioType, CG::EmbeddedTypeConversionMap* map) {
    // A size that is neither known nor symbolic cannot be described by an argument, so the matrix
    // is refused before anything is allocated.
    if (!matrix->hasKnownSize() && !matrix->hasSymbolicDims()) {
        return nullptr;
    }
    OwnedType converted = convertedType(matrix, map, &ets::Type::isMatrix);
    if (converted == nullptr) {
        return nullptr;
    }
    const int convertedDims = static_cast<ets::MatrixType&>(*converted).getNumDimensions();
    // The argument takes over the converted type here, which is why the number of dimensions is
    // read from it beforehand.
    auto* argument = new VekArgMatrix(name, ioType, converted.release());
    argument->containsSymbolicDimensions(matrix->hasSymbolicDims());

    const int numDims = matrix->numDims();
    // A one-dimensional type is written as a column with two sizes: length 5 gives [5 1], while 3
    // by 4 stays [3 4]. If the converted type has no dimensions, the range is empty and the loop
    // does not run.
    const int columns = convertedDims == 0 ? 0 : (numDims == 1 ? 2 : numDims);
    OwnedArray range(qvCreateDoubleMatrix(1, static_cast<std::size_t>(columns)));
    double* sizes = qvGetPr(range.get());
    for (int d = 0; d < columns; ++d) {
        // Reached only for the second size of a one-dimensional type. The test also keeps the
        // access to dimensions() below within its bounds.
        if (d >= numDims) {
            sizes[d] = 1.0;
            continue;
        }
        const CG::Size64& size = matrix->dimensions()[static_cast<std::size_t>(d)];
        // A symbolic size of 3 by N gives 3 and kOpenSize. As a double, that constant is 2 to the
        // power 64, because the largest 64-bit integer is rounded up.
        sizes[d] = size.isKnown() ? static_cast<double>(size.value()) : kOpenSize;
    }
    argument->setDimRange(range.get());
    return argument;
}

// Entry information kinds whose first field is the algorithm.
template <class Kind> bool setAlgoIdAs(VekEntryInfo* info, int value) {
    // Information that is null or of another kind gives false, which lets setAlgorithmId try the
    // next kind. The value is cast without a range test; the callers in applyFunctionCode limit it
    // before they pass it on.
    auto* kind = dynamic_cast<Kind*>(info);
    if (kind == nullptr) {
        return false;
    }
    kind->setAlgoId(static_cast<typename Kind::AlgorithmId>(value));
    return true;
}

// If the information is none of these kinds, nothing is written and nothing is reported.
void setAlgorithmId(VekEntryInfo* info, int value) {
    // The first kind that the information is ends the search.
    (void)(setAlgoIdAs<VekEntrySineInfo>(info, value) ||
           setAlgoIdAs<VekEntryRsqrtInfo>(info, value) ||
           setAlgoIdAs<VekEntryRecipInfo>(info, value) ||
           setAlgoIdAs<VekEntryBLASInfo>(info, value) ||
           setAlgoIdAs<VekEntryFir2dInfo>(info, value) ||
           setAlgoIdAs<VekEntryConvCorrInfo>(info, value) ||
           setAlgoIdAs<VekEntryLookupNDParamInfo>(info, value) ||
           setAlgoIdAs<VekEntryZCFCNInfo>(info, value) ||
           setAlgoIdAs<VekEntryUXEngineInfo>(info, value) ||
           setAlgoIdAs<VekEntryRandStreamInfo>(info, value) ||
           setAlgoIdAs<VekEntryRandomDistributionInfo>(info, value) ||
           setAlgoIdAs<VekEntryTimerInfo>(info, value) ||
           setAlgoIdAs<VekEntryAddMinusInfo>(info, value) ||
           setAlgoIdAs<VekEntryTVMessagesInfo>(info, value));
}

// The entry information that a row of the function-code table writes.
VekEntryInfo* requiredInfo(VekEntry* entry) {
    // For rows that cannot do without entry information. ConvCorr calls getEntryInfo itself,
    // because it accepts an entry that has none.
    VekEntryInfo* aVekInfo = entry->getEntryInfo();
    VEK_ASSERT(aVekInfo != nullptr, "aVekInfo!=0");
    return aVekInfo;
}

// Parameter 1 of the default-or-named-algorithm kinds: 0 the default, 1 the
// kind's named algorithm (CORDIC, Newton-Raphson, BLAS), else unspecified.
int defaultOrNamedAlgorithm(int parameter) {
    switch (parameter) {
    case 0:
        return 2;
    case 1:
        return 1;
    default:
        return 0;
    }
}

// Both bounds belong to the range: with 1 to 18, the value 18 stays, while 0 and 19 give 0.
int withinOrZero(int value, int low, int high) {
    return value >= low && value <= high ? value : 0;
}

bool lookupTableSwitchesOn(bool withBreakpointObject) {
    // Reading stops at the first switch that is off; each read counts a use.
    if (!TVFEAT_TVLookupTableObject->isOn()) {
        return false;
    }
    // The breakpoint switch is read only for tables that have breakpoints, so the other tables
    // neither depend on it nor count as a use of it.
    if (withBreakpointObject && !TVFEAT_TVBreakpointObject->isOn()) {
        return false;
    }
    return TVFEAT_MacroAccessLookupTables->isOn();
}

void setLookupTableObject(VekEntry* entry, const CG::AlgorithmVekInfo& info,
                          bool withBreakpointObject) {
    // The switches are tested before requiredInfo, so an entry without information asserts only
    // when the feature is on.
    if (!lookupTableSwitchesOn(withBreakpointObject)) {
        return;
    }
    if (auto* lut = dynamic_cast<VekEntryLUTInfo*>(requiredInfo(entry))) {
        lut->setLutObjectName(info.lutObjectName());
    }
}

// What the function code of a call's algorithm information writes.
enum class CodeRow {
    // ModesOnly still copies rounding and saturation to the entry, whereas Nothing leaves the
    // entry as it is.
    ModesOnly,
    DefaultOrNamedAlgorithm,
    LookupTableWithBreakpoints,
    ConvCorr,
    LookupTable,
    LookupND,
    ZeroCrossing,
    Fir2d,
    Lookup,
    UXEngine,
    Unreachable,
    RandStream,
    RandomDistribution,
    Messages,
    Nothing,
};

// Codes 0 to 92; every code above is Nothing.
constexpr int kHighestFunctionCode = 92;

CodeRow rowOfFunctionCode(int code) {
    switch (code) {
    case 1:
    case 2:
    case 27:
    case 44:
    case 56:
    case 57:
    case 73:
    case 74:
        return CodeRow::DefaultOrNamedAlgorithm;
    case 5:
    case 6:
    case 20:
        return CodeRow::LookupTableWithBreakpoints;
    case 11:
        return CodeRow::ConvCorr;
    case 12:
    case 13:
        return CodeRow::LookupTable;
    case 18:
        return CodeRow::LookupND;
    case 21:
        return CodeRow::ZeroCrossing;
    case 22:
        return CodeRow::Fir2d;
    case 23:
        return CodeRow::Lookup;
    case 24:
        return CodeRow::UXEngine;
    case 26:
    case 79:
    case 88:
    case 92:
        return CodeRow::Unreachable;
    case 45:
        return CodeRow::RandStream;
    case 46:
        return CodeRow::RandomDistribution;
    case 84:
        return CodeRow::Messages;
    default:
        // Code 3 has no case of its own and gives ModesOnly; 93 and negative codes give Nothing.
        return code >= 0 && code <= kHighestFunctionCode ? CodeRow::ModesOnly : CodeRow::Nothing;
    }
}

// Works in two steps: the modes, which nearly all rows share, and then the data of the row. The
// data goes into the entry information, so the key of the entry has to be set before this call.
void applyFunctionCode(VekCFunctionEntry* entry, const CG::AlgorithmVekInfo& info) {
    const CodeRow row = rowOfFunctionCode(info.AlgorithmID());
    // Should the assertion return, the code carries on as ModesOnly does: the modes are set and
    // the switch below ends in its default.
    if (row == CodeRow::Unreachable) {
        VEK_ASSERT(false, "0");
    }
    if (row == CodeRow::Nothing) {
        return;
    }
    // A ConvCorr entry keeps the modes it already has, for instance those createFcnEntryKey took
    // from the expression. For the other rows the modes of the algorithm information replace them.
    if (row != CodeRow::ConvCorr) {
        VekTools::setRoundingFromIR(static_cast<fxpModeRounding_tag>(info.roundingMode()), entry);
        VekTools::setSaturationFromIR(info.overflowMode(), entry);
    }
    const auto parameter = [&info](int index) { return info.parameter(index); };
    switch (row) {
    case CodeRow::DefaultOrNamedAlgorithm:
        setAlgorithmId(requiredInfo(entry), defaultOrNamedAlgorithm(parameter(1)));
        break;
    case CodeRow::LookupTableWithBreakpoints:
        setLookupTableObject(entry, info, true);
        break;
    case CodeRow::LookupTable:
        setLookupTableObject(entry, info, false);
        break;
    case CodeRow::ConvCorr:
        // The algorithm is parameter 2 here, not parameter 1 as in most rows, and the row counts
        // follow as 3 and 4. The cast turns missing information into null, so the row is then
        // skipped without an assertion.
        if (auto* convCorr = dynamic_cast<VekEntryConvCorrInfo*>(entry->getEntryInfo())) {
            convCorr->setAlgoId(static_cast<VekEntryConvCorrInfo::AlgorithmId>(parameter(2)));
            convCorr->setNumIn1Rows(parameter(3));
            convCorr->setNumIn2Rows(parameter(4));
        }
        break;
    case CodeRow::LookupND: {
        const int p2 = parameter(2);
        // 0 and 1 are kept and everything else becomes 2, so a parameter of 5 gives algorithm 2.
        const int algorithm = p2 == 0 || p2 == 1 ? p2 : 2;
        if (auto* lookup = dynamic_cast<VekEntryLookupNDParamInfo*>(requiredInfo(entry))) {
            lookup->setAlgoId(static_cast<VekEntryLookupNDParamInfo::AlgorithmId>(algorithm));
            lookup->setNumDimensions(parameter(1));
        }
        break;
    }
    case CodeRow::ZeroCrossing: {
        const int p1 = parameter(1);
        // The fallback is -1, since 0 is one of the two valid algorithms here.
        setAlgorithmId(requiredInfo(entry), p1 == 0 || p1 == 1 ? p1 : -1);
        break;
    }
    case CodeRow::Fir2d:
        // The parameters are read by position: rows before columns for the input, the output and
        // the mask, then the algorithm as 7 and the output mode as 8.
        if (auto* fir2d = dynamic_cast<VekEntryFir2dInfo*>(requiredInfo(entry))) {
            fir2d->setNumInRows(parameter(1));
            fir2d->setNumInCols(parameter(2));
            fir2d->setNumOutRows(parameter(3));
            fir2d->setNumOutCols(parameter(4));
            fir2d->setNumMaskRows(parameter(5));
            fir2d->setNumMaskCols(parameter(6));
            fir2d->setAlgoId(static_cast<VekEntryFir2dInfo::AlgorithmId>(parameter(7)));
            fir2d->setOutputMode(static_cast<VekEntryFir2dInfo::OutputMode>(parameter(8)));
        }
        break;
    case CodeRow::Lookup:
        if (auto* lookup = dynamic_cast<VekEntryLookupInfo*>(requiredInfo(entry))) {
            lookup->setIntrpMethod(static_cast<VekEntryLookupInfo::LookupIntrp>(parameter(1)));
            lookup->setExtrpMethod(static_cast<VekEntryLookupInfo::LookupExtrp>(parameter(2)));
            lookup->setSearchMethod(static_cast<VekEntryLookupInfo::LookupSearch>(parameter(3)));
        }
        break;
    case CodeRow::UXEngine: {
        // Fetched before the range test, so missing information asserts even when the parameter is
        // out of range.
        VekEntryInfo* aVekInfo = requiredInfo(entry);
        const int p1 = parameter(1);
        // Outside 0 to 111 the algorithm keeps its earlier value; the rows that use withinOrZero
        // write 0 in that case.
        if (p1 >= 0 && p1 <= 111) {
            setAlgorithmId(aVekInfo, p1);
        }
        break;
    }
    case CodeRow::RandStream:
        setAlgorithmId(requiredInfo(entry), withinOrZero(parameter(1), 1, 18));
        break;
    case CodeRow::RandomDistribution:
        setAlgorithmId(requiredInfo(entry), withinOrZero(parameter(1), 1, 16));
        break;
    case CodeRow::Messages:
        setAlgorithmId(requiredInfo(entry), withinOrZero(parameter(1), 1, 14));
        break;
    default:
        break;
    }
}

// The argument operators of a transposing (155) or Hermitian (36)
// multiplication; false when the call carries no operand information.
bool setMultiplicationArgOps(VekEntry* entry, const CG::AlgorithmVekInfo* info, bool hermitian) {
    auto* operands = CG::AlgorithmVekInfoVEKARG::cast(const_cast<CG::AlgorithmVekInfo*>(info));
    // Without operand information it is unknown which operand is transposed, and createOpEntryKey
    // then gives up the whole key.
    if (operands == nullptr) {
        return false;
    }
    // In the Hermitian case the value names the operator, and anything but transpose or conjugate
    // becomes none. In the transposing case it is a mere flag: every nonzero value means
    // transpose.
    const auto argOp = [hermitian](int value) {
        if (hermitian) {
            return value == VekArg::ZMK_ARGOP_TRANSPOSE || value == VekArg::ZMK_ARGOP_CONJUGATE
                       ? static_cast<VekArg::ArgOp>(value)
                       : VekArg::ZMK_ARGOP_NONE;
        }
        return value != 0 ? VekArg::ZMK_ARGOP_TRANSPOSE : VekArg::ZMK_ARGOP_NONE;
    };
    // Index 0 is the output when there is one output, so 1 and 2 are the left and right operand.
    // The size tests allow for a key with fewer operands.
    const std::vector<VekArg*>& args = entry->getConceptualArgs();
    if (args.size() > 1) {
        args[1]->setArgOp(argOp(operands->firstArgOp()));
    }
    if (args.size() > 2) {
        args[2]->setArgOp(argOp(operands->secondArgOp()));
    }
    return true;
}

// Looks at the innermost scalar, so a matrix of complex single is accepted because single is.
// Characters, pointers and structures are refused.
bool isSupportedOperandType(const CG::Type* type) {
    const CG::Type* scalar = CG::TypeTools::stripMatrixAndComplex(type);
    if (scalar == nullptr) {
        return false;
    }
    switch (scalar->kind()) {
    case CG::TypeKind::Integer:
    case CG::TypeKind::Double:
    case CG::TypeKind::Single:
    case CG::TypeKind::Boolean:
        return true;
    case CG::TypeKind::Fixpt:
        // A scaled double has the fixed-point kind, so it needs this extra test to be refused.
        return !cg_type_fixed_point_isscaleddouble(scalar);
    default:
        return false;
    }
}

bool allSupportedOperandTypes(const TypeArray* types) {
    // A missing list has nothing to object to and counts as supported, just like an empty one.
    if (types == nullptr) {
        return true;
    }
    for (const CG::Type* type : *types) {
        if (!isSupportedOperandType(type)) {
            return false;
        }
    }
    return true;
}

// The arguments of addConceptualArgsForCGTypes; false at the first type
// without argument form. The entry stays with the caller.
bool addConceptualArgs(VekEntry& entry, const TypeArray& inputTypes, const TypeArray& outputTypes,
                       CG::EmbeddedTypeConversionMap* map) {
    const auto addArgs = [&entry, map](const TypeArray& types, char prefix,
                                       Argument::IOType ioType) {
        // "y1", "u2", ...: the prefix and the number, built in place.
        char name[16] = {prefix};
        // Numbers start at 1, so the first output is "y1". An int has at most 10 digits, so
        // prefix, number and terminator need 12 of the 16 bytes.
        for (int i = 0; i < types.size(); ++i) {
            *std::to_chars(name + 1, name + sizeof name - 1, i + 1).ptr = '\0';
            // Takes over the new argument and drops this reference at the end of the round, once
            // the entry has been given the argument. A null ends the list at once.
            PeerRef<VekArg> argument =
                PeerRef<VekArg>::adopt(VekTools::createArgForCGType(types[i], name, ioType, map));
            if (!argument) {
                return false;
            }
            entry.addConceptualArg(argument.get());
        }
        return true;
    };
    // The inputs count as at least one because an empty input list still adds a void argument. A
    // new entry with one output and no inputs reserves 0 + 1 + 1 = 2 places.
    entry.reserveConceptualArgs(entry.getNumConceptualArgs() +
                                static_cast<std::size_t>(outputTypes.size()) +
                                static_cast<std::size_t>(std::max(inputTypes.size(), 1)));
    // Outputs have to go first, since the operand positions used for multiplications depend on it.
    // On failure the arguments added so far stay in the entry, so the caller has to discard it.
    if (!addArgs(outputTypes, 'y', Argument::ZMK_IO_OUTPUT) ||
        !addArgs(inputTypes, 'u', Argument::ZMK_IO_INPUT)) {
        return false;
    }
    if (inputTypes.empty()) {
        PeerRef<VekArg> voidInput = PeerRef<VekArg>::adopt(
            VekTools::createArgForCGType(nullptr, "u1", Argument::ZMK_IO_INPUT, map));
        entry.addConceptualArg(voidInput.get());
    }
    return true;
}

} // namespace

// On failure this gives up the caller's reference and clears the caller's pointer, so the entry
// must not be used or freed again. On success the returned pointer is the same entry, not a second
// reference to free.
VekEntry* VekTools::addConceptualArgsForCGTypes(VekEntry*& entry, const TypeArray* inputTypes,
                                                const TypeArray* outputTypes,
                                                CG::EmbeddedTypeConversionMap* map) {
    VEK_ASSERT(inputTypes != nullptr && outputTypes != nullptr && entry != nullptr,
               "(inputTypes != 0) && (outputTypes != 0) && (entry != 0) && (*entry != 0)");
    if (!addConceptualArgs(*entry, *inputTypes, *outputTypes, map)) {
        entry->freeReference();
        entry = nullptr;
        return nullptr;
    }
    return entry;
}

// The caller owns the returned argument; addConceptualArgs adopts it. A null type is valid and
// means void, whereas a null result means that the type has no argument form.
VekArg* VekTools::createArgForCGType(const CG::Type* type, const char* name,
                                     Argument::IOType ioType, CG::EmbeddedTypeConversionMap* map) {
    if (type == nullptr) {
        return new VekArgVoid(name, ioType, new ets::VoidType());
    }
    switch (type->kind()) {
    case CG::TypeKind::Integer:
    case CG::TypeKind::Double:
    case CG::TypeKind::Single:
    case CG::TypeKind::Boolean:
    case CG::TypeKind::Fixpt: {
        // Shared by five kinds, with isNumeric as the check. The static_cast below is valid only
        // because convertedType has already rejected other results.
        OwnedType converted = convertedType(type, map, &ets::Type::isNumeric);
        if (converted == nullptr) {
            return nullptr;
        }
        return new VekArgNumeric(name, ioType, true, true, Argument::ZMK_TYPEMODE_SIZED,
                                 static_cast<ets::NumericType*>(converted.release()));
    }
    case CG::TypeKind::Char:
        return new VekArgChar(name, ioType, new ets::CharType());
    case CG::TypeKind::Complex:
    case CG::TypeKind::ComplexLow: {
        OwnedType converted = convertedType(type, map, &ets::Type::isComplex);
        return converted != nullptr ? new VekArgComplex(name, ioType, converted.release())
                                    : nullptr;
    }
    case CG::TypeKind::Pointer: {
        // A read-only pointer keeps its const flag through the conversion.
        OwnedType converted = convertedType(type, map, &ets::Type::isPointer);
        return converted != nullptr ? new VekArgPointer(name, ioType, converted.release())
                                    : nullptr;
    }
    // Only static matrices have an argument form; another matrix kind would reach the default and
    // give null.
    case CG::TypeKind::StaticMatrix:
        return createMatrixArg(CG::StaticMatrixType::cast(type), name, ioType, map);
    case CG::TypeKind::Struct: {
        OwnedType converted = convertedType(type, map, &ets::Type::isStructure);
        return converted != nullptr ? new VekArgStruct(name, ioType, converted.release()) : nullptr;
    }
    case CG::TypeKind::Void:
        return new VekArgVoid(name, ioType, new ets::VoidType());
    default:
        return nullptr;
    }
}

// Modes are written in layers, and the last one holds: first those of the expression, then either
// unspecified for a call without intrinsic or those of the algorithm information. Changing this
// order changes which entries the key can match.
VekCFunctionEntry* VekTools::createFcnEntryKey(CG::VekFacade::Intrinsic intrinsic, const char* name,
                                               const TypeArray* inputTypes,
                                               const TypeArray* outputTypes,
                                               const CG::AlgorithmVekInfo* algorithmInfo,
                                               CG::EmbeddedTypeConversionMap* map, CG::Expr* expr) {
    VEK_ASSERT(inputTypes != nullptr && outputTypes != nullptr,
               "(inputTypes != 0) && (outputTypes != 0)");
    // Held until it is handed out, so that a failure on the way releases it.
    auto entry = PeerRef<VekCFunctionEntry>::adopt(new VekCFunctionEntry(
        VekCEntry::FCN_IMPL_FUNCT, 100, nullptr, nullptr, nullptr, false, false));
    VEK_ASSERT(entry.get() != nullptr, "entry != 0");
    // An intrinsic wins over a name. The name becomes the key only when there is no intrinsic and
    // the name is not empty; with neither, the empty intrinsic is set.
    if (!intrinsic.isNone() || name == nullptr || name[0] == '\0') {
        entry->setKeyAndUpdateEntryInfo(intrinsic);
    } else {
        entry->setKeyAndUpdateEntryInfo(name);
    }
    if (!addConceptualArgs(*entry, *inputTypes, *outputTypes, map)) {
        return nullptr;
    }
    if (expr != nullptr) {
        setRoundingFromIR(static_cast<fxpModeRounding_tag>(expr->rndMode()), entry.get());
        setSaturationFromIR(expr->overflowMode(), entry.get());
    }
    entry->setCGExpr(expr);
    // Has to follow the block that copies the modes of the expression, because it replaces them.
    // The return also means that algorithm information is not looked at for such a call.
    if (intrinsic.isNone()) {
        // A call known only by its name matches whatever modes it has.
        entry->setSaturation(VekEntry::ZMK_SATURATE_UNSPECIFIED);
        entry->setRoundingMode(VekEntry::ZMK_ROUND_UNSPECIFIED);
        return entry.release();
    }
    if (algorithmInfo == nullptr) {
        return entry.release();
    }
    // These properties are added whatever the function code is, even for codes where
    // applyFunctionCode writes nothing.
    for (int i = 0; i < algorithmInfo->numProperties(); ++i) {
        const CG::AlgorithmProperty& property = algorithmInfo->property(i);
        entry->addBlockProperty(property.name.c_str(), property.value.c_str(), property.mustMatch);
    }
    applyFunctionCode(entry.get(), *algorithmInfo);
    return entry.release();
}

// Unlike createFcnEntryKey, this takes the modes from its parameters and a whole list of rounding
// modes instead of one. The expression is stored but not asked for its modes.
VekCOperationEntry* VekTools::createOpEntryKey(
    CG::VekFacade::Intrinsic intrinsic, const TypeArray* inputTypes, const TypeArray* outputTypes,
    CG::OverflowMode overflowMode, const std::vector<fxpModeRounding_tag>& roundingModes,
    const CG::AlgorithmVekInfo* algorithmInfo, CG::EmbeddedTypeConversionMap* map, CG::Expr* expr) {
    VEK_ASSERT(inputTypes != nullptr, "inputTypes != 0");
    VEK_ASSERT(outputTypes != nullptr, "outputTypes != 0");
    const VekCOperationEntry::OperationType operation =
        VekCOperationEntry::getOperationTypeFromIntrinsic(intrinsic);
    // Tested before the entry exists. It is stricter than createArgForCGType, which also has forms
    // for characters, pointers and structures.
    if (!opTypesSupported(inputTypes, outputTypes)) {
        return nullptr;
    }
    // The entry starts with operation 0 as a placeholder; the real one is set below, once the
    // arguments are in place.
    auto entry = PeerRef<VekCOperationEntry>::adopt(new VekCOperationEntry(
        VekCEntry::FCN_IMPL_FUNCT, 100, static_cast<VekCOperationEntry::OperationType>(0), nullptr,
        nullptr));
    if (!addConceptualArgs(*entry, *inputTypes, *outputTypes, map)) {
        return nullptr;
    }
    entry->setOperation(operation);
    entry->setSaturation(operatorSaturationFromIR(overflowMode));
    entry->setRoundingModes(roundingModesFromIR(roundingModes));
    entry->setCGExpr(expr);

    switch (intrinsic.value()) {
    case CG::VekOperatorKey::ZMK_OP_ELEM_MUL:
    case CG::VekOperatorKey::ZMK_OP_MUL:
        // Starts at 1 to pass over the output and covers at most two operands, or fewer if the
        // entry has fewer arguments. Both are marked as used without transposition or conjugation.
        for (std::size_t i = 1; i < 3 && i < entry->getNumConceptualArgs(); ++i) {
            entry->getConceptualArgAtIndex(i)->setArgOp(VekArg::ZMK_ARGOP_NONE);
        }
        break;
    case CG::VekOperatorKey::ZMK_OP_TRMUL:
    case CG::VekOperatorKey::ZMK_OP_HMMUL:
        // Here the operators are part of what the key describes, so a call without them gives null
        // and the holder releases the entry.
        if (!setMultiplicationArgOps(entry.get(), algorithmInfo,
                                     intrinsic.value() == CG::VekOperatorKey::ZMK_OP_HMMUL)) {
            return nullptr;
        }
        break;
    case CG::VekOperatorKey::ZMK_OP_ADD:
    case CG::VekOperatorKey::ZMK_OP_MINUS:
        // This information is optional: without it the entry keeps the algorithm it has. If it is
        // there, its code has to lie within 0 to 4, which is asserted before the cast to
        // AlgorithmId.
        if (const auto* addMinus = CG::AlgorithmVekInfoAddMinus::cast(
                const_cast<CG::AlgorithmVekInfo*>(algorithmInfo))) {
            const int code = addMinus->algorithm();
            if (code < 0 || code > 4) {
                VEK_ASSERT(false, CG::unreachableText);
            }
            if (auto* info = dynamic_cast<VekEntryAddMinusInfo*>(entry->getEntryInfo())) {
                info->setAlgoId(static_cast<VekEntryAddMinusInfo::AlgorithmId>(code));
            }
        }
        break;
    default:
        break;
    }
    return entry.release();
}

// Sets neither rounding nor saturation, so a block key keeps the modes of a new entry. What sets
// it apart is its key, its arguments and its properties.
VekBlockEntry* VekTools::createBlockEntryKey(const char* key, const TypeArray* inputTypes,
                                             const TypeArray* outputTypes,
                                             const std::map<std::string, qvArray*>* values,
                                             const std::map<std::string, bool>* mustMatch,
                                             CG::EmbeddedTypeConversionMap* map, CG::Expr* expr) {
    VEK_ASSERT(inputTypes != nullptr && outputTypes != nullptr,
               "(inputTypes != 0) && (outputTypes != 0)");
    auto entry = PeerRef<VekBlockEntry>::adopt(new VekBlockEntry());
    entry->setKeyAndUpdateEntryInfo(key);
    if (!addConceptualArgs(*entry, *inputTypes, *outputTypes, map)) {
        return nullptr;
    }
    entry->setCGExpr(expr);
    // Both maps are needed: values without a flag map add no properties at all, while a flag map
    // that lacks one name only makes that property optional.
    if (values != nullptr && mustMatch != nullptr) {
        for (const auto& value : *values) {
            // Callers give a flag for every property; one without need not
            // match.
            auto const flag = mustMatch->find(value.first);
            // Uses the iterator from find, as operator[] is not available on a const map. The end
            // test has to come first, because reading through the end iterator is undefined.
            entry->addBlockProperty(value.first.c_str(), value.second,
                                    flag != mustMatch->end() && flag->second);
        }
    }
    return entry.release();
}

bool VekTools::opTypesSupported(const TypeArray* inputTypes, const TypeArray* outputTypes) {
    return allSupportedOperandTypes(inputTypes) && allSupportedOperandTypes(outputTypes);
}

// Sets one mode. Use setRoundingModesFromIR when an operation accepts several.
void VekTools::setRoundingFromIR(fxpModeRounding_tag rounding, VekEntry* entry) {
    VEK_ASSERT(entry != nullptr, "entry != 0");
    entry->setRoundingMode(roundingFromIR(rounding));
}

void VekTools::setRoundingModesFromIR(const std::vector<fxpModeRounding_tag>& roundingModes,
                                      VekEntry* entry) {
    VEK_ASSERT(entry != nullptr, "entry != 0");
    entry->setRoundingModes(roundingModesFromIR(roundingModes));
}

// Uses the conversion for functions, so an unknown mode becomes unspecified. createOpEntryKey does
// not go through here, because operators turn the same value into wrap.
void VekTools::setSaturationFromIR(CG::OverflowMode overflowMode, VekEntry* entry) {
    VEK_ASSERT(entry != nullptr, "entry != 0");
    entry->setSaturation(functionSaturationFromIR(overflowMode));
}

} // namespace ZMK_CORE
