#include "bindings/heskpackage.h"

#include "base/scriptingname.h"
#include "bindings/packageclassregistry.h"
#include "bindings/vekcontrolhkc.h"

#include <hesk/hkapplication.h>
#include <hesk/hkapplicationmanager.h>
#include <hesk/hkinterface.h>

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

HKApplication* heskpackage::getZMKPackage() {
    if (HKInterface* known = HKApplicationManager::getApplication(getZMKPackageName())) {
        return static_cast<HKApplication*>(known->getObject());
    }
    // Made once and kept for the process, known to the host by its name.
    return new HKApplication(getZMKPackageName(), true);
}

void heskpackage::initializeHESKClasses() {
    VekControlHKC::defineMembers(VekControlHKC::getInstance());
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
