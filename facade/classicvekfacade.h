// The facade through which the passes over a graph of the classic
// node-and-edge form replace operation nodes, sum blocks and named calls by
// calls of the replacement tables' implementations.
//
// A pass builds one facade on its stack for one graph. Copies of a facade
// share its working state (the graph, the pool, the non-replaceable set, the
// current function, the control and the variables made for constant
// arguments); the last copy to go releases it.
#pragma once

#include <ondo/array.h>
#include <ondo/cgobj.h>
#include <ondo/mathmodes.h>
#include <ondo/opcodes.h>
#include <tv_types/fxpdatatypeprop.h>
#include <tv_types/fxpmodes.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct CG_Ctx;
class MemPool;

namespace ZMK_CORE {
class VekControl;
class VekEntry;
} // namespace ZMK_CORE

namespace CG {

class Cfg;
class ClassicNode;
class Const;
class Expr;
class Fcn;
class Node;
class Type;
class Var;

class ClassicVekFacade {
public:
    using TypeList = Array<Type*>;
    // Data objects: constants, variables or operation nodes.
    using ObjList = std::vector<CG_Obj*>;
    // The variables made for constant arguments passed by pointer, by
    // (name, type); one facade's and one graph's.
    using ConstVarCache = std::map<std::pair<std::string, const Type*>, Var*>;

    // What a sum block computes its result in.
    struct Accumulator {
        Type* type = nullptr;
        fxpModeRounding_tag rounding = FXP_ROUND_FLOOR;
        OverflowMode overflow = OVERFLOW_WRAP;
    };

    // A null pool takes the graph context's own pool.
    ClassicVekFacade(Cfg* aCfg, MemPool* pool);
    ClassicVekFacade(const ClassicVekFacade&) = default;
    ClassicVekFacade& operator=(const ClassicVekFacade&) = default;
    virtual ~ClassicVekFacade();

    virtual CG_Ctx* getCGCtx() const;
    // Whether the tables may replace nodes of the code (false without a
    // control, and for every code without a replacement rule).
    static bool opIsReplaceable(CG_Ctx* aCtx, OP::Code op);
    virtual bool opIsReplaceable(OP::Code op) const;
    // Marks the arithmetic below submatrices as never replaceable.
    virtual void computeSetOfNonReplacableOperationNodes();
    // Replaces the operation node by a call of the matching entry's
    // implementation; temporaries go to the function's local scope.
    virtual bool replaceOp(Node* node, OP::Code op, Const* fcn);
    // The call of the entry that implements the named function on the types;
    // inData lists the inputs, then the work data. Null on a miss.
    virtual Node* getFcnReplacementNode(const char* name, TypeList* inTypes, TypeList* dworkTypes,
                                        ObjList* inData, TypeList* outTypes, int* outputIndex,
                                        CG_Obj* outObj);
    virtual bool opReplacementExists(OP::Code op, TypeList* inTypes, TypeList* outTypes,
                                     fxpModeRounding_tag rounding, OverflowMode overflow);
    virtual bool isCoreVekFacade() const { return false; }

    Cfg* cfg() const;
    MemPool* pool() const;
    ZMK_CORE::VekControl* getVekControl() const;
    // The function whose local scope takes temporaries.
    Fcn* currentFunction() const;
    // Whether the node is in the non-replaceable set.
    bool isNonReplaceable(const Node* node) const;
    const ConstVarCache& constVarCache() const;

    // --- Sum blocks ------------------------------------------------------------------
    // The entry that implements the sum block, or null.
    ZMK_CORE::VekEntry* getSumBlkReplEntry(bool isAdd, TypeList* inTypes, Type* accumType,
                                           TypeList* outTypes, fxpModeRounding_tag rounding,
                                           OverflowMode overflow, ObjList* inData, CG_Obj* outObj);
    // The replacement of the sum block; the last node built, or null.
    Node* getSumBlkReplacementNode(bool isAdd, TypeList* inTypes, ObjList* inData, Type* accumType,
                                   TypeList* outTypes, fxpModeRounding_tag rounding,
                                   OverflowMode overflow, int* outputIndex, CG_Obj* outObj);
    Node* getSumBlkReplacementNode(bool isAdd, ZMK_CORE::VekEntry& entry, TypeList* inTypes,
                                   ObjList* inData, TypeList* outTypes, int* outputIndex,
                                   CG_Obj* outObj);
    // The call-site expression of a sum block for hit and miss records; it is
    // never inserted.
    Expr* createSumBlkExpr(bool isAdd, ObjList* inData, CG_Obj* outObj);

