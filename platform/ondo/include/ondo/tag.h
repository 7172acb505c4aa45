// Typed tags attached to IR objects. A tag class derives from TypedTag with
// its kind and gets getTag / getOrCreateTag / clearTag on any object.
#pragma once

#include <ondo/cgobj.h>
#include <ondo/tagbase.h>

#include <memory>

namespace CG {

template <class Derived, TagKind Kind> class TypedTag : public Tag {
public:
    static constexpr TagKind tagKind = Kind;

    TypedTag() : Tag(Kind) {}

    std::unique_ptr<Tag> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

    // The object's tag of this kind, or null (also for a null object).
    static Derived* getTag(const CG_Obj* obj) {
        return obj ? static_cast<Derived*>(obj->findTag(Kind)) : nullptr;
    }
    static Derived* getOrCreateTag(CG_Obj* obj) {
        if (Derived* existing = getTag(obj)) {
            return existing;
        }
        return static_cast<Derived*>(obj->addTag(std::make_unique<Derived>()));
    }
    static void clearTag(CG_Obj* obj) {
        if (obj) {
            obj->removeTag(Kind);
        }
    }
    static bool hasTag(const CG_Obj* obj) { return getTag(obj) != nullptr; }
};

} // namespace CG
