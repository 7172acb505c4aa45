// A classic graph to build on: the function c(real_T x, real_T u) ->
// (real_T y) with an empty body of the classic form, beside the fixture's f.
#pragma once

#include "platform/ondo/irfixture.h"

#include <ondo/classicnode.h>
#include <ondo/classicnodefactory.h>

namespace ondo_test {

class ClassicTest : public IrTest {
protected:
    void SetUp() override {
        IrTest::SetUp();
        c = CG::FcnBuilder(module, "c", nullptr, 1, false, false)
                .addInput(real, "x")
                .addInput(real, "u")
                .addOutput(real, "y")
                .create();
        graph = c->createClassicCfg();
        classic = std::make_unique<CG::ClassicNodeFactory>(graph);
        cx = c->inputs()[0];
        cu = c->inputs()[1];
        cy = c->outputs()[0];
    }

    void TearDown() override {
        classic.reset();
        IrTest::TearDown();
    }

    // Appends the node at the end of the chain (or at the construction point).
    CG::ClassicNode* append(CG::ClassicNode* node) {
        graph->appendNode(node);
        return node;
    }
    CG::ClassicNode* appendAssign(CG_Obj* target, CG_Obj* source) {
        return append(classic->assign(target, source));
    }
    CG::Var* classicLocal(CG::Type* type, const char* name) {
        return CG::VarFactory(c->localScope()).createVar(type, name);
    }
    CG::Const* number(double value, CG::Type* type) {
        return CG::ConstFactory(ctx).numeric(type, value);
    }
    std::string classicBody() const { return CG::IRPrinter::toString(graph); }
    // The operation codes of the graph's nodes in graph order.
    std::vector<int> codes() const {
        std::vector<int> result;
        for (const CG::Node* node : graph->nodes()) {
            result.push_back(node->op());
        }
        return result;
    }

    CG::Fcn* c = nullptr;
    CG::Cfg* graph = nullptr;
    std::unique_ptr<CG::ClassicNodeFactory> classic;
    CG::Var* cx = nullptr;
    CG::Var* cu = nullptr;
    CG::Var* cy = nullptr;
};

} // namespace ondo_test
