// The replacement entry for an operator of the IR (addition, multiplication,
// shifts, casts, transposes, comparisons, ...). It names the operation that
// it replaces, and the operation's enumerator text is its key. The class also
// holds what every operation kind shares: the operation enumeration, the map
// from IR intrinsics to operations, the readable signature of an operation,
// and the net slope that the fixed-point generators compute once per lookup.
#pragma once

#include "c/vekcentry.h"

#include <ondo/vekfacade.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace EmbeddedTypeSystem {
class NumericType;
}

namespace ZMK_CORE {

class VekCOperationEntry : public VekCEntry {
public:
    // The path under which operation entries report broken invariants.
    static constexpr const char* kAssertPath = "c/vekcoperationentry";

    enum OperationType : std::int32_t {
#define ZMK_OPERATION(value, enumerator, ...) enumerator = value,
#include "c/vekcoperationentryoperations.def"
#undef ZMK_OPERATION
    };

    // The key becomes the operation's enumerator text, which also selects
    // the intrinsic and the entry information.
    explicit VekCOperationEntry(EntryImplType kind = FCN_IMPL_FUNCT, int priority = 100,
                                OperationType operation = ZMK_OP_ADD,
                                const char* genCallback = nullptr,
                                const char* genFileName = nullptr);
    // The C entry's copy and the operation; the copy does not allow casts.
    // Public, because the generators make plain operation entries from
    // themselves.
    VekCOperationEntry(const VekCOperationEntry& other);
    // The C entry's part, the operation and the allow-cast flag.
    VekCOperationEntry& operator=(const VekCOperationEntry& other);

    // --- Virtual operations of VekEntry ---------------------------------------
    ~VekCOperationEntry() override;
    VekCOperationEntry* getCopy() const override;
    bool allowCast() const override {
        return m_allowCast;
    }
    // "hEnt.setVekCOperationEntryParameters( ..." with the lines that differ
    // from a default operation entry.
    void serializeProperties(std::string& out) const override;
    // The table writer's visit of operation entries.
    void accept(MoxSerializer& serializer) override;
    // The generic match; an implementation that works in place never
    // matches (recorded as InPlaceNotSupported while tracing). Only
    // operation-entry queries are considered.
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    // The C entry's validation, a key that names an operation, and numeric
    // arguments that check both slope and bias.
    tvsvDiagnosticPtr isValid() override;
    const char* getEntryClassName() const override;
    // "VekCOperationEntry" for every operation kind: tables file operation
    // entries, generators and scripting variants alike, under it, so that an
    // operator query finds them all.
    const char* getClassName() const override;
    bool isOperationReplacement() const override {
        return true;
    }
    // "VekCOperationEntry", the operation and the allow-cast flag, then the C
    // entry's part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;
    // A "ZmkOperationEnum" value; the caller owns it.
    qvArray* getKeyProp() const override;
    // Anything that converts to "ZmkOperationEnum" and names one of its
    // values sets the operation; a value that does not convert raises the
    // object system's error, one that names no operation
    // "InvalidPropertyValue".
    void setKeyProp(qvArray* value) override;
    bool isCOperationEntry() const override {
        return true;
    }
    // getConceptualSpec(false) as a host string.
    tvsvString getConceptualPreview() const override;
    // "y = u1 + u2", with the modes in the short form; empty when the
    // arguments cannot stand for the operation.
    std::string getConceptualSpec(const bool& full) const override;

    // --- Operation ---------------------------------------------------------------
    OperationType getOperation() const {
        return m_operation;
    }
    // Rekeys the entry with the operation's enumerator text.
    void setOperation(OperationType operation);
    const char* getOperationAsString() const;
    void setAllowCast(bool allowCast) {
        m_allowCast = allowCast;
    }

    // The enumerator text of an operation; null for a number that is none.
    static const char* getOperationName(OperationType operation);
    // Whether `text` is the enumerator text of an operation (stored in
    // `operation` when it is).
    static bool findOperation(const char* text, OperationType& operation);
    // "ZmkOperationEnum", registered on first use.
    static ivra::COSDataTypePtr getOperationEnum();
    // The operation of an operator intrinsic; any other intrinsic is a broken
    // invariant.
    static OperationType getOperationTypeFromIntrinsic(const CG::VekFacade::Intrinsic& intrinsic);

