#include "vek_utils/vektools.h"

#include "base/vekargcomplex.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumeric.h"
#include "base/vekargpointer.h"
#include "platform/ondo/irfixture.h"
#include "vek_utils/veksymbolicsizecopyvisitor.h"
#include <ondo_vek/base/peerref.h>

#include <kadtools/chartype.h>
#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>
#include <ondo/embeddedtypeconversion.h>
#include <ondo/typetools.h>

#include <functional>
#include <memory>

namespace {

namespace ets = EmbeddedTypeSystem;
using CG::Type;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekTools;
using Numeric = ets::NumericType;
using Owned = std::unique_ptr<ets::Type>;
using ArgRef = ZMK_CORE::PeerRef<VekArg>;

Numeric* integer(int signedness, int bits) {
    return new Numeric(Numeric::DTMODE_FIXPT_BINARY_POINT, signedness, bits, 1.0, 0, 0.0);
}
Numeric* floating(Numeric::DataTypeModeEnum mode, const char* alias = nullptr) {
    return new Numeric(mode, 1, 64, 1.0, 0, 0.0, alias);
}
ets::Type* qualified(ets::Type* type, bool readOnly, bool isVolatile) {
    type->setReadOnly(readOnly);
    type->setVolatile(isVolatile);
    return type;
}

class VekToolsTypesTest : public ondo_test::IrTest {
protected:
    // The plain conversion: sized, qualifiers kept, the factory's scope.
    Type* fromEmbedded(const ets::Type* type, bool lower = false) {
        return VekTools::cgTypeFromEmbeddedType(ctx, type, false, false, false, false, nullptr,
                                                lower);
    }
    Type* int16() { return types->integerType(16, true); }
};

TEST_F(VekToolsTypesTest, EmbeddedTypesBecomeIRTypes) {
    struct Case {
        const char* what;
        std::function<ets::Type*()> embedded;
        std::function<Type*()> expected;
        bool lower;
    } const cases[] = {
        {"s16 fraction length 0", [] { return new Numeric(true, 16, 0); }, [&] { return int16(); },
         false},
        {"s16 fraction length 2", [] { return new Numeric(true, 16, 2); },
         [&] { return types->fixptTypeBinptScaling(true, 16, -2); }, false},
        {"s16 fraction length 2, lowered", [] { return new Numeric(true, 16, 2); },
         [&] { return int16(); }, true},
        {"u8", [] { return integer(0, 8); }, [&] { return types->integerType(8, false); }, false},
        {"slope and bias",
         [] { return new Numeric(Numeric::DTMODE_FIXPT_SLOPE_BIAS, 0, 12, 1.5, -3, 4.0); },
         [&] { return types->fixptType(fxpDataTypeProp(FXP_DT_FIXPT, false, 12, -3, 1.5, 4.0)); },
         false},
        {"24-bit integer", [] { return integer(1, 24); }, [&] { return types->unknownType(); },
         false},
        {"unspecified sign", [] { return integer(2, 16); }, [&] { return types->unknownType(); },
         false},
        {"unspecified sign, fraction length 2",
         [] { return new Numeric(Numeric::DTMODE_FIXPT_BINARY_POINT, 2, 16, 1.0, -2, 0.0); },
         [&] { return types->unknownType(); }, false},
        {"double", [] { return floating(Numeric::DTMODE_DOUBLE); },
         [&] { return types->doubleType(); }, false},
        {"single", [] { return floating(Numeric::DTMODE_SINGLE); },
         [&] { return types->singleType(); }, false},
        {"boolean", [] { return floating(Numeric::DTMODE_BOOLEAN); },
         [&] { return types->booleanType(); }, false},
        {"scaled double",
         [] { return new Numeric(Numeric::DTMODE_SCALED_DOUBLE_BINARY_POINT, 1, 16, 1, -4, 0); },
         [&] { return types->unknownType(); }, false},
        {"double named ptrdiff_t", [] { return floating(Numeric::DTMODE_DOUBLE, "ptrdiff_t"); },
         [&] { return types->withName(types->integerType(64, true), "ptrdiff_t"); }, false},
        {"pointer", [] { return new ets::PointerType(integer(1, 8)); },
         [&] { return types->pointerType(types->integerType(8, true)); }, false},
        {"pointer without pointee", [] { return new ets::PointerType(); },
         [&] { return types->pointerType(types->voidType()); }, false},
        {"void", [] { return new ets::VoidType(); }, [&] { return types->voidType(); }, false},
        {"complex", [] { return new ets::ComplexType(floating(Numeric::DTMODE_DOUBLE)); },
         [&] { return types->complexType(real); }, false},
        {"complex, lowered", [] { return new ets::ComplexType(new Numeric(true, 16, 4)); },
         [&] { return types->complexLowType(int16()); }, true},
        {"matrix 2x3",
         [] {
             return new ets::MatrixType(integer(1, 16), {2, 3});
         },
         [&] {
             return types->staticMatrixType(int16(), {2, 3});
         },
         false},
        {"matrix 2x3, lowered",
         [] {
             return new ets::MatrixType(integer(1, 16), {2, 3});
         },
         [&] { return types->staticMatrixType(int16(), {6}); }, true},
        {"matrix 1x1, lowered",
         [] {
             return new ets::MatrixType(integer(1, 16), {1, 1});
         },
         [&] { return int16(); }, true},
        {"matrix of unknown size",
         [] {
             return new ets::MatrixType(integer(1, 16), {-1, 3});
         },
         [&] {
             return types->staticMatrixType(int16(), {CG::Size64::unknown(), CG::Size64(3)});
         },
         false},
        {"char", [] { return new ets::CharType(); }, [&] { return types->charType(); }, false},
        {"const volatile int16", [] { return qualified(integer(1, 16), true, true); },
         [&] {
             return types->withQualifiers(int16(), {true, true});
         },
         false},
        {"pointer to const double",
         [] {
             return new ets::PointerType(qualified(floating(Numeric::DTMODE_DOUBLE), true, false));
         },
         [&] { return types->pointerType(real->makeReadOnly()); }, false},
    };
    for (const Case& c : cases) {
        Owned embedded(c.embedded());
        EXPECT_EQ(fromEmbedded(embedded.get(), c.lower), c.expected()) << c.what;
    }
    EXPECT_EQ(fromEmbedded(nullptr), nullptr);
}

TEST_F(VekToolsTypesTest, StructuresBecomeImportedStructures) {
    auto embedded = std::make_unique<ets::StructType>("Point");
    embedded->addElement("x", integer(1, 16));
    embedded->addElement("y", new ets::MatrixType(floating(Numeric::DTMODE_DOUBLE), {3}));
    Type* converted = fromEmbedded(embedded.get());
    CG::StructType* structure = CG::StructType::cast(converted);
    ASSERT_NE(structure, nullptr);
    EXPECT_STREQ(structure->tag(), "Point");
    EXPECT_STREQ(structure->name(), "Point");
    EXPECT_TRUE(structure->isImported());
    ASSERT_EQ(structure->numFields(), 2);
    EXPECT_STREQ(structure->field(0).name, "x");
    EXPECT_EQ(structure->field(0).name, ctx->cgString("x"));
    EXPECT_EQ(structure->field(0).type, int16());
    EXPECT_EQ(structure->field(0).offset, -1);
    EXPECT_EQ(structure->field(0).attribute, -1);
    EXPECT_EQ(structure->field(1).type, types->staticMatrixType(real, {3}));
}

TEST_F(VekToolsTypesTest, UnsizedFlagsTakeTheTargetWidths) {
    CG::WordLengths target;
    target.intBits = 16;
    target.longBits = 32;
    target.longLongBits = 64;
    ctx->setCurrentHWWordLengths(target);
    Owned s16(new Numeric(true, 16, 0));
    Owned u8(integer(0, 8));
    Owned unspecified(integer(2, 16));
    struct Case {
        const char* what;
        const ets::Type* type;
        bool unsizedInt, unsizedLong, unsizedLongLong;
        Type* expected;
    } const cases[] = {
        {"int", s16.get(), true, false, false, types->integerType(16, true)},
        {"long", s16.get(), false, true, false, types->integerType(32, true)},
        {"long long", u8.get(), false, false, true, types->integerType(64, false)},
        {"int wins over long", u8.get(), true, true, false, types->integerType(16, false)},
        {"unspecified sign", unspecified.get(), true, false, false, types->unknownType()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VekTools::cgTypeFromEmbeddedType(ctx, c.type, c.unsizedInt, c.unsizedLong,
                                                   c.unsizedLongLong, false, nullptr, false),
                  c.expected)
            << c.what;
    }
}

TEST_F(VekToolsTypesTest, QualifiersCanBeIgnoredAndScopesChosen) {
    Owned constant(qualified(integer(1, 16), true, true));
    EXPECT_EQ(VekTools::cgTypeFromEmbeddedType(ctx, constant.get(), false, false, false, true,
                                               nullptr, false),
              int16());
    Type* inModule = VekTools::cgTypeFromEmbeddedType(ctx, constant.get(), false, false, false,
                                                      true, module, false);
    EXPECT_EQ(inModule->scope(), module);
    EXPECT_EQ(inModule, CG::TypeFactory(ctx, module).integerType(16, true));
}

TEST_F(VekToolsTypesTest, LoweringAMatrixOfUnknownSizeIsABrokenInvariant) {
    Owned open(new ets::MatrixType(integer(1, 16), {-1, 3}));
    CG::ScopedThrowingAssertionHandler throwing;
    EXPECT_THROW(fromEmbedded(open.get(), true), CG::AssertionFailure);
}

TEST_F(VekToolsTypesTest, IRTypesSurviveTheWayToEmbeddedTypesAndBack) {
    CG::StructField x;
    x.name = "x";
    x.type = int16();
    CG::StructField y = x;
    y.name = "y";
    y.type = types->pointerType(real);
    Type* const cases[] = {
        types->integerType(8, true),
        types->integerType(8, false),
        int16(),
        types->integerType(32, false),
        types->integerType(64, true),
        real,
        types->singleType(),
        types->booleanType(),
        types->charType(),
        types->voidType(),
        types->fixptTypeBinptScaling(true, 16, -4),
        types->fixptTypeBinptScaling(false, 32, 3),
        types->fixptType(fxpDataTypeProp(FXP_DT_FIXPT, true, 16, -7, 1.25, -2.5)),
        types->complexType(real),
        types->complexType(types->fixptTypeBinptScaling(true, 16, -4)),
        types->pointerType(int16()),
        types->pointerType(types->pointerType(types->voidType())),
        types->staticMatrixType(real, {2, 3}),
        types->staticMatrixType(types->complexType(types->singleType()), {4}),
        types->structType("Pair", "Pair", {x, y}, true),
        int16()->makeReadOnly(),
        types->pointerType(real->makeReadOnly())->makeVolatile(),
    };
    for (Type* type : cases) {
        Owned embedded(create_embedded_type_from_cg_type(type, nullptr, false, false));
        ASSERT_NE(embedded, nullptr) << type->toString();
        EXPECT_EQ(fromEmbedded(embedded.get()), type) << type->toString();
    }
}

TEST_F(VekToolsTypesTest, ArgumentTypes) {
    struct Case {
        const char* what;
        std::function<VekArg*()> make;
        bool byValue;
        std::function<Type*()> expected;
    } const cases[] = {
        {"numeric",
         [] { return new ZMK_CORE::VekArgNumeric("u1", VekArg::ZMK_IO_INPUT, integer(1, 16)); },
         false, [&] { return int16(); }},
        {"by pointer",
         [] {
             auto* a = new ZMK_CORE::VekArgNumeric("u1", VekArg::ZMK_IO_INPUT, integer(1, 16));
             a->setPassByType(VekArg::ZMK_PASSBY_POINTER);
             return a;
         },
         false, [&] { return types->pointerType(int16()); }},
        {"by pointer, by value",
         [] {
             auto* a = new ZMK_CORE::VekArgNumeric("u1", VekArg::ZMK_IO_INPUT, integer(1, 16));
             a->setPassByType(VekArg::ZMK_PASSBY_POINTER);
             return a;
         },
         true, [&] { return int16(); }},
        {"by void pointer",
         [] {
             auto* a = new ZMK_CORE::VekArgNumeric("u1", VekArg::ZMK_IO_INPUT, integer(1, 16));
             a->setPassByType(VekArg::ZMK_PASSBY_VOID_POINTER);
             return a;
         },
         false, [&] { return types->pointerType(types->voidType()); }},
        {"complex double by base pointer",
         [] {
             auto* a = new ZMK_CORE::VekArgComplex(
                 "u1", VekArg::ZMK_IO_INPUT,
                 new ets::ComplexType(floating(Numeric::DTMODE_DOUBLE)));
             a->setPassByType(VekArg::ZMK_PASSBY_BASE_POINTER);
             return a;
         },
         false, [&] { return types->pointerType(real); }},
        {"matrix by base pointer",
         [] {
             auto* a = new ZMK_CORE::VekArgMatrix("u1", VekArg::ZMK_IO_INPUT,
                                                  new ets::MatrixType(integer(1, 16), {4}));
             a->setPassByType(VekArg::ZMK_PASSBY_BASE_POINTER);
             return a;
         },
         false, [&] { return types->pointerType(int16()); }},
        {"pointer passed by pointer stays itself",
         [] {
             auto* a = new ZMK_CORE::VekArgPointer("u1", VekArg::ZMK_IO_INPUT,
                                                   new ets::PointerType(integer(1, 16)));
             a->setPassByType(VekArg::ZMK_PASSBY_POINTER);
             return a;
         },
         false, [&] { return types->pointerType(int16()); }},
        {"unsized int",
         [] {
             return new ZMK_CORE::VekArgNumeric("u1", VekArg::ZMK_IO_INPUT, true, true, true, 16, 0,
                                                VekArg::ZMK_TYPEMODE_UNSIZED_INT);
         },
         false, [&] { return types->intType(true); }},
        {"unsized long long",
         [] {
             return new ZMK_CORE::VekArgNumeric("u1", VekArg::ZMK_IO_INPUT, true, true, false, 8, 0,
                                                VekArg::ZMK_TYPEMODE_UNSIZED_LONGLONG);
         },
         false, [&] { return types->longLongType(false); }},
    };
    for (const Case& c : cases) {
        ArgRef a = ArgRef::adopt(c.make());
        EXPECT_EQ(VekTools::createCGTypeForArg(ctx, a.get(), c.byValue, false, nullptr, false),
                  c.expected())
            << c.what;
    }
}

TEST_F(VekToolsTypesTest, AnArgumentWithoutTypeHasNone) {
    ArgRef untyped = ArgRef::adopt(new ZMK_CORE::VekArgPointer("u1", VekArg::ZMK_IO_INPUT));
    untyped->setType(nullptr);
    EXPECT_EQ(VekTools::createCGTypeForArg(ctx, untyped.get(), true, false, nullptr, false),
              nullptr);
    CG::ScopedThrowingAssertionHandler throwing;
    try {
        VekTools::createCGTypeForArg(ctx, nullptr, true, false, nullptr, false);
        FAIL() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "vek_utils/vektools");
        EXPECT_EQ(failure.expression(), "a!=0");
    }
}

