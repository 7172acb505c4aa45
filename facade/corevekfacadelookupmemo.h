// What a facade remembers of its call lookups: the intrinsic and exclusion of
// each callee name, and the control's canonical query of each call signature
// made of the IR's interned types. Lives in the facade's working state (one
// graph of one context), so the type pointers it is keyed by outlive it; and
// it forgets everything whenever the control or the control's lookup
// generation changes (tables, options, word lengths, call-site cache).
#pragma once

#include <ondo/fcn.h>
#include <ondo/mathmodes.h>
#include <ondo/vekfacade.h>

#include "base/vekcontrol.h"
#include "base/vekcontrolimplhithint.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZMK_CORE {
class VekEntry;
} // namespace ZMK_CORE

namespace CG {

class Type;

class CoreVekFacadeLookupMemo {
public:
    using Intrinsic = VekFacade::Intrinsic;

    // The most types a remembered signature has; longer ones are not kept.
    static constexpr int kMaxTypes = 8;

    // What is known of a callee name. `id` names the text for the
    // signatures: a name seen again under another text gets a new id.
    // Registration by text is the control's own set of names (or its
    // tracing switch), which changes only with its lookup generation; an
    // intrinsic's registration is the tables', kept with the tables'
    // registration generation it was asked under.
    struct Name {
        const char* pointer = nullptr;
        std::string text;
        std::uint32_t id = 0;
        Intrinsic key;
        bool excluded = false;
        bool registeredByText = false;
        // The key names an operation (a fixed fact of the key).
        bool operation = false;
        // The key's calls get an algorithm information of their own (a
        // fixed fact of the key).
        bool freshAlgorithmInfo = false;
        mutable bool registeredAsKey = false;
        mutable bool registeredAsKeyKnown = false;
        mutable std::uint64_t registeredAsKeyAt = 0;

        // Whether the registration is known under the tables' registration
        // generation, and then what it is.
        bool registrationKnownAt(std::uint64_t tables) const {
            return key.isNone() || (registeredAsKeyKnown && registeredAsKeyAt == tables);
        }
        bool registered() const { return key.isNone() ? registeredByText : registeredAsKey; }
    };

    // A call signature: the callee name's id, the call site's modes and its
    // output types then input types, by address.
    struct Signature {
        std::uint32_t nameId = 0;
        std::uint16_t numInputs = 0;
        std::uint16_t numOutputs = 0;
        int overflow = 0;
        int rounding = 0;
        const Type* types[kMaxTypes] = {};

