#include "vek_utils/veksymbolicsizecopyvisitor.h"

namespace CG {

VekSymbolicSizeCopyVisitor::VekSymbolicSizeCopyVisitor(CG_Ctx* target)
    : SymbolicSizeCopyVisitor(target) {}

VekSymbolicSizeCopyVisitor::~VekSymbolicSizeCopyVisitor() = default;

void VekSymbolicSizeCopyVisitor::visitSize64(const Size64& size) {
    stack().push_back(targetFactory().size64(size.value()));
}

void VekSymbolicSizeCopyVisitor::visitIdSize(const Size64& size) {
    // The factory keeps the identifier in the target context's strings.
    stack().push_back(targetFactory().idSize(size.identifier()));
}

} // namespace CG
