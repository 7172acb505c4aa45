/*
 * Implements a table entry that carries settings for a call but needs no implementation. The
 * constructors let VekEntry build its part and then put a peer of the customization's own class in
 * place of the base's peer. The implementation callback is a text that each object owns, so
 * copying, assignment and destruction handle it separately from the plain fields. serialize writes
 * a script that builds the entry again, and addCheckSum feeds the same settings into a digest.
 */
#include "base/vekcustomization.h"

#include "base/ownedstring.h"
#include "base/scriptingname.h"
#include "base/vekarg.h"
#include "base/vekdiagnostics.h"
#include "base/vekentryinfo.h"
#include "bindings/vekcustomizationcos.h"

#include <kadtools/md5checksummodendian.h>
#include <ondo_vek/base/implementation.h>

#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {

// The indent of the parameter lines after "hEnt.setVekCustomizationParameters(".
constexpr const char kParameterIndent[] = "                                   ";

} // namespace

// Starts with priority 100 and no key, so isValid reports EmptyKey until a key is set.
VekCustomization::VekCustomization() : VekEntry(100, nullptr, nullptr, nullptr) {
    adoptCOSI(VekCustomizationCOS::createPeer(this));
}

VekCustomization::VekCustomization(const VekCustomization& other)
    : VekEntry(other), m_inline(other.m_inline), m_precise(other.m_precise),
      m_supportNonFinite(other.m_supportNonFinite) {
    adoptCOSI(VekCustomizationCOS::createPeer(this));
    // The pointer is left out of the initializer list and starts as null. The text is duplicated,
    // since both destructors free their own.
    setOwnedString(m_implCallback, other.m_implCallback);
}

VekCustomization& VekCustomization::operator=(const VekCustomization& other) {
    if (this != &other) {
        VekEntry::operator=(other);
        m_inline = other.m_inline;
        m_precise = other.m_precise;
        m_supportNonFinite = other.m_supportNonFinite;
        setOwnedString(m_implCallback, other.m_implCallback);
    }
    return *this;
}

VekCustomization::~VekCustomization() {
    freeOwnedString(m_implCallback);
}

VekCustomization* VekCustomization::getCopy() const {
    return new VekCustomization(*this);
}

void VekCustomization::setImplCallback(const char* callback) {
    setOwnedString(m_implCallback, callback);
}

// The key is tested first, so an entry that lacks both a key and arguments reports EmptyKey. A
// null result means valid.
tvsvDiagnosticPtr VekCustomization::isValid() {
    if (getKey() == nullptr) {
        return tvsvCreateDiagnosticFromMessageID(makeMessageID("EmptyKey"));
    }
    if (getConceptualArgs().empty()) {
        return tvsvCreateDiagnosticFromMessageID(makeMessageID("EmptyConceptualArgList"));
    }
    return nullptr;
}

const char* VekCustomization::getClassName() const {
    return "VekCFunctionEntry";
}

void VekCustomization::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    if (!flag) {
        return;
    }
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    md5.addInt32(m_inline ? 1 : 0);
    md5.addInt32(m_precise ? 1 : 0);
    md5.addInt32(m_supportNonFinite);
    // A missing callback and an empty one add nothing, so they give the same digest.
    if (m_implCallback != nullptr && *m_implCallback != '\0') {
        md5.addn(m_implCallback, std::strlen(m_implCallback));
    }
    // The base gets false whatever flag was passed in, because the class name has already been
    // added above.
    VekEntry::addCheckSum(md5, false);
}

const char* VekCustomization::serialize() {
    static std::string text;
    text.clear();
    text += "% VekCustomization Entry \n";
    text += "hEnt = ZMK.VekCustomization;\n";
    text += "hEnt.setVekCustomizationParameters('Key', ";
    appendQuotedScriptText(text, getKey());
    text += ", ...\n";
    text += kParameterIndent;
    text += "'Priority', " + std::to_string(getPriority()) + ", ...\n";
    text += kParameterIndent;
    text += "'InlineFcn', ";
    serializeBoolean(text, m_inline);
    text += ", ...\n";
    // Precise is true by default, so it is written only when it differs from that default.
    if (!m_precise) {
        text += kParameterIndent;
        text += "'Precise', ";
        serializeBoolean(text, false);
        text += ", ...\n";
    }
    text += kParameterIndent;
    text += "'SupportNonFinite', '";
    text += getEnableDisableName(m_supportNonFinite);
    text += "');\n\n";
    // Written after the parameter call has been closed, as an assignment to the property. Without
    // a callback the line is left out.
    if (m_implCallback != nullptr) {
        text += "hEnt.ImplCallback = ";
        appendQuotedScriptText(text, m_implCallback);
        text += ";\n";
    }
    if (VekEntryInfo* info = getEntryInfo()) {
        info->serialize(text);
    }
    for (const VekArg* argument : getConceptualArgs()) {
        if (argument == nullptr) {
            continue;
        }
        argument->serializeArg(text);
        // This line reads the script variable arg, so it has to follow the text of the same
        // argument directly, before the next one is written.
        text += "hEnt.addConceptualArg(arg);\n\n";
    }
    return text.c_str();
}

const char* VekCustomization::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekCustomization);
}

const char* VekCustomization::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCustomization);
}

} // namespace ZMK_CORE