        bool operator==(const Signature& other) const {
            if (nameId != other.nameId || numInputs != other.numInputs ||
                numOutputs != other.numOutputs || overflow != other.overflow ||
                rounding != other.rounding) {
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
        std::size_t hash() const {
            std::size_t h = mix(nameId, (static_cast<std::size_t>(numInputs) << 16) | numOutputs);
            h = mix(h,
                    (static_cast<std::size_t>(overflow) << 8) ^ static_cast<std::size_t>(rounding));
            const int count = numInputs + numOutputs;
            for (int i = 0; i < count; ++i) {
                h = mix(h, reinterpret_cast<std::uintptr_t>(types[i]));
            }
            return h ^ (h >> 29);
        }

    private:
        static std::size_t mix(std::size_t seed, std::size_t value) {
            return (seed ^ value) * 0x9e3779b97f4a7c15ULL;
        }
    };

    CoreVekFacadeLookupMemo() = default;
    CoreVekFacadeLookupMemo(const CoreVekFacadeLookupMemo&) = delete;
    CoreVekFacadeLookupMemo& operator=(const CoreVekFacadeLookupMemo&) = delete;

    // The keys whose calls get a fresh algorithm information of their own.
    static bool takesFreshAlgorithmInfo(const Intrinsic& key);

    // Empties the memo when the control or its lookup generation is not the
    // one it was filled under; true when it did.
    bool follow(ZMK_CORE::VekControl* control) {
        return follow(control, control != nullptr ? control->lookupGeneration() : 0);
    }
    // The same with the control's generation asked by the caller.
    bool follow(ZMK_CORE::VekControl* control, std::uint64_t generation) {
        if (control != m_control || generation != m_generation) {
            restart(control);
            return true;
        }
        return false;
    }

    // The record of the name, or null when there is none.
    const Name* findName(const char* name) const {
        if (m_names.empty()) {
            return nullptr;
        }
        const NameSlot& slot = m_names[nameSlotOf(name)];
        // The address alone could be a new text at the place of a freed one.
        return slot.used && sameText(slot.name.text.c_str(), name) ? &slot.name : nullptr;
    }
    // Records what is known of the name; the record stays valid until the
    // memo is emptied or another name is recorded.
    const Name* addName(const char* name, Intrinsic key, bool excluded, bool registeredByText);

    // A remembered query with where the control's hit index keeps its
    // record (taken under the memo's generation, like the query).
    struct RememberedQuery {
        ZMK_CORE::VekEntry* query = nullptr;
        ZMK_CORE::VekControlImplHitHint hint;
    };

    // The remembered query of the signature, or null.
    ZMK_CORE::VekEntry* findQuery(const Signature& signature) const {
        const RememberedQuery* found = findRemembered(signature);
        return found != nullptr ? found->query : nullptr;
    }
    RememberedQuery* findRemembered(const Signature& signature) {
        return const_cast<RememberedQuery*>(std::as_const(*this).findRemembered(signature));
    }
    const RememberedQuery* findRemembered(const Signature& signature) const {
        const QuerySlot* found = findQuerySlot(signature);
        return found != nullptr ? &found->remembered : nullptr;
    }
    // Remembers the call-site cache's query of the signature; the cache
    // keeps it alive while the control's lookup generation stands.
    void addQuery(const Signature& signature, ZMK_CORE::VekEntry* query);

    // The record of the callee's name as last found for the callee, or null.
    // A callee's name is interned: the same address under the same callee
    // is the same text, so no text is compared.
    const Name* findNameOf(const Fcn* callee) {
        const CalleeSlot* slot = calleeSlotOf(callee);
        return slot != nullptr ? slot->name : nullptr;
    }
    void rememberNameOf(const Fcn* callee, const Name* name);
    // The remembered query the callee found last, with its signature; null
    // when it has none.
    RememberedQuery* lastQueryOf(const Fcn* callee, const Signature** signature) {
        CalleeSlot* slot = calleeSlotOf(callee);
        if (slot == nullptr || slot->query == nullptr) {
            return nullptr;
        }
        *signature = &slot->query->signature;
        return &slot->query->remembered;
    }
    // The remembered query of the signature of a call of the callee: the
    // callee's last one when the signature is the same, else findRemembered
    // (which the callee then keeps).
    RememberedQuery* findRememberedOf(const Fcn* callee, const Signature& signature) {
        CalleeSlot* slot = calleeSlotOf(callee);
        if (slot != nullptr && slot->query != nullptr && slot->query->signature == signature) {
            return &slot->query->remembered;
        }
        QuerySlot* found = const_cast<QuerySlot*>(findQuerySlot(signature));
        if (found == nullptr) {
            return nullptr;
        }
        if (slot != nullptr) {
            slot->query = found;
        }
        return &found->remembered;
    }

    void clear();

private:
    struct NameSlot {
        Name name;
        bool used = false;
    };
    struct QuerySlot {
        Signature signature;
        RememberedQuery remembered;
    };
    // What a callee last found; valid while `epoch` is the memo's, which
    // moves whenever the memo records a name or a query or is emptied.
    struct CalleeSlot {
        const Fcn* callee = nullptr;
        const char* namePointer = nullptr;
        const Name* name = nullptr;
        QuerySlot* query = nullptr;
        std::uint64_t epoch = 0;
    };
    static constexpr std::size_t kCalleeSlots = 64;
    static constexpr std::size_t kMostCallees = kCalleeSlots / 2;

    static bool sameText(const char* a, const char* b) {
        // Callee names are short: compared in place.
        for (; *a == *b; ++a, ++b) {
            if (*a == '\0') {
                return true;
            }
        }
        return false;
    }
    static std::size_t pointerHash(const void* pointer) {
        const auto bits = reinterpret_cast<std::uintptr_t>(pointer);
        return static_cast<std::size_t>((bits >> 4) * 0x9e3779b97f4a7c15ULL);
    }
    std::size_t nameSlotOf(const char* name) const {
        const std::size_t mask = m_names.size() - 1;
        std::size_t slot = pointerHash(name) & mask;
        while (m_names[slot].used && m_names[slot].name.pointer != name) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }
    static std::size_t calleeHash(const Fcn* callee) {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(callee));
        return static_cast<std::size_t>((bits * 0x9e3779b97f4a7c15ULL) >> 58);
    }
    // The callee's slot of this epoch under its current name, or null.
    CalleeSlot* calleeSlotOf(const Fcn* callee) {
        // A lookup asks of its callee twice: the slot found first answers
        // the second.
        CalleeSlot* last = m_lastCallee;
        if (last->callee == callee && last->epoch == m_epoch) {
            return last->namePointer == callee->name() ? last : nullptr;
        }
        // Fewer callees than slots: a probe ends at a free slot.
        for (std::size_t slot = calleeHash(callee);; slot = (slot + 1) & (kCalleeSlots - 1)) {
            CalleeSlot& candidate = m_callees[slot];
            if (candidate.epoch != m_epoch) {
                return nullptr;
            }
            if (candidate.callee == callee) {
                m_lastCallee = &candidate;
                return candidate.namePointer == callee->name() ? &candidate : nullptr;
            }
        }
    }
    const QuerySlot* findQuerySlot(const Signature& signature) const {
        if (m_queries.empty()) {
            return nullptr;
        }
        const std::size_t mask = m_queries.size() - 1;
        for (std::size_t slot = signature.hash() & mask;; slot = (slot + 1) & mask) {
            const QuerySlot& candidate = m_queries[slot];
            if (candidate.remembered.query == nullptr) {
                return nullptr;
            }
            if (candidate.signature == signature) {
                return &candidate;
            }
        }
    }
    // Names and queries move when recorded: what the callees found goes.
    void forgetCallees() {
        ++m_epoch;
        m_numCallees = 0;
    }
    void restart(ZMK_CORE::VekControl* control);
    void growNames();
    void growQueries();

    ZMK_CORE::VekControl* m_control = nullptr;
    std::uint64_t m_generation = 0;
    std::uint32_t m_nextNameId = 1;
    // Open addressing, linear probing, capacities powers of two.
    std::vector<NameSlot> m_names;
    std::size_t m_numNames = 0;
    std::vector<QuerySlot> m_queries;
    std::size_t m_numQueries = 0;
    // Open addressing, linear probing; a slot of another epoch is free.
    CalleeSlot m_callees[kCalleeSlots] = {};
    std::size_t m_numCallees = 0;
    // The slot a callee was last found or recorded in (the memo is not
    // copied: it points into its own slots).
    CalleeSlot* m_lastCallee = &m_callees[0];
    std::uint64_t m_epoch = 1;
};

} // namespace CG
