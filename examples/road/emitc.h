// The model function as C with the given headers, as the roads hand it to
// the host's build: the unit and signature, or the emitter's refusal.
#pragma once

#include <ondo/cemitter.h>

#include <string>
#include <vector>

namespace road {

// Empty on success; the emitter's message when it refuses.
inline std::string emitFunctionAsC(const CG::Fcn* fcn, const std::vector<std::string>& headers,
                                   CG::CUnit& unit, CG::CSignature& signature) {
    CG::CEmitterOptions options;
    options.includes = headers;
    try {
        unit = CG::CEmitter::emit(fcn, options);
        signature = CG::CEmitter::signature(fcn);
    } catch (const CG::CEmitterError& refused) {
        return refused.what();
    }
    return std::string();
}

} // namespace road
