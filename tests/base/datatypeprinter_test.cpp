#include "base/datatypeprinter.h"

#include <kadtools/chartype.h>
#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>
#include <tv_services/exception.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace EmbeddedTypeSystem;
using ZMK_CORE::Argument;

namespace {

struct TypeDeleter {
    void operator()(Type* type) const { delete type; }
};
using TypePtr = std::unique_ptr<Type, TypeDeleter>;

NumericType* integer(bool isSigned, int bits) {
    return new NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT,
                           isSigned ? NumericType::SIGNEDNESS_SIGNED
                                    : NumericType::SIGNEDNESS_UNSIGNED,
                           bits, 1.0, 0, 0.0);
}

template <class T> T* qualified(T* type, bool isConst, bool isVolatile) {
    type->setReadOnly(isConst);
    type->setVolatile(isVolatile);
    return type;
}

std::string print(Type* raw, Argument::TypeMode mode = Argument::ZMK_TYPEMODE_SIZED,
                  bool checkSlope = true, bool checkBias = true) {
    TypePtr type(raw);
    DataTypePrinter printer;
    return printer.print(type.get(), mode, checkSlope, checkBias);
}

struct Case {
    const char* label;
    std::function<Type*()> make;
    const char* text;
};

TEST(DataTypePrinter, SizedTexts) {
    const Case cases[] = {
        {"int16", [] { return integer(true, 16); }, "int16"},
        {"uint8", [] { return integer(false, 8); }, "uint8"},
        {"int64", [] { return integer(true, 64); }, "int64"},
        {"const int16", [] { return qualified(integer(true, 16), true, false); }, "const int16"},
        {"volatile const int16", [] { return qualified(integer(true, 16), true, true); },
         "volatile const int16"},
        {"volatile int16", [] { return qualified(integer(true, 16), false, true); },
         "volatile int16"},
        {"double", [] { return new NumericType(NumericType::DTMODE_DOUBLE, 1, 64, 1, 0, 0); },
         "double"},
        {"single", [] { return new NumericType(NumericType::DTMODE_SINGLE, 1, 32, 1, 0, 0); },
         "single"},
        {"boolean", [] { return new NumericType(NumericType::DTMODE_BOOLEAN, 0, 1, 1, 0, 0); },
         "boolean"},
        {"char", [] { return new CharType(); }, "char"},
        {"const char", [] { return qualified(new CharType(), true, false); }, "const char"},
        {"struct", [] { return new StructType("S"); }, "struct"},
        {"void alone", [] { return new VoidType(); }, "void"},
        // Void alone shows no qualifier.
        {"const void alone", [] { return qualified(new VoidType(), true, false); }, "void"},
        {"void*", [] { return new PointerType(new VoidType()); }, "void*"},
        {"const void*", [] { return new PointerType(qualified(new VoidType(), true, false)); },
         "const void*"},
        {"double*",
         [] {
             return new PointerType(new NumericType(NumericType::DTMODE_DOUBLE, 1, 64, 1, 0, 0));
         },
         "double*"},
        {"double* const",
         [] {
             return qualified(
                 new PointerType(new NumericType(NumericType::DTMODE_DOUBLE, 1, 64, 1, 0, 0)), true,
                 false);
         },
         "double* const"},
        {"int8**", [] { return new PointerType(new PointerType(integer(true, 8))); }, "int8**"},
        {"untyped pointer", [] { return new PointerType(); }, "*"},
        {"pointer to matrix",
         [] {
             return new PointerType(new MatrixType(integer(true, 16), {2, 3}));
         },
         "matrix??\?(*)"},
        {"matrix",
         [] {
             return new MatrixType(integer(true, 16), {2, 3});
         },
         "matrix???"},
        {"cint16", [] { return new ComplexType(integer(true, 16)); }, "cint16"},
        {"cdouble",
         [] {
             return new ComplexType(new NumericType(NumericType::DTMODE_DOUBLE, 1, 64, 1, 0, 0));
         },
         "cdouble"},
        {"complex of const int16",
         [] { return new ComplexType(qualified(integer(true, 16), true, false)); }, "complex???"},
        {"complex of char", [] { return new ComplexType(new CharType()); }, "complex???"},
        {"const cint16", [] { return qualified(new ComplexType(integer(true, 16)), true, false); },
         "const cint16"},
        {"cint16*", [] { return new PointerType(new ComplexType(integer(true, 16))); }, "cint16*"},
        {"pointer to struct", [] { return new PointerType(new StructType("S")); }, "struct*"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(print(c.make()), c.text) << c.label;
    }
}

TEST(DataTypePrinter, NoTypeGivesTheEmptyText) {
    DataTypePrinter printer;
    EXPECT_EQ(printer.print(nullptr, Argument::ZMK_TYPEMODE_SIZED, true, true), "");
}

TEST(DataTypePrinter, EachPrintStartsAfresh) {
    TypePtr first(integer(true, 16));
    TypePtr second(new CharType());
    DataTypePrinter printer;
    EXPECT_EQ(printer.print(first.get(), Argument::ZMK_TYPEMODE_SIZED, true, true), "int16");
    EXPECT_EQ(printer.print(second.get(), Argument::ZMK_TYPEMODE_SIZED, true, true), "char");
    EXPECT_EQ(printer.print(nullptr, Argument::ZMK_TYPEMODE_SIZED, true, true), "");
}

TEST(DataTypePrinter, UnsizedIntegersPrintAsTheirCType) {
    struct UnsizedCase {
        bool isSigned;
        int bits;
        Argument::TypeMode mode;
        const char* text;
    };
    const UnsizedCase cases[] = {
        {true, 32, Argument::ZMK_TYPEMODE_UNSIZED_INT, "integer"},
        {false, 32, Argument::ZMK_TYPEMODE_UNSIZED_INT, "uinteger"},
        {false, 32, Argument::ZMK_TYPEMODE_UNSIZED_SIZET, "size_t"},
        {true, 32, Argument::ZMK_TYPEMODE_UNSIZED_SIZET, "integer"},
        {true, 16, Argument::ZMK_TYPEMODE_UNSIZED_LONG, "long"},
        {false, 16, Argument::ZMK_TYPEMODE_UNSIZED_LONG, "ulong"},
        {true, 16, Argument::ZMK_TYPEMODE_UNSIZED_LONGLONG, "long_long"},
        {false, 32, Argument::ZMK_TYPEMODE_UNSIZED_LONGLONG, "ulong_long"},
        // Unchecked scalings do not matter to an unsized integer.
        {true, 16, Argument::ZMK_TYPEMODE_UNSIZED_INT, "integer"},
        {true, 16, static_cast<Argument::TypeMode>(7), ""},
    };
    for (const UnsizedCase& c : cases) {
        EXPECT_EQ(print(integer(c.isSigned, c.bits), c.mode, false, false), c.text)
            << c.isSigned << " " << c.bits << " mode " << c.mode;
    }
    // Through a pointer and a complex the mode reaches the base.
    EXPECT_EQ(print(new PointerType(integer(false, 16)), Argument::ZMK_TYPEMODE_UNSIZED_SIZET),
              "size_t*");
    EXPECT_EQ(print(new ComplexType(integer(true, 16)), Argument::ZMK_TYPEMODE_UNSIZED_LONG),
              "clong");
    // Floating types ignore the mode.
    EXPECT_EQ(print(new NumericType(NumericType::DTMODE_DOUBLE, 1, 64, 1, 0, 0),
                    Argument::ZMK_TYPEMODE_UNSIZED_INT),
              "double");
}

TEST(DataTypePrinter, UnspecifiedSignUnderAnUnsizedModeIsRefused) {
    auto make = [] {
        return new NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT,
                               NumericType::SIGNEDNESS_UNSPECIFIED, 16, 1.0, 0, 0.0);
    };
    std::string identifier;
    try {
        print(make(), Argument::ZMK_TYPEMODE_UNSIZED_INT);
    } catch (const tvsvIException& e) {
        identifier = e.identifier();
    }
    EXPECT_EQ(identifier, "Ferrovane:vek:UnspecifiedSign");
    // Sized, it prints as fixed point.
    TypePtr type(make());
    const auto* numeric = static_cast<const NumericType*>(type.get());
    DataTypePrinter printer;
    EXPECT_EQ(printer.print(type.get(), Argument::ZMK_TYPEMODE_SIZED, true, true),
              "fixdt(" + numeric->getIsSignedString() + ",16,0)");
}

