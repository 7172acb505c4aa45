// A C implementation whose function lives in a C++ namespace, so that
// generated code calls it by its qualified name.
#pragma once

#include "c/cimplementation.h"

#include <string>

namespace ZMK_CORE {

class CPPImplementation : public CImplementation {
public:
    // The namespace, like the other texts, is copied and kept only when 1 to
    // 1024 characters long.
    explicit CPPImplementation(const char* name = nullptr, const char* headerFile = nullptr,
                               const char* sourceFile = nullptr, const char* headerPath = nullptr,
                               const char* sourcePath = nullptr, const char* nameSpace = nullptr);
    // A C++ form of a C implementation, without namespace.
    explicit CPPImplementation(const CImplementation& other);
    CPPImplementation(const CPPImplementation& other);
    CPPImplementation& operator=(const CPPImplementation&) = delete;

    ~CPPImplementation() override;
    // "<namespace>::<name>", or the name without namespace. The text belongs
    // to this object and stays valid until its next getEmitName or its end.
    const char* getEmitName() const override;
    bool isCPP() const override { return true; }
    // The namespace, then the C implementation's part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;
    // The namespace lines, then the C implementation's text.
    void serialize(std::string& out) const override;
    // C++ implementations have no specification text.
    std::string getSpecification(bool strict) const override;
    CPPImplementation* clone() const override;

    const char* getNameSpace() const { return m_nameSpace; }
    void setNameSpace(const char* nameSpace);

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

private:
    char* m_nameSpace = nullptr;
    mutable std::string m_emitName;
};

} // namespace ZMK_CORE
