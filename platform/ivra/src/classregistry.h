// The process-wide table of classes by full name, with the host classes that
// exist before any library registers its own.
#pragma once

#include <ivra/cosclass.h>

#include <map>
#include <memory>
#include <string>

namespace ivra {

class ClassRegistry {
public:
    static ClassRegistry& instance();

    // The class of that name, without loading anything.
    COSClass* find(const std::string& fullName) const;
    // Adds a class; the same description added again gives the existing
    // class, another description under a taken name raises a diagnostic.
    COSClass* add(const std::string& fullName, COSClassInfo* info);

    COSClass* defineScriptClass(const ScriptClassDefinition& definition);
    // Only script classes can be removed.
    void removeScriptClass(const std::string& name);

    // Creates a class object (the constructor is private to the registry).
    static std::unique_ptr<COSClass> makeClass(std::string fullName, COSClassInfo* info);

private:
    ClassRegistry();

    std::map<std::string, std::unique_ptr<COSClass>> m_classes;
};

} // namespace ivra
