#include "base/vekcontrolimpl.h"

#include "base/targetcharacteristics.h"
#include "base/vektable.h"

#include <hesk/stringvector.h>
#include <hesk/vector.h>
#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace ZMK_CORE {

namespace {

void appendSorted(const std::set<std::string>& texts, StringVector* out) {
    for (const std::string& text : texts) {
        if (!text.empty()) {
            out->addElement(text);
        }
    }
}

// The words of a table's test-argument value; false unless it is exactly the
// structure "Arg_1" to "Arg_4" of four 32-bit unsigned numbers.
bool testArgumentWords(const qvArray& value, std::uint32_t words[4]) {
    if (!value.isStruct() || value.isEmpty() || value.numFields() != 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        const qvArray* field = value.field(0, "Arg_" + std::to_string(i + 1));
        if (field == nullptr || !field->hasNumbers() || field->isEmpty()) {
            return false;
        }
        const double number = field->numberAt(0);
        // Only whole numbers of the word's range stand for a word.
        if (!std::isfinite(number) || number < 0 || number > 4294967295.0 ||
            std::trunc(number) != number) {
            return false;
        }
        words[i] = static_cast<std::uint32_t>(number);
    }
    return true;
}

// What a table without a test-argument value must digest to: the digest of a
// table that holds nothing, so that only empty tables pass without one.
const MD5CheckSumModEndian::Digest& heldDigest() {
    static const MD5CheckSumModEndian::Digest digest = [] {
        PeerRef<VekTable> empty = PeerRef<VekTable>::adopt(new VekTable());
        MD5CheckSumModEndian md5;
        empty->unittest(VekTable::integritySeed(), md5, false);
        return md5.finish();
    }();
    return digest;
}

} // namespace

// --- Lists of the used entries -------------------------------------------------------------

void VekControlImpl::getUsedHeaders(StringVector* out) const {
    std::set<std::string> headers = fAdditionalHeaderFiles;
    if (fHitCache) {
        fHitCache->getHeaders(&headers, fInlineUtil);
    }
    appendSorted(headers, out);
}

void VekControlImpl::getRecordedUsedHeaders(StringVector* out) const {
    if (!fHitCache) {
        return;
    }
    std::set<std::string> headers;
    fHitCache->getRecordedHeaders(&headers, fInlineUtil);
    for (const std::string& header : headers) {
        if (header.empty()) {
            continue;
        }
        if (header[0] == '"' || header[0] == '<') {
            out->addElement(header);
        } else {
            out->addElement("\"" + header + "\"");
        }
    }
}

void VekControlImpl::getUsedSourceFiles(StringVector* out) const {
    if (fHitCache) {
        std::set<std::string> files;
        fHitCache->getSourceFiles(&files);
        appendSorted(files, out);
    }
}

void VekControlImpl::getUncopiedUsedSourceFiles(StringVector* out) const {
    if (fHitCache) {
        std::set<std::string> files;
        fHitCache->getUncopiedSourceFiles(&files);
        appendSorted(files, out);
    }
}

void VekControlImpl::getFilesCopiedToBldDir(StringVector* out) const {
    if (fHitCache) {
        std::set<std::string> files;
        fHitCache->getFilesCopiedToBldDir(&files);
        appendSorted(files, out);
    }
}

void VekControlImpl::getUsedIncludePaths(StringVector* out) const {
    if (fHitCache) {
        fHitCache->getIncludePaths(out);
    }
}

void VekControlImpl::getUncopiedUsedIncludePaths(StringVector* out) const {
    if (fHitCache) {
        fHitCache->getUncopiedIncludePaths(out);
    }
}

void VekControlImpl::getUsedSourcePaths(StringVector* out) const {
    if (fHitCache) {
        fHitCache->getSourcePaths(out);
    }
}

void VekControlImpl::getUncopiedUsedSourcePaths(StringVector* out) const {
    if (fHitCache) {
        fHitCache->getUncopiedSourcePaths(out);
    }
}

void VekControlImpl::getUsedSearchPaths(StringVector* out) const {
    if (fHitCache) {
        fHitCache->getSearchPaths(out);
    }
}

void VekControlImpl::getUsedLinkObjs(StringVector* out) const {
    if (fHitCache) {
        fHitCache->getLinkObjs(out);
    }
}

void VekControlImpl::getUsedLinkObjsPaths(StringVector* out) const {
    if (fHitCache) {
        fHitCache->getLinkObjsPaths(out);
    }
}

void VekControlImpl::getUsedLinkFlags(StringVector* out) const {
    if (fHitCache) {
        fHitCache->getLinkFlags(out);
    }
}