    // --- Building replacements (classicvekfacadecalls.cpp) ----------------------------
    // The call of the entry with its arguments wired from the input data and
    // its output delivered to the output object; the last node appended.
    Node* buildReplacementNode(ZMK_CORE::VekEntry* entry, TypeList* inTypes, ObjList* inData,
                               TypeList* outTypes, int* outputIndex, CG_Obj* outObj,
                               const Accumulator* accumulator);
    // A new function of the implementation scope for the entry's C
    // implementation; null for a customization.
    Fcn* createImplementationFcn(ZMK_CORE::VekEntry* entry);
    // Wires the call's arguments; the index of the call input that takes the
    // output (-1: the return value). removeReads: a read given up for the
    // address it reads is bypassed and marked.
    int wireArguments(ZMK_CORE::VekEntry* entry, ClassicNode* call, ObjList* inData,
                      TypeList* inTypes, ClassicNode* insertionPoint, bool removeReads);
    // The object to pass for a constant implementation argument, or null.
    CG_Obj* makeConstantArgument(ZMK_CORE::VekEntry* entry, int implArgIndex,
                                 ClassicNode* insertionPoint);
    // "destination = source" with the value converted from the source type to
    // the destination type; readThrough reads the value a pointer source
    // points to; the conversion casts take the math modes of `modes`. Every
    // node goes before the insertion point (or is appended); the assignment.
    ClassicNode* assignConverted(Type* lhsType, Type* rhsType, CG_Obj* destination, CG_Obj* source,
                                 bool readThrough, const ClassicNode* modes,
                                 ClassicNode** reinterpretation, ClassicNode* insertionPoint);
    // Converts input k of the node from one type to the other (a cast, and a
    // reinterpretation for non-integral fixed point) on the node's edge.
    void insertConversion(ClassicNode* node, int k, Type* from, Type* to);
    // Reroutes the replaced node's output, delivered through implementation
    // argument outputIndex - 1, to its consumer; the assignment that became
    // redundant, or null.
    ClassicNode* remapOutputToInput(ClassicNode* replaced, ClassicNode* call, ClassicNode* consumer,
                                    Type* dataType, Type* toPointerType, int outputIndex,
                                    int consumerPort, bool inOut, ZMK_CORE::VekEntry* entry,
                                    Type* castFrom, Type* castTo, fxpModeRounding_tag rounding);

    void increaseUsageCount(ZMK_CORE::VekEntry* entry);
    const char* getCurrentHWDevice() const;

private:
    struct State;

    ConstVarCache& constVars();
    // The IR type of each implementation argument.
    std::vector<Type*> implArgTypes(ZMK_CORE::VekEntry* entry) const;
    bool isInOutArg(ZMK_CORE::VekEntry* entry, int implIndex) const;
    // Appends the call (unless it stands already) and what turns its result
    // into the expected type; the
    // last node appended.
    ClassicNode* deliverReturnValue(ZMK_CORE::VekEntry* entry, ClassicNode* call, Type* expected);
    void setCurrentFunction(Fcn* fcn);
    bool replaceNode(ClassicNode* node, OP::Code op, const fxpDataTypeProp* candidate);
    ZMK_CORE::VekEntry* createOperatorQuery(OP::Code op, TypeList* inTypes, TypeList* outTypes,
                                            fxpModeRounding_tag rounding, OverflowMode overflow);
    // A local variable "tempVar" of the type in the current function.
    Var* tempVar(Type* type);
    // Places a new node before the insertion point, or appends it.
    void place(ClassicNode* node, ClassicNode* insertionPoint);
    void append(ClassicNode* node);

    std::shared_ptr<State> m_state;
    CG_Ctx* m_ctx;
};

} // namespace CG
