/*
 * Checks a block entry before use and reports the first broken rule as a diagnostic, null meaning
 * that all hold. isValid runs the DWork rules, then the derived expressions, then lends each
 * implementation to the C entry's validation. The DWork rules tie arguments to registered DWorks
 * either by equal name or by a structure path whose first part is the DWork's name. The type
 * helpers peel pointer, matrix and complex levels so that levels and base types can be judged
 * apart.
 */
#include "c/vekblockentry.h"

#include "base/vekarg.h"
#include "base/vekargdwork.h"
#include "base/vekdiagnostics.h"
#include "c/cimplementation.h"

#include <kadtools/cdatatypevisitor.h>
#include <kadtools/compositetype.h>
#include <kadtools/numerictype.h>
#include <kadtools/structtype.h>
#include <kadtools/type.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace ZMK_CORE {

namespace {

using EmbeddedTypeSystem::Type;

tvsvDiagnosticPtr diagnostic(const char* name,
                             std::initializer_list<tvsvMessageArgument> arguments = {}) {
    return tvsvCreateDiagnosticFromMessageID(makeMessageID(name, arguments));
}

// A null argument and one without a name both give the empty text, so callers can compare names
// without null checks.
std::string nameOf(const Argument* argument) {
    return argument != nullptr && argument->getName() != nullptr ? argument->getName() : "";
}

bool isDWorkArg(const Argument* argument) {
    return argument != nullptr && argument->isVekArg() &&
           static_cast<const VekArg*>(argument)->isDWork();
}

// The cast is unchecked: call it only for a type already known to be a pointer, a matrix or
// complex.
const Type* baseOf(const Type* type) {
    return static_cast<const EmbeddedTypeSystem::CompositeType*>(type)->getBaseType();
}

// The type below every pointer, matrix and complex level.
const Type* innermostType(const Type* type) {
    while (type != nullptr && (type->isPointer() || type->isMatrix() || type->isComplex())) {
        type = baseOf(type);
    }
    return type;
}

// Counts only the outer pointers and stops at the first other type, so a matrix counts as level 0
// even if its elements are pointers.
int pointerLevels(const Type* type) {
    int levels = 0;
    while (type != nullptr && type->isPointer()) {
        ++levels;
        type = baseOf(type);
    }
    return levels;
}

// The path up to its first ".", the whole path without one.
std::string rootOf(const std::string& path) {
    return path.substr(0, path.find('.'));
}

const VekArg* findByName(const std::vector<VekArg*>& args, const std::string& name) {
    for (const VekArg* argument : args) {
        if (argument != nullptr && nameOf(argument) == name) {
            return argument;
        }
    }
    return nullptr;
}

std::string pathOf(const Argument* argument) {
    return argument != nullptr && argument->isVekArg()
               ? static_cast<const VekArg*>(argument)->getReferenceStructField()
               : std::string();
}

const Type* referencedStructOf(const Argument* argument) {
    return argument != nullptr && argument->isVekArg()
               ? static_cast<const VekArg*>(argument)->getReferenceStructType()
               : nullptr;
}

// Either the same object or equal by value; two nulls count as the same, so a caller that needs a
// type must test for null itself.
bool sameType(const Type* a, const Type* b) {
    return a == b || (a != nullptr && b != nullptr && *a == *b);
}

} // namespace

tvsvDiagnosticPtr VekBlockEntry::isValid() {
    if (tvsvDiagnosticPtr failure = validateDWorkUsage()) {
        return failure;
    }
    if (tvsvDiagnosticPtr failure = validateDerivedExpr()) {
        return failure;
    }
    // Tested after the DWork and expression rules, so an entry that breaks one of those reports
    // that instead.
    if (m_implementations.empty()) {
        return diagnostic("EmptyImplementationVector");
    }
    // Each implementation is lent to the C entry's validation; the entry
    // has none of its own again on every way out.
    struct Unlend {
        VekBlockEntry& entry;
        ~Unlend() { entry.setImplementation(nullptr); }
    } const unlend{*this};
    // The flag is read after each implementation's validation and combined, so one implementation
    // that needs alignment is enough: true followed by false ends as true. It is stored only when
    // every implementation has passed.
    bool requiresAlignmentOfAny = false;
    for (const auto& method : m_implementations) {
        for (CImplementation* impl : *method.second) {
            if (impl == nullptr) {
                continue;
            }
            setImplementation(impl);
            if (tvsvDiagnosticPtr failure = VekCEntry::isValid()) {
                return failure;
            }
            requiresAlignmentOfAny = requiresAlignmentOfAny || requiresAlignment();
        }
    }
    setRequiresAlignment(requiresAlignmentOfAny);
    return nullptr;
}

