/*
 * Builds concrete entries for matrix products that call a GEMM or GEMV routine. A match first runs
 * the operation entry's own matching, reads the routine from the implementation's name, clones the
 * generator with the query's sizes, and then fills the routine's constants by a table of argument
 * positions. The table is keyed by routine, interface form and argument count. Writes are checked
 * for the argument's kind, and one failed write rejects the whole entry. No state is kept here;
 * the routine found is handed back through the caller's `spec`.
 */
#include "c/vekblasroutine.h"

#include "base/vekargcharconstant.h"
#include "base/vekargcomplexconstant.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumericconstant.h"
#include "base/vekdiagnostics.h"
#include "base/vektypenamecreators.h"
#include <ondo_vek/base/peerref.h>

#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <libqv/qvarray.h>
#include <ondo_vek/base/implementation.h>

#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {

using Operation = VekCOperationEntry::OperationType;

// The values that a routine's constants take.
enum class Role {
    Order,  // 102, column-major (C interface only)
    TransA, // from u1's argument operator
    TransB, // from u2's argument operator
    M,
    N,
    K,
    Alpha,
    Lda,
    Ldb,
    Beta,
    Ldc,
    IncX,
    IncY,
};

// Pairs a zero-based index into the implementation's argument list with the value that goes there.
struct Slot {
    std::size_t position;
    Role role;
};

// One known argument list of a routine. spec, form and numArgs together select it, so two rows
// must not share all three.
struct Layout {
    VekBlasRoutine::Spec spec;
    VekBlasRoutine::Form form;
    std::size_t numArgs;
    // The query arguments that the layout reads (y, u1, u2).
    std::size_t queryArgsRead;
    // Sized for the longest list, the GEMM of the C interface. Shorter lists leave zeroed entries
    // at the end, which would read as position 0 with Role::Order, so a loop must stop at
    // numSlots.
    Slot slots[11];
    std::size_t numSlots;
};

// The positions of each routine's constants; the unlisted positions are its
// matrices and vectors.
constexpr Layout kLayouts[] = {
    {VekBlasRoutine::Gemm,
     VekBlasRoutine::Blas,
     13,
     3,
     {{0, Role::TransA},
      {1, Role::TransB},
      {2, Role::M},
      {3, Role::N},
      {4, Role::K},
      {5, Role::Alpha},
      {7, Role::Lda},
      {9, Role::Ldb},
      {10, Role::Beta},
      {12, Role::Ldc}},
     10},
    {VekBlasRoutine::Gemm,
     VekBlasRoutine::CBlas,
     14,
     3,
     {{0, Role::Order},
      {1, Role::TransA},
      {2, Role::TransB},
      {3, Role::M},
      {4, Role::N},
      {5, Role::K},
      {6, Role::Alpha},
      {8, Role::Lda},
      {10, Role::Ldb},
      {11, Role::Beta},
      {13, Role::Ldc}},
     11},
    {VekBlasRoutine::Gemv,
     VekBlasRoutine::Blas,
     11,
     2,
     {{0, Role::TransA},
      {1, Role::M},
      {2, Role::N},
      {3, Role::Alpha},
      {5, Role::Lda},
      {7, Role::IncX},
      {8, Role::Beta},
      {10, Role::IncY}},
     8},
    {VekBlasRoutine::Gemv,
     VekBlasRoutine::CBlas,
     12,
     2,
     {{0, Role::Order},
      {1, Role::TransA},
      {2, Role::M},
      {3, Role::N},
      {4, Role::Alpha},
      {6, Role::Lda},
      {8, Role::IncX},
      {9, Role::Beta},
      {11, Role::IncY}},
     9},
};

constexpr double kColumnMajor = 102.0;

// The transposition that an operation gives an operand: none for a plain
// product; transpose for a transposing product when the operand is marked
// so; conjugate or transpose for a Hermitian product.
enum class Trans { None, Transpose, Conjugate };

