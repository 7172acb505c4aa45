// Writes IR as C99: one translation unit for a scope (or one function) and a
// header of the host's type names as typedefs, so that generated code can be
// compiled and run. The printer stays the tool for reading IR; this is the
// tool for compiling it.
//
// How C holds the IR:
// - a function returns its output when it has exactly one that is no matrix
//   (that output starts at zero, so a path that writes nothing returns a
//   defined value); otherwise outputs are parameters after the inputs:
//   pointers for scalars and structures, arrays for matrices;
// - matrices are flat C arrays of their element count, in the IR's element
//   order (column-major unless the type says otherwise): m[i, j] of a 3x4
//   column-major matrix is m[i + 3 * j]; a pointer to a matrix is a pointer
//   to its first element;
// - complex numbers, high and low form, are structures { re; im; } of their
//   base type ("creal_T"), the IR's low-form layout; with floating-point
//   parts their sums, differences, products, quotients (Smith's method),
//   negations, conjugates and casts are static helpers the unit defines
//   (zmk_cx_*), a real operand of the base taken as it is;
// - a product of two matrices (either operand possibly transposed or
//   conjugated) and a matrix assigned its transpose or conjugate are loops
//   over column-major matrices of real or complex floating-point elements;
// - fixed-point values are their stored integers in the integer container of
//   their word length (int16_T for sfix12_En4); scaled doubles are real_T;
// - constants carry their type (3.0, 3.0F, 3U, 3LL), casts are explicit (a
//   cast from floating point to an integer rounds as its mode says: floor,
//   ceil, or C's truncation; like C, it is defined for values in range);
// - integer addition, subtraction, multiplication and negation wrap as in
//   the IR: computed in an unsigned type of at least 32 bits, converted back;
// - fixed-point arithmetic and casts of binary-point scalings (saturation,
//   rounding, changes of scaling, word lengths narrower than the container)
//   are computed exactly on the stored integers in 128 bits by static helpers
//   the unit defines (zmk_fx_*): the product or quotient is brought to the
//   result's exponent with the rounding mode (all but the simplest, which
//   the target chooses), then saturated or wrapped to the word length; a
//   quotient by zero is 0;
// - locals that no statement uses are not declared;
// - intrinsics and functions of the C library scope are written with the C
//   function of their type (cfunctions.def: sinf for single precision).
// Other external functions are declared by the headers the caller passes.
// What C cannot express (dynamic matrices, other matrix arithmetic, complex
// arithmetic on integer parts, scalings that are no power of two, conceptual
// functions without a C function, calls still waiting for their outputs to
// move in, ...) is refused with a CEmitterError naming the function and the
// construct; nothing is written.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace CG {

class Scope;
class Fcn;

class CEmitterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CUnit {
    // The file name the source includes the type header by.
    std::string headerName;
    std::string header;
    std::string source;
};

// One parameter of an emitted function, in C order.
struct CParameter {
    enum Passing {
        // An input passed by value (scalars, structures, pointers).
        Value,
        // A matrix input or output: a flat array of its elements.
        Array,
        // A scalar or structure output: a pointer the function writes through.
        OutputPointer
    };
    // The variable's name in C.
    std::string name;
    Passing passing = Value;
    bool isOutput = false;
    // The C type of one element (an array's element, an output's pointee).
    std::string elementType;
    // The number of elements of an array (0 when the size is open).
    unsigned long long numElements = 1;
};

struct CSignature {
    // The name of the output returned by value ("" when none) and the return
    // type ("void" when none).
    std::string returnedName;
    std::string returnType;
    std::vector<CParameter> parameters;
    // "real_T f(real_T x)".
    std::string prototype;
};

struct CEmitterOptions {
    // What the source includes after the type header: "my_math.h" as
    // #include "my_math.h", "<string.h>" as it is.
    std::vector<std::string> includes;
    std::string typesHeaderName = "host_types.h";
    // Declares the external functions the bodies call from their IR
    // signatures and defines imported structures, in place of their headers
    // (to check that the C compiles where the headers are not at hand).
    bool declareExternalFunctions = false;
};

struct CEmitter {
    // Every function of the scope with a body is defined, those without a
    // body that are not external are declared.
    static CUnit emit(const Scope* scope, const CEmitterOptions& options);
    // One function and what it needs.
    static CUnit emit(const Fcn* fcn, const CEmitterOptions& options);
    // How the function is written in C (CEmitterError for what C cannot hold).
    static CSignature signature(const Fcn* fcn);
};

} // namespace CG
