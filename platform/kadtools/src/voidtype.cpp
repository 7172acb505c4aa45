#include <kadtools/voidtype.h>

#include <kadtools/embeddedtypevisitor.h>

namespace EmbeddedTypeSystem {

VoidType::VoidType(bool complete) : Type(TypeKind::Void, complete) {}

bool VoidType::operator==(const Type& other) const {
    return commonEquals(other);
}

void VoidType::accept(EmbeddedTypeVisitor& visitor) const {
    visitor.visit(*this);
}

std::size_t VoidType::hash() const {
    return commonHash();
}

int VoidType::compare(const Type& other) const {
    return commonCompare(other);
}

bool VoidType::canBeConvertedTo(const Type& target) const {
    return target.isVoid();
}

void VoidType::addCheckSum(MD5CheckSumModEndian& md5) const {
    addCommonCheckSum(md5, "VoidType");
}

Type* VoidType::clone() const {
    return new VoidType(*this);
}

} // namespace EmbeddedTypeSystem
