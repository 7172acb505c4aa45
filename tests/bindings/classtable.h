// The registration data of a scripting class as a script's host sees it: its
// description, superclasses, the enumeration types it registers, and its own
// members (those a superclass does not answer) with their types and
// attributes, properties, methods, constructors and name-only methods each in
// declaration order. Tests state a class's expected table as data and
// compare it with the one read from the class object system.
#pragma once

#include <ivra/cosclass.h>
#include <ivra/cosclassinfo.h>
#include <ivra/cosdatatype.h>
#include <ivra/cosmethodinfo.h>
#include <ivra/cosmethodsignature.h>
#include <ivra/cospropertyinfo.h>
#include <ivra/typedenumstringtype.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace class_table {

// One member: a property with its value type and attribute word, a method
// or constructor with its signature ("result <- input, input") and its
// attributes ("Sealed", "Hidden", "Static" joined by "+"), or a name-only
// method.
struct Member {
    enum Kind { Property, Method, Constructor, MethodName };
    Kind kind;
    std::string name;
    std::string type;
    std::string attributes;

    bool operator==(const Member& other) const {
        return kind == other.kind && name == other.name && type == other.type &&
               attributes == other.attributes;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Member& member) {
    static const char* const kinds[] = {"property", "method", "constructor", "name-only method"};
    return out << kinds[member.kind] << " \"" << member.name << "\" [" << member.type << "] {"
               << member.attributes << "}";
}

inline std::string attributeWord(std::uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(word));
    return text;
}

inline Member property(std::string name, std::string type, std::uint32_t word = 0) {
    return {Member::Property, std::move(name), std::move(type), attributeWord(word)};
}
inline Member method(std::string name, std::string signature, std::string attributes = "") {
    return {Member::Method, std::move(name), std::move(signature), std::move(attributes)};
}
inline Member constructor(std::string signature) {
    return {Member::Constructor, "", std::move(signature), "Sealed"};
}
inline Member methodName(std::string name) {
    return {Member::MethodName, std::move(name), "", ""};
}

using EnumerationValues = std::vector<std::pair<std::int32_t, std::string>>;
struct Enumeration {
    std::string name;
    EnumerationValues values;
};

struct ClassTable {
    std::string name;
    std::string description;
    std::vector<std::string> superclasses;
    std::vector<Enumeration> enumerations;
    std::vector<Member> members;
};

inline std::ostream& operator<<(std::ostream& out, const ClassTable& table) {
    return out << table.name;
}

inline std::string methodAttributes(const ivra::COSMethodInfo& method) {
    std::string text;
    auto add = [&text](bool on, const char* word) {
        if (on) {
            text += text.empty() ? word : std::string("+") + word;
        }
    };
    add(method.isSealed(), "Sealed");
    add(method.isHidden(), "Hidden");
    add(method.isStatic(), "Static");
    return text;
}

// "result <- input, input", the inputs of a constructor with their names
// ("char p1").
inline std::string signatureText(const ivra::COSMethodSignature* signature, bool named) {
    if (signature == nullptr) {
        return "<any>";
    }
    std::string text;
    for (const auto& output : signature->getOutputs()) {
        text += (text.empty() ? "" : ", ") + output.type + (named ? " " + output.name : "");
    }
    text += text.empty() ? "void <-" : " <-";
    const char* separator = " ";
    for (const auto& input : signature->getInputs()) {
        text += separator + input.type + (named ? " " + input.name : "");
        separator = ", ";
    }
    return text;
}

// The members that `cls` itself declares, in the class object system's
// declaration order for each kind.
inline std::vector<Member> ownMembers(const ivra::COSClass& cls) {
    std::vector<const ivra::COSClass*> superclasses;
    for (const std::string& name : cls.getSuperclassNames()) {
        if (const ivra::COSClass* superclass = ivra::COSClass::getClass(name.c_str())) {
            superclasses.push_back(superclass);
        }
    }
    auto inherited = [&superclasses](auto&& has) {
        return std::any_of(superclasses.begin(), superclasses.end(), has);
    };

    std::vector<Member> members;
    for (const std::string& name : cls.getPropertyNames(true)) {
        const ivra::COSPropertyInfo* info = cls.findProperty(name.c_str());
        if (inherited(
                [&](const ivra::COSClass* s) { return s->findProperty(name.c_str()) == info; })) {
            continue;
        }
        members.push_back(property(name, info->getTypeName(), info->getAttributeWord()));
    }
    for (const std::string& name : cls.getMethodNames(true)) {
        for (ivra::COSMethodInfo* info : cls.findMethods(name.c_str())) {
            if (inherited([&](const ivra::COSClass* s) {
                    std::vector<ivra::COSMethodInfo*> const theirs = s->findMethods(name.c_str());
                    return std::find(theirs.begin(), theirs.end(), info) != theirs.end();
                })) {
                continue;
            }
            members.push_back(
                method(name, signatureText(info->getSignature(), false), methodAttributes(*info)));
        }
    }
    for (ivra::COSMethodInfo* info : cls.findConstructors()) {
        Member member = constructor(signatureText(info->getSignature(), true));
        member.attributes = methodAttributes(*info);
        members.push_back(member);
    }
    for (const std::string& name : cls.getMethodNames(true)) {
        if (cls.hasMethodName(name.c_str()) &&
            !inherited([&](const ivra::COSClass* s) { return s->hasMethodName(name.c_str()); }) &&
            cls.findMethods(name.c_str()).empty()) {
            members.push_back(methodName(name));
        }
    }
    return members;
}

inline EnumerationValues valuesOf(const std::string& typeName) {
    auto const type = std::dynamic_pointer_cast<ivra::TypedEnumStringType>(
        ivra::COSTypeRepository::getType(typeName.c_str()));
    return type != nullptr ? type->getValues() : EnumerationValues{};
}

// The expected members of a kind, in the order stated.
inline std::vector<Member> ofKind(const std::vector<Member>& members, Member::Kind kind) {
    std::vector<Member> selected;
    std::copy_if(members.begin(), members.end(), std::back_inserter(selected),
                 [kind](const Member& member) { return member.kind == kind; });
    return selected;
}

} // namespace class_table
