// Classifies a type as a plain C data type, the check that C entries and
// block entries apply to their implementation and work-vector types.
// After a type has accepted the visitor:
// - isCDataType(): the type can be written in plain C;
// - hasFixedPoint(): a fixed-point number (other than an integer) is why
//   it cannot;
// - hasNonStandardWordLength(): an integer of a width other than 8, 16, 32
//   or 64 bits is why it cannot.
// Rules: char and void are C types. A number is one when it is floating
// point or boolean, or an integer (class 0, slope exactly 1, bias 0) of a
// standard width. Pointers, matrices and complex types are judged by their
// base type; a pointer without base is a C type, a matrix or complex type
// without base is not. A structure is one when every element is, checked
// in order and stopping at the first that is not (an empty structure is);
// it reports the two reasons of the elements it checked.
#pragma once

#include <kadtools/embeddedtypevisitor.h>

namespace EmbeddedTypeSystem {

class Type;

class CDataTypeVisitor : public EmbeddedTypeVisitor {
public:
    CDataTypeVisitor() = default;

    bool isCDataType() const { return m_isCDataType; }
    bool hasFixedPoint() const { return m_hasFixedPoint; }
    bool hasNonStandardWordLength() const { return m_hasNonStandardWordLength; }

    void visit(const StructType& type) override;
    void visit(const PointerType& type) override;
    void visit(const MatrixType& type) override;
    void visit(const ComplexType& type) override;
    void visit(const CharType& type) override;
    void visit(const VoidType& type) override;
    void visit(const NumericType& type) override;

private:
    void setResult(bool isCDataType);
    void visitBase(const Type* baseType, bool missingBaseIsCDataType);

    bool m_isCDataType = false;
    bool m_hasFixedPoint = false;
    bool m_hasNonStandardWordLength = false;
};

} // namespace EmbeddedTypeSystem
