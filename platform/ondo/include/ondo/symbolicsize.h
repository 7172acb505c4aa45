// Visitors over the sizes of matrix dimensions, and the copy of sizes into
// another context (whose strings must hold the identifiers of symbolic sizes).
#pragma once

#include <ondo/size64.h>

#include <deque>

struct CG_Ctx;

namespace CG {

// Makes sizes of one context.
class SymbolicSizeFactory {
public:
    explicit SymbolicSizeFactory(CG_Ctx* ctx) : m_ctx(ctx) {}
    Size64 size64(std::uint64_t value) const { return Size64(value); }
    // The identifier is copied into the context's strings.
    Size64 idSize(const char* identifier) const;
    CG_Ctx* ctx() const { return m_ctx; }

private:
    CG_Ctx* m_ctx;
};

class SymbolicSizeVisitor {
public:
    virtual ~SymbolicSizeVisitor() = default;
    // Dispatches on the kind of size.
    virtual void visit(const Size64& size);
    virtual void visitSize64(const Size64& size) = 0;
    virtual void visitIdSize(const Size64& size) = 0;
    virtual void visitUnknown(const Size64& size) = 0;
};

// Copies sizes into a target context: each visit pushes the copy, getCopy
// takes the last one.
class SymbolicSizeCopyVisitor : public SymbolicSizeVisitor {
public:
    explicit SymbolicSizeCopyVisitor(CG_Ctx* target) : m_factory(target) {}
    void visitSize64(const Size64& size) override;
    void visitIdSize(const Size64& size) override;
    void visitUnknown(const Size64& size) override;
    // The last copy; an empty stack is a broken invariant.
    Size64 getCopy();

protected:
    const SymbolicSizeFactory& targetFactory() const { return m_factory; }
    std::deque<Size64>& stack() { return m_stack; }

private:
    SymbolicSizeFactory m_factory;
    std::deque<Size64> m_stack;
};

} // namespace CG
