// What a facade remembers of its replacements: for each pair of table entry
// and implementation function, the facts the replacement builder derives of
// them. Forgets everything once the model revision moves (an entry's
// implementation, arguments or maps changed, or a new entry was made) or
// the control or its lookup generation is not the one it was filled under.
#pragma once

#include "base/modelrevision.h"
#include "base/vekcontrol.h"
#include "vek_utils/moxreplexprbuilder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZMK_CORE {
class VekEntry;
} // namespace ZMK_CORE

namespace CG {

class Fcn;

class CoreVekFacadeReplaceMemo {
public:
    using Facts = MoxReplExprBuilder::EntryFacts;

    // The facts of the pair (empty when new); valid until the next call.
    Facts& factsOf(ZMK_CORE::VekControl* control, const ZMK_CORE::VekEntry* entry,
                   const Fcn* implFcn) {
        const std::uint64_t revision = ZMK_CORE::ModelRevision::current();
        const std::uint64_t generation = control != nullptr ? control->lookupGeneration() : 0;
        if (revision != m_revision || control != m_control || generation != m_generation) {
            clear();
            m_revision = revision;
            m_control = control;
            m_generation = generation;
        }
        if (m_slots.empty()) {
            m_slots.resize(16);
            m_mask = m_slots.size() - 1;
        }
        std::size_t slot = slotOf(entry, implFcn);
        if (m_slots[slot].entry == nullptr) {
            if ((m_used + 1) * 2 > m_mask + 1) {
                grow();
                slot = slotOf(entry, implFcn);
            }
            m_slots[slot].entry = entry;
            m_slots[slot].implFcn = implFcn;
            ++m_used;
        }
        return m_slots[slot].facts;
    }

    void clear() {
        m_slots.clear();
        m_mask = 0;
        m_used = 0;
    }

private:
    struct Slot {
        const ZMK_CORE::VekEntry* entry = nullptr;
        const Fcn* implFcn = nullptr;
        Facts facts;
    };

    std::size_t slotOf(const ZMK_CORE::VekEntry* entry, const Fcn* implFcn) const {
        const std::size_t mask = m_mask;
        const auto bits = reinterpret_cast<std::uintptr_t>(entry) ^
                          (reinterpret_cast<std::uintptr_t>(implFcn) << 1);
        std::size_t slot = static_cast<std::size_t>((bits >> 4) * 0x9e3779b97f4a7c15ULL) & mask;
        while (m_slots[slot].entry != nullptr &&
               (m_slots[slot].entry != entry || m_slots[slot].implFcn != implFcn)) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }
    void grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot& kept : old) {
            if (kept.entry != nullptr) {
                m_slots[slotOf(kept.entry, kept.implFcn)] = kept;
            }
        }
    }

    std::vector<Slot> m_slots;
    // The slot count less one, kept: the count from the vector costs a
    // division by the slot's size.
    std::size_t m_mask = 0;
    std::size_t m_used = 0;
    std::uint64_t m_revision = 0;
    std::uint64_t m_generation = 0;
    ZMK_CORE::VekControl* m_control = nullptr;
};

} // namespace CG
