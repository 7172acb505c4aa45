#include <tv_services/tvfeature.h>

#include <algorithm>

namespace {

// Live switches in order of creation.
std::vector<TvFeature*>& registry() {
    static std::vector<TvFeature*> features;
    return features;
}

std::string textOrEmpty(const char* text) {
    return text ? text : "";
}

} // namespace

TvFeature::TvFeature(const char* name, const char* description, const char* file, const char* group,
                     int number, int defaultValue, Callback callback)
    : m_name(textOrEmpty(name)), m_description(textOrEmpty(description)), m_file(textOrEmpty(file)),
      m_group(textOrEmpty(group)), m_number(number), m_defaultValue(defaultValue),
      m_callback(callback), m_value(defaultValue) {
    registry().push_back(this);
}

TvFeature::~TvFeature() {
    std::vector<TvFeature*>& features = registry();
    features.erase(std::remove(features.begin(), features.end(), this), features.end());
}

int TvFeature::value() {
    ++m_useCount;
    return m_value;
}

void TvFeature::set(int value) {
    if (value == m_value) {
        return;
    }
    m_value = value;
    if (m_callback != nullptr) {
        m_callback(*this);
    }
}

TvFeature* TvFeature::find(const std::string& name) {
    const std::vector<TvFeature*>& features = registry();
    for (auto it = features.rbegin(); it != features.rend(); ++it) {
        if ((*it)->m_name == name) {
            return *it;
        }
    }
    return nullptr;
}

std::vector<TvFeature*> TvFeature::all() {
    return registry();
}

TvFeatureOverride::TvFeatureOverride(TvFeature& feature, int value)
    : m_feature(feature), m_previous(feature.peekValue()) {
    m_feature.set(value);
}

TvFeatureOverride::~TvFeatureOverride() {
    m_feature.set(m_previous);
}
