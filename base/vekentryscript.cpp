#include <ondo_vek/base/vekentry.h>

#include "base/moxserializer.h"
#include "base/vekarg.h"
#include "base/vekassert.h"
#include "base/vekentryinfo.h"

#include <hesk/stringvector.h>
#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>
#include <ondo_vek/base/implementation.h>

#include <cstring>

namespace ZMK_CORE {

namespace {

// Texts enter as their bytes; an empty or absent text adds nothing.
void addText(MD5CheckSumModEndian& md5, const char* text) {
    if (text != nullptr && *text != '\0') {
        md5.addn(text, std::strlen(text));
    }
}

void addFlag(MD5CheckSumModEndian& md5, bool flag) {
    md5.addInt32(flag ? 1 : 0);
}

MD5CheckSumModEndian::Digest digestOf(const VekEntry& entry) {
    MD5CheckSumModEndian md5 = MD5CheckSumModEndian::withZeroSeed();
    entry.addCheckSum(md5, true);
    return md5.finish();
}

// The brace form of quoted items: "{ ...\n" and sixteen blanks before the
// first, ", ...\n" and sixteen blanks before each further one, "}" last.
template <class Items, class Append>
void appendBraceList(std::string& out, const Items& items, Append append) {
    static constexpr const char kIndent[] = "                ";
    bool first = true;
    for (const auto& item : items) {
        out += first ? "{ ...\n" : ", ...\n";
        out += kIndent;
        append(item);
        first = false;
    }
    out += "}";
}

} // namespace

void VekEntry::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    addText(md5, getEntryClassName());
    for (RoundingMode mode : m_roundingModes) {
        md5.addInt32(mode);
    }
    md5.addInt32(m_priority);
    addText(md5, m_key);
    addText(md5, m_genCallback);
    addText(md5, m_genFileName);
    md5.addInt32(m_saturation);
    addFlag(md5, m_acceptExprInput);
    addFlag(md5, m_sideEffects);
    addFlag(md5, m_isGenerated);
    md5.addInt32(m_typeConversionMode);
    if (Implementation* implementation = getImplementation()) {
        implementation->addCheckSum(md5, flag);
    }
    for (const VekArg* argument : m_conceptualArgs) {
        if (argument != nullptr) {
            argument->addCheckSum(md5);
        }
    }
    for (const VekArg* argument : m_dworkArgs) {
        if (argument != nullptr) {
            argument->addCheckSum(md5);
        }
    }
    for (const std::string& text : m_derivedArgs) {
        addText(md5, text.c_str());
    }
    if (m_entryInfo) {
        m_entryInfo->addCheckSum(md5, flag);
    }
}

bool VekEntry::compare(const VekEntry* other) const {
    const VekEntry* e = other;
    VEK_ASSERT(e != 0, "e != 0");
    return digestOf(*this) == digestOf(*e);
}

void VekEntry::calculateCheckSum(std::uint32_t words[4]) const {
    MD5CheckSumModEndian::Digest const digest = digestOf(*this);
    std::memcpy(words, digest.data(), digest.size());
}

const char* VekEntry::serialize() {
    return nullptr;
}

void VekEntry::serializeProperties(std::string& /*out*/) const {}

void VekEntry::serializeDerivedProperties(std::string& /*out*/) const {}

void VekEntry::serializeEntryName(std::string& /*out*/) const {}

void VekEntry::serializeBoolean(std::string& out, bool value) {
    out += value ? "true" : "false";
}

void VekEntry::serializeRoundingModes(std::string& out) const {
    if (m_roundingModes.empty() || m_roundingModes.front() == ZMK_ROUND_UNSPECIFIED) {
        return;
    }
    appendBraceList(out, m_roundingModes, [&out](RoundingMode mode) {
        out += '\'';
        out += getRoundingModeName(mode);
        out += '\'';
    });
}

void VekEntry::serializeStringVector(std::string& out, const StringVector* texts) {
    if (texts == nullptr) {
        return;
    }
    appendBraceList(out, texts->elements(),
                    [&out](const std::string& text) { appendQuotedScriptText(out, text.c_str()); });
}

tvsvString VekEntry::getConceptualPreview() const {
    return tvsvString();
}

qvArray* VekEntry::getConceptualPreviewProp() const {
    return qvCreateArray(qvArray::string(getConceptualPreview().str()));
}

std::string VekEntry::getConceptualSpec(const bool& /*full*/) const {
    return std::string();
}

std::string VekEntry::getImplementationSpec() const {
    Implementation* implementation = getImplementation();
    return implementation != nullptr ? implementation->getSpecification(true) : std::string();
}

void VekEntry::accept(MoxSerializer& serializer) {
    serializer.visitEntry(*this);
}

} // namespace ZMK_CORE
