/*
 * Exercises CPPImplementation, a CImplementation with an optional namespace, at the points where
 * the namespace shows: the emitted name, the checksum, the serialized script and the scripting
 * peer. Two tests convert the plain C implementation built by cImplementation(). They first
 * compare the two objects without a namespace, where the results agree, then set one and look for
 * the difference. Objects are held in Ptr, which gives up a reference at the end of scope.
 */
#include "c/cppimplementation.h"

#include "base/argument.h"
#include "base/impltestsupport.h"
#include "base/vekarg.h"
#include "base/vektypenamecreators.h"
#include "bindings/cppimplementationcos.h"

#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using ZMK_CORE::CImplementation;
using ZMK_CORE::CPPImplementation;

// The objects are reference counted, so the deleter drops one reference instead of deleting. An
// object that something else still refers to survives the end of its Ptr.
template <class T> struct Release {
    void operator()(T* object) const { object->freeReference(); }
};
template <class T> using Ptr = std::unique_ptr<T, Release<T>>;

// Builds fcn with return y1 and one int16 input u1. The handles ret and u1 release their
// references when the function returns, so the arguments live on through the implementation.
Ptr<CImplementation> cImplementation() {
    Ptr<CImplementation> impl(new CImplementation("fcn", "fcn.h"));
    Ptr<ZMK_CORE::VekArg> const ret(ZMK_CORE::createVekArgFromTypeString("y1", "int16"));
    Ptr<ZMK_CORE::VekArg> const u1(ZMK_CORE::createVekArgFromTypeString("u1", "int16"));
    impl->setReturn(ret.get());
    impl->addArgument(u1.get());
    qvArray map = qvArray::cellRow(
        {qvArray::string("s"), qvArray::cellRow({qvArray::string("a"), qvArray::string("u1")})});
    impl->setStructPackingMapProp(&map);
    return impl;
}

// Starts a fresh checksum on each call, so nothing carries over between implementations. The
// parameter is a CImplementation reference, so a namespace can reach the digest only through
// virtual dispatch.
MD5CheckSumModEndian::Digest digestOf(const CImplementation& impl) {
    MD5CheckSumModEndian md5;
    impl.addCheckSum(md5, false);
    return md5.finish();
}

class CPPImplementationTest : public impl_test::NoLeakedPeers {};

TEST_F(CPPImplementationTest, EmitsTheQualifiedName) {
    Ptr<CPPImplementation> const impl(
        new CPPImplementation("fcn", nullptr, nullptr, nullptr, nullptr, "ns"));
    EXPECT_STREQ(impl->getEmitName(), "ns::fcn");
    // An empty namespace counts as none: the getter gives null, and the emitted name loses its
    // "::" too instead of becoming "::fcn". Null has the same effect below.
    impl->setNameSpace("");
    EXPECT_EQ(impl->getNameSpace(), nullptr);
    EXPECT_STREQ(impl->getEmitName(), "fcn");
    impl->setNameSpace(nullptr);
    EXPECT_STREQ(impl->getEmitName(), "fcn");
}

TEST_F(CPPImplementationTest, EachObjectKeepsItsOwnEmitName) {
    Ptr<CPPImplementation> const a(
        new CPPImplementation("f", nullptr, nullptr, nullptr, nullptr, "a"));
    Ptr<CPPImplementation> const b(
        new CPPImplementation("f", nullptr, nullptr, nullptr, nullptr, "b"));
    // Both pointers are taken before either text is read. With one buffer shared between objects,
    // the second call would overwrite the first, and a's name would read "b::f".
    const char* const first = a->getEmitName();
    const char* const second = b->getEmitName();
    EXPECT_STREQ(first, "a::f");
    EXPECT_STREQ(second, "b::f");
    EXPECT_NE(std::strcmp(a->getEmitName(), b->getEmitName()), 0);
}

