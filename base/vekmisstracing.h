// Process-wide state of miss tracing: the switch that entry-information
// comparison and the instance-specific recorders read, and the count of live
// call-site miss records with its cap, which keeps a long build with many
// misses from growing without bound.
#pragma once

#include <cstddef>

namespace ZMK_CORE {

// New call-site miss records stop once this many are alive.
inline constexpr std::size_t kMaxLiveMissRecords = 50000;

// Off when the library loads; the control sets it when a library is validated.
bool isMissTracingOn();
void setMissTracing(bool on);

// Sets the switch for its lifetime and restores the value it found, on every
// path out of a table search.
class ScopedMissTracing {
public:
    explicit ScopedMissTracing(bool on);
    ~ScopedMissTracing();
    ScopedMissTracing(const ScopedMissTracing&) = delete;
    ScopedMissTracing& operator=(const ScopedMissTracing&) = delete;

private:
    bool m_saved;
};

// The count of call-site miss records alive in the process.
std::size_t liveMissRecordCount();
// Counts one more record; false (and nothing counted) at the cap.
bool reserveMissRecord();
// Counts one record fewer; never goes below zero.
void releaseMissRecord();

} // namespace ZMK_CORE
