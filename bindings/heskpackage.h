// Package registration of the scripting classes and the host's entry points.
#pragma once

#include <ivra/cospackage.h>

class HKApplication;

namespace ZMK_CORE {

// The description of scripting package "ZMK": its class list is the fixed
// list of base/packageclasses.def, as far as this build has binding classes.
class IVRA_zmk_core : public ivra::COSPackageInfo {
public:
    ~IVRA_zmk_core() override;
    const char* getName() const override;
    bool addClasses(ivra::COSPackageBuilder& builder) override;
};

// The host's ways in to the scripting classes.
class heskpackage {
public:
    // Creates the package description once and hands it to the class object
    // system on every call.
    static void getIVRA_ZMKPackage();
    // "ZMK"; creates the description when needed but does not add it.
    static const char* getIVRA_ZMKPackageName();
    static const char* getZMKPackageName();
    // The older object system's application "ZMK", found or made once.
    static HKApplication* getZMKPackage();
    // Registers the older object system's class VekControl and its members.
    static void initializeHESKClasses();

    heskpackage& operator=(const heskpackage&) = default;
};

} // namespace ZMK_CORE

#define ZMK_C_EXPORT extern "C" __attribute__((visibility("default")))

// The host's entry points.
ZMK_C_EXPORT void ondo_vek_getIVRA_ZMKPackage();
ZMK_C_EXPORT void ondo_vek_initializeHESKClasses();
// The library's version, four decimal numbers joined by dots (12 characters),
// and its build date, "Mmm dd yyyy".
ZMK_C_EXPORT const char* const ondo_vek_version;
ZMK_C_EXPORT const char* const ondo_vek_build_date;