// The operation decides whether the operand's mark counts. A conjugate mark under ZMK_OP_TRMUL
// gives None, under ZMK_OP_HMMUL Conjugate; a plain product ignores the marks altogether.
Trans transOf(Operation operation, VekArg::ArgOp argOp) {
    if (operation == VekCOperationEntry::ZMK_OP_TRMUL) {
        return argOp == VekArg::ZMK_ARGOP_TRANSPOSE ? Trans::Transpose : Trans::None;
    }
    if (operation == VekCOperationEntry::ZMK_OP_HMMUL) {
        if (argOp == VekArg::ZMK_ARGOP_CONJUGATE) {
            return Trans::Conjugate;
        }
        return argOp == VekArg::ZMK_ARGOP_TRANSPOSE ? Trans::Transpose : Trans::None;
    }
    return Trans::None;
}

bool setTrans(VekEntry& entry, std::size_t position, Trans trans, VekBlasRoutine::Form form) {
    if (form == VekBlasRoutine::CBlas) {
        // Indexed by the Trans value, as is kFlags below, so the enumerators and both tables must
        // keep the same order. Conjugate is 2 and gives 113 here or 'C' there.
        static constexpr double kCodes[] = {111.0, 112.0, 113.0};
        return VekBlasRoutine::setNumber(entry, position, kCodes[static_cast<int>(trans)]);
    }
    static constexpr char kFlags[] = {'N', 'T', 'C'};
    return VekBlasRoutine::setChar(entry, position, kFlags[static_cast<int>(trans)]);
}

// An index past the query's arguments counts as unmarked. That lets fill ask for u2 even when a
// matrix-vector query has just y and u1.
VekArg::ArgOp argOpOf(const VekEntry& query, std::size_t index) {
    return index < query.getNumConceptualArgs() ? query.getConceptualArgAtIndex(index)->getArgOp()
                                                : VekArg::ZMK_ARGOP_NONE;
}

// transOf has to know the same operations: one added here without a branch there would be treated
// as a plain product, with its operand marks ignored.
bool isBlasOperation(Operation operation) {
    return operation == VekCOperationEntry::ZMK_OP_MUL ||
           operation == VekCOperationEntry::ZMK_OP_TRMUL ||
           operation == VekCOperationEntry::ZMK_OP_HMMUL;
}

// Null stands for a missing implementation, a position past the end, an empty slot or an argument
// that is no VekArg. The writers below turn it into a false result, so no position needs checking
// before a call.
VekArg* implArgAt(VekEntry& entry, std::size_t position) {
    Implementation* impl = entry.getImplementation();
    if (impl == nullptr || position >= impl->getArgs().size()) {
        return nullptr;
    }
    Argument* argument = impl->getArgs()[position];
    return argument != nullptr && argument->isVekArg() ? static_cast<VekArg*>(argument) : nullptr;
}

// "cdouble" or "csingle" when the query multiplies complex floating-point
// matrices; empty otherwise.
std::string complexElementText(const VekEntry& query) {
    // Only the first operand's type is looked at. The walk goes from matrix to complex element to
    // numeric base, and the kind test before each cast is what makes that cast valid. Complex
    // double gives "cdouble"; a real matrix, or a complex one over an integer base, gives the
    // empty text, which sends the scalars down the plain setNumber path.
    if (!VekBlasRoutine::isMatrixArg(query, 1)) {
        return "";
    }
    const auto* matrix = query.getConceptualArgAtIndex(1)->getType();
    if (matrix == nullptr || !matrix->isMatrix()) {
        return "";
    }
    const auto* element = static_cast<const EmbeddedTypeSystem::MatrixType*>(matrix)->getBaseType();
    if (element == nullptr || !element->isComplex()) {
        return "";
    }
    const auto* base = static_cast<const EmbeddedTypeSystem::ComplexType*>(element)->getBaseType();
    if (base == nullptr || !base->isNumeric()) {
        return "";
    }
    const std::string name =
        static_cast<const EmbeddedTypeSystem::NumericType*>(base)->getEquivalentKorlanClassName();
    return name == "double" || name == "single" ? "c" + name : "";
}

