#include <tv_services/tvfeature.h>

#include <gtest/gtest.h>

namespace {

int gCallbackRuns = 0;
void countCallback(TvFeature&) {
    ++gCallbackRuns;
}

TEST(TvFeature, EveryReadCountsAUse) {
    TvFeature feature("MOXStructArgForLookup", "Enable conceptual struct arg support for MOX",
                      "base/vekargstruct", "MOX", 1390525, 1);
    EXPECT_EQ(feature.useCount(), 0);
    EXPECT_TRUE(feature.isOn());
    EXPECT_EQ(feature.value(), 1);
    EXPECT_EQ(feature.useCount(), 2);
    EXPECT_EQ(feature.peekValue(), 1); // peeking does not count
    EXPECT_EQ(feature.useCount(), 2);
    feature.resetUseCount();
    EXPECT_EQ(feature.useCount(), 0);
}

TEST(TvFeature, OnMeansAboveZero) {
    TvFeature feature("MoxCast", "", "", "", 1, 0);
    EXPECT_FALSE(feature.isOn());
    feature.set(-1);
    EXPECT_FALSE(feature.isOn());
    feature.set(2);
    EXPECT_TRUE(feature.isOn());
    feature.restoreDefault();
    EXPECT_EQ(feature.peekValue(), 0);
}

TEST(TvFeature, DescriptionFieldsAreKept) {
    TvFeature feature("MOXMissReport", "MOX HTML miss report generation", "base/vektracemanager",
                      "Mox Library", 1139050, 0);
    EXPECT_EQ(feature.name(), "MOXMissReport");
    EXPECT_EQ(feature.description(), "MOX HTML miss report generation");
    EXPECT_EQ(feature.file(), "base/vektracemanager");
    EXPECT_EQ(feature.group(), "Mox Library");
    EXPECT_EQ(feature.number(), 1139050);
    EXPECT_EQ(feature.defaultValue(), 0);
}

TEST(TvFeature, CallbackRunsOnChangeOnly) {
    gCallbackRuns = 0;
    TvFeature feature("WithCallback", "", "", "", 1, 0, &countCallback);
    feature.set(0);
    EXPECT_EQ(gCallbackRuns, 0);
    feature.set(1);
    EXPECT_EQ(gCallbackRuns, 1);
}

TEST(TvFeature, RegistryFindsLiveSwitchesByName) {
    EXPECT_EQ(TvFeature::find("Transient"), nullptr);
    {
        TvFeature feature("Transient", "", "", "", 1, 0);
        EXPECT_EQ(TvFeature::find("Transient"), &feature);
        {
            TvFeature newer("Transient", "", "", "", 2, 0);
            EXPECT_EQ(TvFeature::find("Transient"), &newer);
        }
        EXPECT_EQ(TvFeature::find("Transient"), &feature);
    }
    EXPECT_EQ(TvFeature::find("Transient"), nullptr);
}

TEST(TvFeature, OverrideRestoresTheValue) {
    TvFeature feature("Overridden", "", "", "", 1, 0);
    {
        const TvFeatureOverride on(feature, 1);
        EXPECT_TRUE(feature.isOn());
    }
    EXPECT_FALSE(feature.isOn());
}

} // namespace