TEST(DataTypePrinter, IntegersWithUncheckedScaling) {
    EXPECT_EQ(print(integer(true, 16), Argument::ZMK_TYPEMODE_SIZED, false, true),
              "fixdt(1,16,*,0)");
    EXPECT_EQ(print(integer(false, 8), Argument::ZMK_TYPEMODE_SIZED, true, false),
              "fixdt(0,8,1,*)");
    EXPECT_EQ(print(integer(true, 32), Argument::ZMK_TYPEMODE_SIZED, false, false),
              "fixdt(1,32,*,*)");
}

TEST(DataTypePrinter, BinaryPointFixedPoint) {
    struct FixptCase {
        bool checkSlope, checkBias;
        const char* text;
    };
    const FixptCase cases[] = {
        {true, true, "fixdt(1,16,4)"},
        {false, true, "fixdt(1,16,*,0)"},
        {true, false, "fixdt(1,16,1,-4,*)"},
        {false, false, "fixdt(1,16,*,*)"},
    };
    for (const FixptCase& c : cases) {
        EXPECT_EQ(print(new NumericType(true, 16, 4), Argument::ZMK_TYPEMODE_SIZED, c.checkSlope,
                        c.checkBias),
                  c.text)
            << c.checkSlope << c.checkBias;
    }
    EXPECT_EQ(print(new PointerType(new ComplexType(new NumericType(false, 8, 2)))),
              "cfixdt(0,8,2)*");
    // Unsized modes leave fixed point as it is.
    EXPECT_EQ(print(new NumericType(true, 16, 4), Argument::ZMK_TYPEMODE_UNSIZED_INT),
              "fixdt(1,16,4)");
}

