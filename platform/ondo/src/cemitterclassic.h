// The C emitter writes a function whose body is a classic graph through a
// core-form image of it: a function of the same name, inputs, outputs and
// locals whose body has one statement per node of the chain, in chain order.
// A node with a value becomes a local ("n<k>") assigned where the node
// stands, so that every node reads its inputs at its place, as the classic
// form says; the modes of a node go with its expression.
#pragma once

#include <memory>

namespace CG {

class Fcn;
class Scope;

class ClassicCoreImage {
public:
    // CEmitterError for a graph C cannot hold (a value read before its node
    // ran, an operation without a C form).
    explicit ClassicCoreImage(const Fcn* fcn);
    ~ClassicCoreImage();
    ClassicCoreImage(const ClassicCoreImage&) = delete;
    ClassicCoreImage& operator=(const ClassicCoreImage&) = delete;

    const Fcn* fcn() const { return m_image; }

private:
    std::unique_ptr<Scope> m_scope;
    Fcn* m_image = nullptr;
};

} // namespace CG
