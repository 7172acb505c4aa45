#include "base/dataalignment.h"

#include "base/argumentdescriptor.h"
#include "base/scriptingname.h"
#include "base/vekdiagnostics.h"
#include "bindings/dataalignmentcos.h"

#include <hesk/stringvector.h>
#include <ivra/objectarray.h>
#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace ZMK_CORE {

namespace {

using Spec = AlignmentSpecification;

// How the duplicate-specification diagnostic names each kind of data.
constexpr const char* kAlignmentKindTexts[Spec::kNumAlignmentTypes] = {
    "local variables", "global variables", "structure fields", "whole structure"};

std::string quotedList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty()) {
            list += ", ";
        }
        list += "'" + name + "'";
    }
    return list;
}

} // namespace

const std::vector<std::string>& DataAlignment::getValidTVTypes() {
    static const std::vector<std::string> validTypes = {
        "int8",     "uint8", "int16", "uint16",    "int32",      "uint32", "integer",
        "uinteger", "long",  "ulong", "long_long", "ulong_long", "single", "double"};
    return validTypes;
}

DataAlignment::DataAlignment() {
    m_peer.adopt(DataAlignmentCOS::createPeer(this));
}

DataAlignment::DataAlignment(const DataAlignment& other)
    : m_defaultMallocAlignment(other.m_defaultMallocAlignment),
      m_complexTypeAlignments(other.m_complexTypeAlignments),
      m_effectiveComplexTypeAlignments(other.m_effectiveComplexTypeAlignments) {
    m_peer.adopt(DataAlignmentCOS::createPeer(this));
    copySpecificationsOf(other);
}

DataAlignment& DataAlignment::operator=(const DataAlignment& other) {
    if (this == &other) {
        return *this;
    }
    std::vector<PeerRef<AlignmentSpecification>> previous;
    previous.swap(m_specifications);
    try {
        copySpecificationsOf(other);
    } catch (...) {
        m_specifications.swap(previous);
        throw;
    }
    while (!previous.empty()) {
        previous.pop_back(); // releases the last first
    }
    m_defaultMallocAlignment = other.m_defaultMallocAlignment;
    m_complexTypeAlignments = other.m_complexTypeAlignments;
    m_effectiveComplexTypeAlignments = other.m_effectiveComplexTypeAlignments;
    return *this;
}

void DataAlignment::copySpecificationsOf(const DataAlignment& other) {
    for (const PeerRef<AlignmentSpecification>& spec : other.m_specifications) {
        // The creation reference goes when `copy` does; this object keeps its own.
        auto const copy = PeerRef<AlignmentSpecification>::adopt(spec->getCopy());
        addAlignmentSpecification(copy.get());
    }
}

void DataAlignment::releaseSpecifications() {
    while (!m_specifications.empty()) {
        m_specifications.pop_back();
    }
}

DataAlignment::~DataAlignment() {
    releaseSpecifications();
}

DataAlignment* DataAlignment::getCopy() const {
    return new DataAlignment(*this);
}

void DataAlignment::addAlignmentSpecification(AlignmentSpecification* spec) {
    if (spec == nullptr) {
        return;
    }
    spec->validate();
    for (const std::string& language : spec->getSupportedLanguagesVector()) {
        for (Spec::AlignmentType type : spec->getAlignmentTypesVector()) {
            if (supportThisAlignWithLanguage(type, language.c_str()).supported) {
                throwDiagnostic("DataAlignDuplicateSpecification",
                                {kAlignmentKindTexts[type], language});
            }
        }
    }
    m_specifications.emplace_back(spec);
}

std::vector<AlignmentSpecification*> DataAlignment::getAlignmentSpecificationsVector() const {
    std::vector<AlignmentSpecification*> specs;
    for (const PeerRef<AlignmentSpecification>& spec : m_specifications) {
        specs.push_back(spec.get());
    }
    return specs;
}

DataAlignment::AlignmentFlag
DataAlignment::supportThisAlignWithLanguage(Spec::AlignmentType type, const char* language) const {
    for (const PeerRef<AlignmentSpecification>& spec : m_specifications) {
        if (spec->supportThisLanguage(language) && spec->supportThisAlignmentType(type)) {
            return {true, spec->getAlignmentPosition()};
        }
    }
    return {};
}

