// Prints an embedded type in the text form that entries show for their
// argument types: "int16", "double*", "cint16", "integer", "size_t",
// "fixdt(1,16,*,0)" for a scaling that is not checked, with "const " and
// "volatile " for qualifiers.
#pragma once

#include "base/argument.h"

#include <kadtools/embeddedtypevisitor.h>

#include <string>

namespace EmbeddedTypeSystem {

class Type;

class DataTypePrinter : public EmbeddedTypeVisitor {
public:
    DataTypePrinter() = default;
    ~DataTypePrinter() override = default;

    // The text of `type` under the argument's TypeMode (unsized integers
    // print as the C type they stand for) and checks (an unchecked slope or
    // bias prints as "*"); empty for null. An integer of unspecified
    // signedness under an unsized TypeMode throws "UnspecifiedSign".
    std::string print(const Type* type, ZMK_CORE::Argument::TypeMode typeMode, bool checkSlope,
                      bool checkBias);

    // Each visit puts its text in front of the text built so far: an
    // enclosing type prints first and its parts go before it.
    void visit(const StructType& type) override;
    void visit(const PointerType& type) override;
    void visit(const MatrixType& type) override;
    void visit(const ComplexType& type) override;
    void visit(const CharType& type) override;
    void visit(const VoidType& type) override;
    void visit(const NumericType& type) override;

private:
    void prepend(const std::string& text) { m_text.insert(0, text); }
    // "const " and then "volatile " in front, as the type has them.
    void prependQualifiers(const Type& type);
    std::string numericText(const NumericType& type) const;
    std::string unsizedIntegerText(const NumericType& type) const;
    std::string fixedPointText(const NumericType& type, bool integerEquivalent) const;

    std::string m_text;
    ZMK_CORE::Argument::TypeMode m_typeMode = ZMK_CORE::Argument::ZMK_TYPEMODE_SIZED;
    bool m_checkSlope = true;
    bool m_checkBias = true;
};

} // namespace EmbeddedTypeSystem
