// What a facade remembers of its call lookups: the intrinsic and exclusion of
// each callee name, and the control's canonical query of each call signature
// made of the IR's interned types. Lives in the facade's working state (one
// graph of one context), so the type pointers it is keyed by outlive it; and
// it forgets everything whenever the control or the control's lookup
// generation changes (tables, options, word lengths, call-site cache).
#pragma once

#include <ondo/mathmodes.h>
#include <ondo/vekfacade.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ZMK_CORE {
class VekControl;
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
    struct Name {
        const char* pointer = nullptr;
        std::string text;
        std::uint32_t id = 0;
        Intrinsic key;
        bool excluded = false;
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

        bool operator==(const Signature& other) const;
        std::size_t hash() const;
    };

    // Empties the memo when the control or its lookup generation is not the
    // one it was filled under.
    void follow(ZMK_CORE::VekControl* control);

    // The record of the name, or null when there is none.
    const Name* findName(const char* name) const;
    // Records the name's intrinsic and exclusion; the record stays valid
    // until the memo is emptied or another name is recorded.
    const Name* addName(const char* name, Intrinsic key, bool excluded);

    // The remembered query of the signature, or null.
    ZMK_CORE::VekEntry* findQuery(const Signature& signature) const;
    // Remembers the call-site cache's query of the signature; the cache
    // keeps it alive while the control's lookup generation stands.
    void addQuery(const Signature& signature, ZMK_CORE::VekEntry* query);

    void clear();

private:
    struct NameSlot {
        Name name;
        bool used = false;
    };
    struct QuerySlot {
        Signature signature;
        ZMK_CORE::VekEntry* query = nullptr;
    };

    std::size_t nameSlotOf(const char* name) const;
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
};

} // namespace CG
