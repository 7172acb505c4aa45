// The host feature switches that this library registers when it loads. The
// host reads and sets them by name; the library reads them through these
// pointers, which stay valid while the library is loaded.
#pragma once

class TvFeature;

extern "C" {
// "MOXStructArgForLookup" (on by default): structure arguments take part in
// matching and in argument texts.
extern __attribute__((visibility("default"))) TvFeature* TVFEAT_MOXStructArgForLookup;
// "MOXMissReport" (off by default): read only by the host.
extern __attribute__((visibility("default"))) TvFeature* TVFEAT_MOXMissReport;
// "LegacyVEKSumBlock" (off by default): sum blocks use the plain operator
// query instead of their classification.
extern __attribute__((visibility("default"))) TvFeature* TVFEAT_LegacyVEKSumBlock;
}