TEST(DataTypePrinter, SlopeAndBiasFixedPoint) {
    auto make = [] {
        return new NumericType(NumericType::DTMODE_FIXPT_SLOPE_BIAS, NumericType::SIGNEDNESS_SIGNED,
                               16, 1.25, -3, 0.5);
    };
    TypePtr probe(make());
    const auto* numeric = static_cast<const NumericType*>(probe.get());
    const std::string slope = numeric->GetSlopeString();
    const std::string bias = numeric->GetBiasString();
    EXPECT_EQ(print(make()), "fixdt(1,16," + slope + "," + bias + ")");
    EXPECT_EQ(print(make(), Argument::ZMK_TYPEMODE_SIZED, false, true),
              "fixdt(1,16,*," + bias + ")");
    EXPECT_EQ(print(make(), Argument::ZMK_TYPEMODE_SIZED, true, false),
              "fixdt(1,16," + slope + ",*)");
    EXPECT_EQ(print(make(), Argument::ZMK_TYPEMODE_SIZED, false, false), "fixdt(1,16,*,*)");
}

TEST(DataTypePrinter, UnspecifiedScalingPrintsSignAndWordLengthOnly) {
    auto* type = new NumericType(NumericType::DTMODE_FIXPT_UNSPECIFIED_SCALING,
                                 NumericType::SIGNEDNESS_SIGNED, 12, 1.0, 0, 0.0);
    EXPECT_EQ(print(type), "fixdt(1,12)");
}

} // namespace