class CopyToContextTest : public VekToolsTypesTest {
protected:
    void SetUp() override {
        VekToolsTypesTest::SetUp();
        other = cg_ctx_create(nullptr, nullptr, nullptr, {}, {});
        otherScope = other->createModuleScope("cache");
    }
    void TearDown() override {
        cg_ctx_destroy(other);
        VekToolsTypesTest::TearDown();
    }
    Type* copy(const Type* type) { return VekTools::copyTypeToContext(type, other, otherScope); }

    CG_Ctx* other = nullptr;
    CG::Scope* otherScope = nullptr;
};

TEST_F(CopyToContextTest, ATypeOfTheTargetScopeIsItsOwnCopy) {
    EXPECT_EQ(VekTools::copyTypeToContext(int16(), ctx, nullptr), int16());
    Type* there = copy(int16());
    EXPECT_EQ(copy(there), there);
    EXPECT_EQ(VekTools::copyTypeToContext(nullptr, other, otherScope), nullptr);
}

TEST_F(CopyToContextTest, CopiesKeepEveryPartAndLiveInTheTarget) {
    const char* n = ctx->cgString("N");
    CG::StructField a;
    a.name = "a";
    a.type = int16();
    a.offset = 4;
    a.attribute = 7;
    Type* const cases[] = {
        types->customStaticMatrixType(real, {CG::Size64::idSize(n), CG::Size64(3)}, false,
                                      "matrix_T", {true, false}),
        types->customComplexType(types->singleType(), "creal32_T", {false, true}),
        cg_type_complex_low_create(ctx, int16()),
        types->customPointerType(types->staticMatrixType(int16(), {2}), "ptr_T", {true, true}),
        types->customStructType("tag", "S_T", {a}, {true, false}),
        types->customDynamicMatrixType(real, {CG::Size64(1), CG::Size64::idSize(n)}, {false, true},
                                       true, "dyn_T", {}),
        types->withName(types->fixptTypeBinptScaling(true, 16, -4), "q_T"),
        types->booleanType(),
    };
    for (Type* type : cases) {
        Type* copied = copy(type);
        ASSERT_NE(copied, nullptr) << type->toString();
        EXPECT_EQ(copied->ctx(), other) << type->toString();
        EXPECT_EQ(copied->scope(), otherScope) << type->toString();
        EXPECT_EQ(copied->kind(), type->kind()) << type->toString();
        EXPECT_TRUE(copied->equals(type, Type::DONT_IGNORE_ENUMS, Type::IGNORE_SCOPES))
            << type->toString();
        EXPECT_EQ(copied->toString(), type->toString());
    }
    CG::StructType* structure = CG::StructType::cast(copy(cases[4]));
    EXPECT_EQ(structure->field(0).offset, 4);
    EXPECT_EQ(structure->field(0).attribute, -1);
    EXPECT_EQ(structure->field(0).name, other->cgString("a"));
}

