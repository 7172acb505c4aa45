// The interned types of one context (private to the IR).
#pragma once

#include <ondo/type.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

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

private:
    std::unordered_map<std::string, std::unique_ptr<Type>> m_types;
    Type* m_plain[static_cast<std::size_t>(TypeKind::Function) + 1] = {};
};

} // namespace CG
