#include "platform/ondo/irfixture.h"

#include <ondo/embeddedtypeconversion.h>
#include <ondo/typetools.h>

#include <kadtools/chartype.h>
#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>

#include <functional>
#include <memory>

namespace {

namespace ets = EmbeddedTypeSystem;
using CG::Type;
using Numeric = ets::NumericType;
using ondo_test::IrTest;
using Owned = std::unique_ptr<ets::Type>;

Owned convert(const Type* type, bool ignoreQualifiers = false, bool storedIntegers = false) {
    return Owned(
        create_embedded_type_from_cg_type(type, nullptr, ignoreQualifiers, storedIntegers));
}

Owned numeric(Numeric::DataTypeModeEnum mode, int signedness, int wordLength, double adjustment,
              int exponent, double bias, const char* alias = nullptr) {
    return std::make_unique<Numeric>(mode, signedness, wordLength, adjustment, exponent, bias,
                                     alias);
}

Owned binaryPoint(bool isSigned, int wordLength, int exponent) {
    return numeric(Numeric::DTMODE_FIXPT_BINARY_POINT, isSigned ? 1 : 0, wordLength, 1.0, exponent,
                   0.0);
}

class EmbeddedConversionTest : public IrTest {
protected:
    CG::StructField field(const char* name, Type* type) {
        CG::StructField f;
        f.name = name;
        f.type = type;
        return f;
    }
};

TEST_F(EmbeddedConversionTest, EveryKindWithAnEmbeddedForm) {
    Type* int8 = types->integerType(8, true);
    Type* q = types->fixptTypeBinptScaling(true, 16, -4);
    struct Case {
        const char* what;
        Type* type;
        std::function<Owned()> expected;
    } const cases[] = {
        {"int16", types->integerType(16, true), [] { return binaryPoint(true, 16, 0); }},
        {"uint8", types->integerType(8, false), [] { return binaryPoint(false, 8, 0); }},
        {"boolean", types->booleanType(),
         [] { return numeric(Numeric::DTMODE_BOOLEAN, 0, 1, 1, 0, 0); }},
        {"double", real, [] { return numeric(Numeric::DTMODE_DOUBLE, 1, 64, 1, 0, 0); }},
        {"single", types->singleType(),
         [] { return numeric(Numeric::DTMODE_SINGLE, 1, 32, 1, 0, 0); }},
        {"char", types->charType(), [] { return std::make_unique<ets::CharType>(8, 1); }},
        {"void", types->voidType(), [] { return std::make_unique<ets::VoidType>(); }},
        {"sfix16_En4", q, [] { return binaryPoint(true, 16, -4); }},
        {"slope and bias", types->fixptType(fxpDataTypeProp(FXP_DT_FIXPT, false, 8, -1, 1.5, 2.0)),
         [] { return numeric(Numeric::DTMODE_FIXPT_SLOPE_BIAS, 0, 8, 1.5, -1, 2.0); }},
        {"scaled double",
         types->fixptType(fxpDataTypeProp(FXP_DT_SCALED_DOUBLE, true, 16, -4, 1.0, 0.0)),
         [] { return numeric(Numeric::DTMODE_SCALED_DOUBLE_BINARY_POINT, 1, 16, 1, -4, 0); }},
        {"ptrdiff_t", types->withName(types->integerType(64, true), "ptrdiff_t"),
         [] { return numeric(Numeric::DTMODE_FIXPT_BINARY_POINT, 1, 64, 1, 0, 0, "ptrdiff_t"); }},
        {"complex", types->complexType(real),
         [] {
             return std::make_unique<ets::ComplexType>(
                 new Numeric(Numeric::DTMODE_DOUBLE, 1, 64, 1, 0, 0));
         }},
        {"complex low form", cg_type_complex_low_create(ctx, int8),
         [] { return std::make_unique<ets::ComplexType>(new Numeric(true, 8, 0)); }},
        {"pointer", types->pointerType(int8),
         [] { return std::make_unique<ets::PointerType>(new Numeric(true, 8, 0)); }},
        {"pointer to a function", types->pointerType(types->fcnType({}, {})),
         [] { return std::make_unique<ets::PointerType>(new ets::VoidType()); }},
        {"matrix 2x3", types->staticMatrixType(q, {2, 3}),
         [] {
             return std::make_unique<ets::MatrixType>(new Numeric(true, 16, 4),
                                                      std::vector<std::int64_t>{2, 3});
         }},
        {"symbolic size",
         types->staticMatrixType(int8, {CG::Size64::idSize(ctx->cgString("N")), CG::Size64(3)}),
         [] {
             return std::make_unique<ets::MatrixType>(new Numeric(true, 8, 0),
                                                      std::vector<std::int64_t>{-1, 3});
         }},
        {"dynamic matrix",
         types->dynamicMatrixType(int8, {CG::Size64(1), CG::Size64(4)}, {false, true}),
         [] {
             return std::make_unique<ets::MatrixType>(new Numeric(true, 8, 0),
                                                      std::vector<std::int64_t>{1, -1});
         }},
        {"structure",
         types->structType("S", nullptr, {field("a", int8), field("b", types->pointerType(real))}),
         [] {
             auto s = std::make_unique<ets::StructType>("S");
             s->addElement("a", new Numeric(true, 8, 0));
             s->addElement(
                 "b", new ets::PointerType(new Numeric(Numeric::DTMODE_DOUBLE, 1, 64, 1, 0, 0)));
             return s;
         }},
        {"structure named only", types->structType(nullptr, "T", {field("a", int8)}),
         [] {
             auto s = std::make_unique<ets::StructType>("T");
             s->addElement("a", new Numeric(true, 8, 0));
             return s;
         }},
    };
    for (const Case& c : cases) {
        Owned converted = convert(c.type);
        ASSERT_NE(converted, nullptr) << c.what;
        Owned expected = c.expected();
        EXPECT_TRUE(*converted == *expected) << c.what;
    }
}

TEST_F(EmbeddedConversionTest, KindsWithoutEmbeddedFormGiveNone) {
    Type* const cases[] = {
        nullptr,
        types->unknownType("opaque_T"),
        types->stringType(),
        types->fcnType({real}, {real}),
        types->complexType(types->stringType()),
        types->staticMatrixType(types->unknownType(), {2}),
        types->structType("S", nullptr, {field("f", types->stringType())}),
    };
    for (Type* type : cases) {
        EXPECT_EQ(convert(type), nullptr) << (type ? type->toString() : "null");
    }
}

TEST_F(EmbeddedConversionTest, QualifiersAtEveryLevelUnlessIgnored) {
    Type* constDouble = real->makeReadOnly();
    Type* type = types->withQualifiers(types->pointerType(constDouble), {false, true});
    Owned kept = convert(type);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->isReadOnly());
    EXPECT_TRUE(kept->isVolatile());
    auto* pointer = static_cast<ets::PointerType*>(kept.get());
    EXPECT_TRUE(pointer->getBaseType()->isReadOnly());
    EXPECT_FALSE(pointer->getBaseType()->isVolatile());

