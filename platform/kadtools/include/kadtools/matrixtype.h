// An array of a base (element) type with a list of dimensions. A size is
// a count of elements, or kUnknownDimension when it is not known (such as a
// symbolic size). Owns its base type (compositetype.h).
#pragma once

#include <kadtools/compositetype.h>

#include <cstdint>
#include <vector>

namespace EmbeddedTypeSystem {

class MatrixType : public CompositeType {
public:
    static constexpr std::int64_t kUnknownDimension = -1;

    // Without a base type and without dimensions.
    explicit MatrixType(bool complete = true);
    // Takes ownership of `baseType`.
    explicit MatrixType(Type* baseType, std::vector<std::int64_t> dimensions = {},
                        bool complete = true);
    MatrixType(const MatrixType& other) = default;
    MatrixType& operator=(const MatrixType& other) = default;

    int getNumDimensions() const { return static_cast<int>(m_dimensions.size()); }
    // The size of dimension `index` (from 0); an index outside the list
    // throws std::out_of_range.
    std::int64_t getDimension(int index) const;
    const std::vector<std::int64_t>& getDimensions() const { return m_dimensions; }
    // A size below kUnknownDimension throws std::invalid_argument.
    void setDimensions(std::vector<std::int64_t> dimensions);
    // The product of the sizes (1 without dimensions); kUnknownDimension
    // when a size is unknown.
    std::int64_t getNumberOfElements() const;

    // Elements times the base's width; 0 when either is unknown or too big.
    int getWidth() const override;
    bool isMatrix() const override { return true; }
    bool operator==(const Type& other) const override;
    void accept(EmbeddedTypeVisitor& visitor) const override;
    std::size_t hash() const override;
    // After the flags: the dimension list (shorter first, then size by
    // size), then the base type.
    int compare(const Type& other) const override;
    bool canBeConvertedTo(const Type& target) const override;
    // "MatrixType", flags, the number of dimensions and each size (as two
    // 32-bit halves, low first), then 1 and the base's checksum, or 0.
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    Type* clone() const override;

private:
    std::vector<std::int64_t> m_dimensions;
};

} // namespace EmbeddedTypeSystem