void VekControlImpl::getUsedCompileFlags(StringVector* out) const {
    if (fHitCache) {
        fHitCache->getCompileFlags(out);
    }
}

void VekControlImpl::getUsedOtherFiles(StringVector* out) const {
    if (fHitCache) {
        fHitCache->getOtherFiles(out);
    }
}

void VekControlImpl::getUsedEntries(Vector* out) const {
    if (fHitCache) {
        fHitCache->getEntries(out, true);
    }
}

// --- Additional headers and callbacks ----------------------------------------------------------

void VekControlImpl::addAdditionalHeaderFile(const char* header) {
    if (header != nullptr) {
        fAdditionalHeaderFiles.insert(header);
    }
}

void VekControlImpl::getAdditionalHeaderFiles(StringVector* out) const {
    for (const std::string& header : fAdditionalHeaderFiles) {
        out->addElement(header);
    }
}

void VekControlImpl::runFcnImpCallbacks(const char* name) {
    if (fHitCache) {
        fHitCache->runFcnImpCallbacks(name);
    }
}

void VekControlImpl::doPreZMKBuildProcessing() {
    for (const PeerRef<VekTable>& table : fVekTables) {
        table->doPreZMKBuildCallback();
    }
}

bool VekControlImpl::operationReplacementOccurred() const {
    if (fHitCache && fHitCache->operationReplacementOccurred()) {
        return true;
    }
    for (const PeerRef<VekTable>& table : fVekTables) {
        if (table->operationReplacementOccurred()) {
            return true;
        }
    }
    return false;
}

// --- Build-wide numbers and registries ---------------------------------------------------------

void VekControlImpl::getIncrBuildNum(std::uint32_t words[4]) const {
    MD5CheckSumModEndian md5;
    const TestArgs_tag zeroSeed;
    for (const PeerRef<VekTable>& table : fVekTables) {
        table->unittest(zeroSeed, md5, true);
    }
    if (fTargetCharacteristics) {
        fTargetCharacteristics->addCheckSum(md5);
    }
    const MD5CheckSumModEndian::Digest digest = md5.finish();
    std::memcpy(words, digest.data(), digest.size());
}

bool VekControlImpl::fcnXformNotSupported(const char* name) const {
    if (name == nullptr) {
        return false;
    }
    // Asked on every call lookup; the set holds a name or two, so a pass of
    // comparisons is cheaper than a search of the tree.
    for (const std::string& excluded : fFcnXformNotSupported) {
        if (std::strcmp(excluded.c_str(), name) == 0) {
            return true;
        }
    }
    return false;
}

bool VekControlImpl::IsBlockKeyRegistered(const char* name) const {
    return name != nullptr && fBlockKeys.count(name) != 0;
}

const VekRsvId::RsvInfoMap& VekControlImpl::getReservedIdInfos() {
    if (!fRsvIdInfos) {
        buildReservedIdInfos();
    }
    return *fRsvIdInfos;
}

void VekControlImpl::buildReservedIdInfos() {
    fRsvIdInfos = std::make_unique<VekRsvId::RsvInfoMap>();
    fRsvIdTexts.clear();
    // The control keeps texts of its own: a table's records go with the
    // table or its next rebuild.
    auto const own = [this](const char* text) -> const char* {
        if (text == nullptr) {
            return nullptr;
        }
        fRsvIdTexts.emplace_back(text);
        return fRsvIdTexts.back().c_str();
    };
    // From the last table to the first, so that the first loaded table's
    // record of an identifier stays.
    for (auto it = fVekTables.rbegin(); it != fVekTables.rend(); ++it) {
        for (const auto& [id, info] : (*it)->getReservedIdInfos()) {
            if (id == nullptr) {
                continue;
            }
            const RsvInfo record{own(info.header), own(info.library)};
            auto const found = fRsvIdInfos->find(id);
            if (found != fRsvIdInfos->end()) {
                found->second = record;
            } else {
                fRsvIdInfos->emplace(own(id), record);
            }
        }
    }
}

bool VekControlImpl::checkChecksum() {
    for (const PeerRef<VekTable>& table : fVekTables) {
        table->resetUsageCounts();
        table->supportNonFinite(fOptions.supportNonFinite);

        std::uint32_t expected[4];
        const qvArray* argValue = table->getArgValue();
        if (argValue != nullptr) {
            if (!testArgumentWords(*argValue, expected)) {
                return false;
            }
        } else {
            VekTable::digestToWords(heldDigest(), expected);
        }
        MD5CheckSumModEndian md5;
        table->unittest(VekTable::integritySeed(), md5, false);
        std::uint32_t actual[4];
        VekTable::digestToWords(md5.finish(), actual);
        if (std::memcmp(actual, expected, sizeof actual) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace ZMK_CORE
