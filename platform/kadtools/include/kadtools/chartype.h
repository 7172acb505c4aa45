// A character scalar with its word length and signedness (0 unsigned,
// 1 signed, 2 unspecified).
#pragma once

#include <kadtools/type.h>

namespace EmbeddedTypeSystem {

class CharType : public Type {
public:
    // A word length below 1 or a signedness outside 0..2 throws
    // std::invalid_argument.
    CharType(int wordLength, int signedness, bool complete = true);
    // A signed 8-bit character.
    explicit CharType(bool complete = true);
    CharType(const CharType& other) = default;
    CharType& operator=(const CharType& other) = default;

    int getWordLength() const { return m_wordLength; }
    void setWordLength(int wordLength);
    int getSignedness() const { return m_signedness; }
    bool isSigned() const { return m_signedness == NumericTypeEnums::SIGNEDNESS_SIGNED; }
    void setSignedness(int signedness);

    int getWidth() const override { return m_wordLength; }
    bool isScalar() const override { return true; }
    bool isChar() const override { return true; }
    bool operator==(const Type& other) const override;
    void accept(EmbeddedTypeVisitor& visitor) const override;
    std::size_t hash() const override;
    int compare(const Type& other) const override;
    bool canBeConvertedTo(const Type& target) const override;
    // "CharType", flags, signedness, word length.
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    Type* clone() const override;

private:
    int m_wordLength;
    int m_signedness;
};

} // namespace EmbeddedTypeSystem
