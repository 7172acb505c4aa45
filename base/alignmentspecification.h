// How the target's compiler is told to align data: for which kinds of data
// (local and global variables, structure fields, whole structures) and
// languages, where the alignment text stands, and the text template itself
// (produced and expanded by the host). Validates what it holds.
#pragma once

#include <ondo_vek/base/scriptpeer.h>

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>
#include <vector>

class MD5CheckSumModEndian;
class qvArray;

namespace ivra {
class COSInterface;
}

namespace ZMK_CORE {

class AlignmentSpecification {
public:
    enum AlignmentType : std::int32_t {
        DATA_ALIGNMENT_LOCAL_VAR = 0,
        DATA_ALIGNMENT_GLOBAL_VAR = 1,
        DATA_ALIGNMENT_STRUCT_FIELD = 2,
        DATA_ALIGNMENT_WHOLE_STRUCT = 3,
    };
    static constexpr int kNumAlignmentTypes = 4;

    enum AlignmentPosition : std::int32_t {
        DATA_ALIGNMENT_PREDIRECTIVE = 0,
        DATA_ALIGNMENT_POSTDIRECTIVE = 1,
        DATA_ALIGNMENT_PRECEDING_STATEMENT = 2,
        DATA_ALIGNMENT_FOLLOWING_STATEMENT = 3,
    };

    // The name is kept only when 1 to 1024 characters long.
    explicit AlignmentSpecification(const char* name = nullptr);
    // Copies every field; the copy has its own peer.
    AlignmentSpecification(const AlignmentSpecification& other);
    // Copies every field; the target keeps its own peer.
    AlignmentSpecification& operator=(const AlignmentSpecification& other);

    // Virtual operations, in this order.
    virtual ~AlignmentSpecification();
    virtual void addCheckSum(MD5CheckSumModEndian& md5) const;
    virtual void setName(const char* name);

    AlignmentSpecification* getCopy() const;

    const char* getName() const { return m_name; }
    AlignmentPosition getAlignmentPosition() const { return m_position; }
    void setAlignmentPosition(AlignmentPosition position) { m_position = position; }
    const char* getAlignmentSyntaxTemplate() const { return m_syntaxTemplate.c_str(); }
    // Null sets the empty template.
    void setAlignmentSyntaxTemplate(const char* syntaxTemplate);
    const std::vector<AlignmentType>& getAlignmentTypesVector() const { return m_types; }
    const std::vector<std::string>& getSupportedLanguagesVector() const { return m_languages; }

    bool supportThisAlignmentType(AlignmentType type) const;
    // Exact comparison: languages are stored as "c" and "c++".
    bool supportThisLanguage(const char* language) const;

    // Throws "DataAlignInvalidAlignmentSpec" or "UnsupportedAlignmentPosition"
    // for a specification that the target cannot use; true otherwise.
    bool validate() const;

    // --- Scripting properties -------------------------------------------------
    // Null when empty, else an N x 1 cell of the types' value names; the
    // caller owns it.
    qvArray* getAlignmentTypes() const;
    // Null empties the list. Texts (a text list or one text) that are value
    // names of "DataAlignmentTypeEnum" replace it; a value that is no text
    // list raises "InvalidPropertyValue", an unknown name
    // "InvalidAlignmentType" (the names before it stay).
    void setAlignmentTypes(qvArray* value);
    // Null when empty, the text of a single language, else an N x 1 cell.
    qvArray* getSupportedLanguages() const;
    // A cell of texts replaces the list ("C" and "C++" stored as "c" and
    // "c++"); a cell holding something else leaves it. One text stands for a
    // list of one, so that what the getter gave can be set again. Null or an
    // empty value empties the list; other values leave it.
    void setSupportedLanguages(qvArray* value);

    // --- Peer and lifetime ----------------------------------------------------
    ivra::COSInterface* getCOSI() const { return m_peer.get(); }
    void setCOSI(ivra::COSInterface* instance) { m_peer.set(instance); }
    void getReference() const { m_peer.addReference(); }
    void freeReference() const { m_peer.releaseReference(); }

    // --- Class names and enumerations -------------------------------------------
    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }
    // "DataAlignmentTypeEnum" and "DataAlignmentPositionEnum", registered on
    // first use.
    static ivra::COSDataTypePtr getAlignmentTypeEnum();
    static ivra::COSDataTypePtr getAlignmentPositionEnum();
    // The value names ("DATA_ALIGNMENT_GLOBAL_VAR"); null for other numbers.
    static const char* alignmentTypeName(AlignmentType type);
    static const char* alignmentPositionName(AlignmentPosition position);

private:
    void copyFields(const AlignmentSpecification& other);

    ScriptPeer m_peer{getKorlanPackageClassName()};
    char* m_name = nullptr;
    std::vector<AlignmentType> m_types;
    AlignmentPosition m_position = DATA_ALIGNMENT_PREDIRECTIVE;
    std::string m_syntaxTemplate;
    std::vector<std::string> m_languages;
};

} // namespace ZMK_CORE