    Owned dropped = convert(type, true);
    ASSERT_NE(dropped, nullptr);
    EXPECT_FALSE(dropped->isVolatile());
    EXPECT_FALSE(static_cast<ets::PointerType*>(dropped.get())->getBaseType()->isReadOnly());
}

TEST_F(EmbeddedConversionTest, StoredIntegersReplaceFixedPointTypes) {
    Type* q = types->fixptTypeBinptScaling(false, 12, -4);
    Owned stored = convert(types->staticMatrixType(q, {4}), false, true);
    Owned expected =
        std::make_unique<ets::MatrixType>(new Numeric(false, 12, 0), std::vector<std::int64_t>{4});
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(*stored == *expected);
    Owned scaledDouble =
        convert(types->fixptType(fxpDataTypeProp(FXP_DT_SCALED_DOUBLE, true, 16, -4, 1.0, 0.0)),
                false, true);
    Owned asDouble = numeric(Numeric::DTMODE_DOUBLE, 1, 64, 1, 0, 0);
    EXPECT_TRUE(*scaledDouble == *asDouble);
}

TEST_F(EmbeddedConversionTest, TheMapKeepsOneConversionPerKeyAndHandsOutCopies) {
    CG::EmbeddedTypeConversionMap map;
    Type* q = types->fixptTypeBinptScaling(true, 16, -4);
    Owned first(create_embedded_type_from_cg_type(q, &map, false, false));
    Owned second(create_embedded_type_from_cg_type(q, &map, false, false));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(*first == *second);
    ASSERT_EQ(map.size(), 1u);
    const ets::Type* const* stored = map.find({q, false, false});
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(*stored, first.get());
    EXPECT_TRUE(**stored == *first);

    // Other flags are another conversion; a type without embedded form is not kept.
    Owned stored16(create_embedded_type_from_cg_type(q, &map, false, true));
    EXPECT_TRUE(*stored16 == *binaryPoint(true, 16, 0));
    EXPECT_EQ(create_embedded_type_from_cg_type(types->stringType(), &map, false, false), nullptr);
    EXPECT_EQ(map.size(), 2u);

    for (const auto& entry : map) {
        delete entry.second;
    }
}

} // namespace
