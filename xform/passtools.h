// Helpers that the passes share: a profile record that closes on every way
// out, the walk over a scope's functions, a function renamed only for the
// duration of a lookup, and what follows a call when a lowering replaces it.
#pragma once

#include <ondo/const.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/prof.h>
#include <ondo/scope.h>

#include <ondo_vek/base/vekentry.h>

#include <initializer_list>

namespace CG {
namespace lowering {

// Opens a profile record when profiling is on; closes it when it ends.
class ScopedProfileRecord {
public:
    ScopedProfileRecord(const char* name, const char* sourcePath, int line)
        : m_on(Prof::ALL_PROFILES.isOn()) {
        if (m_on) {
            Prof::RecordStart(name, sourcePath, line, true);
        }
    }
    ~ScopedProfileRecord() {
        if (m_on) {
            Prof::RecordStop();
        }
    }
    ScopedProfileRecord(const ScopedProfileRecord&) = delete;
    ScopedProfileRecord& operator=(const ScopedProfileRecord&) = delete;

private:
    bool m_on;
};

// Visits the scope's functions in symbol order until a visit answers false.
// The next function is found before a visit: what a visit declares right
// after the current function is not visited.
template <class Visit> void visitScopeFunctions(const Scope* scope, Visit visit) {
    auto isFunction = [](const CG_Obj* symbol) {
        const Const* value = Const::cast(symbol);
        return value != nullptr && cg_const_is_function(value);
    };
    auto nextFunction = [&](const CG_Obj* after) {
        CG_Obj* symbol = after != nullptr ? scope->nextSymbol(after) : scope->firstSymbol();
        while (symbol != nullptr && !isFunction(symbol)) {
            symbol = scope->nextSymbol(symbol);
        }
        return symbol;
    };
    for (CG_Obj* symbol = nextFunction(nullptr); symbol != nullptr;) {
        CG_Obj* next = nextFunction(symbol);
        if (!visit(Fcn::cast(symbol))) {
            return;
        }
        symbol = next;
    }
}

// Remembers a function's name and gives it back when it ends, whatever the
// function was called in between.
class ScopedFcnName {
public:
    explicit ScopedFcnName(Fcn* fcn) : m_fcn(fcn), m_name(fcn->name()) {}
    // Names are interned: a name that is already the function's (the common
    // case) needs no rename.
    ScopedFcnName(Fcn* fcn, const char* temporaryName) : ScopedFcnName(fcn) {
        if (temporaryName != m_name || temporaryName == nullptr) {
            fcn->setName(temporaryName);
        }
    }
    ~ScopedFcnName() { restore(); }
    ScopedFcnName(const ScopedFcnName&) = delete;
    ScopedFcnName& operator=(const ScopedFcnName&) = delete;

    void restore() {
        if (m_fcn->name() != m_name || m_name == nullptr) {
            m_fcn->setName(m_name);
        }
    }

private:
    Fcn* m_fcn;
    const char* m_name;
};

// The place a call takes in the IR, to find what a lowering put there.
class CallPlace {
public:
    explicit CallPlace(AbstractCallExpr* call) : CallPlace(call, call->calleeFcnOrNull()) {}
    // With the call's callee already at hand.
    CallPlace(AbstractCallExpr* call, const Fcn* callee)
        : m_call(call), m_callee(callee), m_consumer(call->outData()),
          m_index(call->outDataDstIndex()) {}

    // Whether the lowering rewrote the call: it left its place, or it calls
    // another function now.
    bool rewritten() const { return !m_call->isLive() || m_call->calleeFcnOrNull() != m_callee; }
    // The expression now in the call's place (the call itself when it stayed).
    Expr* current() const {
        if (m_call->isLive() || m_consumer == nullptr) {
            return m_call;
        }
        return m_consumer->child(m_index);
    }

private:
    AbstractCallExpr* m_call;
    const Fcn* m_callee;
    Node* m_consumer;
    int m_index;
};

// Entries that name the call as their call site name its successor instead
// (null when the call just left the IR).
inline void moveCallSite(std::initializer_list<ZMK_CORE::VekEntry*> holders, const Expr* call,
                         Expr* successor) {
    for (ZMK_CORE::VekEntry* holder : holders) {
        if (holder != nullptr && holder->getCGExpr() == call) {
            holder->setCGExpr(successor);
        }
    }
}

} // namespace lowering
} // namespace CG
