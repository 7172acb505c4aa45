#include "base/vekfeatureswitches.h"

#include <tv_services/tvfeature.h>

namespace {

// Each switch names the unit that reads it as its source file.
TvFeature g_structArgForLookup("MOXStructArgForLookup",
                               "Enable conceptual struct arg support for MOX", "base/vekargstruct",
                               "MOX", 1390525, 1);
TvFeature g_missReport("MOXMissReport", "MOX HTML miss report generation", "base/vektracemanager",
                       "Mox Library", 1139050, 0);
TvFeature g_legacySumBlock("LegacyVEKSumBlock", "Legacy behavior for VEK query in Sum Block",
                           "facade/classicvekfacade", "Tavrino Engine [Block - Sum]", 881994, 0);

} // namespace

extern "C" {
TvFeature* TVFEAT_MOXStructArgForLookup = &g_structArgForLookup;
TvFeature* TVFEAT_MOXMissReport = &g_missReport;
TvFeature* TVFEAT_LegacyVEKSumBlock = &g_legacySumBlock;
}
