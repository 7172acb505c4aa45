#include <kadtools/cdatatypevisitor.h>

#include <kadtools/chartype.h>
#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>

namespace EmbeddedTypeSystem {

// Every visit decides all three flags, so one visitor can judge several
// types in turn.
void CDataTypeVisitor::setResult(bool isCDataType) {
    m_isCDataType = isCDataType;
    m_hasFixedPoint = false;
    m_hasNonStandardWordLength = false;
}

void CDataTypeVisitor::visitBase(const Type* baseType, bool missingBaseIsCDataType) {
    if (baseType == nullptr) {
        setResult(missingBaseIsCDataType);
        return;
    }
    baseType->accept(*this);
}

void CDataTypeVisitor::visit(const StructType& type) {
    bool hasFixedPoint = false;
    bool hasNonStandardWordLength = false;
    setResult(true);
    for (int index = 0; index < type.getNumElements() && m_isCDataType; ++index) {
        type.getElementAt(index)->getType()->accept(*this);
        hasFixedPoint = hasFixedPoint || m_hasFixedPoint;
        hasNonStandardWordLength = hasNonStandardWordLength || m_hasNonStandardWordLength;
    }
    m_hasFixedPoint = hasFixedPoint;
    m_hasNonStandardWordLength = hasNonStandardWordLength;
}

void CDataTypeVisitor::visit(const PointerType& type) {
    visitBase(type.getBaseType(), true);
}

void CDataTypeVisitor::visit(const MatrixType& type) {
    visitBase(type.getBaseType(), false);
}

void CDataTypeVisitor::visit(const ComplexType& type) {
    visitBase(type.getBaseType(), false);
}

void CDataTypeVisitor::visit(const CharType&) {
    setResult(true);
}

void CDataTypeVisitor::visit(const VoidType&) {
    setResult(true);
}

void CDataTypeVisitor::visit(const NumericType& type) {
    setResult(false);
    if (type.isFloat() || type.getDataType() == NumericType::DATATYPE_BOOLEAN) {
        m_isCDataType = true;
        return;
    }
    if (type.getDataType() != NumericType::DATATYPE_FIXED_POINT) {
        return;
    }
    if (type.getSlope() == 1.0 && type.getBias() == 0.0) {
        const int wordLength = type.getWordLength();
        const bool standard =
            wordLength == 8 || wordLength == 16 || wordLength == 32 || wordLength == 64;
        m_isCDataType = standard;
        m_hasNonStandardWordLength = !standard;
    } else {
        m_hasFixedPoint = true;
    }
}

} // namespace EmbeddedTypeSystem
