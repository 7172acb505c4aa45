#include <ondo/algorithmvekinfo.h>

#include <ondo/assert.h>
#include <ondo/mempool.h>

#include <unordered_map>

namespace CG {
namespace {

const std::unordered_map<std::int32_t, int>& algorithmIds() {
    static const std::unordered_map<std::int32_t, int> ids = {
#define ALGORITHM_ID(intrinsic, id) {intrinsic, id},
#include <ondo/algorithmids.def>
#undef ALGORITHM_ID
    };
    return ids;
}

bool isSineFamily(std::int32_t intrinsic) {
    return intrinsic == 146 || intrinsic == 16 || intrinsic == 9 || intrinsic == 147 ||
           intrinsic == 57;
}

} // namespace

AlgorithmVekInfo::AlgorithmVekInfo(int algorithmID, Kind kind)
    : m_algorithmID(algorithmID), m_kind(kind) {}

int AlgorithmVekInfo::parameter(int index) const {
    assertAt(index >= 1 && index <= numParameters, "ondo/algorithmvekinfo", __LINE__,
             "The operand index is out of range");
    return m_parameters[index - 1];
}

void AlgorithmVekInfo::setParameter(int index, int value) {
    assertAt(index >= 1 && index <= numParameters, "ondo/algorithmvekinfo", __LINE__,
             "The operand index is out of range");
    m_parameters[index - 1] = value;
}

const AlgorithmProperty& AlgorithmVekInfo::property(int index) const {
    assertAt(index >= 0 && index < numProperties(), "ondo/algorithmvekinfo", __LINE__,
             "The operand index is out of range");
    return m_properties[static_cast<std::size_t>(index)];
}

void AlgorithmVekInfo::addProperty(const std::string& name, const std::string& value,
                                   bool mustMatch) {
    m_properties.push_back({name, value, mustMatch});
}

AlgorithmVekInfo* AlgorithmVekInfo::getCopy(MemPool* pool) const {
    CG_ASSERT_AT("ondo/algorithmvekinfo", pool != nullptr);
    return pool->make<AlgorithmVekInfo>(*this);
}

std::unique_ptr<AlgorithmVekInfo> AlgorithmVekInfo::clone() const {
    return std::make_unique<AlgorithmVekInfo>(*this);
}

bool AlgorithmVekInfo::equals(const AlgorithmVekInfo& other) const {
    if (m_kind != other.m_kind || m_algorithmID != other.m_algorithmID ||
        m_overflow != other.m_overflow || m_rounding != other.m_rounding ||
        m_inline != other.m_inline || m_precise != other.m_precise ||
        m_nonFinite != other.m_nonFinite || m_implCallback != other.m_implCallback ||
        m_opKey != other.m_opKey || m_lutObjectName != other.m_lutObjectName ||
        m_properties != other.m_properties) {
        return false;
    }
    for (int i = 0; i < numParameters; ++i) {
        if (m_parameters[i] != other.m_parameters[i]) {
            return false;
        }
    }
    return true;
}

int AlgorithmVekInfo::getVekAlgID(const VekIntrinsic& intrinsic) {
    auto found = algorithmIds().find(intrinsic.value());
    return found == algorithmIds().end() ? -1 : found->second;
}

AlgorithmVekInfo* AlgorithmVekInfo::getVekAlgInfo(const VekIntrinsic& intrinsic, MemPool* pool) {
    CG_ASSERT_AT("ondo/algorithmvekinfo", pool != nullptr);
    int id = getVekAlgID(intrinsic);
    if (id < 0) {
        return nullptr;
    }
    if (isSineFamily(intrinsic.value())) {
        return pool->make<AlgorithmVekInfoSine>(id);
    }
    if (id == addMinusAlgorithmID) {
        return pool->make<AlgorithmVekInfoAddMinus>();
    }
    return pool->make<AlgorithmVekInfo>(id);
}

AlgorithmVekInfoSine::AlgorithmVekInfoSine(int algorithmID, int selectedAlgorithm)
    : AlgorithmVekInfo(algorithmID, SINE) {
    setSelectedAlgorithm(selectedAlgorithm);
}

AlgorithmVekInfo* AlgorithmVekInfoSine::getCopy(MemPool* pool) const {
    CG_ASSERT_AT("ondo/algorithmvekinfo", pool != nullptr);
    return pool->make<AlgorithmVekInfoSine>(*this);
}

std::unique_ptr<AlgorithmVekInfo> AlgorithmVekInfoSine::clone() const {
    return std::make_unique<AlgorithmVekInfoSine>(*this);
}

AlgorithmVekInfoAddMinus::AlgorithmVekInfoAddMinus(int algorithm)
    : AlgorithmVekInfo(addMinusAlgorithmID, ADD_MINUS) {
    setAlgorithm(algorithm);
}

AlgorithmVekInfo* AlgorithmVekInfoAddMinus::getCopy(MemPool* pool) const {
    CG_ASSERT_AT("ondo/algorithmvekinfo", pool != nullptr);
    return pool->make<AlgorithmVekInfoAddMinus>(*this);
}

std::unique_ptr<AlgorithmVekInfo> AlgorithmVekInfoAddMinus::clone() const {
    return std::make_unique<AlgorithmVekInfoAddMinus>(*this);
}

AlgorithmVekInfoVEKARG::AlgorithmVekInfoVEKARG(int firstArgOp, int secondArgOp)
    : AlgorithmVekInfo(0, VEKARG) {
    setFirstArgOp(firstArgOp);
    setSecondArgOp(secondArgOp);
}

AlgorithmVekInfo* AlgorithmVekInfoVEKARG::getCopy(MemPool* pool) const {
    CG_ASSERT_AT("ondo/algorithmvekinfo", pool != nullptr);
    return pool->make<AlgorithmVekInfoVEKARG>(*this);
}

std::unique_ptr<AlgorithmVekInfo> AlgorithmVekInfoVEKARG::clone() const {
    return std::make_unique<AlgorithmVekInfoVEKARG>(*this);
}

} // namespace CG
