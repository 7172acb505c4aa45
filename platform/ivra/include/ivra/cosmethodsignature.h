// Method signatures: the typed, named inputs and outputs of one method form.
// The dispatcher picks among methods of one name the first whose inputs the
// call's values fit.
#pragma once

#include <memory>
#include <string>
#include <vector>

class qvArray;

namespace ivra {

class COSMethodSignature {
public:
    struct Argument {
        std::string type;
        std::string name;
    };

    static std::unique_ptr<COSMethodSignature> createMethodSignature();

    void addInput(const char* type, const char* name);
    void addOutput(const char* type, const char* name);

    const std::vector<Argument>& getInputs() const { return m_inputs; }
    const std::vector<Argument>& getOutputs() const { return m_outputs; }

    // Whether the values fit the inputs: the count, and each value against
    // its type (a class name takes objects of that class or a subclass, and
    // empty arrays). On a misfit `why` tells which input failed.
    bool acceptsInputs(int nrhs, qvArray* const* prhs, std::string* why = nullptr) const;

private:
    std::vector<Argument> m_inputs;
    std::vector<Argument> m_outputs;
};

// Whether one host value fits a type name of a signature or property.
bool valueFitsType(const qvArray* value, const std::string& typeName);

} // namespace ivra
