/*
 * Describes methods by their input and output types, checks call inputs against that description,
 * and passes fitting calls on to an invoker. A method implementation owns one signature and one
 * invoker, both set after construction, and a call goes through the signature before it reaches
 * the invoker. Type names are looked up among the registered data types first and are otherwise
 * taken as class names.
 */
#include <ivra/cosmethodinfo.h>
#include <ivra/cosmethodsignature.h>
#include <ivra/ivramethod.h>

#include "cosraise.h"

#include <ivra/cosclass.h>
#include <ivra/cosdatatype.h>
#include <ivra/coserrors.h>
#include <libqv/qvarray.h>

#include <new>

namespace ivra {

COSMethodInfo::~COSMethodInfo() = default;

void* COSMethodInfo::operator new(std::size_t size) {
    return ::operator new(size);
}

void COSMethodInfo::operator delete(void* memory) noexcept {
    ::operator delete(memory);
}

// --- Signatures ---------------------------------------------------------------

std::unique_ptr<COSMethodSignature> COSMethodSignature::createMethodSignature() {
    return std::make_unique<COSMethodSignature>();
}

// A missing type becomes "any", which accepts every value, so such an input is counted but not
// checked.
void COSMethodSignature::addInput(const char* type, const char* name) {
    m_inputs.push_back({type ? type : "any", name ? name : ""});
}

void COSMethodSignature::addOutput(const char* type, const char* name) {
    m_outputs.push_back({type ? type : "any", name ? name : ""});
}

// A registered data type wins over a class of the same name. The rule for empty arrays below
// applies to class names alone: an empty array fits a class name but not "double scalar", which
// needs a 1x1 value.
bool valueFitsType(const qvArray* value, const std::string& typeName) {
    if (COSDataTypePtr const type = COSTypeRepository::getType(typeName.c_str())) {
        return type->acceptsValue(value);
    }
    // A class name: objects of that class or a subclass; an empty array of
    // any class stands for no object.
    if (value == nullptr) {
        return false;
    }
    return value->isEmpty() || (value->isObject() && value->isA(typeName));
}

// Stops at the first input that does not fit and, if why is given, reports it counted from 1, for
// example "input 2 of class 'char' is not a 'double scalar'". On success why is left untouched.
// The count is compared first, so prhs is not read beyond the declared inputs.
bool COSMethodSignature::acceptsInputs(int nrhs, qvArray* const* prhs, std::string* why) const {
    if (nrhs != static_cast<int>(m_inputs.size())) {
        if (why != nullptr) {
            *why = "expected " + std::to_string(m_inputs.size()) + " inputs, got " +
                   std::to_string(nrhs);
        }
        return false;
    }
    for (int i = 0; i < nrhs; ++i) {
        if (!valueFitsType(prhs[i], m_inputs[i].type)) {
            if (why != nullptr) {
                *why = "input " + std::to_string(i + 1) + " of class '" + describeValue(prhs[i]) +
                       "' is not a '" + m_inputs[i].type + "'";
            }
            return false;
        }
    }
    return true;
}

// --- Factory methods ----------------------------------------------------------

namespace factory {

IvraMethod::IvraMethod(String name, MethodAttributes attributes, String description)
    : m_name(std::move(name)), m_attributes(attributes), m_description(std::move(description)) {}

namespace impl {

Invoker::~Invoker() = default;

std::unique_ptr<COSMethodSignature>
Invoker::createSignature(const char*, const char* resultType,
                         const std::vector<std::string>& inputTypes, bool firstIsObject) {
    auto signature = COSMethodSignature::createMethodSignature();
    int parameter = 0;
    for (std::size_t i = 0; i < inputTypes.size(); ++i) {
        // The object does not use up a number: three inputs are named obj, p1, p2 when the first
        // is the object, and p1, p2, p3 otherwise.
        std::string const name =
            (i == 0 && firstIsObject) ? std::string("obj") : "p" + std::to_string(++parameter);
        signature->addInput(inputTypes[i].c_str(), name.c_str());
    }
    // Both a null result type and "void" leave the signature without outputs.
    if (resultType != nullptr && std::string(resultType) != "void") {
        signature->addOutput(resultType, "result");
    }
    return signature;
}

MethodImpl::MethodImpl(String name, MethodAttributes attributes, String description)
    : IvraMethod(std::move(name), attributes, std::move(description)) {}

void MethodImpl::setSignature(std::unique_ptr<COSMethodSignature> signature) {
    m_signature = std::move(signature);
}

void MethodImpl::setInvoker(std::unique_ptr<Invoker> invoker) {
    m_invoker = std::move(invoker);
}

// Without an invoker the call raises at once. Without a signature the inputs reach the invoker
// unchecked, so the invoker then has to cope with whatever it is given.
void MethodImpl::invoke(int& nlhs, qvArray** plhs, int nrhs, qvArray* const* prhs) {
    if (m_invoker == nullptr) {
        raise(errors::NoImplementation, {"", getName()});
    }
    // The dispatcher chose this form by its signature; a direct call that does
    // not fit is refused before the invoker reads any input.
    std::string why;
    if (m_signature != nullptr && !m_signature->acceptsInputs(nrhs, prhs, &why)) {
        // acceptsInputs gives the same false for a wrong count and a wrong class, so the count is
        // compared again to choose the error.
        if (nrhs != static_cast<int>(m_signature->getInputs().size())) {
            raise(errors::WrongNumberOfInputs, {getName(), nrhs});
        }
        raise(errors::WrongInputClass, {getName(), why});
    }
    m_invoker->invoke(nlhs, plhs, nrhs, prhs);
}

// Meant to run before an object pointer is used: it returns normally for any non-null pointer and
// tells nothing about the object's type.
void validateSelfPointer(const void* object) {
    if (object == nullptr) {
        raise(errors::InvalidSelf);
    }
}

} // namespace impl
} // namespace factory
} // namespace ivra
