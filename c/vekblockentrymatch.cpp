/*
 * Decides whether a block entry answers a query, and collects what the entry adds to the checksum,
 * the build lists and the registered types. The collecting functions walk the implementations
 * through forEachImplementation, which skips null slots. The build getters return early on a null
 * output or an excluded entry, add the implementations' own files or paths, then let the C entry
 * append its part. Matching fills the argument info on demand, and enableNpopulateCPP is the one
 * function here that replaces stored implementations.
 */
#include "c/vekblockentry.h"

#include "base/moxmissalgoinfo.h"
#include "base/vekarg.h"
#include "base/vekassert.h"
#include "base/vekdiagnostics.h"
#include "base/vektracemanager.h"
#include "c/cimplementation.h"
#include "c/cppimplementation.h"

#include <hesk/stringvector.h>
#include <kadtools/md5checksummodendian.h>
#include <ondo/type.h>

#include <cstring>

namespace ZMK_CORE {

namespace {

// A null text counts as an empty one, so strcmp is never handed a null pointer.
bool sameKey(const char* a, const char* b) {
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// Null is skipped because building a std::string from a null pointer is undefined; an empty text
// is not null and does go in.
void insertIfSet(std::set<std::string>* out, const char* text) {
    if (text != nullptr) {
        out->insert(text);
    }
}

void appendIfSet(StringVector* out, const char* text) {
    if (text != nullptr) {
        out->addElement(text);
    }
}

} // namespace

// The steps sit in matchBlock because VekBlockEntryQZ::match runs them too, before it asks its
// script.
VekEntry* VekBlockEntry::match(VekEntry* query, const VekControlOptions& opts) {
    return matchBlock(query, opts);
}

// Answers this entry or null. A wrong key or a failed generic match returns at once; past that
// point a failure returns at once only without tracing, while with tracing the loops run on so
// that the list holds every property that failed.
VekEntry* VekBlockEntry::matchBlock(VekEntry* query, const VekControlOptions& opts) {
    if (query == nullptr) {
        return nullptr;
    }
    MissList* const misses = missListFor(query, opts.trace);
    const bool tracing = misses != nullptr;
    // A default entry has no key: compared as empty texts.
    if (!sameKey(getKey(), query->getKey())) {
        return nullptr;
    }
    VekEntry* result = VekEntry::match(query, opts);
    if (result == nullptr) {
        return nullptr;
    }
    VEK_ASSERT(result == this, "ret == this", 931);
    // Gathered on the first query that passes the generic match, even if its properties then fail;
    // once the map has content, later queries skip the walk.
    if (getImplArgsInfoMap()->empty()) {
        addImplArgsInfo();
    }
    // A query that is not a block entry has no properties to compare, so the generic match decides
    // alone.
    auto* blockQuery = dynamic_cast<VekBlockEntry*>(query);
    if (blockQuery == nullptr) {
        return result;
    }
    // First pass, from the query's side. If the query has an algorithmic property "P" and this
    // entry has none of that name, the entry is out; were "P" not algorithmic, its absence here
    // would not matter.
    for (const auto& wanted : blockQuery->m_blockProperties) {
        if (!wanted.second->getIsAlgorithmic() || findBlockProperty(wanted.first) != nullptr) {
            continue;
        }
        result = nullptr;
        if (!tracing) {
            return nullptr;
        }
        misses->push_back(
            new MoxMissAlgoInfo(MoxMissInfo::MissingAlgorithmProps, wanted.first.c_str(), "", ""));
    }
    if (result == nullptr && !tracing) {
        return nullptr;
    }
    // Second pass, from the entry's side: only names that both hold are compared, so a property
    // that the query lacks does not prevent a match. The entry's property is the left operand, the
    // side whose "*" admits any value.
    for (const auto& mine : m_blockProperties) {
        const BlockProperty* theirs = blockQuery->findBlockProperty(mine.first);
        if (theirs == nullptr || *mine.second == *theirs) {
            continue;
        }
        if (!tracing) {
            return nullptr;
        }
        // The query's value is passed before the entry's.
        misses->push_back(new MoxMissAlgoInfo(
            MoxMissInfo::MismatchedAlgorithmProperty, mine.first.c_str(),
            theirs->getValueAsStdString().c_str(), mine.second->getValueAsStdString().c_str()));
        result = nullptr;
    }
    return result;
}

void VekBlockEntry::addImplArgsInfo() {
    forEachImplementation([this](CImplementation& impl) { VekEntry::addImplArgsInfo(&impl); });
}

// Properties enter in the order of their map, so the order in which they were added does not
// matter; the non-tunable names enter in list order, so rearranging that list changes the input.
void VekBlockEntry::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    const char* className = getClassName();
    md5.addn(className, std::strlen(className));
    for (const auto& element : m_blockProperties) {
        element.second->addCheckSum(md5);
    }
    forEachImplementation(
        [&md5, flag](const CImplementation& impl) { impl.addCheckSum(md5, flag); });
    for (const std::string& name : m_nonTunableParams) {
        md5.addn(name.data(), name.size());
    }
    VekCEntry::addCheckSum(md5, flag);
}

// --- Build information -------------------------------------------------------------------------

void VekBlockEntry::getHeaders(std::set<std::string>* headers, bool inlineUtil) const {
    if (headers == nullptr || excludeFromBuild()) {
        return;
    }
    // As for a C entry of one implementation, the flag suppresses the whole
    // entry's headers, not just the one header.
    bool suppressed = headersSuppressed(nullptr, inlineUtil);
    // This walk has to finish before the first header is inserted: if the third implementation
    // suppresses headers, those of the first two must not be in the set already.
    forEachImplementation([&](const CImplementation& impl) {
        suppressed = suppressed || headersSuppressed(&impl, inlineUtil);
    });
    if (suppressed) {
        return;
    }
    forEachImplementation([headers](const CImplementation& impl) {
        insertIfSet(headers, impl.getDeclarationFile());
    });
    VekCEntry::getHeaders(headers, inlineUtil);
}

void VekBlockEntry::getSourceFiles(std::set<std::string>* files) const {
    if (files == nullptr || excludeFromBuild()) {
        return;
    }
    forEachImplementation(
        [files](const CImplementation& impl) { insertIfSet(files, impl.getDefinitionFile()); });
    VekCEntry::getSourceFiles(files);
}

// A null set and an excluded entry are dealt with in getSourceFiles; an entry copied to the build
// folder adds nothing here.
void VekBlockEntry::getUncopiedSourceFiles(std::set<std::string>* files) const {
    // The C entry's form adds this entry's getSourceFiles when not copied.
    if (!isCopiedToBuildFolder()) {
        getSourceFiles(files);
    }
}

void VekBlockEntry::getSourcePaths(StringVector* paths) const {
    if (paths == nullptr || excludeFromBuild()) {
        return;
    }
    forEachImplementation(
        [paths](const CImplementation& impl) { appendIfSet(paths, impl.getDefinitionPath()); });
    VekCEntry::getSourcePaths(paths);
}

void VekBlockEntry::getUncopiedSourcePaths(StringVector* paths) const {
    if (!isCopiedToBuildFolder()) {
        getSourcePaths(paths);
    }
}

void VekBlockEntry::getIncludePaths(StringVector* paths) const {
    if (paths == nullptr || excludeFromBuild()) {
        return;
    }
    forEachImplementation(
        [paths](const CImplementation& impl) { appendIfSet(paths, impl.getDeclarationPath()); });
    VekCEntry::getIncludePaths(paths);
}

// Only the implementations' own paths depend on the copy flag in this function; the C entry's form
// is called in both cases.
void VekBlockEntry::getUncopiedIncludePaths(StringVector* paths) const {
    if (paths == nullptr || excludeFromBuild()) {
        return;
    }
    if (!isCopiedToBuildFolder()) {
        forEachImplementation([paths](const CImplementation& impl) {
            appendIfSet(paths, impl.getDeclarationPath());
        });
    }
    VekCEntry::getUncopiedIncludePaths(paths);
}

// The counterpart of the uncopied getters: it adds files only if the entry is copied. The set
// keeps one item for a file that several implementations share.
void VekBlockEntry::getFilesCopiedToBldDir(std::set<std::string>* files) const {
    if (files == nullptr || excludeFromBuild() || !isCopiedToBuildFolder()) {
        return;
    }
    forEachImplementation([files](const CImplementation& impl) {
        insertIfSet(files, impl.getDefinitionFile());
        insertIfSet(files, impl.getDeclarationFile());
    });
    VekCEntry::getFilesCopiedToBldDir(files);
}

bool VekBlockEntry::getInPlaceImplInfo(std::map<int, int>* pairs) const {
    bool found = false;
    forEachImplementation([&](const CImplementation& impl) {
        // The call stands left of "||" so that it runs for each implementation; the other way
        // round, the first success would keep later pairs from being collected.
        found = VekCEntry::getInPlaceImplInfo(const_cast<CImplementation*>(&impl), pairs) || found;
    });
    return found;
}

// Types are appended as the walk goes, so when an argument throws, `out` keeps those of the
// arguments before it. With no builder installed, the first argument met throws.
void VekBlockEntry::getRegisteredDataTypes(CG_Ctx* ctx, std::vector<CG::Type*>& out) const {
    ArgTypeBuilder const builder = argTypeBuilder();
    forEachImplementation([&](const CImplementation& impl) {
        for (const Argument* argument : impl.getArgs()) {
            CG::Type* type = nullptr;
            if (builder != nullptr && argument != nullptr && argument->isVekArg()) {
                type = builder(ctx, static_cast<const VekArg*>(argument));
            }
            // A user's argument that has no IR form is a user error.
            if (type == nullptr) {
                const char* text = argument != nullptr ? argument->toString() : nullptr;
                throwDiagnostic("UnsupportedDataType", {text != nullptr ? text : ""});
            }
            // Strips every level, not just one: a pointer to a pointer to double is registered as
            // double.
            while (const CG::PointerType* pointer = CG::PointerType::cast(type)) {
                type = pointer->base();
            }
            out.push_back(type);
        }
    });
}

// The loops hold references to the vector's slots, so each replacement keeps its method and
// position. Implementations that are C++ already are skipped, which makes a repeated call harmless
// to them.
void VekBlockEntry::enableNpopulateCPP() {
    for (auto& method : m_implementations) {
        for (CImplementation*& impl : *method.second) {
            if (impl == nullptr || impl->isCPP()) {
                continue;
            }
            // The old implementation is the source of the copy, so its reference is given up only
            // after the new one is built. If the construction throws, the slot still holds the old
            // pointer.
            CImplementation* replaced = impl;
            impl = new CPPImplementation(*replaced);
            replaced->freeReference();
        }
    }
    VekCEntry::enableNpopulateCPP();
}

} // namespace ZMK_CORE
