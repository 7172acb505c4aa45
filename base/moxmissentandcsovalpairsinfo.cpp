/*
 * Stores the two values of a mismatch as texts and converts them to and from host strings for
 * scripts, leaving the name they belong to and the final peer to the derived records.
 */
#include "base/moxmissentandcsovalpairsinfo.h"

#include <utility>

namespace ZMK_CORE {

MoxMissEntAndCSOValPairsInfo::MoxMissEntAndCSOValPairsInfo(RecordKind kind, MissID id,
                                                           tvsvString csoVal, tvsvString entVal)
    : MoxMissInfo(kind, id), m_csoVal(std::move(csoVal)), m_entVal(std::move(entVal)) {}

// The derived class names the kind itself. Reason and texts are copied, but not the peer, which
// the base constructor makes anew.
MoxMissEntAndCSOValPairsInfo::MoxMissEntAndCSOValPairsInfo(
    const MoxMissEntAndCSOValPairsInfo& other, RecordKind kind)
    : MoxMissInfo(other, kind), m_csoVal(other.m_csoVal), m_entVal(other.m_entVal) {}

MoxMissEntAndCSOValPairsInfo::~MoxMissEntAndCSOValPairsInfo() = default;

qvArray* MoxMissEntAndCSOValPairsInfo::getCsoValProp() const {
    return textToHost(m_csoVal);
}

qvArray* MoxMissEntAndCSOValPairsInfo::getEntValProp() const {
    return textToHost(m_entVal);
}

void MoxMissEntAndCSOValPairsInfo::setCsoValProp(qvArray* value) {
    textFromHost(m_csoVal, value);
}

void MoxMissEntAndCSOValPairsInfo::setEntValProp(qvArray* value) {
    textFromHost(m_entVal, value);
}

} // namespace ZMK_CORE
