// The complex arithmetic of emitted C. Complex numbers are structures
// { re; im; } of a floating-point base, so every operation is a static
// helper function of the unit, one per operation, operand form and complex
// type, which reads each operand once.
#pragma once

#include <string>

namespace CG {

struct CComplexHelper {
    enum Operation { Add, Minus, Multiply, Divide, Negate, Conjugate, Convert };
    // Which operands are complex: both, the first only, the second only.
    enum Form { ComplexComplex, ComplexReal, RealComplex };

    // The helper's name and its definition. `complexName` and `baseName` are
    // the result's C types, `fromName` the operand's of a conversion (form
    // RealComplex for a real operand).
    static std::string name(Operation operation, Form form, const std::string& complexName,
                            const std::string& fromName = "");
    static std::string definition(Operation operation, Form form, const std::string& complexName,
                                  const std::string& baseName, const std::string& fromName = "");
};

} // namespace CG