// A complex routine of the C interface reads alpha and beta through
// addresses of its element type (`const void*`), whatever the table wrote:
// a number passed by value does not compile there, and a constant of
// another size would be read past its end. The argument becomes a complex
// constant of the element type, passed by address, of the same name.
bool setComplexScalar(VekEntry& entry, std::size_t position, double value,
                      const std::string& elementText) {
    VekArg* argument = implArgAt(entry, position);
    // Only a numeric or complex constant may be replaced. With any other kind the position does
    // not hold a scalar, and the layout does not fit.
    if (argument == nullptr || !(argument->isNumericConstant() || argument->isComplexConstant())) {
        return false;
    }
    // The new constant takes over the old one's name, so that has to be read while the old
    // argument is still held. The final 0.0 is the imaginary part.
    PeerRef<VekArg> made = PeerRef<VekArg>::adopt(createVekConstantArgFromTypeString(
        argument->getName() != nullptr ? argument->getName() : "", elementText, value, 0.0));
    if (!made) {
        return false;
    }
    made->setIOType(argument->getIOType());
    made->setPassByType(VekArg::ZMK_PASSBY_VOID_POINTER);
    std::vector<Argument*>& args = entry.getImplementation()->getArgs();
    // The argument list needs a reference of its own, because `made` gives up its reference on
    // return. The old argument is released last, once the slot no longer points to it, and must
    // not be used after that.
    made->getReference();
    args[position] = made.get();
    argument->freeReference();
    return true;
}

// The matrix argument takes the source's sizes, argument operator and a
// duplicate of its metadata.
void takeMatrixOf(VekArg& target, const VekArg& source) {
    // Both casts rely on the caller having checked that source and target are matrices, as clone
    // does with isMatrixArg. A source without a range leaves the target's own range in place.
    const qvArray* range = static_cast<const VekArgMatrix&>(source).getDimRange();
    if (range != nullptr) {
        static_cast<VekArgMatrix&>(target).setDimRange(range);
    }
    target.setArgOp(source.getArgOp());
    if (source.getmetaData() != nullptr) {
        target.setmetaData(qvDuplicateArray(source.getmetaData()));
    }
}

} // namespace

const char* VekBlasRoutine::specName(Spec spec) {
    switch (spec) {
    case Gemm:
        return "GEMM";
    case Gemv:
        return "GEMV";
    default:
        return "UNKNOWN";
    }
}

VekBlasRoutine::Spec VekBlasRoutine::specFromImplName(const char* name) {
    if (name == nullptr) {
        return Unknown;
    }
    // A plain substring search, case-sensitive in the two spellings: "cblas_dgemm" gives Gemm and
    // "SGEMV" gives Gemv, but "Gemm" gives Unknown. A name that holds both words counts as Gemm
    // because that test comes first.
    if (std::strstr(name, "gemm") != nullptr || std::strstr(name, "GEMM") != nullptr) {
        return Gemm;
    }
    if (std::strstr(name, "gemv") != nullptr || std::strstr(name, "GEMV") != nullptr) {
        return Gemv;
    }
    return Unknown;
}

VekEntry* VekBlasRoutine::matchOperation(VekCOperationEntry& generator, Form form, VekEntry* query,
                                         const VekControlOptions& opts, Spec& spec,
                                         const std::function<void()>& recordUnsupported) {
    // The qualified call skips virtual dispatch. Generators override match to come here, so an
    // unqualified call would recurse without end.
    VekEntry* matched = generator.VekCOperationEntry::match(query, opts);
    if (matched == nullptr) {
        return nullptr;
    }
    // Read afresh for every query: no routine of an earlier match decides.
    const Implementation* impl = matched->getImplementation();
    // Written only once the base match has succeeded; after a failed one the caller's `spec` still
    // holds its earlier value.
    spec = specFromImplName(impl != nullptr ? impl->getName() : nullptr);
    const Operation operation = generator.getOperation();
    if (!isBlasOperation(operation) || spec == Unknown) {
        recordUnsupported();
        return nullptr;
    }
    // This reference is the only hold on the new entry. An early return therefore frees it,
    // half-filled or not, and release() hands the reference on to the caller.
    PeerRef<VekCOperationEntry> concrete =
        PeerRef<VekCOperationEntry>::adopt(clone(generator, *query));
    if (!concrete || !fill(*concrete, *query, operation, spec, form)) {
        return nullptr;
    }
    return concrete.release();
}

