// One way to call a method or constructor: the data types of its inputs and
// of its results, in order.
#pragma once

#include <string>
#include <vector>

class HKDataType;

class HKMethodSignature {
public:
    HKMethodSignature() = default;

    // By data type or by the name of a registered type (an unknown name
    // throws "hesk:types:unknownType"). Argument names are optional.
    void addArgument(const HKDataType* type, const char* name = nullptr);
    void addArgument(const char* typeName, const char* name = nullptr);
    void addReturnType(const HKDataType* type);
    void addReturnType(const char* typeName);

    int getNumArguments() const { return static_cast<int>(m_arguments.size()); }
    // Null for an index outside the list.
    const HKDataType* getArgumentType(int index) const;
    const char* getArgumentName(int index) const;
    int getNumReturnTypes() const { return static_cast<int>(m_returnTypes.size()); }
    const HKDataType* getReturnType(int index) const;

private:
    struct Argument {
        const HKDataType* type;
        std::string name;
    };
    std::vector<Argument> m_arguments;
    std::vector<const HKDataType*> m_returnTypes;
};
