// The entry argument of a matrix: an element type and, per dimension, the
// range of sizes it accepts. A call site's argument gives its exact sizes
// and whether they are symbolic. DimRange is a 2xN double array, one
// column per dimension, row 1 the smallest and row 2 the largest accepted
// size (+Inf unbounded); a column with equal rows is an exact size.
#pragma once

#include "base/typemodevalue.h"
#include "base/vekarg.h"

#include <cstddef>
#include <memory>

namespace ZMK_CORE {

class VekArgMatrix : public VekArg {
public:
    // No name, ZMK_IO_INPUT, a matrix type without element type, DimRange
    // [1; Inf] (one dimension of any size).
    VekArgMatrix();
    // Holds `type`, which must be a matrix type; otherwise throws
    // "VekArgMatrixConstrInvalidParamType". DimRange [0; 0].
    VekArgMatrix(char const* name, IOType io, EmbeddedTypeSystem::Type* type);
    // The scripting constructor: the defaults, then the element type and
    // base TypeMode of a type text's row, whose fixed-point wildcards clear
    // the slope or bias check. A text that builds no type throws
    // "VekArgMatrixConstUnknownBaseType".
    VekArgMatrix(char const* name, IOType io, char const* elementTypeText);
    VekArgMatrix(const VekArgMatrix& other);
    VekArgMatrix& operator=(const VekArgMatrix&) = delete;
    ~VekArgMatrix() override;

    TypeMode getBaseTypeMode() const override { return m_baseTypeMode; }
    // Only an "embedded.matrixtype" value; anything else, null included,
    // throws "VekArgMatrixTypePropInvalidParamType".
    void setTypeProp(qvArray* value) override;
    using VekArg::toString;
    // The printed element type ("matrix" for the short text of an argument
    // whose type is not checked), then the dimension text.
    const char* toString(bool full) const override;
    // Empty without type or with CheckType off; else the element type, a
    // blank, the name and the dimension text.
    const char* toFullString() const override;
    VekArgMatrix* getCopy() const override;
    // The slope and bias checks and the symbolic flag are not part of it.
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    void serializeArg(std::string& out) const override;
    const char* getKorlanPackageClassNameForDisplay() const override;
    void setWildCardMode(WildCardMode mode) override;
    // Dimensions first (whatever CheckType says), then element types.
    bool match(VekArg* actual, const VekControlOptions& opts, MissList* misses) override;
    // The numeric element type, or the numeric base of a complex element;
    // null otherwise.
    EmbeddedTypeSystem::NumericType* getNumericType() const override;
    bool isMatrix() const override { return true; }
    bool getIsUnsized() const override { return isUnsized(m_baseTypeMode); }
    bool requiresLongLongSupport() const override {
        return m_baseTypeMode == ZMK_TYPEMODE_UNSIZED_LONGLONG;
    }
    bool containsSymbolicDimensions() const override { return m_symbolicDimensions; }
    bool getCheckSlope() const override { return m_checkSlope; }
    bool getCheckBias() const override { return m_checkBias; }

    // --- Dimensions (numbered from 1) ------------------------------------------
    // A double array with two dimensions: one row is a list of exact sizes
    // (setDim); two rows are ranges, each column rounded to whole numbers and
    // put in order. Anything else, and NaN or negative sizes, throws
    // "VekArgMatrixInvalidDimRange" and changes nothing.
    void setDimRange(const qvArray* value);
    // Exact sizes from the values of `value`, one column per value.
    void setDim(const qvArray* value);
    // Sets dimension `index` to the range of the first two values of
    // `value`. An index outside 1 to N, or fewer than two numbers, throws
    // "VekArgMatrixInvalidDimRange" and changes nothing.
    void setDimRange(std::size_t index, const qvArray* value);
    // The stored array, still owned by the argument.
    const qvArray* getDimRange() const { return m_dimRange.get(); }
    // A new array, owned by the caller, that shares the stored data.
    qvArray* getDimRangeProp() const;
    // A new 2x1 array with the range of dimension `index`; zeros outside 1
    // to N. The caller owns it.
    qvArray* getDimRange(std::size_t index) const;
    // The exact size of dimension `index`, -1 when it is a range, 0 outside
    // 1 to N.
    double getDim(std::size_t index) const;
    std::size_t getNumDims() const;
    void containsSymbolicDimensions(bool symbolic) { m_symbolicDimensions = symbolic; }
    // "[3 4]" for exact sizes, "[1 1; 10 Inf]" for ranges, in a buffer that
    // the next call overwrites.
    const char* getDimStr() const;

    // Whether every column of `actualRange` lies within the entry's range
    // of the same column. With symbolic sizes at the call site only entry
    // ranges of [1; Inf] in every column accept.
    static bool matchDimRange(const qvArray* actualRange, const qvArray* entryRange, bool symbolic);

    // --- Other accessors ---------------------------------------------------------
    void setBaseTypeMode(TypeMode mode) { m_baseTypeMode = mode; }
    TypeMode getTypeMode() const { return m_baseTypeMode; }
    void setCheckSlope(bool checkSlope) { m_checkSlope = checkSlope; }
    void setCheckBias(bool checkBias) { m_checkBias = checkBias; }
    bool getBaseIsUnsizedInt() const { return m_baseTypeMode == ZMK_TYPEMODE_UNSIZED_INT; }
    bool getBaseIsUnsizedLong() const { return m_baseTypeMode == ZMK_TYPEMODE_UNSIZED_LONG; }
    bool getBaseIsUnsizedLongLong() const {
        return m_baseTypeMode == ZMK_TYPEMODE_UNSIZED_LONGLONG;
    }
    // True sets that mode; false goes back to sized only from that mode.
    void setBaseIsUnsizedIntProp(bool on) {
        m_baseTypeMode.setUnsized(ZMK_TYPEMODE_UNSIZED_INT, on);
    }
    void setBaseIsUnsizedLongProp(bool on) {
        m_baseTypeMode.setUnsized(ZMK_TYPEMODE_UNSIZED_LONG, on);
    }
    void setBaseIsUnsizedLongLongProp(bool on) {
        m_baseTypeMode.setUnsized(ZMK_TYPEMODE_UNSIZED_LONGLONG, on);
    }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

private:
    struct ArrayDeleter {
        void operator()(qvArray* array) const;
    };
    using OwnedArray = std::unique_ptr<qvArray, ArrayDeleter>;

    // The element type's text as toString prints it.
    std::string elementText() const;

    TypeModeValue m_baseTypeMode;
    OwnedArray m_dimRange;
    bool m_checkSlope = true;
    bool m_checkBias = true;
    bool m_symbolicDimensions = false;
};

} // namespace ZMK_CORE
