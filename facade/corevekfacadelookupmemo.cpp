#include "facade/corevekfacadelookupmemo.h"

#include "base/vekcontrol.h"

#include <cstring>

namespace CG {

namespace {

constexpr std::size_t kFirstCapacity = 16;

std::size_t mix(std::size_t seed, std::size_t value) {
    return (seed ^ value) * 0x9e3779b97f4a7c15ULL;
}

std::size_t pointerHash(const void* pointer) {
    const auto bits = reinterpret_cast<std::uintptr_t>(pointer);
    return static_cast<std::size_t>((bits >> 4) * 0x9e3779b97f4a7c15ULL);
}

} // namespace

bool CoreVekFacadeLookupMemo::Signature::operator==(const Signature& other) const {
    if (nameId != other.nameId || numInputs != other.numInputs || numOutputs != other.numOutputs ||
        overflow != other.overflow || rounding != other.rounding) {
        return false;
    }
    const int count = numInputs + numOutputs;
    for (int i = 0; i < count; ++i) {
        if (types[i] != other.types[i]) {
            return false;
        }
    }
    return true;
}

std::size_t CoreVekFacadeLookupMemo::Signature::hash() const {
    std::size_t h = mix(nameId, (static_cast<std::size_t>(numInputs) << 16) | numOutputs);
    h = mix(h, (static_cast<std::size_t>(overflow) << 8) ^ static_cast<std::size_t>(rounding));
    const int count = numInputs + numOutputs;
    for (int i = 0; i < count; ++i) {
        h = mix(h, reinterpret_cast<std::uintptr_t>(types[i]));
    }
    return h ^ (h >> 29);
}

void CoreVekFacadeLookupMemo::follow(ZMK_CORE::VekControl* control) {
    const std::uint64_t generation = control != nullptr ? control->lookupGeneration() : 0;
    if (control == m_control && generation == m_generation) {
        return;
    }
    clear();
    m_control = control;
    m_generation = generation;
}

void CoreVekFacadeLookupMemo::clear() {
    m_names.clear();
    m_numNames = 0;
    m_queries.clear();
    m_numQueries = 0;
}

std::size_t CoreVekFacadeLookupMemo::nameSlotOf(const char* name) const {
    const std::size_t mask = m_names.size() - 1;
    std::size_t slot = pointerHash(name) & mask;
    while (m_names[slot].used && m_names[slot].name.pointer != name) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

const CoreVekFacadeLookupMemo::Name* CoreVekFacadeLookupMemo::findName(const char* name) const {
    if (m_names.empty()) {
        return nullptr;
    }
    const NameSlot& slot = m_names[nameSlotOf(name)];
    // The address alone could be a new text at the place of a freed one.
    if (!slot.used || std::strcmp(slot.name.text.c_str(), name) != 0) {
        return nullptr;
    }
    return &slot.name;
}

const CoreVekFacadeLookupMemo::Name*
CoreVekFacadeLookupMemo::addName(const char* name, Intrinsic key, bool excluded) {
    if (2 * (m_numNames + 1) > m_names.size()) {
        growNames();
    }
    NameSlot& slot = m_names[nameSlotOf(name)];
    if (!slot.used) {
        slot.used = true;
        ++m_numNames;
    }
    slot.name.pointer = name;
    slot.name.text = name;
    slot.name.id = m_nextNameId++;
    slot.name.key = key;
    slot.name.excluded = excluded;
    return &slot.name;
}

void CoreVekFacadeLookupMemo::growNames() {
    std::vector<NameSlot> old;
    old.swap(m_names);
    m_names.resize(old.empty() ? kFirstCapacity : 2 * old.size());
    for (NameSlot& slot : old) {
        if (slot.used) {
            m_names[nameSlotOf(slot.name.pointer)] = std::move(slot);
        }
    }
}

ZMK_CORE::VekEntry* CoreVekFacadeLookupMemo::findQuery(const Signature& signature) const {
    if (m_queries.empty()) {
        return nullptr;
    }
    const std::size_t mask = m_queries.size() - 1;
    for (std::size_t slot = signature.hash() & mask;; slot = (slot + 1) & mask) {
        const QuerySlot& candidate = m_queries[slot];
        if (candidate.query == nullptr) {
            return nullptr;
        }
        if (candidate.signature == signature) {
            return candidate.query;
        }
    }
}

void CoreVekFacadeLookupMemo::addQuery(const Signature& signature, ZMK_CORE::VekEntry* query) {
    if (query == nullptr) {
        return;
    }
    if (2 * (m_numQueries + 1) > m_queries.size()) {
        growQueries();
    }
    const std::size_t mask = m_queries.size() - 1;
    for (std::size_t slot = signature.hash() & mask;; slot = (slot + 1) & mask) {
        QuerySlot& candidate = m_queries[slot];
        if (candidate.query == nullptr) {
            candidate.signature = signature;
            candidate.query = query;
            ++m_numQueries;
            return;
        }
        if (candidate.signature == signature) {
            candidate.query = query;
            return;
        }
    }
}

void CoreVekFacadeLookupMemo::growQueries() {
    std::vector<QuerySlot> old;
    old.swap(m_queries);
    m_queries.resize(old.empty() ? kFirstCapacity : 2 * old.size());
    m_numQueries = 0;
    for (const QuerySlot& slot : old) {
        if (slot.query != nullptr) {
            addQuery(slot.signature, slot.query);
        }
    }
}

} // namespace CG
