#include <ondo_vek/base/implementation.h>

#include "base/argument.h"
#include "base/argumentdescriptor.h"
#include "base/impltestsupport.h"
#include "base/stringresolver.h"
#include "base/vekarg.h"
#include "base/vekargdwork.h"
#include "base/vekargnumeric.h"
#include "base/vekcontrol.h"
#include "base/vektypenamecreators.h"
#include "bindings/implementationcos.h"

#include <hesk/vector.h>
#include <ivra/objectarray.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/type.h>
#include <libqv/qvarray.h>
#include <ondo/assert.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using impl_test::raisedBy;
using ZMK_CORE::Argument;
using ZMK_CORE::ArgumentDescriptor;
using ZMK_CORE::Implementation;
using ZMK_CORE::VekArg;
using Options = ZMK_CORE::VekControl::Options_tag;

template <class T> struct Release {
    void operator()(T* object) const { object->freeReference(); }
};
template <class T> using Ptr = std::unique_ptr<T, Release<T>>;

using Owned = std::unique_ptr<qvArray, void (*)(qvArray*)>;
Owned own(qvArray* array) {
    return Owned(array, qvDestroyArray);
}

Ptr<VekArg> arg(const char* name, const char* typeText) {
    Ptr<VekArg> argument(ZMK_CORE::createVekArgFromTypeString(name, typeText));
    EXPECT_NE(argument, nullptr) << typeText;
    return argument;
}

Ptr<Implementation> implementationWith(const std::vector<const char*>& argumentTypes) {
    Ptr<Implementation> impl(new Implementation("fcn", "fcn.h", "fcn.c"));
    int index = 0;
    for (const char* type : argumentTypes) {
        std::string const name = "u" + std::to_string(++index);
        impl->addArgument(arg(name.c_str(), type).get());
    }
    return impl;
}

MD5CheckSumModEndian::Digest digestOf(const Implementation& impl) {
    MD5CheckSumModEndian md5;
    impl.addCheckSum(md5, false);
    return md5.finish();
}

class ImplementationTest : public impl_test::NoLeakedPeers {};

TEST_F(ImplementationTest, TextsAreKeptUpTo1024Characters) {
    std::string const longest(1024, 'f');
    std::string const tooLong(1025, 'f');
    Ptr<Implementation> const impl(new Implementation(longest.c_str()));
    EXPECT_EQ(impl->getEmitName(), longest);
    impl->setName(tooLong.c_str());
    EXPECT_EQ(impl->getName(), nullptr);
    EXPECT_EQ(impl->getEmitName(), nullptr);
    impl->setDeclarationFile("");
    EXPECT_EQ(impl->getDeclarationFile(), nullptr);
}

TEST_F(ImplementationTest, ThePlainImplementationHasNoArgumentMaps) {
    CG::ScopedThrowingAssertionHandler const handler;
    Ptr<Implementation> const impl(new Implementation("fcn"));
    std::vector<VekArg*> const conceptual;
    std::vector<int> indices;
    std::function<void()> const operations[] = {
        [&] { impl->populateArgMapsIfNecessary(conceptual, nullptr); },
        [&] { impl->findCargIdx(conceptual, "u1", nullptr); },
        [&] { impl->refreshArgMaps(conceptual, nullptr); },
        [&] { impl->clearArgMaps(); },
        [&] { impl->getConceptualArgIndexList(0); },
        [&] { impl->getImplArgIndexMap(indices); },
        [&] { impl->getImplInputArgIndex(0); },
        [&] { impl->getDWorkArgIndex(0); },
        [&] { impl->getImplReturnConceptualArgIndex(); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            ADD_FAILURE() << "no broken invariant reported";
        } catch (const CG::AssertionFailure& failure) {
            EXPECT_EQ(failure.sourcePath(), "export/include/ondo_vek/base/implementation");
            EXPECT_EQ(failure.expression(), "0");
        }
    }
    EXPECT_FALSE(impl->isArgMapsInitialized());
}