TEST_F(CPPImplementationTest, KeepsItsOwnCopyOfTheNamespace) {
    char nameSpace[] = "ns";
    Ptr<CPPImplementation> const impl(
        new CPPImplementation("fcn", nullptr, nullptr, nullptr, nullptr, nameSpace));
    // The caller's buffer now reads "xs". The object still answers "ns", so it does not depend on
    // the buffer after construction.
    nameSpace[0] = 'x';
    EXPECT_STREQ(impl->getNameSpace(), "ns");
    EXPECT_NE(impl->getNameSpace(), nameSpace);

    // A namespace of 1025 characters is dropped whole rather than cut short, and construction
    // still succeeds.
    std::string const tooLong(1025, 'n');
    Ptr<CPPImplementation> const bounded(
        new CPPImplementation("fcn", nullptr, nullptr, nullptr, nullptr, tooLong.c_str()));
    EXPECT_EQ(bounded->getNameSpace(), nullptr);

    Ptr<CPPImplementation> const copy(impl->clone());
    EXPECT_STREQ(copy->getNameSpace(), "ns");
    EXPECT_NE(copy->getNameSpace(), impl->getNameSpace());
    EXPECT_STREQ(copy->getEmitName(), "ns::fcn");
}

TEST_F(CPPImplementationTest, MadeFromACImplementation) {
    Ptr<CImplementation> const c = cImplementation();
    Ptr<CPPImplementation> const cpp(new CPPImplementation(*c));
    EXPECT_EQ(cpp->getNameSpace(), nullptr);
    EXPECT_STREQ(cpp->getEmitName(), "fcn");
    ASSERT_NE(cpp->getReturn(), nullptr);
    EXPECT_STREQ(cpp->getReturn()->getName(), "y1");
    ASSERT_EQ(cpp->getNumInputs(), 1);
    EXPECT_EQ(cpp->getStructFieldMap(), c->getStructFieldMap());
    // A converted object still answers true to isC(), so code that has to tell the two kinds apart
    // needs isCPP().
    EXPECT_TRUE(cpp->isC());
    EXPECT_TRUE(cpp->isCPP());
    EXPECT_EQ(cpp->getSpecification(true), "");
    EXPECT_EQ(cpp->getPreview(), tvsvString());
    // Without a namespace the digests are equal: the change of class alone does not alter the
    // checksum.
    EXPECT_EQ(digestOf(*cpp), digestOf(*c));

    cpp->setNameSpace("ns");
    EXPECT_STREQ(cpp->getEmitName(), "ns::fcn");
    EXPECT_NE(digestOf(*cpp), digestOf(*c));
}

TEST_F(CPPImplementationTest, ScriptTextStartsWithTheNamespace) {
    Ptr<CImplementation> const c = cImplementation();
    Ptr<CPPImplementation> const cpp(new CPPImplementation(*c));
    std::string cText;
    c->serialize(cText);
    std::string withoutNamespace;
    cpp->serialize(withoutNamespace);
    EXPECT_EQ(withoutNamespace, cText);

    cpp->setNameSpace("ns");
    std::string script;
    cpp->serialize(script);
    // The namespace lines go in front, and the C text follows unchanged.
    EXPECT_EQ(script, "% CPP Namespace\nhEnt.Implementation.NameSpace = 'ns';\n" + cText);
}

TEST_F(CPPImplementationTest, ThePeerIsAZmkCPPImplementation) {
    Ptr<CPPImplementation> const impl(new CPPImplementation("fcn"));
    ivra::COSInterface* const peer = impl->getCOSI();
    EXPECT_STREQ(peer->className(), "ZMK.CPPImplementation");
    // One peer is looked up at three class levels. The casts turn the expected pointer into the
    // matching base type before the addresses are compared.
    EXPECT_EQ(ZMK_CORE::CPPImplementationCOS::findBoundObject(peer), impl.get());
    EXPECT_EQ(ZMK_CORE::CImplementationCOS::findBoundObject(peer),
              static_cast<CImplementation*>(impl.get()));
    EXPECT_EQ(ZMK_CORE::ImplementationCOS::findBoundObject(peer),
              static_cast<ZMK_CORE::Implementation*>(impl.get()));
}

} // namespace
