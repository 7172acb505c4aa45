/*
 * Holds how alignment is requested for data: the kinds of data, the languages, the position of the
 * text and its template. The setters store each field without looking at the others, so a
 * contradictory combination can stand until validate compares the position with the template and
 * the types. Host values are turned into plain vectors on the way in and back into arrays on the
 * way out, with null standing for an empty list in both directions. Two name tables feed the
 * registered enumerations as well as the number-to-name lookups, which keeps scripts and messages
 * on the same spellings.
 */
#include "base/alignmentspecification.h"

#include "base/ownedstring.h"
#include "base/scriptingname.h"
#include "base/vekdiagnostics.h"
#include "bindings/alignmentspecificationcos.h"

#include <hesk/stringvector.h>
#include <ivra/typedenumstringtype.h>
#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>

#include <algorithm>
#include <exception>
#include <memory>

namespace ZMK_CORE {

namespace {

using Spec = AlignmentSpecification;

// Indexed by the AlignmentType number, so the order must follow the enumerators: entry 2 names
// DATA_ALIGNMENT_STRUCT_FIELD, which is 2. registeredEnumeration hands out the same index as the
// registered value. A new kind also needs kNumAlignmentTypes raised, since the range checks use
// that constant.
constexpr const char* kAlignmentTypeNames[] = {
    "DATA_ALIGNMENT_LOCAL_VAR",
    "DATA_ALIGNMENT_GLOBAL_VAR",
    "DATA_ALIGNMENT_STRUCT_FIELD",
    "DATA_ALIGNMENT_WHOLE_STRUCT",
};
// Indexed by the AlignmentPosition number in the same way. Here the range check takes its bound
// from the table's own size.
constexpr const char* kAlignmentPositionNames[] = {
    "DATA_ALIGNMENT_PREDIRECTIVE",
    "DATA_ALIGNMENT_POSTDIRECTIVE",
    "DATA_ALIGNMENT_PRECEDING_STATEMENT",
    "DATA_ALIGNMENT_FOLLOWING_STATEMENT",
};

// The kinds that only whole structures may be aligned after, named as the
// position diagnostic names them.
struct KindText {
    Spec::AlignmentType type;
    const char* text;
};
constexpr KindText kNonStructureKinds[] = {
    {Spec::DATA_ALIGNMENT_LOCAL_VAR, "local variable"},
    {Spec::DATA_ALIGNMENT_GLOBAL_VAR, "global variable"},
    {Spec::DATA_ALIGNMENT_STRUCT_FIELD, "structure field"},
};

// Languages as the target's answers are asked for them.
struct LanguageSpelling {
    const char* given;
    const char* stored;
};
constexpr LanguageSpelling kLanguageSpellings[] = {{"C", "c"}, {"C++", "c++"}};

std::string storedLanguage(const std::string& given) {
    for (const LanguageSpelling& spelling : kLanguageSpellings) {
        if (given == spelling.given) {
            return spelling.stored;
        }
    }
    // Any other spelling passes unchanged, "c" and "c++" among them, so text that is already in
    // stored form can come through again without harm.
    return given;
}

template <std::size_t N>
ivra::COSDataTypePtr registeredEnumeration(const char* typeName, const char* const (&names)[N]) {
    // A type already known under this name is returned as it is. Later calls therefore add no
    // values a second time.
    if (ivra::COSDataTypePtr type = ivra::COSTypeRepository::getType(typeName)) {
        return type;
    }
    auto type = ivra::TypedEnumStringType::createInstance(
        ivra::COSTypeRepository::getType("uint32 scalar"), typeName);
    for (std::size_t value = 0; value < N; ++value) {
        type->addValue(static_cast<std::int32_t>(value), names[value]);
    }
    return type;
}

// "a", "a and b", "a, b and c".
std::string joinKinds(const std::vector<const char*>& kinds) {
    std::string joined;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i > 0) {
            // The separator goes before an entry and depends on whether that entry is the last.
            // With three kinds, i = 1 gives ", " and i = 2 gives " and "; with two, i = 1 is
            // already the last and gives " and ".
            joined += i + 1 == kinds.size() ? " and " : ", ";
        }
        joined += kinds[i];
    }
    return joined;
}

} // namespace

AlignmentSpecification::AlignmentSpecification(const char* name) {
    setOwnedString(m_name, name);
    m_peer.adopt(AlignmentSpecificationCOS::createPeer(this));
}