TEST_F(ImplementationTest, ArgumentsPropertyReadsNoneOneOrAColumn) {
    Ptr<Implementation> const impl(new Implementation("fcn"));
    Owned const none = own(impl->getArgumentsProp());
    EXPECT_TRUE(none->isA("ZMK.Argument"));
    EXPECT_EQ(none->rows(), 0u);
    EXPECT_EQ(none->cols(), 1u);

    Ptr<VekArg> const u1 = arg("u1", "int16");
    Ptr<VekArg> const u2 = arg("u2", "double");
    impl->addArgument(u1.get());
    impl->addArgument(nullptr);
    Owned const one = own(impl->getArgumentsProp());
    EXPECT_EQ(one->numel(), 1u);
    EXPECT_EQ(ivra::omGetArrayElement(one.get(), 0), u1->getCOSI());

    impl->addArgument(u2.get());
    Owned const two = own(impl->getArgumentsProp());
    ASSERT_EQ(two->rows(), 2u);
    EXPECT_EQ(two->cols(), 1u);
    EXPECT_EQ(ivra::omGetArrayElement(two.get(), 0), u1->getCOSI());
    EXPECT_EQ(ivra::omGetArrayElement(two.get(), 1), u2->getCOSI());
    EXPECT_EQ(impl->getNumInputs(), 2);
    impl->setNumInputs(5);
    EXPECT_EQ(impl->getNumInputs(), 2);
}

TEST_F(ImplementationTest, ArgumentsPropertyWrites) {
    Ptr<Implementation> const impl = implementationWith({"int16", "int32"});
    Argument* const first = impl->getArgs()[0];
    long const references = first->getCOSI()->getReferenceCount();

    qvArray number = qvArray::doubleScalar(1);
    EXPECT_EQ(raisedBy([&] { impl->setArgumentsProp(&number); }).identifier,
              "Ferrovane:vek:ImplArgPropInvalidParam");
    EXPECT_EQ(impl->getNumInputs(), 2);

    // Writing back what was read keeps the arguments and their references.
    Owned const read = own(impl->getArgumentsProp());
    impl->setArgumentsProp(read.get());
    EXPECT_EQ(impl->getArgs()[0], first);
    EXPECT_EQ(first->getCOSI()->getReferenceCount(), references + 1); // + the read array's

    Ptr<VekArg> const other = arg("v", "uint8");
    Owned const replacement = own(ivra::omCreateIVRAScalar(other->getCOSI()));
    impl->setArgumentsProp(replacement.get());
    ASSERT_EQ(impl->getNumInputs(), 1);
    EXPECT_EQ(impl->getArgs()[0], other.get());

    impl->setArgumentsProp(nullptr);
    EXPECT_EQ(impl->getNumInputs(), 1);
    qvArray empty;
    impl->setArgumentsProp(&empty);
    EXPECT_EQ(impl->getNumInputs(), 0);
    EXPECT_EQ(other->getCOSI()->getReferenceCount(), 2); // creator's and the scalar's
}

TEST_F(ImplementationTest, DescriptorProperty) {
    Ptr<Implementation> const impl(new Implementation("fcn"));
    Ptr<ArgumentDescriptor> const descriptor(new ArgumentDescriptor());
    descriptor->setAlignmentBoundary(16);
    Owned const value = own(ivra::omCreateIVRAScalar(descriptor->getCOSI()));
    impl->setDescriptorProp(value.get());
    EXPECT_EQ(impl->getDescriptor(), descriptor.get());
    EXPECT_EQ(impl->getAlignment(), 16);
    Owned const read = own(impl->getDescriptorProp());
    EXPECT_EQ(ivra::omGetArrayElement(read.get(), 0), descriptor->getCOSI());

    qvArray number = qvArray::doubleScalar(1);
    EXPECT_EQ(raisedBy([&] { impl->setDescriptorProp(&number); }).identifier,
              "Ferrovane:vek:ArgumentDescriptorPropInvalidType");
    EXPECT_EQ(raisedBy([&] { impl->setDescriptorProp(nullptr); }).identifier,
              "Ferrovane:vek:ArgumentDescriptorPropInvalidType");
    EXPECT_EQ(impl->getDescriptor(), descriptor.get());

    qvArray empty;
    impl->setDescriptorProp(&empty);
    EXPECT_EQ(impl->getDescriptor(), nullptr);
    EXPECT_EQ(impl->getAlignment(), 0);
    EXPECT_EQ(impl->getDescriptorProp(), nullptr);
}

