#include "base/moxmisswithmsginfo.h"

#include "base/scriptingname.h"
#include "bindings/moxmisswithmsginfocos.h"

#include <string>
#include <utility>

namespace ZMK_CORE {

MoxMissWithMsgInfo::MoxMissWithMsgInfo() : MoxMissWithMsgInfo(Unset, tvsvString()) {}

MoxMissWithMsgInfo::MoxMissWithMsgInfo(MissID id, tvsvString message)
    : MoxMissInfo(MessageRecord, id), m_message(std::move(message)) {
    adoptCOSI(MoxMissWithMsgInfoCOS::createPeer(this));
}

MoxMissWithMsgInfo::MoxMissWithMsgInfo(MissID id, char const* message)
    : MoxMissWithMsgInfo(id, tvsvString(message)) {}

MoxMissWithMsgInfo::MoxMissWithMsgInfo(const MoxMissWithMsgInfo& other)
    : MoxMissInfo(other, MessageRecord), m_message(other.m_message) {
    adoptCOSI(MoxMissWithMsgInfoCOS::createPeer(this));
}

MoxMissWithMsgInfo::~MoxMissWithMsgInfo() = default;

MoxMissWithMsgInfo* MoxMissWithMsgInfo::getCopy() const {
    return new MoxMissWithMsgInfo(*this);
}

const char* MoxMissWithMsgInfo::toString() const {
    static std::string buffer;
    buffer = m_message.toUTF8();
    return buffer.c_str();
}

qvArray* MoxMissWithMsgInfo::getMessageProp() const {
    return textToHost(m_message);
}

void MoxMissWithMsgInfo::setMessageProp(qvArray* value) {
    textFromHost(m_message, value);
}

const char* MoxMissWithMsgInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::MoxMissWithMsgInfo);
}

const char* MoxMissWithMsgInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::MoxMissWithMsgInfo);
}

} // namespace ZMK_CORE
