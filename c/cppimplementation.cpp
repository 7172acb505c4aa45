/*
 * Adds a namespace to a C implementation: the text qualifies the emitted name, goes into the
 * checksum and is written as a script assignment. The checksum and the script text take the
 * namespace part first and then hand over to the base class. m_nameSpace is an owned buffer,
 * written through setOwnedString and freed in the destructor. The constructors create the host
 * peer as their last step, when the texts are already in place.
 */
#include "c/cppimplementation.h"

#include "base/ownedstring.h"
#include "base/scriptingname.h"
#include "bindings/cppimplementationcos.h"

#include <kadtools/md5checksummodendian.h>

#include <cstdint>
#include <cstring>

namespace ZMK_CORE {

CPPImplementation::CPPImplementation(const char* name, const char* headerFile,
                                     const char* sourceFile, const char* headerPath,
                                     const char* sourcePath, const char* nameSpace)
    : CImplementation(name, headerFile, sourceFile, headerPath, sourcePath) {
    setOwnedString(m_nameSpace, nameSpace);
    adoptCOSI(CPPImplementationCOS::createPeer(this));
}

CPPImplementation::CPPImplementation(const CImplementation& other) : CImplementation(other) {
    adoptCOSI(CPPImplementationCOS::createPeer(this));
}

// The copy gets its own namespace text and its own peer. m_emitName is not taken over, as
// getEmitName rebuilds it.
CPPImplementation::CPPImplementation(const CPPImplementation& other) : CImplementation(other) {
    setOwnedString(m_nameSpace, other.m_nameSpace);
    adoptCOSI(CPPImplementationCOS::createPeer(this));
}

CPPImplementation::~CPPImplementation() {
    freeOwnedString(m_nameSpace);
}

CPPImplementation* CPPImplementation::clone() const {
    return new CPPImplementation(*this);
}

void CPPImplementation::setNameSpace(const char* nameSpace) {
    setOwnedString(m_nameSpace, nameSpace);
}

const char* CPPImplementation::getEmitName() const {
    // Null and empty both mean no namespace, so a name is not emitted with a bare leading "::".
    if (m_nameSpace == nullptr || m_nameSpace[0] == '\0') {
        return getName();
    }
    // Namespace "ns" and name "f" give "ns::f"; a null name gives "ns::". The text is built in a
    // mutable member because the returned pointer must outlive this const call.
    m_emitName = m_nameSpace;
    m_emitName += "::";
    m_emitName += getName() != nullptr ? getName() : "";
    return m_emitName.c_str();
}

std::string CPPImplementation::getSpecification(bool) const {
    return std::string();
}

void CPPImplementation::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    // Without a namespace nothing is added here, so the checksum input is the same as the base
    // class's part alone.
    std::size_t const length = m_nameSpace != nullptr ? std::strlen(m_nameSpace) : 0;
    if (length != 0) {
        md5.addn(m_nameSpace, static_cast<std::uint32_t>(length));
    }
    CImplementation::addCheckSum(md5, flag);
}

void CPPImplementation::serialize(std::string& out) const {
    if (m_nameSpace != nullptr) {
        out += "% CPP Namespace\n";
        out += "hEnt.Implementation.NameSpace = ";
        appendQuotedScriptText(out, m_nameSpace);
        out += ";\n";
    }
    CImplementation::serialize(out);
}

const char* CPPImplementation::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::CPPImplementation);
}

const char* CPPImplementation::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::CPPImplementation);
}

} // namespace ZMK_CORE
