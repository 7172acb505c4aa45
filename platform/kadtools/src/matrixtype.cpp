#include <kadtools/matrixtype.h>

#include "ordering.h"

#include <kadtools/embeddedtypevisitor.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <utility>

namespace EmbeddedTypeSystem {

MatrixType::MatrixType(bool complete) : CompositeType(TypeKind::Matrix, nullptr, complete) {}

MatrixType::MatrixType(Type* baseType, std::vector<std::int64_t> dimensions, bool complete)
    : CompositeType(TypeKind::Matrix, baseType, complete) {
    setDimensions(std::move(dimensions));
}

std::int64_t MatrixType::getDimension(int index) const {
    if (index < 0 || index >= getNumDimensions()) {
        throw std::out_of_range("MatrixType: dimension " + std::to_string(index) +
                                " of a matrix with " + std::to_string(getNumDimensions()));
    }
    return m_dimensions[static_cast<std::size_t>(index)];
}

void MatrixType::setDimensions(std::vector<std::int64_t> dimensions) {
    for (std::int64_t size : dimensions) {
        if (size < kUnknownDimension) {
            throw std::invalid_argument("MatrixType: invalid size " + std::to_string(size));
        }
    }
    m_dimensions = std::move(dimensions);
}

std::int64_t MatrixType::getNumberOfElements() const {
    std::int64_t count = 1;
    for (std::int64_t size : m_dimensions) {
        if (size == kUnknownDimension) {
            return kUnknownDimension;
        }
        if (size != 0 && count > INT64_MAX / size) {
            return kUnknownDimension;
        }
        count *= size;
    }
    return count;
}

int MatrixType::getWidth() const {
    const std::int64_t count = getNumberOfElements();
    if (getBaseType() == nullptr || count == kUnknownDimension) {
        return 0;
    }
    const int baseWidth = getBaseType()->getWidth();
    if (baseWidth > 0 && count > INT_MAX / baseWidth) {
        return 0;
    }
    return static_cast<int>(count * baseWidth);
}

bool MatrixType::operator==(const Type& other) const {
    if (!commonEquals(other)) {
        return false;
    }
    const auto& that = static_cast<const MatrixType&>(other);
    return m_dimensions == that.m_dimensions && baseEquals(that);
}

void MatrixType::accept(EmbeddedTypeVisitor& visitor) const {
    visitor.visit(*this);
}

std::size_t MatrixType::hash() const {
    std::size_t seed = commonHash();
    detail::hashCombine(seed, m_dimensions.size());
    for (std::int64_t size : m_dimensions) {
        detail::hashCombine(seed, static_cast<std::size_t>(size));
    }
    detail::hashCombine(seed, baseHash());
    return seed;
}

int MatrixType::compare(const Type& other) const {
    if (int order = commonCompare(other)) {
        return order;
    }
    const auto& that = static_cast<const MatrixType&>(other);
    if (int order = detail::compareValues(m_dimensions.size(), that.m_dimensions.size())) {
        return order;
    }
    if (int order = detail::compareValues(m_dimensions, that.m_dimensions)) {
        return order;
    }
    return baseCompare(that);
}

bool MatrixType::canBeConvertedTo(const Type& target) const {
    if (!target.isMatrix()) {
        return false;
    }
    const auto& that = static_cast<const MatrixType&>(target);
    if (m_dimensions != that.m_dimensions) {
        return false;
    }
    const Type* from = getBaseType();
    const Type* to = that.getBaseType();
    return from != nullptr && to != nullptr && from->canBeConvertedTo(*to);
}

void MatrixType::addCheckSum(MD5CheckSumModEndian& md5) const {
    addCommonCheckSum(md5, "MatrixType");
    md5.addInt32(getNumDimensions());
    for (std::int64_t size : m_dimensions) {
        const auto bits = static_cast<std::uint64_t>(size);
        md5.addInt32(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
        md5.addInt32(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32)));
    }
    addBaseCheckSum(md5);
}

Type* MatrixType::clone() const {
    return new MatrixType(*this);
}

} // namespace EmbeddedTypeSystem