TEST_F(ImplementationTest, StringResolutionLeavesTheSourceFile) {
    ZMK_CORE::StringResolver resolver;
    qvArray const map = qvArray::cellRow({qvArray::string("$R"), qvArray::string("/opt")});
    resolver.setSymbolMap(&map);
    Ptr<Implementation> const impl(new Implementation("fcn", "fcn.h", "$R/fcn.c", "inc", "src"));
    EXPECT_FALSE(impl->needsStringResolution(resolver));
    impl->resolveStrings(resolver);
    EXPECT_STREQ(impl->getDefinitionFile(), "$R/fcn.c");

    impl->setDeclarationPath("$R/inc");
    impl->setName("fcn$R");
    EXPECT_TRUE(impl->needsStringResolution(resolver));
    impl->resolveStrings(resolver);
    EXPECT_STREQ(impl->getDeclarationPath(), "/opt/inc");
    EXPECT_STREQ(impl->getName(), "fcn/opt");
    EXPECT_STREQ(impl->getDefinitionFile(), "$R/fcn.c");
    EXPECT_FALSE(impl->needsStringResolution(resolver));
}

TEST_F(ImplementationTest, HardwareSuitabilityOfArgumentWordLengths) {
    auto target = [](short c, short s, short i, short l, short ll, bool llSupported) {
        Options opts;
        opts.charBits = c;
        opts.shortBits = s;
        opts.intBits = i;
        opts.longBits = l;
        opts.longLongBits = ll;
        opts.longLongSupported = llSupported;
        return opts;
    };
    Options const lp32 = target(8, 16, 32, 32, 64, false);
    Options const lp32LongLong = target(8, 16, 32, 32, 64, true);
    Options const noInt = target(8, 16, 0, 32, 64, false);
    struct Case {
        const char* type;
        Options opts;
        bool suitable;
    } const cases[] = {
        {"int64", lp32, false},
        {"int64", lp32LongLong, true},
        {"int32", lp32, true},
        {"uint8", lp32, true},
        {"fixdt(1,24,0)", lp32, false},
        {"fixdt(1,24,0)", noInt, true},
        {"ptrdiff_t", lp32, true},
        {"double", lp32, true},
        {"boolean", lp32, true},
        {"long_long", lp32, false}, // needs long long support whatever its size
        {"long_long", lp32LongLong, true},
        {"integer", lp32, true},
        {"int16*", lp32, true},
    };
    for (const Case& c : cases) {
        Ptr<Implementation> const impl = implementationWith({c.type});
        EXPECT_EQ(impl->suitableForHardware(c.opts), c.suitable) << c.type;
    }
    Ptr<Implementation> const mixed = implementationWith({"int16", "int64"});
    EXPECT_FALSE(mixed->suitableForHardware(lp32));
    EXPECT_TRUE(Ptr<Implementation>(new Implementation())->suitableForHardware(lp32));
}

TEST_F(ImplementationTest, ChecksumLeavesOutThePaths) {
    Ptr<Implementation> const a(new Implementation("fcn", "fcn.h", "fcn.c", "inc", "src"));
    Ptr<Implementation> const b(new Implementation("fcn", "fcn.h", "fcn.c", "other", "src2"));
    EXPECT_EQ(digestOf(*a), digestOf(*b));
    b->setDeclarationFile("other.h");
    EXPECT_NE(digestOf(*a), digestOf(*b));
    Ptr<Implementation> const c(new Implementation("fcn", "fcn.h", "fcn.c"));
    c->addArgument(arg("u1", "int16").get());
    EXPECT_NE(digestOf(*a), digestOf(*c));
}

