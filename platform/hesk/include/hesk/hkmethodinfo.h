// The description of one method of a class: its name, its signatures and
// the body (invoke), which subclasses give.
//
// invokeMethodE is the entry point from host values. It chooses the
// signature by the number of inputs (the one with exactly that many
// arguments; else the first with more, the missing inputs not given; else
// the one with the most), converts each input with its argument type
// (HKDataType::fromKorlan; an argument without a data type, and an input
// past the signature's arguments, receives the host array itself), calls
// invoke, then turns each filled output slot into a host value with its
// result type and releases the slot value (HKDataType::releaseValue; a slot
// past the result types is taken to be a host array). Slots left null give
// null outputs; converted inputs are released after the call, also on error.
#pragma once

#include <memory>
#include <string>
#include <vector>

class HKClass;
class HKMethodSignature;
class qvArray;

class HKMethodInfo {
public:
    explicit HKMethodInfo(bool readOnly);
    virtual ~HKMethodInfo();
    HKMethodInfo(const HKMethodInfo&) = delete;
    HKMethodInfo& operator=(const HKMethodInfo&) = delete;

    // Names are always copied; the flag is the host's and has no effect here.
    void setName(const char* name, bool copyName = true);
    const char* getName() const { return m_name.c_str(); }
    // The class the method was added to (HKClass::addMethod), or null.
    HKClass* getClass() const { return m_class; }
    bool isReadOnly() const { return m_readOnly; }

    // The method takes ownership of the signature.
    void addMethodSignature(HKMethodSignature* signature);
    const std::vector<std::unique_ptr<HKMethodSignature>>& getMethodSignatures() const {
        return m_signatures;
    }

    // The body. `inputs` hold the converted values of the `nargin` inputs;
    // `outputs` has max(nargout, number of result types, 1) slots, all null
    // on entry. `nargoutProduced` comes in as 0; the body sets it to the
    // number of outputs it filled.
    virtual void invoke(const HKMethodSignature* signature, int nargout, int& nargoutProduced,
                        void** outputs, int nargin, void** inputs) = 0;

    // Calls the method with host values (see above). `outputs` must have
    // room for max(nargout, 1) host values, which the caller then owns;
    // answers the number of outputs produced. Errors of the conversions are
    // ErrorIdException; errors of the body pass unchanged.
    int invokeMethodE(int nargout, qvArray** outputs, int nargin, qvArray* const* inputs);

    // The signature invokeMethodE chooses for `nargin` inputs; null without
    // signatures.
    const HKMethodSignature* chooseSignature(int nargin) const;

private:
    friend class HKClass;

    std::string m_name;
    bool m_readOnly;
    HKClass* m_class = nullptr;
    std::vector<std::unique_ptr<HKMethodSignature>> m_signatures;
};