AlignmentSpecification::AlignmentSpecification(const AlignmentSpecification& other) {
    copyFields(other);
    m_peer.adopt(AlignmentSpecificationCOS::createPeer(this));
}

AlignmentSpecification& AlignmentSpecification::operator=(const AlignmentSpecification& other) {
    // On self-assignment setOwnedString would be handed the very text it is about to replace.
    if (this != &other) {
        copyFields(other);
    }
    return *this;
}

// Shared by the copy constructor and the assignment. m_peer is left out because each object keeps
// a peer of its own. The name goes through setOwnedString, not a pointer copy, since each
// destructor frees its own m_name. A new data member must be added here, or copies will silently
// miss it.
void AlignmentSpecification::copyFields(const AlignmentSpecification& other) {
    setOwnedString(m_name, other.m_name);
    m_types = other.m_types;
    m_position = other.m_position;
    m_syntaxTemplate = other.m_syntaxTemplate;
    m_languages = other.m_languages;
}

AlignmentSpecification::~AlignmentSpecification() {
    freeOwnedString(m_name);
}

AlignmentSpecification* AlignmentSpecification::getCopy() const {
    return new AlignmentSpecification(*this);
}

void AlignmentSpecification::setName(const char* name) {
    setOwnedString(m_name, name);
}

void AlignmentSpecification::setAlignmentSyntaxTemplate(const char* syntaxTemplate) {
    m_syntaxTemplate = syntaxTemplate != nullptr ? syntaxTemplate : "";
}

bool AlignmentSpecification::supportThisAlignmentType(AlignmentType type) const {
    return std::find(m_types.begin(), m_types.end(), type) != m_types.end();
}

bool AlignmentSpecification::supportThisLanguage(const char* language) const {
    // The null test has to come first: the search compares std::string with this pointer, which
    // must not be null. Asking for "C" finds nothing after the setter has stored it as "c".
    return language != nullptr &&
           std::find(m_languages.begin(), m_languages.end(), language) != m_languages.end();
}

bool AlignmentSpecification::validate() const {
    bool const isStatement = m_position == DATA_ALIGNMENT_PRECEDING_STATEMENT ||
                             m_position == DATA_ALIGNMENT_FOLLOWING_STATEMENT;
    if (isStatement) {
        // Only blanks may follow the statement's ";".
        std::size_t const last = m_syntaxTemplate.find_last_not_of(' ');
        // An empty or all-blank template gives npos and is refused. Blank means the space
        // character alone: "a;  " has its last other character at 1, the ";", and passes, while in
        // "a;" followed by a tab the tab is found at 2 and the check fails.
        if (last == std::string::npos || m_syntaxTemplate[last] != ';') {
            throwDiagnostic("DataAlignInvalidAlignmentSpec");
        }
    }
    // DATA_ALIGNMENT_FOLLOWING_STATEMENT is subject to both checks, and a bad template is reported
    // before an unsuitable kind.
    bool const isAfterDeclaration = m_position == DATA_ALIGNMENT_POSTDIRECTIVE ||
                                    m_position == DATA_ALIGNMENT_FOLLOWING_STATEMENT;
    if (isAfterDeclaration) {
        std::vector<const char*> kinds;
        for (const KindText& kind : kNonStructureKinds) {
            if (supportThisAlignmentType(kind.type)) {
                kinds.push_back(kind.text);
            }
        }
        // Whole structures alone, or no types at all, pass. Local variables and structure fields
        // together give "local variable and structure field"; the order is that of
        // kNonStructureKinds, and a type listed twice in m_types is still named once.
        if (!kinds.empty()) {
            throwDiagnostic("UnsupportedAlignmentPosition",
                            {alignmentPositionName(m_position), joinKinds(kinds)});
        }
    }
    return true;
}

void AlignmentSpecification::addCheckSum(MD5CheckSumModEndian& md5) const {
    static constexpr char kClassText[] = "AlignmentSpecification";
    // The size less one leaves out the terminating null character. What follows is fed in stored
    // order, so the same types listed in another order count as a different specification, while
    // the name takes no part.
    md5.addn(kClassText, sizeof(kClassText) - 1);
    md5.addn(m_syntaxTemplate.data(), m_syntaxTemplate.size());
    for (AlignmentType type : m_types) {
        md5.addInt32(type);
    }
    md5.addInt32(m_position);
    for (const std::string& language : m_languages) {
        md5.addn(language.data(), language.size());
    }
}

