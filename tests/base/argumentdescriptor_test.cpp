/*
 * Checks a reference-counted descriptor that carries a name and an alignment boundary and is tied
 * to a scripting peer. The fixture compares the count of live peers before and after each test, so
 * a reference that is not given back fails the test that kept it. Most tests hold the descriptor
 * in a `DescriptorRef`, which adopts the creator's reference and releases it when the test body
 * ends, ahead of `TearDown`. The checked property setter and the plain setter write the same
 * boundary but differ in what they refuse.
 */
#include "base/argumentdescriptor.h"

#include <ondo_vek/base/peerref.h>

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <kadtools/md5checksummodendian.h>
#include <tv_services/exception.h>

#include <gtest/gtest.h>

#include <string>

using ZMK_CORE::ArgumentDescriptor;

namespace {

using DescriptorRef = ZMK_CORE::PeerRef<ArgumentDescriptor>;

class ArgumentDescriptorTest : public ::testing::Test {
protected:
    void SetUp() override { m_instances = ivra::COSInterface::getLiveInstanceCount(); }
    void TearDown() override { EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances); }

private:
    long m_instances = 0;
};

TEST_F(ArgumentDescriptorTest, NewDescriptorHasNoBoundary) {
    DescriptorRef descriptor = DescriptorRef::adopt(new ArgumentDescriptor());
    EXPECT_EQ(descriptor->getName(), nullptr);
    EXPECT_EQ(descriptor->getAlignmentBoundary(), -1);
    ASSERT_NE(descriptor->getCOSI(), nullptr);
    EXPECT_STREQ(descriptor->getCOSI()->getClass()->getName(), "ZMK.ArgumentDescriptor");
    // `getBoundObject` yields an untyped pointer, so the descriptor is cast to compare addresses:
    // the peer must lead back to this very object.
    EXPECT_EQ(descriptor->getCOSI()->getBoundObject("ZMK.ArgumentDescriptor"),
              static_cast<void*>(descriptor.get()));
}

// Refused values cover each way to miss the rule: 0, 3 and 6 are no powers of two, 256 and
// 0x40000000 are but exceed 128, and -128 has only the magnitude of a valid value. The last one is
// the smallest int, written as a subtraction because its magnitude does not fit in an int literal.
TEST_F(ArgumentDescriptorTest, BoundaryPropertyTakesMinusOneOrAPowerOfTwoUpTo128) {
    struct Case {
        int value;
        bool stored;
    } const cases[] = {{-1, true},
                       {1, true},
                       {2, true},
                       {4, true},
                       {8, true},
                       {16, true},
                       {32, true},
                       {64, true},
                       {128, true},
                       {0, false},
                       {3, false},
                       {6, false},
                       {256, false},
                       {-2, false},
                       {-128, false},
                       {0x40000000, false},
                       {-0x7fffffff - 1, false}};
    for (const Case& c : cases) {
        DescriptorRef descriptor = DescriptorRef::adopt(new ArgumentDescriptor("d"));
        // Starting from 16 rather than the initial -1 lets the catch branch show that a refused
        // value leaves the earlier boundary in place.
        descriptor->setAlignmentBoundary(16);
        try {
            descriptor->setAlignmentBoundaryProp(c.value);
            EXPECT_TRUE(c.stored) << c.value << " was accepted";
            EXPECT_EQ(descriptor->getAlignmentBoundary(), c.value);
        } catch (const tvsvIException& e) {
            EXPECT_FALSE(c.stored) << c.value << " was refused";
            EXPECT_EQ(e.identifier(), "Ferrovane:vek:ArgDescInvalidAlignmentBoundary");
            ASSERT_EQ(e.arguments().size(), 1u);
            EXPECT_EQ(e.arguments()[0], tvsvMessageArgument(c.value));
            EXPECT_EQ(descriptor->getAlignmentBoundary(), 16) << "unchanged";
        }
    }
}

