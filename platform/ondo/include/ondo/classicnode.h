// Nodes of the classic node-and-edge form. A classic node carries a node
// definition (its operation code with the types of its input and output
// data), input-data links to data objects (constants, variables, or other
// operation nodes, whose first output it reads), the output-data links that
// the inputs of its consumers make, and control edges: the nodes of a classic
// graph execute in the order of their edges, from the graph's start node to
// its end node, and a node reads its inputs where it stands.
//
// A classic node is an Expr so that it can carry math modes, tags and stand
// for a call site, but it has no core children: cg_node_is_expr_node answers
// true only for nodes that produce a value, and the core-form kinds
// (CastExpr::isa, ...) never accept it.
//
// Data semantics:
// - A variable at an input stands for its storage: a port that wants a
//   pointer (a pointer parameter of the callee, a cast to a pointer, a read
//   node reading through it) gets its address, every other port its value.
// - A read node (DEREF) of a variable yields its value, or for a pointer
//   variable and a read of another type the value it points to; a read of
//   an operation node or constant yields what that pointer points to.
// - An assignment (ASSIGN) writes input 1 into input 0: into the variable
//   there when the assignment's type is the variable's, else (a pointer
//   variable, an operation node) where that pointer points to.
// - A call (CALL) has the function constant at input 0 and its arguments after.
#pragma once

#include <ondo/expr.h>

#include <cstdint>
#include <vector>

namespace CG {

class ClassicNode;

// Node flags of the classic form.
enum ClassicNodeFlags : std::uint32_t {
    // The node saturates on overflow (its IR overflow value); else it wraps.
    CG_NODE_FLAG_SATURATE = 2048,
    // The node computes in the container of its type.
    CG_NODE_FLAG_CONTAINER = 0x1000
};

// The type class that stands for "the result of the node at this input or
// output": a definition type of this class takes the type of the data node.
constexpr int CG_TYPE_CLASS_NODE_RESULT = 21;
// The name of that type (one no model identifier can take).
constexpr const char* CG_NODE_RESULT_TYPE_NAME = "%result";

// The definition of a classic node: operation code, input types and output
// types. A null input type means "the type of the data object"; a type of the
// node-result class means "the data node's definition output type".
class NodeDef {
public:
    NodeDef() = default;
    NodeDef(OP::Code code, std::vector<Type*> inTypes, std::vector<Type*> outTypes)
        : m_code(code), m_inTypes(std::move(inTypes)), m_outTypes(std::move(outTypes)) {}

    OP::Code code() const { return m_code; }
    int numInData() const { return static_cast<int>(m_inTypes.size()); }
    int numOutData() const { return static_cast<int>(m_outTypes.size()); }
    // Null for an index out of range.
    Type* inType(int index) const;
    Type* outType(int index) const;
    void setInType(int index, Type* type);
    void setOutType(int index, Type* type);

private:
    friend class ClassicNode;
    OP::Code m_code = OP::NONE;
    std::vector<Type*> m_inTypes;
    std::vector<Type*> m_outTypes;
};

// A control edge from one classic node to the next.
class ClassicEdge {
public:
    ClassicNode* src() const { return m_src; }
    ClassicNode* dst() const { return m_dst; }

private:
    friend class Cfg;
    ClassicEdge(ClassicNode* src, ClassicNode* dst) : m_src(src), m_dst(dst) {}
    ClassicNode* m_src;
    ClassicNode* m_dst;
};

// One output-data link: the consumer and the input port it reads this node at.
struct ClassicOutLink {
    ClassicNode* consumer = nullptr;
    int port = -1;
};

class ClassicNode : public Expr {
public:
    // Made by ClassicNodeFactory (or cg_node_create_fcn_call_with_aux_in).
    ClassicNode(Cfg* cfg, NodeDef def);
    ~ClassicNode() override;

