#pragma once

// A named set of fixed-point properties of one block (code generation uses the
// name "cg_MOX"): the target it generates for, and the client interface
// through which the fixed-point core reads it.

#include <libnumracore/fxpcoreclientinterface.h>
#include <libnumracore/microintegerwordlengths.h>

#include <string>

class fxpBlockProperties {
public:
    explicit fxpBlockProperties(const char* blockName,
                                const MicroIntegerWordLengths& target = MicroIntegerWordLengths());

    const std::string& getBlockName() const { return m_blockName; }
    const MicroIntegerWordLengths& getTargetWordLengths() const {
        return m_client.targetWordLengths();
    }
    // Valid as long as this object lives.
    const FXPCORE::ClientInterface* getFxpCoreClientInterface() const { return &m_client; }

private:
    std::string m_blockName;
    FXPCORE::DefaultClientInterface m_client;
};
