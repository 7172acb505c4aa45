// Copies matrix sizes into the context that the replacement copies types
// into: numbers as they are, identifiers into that context's strings, so a
// copied type never points into an IR the host frees after a pass.
#pragma once

#include <ondo/symbolicsize.h>

struct CG_Ctx;

namespace CG {

class VekSymbolicSizeCopyVisitor : public SymbolicSizeCopyVisitor {
public:
    explicit VekSymbolicSizeCopyVisitor(CG_Ctx* target);
    ~VekSymbolicSizeCopyVisitor() override;

    void visitSize64(const Size64& size) override;
    void visitIdSize(const Size64& size) override;
};

} // namespace CG
