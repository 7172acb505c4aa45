#include "base/dataalignment.h"
#include "base/vekcontrol.h"

#include "base/impltestsupport.h"

#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using impl_test::raisedBy;
using ZMK_CORE::DataAlignment;
using Spec = ZMK_CORE::AlignmentSpecification;

template <class T> struct Release {
    void operator()(T* object) const { object->freeReference(); }
};
using SpecPtr = std::unique_ptr<Spec, Release<Spec>>;
using DataAlignmentPtr = std::unique_ptr<DataAlignment, Release<DataAlignment>>;

qvArray texts(const std::vector<const char*>& values) {
    std::vector<qvArray> elements;
    for (const char* value : values) {
        elements.push_back(qvArray::string(value));
    }
    return qvArray::cellColumn(std::move(elements));
}

SpecPtr makeSpec(const std::vector<const char*>& languages, const std::vector<const char*>& types,
                 Spec::AlignmentPosition position = Spec::DATA_ALIGNMENT_PREDIRECTIVE) {
    SpecPtr spec(new Spec());
    qvArray languageTexts = texts(languages);
    qvArray typeNames = texts(types);
    spec->setSupportedLanguages(&languageTexts);
    spec->setAlignmentTypes(&typeNames);
    spec->setAlignmentPosition(position);
    return spec;
}

class DataAlignmentTest : public impl_test::NoLeakedPeers {};

TEST_F(DataAlignmentTest, RefusesASecondSpecificationForALanguageAndKind) {
    DataAlignmentPtr const alignment(new DataAlignment());
    alignment->addAlignmentSpecification(makeSpec({"C"}, {"DATA_ALIGNMENT_GLOBAL_VAR"}).get());
    impl_test::Raised const raised = raisedBy([&] {
        alignment->addAlignmentSpecification(
            makeSpec({"C"}, {"DATA_ALIGNMENT_LOCAL_VAR", "DATA_ALIGNMENT_GLOBAL_VAR"}).get());
    });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:DataAlignDuplicateSpecification");
    EXPECT_EQ(raised.arguments, (std::vector<std::string>{"global variables", "c"}));
    alignment->addAlignmentSpecification(makeSpec({"C++"}, {"DATA_ALIGNMENT_GLOBAL_VAR"}).get());
    alignment->addAlignmentSpecification(nullptr);
    EXPECT_EQ(alignment->getAlignmentSpecificationsVector().size(), 2u);

    // A specification that fails its own validation is not added.
    SpecPtr const invalid =
        makeSpec({"C"}, {"DATA_ALIGNMENT_STRUCT_FIELD"}, Spec::DATA_ALIGNMENT_PRECEDING_STATEMENT);
    EXPECT_EQ(raisedBy([&] { alignment->addAlignmentSpecification(invalid.get()); }).identifier,
              "Ferrovane:vek:DataAlignInvalidAlignmentSpec");
    EXPECT_EQ(alignment->getAlignmentSpecificationsVector().size(), 2u);
}

TEST_F(DataAlignmentTest, TheFirstMatchingSpecificationAnswers) {
    DataAlignmentPtr const alignment(new DataAlignment());
    alignment->addAlignmentSpecification(
        makeSpec({"C"}, {"DATA_ALIGNMENT_WHOLE_STRUCT"}, Spec::DATA_ALIGNMENT_POSTDIRECTIVE).get());
    alignment->addAlignmentSpecification(
        makeSpec({"C++"}, {"DATA_ALIGNMENT_WHOLE_STRUCT"}, Spec::DATA_ALIGNMENT_PREDIRECTIVE)
            .get());
    DataAlignment::AlignmentFlag const c =
        alignment->supportThisAlignWithLanguage(Spec::DATA_ALIGNMENT_WHOLE_STRUCT, "c");
    EXPECT_TRUE(c.supported);
    EXPECT_EQ(c.position, Spec::DATA_ALIGNMENT_POSTDIRECTIVE);
    EXPECT_EQ(
        alignment->supportThisAlignWithLanguage(Spec::DATA_ALIGNMENT_WHOLE_STRUCT, "c++").position,
        Spec::DATA_ALIGNMENT_PREDIRECTIVE);
    DataAlignment::AlignmentFlag const none =
        alignment->supportThisAlignWithLanguage(Spec::DATA_ALIGNMENT_LOCAL_VAR, "c");
    EXPECT_FALSE(none.supported);
    EXPECT_EQ(none.position, Spec::DATA_ALIGNMENT_PREDIRECTIVE);
}

