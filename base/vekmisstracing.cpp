/*
 * Holds a plain switch and a plain counter for the process; a reservation that returns true needs
 * one later release to keep the count right, a refused one needs none, and nested scoped switches
 * unwind in reverse order.
 */
#include "base/vekmisstracing.h"

namespace ZMK_CORE {

namespace {

bool gMissTracing = false;
std::size_t gLiveMissRecords = 0;

} // namespace

bool isMissTracingOn() {
    return gMissTracing;
}

void setMissTracing(bool on) {
    gMissTracing = on;
}

ScopedMissTracing::ScopedMissTracing(bool on) : m_saved(gMissTracing) {
    gMissTracing = on;
}

ScopedMissTracing::~ScopedMissTracing() {
    gMissTracing = m_saved;
}

std::size_t liveMissRecordCount() {
    return gLiveMissRecords;
}

bool reserveMissRecord() {
    if (gLiveMissRecords >= kMaxLiveMissRecords) {
        return false;
    }
    ++gLiveMissRecords;
    return true;
}

void releaseMissRecord() {
    if (gLiveMissRecords > 0) {
        --gLiveMissRecords;
    }
}

} // namespace ZMK_CORE
