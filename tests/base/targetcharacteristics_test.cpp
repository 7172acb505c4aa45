/*
 * Checks which kinds of data alignment a target reports for a language, and who owns the objects
 * involved. A target answers from the DataAlignment set on it, which in turn holds specifications
 * of languages and alignment types. The objects are reference counted, so the tests hold them
 * through a pointer that gives up one reference, and hold returned arrays through one that
 * destroys them. The later tests cover setting by property, copying, assignment and the lifetime
 * of script-side peers.
 */
#include "base/targetcharacteristics.h"

#include "base/impltestsupport.h"
#include "bindings/targetcharacteristicscos.h"

#include <ivra/objectarray.h>
#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using impl_test::raisedBy;
using ZMK_CORE::DataAlignment;
using ZMK_CORE::TargetCharacteristics;
using Spec = ZMK_CORE::AlignmentSpecification;

template <class T> struct Release {
    // Gives up one reference instead of deleting, so an object that something else still holds
    // lives on.
    void operator()(T* object) const { object->freeReference(); }
};
template <class T> using Ptr = std::unique_ptr<T, Release<T>>;

using Owned = std::unique_ptr<qvArray, void (*)(qvArray*)>;
// For arrays that the caller has to destroy; borrowed arrays must not be passed here.
Owned own(qvArray* array) {
    return Owned(array, qvDestroyArray);
}

Ptr<Spec> makeSpec(const char* language, const char* type) {
    Ptr<Spec> spec(new Spec());
    // These arrays end with the function, while the specification is used after it, so it must not
    // depend on them.
    qvArray languages = qvArray::cellRow({qvArray::string(language)});
    qvArray types = qvArray::cellRow({qvArray::string(type)});
    spec->setSupportedLanguages(&languages);
    spec->setAlignmentTypes(&types);
    return spec;
}

struct Answers {
    bool local, global, field, whole;
    bool operator==(const Answers& o) const {
        return local == o.local && global == o.global && field == o.field && whole == o.whole;
    }
};
Answers answers(const TargetCharacteristics& target, const char* language) {
    // The order must follow the members of Answers, since four bools would swap places without a
    // compile error.
    return {target.supportLocalVarAlignment(language), target.supportGlobalVarAlignment(language),
            target.supportStructFieldAlignment(language),
            target.supportWholeStructAlignment(language)};
}
constexpr Answers kNone{false, false, false, false};

class TargetCharacteristicsTest : public impl_test::NoLeakedPeers {};

TEST_F(TargetCharacteristicsTest, WithoutDataAlignmentNothingIsSupported) {
    Ptr<TargetCharacteristics> const target(new TargetCharacteristics());
    EXPECT_FALSE(target->hasDASpecifications());
    EXPECT_EQ(answers(*target, "c"), kNone);
    EXPECT_EQ(answers(*target, "c++"), kNone);
    // -1 stands for no default malloc alignment; a DataAlignment that was never given one answers
    // the same.
    EXPECT_EQ(target->getDefaultMallocAlignment(), -1);
    EXPECT_EQ(target->getDataAlignmentProp(), nullptr);
}

TEST_F(TargetCharacteristicsTest, AnswersFollowTheDataAlignmentPerLanguage) {
    Ptr<TargetCharacteristics> const target(new TargetCharacteristics());
    Ptr<DataAlignment> const alignment(new DataAlignment());
    // The temporary pointer gives up its reference at the end of this statement, so the
    // specification lives on only through the reference that the data alignment takes.
    alignment->addAlignmentSpecification(makeSpec("C", "DATA_ALIGNMENT_GLOBAL_VAR").get());
    alignment->setDefaultMallocAlignment(16);
    target->setDataAlignment(alignment.get());
    EXPECT_EQ(answers(*target, "c"), (Answers{false, true, false, false}));
    EXPECT_EQ(answers(*target, "c++"), kNone);
    // The specification says "C" but the question must use "c": the upper-case spelling is not
    // matched here, and a null language is simply false.
    EXPECT_FALSE(target->supportGlobalVarAlignment("C"));
    EXPECT_FALSE(target->supportGlobalVarAlignment(nullptr));
    EXPECT_EQ(target->getDefaultMallocAlignment(), 16);
}

TEST_F(TargetCharacteristicsTest, AnswersAreNeverStale) {
    Ptr<TargetCharacteristics> const target(new TargetCharacteristics());
    Ptr<DataAlignment> const alignment(new DataAlignment());
    target->setDataAlignment(alignment.get());
    // A specification added after the data alignment was set, and the same
    // object set again: both answer with what the data alignment now holds.
    alignment->addAlignmentSpecification(makeSpec("C++", "DATA_ALIGNMENT_LOCAL_VAR").get());
    EXPECT_TRUE(target->supportLocalVarAlignment("c++"));
    target->setDataAlignment(alignment.get());
    EXPECT_TRUE(target->supportLocalVarAlignment("c++"));
    EXPECT_EQ(target->getAlignmentFlags("c++").size(), 4u);

    Ptr<DataAlignment> const other(new DataAlignment());
    // Replacing the object must drop the answers of the old one, as "c++" was supported just
    // before.
    target->setDataAlignment(other.get());
    EXPECT_EQ(answers(*target, "c++"), kNone);
    target->setDataAlignment(nullptr);
    EXPECT_EQ(answers(*target, "c++"), kNone);
}

