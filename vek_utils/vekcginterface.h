// The code generator's target interface for data alignment: the host derives
// from it to answer which variables can be aligned and how types align, and
// the base keeps the state the library maintains across one module. The IR
// helpers ask it through this header; its own answers consult the control,
// so its source sits with the facade (facade/vekcginterface.cpp).
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class CG_Obj;

namespace CG {
class Const;
class Expr;
class Scope;
class Type;
class Var;
} // namespace CG

namespace ZMK_CORE {
class VekControl;
}

namespace ZMKCG {

class VekCGInterface {
public:
    enum CoderEnum : std::int32_t {};
    // Given by the host's canAlignVar; 0 when it gives none.
    enum BadAlignmentReason : std::int32_t {};

    struct BadAlignmentElem {
        std::int32_t alignment = 0;
        BadAlignmentReason reason = BadAlignmentReason(0);
    };
    using BadAlignmentList = std::vector<std::pair<CG::Var*, BadAlignmentElem>>;

    static constexpr int kTypeAlignmentEntries = 7;
    static constexpr int kCharEntry = 0;
    static constexpr int kSingleEntry = 5;
    static constexpr int kDoubleEntry = 6;

    VekCGInterface();
    VekCGInterface(const VekCGInterface& other);
    VekCGInterface& operator=(const VekCGInterface& other);

    virtual bool isStructFieldVar(CG::Var* var) = 0;
    virtual bool isLocalVar(CG::Var* var) = 0;
    virtual CG::Var* getVarForAlignment(CG::Var* var) = 0;
    virtual bool canAlignVar(CG::Var* var, int alignment, BadAlignmentReason* reason) = 0;
    virtual ~VekCGInterface();
    virtual int getBlockDWorkVarAlignment(CG::Var* var) const;
    virtual void cacheBlockDWorkVarAlignment(CG::Var* var, int alignment);
    virtual void verifyCoderReplacement(CG::Scope* scope);
    virtual bool hasGroundDataConnectorVar(CG::Expr* expr);
    virtual void resetHostState(CG::Scope* moduleScope) = 0;
    virtual void fillTypeAlignmentTable(CG::Type* type) = 0;

    void resetInterface(CG::Scope* moduleScope);
    void setModuleScope(CG::Scope* scope) { m_moduleScope = scope; }
    CG::Scope* getModuleScope() const { return m_moduleScope; }
    void setVekControl(ZMK_CORE::VekControl* control) { m_control = control; }
    ZMK_CORE::VekControl* getVekControl() const { return m_control; }
    CoderEnum getCoderEnumValue() const { return m_coderEnum; }
    BadAlignmentList& getVarsWithBadAlignment() { return m_badAlignmentList; }

    // In bytes; -1 when the type has none (structures, unsized integers).
    int getTypeAlignmentFromTable(CG::Type* type);
    int getVarNaturalAlignment(CG::Var* var);

    // Records the variable once, with the alignment it was refused.
    void addVar2BadAlignment(CG::Var* var, int alignment, BadAlignmentReason reason);

    // Whether the object must be hoisted into a temporary before its data can
    // get the alignment: a submatrix at a non-zero offset of elements aligned
    // below it, or a part of a complex structure aligned below it.
    bool needHoistToAlign(CG_Obj* object, int alignment);
    // Aligns the variable behind the expression when the host can, else
    // records it (once) as not alignable.
    void alignVar(CG::Expr& expression, int alignment);
    // A field that the expression accesses takes the variable's alignment in
    // its structure type.
    void propagateAlignmentFromVar2StructType(const CG::Var* var, CG::Expr* expression);
    // The expression under submatrices, dereferences, casts, strips, matrix
    // dimensions and reshapes.
    CG::Expr* getAddressableExpr(CG::Expr* expression);
    // Whether the expression can be passed as a function input, and through
    // which variable.
    static bool canBeFcnInput(CG::Expr* expression, CG::Var*& var, bool core);

    void collectNQExportedFcn(CG::Const* fcn) { m_exportedFcns.insert(fcn); }
    bool isFcnNQExportedFcn(CG::Const* fcn) const { return m_exportedFcns.count(fcn) != 0; }

protected:
    static int getByteSize4GivenBits(int bits);

    // The host's class fills these.
    std::vector<int>& typeAlignmentTable() { return m_typeAlignments; }
    void setTypeAlignmentTableFilled(bool filled) { m_tableFilled = filled; }
    void setCoderEnumValue(CoderEnum value) { m_coderEnum = value; }

private:
    int complexTypeAlignment(CG::Type* complexBase);

    CG::Scope* m_moduleScope = nullptr;
    std::vector<int> m_typeAlignments;
    bool m_tableFilled = false;
    CoderEnum m_coderEnum = CoderEnum(0);
    ZMK_CORE::VekControl* m_control = nullptr;
    std::set<CG::Var*> m_badAlignmentSet;
    BadAlignmentList m_badAlignmentList;
    std::set<CG::Const*> m_exportedFcns;
};

} // namespace ZMKCG
