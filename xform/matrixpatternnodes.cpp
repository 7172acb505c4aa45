#include "xform/matrixpatternnodes.h"

#include <ondo/expr.h>
#include <ondo/type.h>
#include <ondo/typefactory.h>

namespace CG {
namespace matrix_pattern {

void unlinkNode(Expr* node) {
    Node* consumer = node->outData();
    int index = node->outDataDstIndex();
    Expr* input = node->inData(0);
    if (consumer != nullptr) {
        consumer->setChild(index, input);
    }
    node->markForDeletion();
}

void moveBelow(Expr* x, Expr* y) {
    Node* consumer = x->outData();
    int index = x->outDataDstIndex();
    Expr* below = y->inData(0);
    x->setInData(0, below);
    if (consumer != nullptr) {
        consumer->setChild(index, y);
    }
    y->setInData(0, x);
}

void updateNode(Expr* node) {
    Expr* input = node->numInData() > 0 ? node->inData(0) : nullptr;
    if (input == nullptr || input->type() == nullptr) {
        return;
    }
    if (node->op() == OP::COMPLEX_CONJUGATE) {
        node->setType(input->type());
        return;
    }
    const StaticMatrixType* from = StaticMatrixType::cast(input->type());
    if (node->op() != OP::MATRIX_TRANSPOSE || from == nullptr || from->numDims() != 2) {
        return;
    }
    const std::vector<Size64>& dims = from->dimensions();
    TypeFactory types(node->ctx());
    node->setType(types.staticMatrixType(from->base(), {dims[1], dims[0]}, from->isColumnMajor()));
}

} // namespace matrix_pattern
} // namespace CG
