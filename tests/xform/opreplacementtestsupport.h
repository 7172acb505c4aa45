// The smallest world of the operator passes: the function passes' world with
// operation entries made from IR types and modes, and model functions of
// integer and fixed-point inputs whose body computes one expression.
#pragma once

#include "xform/passtestsupport.h"

#include "base/vekarg.h"
#include "c/cimplementation.h"
#include "c/vekcoperationentry.h"
#include "vek_utils/vektools.h"

#include <ondo/array.h>
#include <ondo/embeddedtypeconversion.h>
#include <ondo/features.h>
#include <ondo/vekintrinsic.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace opreplacement_test {

using namespace pass_test;
using ZMK_CORE::VekCOperationEntry;

class OpReplacementTest : public PassTest {
protected:
    void TearDown() override {
        PassTest::TearDown();
        // The map owns the embedded types it converted.
        for (const auto& converted : conversions) {
            delete converted.second;
        }
        conversions.clear();
    }

    // An entry of the key for the types and modes whose C implementation
    // implName(u1, u2, ...) returns the output; the table files it.
    VekEntry* addOperation(const char* key, std::initializer_list<CG::Type*> inputs,
                           CG::Type* output, CG::OverflowMode overflow = CG::OVERFLOW_WRAP,
                           std::vector<fxpModeRounding_tag> roundings = {FXP_ROUND_FLOOR},
                           const char* implName = "my_op", const char* header = "my_ops.h") {
        CG::Array<CG::Type*> in(pool, inputs);
        CG::Array<CG::Type*> out(pool, {output});
        PeerRef<VekCOperationEntry> entry =
            PeerRef<VekCOperationEntry>::adopt(ZMK_CORE::VekTools::createOpEntryKey(
                CG::VekIntrinsic::fromString(key), &in, &out, overflow, roundings, nullptr,
                &conversions, nullptr));
        auto* impl = dynamic_cast<ZMK_CORE::CImplementation*>(entry->getImplementation());
        EXPECT_NE(impl, nullptr);
        impl->setName(implName);
        impl->setDeclarationFile(header);
        PeerRef<ZMK_CORE::VekArg> ret =
            PeerRef<ZMK_CORE::VekArg>::adopt(ZMK_CORE::VekTools::createArgForCGType(
                output, "y1", ZMK_CORE::Argument::ZMK_IO_OUTPUT, &conversions));
        impl->setReturn(ret.get());
        int index = 1;
        for (CG::Type* input : inputs) {
            const std::string name = "u" + std::to_string(index++);
            PeerRef<ZMK_CORE::VekArg> arg =
                PeerRef<ZMK_CORE::VekArg>::adopt(ZMK_CORE::VekTools::createArgForCGType(
                    input, name.c_str(), ZMK_CORE::Argument::ZMK_IO_INPUT, &conversions));
            impl->addArgument(arg.get());
        }
        table->addEntry(entry.get(), true);
        return entry.get();
    }

    // A model function name(a, b, ...) -> (y) of the types.
    CG::Fcn* model(std::initializer_list<CG::Type*> inputs, CG::Type* output,
                   const char* name = "f") {
        CG::Fcn* fcn = declareModel(inputs, output, name);
        fcn->createCfg();
        return fcn;
    }
    // The same with an empty body of the node-and-edge form.
    CG::Fcn* classicModel(std::initializer_list<CG::Type*> inputs, CG::Type* output,
                          const char* name = "f") {
        CG::Fcn* fcn = declareModel(inputs, output, name);
        fcn->createClassicCfg();
        return fcn;
    }
    CG::Fcn* declareModel(std::initializer_list<CG::Type*> inputs, CG::Type* output,
                          const char* name) {
        CG::FcnBuilder builder(module, name, nullptr, 1, false, false);
        // The builder keeps the name texts.
        static const char* const names[] = {"a", "b", "c", "d", "e", "f"};
        int i = 0;
        for (CG::Type* t : inputs) {
            builder.addInput(t, names[i++]);
        }
        return builder.addOutput(output, "y").create();
    }
    CG::Expr* in(CG::Fcn* fcn, int i) { return nodes(fcn).varExpr(fcn->inputs()[i]); }
    // Appends "y = value".
    void assign(CG::Fcn* fcn, CG::Expr* value) {
        CG::NodeFactory& n = nodes(fcn);
        fcn->cfg()->appendStmt(n.exprStmt(n.assignExpr(n.varExpr(fcn->outputs()[0]), value)));
    }
    static CG::MathModes modes(CG::OverflowMode overflow, CG::RoundingMode rounding) {
        CG::MathModes m;
        m.overflow = overflow;
        m.rounding = rounding;
        return m;
    }

    CG::Type* s(int bits) { return types->integerType(bits, true); }
    CG::Type* u(int bits) { return types->integerType(bits, false); }
    CG::Type* fix(bool isSigned, int wl, int exponent) {
        return types->fixptTypeBinptScaling(isSigned, wl, exponent);
    }

    CG::EmbeddedTypeConversionMap conversions;
};

} // namespace opreplacement_test
