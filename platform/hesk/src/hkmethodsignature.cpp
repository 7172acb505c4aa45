#include <hesk/hkmethodsignature.h>
#include <hesk/hktyperepository.h>

void HKMethodSignature::addArgument(const HKDataType* type, const char* name) {
    m_arguments.push_back({type, name != nullptr ? name : ""});
}

void HKMethodSignature::addArgument(const char* typeName, const char* name) {
    addArgument(HKTypeRepository::getType(typeName, true), name);
}

void HKMethodSignature::addReturnType(const HKDataType* type) {
    m_returnTypes.push_back(type);
}

void HKMethodSignature::addReturnType(const char* typeName) {
    addReturnType(HKTypeRepository::getType(typeName, true));
}

const HKDataType* HKMethodSignature::getArgumentType(int index) const {
    if (index < 0 || index >= getNumArguments()) {
        return nullptr;
    }
    return m_arguments[static_cast<std::size_t>(index)].type;
}

const char* HKMethodSignature::getArgumentName(int index) const {
    if (index < 0 || index >= getNumArguments()) {
        return nullptr;
    }
    return m_arguments[static_cast<std::size_t>(index)].name.c_str();
}

const HKDataType* HKMethodSignature::getReturnType(int index) const {
    if (index < 0 || index >= getNumReturnTypes()) {
        return nullptr;
    }
    return m_returnTypes[static_cast<std::size_t>(index)];
}
