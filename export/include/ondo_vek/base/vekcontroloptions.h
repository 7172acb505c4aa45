// The target options of the replacement control (VekControlOptions):
// the target's widths and switches that matching reads. Apart from the control
// so that the data model can take them without knowing the control.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZMK_CORE {

class VekEntry;

// Candidates that match only through implicit conversions: {cost, entry}.
using ImplicitCandidateList = std::vector<std::pair<std::uint32_t, VekEntry*>>;

// The target options. A plain record: copied by value and assigned member
// by member; the texts free themselves.
struct VekControlOptions {
    // The target's bit widths of char, short, int, long and long long,
    // in this order; unsized arguments take their width from here.
    std::int16_t charBits = 8;
    std::int16_t shortBits = 16;
    std::int16_t intBits = 32;
    std::int16_t longBits = 64;
    std::int16_t longLongBits = 64;
    // Two further widths, carried and copied only.
    std::int16_t furtherWidth1 = 32;
    std::int16_t furtherWidth2 = 64;
    // False marks entries whose arguments require long long as unusable.
    bool longLongSupported = false;
    bool supportNonFinite = false;
    // Carried and copied only.
    bool furtherFlag = false;
    std::string language;
    std::string languageStandard;
    // Not owned; set only while a lookup collects candidates.
    ImplicitCandidateList* implicitCandidates = nullptr;
    bool recordHitSourceLocations = false;
    // The miss-recording switch: with an entry's DoTrace it turns the
    // recording of miss reasons on in matching.
    bool trace = false;
    bool korlanCoder = false;
    std::string currentHWDevice;
};

} // namespace ZMK_CORE
