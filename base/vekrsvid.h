// The identifiers that generated code must not define because a library's
// headers declare them: per library (a user library and "ANSI_C", "ISO_C",
// "GNU"), per header, a set of identifiers. Scripts exchange them as cells of
// structures; the table adds, in a derived map, the names its entries'
// implementations declare.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <string>

class StringVector;
class qvArray;

namespace ZMK_CORE {

// Orders C texts by strcmp.
struct vekcharless {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Where a reserved identifier comes from. The texts belong to the VekRsvId
// that holds the record and live until it is cleared or rebuilt.
struct RsvInfo {
    const char* header = nullptr;
    const char* library = nullptr;
};

inline constexpr int NUM_VEK_LIB = 4;

class VekRsvId {
public:
    using RsvInfoMap = std::map<const char*, RsvInfo, vekcharless>;

    VekRsvId();
    // Copies the user-given identifiers; the derived map starts empty.
    VekRsvId(const VekRsvId& other);
    VekRsvId& operator=(const VekRsvId& other);
    ~VekRsvId() = default;

    void clear();
    // 0 to 3 for the library of that name (null reads as ""), else -1.
    int getLibIndex(const char* name) const;
    const char* getLibraryName(int index) const;

    // Appends every user-given identifier, in identifier order.
    void getReservedSymbols(StringVector* out) const;

    // The derived map: a null id does nothing; an id given again replaces its
    // record. The texts are copied, so the caller's may go.
    void addRsvInfo(const char* id, const char* header, const char* library);
    // Makes the derived map a copy of the user-given identifiers.
    void resetDerivedRsvInfos();
    const RsvInfoMap& getUserRsvInfos() const { return m_userIds; }
    const RsvInfoMap& getDerivedRsvInfos() const { return m_derivedIds; }

    // Throws "ResvIdentInvalidInputFormat" with the text.
    [[noreturn]] void reportError(const char* text) const;

    // The scripting property: null when no library has a header, else a cell
    // row with one structure per such library (LibraryName, HeaderInfos
    // {HeaderName, ReservedIds}); the caller owns it. Setting what the getter
    // returned gives the same state.
    qvArray* VekRsvIdGetFcn() const;
    // Null or empty clears; errors keep what was stored before them.
    void VekRsvIdSetFcn(const qvArray* value);

private:
    using HeaderMap = std::map<std::string, std::set<std::string>>;

    void copyUserIds(const VekRsvId& other);
    void addReservedId(int library, const std::string& header, const std::string& id);
    const char* internDerivedText(const char* text);

    std::string m_userLibraryName;
    RsvInfoMap m_userIds;    // points into m_headers and the library names
    RsvInfoMap m_derivedIds; // points into m_derivedTexts
    HeaderMap m_headers[NUM_VEK_LIB];
    std::set<std::string> m_derivedTexts;
};

} // namespace ZMK_CORE
