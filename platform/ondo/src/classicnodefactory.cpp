/*
 * Builds classic nodes, hands them to their graph and wires their inputs. The small builders
 * differ in operation and port types and go through node() to makeNode, which lets the graph adopt
 * the node before its inputs are connected. Calls take a second route: the ports are laid out from
 * the callee's signature first, and the arguments are connected afterwards. A new node also takes
 * the source location the context currently points at, if there is one.
 */
#include <ondo/classicnodefactory.h>

#include <ondo/assert.h>
#include <ondo/ctx.h>
#include <ondo/fcn.h>
#include <ondo/sourcelocation.h>
#include <ondo/typefactory.h>

namespace CG {
namespace {

// New nodes take the location of the node a propagator names.
void takeLocation(Node* node) {
    const Node* source = node->ctx()->currentLocationSource();
    if (source == nullptr || source == node) {
        return;
    }
    // The tag is cloned because the list it is added to deletes it.
    if (Tag* location = source->findTag(TagKind::SourceLocation)) {
        node->addTag(location->clone());
    }
}

ClassicNode* makeNode(Cfg* cfg, NodeDef def, const std::vector<CG_Obj*>& inputs) {
    CG_ASSERT_AT("ondo/classicnodefactory", cfg != nullptr && cfg->isClassic());
    // Fewer inputs than ports are allowed; the ports left over stay null until they are connected.
    CG_ASSERT_AT("ondo/classicnodefactory", static_cast<int>(inputs.size()) <= def.numInData());
    ClassicNode* node = cfg->adopt(std::make_unique<ClassicNode>(cfg, std::move(def)));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        node->setInDataClassic(static_cast<int>(i), inputs[i]);
    }
    takeLocation(node);
    return node;
}

} // namespace

ClassicNodeFactory::ClassicNodeFactory(Cfg* cfg) : m_cfg(cfg) {
    CG_ASSERT_AT("ondo/classicnodefactory", cfg != nullptr && cfg->isClassic());
}

ClassicNode* ClassicNodeFactory::node(OP::Code code, const std::vector<CG_Obj*>& inputs,
                                      const std::vector<Type*>& inTypes,
                                      const std::vector<Type*>& outTypes) {
    std::vector<Type*> ports = inTypes;
    // Without declared types there is one untyped port for an input, and inDataTypeClassic then
    // reports the type of the object connected there.
    if (ports.empty()) {
        ports.assign(inputs.size(), nullptr);
    }
    CG_ASSERT_AT("ondo/classicnodefactory", ports.size() >= inputs.size());
    return makeNode(m_cfg, NodeDef(code, std::move(ports), outTypes), inputs);
}

ClassicNode* ClassicNodeFactory::binary(OP::Code code, CG_Obj* a, CG_Obj* b, Type* type) {
    return node(code, {a, b}, {}, {type});
}

ClassicNode* ClassicNodeFactory::unary(OP::Code code, CG_Obj* a, Type* type) {
    return node(code, {a}, {}, {type});
}

ClassicNode* ClassicNodeFactory::cast(CG_Obj* source, Type* toType) {
    return node(OP::CAST, {source}, {}, {toType});
}

ClassicNode* ClassicNodeFactory::fixptCast(CG_Obj* source, Type* toType) {
    return node(OP::CAST_FIXPT, {source}, {}, {toType});
}

ClassicNode* ClassicNodeFactory::strip(CG_Obj* source, Type* toType) {
    return node(OP::STRIP, {source}, {}, {toType});
}

ClassicNode* ClassicNodeFactory::read(CG_Obj* source, Type* type) {
    return node(OP::DEREF, {source}, {}, {type});
}

// An assignment has no output port, so isExpr() is false for it. Its type is set on the node alone
// and tells writesThrough whether a pointer destination is stored into or stored through. When
// none is given, the destination's type is used.
ClassicNode* ClassicNodeFactory::assign(CG_Obj* destination, CG_Obj* source, Type* type) {
    ClassicNode* result = node(OP::ASSIGN, {destination, source}, {}, {});
    if (type == nullptr) {
        type = result->inDataTypeClassic(0);
    }
    if (type != nullptr) {
        result->setType(type);
    }
    return result;
}

// Arguments beyond the callee's inputs get auxiliary ports. With 2 inputs and 5 arguments, max(0,
// 5 - 2) gives 3 of them, so the node has 1 + 2 + 3 = 6 ports. With fewer arguments than inputs
// the count is 0 and the last ports stay empty.
ClassicNode* ClassicNodeFactory::call(Fcn* callee, const std::vector<CG_Obj*>& arguments) {
    CG_ASSERT_AT("ondo/classicnodefactory", callee != nullptr);
    ClassicNode* result = cg_node_create_fcn_call_with_aux_in(
        m_cfg, callee, std::max(0, static_cast<int>(arguments.size()) - callee->numInputs()));
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Port 0 holds the callee, so argument i goes to port i + 1.
        result->setInDataClassic(static_cast<int>(i) + 1, arguments[i]);
    }
    return result;
}

} // namespace CG

CG::ClassicNode* cg_node_create_fcn_call_with_aux_in(CG::Cfg* cfg, CG::Const* function,
                                                     int numAuxIn) {
    CG::Fcn* fcn = CG::Fcn::cast(function);
    if (cfg == nullptr || !cfg->isClassic() || fcn == nullptr || numAuxIn < 0) {
        return nullptr;
    }
    std::vector<CG::Type*> ports{fcn->type()};
    for (int i = 0; i < fcn->numInputs(); ++i) {
        ports.push_back(fcn->inputType(i));
    }
    // Auxiliary ports have no declared type, as the signature says nothing about them.
    ports.resize(ports.size() + static_cast<std::size_t>(numAuxIn), nullptr);
    std::vector<CG::Type*> outputs;
    // A call has at most one output port, typed by the callee's first output.
    if (fcn->numOutputs() > 0) {
        outputs.push_back(fcn->outputType(0));
    }
    return CG::ClassicNodeFactory(cfg).node(CG::OP::CALL, {fcn}, ports, outputs);
}
