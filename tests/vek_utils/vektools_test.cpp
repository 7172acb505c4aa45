/*
 * Checks which type VekTools::elementTypeOfComposite hands back for composite, plain and null
 * input. A table of factories builds each type afresh, and the answer is judged by pointer
 * identity: the type itself, the base it stores, or null.
 */
#include "vek_utils/vektools.h"

#include <kadtools/chartype.h>
#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace EmbeddedTypeSystem;
using ZMK_CORE::VekTools;

namespace {

struct TypeDeleter {
    void operator()(Type* type) const { delete type; }
};

TEST(VekToolsElementTypeOfComposite, StepsIntoCompositesAndStopsAtOtherKinds) {
    struct Case {
        const char* what;
        // A factory instead of a ready object, so that the loop makes the type only when its case
        // runs and can hand it to the unique_ptr.
        std::function<Type*()> make;
        // Whether the answer is the type itself, its base type or null.
        enum { Self, Base, Null } expected;
    } const cases[] = {
        {"pointer", [] { return new PointerType(new NumericType(true, 16, 0)); }, Case::Base},
        {"matrix", [] { return new MatrixType(new NumericType(false, 8, 0), {2}); }, Case::Base},
        {"complex", [] { return new ComplexType(new NumericType(true, 32, 0)); }, Case::Base},
        {"pointer to pointer", [] { return new PointerType(new PointerType(new VoidType())); },
         Case::Base},
        {"untyped pointer", [] { return new PointerType(); }, Case::Null},
        {"numeric", [] { return new NumericType(true, 16, 0); }, Case::Self},
        {"char", [] { return new CharType(); }, Case::Self},
        {"void", [] { return new VoidType(); }, Case::Self},
        {"structure", [] { return new StructType("S"); }, Case::Self},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Type, TypeDeleter> type(c.make());
        Type* answer = VekTools::elementTypeOfComposite(type.get());
        switch (c.expected) {
        case Case::Self:
            EXPECT_EQ(answer, type.get()) << c.what;
            break;
        case Case::Base:
            // The static_cast holds only for composite types, so a row may use Base only for a
            // pointer, matrix or complex type. For the pointer to pointer this expects the inner
            // pointer, one step down, and not void.
            EXPECT_EQ(answer, static_cast<CompositeType*>(type.get())->getBaseType()) << c.what;
            // Keeps a row from passing as null equal to null.
            EXPECT_NE(answer, nullptr) << c.what;
            break;
        case Case::Null:
            EXPECT_EQ(answer, nullptr) << c.what;
            break;
        }
    }
}

TEST(VekToolsElementTypeOfComposite, NullGivesNull) {
    EXPECT_EQ(VekTools::elementTypeOfComposite(nullptr), nullptr);
}

} // namespace
