// Method descriptions. A call hands the method the values of its inputs and
// an output list (MEX style): `nlhs` is the number of outputs the caller asked
// for and becomes the number the method produced; `plhs` has room for at
// least max(nlhs, 1) arrays, which go to the caller. For a constructor,
// plhs[0] holds the new instance when the call starts.
#pragma once

#include <cstddef>

class qvArray;

namespace ivra {

class COSMethodSignature;

class COSMethodInfo {
public:
    enum class Access { Public, Protected, Private };

    virtual ~COSMethodInfo();

    virtual const char* getName() const = 0;
    virtual const char* getDescription() const { return ""; }
    virtual const char* getDetailedDescription() const { return getDescription(); }
    virtual Access getAccess() const { return Access::Public; }
    virtual Access getExtendedAccess() const { return Access::Public; }
    // Null: the method takes any inputs (methods written in the scripting
    // language).
    virtual const COSMethodSignature* getSignature() const = 0;
    virtual void invoke(int& nlhs, qvArray** plhs, int nrhs, qvArray* const* prhs) = 0;
    // Whether the class of the first input chooses the method.
    virtual bool isFirstArgDispatch() const { return true; }
    virtual bool isStatic() const { return false; }
    virtual bool isAbstract() const { return false; }
    virtual bool isSealed() const { return false; }
    virtual bool isHidden() const { return false; }

    static void* operator new(std::size_t size);
    static void operator delete(void* memory) noexcept;

protected:
    COSMethodInfo() = default;
};

} // namespace ivra
