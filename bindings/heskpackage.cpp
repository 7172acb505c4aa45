#include "bindings/heskpackage.h"

#include "base/scriptingname.h"
#include "bindings/packageclassregistry.h"

#ifndef ZMK_VERSION_TEXT
#error "the build defines ZMK_VERSION_TEXT"
#endif
static_assert(sizeof(ZMK_VERSION_TEXT) == 13, "the version text has 12 characters");
static_assert(sizeof(__DATE__) == 12, "the build date has 11 characters");

namespace ZMK_CORE {

namespace {

// Made on first use and kept for the process, as the host expects.
IVRA_zmk_core* zmkPackage = nullptr;

IVRA_zmk_core& packageDescription() {
    if (zmkPackage == nullptr) {
        zmkPackage = new IVRA_zmk_core();
    }
    return *zmkPackage;
}

} // namespace

IVRA_zmk_core::~IVRA_zmk_core() = default;

const char* IVRA_zmk_core::getName() const {
    return kScriptingPackage;
}

bool IVRA_zmk_core::addClasses(ivra::COSPackageBuilder& builder) {
    return PackageClassRegistry::instance().addClasses(builder);
}

void heskpackage::getIVRA_ZMKPackage() {
    ivra::COSPackage::addPackage(&packageDescription());
}

const char* heskpackage::getIVRA_ZMKPackageName() {
    return packageDescription().getName();
}

const char* heskpackage::getZMKPackageName() {
    return kScriptingPackage;
}

void heskpackage::initializeHESKClasses() {
    // The older object system's class of the control is not bound yet, so
    // there is nothing to register.
}

} // namespace ZMK_CORE

void ondo_vek_getIVRA_ZMKPackage() {
    ZMK_CORE::heskpackage::getIVRA_ZMKPackage();
}

void ondo_vek_initializeHESKClasses() {
    ZMK_CORE::heskpackage::initializeHESKClasses();
}

const char* const ondo_vek_version = ZMK_VERSION_TEXT;
const char* const ondo_vek_build_date = __DATE__;
