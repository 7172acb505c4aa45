#pragma once

// What the fixed-point core asks of its client (a block's property set): the
// target's integer widths and what the simplest rounding mode stands for.

#include <libnumracore/microintegerwordlengths.h>
#include <tv_types/fxpmodes.h>

namespace FXPCORE {

class ClientInterface {
public:
    virtual ~ClientInterface() = default;

    virtual const MicroIntegerWordLengths& targetWordLengths() const = 0;
    // A cast's cheapest rounding drops the low bits: floor.
    virtual fxpModeRounding simplestRoundingForCast() const { return FXP_ROUND_FLOOR; }
    // A division's cheapest rounding is C's integer division: toward zero.
    virtual fxpModeRounding simplestRoundingForDivision() const { return FXP_ROUND_ZERO; }
};

class DefaultClientInterface : public ClientInterface {
public:
    DefaultClientInterface() = default;
    explicit DefaultClientInterface(const MicroIntegerWordLengths& wordLengths)
        : m_wordLengths(wordLengths) {}

    const MicroIntegerWordLengths& targetWordLengths() const override { return m_wordLengths; }

private:
    MicroIntegerWordLengths m_wordLengths;
};

// The client used when a caller passes none: a target with 8, 16, 32, 64 and
// 64 bits.
const ClientInterface& defaultClientInterface();

// The client itself, or the default one for null.
inline const ClientInterface& clientOrDefault(const ClientInterface* client) {
    return client != nullptr ? *client : defaultClientInterface();
}

} // namespace FXPCORE
