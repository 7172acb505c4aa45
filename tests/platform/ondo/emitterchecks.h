// What the emitter tests ask of an emitted scope: a function's text, that the
// scope compiles without a warning, and the emitter's refusal.
#pragma once

#include "support/differential/differential.h"

#include <ondo/cemitter.h>

#include <gtest/gtest.h>

#include <string>

namespace ondo_test {

// The function's text in the unit: from its definition to the end.
inline std::string definitionIn(const std::string& source, const CG::Fcn* fcn) {
    std::size_t at = source.rfind("\n" + CG::CEmitter::signature(fcn).prototype + "\n{");
    return at == std::string::npos ? source : source.substr(at + 1);
}

inline void expectScopeCompiles(CG::Scope* scope) {
    differential::ScopeCheck check = differential::compileScope(scope, {});
    EXPECT_FALSE(check.refused) << check.message;
    EXPECT_TRUE(check.compiled) << check.diagnostics << "\n" << check.source;
}

// The emitter's message for a scope it refuses; empty when it emits it.
inline std::string refusalOf(const CG::Scope* scope) {
    try {
        CG::CEmitter::emit(scope, CG::CEmitterOptions());
    } catch (const CG::CEmitterError& error) {
        return error.what();
    }
    return "";
}

} // namespace ondo_test
