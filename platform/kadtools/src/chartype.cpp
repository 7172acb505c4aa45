#include <kadtools/chartype.h>

#include "ordering.h"

#include <kadtools/embeddedtypevisitor.h>

#include <stdexcept>
#include <string>

namespace EmbeddedTypeSystem {

namespace {

void checkWordLength(int wordLength) {
    if (wordLength < 1) {
        throw std::invalid_argument("CharType: word length must be at least 1, not " +
                                    std::to_string(wordLength));
    }
}

void checkSignedness(int signedness) {
    if (signedness < NumericTypeEnums::SIGNEDNESS_UNSIGNED ||
        signedness > NumericTypeEnums::SIGNEDNESS_UNSPECIFIED) {
        throw std::invalid_argument("CharType: signedness must be 0, 1 or 2, not " +
                                    std::to_string(signedness));
    }
}

} // namespace

CharType::CharType(int wordLength, int signedness, bool complete)
    : Type(TypeKind::Char, complete), m_wordLength(wordLength), m_signedness(signedness) {
    checkWordLength(wordLength);
    checkSignedness(signedness);
}

CharType::CharType(bool complete) : CharType(8, NumericTypeEnums::SIGNEDNESS_SIGNED, complete) {}

void CharType::setWordLength(int wordLength) {
    checkWordLength(wordLength);
    m_wordLength = wordLength;
}

void CharType::setSignedness(int signedness) {
    checkSignedness(signedness);
    m_signedness = signedness;
}

bool CharType::operator==(const Type& other) const {
    if (!commonEquals(other)) {
        return false;
    }
    const auto& that = static_cast<const CharType&>(other);
    return m_wordLength == that.m_wordLength && m_signedness == that.m_signedness;
}

void CharType::accept(EmbeddedTypeVisitor& visitor) const {
    visitor.visit(*this);
}

std::size_t CharType::hash() const {
    std::size_t seed = commonHash();
    detail::hashCombine(seed, static_cast<std::size_t>(m_wordLength));
    detail::hashCombine(seed, static_cast<std::size_t>(m_signedness));
    return seed;
}

int CharType::compare(const Type& other) const {
    if (int order = commonCompare(other)) {
        return order;
    }
    const auto& that = static_cast<const CharType&>(other);
    if (int order = detail::compareValues(m_signedness, that.m_signedness)) {
        return order;
    }
    return detail::compareValues(m_wordLength, that.m_wordLength);
}

bool CharType::canBeConvertedTo(const Type& target) const {
    return target.isNumeric() || target.isChar() || target.isComplex();
}

void CharType::addCheckSum(MD5CheckSumModEndian& md5) const {
    addCommonCheckSum(md5, "CharType");
    md5.addInt32(m_signedness);
    md5.addInt32(m_wordLength);
}

Type* CharType::clone() const {
    return new CharType(*this);
}

} // namespace EmbeddedTypeSystem
