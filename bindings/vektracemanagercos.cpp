/*
 * Gives scripts read and write access to the hit and miss source locations of a VekTraceManager,
 * each through its C++ getter and setter, and a default constructor.
 */
#include "bindings/vektracemanagercos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekTraceManagerCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .property("HitSourceLocations", &VekTraceManager::getHitSourceLocations,
                  &VekTraceManager::setHitSourceLocations)
        .property("MissSourceLocations", &VekTraceManager::getMissSourceLocations,
                  &VekTraceManager::setMissSourceLocations)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekTraceManagerCOS);

} // namespace ZMK_CORE
