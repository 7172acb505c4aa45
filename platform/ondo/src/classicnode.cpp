/*
 * Implements the nodes of a classic graph, which are wired through numbered data ports. An input
 * slot can hold a node, a variable or a constant; when it holds a classic node, that producer
 * records the consumer and port in its out links. setInDataClassic keeps both ends in step, so
 * wiring has to go through it. Port types come from the node's definition or, where a port
 * declares none, from the connected object. The address and read/write queries use these types to
 * tell a variable's own value from what it points to.
 */
#include <ondo/classicnode.h>

#include <ondo/assert.h>
#include <ondo/cfg.h>
#include <ondo/const.h>
#include <ondo/ctx.h>
#include <ondo/type.h>
#include <ondo/typefactory.h>
#include <ondo/var.h>

#include <algorithm>
#include <cstring>

namespace CG {
namespace {

Type* typeAt(const std::vector<Type*>& types, int index) {
    return index >= 0 && index < static_cast<int>(types.size())
               ? types[static_cast<std::size_t>(index)]
               : nullptr;
}

// The test for a classic node comes before the one for Node, because here its type is the one its
// definition declares, which is null for a node without outputs.
Type* objectType(const CG_Obj* object) {
    if (const ClassicNode* node = ClassicNode::cast(object)) {
        return node->def().outType(0);
    }
    if (const Node* node = Node::cast(object)) {
        return node->type();
    }
    if (const Var* var = Var::cast(object)) {
        return var->type();
    }
    if (const Const* value = Const::cast(object)) {
        return value->type();
    }
    return nullptr;
}

} // namespace

Type* NodeDef::inType(int index) const {
    return typeAt(m_inTypes, index);
}

Type* NodeDef::outType(int index) const {
    return typeAt(m_outTypes, index);
}

void NodeDef::setInType(int index, Type* type) {
    CG_ASSERT_AT("ondo/classicnode", index >= 0 && index < numInData());
    m_inTypes[static_cast<std::size_t>(index)] = type;
}

void NodeDef::setOutType(int index, Type* type) {
    CG_ASSERT_AT("ondo/classicnode", index >= 0 && index < numOutData());
    m_outTypes[static_cast<std::size_t>(index)] = type;
}

// The base reads def.code() before def is moved into m_def, and m_inData is sized from m_def, so
// m_def has to be initialised ahead of it.
ClassicNode::ClassicNode(Cfg* cfg, NodeDef def)
    : Expr(cfg, def.code(), nullptr, 0), m_def(std::move(def)),
      m_inData(static_cast<std::size_t>(m_def.numInData()), nullptr) {
    CG_ASSERT_AT("ondo/classicnode", cfg->isClassic());
    markClassic();
    Type* type = m_def.outType(0);
    setType(type != nullptr ? type : TypeFactory(cfg->ctx()).voidType());
}

ClassicNode::~ClassicNode() = default;

bool ClassicNode::isa(const CG_Obj* obj) {
    const Node* node = Node::cast(obj);
    return node != nullptr && node->isClassicNode();
}

bool ClassicNode::isExpr() const {
    return m_def.numOutData() > 0;
}

// The code is held by the definition and by the base node, so both change together; ports and
// links stay as they are.
void ClassicNode::redefine(OP::Code code) {
    m_def.m_code = code;
    setOp(code);
}

void ClassicNode::setDefOutType(int index, Type* type) {
    m_def.setOutType(index, type);
    if (index == 0) {
        setType(type);
    }
}

CG_Obj* ClassicNode::inDataClassic(int index) const {
    assertAt(index >= 0 && index < numInDataClassic(), "ondo/classicnode", __LINE__,
             "index >= 0 && index < numInDataClassic()");
    return m_inData[static_cast<std::size_t>(index)];
}

void ClassicNode::setInDataClassic(int index, CG_Obj* object) {
    assertAt(index >= 0 && index < numInDataClassic(), "ondo/classicnode", __LINE__,
             "index >= 0 && index < numInDataClassic()");
    CG_Obj*& slot = m_inData[static_cast<std::size_t>(index)];
    if (slot == object) {
        return;
    }
    if (Node* node = Node::cast(object)) {
        // Data links stay inside one classic graph.
        CG_ASSERT_AT("ondo/classicnode", node->isClassicNode() && node->cfg() == cfg());
        CG_ASSERT_AT("ondo/classicnode", node != static_cast<Node*>(this));
    }
    // A consumer that reads x on ports 0 and 1 has two entries in x's out links, {this, 0} and
    // {this, 1}. Changing port 0 erases just the first.
    if (ClassicNode* previous = ClassicNode::cast(slot)) {
        previous->removeOutLink(this, index);
    }
    slot = object;
    if (ClassicNode* producer = ClassicNode::cast(object)) {
        producer->m_outLinks.push_back({this, index});
    }
}

void ClassicNode::removeOutLink(ClassicNode* consumer, int port) {
    auto it = std::find_if(m_outLinks.begin(), m_outLinks.end(), [&](const ClassicOutLink& l) {
        return l.consumer == consumer && l.port == port;
    });
    if (it != m_outLinks.end()) {
        m_outLinks.erase(it);
    }
}

// The declared port type wins, and an undeclared one falls back to the type of the connected
// object. The node result type is a placeholder: if a classic node is connected, the type that
// node declares for its first output is returned instead.
Type* ClassicNode::inDataTypeClassic(int index) const {
    CG_Obj* object = inDataClassic(index);
    Type* type = m_def.inType(index);
    if (type != nullptr && cg_type_class(type) == CG_TYPE_CLASS_NODE_RESULT &&
        ClassicNode::isa(object)) {
        return objectType(object);
    }
    return type != nullptr ? type : objectType(object);
}

bool ClassicNode::takesAddressOf(int index) const {
    const Var* var = Var::cast(inDataClassic(index));
    // A read or an assignment uses the variable itself (readsThrough,
    // writesThrough); a pointer variable is passed as it is.
    if (var == nullptr || var->type() == nullptr || PointerType::isa(var->type()) ||
        op() == OP::DEREF || op() == OP::ASSIGN) {
        return false;
    }
    Type* port = m_def.inType(index);
    if (port == nullptr && (OP::isCast(op()) || op() == OP::STRIP)) {
        // A conversion without a declared source type converts what it gets:
        // to a pointer it gets the address.
        port = type();
    }
    return port != nullptr && PointerType::isa(port);
}

// For a pointer variable the result type decides. With p of type int*, a DEREF giving int reads
// what p points to, while one giving int* reads p itself. An input that is no variable counts as
// an address to read through.
bool ClassicNode::readsThrough() const {
    if (op() != OP::DEREF || numInDataClassic() < 1) {
        return false;
    }
    const Var* var = Var::cast(inDataClassic(0));
    return var == nullptr || (PointerType::isa(var->type()) && var->type() != type());
}

// Mirrors readsThrough for the destination on port 0: with p of type int*, an ASSIGN of type int
// stores where p points and one of type int* stores into p. An empty destination gives false.
bool ClassicNode::writesThrough() const {
    if (op() != OP::ASSIGN || numInDataClassic() < 1) {
        return false;
    }
    const CG_Obj* target = inDataClassic(0);
    const Var* var = Var::cast(target);
    if (var == nullptr) {
        return target != nullptr;
    }
    return PointerType::isa(var->type()) && var->type() != type();
}

// The index counts out links, not output ports. Erasing a link moves the later ones down by one,
// so an index does not survive rewiring.
CG_Obj* ClassicNode::outDataClassic(int index) const {
    assertAt(index >= 0 && index < numOutDataClassic(), "ondo/classicnode", __LINE__,
             "index >= 0 && index < numOutDataClassic()");
    return m_outLinks[static_cast<std::size_t>(index)].consumer;
}

ClassicEdge* ClassicNode::inEdge(int index) const {
    return index >= 0 && index < numInEdges() ? m_inEdges[static_cast<std::size_t>(index)]
                                              : nullptr;
}

ClassicEdge* ClassicNode::outEdge(int index) const {
    return index >= 0 && index < numOutEdges() ? m_outEdges[static_cast<std::size_t>(index)]
                                               : nullptr;
}

void ClassicNode::setSaturates(bool saturate) {
    if (saturate) {
        setFlags(CG_NODE_FLAG_SATURATE);
    } else {
        clearFlags(CG_NODE_FLAG_SATURATE);
    }
    // The flag and the overflow mode express the same choice and have to agree.
    setOverflowMode(saturate ? OVERFLOW_SATURATE : OVERFLOW_WRAP);
}

void ClassicNode::copyMathModesFrom(const ClassicNode& other) {
    setRndMode(other.rndMode());
    setSaturates(other.saturates());
    // The flag is cleared as well as set, so an earlier value on this node cannot linger.
    if (other.testFlags(CG_NODE_FLAG_CONTAINER)) {
        setFlags(CG_NODE_FLAG_CONTAINER);
    } else {
        clearFlags(CG_NODE_FLAG_CONTAINER);
    }
}

std::unique_ptr<Expr> ClassicNode::makeEmptyCopy() const {
    // Data links are no tree: a copy reads the same objects (off the chain).
    auto copy = std::make_unique<ClassicNode>(cfg(), m_def);
    for (int i = 0; i < numInDataClassic(); ++i) {
        // This also enters the copy in the out links of the classic nodes it reads, so their
        // consumer count grows.
        copy->setInDataClassic(i, inDataClassic(i));
    }
    return copy;
}

} // namespace CG

