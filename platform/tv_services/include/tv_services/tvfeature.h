// Host feature switches. A switch has a name, a description, the source file
// and group that own it, a number, a default value and an optional callback
// run when its value changes. Every read through value() or isOn() counts a
// use. Live switches are found by name in a process-wide registry.
#pragma once

#include <string>
#include <vector>

class TvFeature {
public:
    using Callback = void (*)(TvFeature& feature);

    TvFeature(const char* name, const char* description, const char* file, const char* group,
              int number, int defaultValue, Callback callback = nullptr);
    ~TvFeature();
    TvFeature(const TvFeature&) = delete;
    TvFeature& operator=(const TvFeature&) = delete;

    // Reads the value, counting one use.
    int value();
    // Reads the value, counting one use: on when above 0.
    bool isOn() { return value() > 0; }
    // Reads the value without counting.
    int peekValue() const { return m_value; }
    // Sets the value; the callback runs when it changes.
    void set(int value);
    void restoreDefault() { set(m_defaultValue); }

    long useCount() const { return m_useCount; }
    void resetUseCount() { m_useCount = 0; }

    const std::string& name() const { return m_name; }
    const std::string& description() const { return m_description; }
    const std::string& file() const { return m_file; }
    const std::string& group() const { return m_group; }
    int number() const { return m_number; }
    int defaultValue() const { return m_defaultValue; }

    // The live switch of that name (the latest made, if several), or null.
    static TvFeature* find(const std::string& name);
    static std::vector<TvFeature*> all();

private:
    std::string m_name;
    std::string m_description;
    std::string m_file;
    std::string m_group;
    int m_number;
    int m_defaultValue;
    Callback m_callback;
    int m_value;
    long m_useCount = 0;
};

// Sets a switch for the lifetime of the object, then restores its value.
class TvFeatureOverride {
public:
    TvFeatureOverride(TvFeature& feature, int value);
    ~TvFeatureOverride();
    TvFeatureOverride(const TvFeatureOverride&) = delete;
    TvFeatureOverride& operator=(const TvFeatureOverride&) = delete;

private:
    TvFeature& m_feature;
    int m_previous;
};
