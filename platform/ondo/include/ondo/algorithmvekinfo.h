// The algorithm information of a call: which algorithm an operation uses and
// with which modes and parameters. Replacement queries carry it to the tables.
// Informations are made in memory pools (getVekAlgInfo, getCopy) or owned
// through clone.
#pragma once

#include <ondo/mathmodes.h>
#include <ondo/vekintrinsic.h>

#include <memory>
#include <string>
#include <vector>

class MemPool;

namespace CG {

class Fcn;

struct AlgorithmProperty {
    std::string name;
    std::string value;
    bool mustMatch = false;

    friend bool operator==(const AlgorithmProperty& a, const AlgorithmProperty& b) {
        return a.name == b.name && a.value == b.value && a.mustMatch == b.mustMatch;
    }
};

class AlgorithmVekInfo {
public:
    // Kinds, numbered as the entry information kinds they correspond to.
    enum Kind : int { GENERIC = -1, SINE = 0, ADD_MINUS = 13, LUT = 15, VEKARG = 16 };
    static constexpr int numParameters = 8;
    // The algorithm id of the add/minus information.
    static constexpr int addMinusAlgorithmID = 88;

    explicit AlgorithmVekInfo(int algorithmID, Kind kind = GENERIC);
    AlgorithmVekInfo(const AlgorithmVekInfo&) = default;
    AlgorithmVekInfo& operator=(const AlgorithmVekInfo&) = default;
    virtual ~AlgorithmVekInfo() = default;

    int AlgorithmID() const { return m_algorithmID; }
    void setAlgorithmID(int id) { m_algorithmID = id; }
    Kind kind() const { return m_kind; }

    OverflowMode overflowMode() const { return m_overflow; }
    void setOverflowMode(OverflowMode mode) { m_overflow = mode; }
    RoundingMode roundingMode() const { return m_rounding; }
    void setRoundingMode(RoundingMode mode) { m_rounding = mode; }
    bool isInline() const { return m_inline; }
    void setInline(bool value) { m_inline = value; }
    bool isPrecise() const { return m_precise; }
    void setPrecise(bool value) { m_precise = value; }
    // 0, 1 or 2 (unspecified).
    int nonFiniteSupport() const { return m_nonFinite; }
    void setNonFiniteSupport(int value) { m_nonFinite = value; }
    const std::string& implCallbackName() const { return m_implCallback; }
    void setImplCallbackName(const std::string& name) { m_implCallback = name; }
    Fcn* implFcn() const { return m_implFcn; }
    void setImplFcn(Fcn* fcn) { m_implFcn = fcn; }
    // The operation key a query tries first (0: none).
    std::int32_t opKey() const { return m_opKey; }
    void setOpKey(std::int32_t key) { m_opKey = key; }

    // Parameters 1 to numParameters; another index is a broken invariant.
    int parameter(int index) const;
    void setParameter(int index, int value);
    const std::string& lutObjectName() const { return m_lutObjectName; }
    void setLutObjectName(const std::string& name) { m_lutObjectName = name; }

    int numProperties() const { return static_cast<int>(m_properties.size()); }
    // An index outside the list is a broken invariant.
    const AlgorithmProperty& property(int index) const;
    void addProperty(const std::string& name, const std::string& value, bool mustMatch);

    // A copy made in the pool (destroyed with it, or with mempool_recycle).
    virtual AlgorithmVekInfo* getCopy(MemPool* pool) const;
    virtual std::unique_ptr<AlgorithmVekInfo> clone() const;
    // Same kind and every field equal (the implementation function excepted).
    virtual bool equals(const AlgorithmVekInfo& other) const;
    friend bool operator==(const AlgorithmVekInfo& a, const AlgorithmVekInfo& b) {
        return a.equals(b);
    }
    friend bool operator!=(const AlgorithmVekInfo& a, const AlgorithmVekInfo& b) {
        return !a.equals(b);
    }

