/*
 * Describes the matrix argument to scripts: base type, accepted dimension range, slope and bias
 * checks, and a lookup of a single dimension.
 */
#include "bindings/vekargmatrixcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgMatrixCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Matrix = VekArgMatrix;
    // The cast on setDimRange picks the overload that takes a const qvArray*, since a template
    // cannot deduce its type from an overloaded name. The script method getNthDimension calls
    // getDim. Unlike the pointer binding, there is no form with a name alone or with a name and
    // kind.
    members(builder)
        .superclass()
        .property("BaseTypeIsUnsizedInt", &Matrix::getBaseIsUnsizedInt,
                  &Matrix::setBaseIsUnsizedIntProp)
        .property("BaseTypeIsUnsizedLong", &Matrix::getBaseIsUnsizedLong,
                  &Matrix::setBaseIsUnsizedLongProp)
        .property("BaseTypeIsUnsizedLongLong", &Matrix::getBaseIsUnsizedLongLong,
                  &Matrix::setBaseIsUnsizedLongLongProp)
        .property("BaseTypeMode", &Matrix::getBaseTypeMode, &Matrix::setBaseTypeMode,
                  PropertyAttribute::Hidden)
        .property("DimRange", &Matrix::getDimRangeProp,
                  static_cast<void (Matrix::*)(const qvArray*)>(&Matrix::setDimRange))
        .property("CheckSlope", &Matrix::getCheckSlope, &Matrix::setCheckSlope)
        .property("CheckBias", &Matrix::getCheckBias, &Matrix::setCheckBias)
        .method("getNthDimension", &Matrix::getDim, ivra::factory::Sealed)
        // A script gives the name, the kind and the element type, or nothing.
        .constructor<>()
        .constructor<const char*, Argument::IOType, const char*>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgMatrixCOS);

} // namespace ZMK_CORE