TEST_F(DataAlignmentTest, ComplexTypeAlignmentInputs) {
    DataAlignmentPtr const alignment(new DataAlignment());
    alignment->addComplexTypeAlignment("cdouble", 16);
    alignment->addComplexTypeAlignment("double", 32);
    EXPECT_EQ(alignment->getComplexTypeAlignmentMap(),
              (std::map<std::string, int>{{"double", 32}}));

    for (int bad : {0, 3, 256, -2}) {
        impl_test::Raised const raised =
            raisedBy([&] { alignment->addComplexTypeAlignment("int16", bad); });
        EXPECT_EQ(raised.identifier, "Ferrovane:vek:ArgDescInvalidAlignmentBoundary") << bad;
        EXPECT_EQ(raised.arguments, std::vector<std::string>{std::to_string(bad)});
    }
    for (const char* name : {"int24", "cint24"}) {
        impl_test::Raised const raised =
            raisedBy([&] { alignment->addComplexTypeAlignment(name, 8); });
        EXPECT_EQ(raised.identifier, "Ferrovane:vek:DataAlignInvalidComplexBaseType");
        ASSERT_EQ(raised.arguments.size(), 2u);
        EXPECT_EQ(raised.arguments[0], "int24");
        EXPECT_EQ(raised.arguments[1],
                  "'int8', 'uint8', 'int16', 'uint16', 'int32', 'uint32', 'integer', "
                  "'uinteger', 'long', 'ulong', 'long_long', 'ulong_long', 'single', 'double'");
    }
    alignment->addComplexTypeAlignment(nullptr, 8);
    EXPECT_EQ(alignment->getComplexTypeAlignmentMap().size(), 1u);

    EXPECT_TRUE(alignment->complexTypeAlignmentSpecified());
    DataAlignmentPtr const unspecified(new DataAlignment());
    unspecified->addComplexTypeAlignment("int8", -1);
    EXPECT_FALSE(unspecified->complexTypeAlignmentSpecified());
}

TEST_F(DataAlignmentTest, TheEffectiveMapLinksTargetNamesToSizedNames) {
    ZMK_CORE::VekControl::Options_tag opts; // int 32, long 64, long long 64
    {
        DataAlignmentPtr const alignment(new DataAlignment());
        alignment->addComplexTypeAlignment("integer", 8);
        alignment->addComplexTypeAlignment("int32", 4);
        alignment->addComplexTypeAlignment("double", 8);
        alignment->initComplexTypeAlignmentMap(opts);
        EXPECT_EQ(alignment->getComplexTypeAlignment("integer"), 8);
        EXPECT_EQ(alignment->getComplexTypeAlignment("int32"), 8);
        EXPECT_EQ(impl_test::reportedWarnings(),
                  std::vector<std::string>{
                      "Ferrovane:vek:DataAlignDuplicateCmplxAlignSpecificationWarn"});
        EXPECT_EQ(alignment->getComplexTypeAlignment("real64"), 8);
        EXPECT_EQ(alignment->getComplexTypeAlignment("real"), 8);
        EXPECT_EQ(alignment->getComplexTypeAlignment("real32"), -1);
        EXPECT_EQ(alignment->getComplexTypeAlignment("cint32"), -1); // exact names only
        // The user's own map is left as given.
        EXPECT_EQ(alignment->getComplexTypeAlignmentMap().at("int32"), 4);
    }
    tvsvClearReportedWarnings();
    {
        // A name without alignment takes its sized name's, silently.
        DataAlignmentPtr const alignment(new DataAlignment());
        alignment->addComplexTypeAlignment("integer", 4);
        alignment->addComplexTypeAlignment("long", -1);
        alignment->addComplexTypeAlignment("long_long", 16);
        opts.longBits = 32;
        alignment->initComplexTypeAlignmentMap(opts);
        EXPECT_EQ(alignment->getComplexTypeAlignment("int32"), 4);
        EXPECT_EQ(alignment->getComplexTypeAlignment("long"), 4);
        // Without long long support "long_long" is not linked.
        EXPECT_EQ(alignment->getComplexTypeAlignment("int64"), -1);
        EXPECT_TRUE(impl_test::reportedWarnings().empty());

        opts.longLongSupported = true;
        alignment->initComplexTypeAlignmentMap(opts);
        EXPECT_EQ(alignment->getComplexTypeAlignment("int64"), 16);
        EXPECT_EQ(alignment->getComplexTypeAlignment("long_long"), 16);
        EXPECT_TRUE(impl_test::reportedWarnings().empty());
    }
}

