// What an argument (or an implementation) adds to its type: an alignment
// requirement. Lives as long as its scripting peer holds it.
#pragma once

#include <ondo_vek/base/scriptpeer.h>

#include <cstdint>
#include <string>

class MD5CheckSumModEndian;

namespace ivra {
class COSInterface;
}

namespace ZMK_CORE {

class ArgumentDescriptor {
public:
    static constexpr std::int32_t kAlignmentBoundaryNotSet = -1;

    // The name is kept only when 1 to 1024 characters long; the boundary is
    // not set.
    explicit ArgumentDescriptor(char const* name = nullptr);
    // Copies name and boundary; the copy has its own peer.
    ArgumentDescriptor(const ArgumentDescriptor& other);
    ArgumentDescriptor& operator=(const ArgumentDescriptor&) = delete;

    // Virtual operations, in this order.
    virtual ~ArgumentDescriptor();
    // Adds the class name only: the boundary is not part of the checksum.
    virtual void addCheckSum(MD5CheckSumModEndian& md5) const;
    virtual void setName(char const* name);

    ArgumentDescriptor* getCopy() const;

    void getReference() const;
    void freeReference() const;
    ivra::COSInterface* getCOSI() const { return m_peer.get(); }
    void setCOSI(ivra::COSInterface* instance);

    const char* getName() const { return m_name; }
    std::int32_t getAlignmentBoundary() const { return m_alignmentBoundary; }
    // Stores any value.
    void setAlignmentBoundary(std::int32_t boundary) { m_alignmentBoundary = boundary; }
    // The scripting property: -1 or a power of two from 1 to 128, otherwise
    // "ArgDescInvalidAlignmentBoundary" and the boundary stays.
    void setAlignmentBoundaryProp(std::int32_t boundary);
    static bool isValidAlignmentBoundary(std::int32_t boundary);

    // Appends the script statements that rebuild the descriptor as "des".
    void serialize(std::string& out) const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();

private:
    ScriptPeer m_peer{getKorlanPackageClassName()};
    char* m_name = nullptr;
    std::int32_t m_alignmentBoundary = kAlignmentBoundaryNotSet;
};

} // namespace ZMK_CORE
