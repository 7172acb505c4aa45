// Factory methods: a named method with attributes and a description, whose
// calls an invoker carries out against a signature.
#pragma once

#include <ivra/cosmethodinfo.h>
#include <ivra/cosmethodsignature.h>
#include <ivra/factorystring.h>
#include <ivra/methodattributes.h>

#include <memory>
#include <string>
#include <vector>

namespace ivra::factory {

class IvraMethod : public COSMethodInfo {
public:
    IvraMethod(String name, MethodAttributes attributes, String description);

    const char* getName() const override { return m_name.c_str(); }
    const char* getDescription() const override { return m_description.c_str(); }
    bool isStatic() const override { return m_attributes.has(Static); }
    bool isSealed() const override { return m_attributes.has(Sealed); }
    bool isHidden() const override { return m_attributes.has(Hidden); }
    // A static method dispatches on its first input only when it forces
    // membership.
    bool isFirstArgDispatch() const override {
        return !isStatic() || m_attributes.has(ForceMembership);
    }

    MethodAttributes getAttributes() const { return m_attributes; }
    void setAttributes(MethodAttributes attributes) { m_attributes = attributes; }

private:
    String m_name;
    MethodAttributes m_attributes;
    String m_description;
};

namespace impl {

// Carries out the calls of one method form.
class Invoker {
public:
    virtual ~Invoker();
    virtual void invoke(int& nlhs, qvArray** plhs, int nrhs, qvArray* const* prhs) = 0;

    // A signature with the inputs "obj" (or "p1" ... when `firstIsObject` is
    // false) of the given types and one output "result" unless the result
    // type is "void". `text` is kept for the host's help and unused here.
    static std::unique_ptr<COSMethodSignature>
    createSignature(const char* text, const char* resultType,
                    const std::vector<std::string>& inputTypes, bool firstIsObject = true);
};

class MethodImpl : public IvraMethod {
public:
    MethodImpl(String name, MethodAttributes attributes, String description);

    // Takes ownership of both.
    void setSignature(std::unique_ptr<COSMethodSignature> signature);
    void setInvoker(std::unique_ptr<Invoker> invoker);

    const COSMethodSignature* getSignature() const override { return m_signature.get(); }
    void invoke(int& nlhs, qvArray** plhs, int nrhs, qvArray* const* prhs) override;

private:
    std::unique_ptr<COSMethodSignature> m_signature;
    std::unique_ptr<Invoker> m_invoker;
};

// Rejects a null object before a method runs on it.
void validateSelfPointer(const void* object);

} // namespace impl
} // namespace ivra::factory
