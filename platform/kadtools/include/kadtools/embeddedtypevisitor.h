// The visitor of the embedded type model: one visit per kind, chosen by the
// visited type's accept(). Printers and classifiers of types derive from it.
#pragma once

namespace EmbeddedTypeSystem {

class StructType;
class PointerType;
class MatrixType;
class ComplexType;
class CharType;
class VoidType;
class NumericType;

class EmbeddedTypeVisitor {
public:
    virtual ~EmbeddedTypeVisitor();

    virtual void visit(const StructType& type) = 0;
    virtual void visit(const PointerType& type) = 0;
    virtual void visit(const MatrixType& type) = 0;
    virtual void visit(const ComplexType& type) = 0;
    virtual void visit(const CharType& type) = 0;
    virtual void visit(const VoidType& type) = 0;
    virtual void visit(const NumericType& type) = 0;

protected:
    EmbeddedTypeVisitor() = default;
    EmbeddedTypeVisitor(const EmbeddedTypeVisitor&) = default;
    EmbeddedTypeVisitor& operator=(const EmbeddedTypeVisitor&) = default;
};

} // namespace EmbeddedTypeSystem