    // --- The generators' net slope ------------------------------------------------
    // Clears the net slope; the control calls it before every lookup, so
    // that the generators compute it afresh for each query.
    static void resetMatchParameters();
    static double getCachedFactor() {
        return m_cachedFactor;
    }
    static bool isCachedFactorValid() {
        return m_cachedFactorIsValid;
    }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() {
        return getKorlanPackageClassName();
    }

protected:
    // The two quantities that generators compare with their relative scaling
    // factor: the NetSlope generator's plain net slope, and the generator's,
    // which carries the word-length factor of the second input. A computed
    // value serves later generators of the same lookup only when they
    // compare the same quantity.
    enum class NetSlopeKind : std::int32_t {
        Plain = 0,
        WordLengthScaled = 1,
    };
    static bool hasNetSlope(NetSlopeKind kind);
    static double netSlope() {
        return m_cachedFactor;
    }
    // The value and its computed flag are set together, so a computation
    // that fails half-way leaves nothing behind.
    static void storeNetSlope(NetSlopeKind kind, double value);

    // The net bias of an addition or subtraction y = u0 +/- u1 over the
    // output's and the inputs' types (in that order); -1 for the other
    // operations.
    static double netBiasOf(OperationType operation,
                            const EmbeddedTypeSystem::NumericType* const types[3]);

    // The argument's numeric type with its slope and bias checks switched on
    // (through the matrix, complex or numeric argument it is); null for a
    // null argument, one without type and the other kinds.
    static EmbeddedTypeSystem::NumericType* getNumericTypeAndResetCheckSlopeAndBias(VekArg* arg);
    // The generators' form: a numeric constant gives null as well.
    static EmbeddedTypeSystem::NumericType*
    getGeneratorNumericTypeAndResetCheckSlopeAndBias(VekArg* arg);
    // The source's data-type mode, and its exponent (binary point) or slope
    // and bias (slope and bias); either null does nothing.
    static void copyType(const EmbeddedTypeSystem::NumericType* source,
                         EmbeddedTypeSystem::NumericType* target);

    // The concrete entry that a generator makes for a query of 2 to
    // `maxArgs` arguments: a plain operation entry copied from `matched`
    // whose arguments take the call's scaling (and check it), with the
    // call's modes and call site, marked generated. Null, with nothing
    // left behind, when the first two arguments lack numeric types.
    static VekCOperationEntry* makeConcreteEntry(const VekCOperationEntry& matched, VekEntry* query,
                                                 std::size_t maxArgs);

    // The generators' validation: the C entry's, a key that names an
    // operation in [first, last) (sorted), and arguments whose scaling the
    // generator decides.
    tvsvDiagnosticPtr validateGenerator(const OperationType* first, const OperationType* last,
                                        const char* className, const char* scriptingClassName);
    // ADD and MINUS: when the query has two arguments and the first has a
    // numeric type, every further one has the same slope. The first that
    // does not is recorded as SlopesNotSame.
    static bool argumentSlopesAreTheSame(VekEntry* query, MissList* misses);

    // Numbers in miss texts: 17 significant digits.
    static std::string numberText(double value);
    // A double in script text: the format's text when it reads back as the
    // same double, else the shortest text that does.
    static std::string scriptNumberText(double value, const char* format);
    static bool isZero(double value);
    static bool slopesEqual(const EmbeddedTypeSystem::NumericType& a,
                            const EmbeddedTypeSystem::NumericType& b);

private:
    OperationType m_operation = ZMK_OP_ADD;
    bool m_allowCast = false;

    // The last computed net slope and its computed flag, for the whole
    // process; lookups run one at a time on the code-generation thread.
    static double m_cachedFactor;
    static bool m_cachedFactorIsValid;
    static NetSlopeKind m_cachedFactorKind;
};

} // namespace ZMK_CORE
