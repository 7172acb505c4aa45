// The interned types of one context (private to the IR).
#pragma once

#include <ondo/type.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace CG {

class TypeTable {
public:
    // The type under the key, or null.
    Type* find(const std::string& key) const {
        auto found = m_types.find(key);
        return found == m_types.end() ? nullptr : found->second.get();
    }
    Type* add(const std::string& key, std::unique_ptr<Type> type, CG_Ctx* ctx, Scope* scope,
              const char* name, TypeQualifiers quals) {
        type->m_ctx = ctx;
        type->m_scope = scope;
        type->m_name = name;
        type->m_qualifiers = quals;
        Type* raw = type.get();
        m_types.emplace(key, std::move(type));
        return raw;
    }
    std::size_t size() const { return m_types.size(); }

    // The interned type of a kind alone without a scope, once asked for: the
    // factory answers those (double most of all) without building a key.
    Type*& plainWithoutScope(TypeKind kind) { return m_plain[static_cast<std::size_t>(kind)]; }
    // The same for the integer types of up to kKeptIntegerBits bits: every
    // conversion of an argument's type asks for them.
    static constexpr int kKeptIntegerBits = 64;
    Type*& integerWithoutScope(int bits, bool isSigned) {
        return m_integers[isSigned ? 1 : 0][bits - 1];
    }

    // Function types once interned, by their scope and the input and output
    // types: every new function asks for its type, mostly a known one, and
    // this answers it without building the key.
    FcnType* findFcnType(const Scope* scope, Type* const* inputs, std::size_t numInputs,
                         Type* const* outputs, std::size_t numOutputs) const {
        const auto range =
            m_fcnTypes.equal_range(signatureHash(scope, inputs, numInputs, outputs, numOutputs));
        for (auto it = range.first; it != range.second; ++it) {
            FcnType* type = it->second;
            if (type->scope() == scope && type->inputs().size() == numInputs &&
                type->outputs().size() == numOutputs &&
                std::equal(inputs, inputs + numInputs, type->inputs().begin()) &&
                std::equal(outputs, outputs + numOutputs, type->outputs().begin())) {
                return type;
            }
        }
        return nullptr;
    }
    void addFcnType(FcnType* type) {
        const std::vector<Type*>& inputs = type->inputs();
        const std::vector<Type*>& outputs = type->outputs();
        m_fcnTypes.emplace(signatureHash(type->scope(), inputs.data(), inputs.size(),
                                         outputs.data(), outputs.size()),
                           type);
    }

private:
    static std::size_t signatureHash(const Scope* scope, Type* const* inputs, std::size_t numInputs,
                                     Type* const* outputs, std::size_t numOutputs) {
        std::size_t hash = std::hash<const void*>()(scope) ^ (numInputs << 8);
        for (std::size_t i = 0; i < numInputs; ++i) {
            hash = hash * 31 + std::hash<const void*>()(inputs[i]);
        }
        hash = hash * 31 + numOutputs;
        for (std::size_t i = 0; i < numOutputs; ++i) {
            hash = hash * 31 + std::hash<const void*>()(outputs[i]);
        }
        return hash;
    }

    std::unordered_map<std::string, std::unique_ptr<Type>> m_types;
    std::unordered_multimap<std::size_t, FcnType*> m_fcnTypes;
    Type* m_plain[static_cast<std::size_t>(TypeKind::Function) + 1] = {};
    Type* m_integers[2][kKeptIntegerBits] = {};
};

} // namespace CG
