#include <kadtools/pointertype.h>

#include "ordering.h"

#include <kadtools/embeddedtypevisitor.h>

namespace EmbeddedTypeSystem {

PointerType::PointerType(bool complete) : CompositeType(TypeKind::Pointer, nullptr, complete) {}

PointerType::PointerType(Type* baseType, bool complete)
    : CompositeType(TypeKind::Pointer, baseType, complete) {}

void PointerType::accept(EmbeddedTypeVisitor& visitor) const {
    visitor.visit(*this);
}

bool PointerType::canBeConvertedTo(const Type& target) const {
    if (!target.isPointer()) {
        return false;
    }
    const Type* from = getBaseType();
    const Type* to = static_cast<const PointerType&>(target).getBaseType();
    if (from == nullptr || to == nullptr || from->isVoid() || to->isVoid()) {
        return true;
    }
    return *from == *to;
}

void PointerType::addCheckSum(MD5CheckSumModEndian& md5) const {
    addCommonCheckSum(md5, "PointerType");
    addBaseCheckSum(md5);
}

Type* PointerType::clone() const {
    return new PointerType(*this);
}

} // namespace EmbeddedTypeSystem
