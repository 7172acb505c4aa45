#include <kadtools/complextype.h>

#include "ordering.h"

#include <kadtools/embeddedtypevisitor.h>

namespace EmbeddedTypeSystem {

ComplexType::ComplexType(bool complete) : CompositeType(TypeKind::Complex, nullptr, complete) {}

ComplexType::ComplexType(Type* baseType, bool complete)
    : CompositeType(TypeKind::Complex, baseType, complete) {}

int ComplexType::getWidth() const {
    return getBaseType() != nullptr ? 2 * getBaseType()->getWidth() : 0;
}

void ComplexType::accept(EmbeddedTypeVisitor& visitor) const {
    visitor.visit(*this);
}

bool ComplexType::canBeConvertedTo(const Type& target) const {
    if (!target.isComplex()) {
        return false;
    }
    const Type* from = getBaseType();
    const Type* to = static_cast<const ComplexType&>(target).getBaseType();
    return from != nullptr && to != nullptr && from->canBeConvertedTo(*to);
}

void ComplexType::addCheckSum(MD5CheckSumModEndian& md5) const {
    addCommonCheckSum(md5, "ComplexType");
    addBaseCheckSum(md5);
}

Type* ComplexType::clone() const {
    return new ComplexType(*this);
}

} // namespace EmbeddedTypeSystem
