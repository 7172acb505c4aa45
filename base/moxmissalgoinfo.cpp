/*
 * Builds, copies and prints the miss record for an algorithm property, adding the property's name
 * to the value pair that the base class stores. The constructors pass the record kind down to the
 * base and then install a peer of this class. Scripts read and write the name through the base's
 * text conversions.
 */
#include "base/moxmissalgoinfo.h"

#include "base/scriptingname.h"
#include "bindings/moxmissalgoinfocos.h"

#include <string>
#include <utility>

namespace ZMK_CORE {

MoxMissAlgoInfo::MoxMissAlgoInfo()
    : MoxMissAlgoInfo(Unset, tvsvString(), tvsvString(), tvsvString()) {}

MoxMissAlgoInfo::MoxMissAlgoInfo(MissID id, tvsvString algo, tvsvString csoVal, tvsvString entVal)
    : MoxMissEntAndCSOValPairsInfo(AlgorithmRecord, id, std::move(csoVal), std::move(entVal)),
      m_algo(std::move(algo)) {
    // The base constructor has already made a plain MoxMissInfo peer, since it knows nothing of
    // this class; this call replaces it.
    adoptCOSI(MoxMissAlgoInfoCOS::createPeer(this));
}

MoxMissAlgoInfo::MoxMissAlgoInfo(MissID id, char const* algo, char const* csoVal,
                                 char const* entVal)
    : MoxMissAlgoInfo(id, tvsvString(algo), tvsvString(csoVal), tvsvString(entVal)) {}

// The kind is passed explicitly because the base has no public copy constructor to take it from
// the other record.
MoxMissAlgoInfo::MoxMissAlgoInfo(const MoxMissAlgoInfo& other)
    : MoxMissEntAndCSOValPairsInfo(other, AlgorithmRecord), m_algo(other.m_algo) {
    adoptCOSI(MoxMissAlgoInfoCOS::createPeer(this));
}

MoxMissAlgoInfo::~MoxMissAlgoInfo() = default;

MoxMissAlgoInfo* MoxMissAlgoInfo::getCopy() const {
    return new MoxMissAlgoInfo(*this);
}

const char* MoxMissAlgoInfo::toString() const {
    static std::string buffer;
    buffer = m_algo.toUTF8();
    // With the name A, an empty CsoVal and an EntVal of 5 the text is "A, 5", so a single value
    // does not show which side it came from.
    for (const tvsvString* value : {&getCsoVal(), &getEntVal()}) {
        if (!value->empty()) {
            buffer += ", " + value->toUTF8();
        }
    }
    return buffer.c_str();
}

qvArray* MoxMissAlgoInfo::getAlgoProp() const {
    return textToHost(m_algo);
}

void MoxMissAlgoInfo::setAlgoProp(qvArray* value) {
    textFromHost(m_algo, value);
}

const char* MoxMissAlgoInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::MoxMissAlgoInfo);
}

const char* MoxMissAlgoInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::MoxMissAlgoInfo);
}

} // namespace ZMK_CORE
