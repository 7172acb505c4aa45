/*
 * Keeps a name and an alignment boundary for an argument, checks the boundary when a script sets
 * it, and can write itself out as script statements. Its lifetime is counted through its scripting
 * peer, and each copy gets a new peer along with the copied boundary and name.
 */
#include "base/argumentdescriptor.h"

#include "base/ownedstring.h"
#include "base/scriptingname.h"
#include "base/vekdiagnostics.h"
#include "bindings/argumentdescriptorcos.h"

#include <kadtools/md5checksummodendian.h>

#include <cstdio>
#include <cstring>

namespace ZMK_CORE {

ArgumentDescriptor::ArgumentDescriptor(char const* name) {
    m_peer.adopt(ArgumentDescriptorCOS::createPeer(this));
    // Set last because the destructor does not run when a constructor throws, and the raw text
    // would then have no one to free it.
    setOwnedString(m_name, name);
}

ArgumentDescriptor::ArgumentDescriptor(const ArgumentDescriptor& other)
    : m_alignmentBoundary(other.m_alignmentBoundary) {
    m_peer.adopt(ArgumentDescriptorCOS::createPeer(this));
    setOwnedString(m_name, other.m_name);
}

ArgumentDescriptor::~ArgumentDescriptor() {
    freeOwnedString(m_name);
}

void ArgumentDescriptor::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
}

void ArgumentDescriptor::setName(char const* name) {
    setOwnedString(m_name, name);
}

ArgumentDescriptor* ArgumentDescriptor::getCopy() const {
    return new ArgumentDescriptor(*this);
}

void ArgumentDescriptor::getReference() const {
    m_peer.addReference();
}

void ArgumentDescriptor::freeReference() const {
    m_peer.releaseReference();
}

void ArgumentDescriptor::setCOSI(ivra::COSInterface* instance) {
    m_peer.set(instance);
}

bool ArgumentDescriptor::isValidAlignmentBoundary(std::int32_t boundary) {
    if (boundary == kAlignmentBoundaryNotSet) {
        return true;
    }
    // A power of two has a single bit set, so 16 & 15 is 0 and passes, while 24 & 23 is 16 and
    // fails. The lower bound is needed as well, since 0 would pass the bit test.
    return boundary >= 1 && boundary <= 128 && (boundary & (boundary - 1)) == 0;
}

void ArgumentDescriptor::setAlignmentBoundaryProp(std::int32_t boundary) {
    // Checked before storing, so a refused boundary leaves the previous one in force.
    if (!isValidAlignmentBoundary(boundary)) {
        throwDiagnostic("ArgDescInvalidAlignmentBoundary", {boundary});
    }
    m_alignmentBoundary = boundary;
}

void ArgumentDescriptor::serialize(std::string& out) const {
    out += "des = ";
    out += getKorlanPackageClassName();
    out += ";\n";
    char line[64];
    // The longest line, with an eleven-character number, takes 38 bytes including the terminator
    // and fits. A boundary of 16 gives "des.AlignmentBoundary = 16;", and an unset one is written
    // as its marker value, which the setter accepts again.
    std::snprintf(line, sizeof line, "des.AlignmentBoundary = %d;\n", m_alignmentBoundary);
    out += line;
}

const char* ArgumentDescriptor::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::ArgumentDescriptor);
}

const char* ArgumentDescriptor::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::ArgumentDescriptor);
}

const char* ArgumentDescriptor::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
