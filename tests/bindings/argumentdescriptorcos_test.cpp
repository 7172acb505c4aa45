/*
 * Checks how scripts read and write a descriptor's AlignmentBoundary, and how long the C++
 * descriptor behind a script object lives. Values go in through the script property and are read
 * back from either side of the peer. The fixture compares the live instance count before and after
 * a test, so references taken on a bound descriptor must be given back within it.
 */
#include "bindings/argumentdescriptorcos.h"
#include "bindings/heskpackage.h"

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <ivra/cosscript.h>
#include <ivra/objectarray.h>
#include <libqv/qvarray.h>
#include <tv_services/exception.h>

#include <gtest/gtest.h>

#include <string>

using ZMK_CORE::ArgumentDescriptor;
using ZMK_CORE::ArgumentDescriptorCOS;

namespace {

class ScriptedDescriptor : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to precede the count, so that anything registration creates is part of the baseline.
        ondo_vek_getIVRA_ZMKPackage();
        m_instances = ivra::COSInterface::getLiveInstanceCount();
    }
    void TearDown() override { EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances); }

private:
    long m_instances = 0;
};

double boundaryOf(const qvArray& descriptor) {
    // Returns the number as a double whatever class the property has; the int32 class is checked
    // separately.
    return ivra::getProperty(descriptor, "AlignmentBoundary").numberAt(0);
}

TEST_F(ScriptedDescriptor, NewDescriptorHasNoBoundary) {
    qvArray const descriptor = ivra::createObject("ZMK.ArgumentDescriptor");
    // A boundary of -1 stands for none set.
    EXPECT_EQ(boundaryOf(descriptor), -1);
    EXPECT_TRUE(ivra::getProperty(descriptor, "AlignmentBoundary").isA("int32"));
    ArgumentDescriptor* bound =
        ArgumentDescriptorCOS::findBoundObject(ivra::omGetArrayElement(&descriptor, 0));
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->getName(), nullptr);
    EXPECT_FALSE(
        ivra::COSClass::getClass("ZMK.ArgumentDescriptor")->isA(qvHeterogeneousMixinClassName))
        << "no superclass";
}

TEST_F(ScriptedDescriptor, BoundaryWritesAreValidated) {
    struct Case {
        double written;
        bool stored;
    } const cases[] = {{128, true},  {1, true},  {-1, true}, {64, true},
                       {256, false}, {0, false}, {3, false}, {-2, false}};
    for (const Case& c : cases) {
        qvArray const descriptor = ivra::createObject("ZMK.ArgumentDescriptor");
        // Starts from 8, a value absent from the table, so a refused write that left its mark
        // could not be mistaken for the old value.
        ivra::setProperty(descriptor, "AlignmentBoundary", qvArray::doubleScalar(8));
        try {
            ivra::setProperty(descriptor, "AlignmentBoundary", qvArray::doubleScalar(c.written));
            // Reached only if the write did not raise, so a case marked as refused fails here.
            EXPECT_TRUE(c.stored) << c.written << " was accepted";
            EXPECT_EQ(boundaryOf(descriptor), c.written);
        } catch (const tvsvIException& e) {
            EXPECT_FALSE(c.stored) << c.written << " was refused";
            EXPECT_EQ(e.identifier(), "Ferrovane:vek:ArgDescInvalidAlignmentBoundary");
            ASSERT_EQ(e.arguments().size(), 1u);
            // The cast drops the decimals: -2 is expected as "-2", where to_string on the double
            // would give "-2.000000".
            EXPECT_EQ(e.arguments()[0].text(), std::to_string(static_cast<int>(c.written)));
            EXPECT_EQ(boundaryOf(descriptor), 8) << "the old value stays";
        }
    }
}

TEST_F(ScriptedDescriptor, DescriptorMadeByCodeIsReachedThroughItsPeer) {
    auto* descriptor = new ArgumentDescriptor("d");
    descriptor->setAlignmentBoundary(32);
    EXPECT_EQ(ivra::getProperty(descriptor->getCOSI(), "AlignmentBoundary").numberAt(0), 32);
    ivra::setProperty(descriptor->getCOSI(), "AlignmentBoundary", qvArray::doubleScalar(4));
    EXPECT_EQ(descriptor->getAlignmentBoundary(), 4);
    // Releases the reference that came with new.
    descriptor->freeReference();
}

TEST_F(ScriptedDescriptor, ScriptsDescriptorGoesWithItsLastReference) {
    long const before = ivra::COSInterface::getLiveInstanceCount();
    qvArray descriptor = ivra::createObject("ZMK.ArgumentDescriptor");
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), before + 1);
    ArgumentDescriptor* bound =
        ArgumentDescriptorCOS::findBoundObject(ivra::omGetArrayElement(&descriptor, 0));
    // This second reference keeps the descriptor and its instance alive once the script's variable
    // is emptied; freeing it brings the count back to the start.
    bound->getReference();
    descriptor = qvArray();
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), before + 1);
    bound->freeReference();
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), before);
}

} // namespace