TEST_F(CopyToContextTest, SymbolicSizesKeepTheirTextInTheTargetStrings) {
    std::string name = "N";
    Type* matrix = types->staticMatrixType(real, {CG::Size64::idSize(ctx->cgString(name.c_str()))});
    CG::MatrixType* copied = CG::MatrixType::cast(copy(matrix));
    ASSERT_NE(copied, nullptr);
    const char* identifier = copied->dimensions()[0].identifier();
    EXPECT_STREQ(identifier, "N");
    EXPECT_EQ(identifier, other->cgString("N"));
    EXPECT_NE(identifier, ctx->cgString("N"));

    CG::VekSymbolicSizeCopyVisitor copier(other);
    copier.visit(CG::Size64(5));
    copier.visit(CG::Size64::idSize(ctx->cgString("M")));
    copier.visit(CG::Size64::unknown());
    EXPECT_TRUE(copier.getCopy().isUnknown());
    EXPECT_EQ(copier.getCopy().identifier(), other->cgString("M"));
    EXPECT_EQ(copier.getCopy().value(), 5u);
}

TEST_F(VekToolsTypesTest, ImplementationTypes) {
    Type* q = types->fixptTypeBinptScaling(true, 16, -4);
    struct Case {
        const char* what;
        Type* type;
        Type* expected;
    } const cases[] = {
        {"matrix 2x3", types->staticMatrixType(real, {2, 3}), types->staticMatrixType(real, {6})},
        {"matrix 1x1", types->staticMatrixType(real, {1, 1}), real},
        {"complex", types->complexType(real), types->complexLowType(real)},
        {"complex fixed point", types->complexType(q), types->complexLowType(int16())},
        {"matrix of complex fixed point", types->staticMatrixType(types->complexType(q), {2, 2}),
         types->staticMatrixType(types->complexLowType(int16()), {4})},
        {"fixed point", q, int16()},
        {"pointer to fixed point", types->pointerType(q), types->pointerType(int16())},
        {"12-bit integer", types->integerType(12, false), types->integerType(12, false)},
        {"double", real, real},
        {"structure", types->structType("S", nullptr, {}), types->structType("S", nullptr, {})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VekTools::implementationTypeOf(c.type, ctx), c.expected) << c.what;
    }
}

} // namespace
