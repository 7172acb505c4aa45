// The IR's host feature switches (features.def): process-wide values that
// passes read; every read counts a use.
#pragma once

namespace CG {

class FeatureSwitch {
public:
    FeatureSwitch(const char* name, int defaultValue)
        : m_name(name), m_value(defaultValue), m_default(defaultValue) {}
    FeatureSwitch(const FeatureSwitch&) = delete;
    FeatureSwitch& operator=(const FeatureSwitch&) = delete;

    const char* name() const { return m_name; }
    // The value; counts a use.
    int value() {
        ++m_useCount;
        return m_value;
    }
    // On when the value is above 0; counts a use.
    bool isOn() { return value() > 0; }
    // The value without counting a use.
    int peek() const { return m_value; }
    void setValue(int value) { m_value = value; }
    int defaultValue() const { return m_default; }
    void reset() { m_value = m_default; }
    int useCount() const { return m_useCount; }

private:
    const char* m_name;
    int m_value;
    int m_default;
    int m_useCount = 0;
};

// Holds a switch at a value and restores it (tests).
class ScopedFeatureValue {
public:
    ScopedFeatureValue(FeatureSwitch* feature, int value);
    ~ScopedFeatureValue();
    ScopedFeatureValue(const ScopedFeatureValue&) = delete;
    ScopedFeatureValue& operator=(const ScopedFeatureValue&) = delete;

private:
    FeatureSwitch* m_feature;
    int m_previous;
};

// The switch of that name, or null.
FeatureSwitch* findFeature(const char* name);

} // namespace CG

#define FEATURE(variable, name, defaultValue) extern CG::FeatureSwitch* const variable;
#include <ondo/features.def>
#undef FEATURE