tvsvDiagnosticPtr VekBlasRoutine::validateOperationKey(VekCOperationEntry& generator) {
    // The base validation goes first, and its diagnostic is returned in preference to one about
    // the key.
    if (tvsvDiagnosticPtr failure = generator.VekCEntry::isValid()) {
        return failure;
    }
    // The start value is just a placeholder; what counts is whether findOperation recognises the
    // key. Passing here does not promise a match, since matchOperation takes only the three
    // multiplications.
    Operation operation = VekCOperationEntry::ZMK_OP_ADD;
    if (!VekCOperationEntry::findOperation(generator.getKey(), operation)) {
        const char* key = generator.getKey();
        return tvsvCreateDiagnosticFromMessageID(
            makeMessageID("InvalidOperationKey", {key != nullptr ? key : ""}));
    }
    return nullptr;
}

double VekBlasRoutine::rows(const VekEntry& query, std::size_t index) {
    // getDim counts dimensions from 1. The cast is unchecked, so the argument must already be
    // known to be a matrix.
    return static_cast<const VekArgMatrix*>(query.getConceptualArgAtIndex(index))->getDim(1);
}

double VekBlasRoutine::cols(const VekEntry& query, std::size_t index) {
    return static_cast<const VekArgMatrix*>(query.getConceptualArgAtIndex(index))->getDim(2);
}

bool VekBlasRoutine::isMatrixArg(const VekEntry& entry, std::size_t index) {
    return index < entry.getNumConceptualArgs() &&
           entry.getConceptualArgAtIndex(index) != nullptr &&
           entry.getConceptualArgAtIndex(index)->isMatrix();
}

bool VekBlasRoutine::setChar(VekEntry& entry, std::size_t position, char value) {
    VekArg* argument = implArgAt(entry, position);
    // The kind test must precede the cast: a numeric argument at this position would otherwise be
    // written as if it were a character constant.
    if (argument == nullptr || !argument->isCharConstant()) {
        return false;
    }
    static_cast<VekArgCharConstant*>(argument)->setValue(value);
    return true;
}

bool VekBlasRoutine::setNumber(VekEntry& entry, std::size_t position, double value) {
    VekArg* argument = implArgAt(entry, position);
    if (argument == nullptr) {
        return false;
    }
    if (argument->isNumericConstant()) {
        static_cast<VekArgNumericConstant*>(argument)->setValue(value);
        return true;
    }
    if (argument->isComplexConstant()) {
        auto* complex = static_cast<VekArgComplexConstant*>(argument);
        // Both parts are set, so an imaginary part given in the table does not linger beside the
        // new real value.
        complex->setReValue(value);
        complex->setImValue(0.0);
        return true;
    }
    return false;
}

VekCOperationEntry* VekBlasRoutine::clone(const VekCOperationEntry& matched,
                                          const VekEntry& query) {
    const std::size_t count = query.getNumConceptualArgs();
    // Two arguments are y and u1, three are y, u1 and u2. A query of any other size is not a
    // product that these routines serve.
    if (count != 2 && count != 3) {
        return nullptr;
    }
    PeerRef<VekCOperationEntry> concrete =
        PeerRef<VekCOperationEntry>::adopt(new VekCOperationEntry(matched));
    for (std::size_t i = 0; i < count; ++i) {
        // Testing both sides here justifies the matrix casts in takeMatrixOf and, later, in rows
        // and cols. An entry with fewer arguments than the query fails too, since isMatrixArg is
        // false past the end.
        if (!isMatrixArg(query, i) || !isMatrixArg(*concrete, i)) {
            return nullptr;
        }
        takeMatrixOf(*concrete->getConceptualArgAtIndex(i), *query.getConceptualArgAtIndex(i));
    }
    // These settings come after the copy and so replace whatever the generator carried.
    concrete->setRoundingModes(query.getRoundingModes());
    concrete->setSaturation(query.getSaturation());
    concrete->setAllowCast(false);
    concrete->setIsGenerated(true);
    concrete->setSideEffects(true);
    return concrete.release();
}