void DataAlignment::addComplexTypeAlignment(const char* baseType, int alignment) {
    if (!ArgumentDescriptor::isValidAlignmentBoundary(alignment)) {
        throwDiagnostic("ArgDescInvalidAlignmentBoundary", {alignment});
    }
    if (baseType == nullptr) {
        return;
    }
    std::string name = baseType;
    if (!name.empty() && name.front() == 'c') {
        name.erase(0, 1);
    }
    const std::vector<std::string>& validTypes = getValidTVTypes();
    if (std::find(validTypes.begin(), validTypes.end(), name) == validTypes.end()) {
        throwDiagnostic("DataAlignInvalidComplexBaseType", {name, quotedList(validTypes)});
    }
    m_complexTypeAlignments[name] = alignment;
}

bool DataAlignment::complexTypeAlignmentSpecified() const {
    return std::any_of(m_complexTypeAlignments.begin(), m_complexTypeAlignments.end(),
                       [](const auto& entry) { return entry.second >= 0; });
}

void DataAlignment::updateComplexAlignment_sizedEntry(const std::string& name,
                                                      const std::string& sizedName) {
    auto named = m_effectiveComplexTypeAlignments.find(name);
    if (named == m_effectiveComplexTypeAlignments.end()) {
        return;
    }
    auto [sized, inserted] = m_effectiveComplexTypeAlignments.emplace(sizedName, named->second);
    if (inserted || sized->second == named->second) {
        return;
    }
    if (sized->second == kNotSpecified) {
        sized->second = named->second;
    } else if (named->second == kNotSpecified) {
        named->second = sized->second;
    } else {
        reportWarning("DataAlignDuplicateCmplxAlignSpecificationWarn", {name, sizedName});
        int const larger = std::max(named->second, sized->second);
        named->second = larger;
        sized->second = larger;
    }
}

void DataAlignment::initComplexTypeAlignmentMap(const VekControlOptions& opts) {
    m_effectiveComplexTypeAlignments = m_complexTypeAlignments;
    std::string const intBits = std::to_string(opts.intBits);
    std::string const longBits = std::to_string(opts.longBits);
    std::string const longLongBits = std::to_string(opts.longLongBits);
    std::vector<std::pair<std::string, std::string>> links = {
        {"integer", "int" + intBits},
        {"uinteger", "uint" + intBits},
        {"long", "int" + longBits},
        {"ulong", "uint" + longBits},
    };
    if (opts.longLongSupported) {
        links.emplace_back("long_long", "int" + longLongBits);
        links.emplace_back("ulong_long", "uint" + longLongBits);
    }
    links.emplace_back("single", "real32");
    links.emplace_back("double", "real64");
    links.emplace_back("double", "real");
    for (const auto& [name, sizedName] : links) {
        updateComplexAlignment_sizedEntry(name, sizedName);
    }
}

int DataAlignment::getComplexTypeAlignment(const char* typeName) const {
    if (typeName == nullptr) {
        return kNotSpecified;
    }
    auto found = m_effectiveComplexTypeAlignments.find(typeName);
    return found != m_effectiveComplexTypeAlignments.end() ? found->second : kNotSpecified;
}

qvArray* DataAlignment::getAlignmentSpecifications() const {
    if (m_specifications.empty()) {
        return nullptr;
    }
    qvArray* specs = ivra::omCreateIVRAMatrix(m_specifications.size(), 1,
                                              AlignmentSpecification::getKorlanPackageClassName());
    for (std::size_t i = 0; i < m_specifications.size(); ++i) {
        ivra::omSetArrayElement(specs, i, m_specifications[i]->getCOSI());
    }
    return specs;
}

qvArray* DataAlignment::getComplexTypeAlignmentProp() const {
    StringVector texts;
    for (const auto& [name, alignment] : m_complexTypeAlignments) {
        texts.addElement("c" + name + ", " + std::to_string(alignment));
    }
    return texts.toKorlan();
}

void DataAlignment::addCheckSum(MD5CheckSumModEndian& md5) const {
    static constexpr char kClassText[] = "DataAlignment";
    md5.addn(kClassText, sizeof(kClassText) - 1);
    for (const PeerRef<AlignmentSpecification>& spec : m_specifications) {
        spec->addCheckSum(md5);
    }
    // The integers go in little-endian on every host.
    for (const auto& [name, alignment] : m_complexTypeAlignments) {
        md5.addn(name.data(), name.size());
        md5.addInt32(alignment);
    }
    md5.addInt32(m_defaultMallocAlignment);
}

const char* DataAlignment::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::DataAlignment);
}

const char* DataAlignment::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::DataAlignment);
}

} // namespace ZMK_CORE
