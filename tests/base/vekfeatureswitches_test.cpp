#include "base/vekfeatureswitches.h"

#include <tv_services/tvfeature.h>

#include <gtest/gtest.h>

namespace {

TEST(VekFeatureSwitches, AreRegisteredByNameWithTheirDefaults) {
    struct Case {
        const char* name;
        TvFeature* exported;
        int defaultValue;
        int number;
    } const cases[] = {
        {"MOXStructArgForLookup", TVFEAT_MOXStructArgForLookup, 1, 1390525},
        {"MOXMissReport", TVFEAT_MOXMissReport, 0, 1139050},
        {"LegacyVEKSumBlock", TVFEAT_LegacyVEKSumBlock, 0, 881994},
    };
    for (Case const& c : cases) {
        TvFeature* found = TvFeature::find(c.name);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found, c.exported) << c.name;
        EXPECT_EQ(found->defaultValue(), c.defaultValue) << c.name;
        EXPECT_EQ(found->peekValue(), c.defaultValue) << c.name;
        EXPECT_EQ(found->number(), c.number) << c.name;
    }
}

} // namespace