    static bool isa(const CG_Obj* obj);
    static ClassicNode* cast(const CG_Obj* obj) {
        return isa(obj) ? static_cast<ClassicNode*>(const_cast<CG_Obj*>(obj)) : nullptr;
    }
    // Value-producing nodes count as expressions (cg_node_is_expr_node).
    bool isExpr() const override;
    // Expr::clone of a classic node is a copy of its definition, modes, flags
    // and tags that reads the same input objects, not yet on the chain.
    // Expr::swap and replaceWith, which move tree places, refuse classic
    // nodes: relink inputs with setInDataClassic instead.

    const NodeDef& def() const { return m_def; }
    // Changes the operation code, keeping the data links (a cast becomes a
    // fixed-point cast).
    void redefine(OP::Code code);
    void setDefInType(int index, Type* type) { m_def.setInType(index, type); }
    // Also the node's type.
    void setDefOutType(int index, Type* type);

    // Input data: the objects at the definition's input ports (null: none).
    int numInDataClassic() const override { return m_def.numInData(); }
    CG_Obj* inDataClassic(int index) const override;
    // Links the object to the port; the previous object's link goes.
    void setInDataClassic(int index, CG_Obj* object);
    // The type the port sees: the definition's type, else the object's
    // (a constant's or variable's own type, a node's definition output 0).
    Type* inDataTypeClassic(int index) const;
    // Whether input index receives the address of the variable there.
    bool takesAddressOf(int index) const;
    // For a read: whether it reads what its input points to (not the value
    // of the variable there). For an assignment: whether it writes where its
    // input 0 points to.
    bool readsThrough() const;
    bool writesThrough() const;

    // Output data: the consumers that read this node, in link order.
    int numOutDataClassic() const { return static_cast<int>(m_outLinks.size()); }
    CG_Obj* outDataClassic(int index) const;
    const std::vector<ClassicOutLink>& outLinks() const { return m_outLinks; }

    // Control edges.
    int numInEdges() const { return static_cast<int>(m_inEdges.size()); }
    int numOutEdges() const { return static_cast<int>(m_outEdges.size()); }
    ClassicEdge* inEdge(int index) const;
    ClassicEdge* outEdge(int index) const;
    // Whether the node stands on its graph's chain of edges.
    bool isOnChain() const { return !m_inEdges.empty() || !m_outEdges.empty(); }

    // Overflow and rounding: the saturate flag and the rounding mode.
    bool saturates() const { return testFlags(CG_NODE_FLAG_SATURATE); }
    void setSaturates(bool saturate);
    // The IR overflow value: CG_NODE_FLAG_SATURATE or 0.
    std::uint32_t overflowFlags() const { return flags() & CG_NODE_FLAG_SATURATE; }
    // Takes the rounding, the saturate flag and the container flag of another node.
    void copyMathModesFrom(const ClassicNode& other);

protected:
    std::unique_ptr<Expr> makeEmptyCopy() const override;

private:
    friend class Cfg;
    void removeOutLink(ClassicNode* consumer, int port);

    NodeDef m_def;
    std::vector<CG_Obj*> m_inData;
    std::vector<ClassicOutLink> m_outLinks;
    std::vector<ClassicEdge*> m_inEdges;
    std::vector<ClassicEdge*> m_outEdges;
};

} // namespace CG

// The destination port of an output object: the input index of its single
// consumer that it feeds. False unless the object is a classic operation node
// with exactly one consumer, an operation node.
bool get_dest_port_from_out_obj(const CG_Obj* outObj, int* dstPort);
// The number of incoming control edges of a classic node (0 for others).
int cg_node_def_ninedges(const CG::Node* node);
// Whether the object is a node of a classic graph.
bool cg_node_is_classic(const CG_Obj* obj);
// The type class of a type: CG_TYPE_CLASS_NODE_RESULT for the node-result
// type (TypeFactory::nodeResultType), 0 for every other type.
int cg_type_class(const CG::Type* type);
