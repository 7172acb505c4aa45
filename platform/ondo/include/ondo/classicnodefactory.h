// Makes the nodes of one classic graph. A new node is not yet on the graph's
// chain: Cfg::appendNode or Cfg::insertOnEdge places it. New nodes take the
// source location of the node a TagCreatorSourceLocationPropagator names.
#pragma once

#include <ondo/cfg.h>
#include <ondo/classicnode.h>

#include <vector>

namespace CG {

class Const;
class Fcn;

class ClassicNodeFactory {
public:
    explicit ClassicNodeFactory(Cfg* cfg);
    Cfg* cfg() const { return m_cfg; }

    // Any node: the inputs in port order (null for an empty port), the
    // definition's input types (empty, or one per input; null entries take the
    // object's type) and output types. The node's type is output type 0, or
    // void without outputs.
    ClassicNode* node(OP::Code code, const std::vector<CG_Obj*>& inputs,
                      const std::vector<Type*>& inTypes, const std::vector<Type*>& outTypes);

    // Operators of one result type; the input types are the objects'.
    ClassicNode* binary(OP::Code code, CG_Obj* a, CG_Obj* b, Type* type);
    ClassicNode* unary(OP::Code code, CG_Obj* a, Type* type);
    // Conversions of the source to a type: cast, fixed-point cast (with the
    // rounding and saturation of the node) and reinterpretation.
    ClassicNode* cast(CG_Obj* source, Type* toType);
    ClassicNode* fixptCast(CG_Obj* source, Type* toType);
    ClassicNode* strip(CG_Obj* source, Type* toType);
    // A read of the source's value (see classicnode.h) with the given type.
    ClassicNode* read(CG_Obj* source, Type* type);
    // destination = source; the node's type is the given one, else the
    // destination's. It has no output.
    ClassicNode* assign(CG_Obj* destination, CG_Obj* source, Type* type = nullptr);
    // A call: input 0 is the function's constant, the arguments follow at the
    // ports of the function's inputs (their types are the definition's). Its
    // output is the function's first output type; a function without outputs
    // gives a call without output data.
    ClassicNode* call(Fcn* callee, const std::vector<CG_Obj*>& arguments);

private:
    Cfg* m_cfg;
};

} // namespace CG

// A call node of the function with empty argument ports for its inputs and
// numAuxIn more ports after them (inputs beyond the function's, typed by their
// objects). Not yet on the chain. Null unless the constant is a function and
// the graph classic.
CG::ClassicNode* cg_node_create_fcn_call_with_aux_in(CG::Cfg* cfg, CG::Const* function,
                                                     int numAuxIn);
