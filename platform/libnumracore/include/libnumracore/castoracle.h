#pragma once

// Answers questions about one cast from a source to a destination data type
// under a rounding and an overflow mode: can it overflow, does it ever round,
// and which other rounding modes give exactly the same results. Answers are
// exact over the types' whole value sets; where they cannot be decided (a
// record the oracle cannot analyse) they are indeterminate.

#include <libnumracore/fxpcoreclientinterface.h>
#include <libnumracore/roundingequivalence.h>
#include <tv_types/fxpdatatypeprop.h>
#include <tv_types/fxpmodes.h>

#include <boost/logic/tribool.hpp>

#include <optional>
#include <vector>

namespace FXPCORE {

class CastOracle {
public:
    // A null client stands for the default one.
    CastOracle(const ClientInterface* client, const fxpDataTypeProp& source,
               const fxpDataTypeProp& destination, fxpModeRounding rounding,
               fxpModeOverflow overflow);

    // Whether some source value falls outside the destination's range once
    // rounded with the cast's mode.
    boost::logic::tribool CanOverflow() const { return m_canOverflow; }
    // Whether some source value is not a destination value, so that the
    // rounding mode matters.
    boost::logic::tribool CanRound() const { return m_canRound; }
    // Neither overflow nor rounding: the cast keeps every value.
    boost::logic::tribool isValuePreserving() const { return !m_canOverflow && !m_canRound; }

    // The rounding modes that give this cast the same results as its own
    // mode (its own mode included); every mode when the cast never rounds,
    // only its own when that cannot be decided.
    std::vector<fxpModeRounding> getEquivalentRoundingModes() const;

    const fxpDataTypeProp& source() const { return m_source; }
    const fxpDataTypeProp& destination() const { return m_destination; }
    fxpModeRounding rounding() const { return m_rounding; }
    fxpModeOverflow overflow() const { return m_overflow; }

private:
    void analyseFixedToFixed();
    void analyseWithFloat();

    const ClientInterface& m_client;
    fxpDataTypeProp m_source;
    fxpDataTypeProp m_destination;
    fxpModeRounding m_rounding;
    fxpModeOverflow m_overflow;
    boost::logic::tribool m_canOverflow = boost::logic::indeterminate;
    boost::logic::tribool m_canRound = boost::logic::indeterminate;
    std::optional<RoundingFacts> m_facts; // empty: equivalence unknown
};

} // namespace FXPCORE
