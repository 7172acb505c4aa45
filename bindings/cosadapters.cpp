/*
 * Holds the non-template checks behind the binding adapters, each of which reports failure by
 * raising a script error.
 */
#include "bindings/cosadapters.h"
#include "bindings/cosbinding.h"

#include <ivra/cosclass.h>

namespace ZMK_CORE::cos {

void raiseWrongNumberOfInputs(const char* name, int given) {
    ivra::raiseError(ivra::errors::WrongNumberOfInputs, {name, given});
}

// The cast yields null both for a class without class info and for one whose info is not a
// BindingRoot, so either is refused like a differing root type.
void checkBindingRoot(ivra::COSTypeId binder, const std::type_info& root, const char* className) {
    auto const* rooted = dynamic_cast<const BindingRoot*>(binder->getClassInfo());
    if (rooted == nullptr || rooted->rootType() != root) {
        ivra::raiseError(ivra::errors::WrongClass, {className, binder->getName()});
    }
}

void checkConstructedClass(ivra::COSInterface* instance, ivra::COSTypeId constructedClass,
                           const char* constructedClassName) {
    const ivra::COSClass* cls = instance->getClass();
    // A class with class info of its own counts as its own nearest bound class, and the ancestors
    // are then not searched.
    const ivra::COSClass* nearestBound = cls->getClassInfo() != nullptr ? cls : nullptr;
    if (nearestBound == nullptr) {
        // The first bound ancestor wins, so the result depends on the order of getAncestorNames.
        for (const std::string& name : cls->getAncestorNames()) {
            const ivra::COSClass* ancestor = ivra::COSClass::getClass(name.c_str());
            if (ancestor != nullptr && ancestor->getClassInfo() != nullptr) {
                nearestBound = ancestor;
                break;
            }
        }
    }
    // If script class S derives from bound B, S resolves to B and B's constructor passes; a bound
    // D derived from B resolves to D, so B's constructor raises WrongClass.
    if (nearestBound != constructedClass) {
        ivra::raiseError(ivra::errors::WrongClass, {constructedClassName, cls->getName()});
    }
}

} // namespace ZMK_CORE::cos
