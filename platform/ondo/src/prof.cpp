/*
 * Counts profile starts and stops in one global set and remembers the last started name.
 */
#include <ondo/prof.h>

namespace CG {
namespace Prof {

ProfileSet ALL_PROFILES;

void RecordStart(const char* name, const char*, int, bool) {
    ++ALL_PROFILES.m_starts;
    ALL_PROFILES.m_lastName = name;
}

void RecordStop() {
    ++ALL_PROFILES.m_stops;
}

} // namespace Prof
} // namespace CG