TEST_F(DataAlignmentTest, ACopyOwnsCopiesOfTheSpecifications) {
    DataAlignmentPtr const original(new DataAlignment());
    original->addAlignmentSpecification(makeSpec({"C"}, {"DATA_ALIGNMENT_LOCAL_VAR"}).get());
    original->addComplexTypeAlignment("single", 8);
    original->setDefaultMallocAlignment(16);
    DataAlignmentPtr const copy(original->getCopy());
    ASSERT_EQ(copy->getAlignmentSpecificationsVector().size(), 1u);
    EXPECT_NE(copy->getAlignmentSpecificationsVector()[0],
              original->getAlignmentSpecificationsVector()[0]);
    EXPECT_EQ(copy->getDefaultMallocAlignment(), 16);
    EXPECT_EQ(copy->getComplexTypeAlignmentMap(), original->getComplexTypeAlignmentMap());

    auto digest = [](const DataAlignment& alignment) {
        MD5CheckSumModEndian md5;
        alignment.addCheckSum(md5);
        return md5.finish();
    };
    EXPECT_EQ(digest(*copy), digest(*original));
    copy->setDefaultMallocAlignment(8);
    EXPECT_NE(digest(*copy), digest(*original));

    DataAlignmentPtr const target(new DataAlignment());
    target->addAlignmentSpecification(makeSpec({"C++"}, {"DATA_ALIGNMENT_GLOBAL_VAR"}).get());
    *target = *original;
    EXPECT_EQ(digest(*target), digest(*original));
    EXPECT_FALSE(
        target->supportThisAlignWithLanguage(Spec::DATA_ALIGNMENT_GLOBAL_VAR, "c++").supported);
}

TEST_F(DataAlignmentTest, AFailedAssignmentLeavesTheTarget) {
    DataAlignmentPtr const source(new DataAlignment());
    SpecPtr const spec = makeSpec({"C"}, {"DATA_ALIGNMENT_LOCAL_VAR"});
    source->addAlignmentSpecification(spec.get());
    // Edited after it was added, it no longer validates.
    spec->setAlignmentPosition(Spec::DATA_ALIGNMENT_PRECEDING_STATEMENT);

    DataAlignmentPtr const target(new DataAlignment());
    target->addAlignmentSpecification(makeSpec({"C++"}, {"DATA_ALIGNMENT_GLOBAL_VAR"}).get());
    EXPECT_EQ(raisedBy([&] { *target = *source; }).identifier,
              "Ferrovane:vek:DataAlignInvalidAlignmentSpec");
    EXPECT_TRUE(
        target->supportThisAlignWithLanguage(Spec::DATA_ALIGNMENT_GLOBAL_VAR, "c++").supported);
    EXPECT_EQ(raisedBy([&] { DataAlignmentPtr(source->getCopy()); }).identifier,
              "Ferrovane:vek:DataAlignInvalidAlignmentSpec");
}

} // namespace
