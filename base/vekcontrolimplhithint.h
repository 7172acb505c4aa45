// Where a control's hit index keeps the record of one query, remembered by a
// caller that asks of the same query again. The index drops records only
// when the control's lookup generation moves, so a hint holds while the
// generation it was taken under stands; a caller keeps it no longer.
#pragma once

namespace ZMK_CORE {

class VekControlImplHitHint {
public:
    bool empty() const { return m_record == nullptr; }
    void reset() { m_record = nullptr; }

private:
    friend class VekControlImpl;
    void* m_record = nullptr;
};

} // namespace ZMK_CORE
