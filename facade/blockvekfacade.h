// The facade through which the host replaces a whole block of a block
// diagram by a block entry: it answers whether block keys are registered,
// looks the block entry up for a block query, records why a replacement
// failed, and generates the statements of one block method from the matched
// entry (derived data, parameter assignments and the calls of the entry's C
// implementations).
#pragma once

#include "facade/blockinstanceinfo.h"
#include "facade/corevekfacade.h"

#include <ondo/array.h>

#include <list>
#include <map>
#include <string>
#include <vector>

class CG_Obj;
class tvsvDiagnosticImpl;
class qvArray;

namespace ZMK_CORE {
class Argument;
class CImplementation;
class VekArg;
class VekEntry;
} // namespace ZMK_CORE

namespace CG {

class CallExpr;
class Const;
class Expr;
class Fcn;
class Node;
class NodeFactory;
class Scope;
class Stmt;
class Type;
class Var;

class BlockVekFacade : public CoreVekFacade {
public:
    using TypeArray = Array<Type*>;

    BlockVekFacade(CG_Ctx* aCtx, BlockInstanceInfo* info);
    // The core facade owns a pool; a copy would release it twice.
    BlockVekFacade(const BlockVekFacade&) = delete;
    BlockVekFacade& operator=(const BlockVekFacade&) = delete;
    ~BlockVekFacade() override;

    bool IsBlockKeyRegistered(const char* blockName) const;
    bool hasBlockReplacementEntry() const;
    // The block entry for the block's description, or null. An unregistered
    // name builds no query and leaves queryOut untouched; otherwise queryOut
    // (when given) receives the query, kept alive by the call-site cache.
    ZMK_CORE::VekEntry* doVekBlockLookup(const char* blockName,
                                         const std::map<std::string, qvArray*>& values,
                                         const std::map<std::string, bool>& flags,
                                         TypeArray& inTypes, TypeArray& outTypes,
                                         ZMK_CORE::VekEntry** queryOut);
    // The lookup of a query the caller holds; the caller's reference stays
    // the caller's. Looked up without counting a use.
    ZMK_CORE::VekEntry* doVekBlockLookup(ZMK_CORE::VekEntry* query);
    // Files the diagnostic's text as a BlockReplacementFailure of the entry at
    // the call-site entry under the block identifier ("Unknown" when empty);
    // nothing without a diagnostic, with miss tracing off or at the cap of
    // miss records.
    void addMissReason(ZMK_CORE::VekEntry* entry, ZMK_CORE::VekEntry* callSiteEntry,
                       std::string tvid, tvsvDiagnosticImpl* diagnostic) const;
    // `entry` must be a block entry.
    const std::vector<std::string>* getNonTunableParams(ZMK_CORE::VekEntry* entry) const;
    // The first value recorded for a key stays.
    void cacheBlockReplacement(void* key, void* value);
    Const* createConstFromQvArray(const qvArray* value, Scope* scope);

    // Appends the statements of the instance's block method (see the source).
    void generateBlockFunction(std::list<Node*>& statements);
    // Splits "lhs = rhs" with placeholders "<%name>": returns lhs without
    // blanks, leaves rhs in `expression` with the markers removed and appends
    // the placeholder names (without blanks) to `names` in order.
    static std::string parseExprForVars(std::string& expression, std::vector<std::string>& names);

private:
    using DWorkTypeMap = std::map<std::string, Type*>;
    using DerivedExprMap = std::map<Expr*, std::string>;
    using HandledMap = std::map<std::string, std::string>;
    using NodeVector = std::vector<Node*>;
    using IOTypes = Array<int>;

    CG_Ctx* ctx() const { return m_ctx; }
    MemPool* pool() const override { return m_pool; }

