// A function of integer and fixed-point inputs to build the expressions of the
// range and multiply analyses on.
#pragma once

#include "platform/ondo/irfixture.h"

#include <ondo/expr.h>
#include <ondo/features.h>
#include <ondo/type.h>

#include <string>
#include <vector>

namespace range_test {

class RangeTest : public ondo_test::IrTest {
protected:
    // A function g(types...) of inputs named a, b, c, ...; returns the read of
    // input i through read(i).
    void inputs(const std::vector<CG::Type*>& inputTypes) {
        CG::FcnBuilder builder(module, "g", nullptr, 1, false, false);
        // The builder keeps the name texts.
        static const char* const names[] = {"a", "b", "c", "d", "e", "f"};
        int i = 0;
        for (CG::Type* t : inputTypes) {
            builder.addInput(t, names[i++]);
        }
        g = builder.addOutput(real, "r").create();
        gcfg = g->createCfg();
        gnodes = std::make_unique<CG::NodeFactory>(gcfg);
    }
    CG::Expr* read(int i) { return gnodes->varExpr(g->inputs()[i]); }
    CG::Type* s(int bits) { return types->integerType(bits, true); }
    CG::Type* u(int bits) { return types->integerType(bits, false); }
    CG::Type* fix(bool isSigned, int wl, int exponent) {
        return types->fixptTypeBinptScaling(isSigned, wl, exponent);
    }
    CG::MathModes saturating() {
        CG::MathModes m;
        m.overflow = CG::OVERFLOW_SATURATE;
        return m;
    }
    void TearDown() override {
        gnodes.reset();
        IrTest::TearDown();
    }

    CG::Fcn* g = nullptr;
    CG::Cfg* gcfg = nullptr;
    std::unique_ptr<CG::NodeFactory> gnodes;
};

} // namespace range_test