// Checks in both directions: each DWork that an implementation uses must be registered, and each
// registered one must be used. Names are made unique before the per-DWork loop, because that loop
// pairs arguments with DWorks by name alone.
tvsvDiagnosticPtr VekBlockEntry::validateDWorkUsage() const {
    const std::vector<VekArg*>& registered = *getDWorkArgs();
    std::vector<const Argument*> used;
    getDWorks(used);
    for (const Argument* dwork : used) {
        if (findByName(registered, nameOf(dwork)) == nullptr) {
            return diagnostic("UnregisteredDWork", {nameOf(dwork)});
        }
    }
    for (std::size_t i = 0; i < registered.size(); ++i) {
        for (std::size_t j = i + 1; j < registered.size(); ++j) {
            if (nameOf(registered[i]) == nameOf(registered[j])) {
                return diagnostic("DWorkWithSameName", {nameOf(registered[i])});
            }
        }
    }
    // One classifier for all: what an earlier type found stays found.
    EmbeddedTypeSystem::CDataTypeVisitor classifier;
    for (const VekArg* dwork : registered) {
        if (dwork != nullptr && dwork->getType() != nullptr) {
            dwork->getType()->accept(classifier);
            if (!classifier.isCDataType() && classifier.hasFixedPoint()) {
                return diagnostic("FixptDWorkArg", {nameOf(dwork)});
            }
        }
    }
    tvsvDiagnosticPtr failure;
    // The walk cannot be stopped from inside, so after a failure the remaining visits return at
    // once and the first diagnostic survives.
    forEachImplementation([&](const CImplementation& impl) {
        if (failure) {
            return;
        }
        if (isDWorkArg(impl.getReturn())) {
            failure = diagnostic("InvalidReturnArg");
            return;
        }
        failure = validateArgStructField(impl);
    });
    if (failure) {
        return failure;
    }
    // For each DWork, looks at the arguments of all implementations; it counts as unused only when
    // none of them refers to it.
    for (const VekArg* dwork : registered) {
        if (dwork == nullptr) {
            continue;
        }
        const std::string name = nameOf(dwork);
        bool isUsed = false;
        forEachImplementation([&](const CImplementation& impl) {
            for (const Argument* a : impl.getArgs()) {
                if (failure || a == nullptr) {
                    continue;
                }
                const std::string argName = nameOf(a);
                // An argument of another name can still use the DWork through a field: the path
                // "state.buf" has the root "state" and marks that DWork as used. Its types were
                // checked in validateArgStructField.
                if (argName != name) {
                    const std::string path = pathOf(a);
                    isUsed = isUsed || (!path.empty() && rootOf(path) == name);
                    continue;
                }
                isUsed = true;
                // The order of these tests picks the message: an argument passed by value for a
                // matrix or pointer DWork is reported as a wrong argument type before its pointer
                // levels are counted.
                if (!isDWorkArg(a)) {
                    failure = diagnostic("InvalidDWorkArgType", {argName});
                } else if (isArgumentMatrixOrPointerType(dwork) &&
                           !isArgumentMatrixOrPointerType(a)) {
                    failure = diagnostic("WrongImplArgType", {argName});
                } else if (!isArgumentComplexType(dwork) && isArgumentComplexType(a)) {
                    failure = diagnostic("DWorkTypeMismatchComplex", {argName});
                } else if (!DWorkPointerTypeValidation(dwork->getType(), a->getType())) {
                    failure = diagnostic("DWorkTypeMismatchPointerLevel", {argName});
                } else if (!ArgsHaveSameBaseType(dwork, a)) {
                    failure = diagnostic("TypeMismatchBaseType", {argName});
                }
            }
        });
        if (failure) {
            return failure;
        }
        if (!isUsed) {
            return diagnostic("UnusedDWorkArg", {name});
        }
    }
    return nullptr;
}

