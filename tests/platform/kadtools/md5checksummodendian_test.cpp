/*
 * Checks an MD5 digest that takes integers and doubles in a fixed little-endian byte order, so
 * that the result does not depend on the machine. Typed additions are compared with the digest of
 * the same bytes written out by hand, and whole digests with known hexadecimal texts. The rest
 * covers the life of the object: seeding, finishing, refusing bad calls and moving.
 */
#include <kadtools/md5checksummodendian.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The reference path: it feeds raw bytes through addn only, so byte order plays no part in the
// digest that typed additions are compared with.
std::string digestOfBytes(const Bytes& bytes) {
    MD5CheckSumModEndian md5;
    md5.addn(bytes.data(), bytes.size());
    return MD5CheckSumModEndian::toHex(md5.finish());
}

TEST(MD5CheckSumModEndian, RfcVectorThroughTheRecord) {
    MD5CheckSumModEndian md5;
    // The text is split into 8 and 6 bytes, since the digest must depend on the bytes and not on
    // how the calls divide them.
    md5.addn("message ", 8);
    md5.addn("digest", 6);
    EXPECT_EQ(MD5CheckSumModEndian::toHex(md5.finish()), "f96b697d7cb7938d525a2f31aaf161d0");
}

struct Int32Case {
    std::int32_t value;
    Bytes littleEndian;
};

// The lowest byte goes first: 0x12345678 is added as 78 56 34 12. Negative numbers use two's
// complement, so -1 is four ff bytes and the minimum ends in 80.
TEST(MD5CheckSumModEndian, Int32IsAddedLittleEndian) {
    const Int32Case cases[] = {
        {0, {0x00, 0x00, 0x00, 0x00}},
        {1, {0x01, 0x00, 0x00, 0x00}},
        {-1, {0xff, 0xff, 0xff, 0xff}},
        {0x12345678, {0x78, 0x56, 0x34, 0x12}},
        {std::numeric_limits<std::int32_t>::min(), {0x00, 0x00, 0x00, 0x80}},
    };
    for (const Int32Case& c : cases) {
        MD5CheckSumModEndian md5;
        md5.addInt32(c.value);
        EXPECT_EQ(MD5CheckSumModEndian::toHex(md5.finish()), digestOfBytes(c.littleEndian))
            << c.value;
    }
}

struct Real64Case {
    double value;
    Bytes littleEndian;
};

// 1.0 has the bit pattern 3ff0000000000000, so its bytes end in f0 3f. The pattern counts, not the
// value: 0.0 and -0.0 compare equal but differ in the last byte and so get different digests.
TEST(MD5CheckSumModEndian, Real64IsItsBitPatternLittleEndian) {
    const Real64Case cases[] = {
        {1.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x3f}},
        {-2.5, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xc0}},
        {0.1, {0x9a, 0x99, 0x99, 0x99, 0x99, 0x99, 0xb9, 0x3f}},
        {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {-0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
        {std::numeric_limits<double>::infinity(), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x7f}},
    };
    for (const Real64Case& c : cases) {
        MD5CheckSumModEndian md5;
        md5.addReal64(c.value);
        EXPECT_EQ(MD5CheckSumModEndian::toHex(md5.finish()), digestOfBytes(c.littleEndian))
            << c.value;
    }
}

TEST(MD5CheckSumModEndian, MixedFieldsKeepTheirOrder) {
    // The digest of the bytes 78 56 34 12 and 00 .. f0 3f, computed apart.
    MD5CheckSumModEndian md5;
    md5.addInt32(0x12345678);
    md5.addReal64(1.0);
    EXPECT_EQ(MD5CheckSumModEndian::toHex(md5.finish()), "0397546077ab1b4d679cf0dcffc0825e");
}

TEST(MD5CheckSumModEndian, ZeroSeedStartsWithSixteenZeroBytes) {
    MD5CheckSumModEndian seeded = MD5CheckSumModEndian::withZeroSeed();
    EXPECT_EQ(MD5CheckSumModEndian::toHex(seeded.finish()), "4ae71336e44bf9bf79d2752e234818a5");

    // Three ways to seed, byte by byte, by helper and by constructor, must lead to the same state
    // before "abc" is added.
    MD5CheckSumModEndian byteByByte;
    for (int i = 0; i < 16; ++i) {
        byteByByte.add(0);
    }
    byteByByte.addn("abc", 3);
    MD5CheckSumModEndian withHelper;
    withHelper.addZeroSeed();
    withHelper.addn("abc", 3);
    MD5CheckSumModEndian fromSeed(MD5CheckSumModEndian::Seed{});
    fromSeed.addn("abc", 3);
    const auto expected = byteByByte.finish();
    // The common result is also held against a fixed text, so three equal but wrong digests would
    // not pass.
    EXPECT_EQ(MD5CheckSumModEndian::toHex(expected), "522ec739ca637ec5708208ce08ad65e2");
    EXPECT_EQ(withHelper.finish(), expected);
    EXPECT_EQ(fromSeed.finish(), expected);
}

TEST(MD5CheckSumModEndian, FinishIsFinal) {
    MD5CheckSumModEndian md5;
    md5.addn("abc", 3);
    // A second finish returns the stored result, but adding anything after the first one is a
    // logic_error, because the padding has already been applied.
    const auto first = md5.finish();
    EXPECT_TRUE(md5.isFinished());
    EXPECT_EQ(md5.finish(), first);
    EXPECT_THROW(md5.addInt32(1), std::logic_error);
    EXPECT_THROW(md5.addn("x", 1), std::logic_error);
}

TEST(MD5CheckSumModEndian, NullDataNeedsSizeZero) {
    MD5CheckSumModEndian md5;
    md5.addn(nullptr, 0);
    // The refused call must add nothing: the digest below is the well-known one of empty input.
    EXPECT_THROW(md5.addn(nullptr, 3), std::invalid_argument);
    EXPECT_EQ(MD5CheckSumModEndian::toHex(md5.finish()), "d41d8cd98f00b204e9800998ecf8427e");
}

// The new object continues where the old one stopped: "ab" before the move and "c" after it give
// the digest of "abc". Move assignment likewise replaces the target's state, here with a seeded
// one. The moved-from object is not used again.
TEST(MD5CheckSumModEndian, MovingHandsOverTheRunningDigest) {
    MD5CheckSumModEndian first;
    first.addn("ab", 2);
    MD5CheckSumModEndian second(std::move(first));
    second.addn("c", 1);
    EXPECT_EQ(MD5CheckSumModEndian::toHex(second.finish()), "900150983cd24fb0d6963f7d28e17f72");
    MD5CheckSumModEndian third;
    third = MD5CheckSumModEndian::withZeroSeed();
    EXPECT_EQ(MD5CheckSumModEndian::toHex(third.finish()), "4ae71336e44bf9bf79d2752e234818a5");
}

} // namespace
