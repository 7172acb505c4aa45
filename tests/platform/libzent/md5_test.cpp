/*
 * Checks the life of an MD5 record: it begins as ZENT_MD5_RECORD_INIT, is started by zent_md5Init
 * or zent_md5InitSeeded, takes bytes through zent_md5Add and gives its digest in zent_md5Finish,
 * which makes it idle again. Digests are mostly compared as hex text with known values. Further
 * tests cover adding in pieces, seeding, restarting, discarding, and calls made out of order or
 * with null arguments.
 */
#include <libzent/md5.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Writes the high half of each byte first: 0xd4 gives 0xd4 >> 4 = 13, 'd', then 0xd4 & 0x0f = 4,
// '4'. The 16 bytes become 32 lowercase characters.
std::string hex(const unsigned char* digest) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < ZENT_MD5_DIGEST_SIZE; ++i) {
        text.push_back(digits[digest[i] >> 4]);
        text.push_back(digits[digest[i] & 0x0f]);
    }
    return text;
}

std::string digestOf(const std::string& message) {
    zent_md5ChecksumRec record = ZENT_MD5_RECORD_INIT;
    // The EXPECT forms are required here: a fatal ASSERT returns without a value, which does not
    // compile in a function returning a string.
    EXPECT_EQ(zent_md5Init(&record), ZENT_OK);
    EXPECT_EQ(zent_md5Add(&record, message.data(), message.size()), ZENT_OK);
    unsigned char digest[ZENT_MD5_DIGEST_SIZE];
    EXPECT_EQ(zent_md5Finish(&record, digest), ZENT_OK);
    // Finishing must leave the context pointer null, the same state that discarding leaves.
    EXPECT_EQ(record.m_context, nullptr);
    return hex(digest);
}

struct Rfc1321Case {
    const char* message;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const Rfc1321Case kRfc1321Cases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(ZentMd5, Rfc1321TestSuite) {
    for (const Rfc1321Case& c : kRfc1321Cases) {
        EXPECT_EQ(digestOf(c.message), c.digest) << "message \"" << c.message << "\"";
    }
}

TEST(ZentMd5, PiecewiseAddsGiveTheDigestOfTheWhole) {
    const std::string message = "message digest";
    zent_md5ChecksumRec record = ZENT_MD5_RECORD_INIT;
    ASSERT_EQ(zent_md5Init(&record), ZENT_OK);
    // One byte at a time, so the digest must not depend on how the message is split into calls.
    for (char c : message) {
        ASSERT_EQ(zent_md5Add(&record, &c, 1), ZENT_OK);
    }
    // Null data is accepted when the size is 0 and must leave the digest unchanged.
    ASSERT_EQ(zent_md5Add(&record, nullptr, 0), ZENT_OK);
    unsigned char digest[ZENT_MD5_DIGEST_SIZE];
    ASSERT_EQ(zent_md5Finish(&record, digest), ZENT_OK);
    EXPECT_EQ(hex(digest), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(ZentMd5, ZeroSeedIsSixteenZeroBytesAddedFirst) {
    zent_md5ChecksumRec record = ZENT_MD5_RECORD_INIT;
    // A null seed must act like an explicit seed of zeros; the second half of the test repeats the
    // digest with such a seed.
    ASSERT_EQ(zent_md5InitSeeded(&record, nullptr), ZENT_OK);
    ASSERT_EQ(zent_md5Add(&record, "abc", 3), ZENT_OK);
    unsigned char digest[ZENT_MD5_DIGEST_SIZE];
    ASSERT_EQ(zent_md5Finish(&record, digest), ZENT_OK);
    EXPECT_EQ(hex(digest), "522ec739ca637ec5708208ce08ad65e2");

    const unsigned char zeros[ZENT_MD5_SEED_SIZE] = {};
    // The record was finished above, so it can be started again without going back to the
    // initializer.
    ASSERT_EQ(zent_md5InitSeeded(&record, zeros), ZENT_OK);
    ASSERT_EQ(zent_md5Add(&record, "abc", 3), ZENT_OK);
    unsigned char again[ZENT_MD5_DIGEST_SIZE];
    ASSERT_EQ(zent_md5Finish(&record, again), ZENT_OK);
    EXPECT_EQ(std::memcmp(digest, again, sizeof digest), 0);
}

TEST(ZentMd5, RestartDropsWhatWasAdded) {
    zent_md5ChecksumRec record = ZENT_MD5_RECORD_INIT;
    ASSERT_EQ(zent_md5Init(&record), ZENT_OK);
    ASSERT_EQ(zent_md5Add(&record, "junk", 4), ZENT_OK);
    // Starting an already started record begins afresh: "junk" must not count, and the digest is
    // that of "abc" alone.
    ASSERT_EQ(zent_md5Init(&record), ZENT_OK);
    ASSERT_EQ(zent_md5Add(&record, "abc", 3), ZENT_OK);
    unsigned char digest[ZENT_MD5_DIGEST_SIZE];
    ASSERT_EQ(zent_md5Finish(&record, digest), ZENT_OK);
    EXPECT_EQ(hex(digest), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(ZentMd5, MisuseIsReportedNotUndefined) {
    unsigned char digest[ZENT_MD5_DIGEST_SIZE];
    zent_md5ChecksumRec idle = ZENT_MD5_RECORD_INIT;
    EXPECT_EQ(zent_md5Add(&idle, "a", 1), ZENT_NOT_STARTED);
    EXPECT_EQ(zent_md5Finish(&idle, digest), ZENT_NOT_STARTED);
    // Neither call returns a status to check; an idle record and a null one must simply be
    // accepted.
    zent_md5Discard(&idle);
    zent_md5Discard(nullptr);

    EXPECT_EQ(zent_md5Init(nullptr), ZENT_INVALID_ARGUMENT);
    EXPECT_EQ(zent_md5Add(nullptr, "a", 1), ZENT_INVALID_ARGUMENT);

    zent_md5ChecksumRec record = ZENT_MD5_RECORD_INIT;
    ASSERT_EQ(zent_md5Init(&record), ZENT_OK);
    // Unlike an empty add, null data with a nonzero size is refused.
    EXPECT_EQ(zent_md5Add(&record, nullptr, 1), ZENT_INVALID_ARGUMENT);
    // The refused call must leave the record started, because the next one finishes it
    // successfully.
    EXPECT_EQ(zent_md5Finish(&record, nullptr), ZENT_INVALID_ARGUMENT);
    ASSERT_EQ(zent_md5Finish(&record, digest), ZENT_OK);
    // A finished record is idle again.
    EXPECT_EQ(zent_md5Add(&record, "a", 1), ZENT_NOT_STARTED);
}

TEST(ZentMd5, DiscardReleasesAStartedRecord) {
    zent_md5ChecksumRec record = ZENT_MD5_RECORD_INIT;
    ASSERT_EQ(zent_md5Init(&record), ZENT_OK);
    ASSERT_EQ(zent_md5Add(&record, "abc", 3), ZENT_OK);
    // Ends a started record without asking for a digest.
    zent_md5Discard(&record);
    EXPECT_EQ(record.m_context, nullptr);
}

} // namespace