    // The algorithm id of a key (algorithmids.def), or -1 when it has none.
    static int getVekAlgID(const VekIntrinsic& intrinsic);
    // The algorithm id of functions whose calls the coder offers for
    // replacement whatever their argument types.
    static constexpr int kCoderReplaceableAlgID = 92;
    // A fresh information for the key, made in the pool: the sine kind for the
    // sine family, the add/minus kind for additions and subtractions, a plain
    // one for other keys with an algorithm id; null for keys without one.
    static AlgorithmVekInfo* getVekAlgInfo(const VekIntrinsic& intrinsic, MemPool* pool);

private:
    int m_algorithmID;
    Kind m_kind;
    OverflowMode m_overflow = OVERFLOW_WRAP;
    RoundingMode m_rounding = ROUND_FLOOR;
    bool m_inline = false;
    bool m_precise = false;
    int m_nonFinite = 2;
    std::string m_implCallback;
    Fcn* m_implFcn = nullptr;
    std::int32_t m_opKey = 0;
    int m_parameters[numParameters] = {};
    std::string m_lutObjectName;
    std::vector<AlgorithmProperty> m_properties;
};

// The sine family: parameter 1 is the selected algorithm (1 CORDIC).
class AlgorithmVekInfoSine : public AlgorithmVekInfo {
public:
    explicit AlgorithmVekInfoSine(int algorithmID, int selectedAlgorithm = 0);
    static AlgorithmVekInfoSine* cast(AlgorithmVekInfo* info) {
        return info && info->kind() == SINE ? static_cast<AlgorithmVekInfoSine*>(info) : nullptr;
    }
    int selectedAlgorithm() const { return parameter(1); }
    void setSelectedAlgorithm(int algorithm) { setParameter(1, algorithm); }
    AlgorithmVekInfo* getCopy(MemPool* pool) const override;
    std::unique_ptr<AlgorithmVekInfo> clone() const override;
};

// Addition and subtraction: parameter 1 is the algorithm code (0 cast before
// the operation, 1 cast after it, 2 both, 3, 4).
class AlgorithmVekInfoAddMinus : public AlgorithmVekInfo {
public:
    explicit AlgorithmVekInfoAddMinus(int algorithm = 0);
    static AlgorithmVekInfoAddMinus* cast(AlgorithmVekInfo* info) {
        return info && info->kind() == ADD_MINUS ? static_cast<AlgorithmVekInfoAddMinus*>(info)
                                                 : nullptr;
    }
    int algorithm() const { return parameter(1); }
    void setAlgorithm(int algorithm) { setParameter(1, algorithm); }
    AlgorithmVekInfo* getCopy(MemPool* pool) const override;
    std::unique_ptr<AlgorithmVekInfo> clone() const override;
};

// Matrix operations with transformed operands: per operand 0 none, 1
// transposed, 2 conjugate-transposed (parameters 1 and 2).
class AlgorithmVekInfoVEKARG : public AlgorithmVekInfo {
public:
    enum ArgOp { NONE = 0, TRANSPOSE = 1, CONJUGATE_TRANSPOSE = 2 };

    AlgorithmVekInfoVEKARG(int firstArgOp = NONE, int secondArgOp = NONE);
    static AlgorithmVekInfoVEKARG* cast(AlgorithmVekInfo* info) {
        return info && info->kind() == VEKARG ? static_cast<AlgorithmVekInfoVEKARG*>(info)
                                              : nullptr;
    }
    int firstArgOp() const { return parameter(1); }
    int secondArgOp() const { return parameter(2); }
    void setFirstArgOp(int op) { setParameter(1, op); }
    void setSecondArgOp(int op) { setParameter(2, op); }
    AlgorithmVekInfo* getCopy(MemPool* pool) const override;
    std::unique_ptr<AlgorithmVekInfo> clone() const override;
};

} // namespace CG