TEST_F(ArgumentDescriptorTest, PlainSetterStoresAnyValue) {
    DescriptorRef descriptor = DescriptorRef::adopt(new ArgumentDescriptor());
    descriptor->setAlignmentBoundary(3);
    EXPECT_EQ(descriptor->getAlignmentBoundary(), 3);
}

TEST_F(ArgumentDescriptorTest, NameIsBounded) {
    DescriptorRef descriptor = DescriptorRef::adopt(new ArgumentDescriptor("d"));
    EXPECT_STREQ(descriptor->getName(), "d");
    // A name of 1025 characters is neither cut short nor ignored: it replaces "d" with null, and a
    // later short name is stored again as usual.
    descriptor->setName(std::string(1025, 'x').c_str());
    EXPECT_EQ(descriptor->getName(), nullptr);
    descriptor->setName("e");
    EXPECT_STREQ(descriptor->getName(), "e");
}

TEST_F(ArgumentDescriptorTest, CopyHasItsOwnPeerAndTheSameFields) {
    DescriptorRef original = DescriptorRef::adopt(new ArgumentDescriptor("d"));
    original->setAlignmentBoundary(32);
    DescriptorRef copy = DescriptorRef::adopt(original->getCopy());
    EXPECT_STREQ(copy->getName(), "d");
    // On `const char*` this compares addresses, so together with the text check above it shows
    // that the copy has a name buffer of its own.
    EXPECT_NE(copy->getName(), original->getName());
    EXPECT_EQ(copy->getAlignmentBoundary(), 32);
    EXPECT_NE(copy->getCOSI(), original->getCOSI());
}

TEST_F(ArgumentDescriptorTest, SerializeWritesTheBoundary) {
    struct Case {
        int boundary;
        const char* text;
    } const cases[] = {
        {-1, "des = ZMK.ArgumentDescriptor;\ndes.AlignmentBoundary = -1;\n"},
        {64, "des = ZMK.ArgumentDescriptor;\ndes.AlignmentBoundary = 64;\n"},
    };
    for (const Case& c : cases) {
        DescriptorRef descriptor = DescriptorRef::adopt(new ArgumentDescriptor());
        descriptor->setAlignmentBoundary(c.boundary);
        // Text already in the buffer must survive, because `serialize` appends to it.
        std::string out = "before\n";
        descriptor->serialize(out);
        EXPECT_EQ(out, std::string("before\n") + c.text);
    }
}

TEST_F(ArgumentDescriptorTest, ChecksumIsTheClassNameOnly) {
    DescriptorRef descriptor = DescriptorRef::adopt(new ArgumentDescriptor("name"));
    descriptor->setAlignmentBoundary(8);
    MD5CheckSumModEndian actual;
    descriptor->addCheckSum(actual);
    MD5CheckSumModEndian expected;
    // 18 is the length of "ArgumentDescriptor" without the terminating zero. Neither the name
    // "name" nor the boundary 8 may enter the digest.
    expected.addn("ArgumentDescriptor", 18);
    EXPECT_EQ(actual.finish(), expected.finish());
}

TEST_F(ArgumentDescriptorTest, ClassNames) {
    EXPECT_STREQ(ArgumentDescriptor::getKorlanClassName(), "ArgumentDescriptor");
    EXPECT_STREQ(ArgumentDescriptor::getKorlanPackageClassName(), "ZMK.ArgumentDescriptor");
    EXPECT_STREQ(ArgumentDescriptor::getFullyQualifiedIvraTypeName(), "ZMK.ArgumentDescriptor");
}

TEST_F(ArgumentDescriptorTest, LastReleaseDestroysTheDescriptor) {
    auto* descriptor = new ArgumentDescriptor("d");
    // Taken after construction, so the count includes the descriptor. The extra reference makes
    // two; the first release leaves one and the count unchanged, the second destroys the object
    // and lowers the count by one.
    long const live = ivra::COSInterface::getLiveInstanceCount();
    descriptor->getReference();
    descriptor->freeReference();
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), live);
    descriptor->freeReference();
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), live - 1);
}

} // namespace