    // --- Generation of derived data (blockvekfacadegenerate.cpp) ---
    void createTransformedParamAssignment(std::list<Node*>& statements);
    void collectVarsForCImpl(const ZMK_CORE::CImplementation* impl, DWorkTypeMap& dwTypes,
                             DerivedExprMap& derivedExprs);
    void findAndResolveVarFromName(std::string dataName, Type* type, DerivedExprMap& derivedExprs);
    Type* resolveTypeFromVekArg(const ZMK_CORE::VekArg* arg);
    void resolveDerivedStructVar(Var* structVar, DerivedExprMap& derivedExprs);
    void sortDerivedVarWithDependencyLevel(Var* var);
    void queueDerived(int level, Expr* expr);
    void generateDerivedFunction(DerivedExprMap& derivedExprs, HandledMap& handled,
                                 std::list<Node*>& statements);
    void generatePersistVarsForStep(HandledMap& handled, std::list<Node*>& statements);
    void resolveDerivedArg(NodeVector& out, std::string dataName, Type* type, Expr* target);
    Node* createValueAssignment(const qvArray* value, Expr* target, std::string dataName,
                                Type* elementType);
    Node* createFcnCallNode(Fcn* fcn, Expr* target, Type* elementType, NodeVector& out);
    CallExpr* buildCallExprForDerivedFcn(Fcn* fcn, NodeVector& out);
    void releaseLevels();
    Var* newLocalVar(Type* type, const std::string& name);
    Const* constWithoutTypeFlags(Const* value);

    // --- Calls of the C implementations (blockvekfacadecalls.cpp) ---
    void generateFunctionForCImpl(const ZMK_CORE::CImplementation* impl, DWorkTypeMap& dwTypes,
                                  std::list<Node*>& statements);
    void collectVarForImplArg(const ZMK_CORE::Argument* arg, CG_Obj** object, int& ioType,
                              std::list<Node*>& statements);
    Node* createBufferCopy(CG_Obj* from, CG_Obj* to);
    CG_Obj* createStructFieldExpr(const ZMK_CORE::VekArg* arg, CG_Obj* argObject,
                                  CG_Obj* structVar);
    Node* createFcnCallNode(const ZMK_CORE::CImplementation* impl, Array<CG_Obj*>& objects,
                            IOTypes& ioTypes, DWorkTypeMap& dwTypes, CG_Obj* returnObject,
                            Type* returnType, Fcn** fcnOut, std::list<Node*>& statements);
    Fcn* buildFcnForCImpl(const ZMK_CORE::CImplementation* impl, DWorkTypeMap& dwTypes,
                          Type* returnType);
    CallExpr* buildCallExprForCImplFcn(const ZMK_CORE::CImplementation* impl, Fcn* fcn,
                                       Array<CG_Obj*>& objects, IOTypes& ioTypes,
                                       std::vector<Stmt*>& pre, std::vector<Stmt*>& post);
    // A converted copy of a static matrix for a pointer to another element
    // type, with the statements that fill it and copy it back.
    Expr* convertMatrixElements(CallExpr* call, int index, Expr* matrix, Type* toElement,
                                int ioType, std::vector<Stmt*>& pre, std::vector<Stmt*>& post);
    // Why the in-place buffer copies of the method's implementations cannot
    // be generated soundly; empty when they can.
    std::string checkBufferCopies(const std::vector<const ZMK_CORE::CImplementation*>& impls);
    static std::string bufferCopyProblem(const CG_Obj* from, const CG_Obj* to);

    // The variable behind a data object or an expression of the instance's
    // graph, or null.
    static Var* variableBehind(const CG_Obj* object);
    NodeFactory& nodes();
    void recordImplFcnEntry(Fcn* fcn);
    CG_Obj* dataObject(const std::string& name) const;

    BlockInstanceInfo* m_blockInfo;
    CG_Ctx* m_ctx;
    MemPool* m_pool;
    std::map<std::string, CG_Obj*> m_allData;
    std::map<int, std::vector<Expr*>*> m_derivedLevels;
    // The query of the latest lookup; generation files its failures there.
    ZMK_CORE::VekEntry* m_lastQuery = nullptr;
    std::unique_ptr<NodeFactory> m_nodes;
};

} // namespace CG
