#include "cemittercomplex.h"

namespace CG {
namespace {

// Complex division by Smith's method: the larger part of the divisor divides
// the smaller, so no intermediate overflows where the quotient does not.
const char* const kSmithDivision = "    if ((br < 0 ? -br : br) >= (bi < 0 ? -bi : bi)) {\n"
                                   "        $R q = bi / br;\n"
                                   "        $R d = br + q * bi;\n"
                                   "        r.re = (ar + ai * q) / d;\n"
                                   "        r.im = (ai - ar * q) / d;\n"
                                   "    } else {\n"
                                   "        $R q = br / bi;\n"
                                   "        $R d = bi + q * br;\n"
                                   "        r.re = (ar * q + ai) / d;\n"
                                   "        r.im = (ai * q - ar) / d;\n"
                                   "    }\n";

struct Body {
    CComplexHelper::Operation operation;
    CComplexHelper::Form form;
    const char* word;
    // $R is the result's base type.
    const char* text;
};

// A real operand adds to, or scales, the parts it meets; it has no
// imaginary part that could change the other's (a -0 stays -0).
const Body kBodies[] = {
    {CComplexHelper::Add, CComplexHelper::ComplexComplex, "add",
     "    r.re = a.re + b.re;\n    r.im = a.im + b.im;\n"},
    {CComplexHelper::Add, CComplexHelper::ComplexReal, "add",
     "    r.re = a.re + b;\n    r.im = a.im;\n"},
    {CComplexHelper::Add, CComplexHelper::RealComplex, "add",
     "    r.re = a + b.re;\n    r.im = b.im;\n"},
    {CComplexHelper::Minus, CComplexHelper::ComplexComplex, "minus",
     "    r.re = a.re - b.re;\n    r.im = a.im - b.im;\n"},
    {CComplexHelper::Minus, CComplexHelper::ComplexReal, "minus",
     "    r.re = a.re - b;\n    r.im = a.im;\n"},
    {CComplexHelper::Minus, CComplexHelper::RealComplex, "minus",
     "    r.re = a - b.re;\n    r.im = -b.im;\n"},
    {CComplexHelper::Multiply, CComplexHelper::ComplexComplex, "mul",
     "    r.re = a.re * b.re - a.im * b.im;\n    r.im = a.re * b.im + a.im * b.re;\n"},
    {CComplexHelper::Multiply, CComplexHelper::ComplexReal, "mul",
     "    r.re = a.re * b;\n    r.im = a.im * b;\n"},
    {CComplexHelper::Multiply, CComplexHelper::RealComplex, "mul",
     "    r.re = a * b.re;\n    r.im = a * b.im;\n"},
    {CComplexHelper::Divide, CComplexHelper::ComplexComplex, "div",
     "    $R ar = a.re;\n    $R ai = a.im;\n    $R br = b.re;\n    $R bi = b.im;\n"},
    {CComplexHelper::Divide, CComplexHelper::ComplexReal, "div",
     "    r.re = a.re / b;\n    r.im = a.im / b;\n"},
    {CComplexHelper::Divide, CComplexHelper::RealComplex, "div",
     "    $R ar = a;\n    $R ai = 0;\n    $R br = b.re;\n    $R bi = b.im;\n"},
    {CComplexHelper::Negate, CComplexHelper::ComplexComplex, "neg",
     "    r.re = -a.re;\n    r.im = -a.im;\n"},
    {CComplexHelper::Conjugate, CComplexHelper::ComplexComplex, "conj",
     "    r.re = a.re;\n    r.im = -a.im;\n"},
    {CComplexHelper::Convert, CComplexHelper::ComplexComplex, "from",
     "    r.re = ($R)a.re;\n    r.im = ($R)a.im;\n"},
    {CComplexHelper::Convert, CComplexHelper::RealComplex, "from",
     "    r.re = ($R)a;\n    r.im = 0;\n"},
};

const Body& bodyOf(CComplexHelper::Operation operation, CComplexHelper::Form form) {
    for (const Body& body : kBodies) {
        if (body.operation == operation && body.form == form) {
            return body;
        }
    }
    // Every caller asks for a form of the table; the first serves otherwise.
    return kBodies[0];
}

const char* formWord(CComplexHelper::Form form) {
    switch (form) {
    case CComplexHelper::ComplexReal:
        return "cr";
    case CComplexHelper::RealComplex:
        return "rc";
    default:
        return "cc";
    }
}

std::string substituted(std::string text, const std::string& base) {
    for (std::size_t at = text.find("$R"); at != std::string::npos; at = text.find("$R", at)) {
        text.replace(at, 2, base);
        at += base.size();
    }
    return text;
}

bool isUnary(CComplexHelper::Operation operation) {
    return operation == CComplexHelper::Negate || operation == CComplexHelper::Conjugate ||
           operation == CComplexHelper::Convert;
}

} // namespace

std::string CComplexHelper::name(Operation operation, Form form, const std::string& complexName,
                                 const std::string& fromName) {
    const Body& body = bodyOf(operation, form);
    if (operation == Convert) {
        return "zmk_cx_from_" + fromName + "_" + complexName;
    }
    return std::string("zmk_cx_") + body.word + (isUnary(operation) ? "" : "_") +
           (isUnary(operation) ? "" : formWord(form)) + "_" + complexName;
}

std::string CComplexHelper::definition(Operation operation, Form form,
                                       const std::string& complexName, const std::string& baseName,
                                       const std::string& fromName) {
    const Body& body = bodyOf(operation, form);
    std::string parameters;
    if (operation == Convert) {
        parameters = fromName + " a";
    } else if (isUnary(operation)) {
        parameters = complexName + " a";
    } else {
        parameters = (form == RealComplex ? baseName : complexName) + " a, " +
                     (form == ComplexReal ? baseName : complexName) + " b";
    }
    std::string text = substituted(body.text, baseName);
    if (operation == Divide && form != ComplexReal) {
        text += substituted(kSmithDivision, baseName);
    }
    return "static inline " + complexName + " " + name(operation, form, complexName, fromName) +
           "(" + parameters + ")\n{\n    " + complexName + " r;\n" + text + "    return r;\n}\n";
}

} // namespace CG
