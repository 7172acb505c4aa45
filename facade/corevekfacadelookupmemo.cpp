#include "facade/corevekfacadelookupmemo.h"

namespace CG {

namespace {

constexpr std::size_t kFirstCapacity = 16;

} // namespace

bool CoreVekFacadeLookupMemo::takesFreshAlgorithmInfo(const Intrinsic& key) {
    static const Intrinsic sine = Intrinsic::fromString("sin");
    static const Intrinsic cosine = Intrinsic::fromString("cos");
    static const Intrinsic arcTangent = Intrinsic::fromString("atan2");
    return key == sine || key == cosine || key == arcTangent;
}

void CoreVekFacadeLookupMemo::restart(ZMK_CORE::VekControl* control) {
    clear();
    m_control = control;
    m_generation = control != nullptr ? control->lookupGeneration() : 0;
}

void CoreVekFacadeLookupMemo::clear() {
    forgetCallees();
    m_names.clear();
    m_numNames = 0;
    m_queries.clear();
    m_numQueries = 0;
}

const CoreVekFacadeLookupMemo::Name* CoreVekFacadeLookupMemo::addName(const char* name,
                                                                      Intrinsic key, bool excluded,
                                                                      bool registeredByText) {
    forgetCallees();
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
    slot.name.registeredByText = registeredByText;
    slot.name.operation = key.isOperation();
    slot.name.freshAlgorithmInfo = takesFreshAlgorithmInfo(key);
    slot.name.registeredAsKeyKnown = false;
    return &slot.name;
}

void CoreVekFacadeLookupMemo::rememberNameOf(const Fcn* callee, const Name* name) {
    for (std::size_t slot = calleeHash(callee);; slot = (slot + 1) & (kCalleeSlots - 1)) {
        CalleeSlot& candidate = m_callees[slot];
        if (candidate.epoch == m_epoch && candidate.callee != callee) {
            continue;
        }
        if (candidate.epoch != m_epoch) {
            if (m_numCallees == kMostCallees) {
                return;
            }
            ++m_numCallees;
        }
        candidate = CalleeSlot{callee, callee->name(), name, nullptr, m_epoch};
        m_lastCallee = &candidate;
        return;
    }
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

void CoreVekFacadeLookupMemo::addQuery(const Signature& signature, ZMK_CORE::VekEntry* query) {
    if (query == nullptr) {
        return;
    }
    forgetCallees();
    if (2 * (m_numQueries + 1) > m_queries.size()) {
        growQueries();
    }
    const std::size_t mask = m_queries.size() - 1;
    for (std::size_t slot = signature.hash() & mask;; slot = (slot + 1) & mask) {
        QuerySlot& candidate = m_queries[slot];
        if (candidate.remembered.query == nullptr) {
            candidate.signature = signature;
            candidate.remembered.query = query;
            candidate.remembered.hint.reset();
            ++m_numQueries;
            return;
        }
        if (candidate.signature == signature) {
            candidate.remembered.query = query;
            candidate.remembered.hint.reset();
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
        if (slot.remembered.query != nullptr) {
            addQuery(slot.signature, slot.remembered.query);
        }
    }
}

} // namespace CG