TEST_F(ImplementationTest, ACopyHasItsOwnArgumentsSharingTheirTypes) {
    Ptr<Implementation> const original = implementationWith({"int16", "int32"});
    Ptr<ArgumentDescriptor> const descriptor(new ArgumentDescriptor());
    original->setDescriptor(descriptor.get());
    Ptr<Implementation> const copy(original->clone());
    EXPECT_NE(copy->getCOSI(), original->getCOSI());
    EXPECT_STREQ(copy->getName(), "fcn");
    ASSERT_EQ(copy->getNumInputs(), 2);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy->getArgs()[i], original->getArgs()[i]);
        EXPECT_STREQ(copy->getArgs()[i]->getName(), original->getArgs()[i]->getName());
        EXPECT_EQ(copy->getArgs()[i]->getType(), original->getArgs()[i]->getType());
    }
    ASSERT_NE(copy->getDescriptor(), nullptr);
    EXPECT_NE(copy->getDescriptor(), descriptor.get());
    EXPECT_EQ(digestOf(*copy), digestOf(*original));
}

TEST_F(ImplementationTest, ScriptTexts) {
    Ptr<Implementation> const impl(new Implementation("fcn", "fcn.h", nullptr, "$R/inc"));
    std::string properties;
    impl->serializeProperties(properties);
    EXPECT_EQ(properties, ", ...\n          'ImplementationHeaderFile', 'fcn.h'"
                          ", ...\n          'ImplementationHeaderPath', '$R/inc'");

    Ptr<VekArg> const u1 = arg("u1", "int16");
    Ptr<ArgumentDescriptor> const descriptor(new ArgumentDescriptor());
    descriptor->setAlignmentBoundary(8);
    u1->setDescriptor(descriptor.get());
    impl->addArgument(u1.get());
    impl->setDescriptor(descriptor.get());

    std::string argumentText;
    u1->serializeArg(argumentText);
    std::string descriptorText;
    descriptor->serialize(descriptorText);
    std::string script;
    impl->serialize(script);
    EXPECT_EQ(script, argumentText + descriptorText + "arg.Descriptor = des;\n" +
                          "hEnt.Implementation.addArgument(arg);\n\n" + descriptorText +
                          "hEnt.Implementation.ArgumentDescriptor = des;\n");
}

TEST_F(ImplementationTest, ArgumentsAsScriptObjectsAndStateWork) {
    Ptr<Implementation> const impl = implementationWith({"int16"});
    EXPECT_FALSE(impl->usesDWorkArg());
    Ptr<VekArg> const work(
        static_cast<VekArg*>(ZMK_CORE::createVekDWorkArgFromTypeString("w", "int32")));
    ASSERT_NE(work, nullptr);
    impl->addArgument(work.get());
    EXPECT_TRUE(impl->usesDWorkArg());
    Vector objects;
    impl->populateArgVec(&objects);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects.elementAt(1), work->getCOSI());
}

TEST_F(ImplementationTest, ThePeerIsAZmkImplementation) {
    Ptr<Implementation> const impl(new Implementation("fcn"));
    EXPECT_STREQ(impl->getCOSI()->className(), "ZMK.Implementation");
    EXPECT_EQ(ZMK_CORE::ImplementationCOS::findBoundObject(impl->getCOSI()), impl.get());
    EXPECT_STREQ(impl->getFullyQualifiedIvraTypeName(), "ZMK.Implementation");
    EXPECT_FALSE(impl->isC());
    EXPECT_FALSE(impl->isCPP());
    EXPECT_TRUE(impl->getSpecification(true).empty());
    Owned const preview = own(impl->getPreviewMethod());
    EXPECT_TRUE(preview->isEmpty());
}

} // namespace