// Succeeds just when there is a single out link, since with two consumers the port would be
// ambiguous. On failure *dstPort is left untouched; a null dstPort turns the call into a plain
// test.
bool get_dest_port_from_out_obj(const CG_Obj* outObj, int* dstPort) {
    const CG::ClassicNode* node = CG::ClassicNode::cast(outObj);
    if (node == nullptr || node->numOutDataClassic() != 1) {
        return false;
    }
    if (dstPort != nullptr) {
        *dstPort = node->outLinks().front().port;
    }
    return true;
}

int cg_node_def_ninedges(const CG::Node* node) {
    const CG::ClassicNode* classic = CG::ClassicNode::cast(node);
    return classic != nullptr ? classic->numInEdges() : 0;
}

bool cg_node_is_classic(const CG_Obj* obj) {
    return CG::ClassicNode::isa(obj);
}

// The node result type has no kind of its own: it is an unknown type recognised by its name, and
// other types give 0.
int cg_type_class(const CG::Type* type) {
    const CG::UnknownType* unknown = CG::UnknownType::cast(type);
    return unknown != nullptr && unknown->name() != nullptr &&
                   std::strcmp(unknown->name(), CG::CG_NODE_RESULT_TYPE_NAME) == 0
               ? CG::CG_TYPE_CLASS_NODE_RESULT
               : 0;
}
