// Class descriptions: what a library hands the class object system for each
// scripting class it defines. The system asks for the members once, when it
// first needs them, and gives objects bound to instances back to the
// description for destruction.
#pragma once

#include <cstddef>

namespace ivra {

class COSClassBuilder;

// Reserved for per-class extensions of the host; libraries answer null.
class COSClassExtension;

class COSClassInfo {
public:
    virtual ~COSClassInfo();

    // The class name without its package ("Argument" in package "ZMK").
    virtual const char* getClassName() const = 0;
    virtual const char* getDescription() const = 0;
    virtual const char* getDetailedDescription() const = 0;
    // Declares superclasses, properties, methods and constructors.
    virtual void defineMembers(COSClassBuilder& builder) = 0;
    virtual COSClassExtension* getClassExtension() const = 0;
    // Called when an instance that carries `object`, bound under this class's
    // type identifier, goes away.
    virtual void destroyBoundObject(void* object) = 0;
    virtual bool isPropertyTruncationAllowed() const { return false; }
    // Handle semantics: instances are shared by reference, not copied.
    virtual bool isHandleClass() const { return false; }
    // Whether instances hand their bound objects to destroyBoundObject.
    virtual bool ownsBoundObjects() const { return false; }

    // Descriptions are allocated by the class object system's allocator.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory) noexcept;

protected:
    COSClassInfo() = default;
    COSClassInfo(const COSClassInfo&) = default;
    COSClassInfo& operator=(const COSClassInfo&) = default;
};

} // namespace ivra
