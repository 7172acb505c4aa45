/*
 * Builds, copies and prints the miss record for an argument, adding the argument's name to the
 * value pair that the base class stores. Each construction ends with a peer of this class, and
 * scripts reach the name through the base's text conversions.
 */
#include "base/moxmissarginfo.h"

#include "base/scriptingname.h"
#include "bindings/moxmissarginfocos.h"

#include <string>
#include <utility>

namespace ZMK_CORE {

MoxMissArgInfo::MoxMissArgInfo()
    : MoxMissArgInfo(Unset, tvsvString(), tvsvString(), tvsvString()) {}

MoxMissArgInfo::MoxMissArgInfo(MissID id, tvsvString arg, tvsvString csoVal, tvsvString entVal)
    : MoxMissEntAndCSOValPairsInfo(ArgumentRecord, id, std::move(csoVal), std::move(entVal)),
      m_arg(std::move(arg)) {
    // Replaces the plain peer that the base constructor made; it runs in the body, when m_arg is
    // already set.
    adoptCOSI(MoxMissArgInfoCOS::createPeer(this));
}

MoxMissArgInfo::MoxMissArgInfo(MissID id, char const* arg, char const* csoVal, char const* entVal)
    : MoxMissArgInfo(id, tvsvString(arg), tvsvString(csoVal), tvsvString(entVal)) {}

MoxMissArgInfo::MoxMissArgInfo(const MoxMissArgInfo& other)
    : MoxMissEntAndCSOValPairsInfo(other, ArgumentRecord), m_arg(other.m_arg) {
    // The copy gets a peer of its own, so the two records are not tied to one scripting object.
    adoptCOSI(MoxMissArgInfoCOS::createPeer(this));
}

MoxMissArgInfo::~MoxMissArgInfo() = default;

MoxMissArgInfo* MoxMissArgInfo::getCopy() const {
    return new MoxMissArgInfo(*this);
}

const char* MoxMissArgInfo::toString() const {
    static std::string buffer;
    // The positions are fixed: the name u1, an empty CsoVal and an EntVal of 5 give "u1, , 5", so
    // the side of each value stays visible.
    buffer = m_arg.toUTF8() + ", " + getCsoVal().toUTF8() + ", " + getEntVal().toUTF8();
    return buffer.c_str();
}

qvArray* MoxMissArgInfo::getArgProp() const {
    return textToHost(m_arg);
}

void MoxMissArgInfo::setArgProp(qvArray* value) {
    textFromHost(m_arg, value);
}

const char* MoxMissArgInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::MoxMissArgInfo);
}

const char* MoxMissArgInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::MoxMissArgInfo);
}

} // namespace ZMK_CORE