// The argument must be a pointer, either at the DWork's level or one above it, where it can hold
// the DWork's address. For a double DWork, double* passes and double** fails; for a double* DWork,
// both double* and double** pass.
bool VekBlockEntry::DWorkPointerTypeValidation(const Type* dwork, const Type* arg) {
    const int dworkLevels = pointerLevels(dwork);
    const int argLevels = pointerLevels(arg);
    return argLevels >= 1 && (argLevels == dworkLevels || argLevels == dworkLevels + 1);
}

// Follows each argument's path from its DWork's structure down to the field it names, then
// compares that field with the argument. Arguments without a path are skipped.
tvsvDiagnosticPtr VekBlockEntry::validateArgStructField(const CImplementation& impl) const {
    const std::vector<VekArg*>& registered = *getDWorkArgs();
    for (const Argument* a : impl.getArgs()) {
        const std::string path = pathOf(a);
        if (path.empty()) {
            continue;
        }
        const std::string root = rootOf(path);
        const VekArg* dwork = findByName(registered, root);
        if (dwork == nullptr) {
            return diagnostic("UnregisteredDWork", {root});
        }
        // The walk starts at the structure itself, even if the DWork is a pointer to it or an
        // array of it, and that structure must be the one the argument refers to.
        const Type* current = innermostType(dwork->getType());
        if (current == nullptr || !sameType(current, referencedStructOf(a))) {
            return diagnostic("StructTypeMismatch", {nameOf(a), nameOf(dwork)});
        }
        // `start` stays on the "." before the next component. For "state.buf.len" it is 5, the
        // next "." is at 9 and the component is "buf"; then `start` is 9, no "." follows, and
        // substr cuts the oversized length down to "len". A path that is only the root skips the
        // loop.
        std::size_t start = root.size();
        while (start < path.size() && current != nullptr && current->isStructure()) {
            const std::size_t end = path.find('.', start + 1);
            const std::string component = path.substr(start + 1, end - start - 1);
            const EmbeddedTypeSystem::StructElement* element =
                static_cast<const EmbeddedTypeSystem::StructType*>(current)->getElementByName(
                    component.c_str());
            if (element == nullptr) {
                return diagnostic("InvalidStructField", {nameOf(a), component});
            }
            // Levels are dropped only when a structure lies beneath them, so that the walk can go
            // on into it. Any other field keeps its pointer, matrix and complex levels, which the
            // check after the loop needs.
            const Type* inner = innermostType(element->getType());
            current = inner != nullptr && inner->isStructure() ? inner : element->getType();
            start = end == std::string::npos ? path.size() : end;
        }
        if (tvsvDiagnosticPtr failure =
                implStructFieldTypeValidation(nameOf(a), current, a->getType())) {
            return failure;
        }
    }
    return nullptr;
}