TEST_F(TargetCharacteristicsTest, SettingTheHeldDataAlignmentAgainKeepsIt) {
    Ptr<TargetCharacteristics> const target(new TargetCharacteristics());
    // The target's reference is the only one: re-setting must not free it.
    DataAlignment* const alignment = new DataAlignment();
    target->setDataAlignment(alignment);
    alignment->freeReference();
    // A setter that released the old object before taking a reference to the new one would destroy
    // it here, as both are the same object.
    target->setDataAlignment(alignment);
    EXPECT_EQ(target->getDataAlignment(), alignment);
    EXPECT_EQ(target->getDefaultMallocAlignment(), -1);
}

TEST_F(TargetCharacteristicsTest, DataAlignmentProperty) {
    Ptr<TargetCharacteristics> const target(new TargetCharacteristics());
    Ptr<DataAlignment> const alignment(new DataAlignment());
    // The property takes a script array that wraps the peer of the object, not the C++ pointer.
    Owned const value = own(ivra::omCreateIVRAScalar(alignment->getCOSI()));
    target->setDataAlignmentProp(value.get());
    EXPECT_EQ(target->getDataAlignment(), alignment.get());
    Owned const read = own(target->getDataAlignmentProp());
    EXPECT_EQ(ivra::omGetArrayElement(read.get(), 0), alignment->getCOSI());

    qvArray number = qvArray::doubleScalar(3);
    EXPECT_EQ(raisedBy([&] { target->setDataAlignmentProp(&number); }).identifier,
              "Ferrovane:vek:TgtCharInvalidDataAlignment");
    // A rejected value leaves the data alignment set before in place.
    EXPECT_EQ(target->getDataAlignment(), alignment.get());

    qvArray empty;
    // Unlike the number, an empty array is valid input and clears the data alignment.
    target->setDataAlignmentProp(&empty);
    EXPECT_EQ(target->getDataAlignment(), nullptr);
}

TEST_F(TargetCharacteristicsTest, ACopyHasItsOwnDataAlignmentAndPeer) {
    Ptr<TargetCharacteristics> const target(new TargetCharacteristics());
    Ptr<DataAlignment> const alignment(new DataAlignment());
    alignment->addAlignmentSpecification(makeSpec("C", "DATA_ALIGNMENT_STRUCT_FIELD").get());
    target->setDataAlignment(alignment.get());
    target->setRelaxedCBOMatch(true);

    Ptr<TargetCharacteristics> const copy(target->getCopy());
    EXPECT_NE(copy->getCOSI(), target->getCOSI());
    ASSERT_NE(copy->getDataAlignment(), nullptr);
    // The copy is deep: sharing the object would let a change through one target show in the
    // other.
    EXPECT_NE(copy->getDataAlignment(), alignment.get());
    EXPECT_EQ(answers(*copy, "c"), answers(*target, "c"));
    EXPECT_TRUE(copy->enableRelaxedCBOMatch());

    auto digest = [](const TargetCharacteristics& t) {
        MD5CheckSumModEndian md5;
        t.addCheckSum(md5);
        return md5.finish();
    };
    // Equal digests show that the checksum follows content, not identity, as the two hold
    // different objects. Changing the flag below then shows that it is covered too.
    EXPECT_EQ(digest(*copy), digest(*target));
    copy->setRelaxedCBOMatch(false);
    EXPECT_NE(digest(*copy), digest(*target));

    Ptr<TargetCharacteristics> const assigned(new TargetCharacteristics());
    ivra::COSInterface* const peer = assigned->getCOSI();
    *assigned = *target;
    // Assignment takes over the content but keeps the peer, so script references to the assigned
    // object stay attached to it.
    EXPECT_EQ(assigned->getCOSI(), peer);
    EXPECT_NE(assigned->getDataAlignment(), alignment.get());
    EXPECT_TRUE(assigned->supportStructFieldAlignment("c"));
}

TEST_F(TargetCharacteristicsTest, CopyMethodAnswersAnInstanceThatLivesByItAlone) {
    Ptr<TargetCharacteristics> const target(new TargetCharacteristics());
    Owned copied = own(target->getCopyMethod());
    // Borrowed from the array, without a reference of its own: it must not be used after the array
    // is reset.
    ivra::COSInterface* const instance = ivra::omGetArrayElement(copied.get(), 0);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, target->getCOSI());
    // The single reference is the array's; a second one would keep the copy alive after the reset
    // below.
    EXPECT_EQ(instance->getReferenceCount(), 1);
    ASSERT_NE(ZMK_CORE::TargetCharacteristicsCOS::findBoundObject(instance), nullptr);
    copied.reset(); // the copy goes with the answer; the fixture checks it
}

} // namespace
