/*
 * Expands one feature list three times, into the switch objects, the global pointers to them and
 * the array that findFeature searches by name, so that one entry keeps them in step.
 * ScopedFeatureValue changes a switch for the length of a scope.
 */
#include <ondo/features.h>

#include <cstring>

namespace {

#define FEATURE(variable, name, defaultValue)                                                      \
    CG::FeatureSwitch variable##_object(name, defaultValue);
#include <ondo/features.def>
#undef FEATURE

} // namespace

#define FEATURE(variable, name, defaultValue)                                                      \
    CG::FeatureSwitch* const variable = &variable##_object;
#include <ondo/features.def>
#undef FEATURE

namespace CG {

// peek runs before the body sets the new value, so nested scopes on one switch unwind in turn to
// the values they found.
ScopedFeatureValue::ScopedFeatureValue(FeatureSwitch* feature, int value)
    : m_feature(feature), m_previous(feature->peek()) {
    feature->setValue(value);
}

ScopedFeatureValue::~ScopedFeatureValue() {
    m_feature->setValue(m_previous);
}

FeatureSwitch* findFeature(const char* name) {
    static FeatureSwitch* const all[] = {
#define FEATURE(variable, name, defaultValue) variable,
#include <ondo/features.def>
#undef FEATURE
    };
    if (name == nullptr) {
        return nullptr;
    }
    for (FeatureSwitch* feature : all) {
        if (std::strcmp(feature->name(), name) == 0) {
            return feature;
        }
    }
    return nullptr;
}

} // namespace CG