bool VekBlasRoutine::fill(VekCOperationEntry& concrete, const VekEntry& query, Operation operation,
                          Spec spec, Form form) {
    const Implementation* impl = concrete.getImplementation();
    const std::size_t numArgs = impl != nullptr ? impl->getArgs().size() : 0;
    const Layout* layout = nullptr;
    for (const Layout& candidate : kLayouts) {
        // The argument count has to agree exactly: a GEMM with 13 arguments is the classic form,
        // one with 14 the C form with its leading order argument.
        if (candidate.spec == spec && candidate.form == form && candidate.numArgs == numArgs) {
            layout = &candidate;
        }
    }
    // An unlisted argument count is not an error: the entry is still served, with the constants it
    // was given in the table.
    if (layout == nullptr) {
        return true;
    }
    // GEMM reads y, u1 and u2, so a two-argument query stops here, before rows or cols could ask
    // for index 2. GEMV gets by with y and u1.
    if (query.getNumConceptualArgs() < layout->queryArgsRead) {
        return false;
    }
    const Trans transA = transOf(operation, argOpOf(query, 1));
    const Trans transB = transOf(operation, argOpOf(query, 2));
    const bool gemm = spec == Gemm;
    // Stays empty for the classic form whatever the element type, so alpha and beta are then
    // written in place by setNumber.
    const std::string complexElement = form == CBlas ? complexElementText(query) : "";
    auto setScalar = [&](std::size_t position, double value) {
        return complexElement.empty() ? setNumber(concrete, position, value)
                                      : setComplexScalar(concrete, position, value, complexElement);
    };
    for (std::size_t i = 0; i < layout->numSlots; ++i) {
        const Slot& slot = layout->slots[i];
        bool written = true;
        switch (slot.role) {
        case Role::Order:
            written = setNumber(concrete, slot.position, kColumnMajor);
            break;
        case Role::TransA:
            written = setTrans(concrete, slot.position, transA, form);
            break;
        case Role::TransB:
            written = setTrans(concrete, slot.position, transB, form);
            break;
        case Role::M:
            // GEMM takes the size of the result, GEMV the size of the stored matrix whether or not
            // it is transposed. For y = A' * x with A of 3 by 4, GEMV gets M = 3 and N = 4,
            // although y has 4 rows.
            written = setNumber(concrete, slot.position, gemm ? rows(query, 0) : rows(query, 1));
            break;
        case Role::N:
            written = setNumber(concrete, slot.position, gemm ? cols(query, 0) : cols(query, 1));
            break;
        case Role::K: {
            // K is the inner dimension of the product. Plain 2x3 times 3x4 takes 3 from u1's
            // columns. In a transposing product u1 may be stored as 3x2, where its columns would
            // give 2, so K is read from u2 instead: the rows of a 3x4 u2, or the columns of a
            // transposed 4x3 one, both 3.
            double k = cols(query, 1);
            if (operation != VekCOperationEntry::ZMK_OP_MUL) {
                k = transB == Trans::None ? rows(query, 2) : cols(query, 2);
            }
            written = setNumber(concrete, slot.position, k);
            break;
        }
        case Role::Alpha:
            // Alpha 1 here and beta 0 below reduce the routine's alpha*A*B + beta*C to the bare
            // product, so what the output held before does not enter the result.
            written = setScalar(slot.position, 1.0);
            break;
        case Role::IncX:
        case Role::IncY:
            // Vector elements lie next to each other, hence a step of 1.
            written = setNumber(concrete, slot.position, 1.0);
            break;
        case Role::Beta:
            written = setScalar(slot.position, 0.0);
            break;
        case Role::Lda: {
            // The classic matrix-vector product of a plain product reads the
            // output's rows; every other layout the first operand's.
            const bool fromOutput =
                !gemm && form == Blas && operation == VekCOperationEntry::ZMK_OP_MUL;
            written =
                setNumber(concrete, slot.position, fromOutput ? rows(query, 0) : rows(query, 1));
            break;
        }
        case Role::Ldb:
            // A leading dimension describes the matrix as stored in column-major order, so it is
            // u2's row count even when u2 is transposed.
            written = setNumber(concrete, slot.position, rows(query, 2));
            break;
        case Role::Ldc:
            written = setNumber(concrete, slot.position, rows(query, 0));
            break;
        }
        // Slots before the failing one have already been written, so after false the entry is
        // unusable; matchOperation drops it.
        if (!written) {
            return false;
        }
    }
    return true;
}

} // namespace ZMK_CORE