qvArray* AlignmentSpecification::getAlignmentTypes() const {
    if (m_types.empty()) {
        return nullptr;
    }
    std::vector<qvArray> names;
    for (AlignmentType type : m_types) {
        // m_types is filled by setAlignmentTypes and by copying, so its numbers lie within 0 to 3
        // and each has a name.
        names.push_back(qvArray::string(alignmentTypeName(type)));
    }
    return qvCreateArray(qvArray::cellColumn(std::move(names)));
}

void AlignmentSpecification::setAlignmentTypes(qvArray* value) {
    if (value == nullptr) {
        m_types.clear();
        return;
    }
    StringVector texts;
    try {
        // The conversion runs before m_types is touched, so a value that is no text list leaves
        // the old types in place.
        texts = StringVector::fromKorlan(*value);
    } catch (const std::exception& failure) {
        throwInvalidPropertyValue(failure.what());
    }
    auto const enumeration =
        std::static_pointer_cast<ivra::TypedEnumStringType>(getAlignmentTypeEnum());
    m_types.clear();
    for (const std::string& text : texts) {
        std::int32_t number = -1;
        // The name is looked up in the registered enumeration, and the number is then checked
        // again because it later indexes kAlignmentTypeNames. "DATA_ALIGNMENT_GLOBAL_VAR" gives 1
        // and is appended; a name given twice is stored twice.
        if (!enumeration->findValue(text.c_str(), number) || number < 0 ||
            number >= kNumAlignmentTypes) {
            throwDiagnostic("InvalidAlignmentType", {text});
        }
        m_types.push_back(static_cast<AlignmentType>(number));
    }
}

qvArray* AlignmentSpecification::getSupportedLanguages() const {
    if (m_languages.empty()) {
        return nullptr;
    }
    if (m_languages.size() == 1) {
        return qvCreateString(m_languages.front().c_str());
    }
    std::vector<qvArray> texts;
    for (const std::string& language : m_languages) {
        texts.push_back(qvArray::string(language));
    }
    return qvCreateArray(qvArray::cellColumn(std::move(texts)));
}

void AlignmentSpecification::setSupportedLanguages(qvArray* value) {
    // Tested before isChar, so an empty text clears the list instead of becoming a language
    // without a name.
    if (value == nullptr || value->isEmpty()) {
        m_languages.clear();
        return;
    }
    if (value->isChar()) {
        m_languages = {storedLanguage(value->toString())};
        return;
    }
    if (!value->isCell()) {
        return;
    }
    // Collected aside and moved into m_languages after the last element has passed. A cell of "C"
    // and a number therefore returns midway with the old list whole.
    std::vector<std::string> languages;
    for (std::size_t i = 0; i < value->numel(); ++i) {
        const qvArray& element = value->cellAt(i);
        if (!element.isChar()) {
            return;
        }
        languages.push_back(storedLanguage(element.toString()));
    }
    m_languages = std::move(languages);
}

const char* AlignmentSpecification::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::AlignmentSpecification);
}

const char* AlignmentSpecification::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::AlignmentSpecification);
}

ivra::COSDataTypePtr AlignmentSpecification::getAlignmentTypeEnum() {
    return registeredEnumeration("DataAlignmentTypeEnum", kAlignmentTypeNames);
}

ivra::COSDataTypePtr AlignmentSpecification::getAlignmentPositionEnum() {
    return registeredEnumeration("DataAlignmentPositionEnum", kAlignmentPositionNames);
}

const char* AlignmentSpecification::alignmentTypeName(AlignmentType type) {
    // The enumeration has a fixed underlying type and can hold any 32-bit number, hence the check
    // at both ends before indexing.
    return type >= 0 && type < kNumAlignmentTypes ? kAlignmentTypeNames[type] : nullptr;
}

const char* AlignmentSpecification::alignmentPositionName(AlignmentPosition position) {
    constexpr int kNumPositions =
        sizeof(kAlignmentPositionNames) / sizeof(*kAlignmentPositionNames);
    return position >= 0 && position < kNumPositions ? kAlignmentPositionNames[position] : nullptr;
}

} // namespace ZMK_CORE