// Both loops use the parameters as cursors, so after them `field` and `arg` are the base types and
// the flags and counts hold what was peeled off. The argument's loop does not pass through a
// matrix, unlike the field's.
tvsvDiagnosticPtr VekBlockEntry::implStructFieldTypeValidation(const std::string& name,
                                                               const Type* field, const Type* arg) {
    bool fieldMatrix = false;
    bool fieldComplex = false;
    int fieldPointers = 0;
    while (field != nullptr && (field->isMatrix() || field->isPointer() || field->isComplex())) {
        fieldMatrix = fieldMatrix || field->isMatrix();
        fieldComplex = fieldComplex || field->isComplex();
        fieldPointers += field->isPointer() ? 1 : 0;
        field = baseOf(field);
    }
    bool argComplex = false;
    int argPointers = 0;
    while (arg != nullptr && (arg->isPointer() || arg->isComplex())) {
        argComplex = argComplex || arg->isComplex();
        argPointers += arg->isPointer() ? 1 : 0;
        arg = baseOf(arg);
    }
    // One-sided: a complex field may go with an argument that is not complex, but not the reverse.
    if (argComplex && !fieldComplex) {
        return diagnostic("MismatchedFieldComplexity", {name});
    }
    if (fieldMatrix && argPointers == 0) {
        return diagnostic("WrongImplArgType", {name});
    }
    // Base types are compared only where the field is a matrix or has a pointer level, and both
    // must then be numeric and equivalent.
    if (fieldMatrix || fieldPointers > 0) {
        const bool equivalent =
            field != nullptr && arg != nullptr && field->isNumeric() && arg->isNumeric() &&
            static_cast<const EmbeddedTypeSystem::NumericType*>(field)->isequivalent(
                *static_cast<const EmbeddedTypeSystem::NumericType*>(arg));
        if (!equivalent) {
            return diagnostic("ImplArgStructFieldTypeMismatch", {name});
        }
    }
    // The levels may differ by one in either direction: a double field accepts double* but not
    // double**, since 2 - 0 is more than 1.
    if (argPointers - fieldPointers > 1 || fieldPointers - argPointers > 1) {
        return diagnostic("DWorkTypeMismatchPointerLevel", {name});
    }
    return nullptr;
}

// Each derived argument is a text such as "n = <%u1>*2", split at its first "=" into the name "n"
// and the expression "<%u1>*2". The names are collected first, because the DWork checks at the end
// need the full set.
tvsvDiagnosticPtr VekBlockEntry::validateDerivedExpr() const {
    std::map<std::string, std::string> derived;
    for (const std::string& original : getDerivedArgs()) {
        std::string text = original;
        // Only blanks are removed, so "n =1" and "n=2" count as the same name, while a tab in the
        // name stays and makes it malformed.
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            return diagnostic("DerivedExprMissingLHS");
        }
        const std::string lhs = text.substr(0, equals);
        const std::string expression = text.substr(equals + 1);
        // An empty name could never be referred to.
        const bool wellFormed =
            !lhs.empty() && std::all_of(lhs.begin(), lhs.end(), [](unsigned char c) {
                return std::isalnum(c) != 0 || c == '_';
            });
        if (!wellFormed) {
            return diagnostic("InvalidDerivedExprLHSName", {lhs});
        }
        if (derived.count(lhs) != 0) {
            return diagnostic("DuplicatDerivedExprLHS", {lhs});
        }
        derived[lhs] = expression;
        // Each "<%" needs a ">" after it, and the search resumes behind that ">": in "<%a>+<%b"
        // the first token is closed and the second one is reported.
        for (std::size_t open = expression.find("<%"); open != std::string::npos;) {
            const std::size_t close = expression.find('>', open + 2);
            if (close == std::string::npos) {
                return diagnostic("MissingTokenDerivedExpr", {expression, "<%", ">"});
            }
            open = expression.find("<%", close + 1);
        }
    }
    for (const VekArg* argument : *getDWorkArgs()) {
        if (argument == nullptr || !argument->isDWork()) {
            continue;
        }
        // A DWork that takes its dimensions from an argument must name a derived one; an empty
        // name means there is no such source and passes.
        const std::string dimensionsFrom =
            static_cast<const VekArgDWork*>(argument)->getArgForDimInfo();
        if (!dimensionsFrom.empty() && derived.count(dimensionsFrom) == 0) {
            return diagnostic("InvalidArgForDimInfo", {dimensionsFrom});
        }
        // Derived names and DWork names share one space: a DWork "n" next to the expression "n=4"
        // is refused.
        if (derived.count(nameOf(argument)) != 0) {
            return diagnostic("DWorkAndDerivedExprLHSNameSame", {nameOf(argument)});
        }
    }
    return nullptr;
}

} // namespace ZMK_CORE
