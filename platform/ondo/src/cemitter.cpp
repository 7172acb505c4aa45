/*
 * Turns IR functions into the text of one C source file and the header with its type names.
 * CEmitter::emit makes a UnitWriter, passes it each function through addFunction, and finish()
 * joins what was gathered. FcnWriter writes a body statement by statement and meanwhile asks the
 * UnitWriter for type names, headers, helpers, globals and prototypes, so the unit's text can be
 * assembled only after the last function. What the writers cannot express in C is refused by
 * throwing CEmitterError, so the caller gets a whole unit or an exception.
 */
#include <ondo/cemitter.h>

#include "cemitterclassic.h"
#include "cemittercomplex.h"

#include <ondo/cfg.h>
#include <ondo/const.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/moxtags.h>
#include <ondo/scope.h>
#include <ondo/type.h>
#include <ondo/var.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>

namespace CG {
namespace {

// Gives up on the function by an exception. The texts are noun phrases, such as "an expression
// without a type", because addFunction and signature() put them behind "cannot write the function
// f as C: ". It must not return: callers go on as if the refused case were ruled out.
[[noreturn]] void refuse(const std::string& what) {
    throw CEmitterError(what);
}

// A math function under the name the IR uses, with C's names for its double and its single form.
// mathName picks one of the two by the type of the first argument.
struct MathFunction {
    const char* name;
    const char* doubleName;
    const char* singleName;
    int numInputs;
};

// The .def file is included twice, once for each table, with the other macro defined as empty. The
// macro an entry uses therefore decides which table it lands in, and both macros must be defined
// each time.
const MathFunction kMathFunctions[] = {
#define C_MATH(name, doubleName, singleName, inputs) {name, doubleName, singleName, inputs},
#define C_LIBRARY(name, header, inputs)
#include <ondo/cfunctions.def>
#undef C_MATH
#undef C_LIBRARY
};

// A C function with one form whatever the argument type. The header is kept with its brackets or
// quotes, since finish() writes it unchanged behind #include.
struct LibraryFunction {
    const char* name;
    const char* header;
    int numInputs;
};

const LibraryFunction kLibraryFunctions[] = {
#define C_MATH(name, doubleName, singleName, inputs)
#define C_LIBRARY(name, header, inputs) {name, header, inputs},
#include <ondo/cfunctions.def>
#undef C_MATH
#undef C_LIBRARY
};

// A linear search by the IR's name. A null name finds nothing, so callers may pass a name they
// have not tested.
const MathFunction* findMath(const char* name) {
    for (const MathFunction& function : kMathFunctions) {
        if (name != nullptr && std::strcmp(function.name, name) == 0) {
            return &function;
        }
    }
    return nullptr;
}

const LibraryFunction* findLibrary(const char* name) {
    for (const LibraryFunction& function : kLibraryFunctions) {
        if (name != nullptr && std::strcmp(function.name, name) == 0) {
            return &function;
        }
    }
    return nullptr;
}

// Whether a C function known to the tables has this name, counting both the double and the single
// spelling of math functions. calleeName and addFunction use it to keep other functions from
// taking such a name. The math names are compared without a null test, so the name must not be
// null.
bool isCLibraryName(const char* name) {
    if (findLibrary(name) != nullptr) {
        return true;
    }
    for (const MathFunction& function : kMathFunctions) {
        if (std::strcmp(function.doubleName, name) == 0 ||
            std::strcmp(function.singleName, name) == 0) {
            return true;
        }
    }
    return false;
}

// The smallest C integer width that holds the bits: 12 gives 16 and 33 gives 64. More than 64
// gives 0, which integerTypeName refuses.
int containerBits(int bits) {
    for (int container : {8, 16, 32, 64}) {
        if (bits <= container) {
            return container;
        }
    }
    return 0;
}

// The name tells the container, not the exact width: 12 signed bits give int16_T. Code that
// depends on the exact width must take it from the type's record instead, as fitText does with
// wordLength.
std::string integerTypeName(int bits, bool isSigned) {
    int container = containerBits(bits);
    if (container == 0 || bits < 1) {
        refuse("an integer of " + std::to_string(bits) + " bits (C integers hold at most 64)");
    }
    return std::string(isSigned ? "int" : "uint") + std::to_string(container) + "_T";
}

// The fixed-point record of a stored-integer type (integers, booleans, fixed
// point); false for floating point, scaled doubles and everything else.
bool storedIntegerProperties(const Type* type, fxpDataTypeProp& out) {
    // Floating point is ruled out first, so after a true result the C value is an integer that
    // stands for stored * slope + bias.
    if (type == nullptr || type->isFloatingPoint() || !FixptType::tryCreateFxpDtpProp(type, out)) {
        return false;
    }
    // A scaled double has a fixed-point record too, but plainName gives it the type real_T, so
    // integer rules do not apply to it.
    return out.mode != FXP_DT_SCALED_DOUBLE;
}

// Fixed-point arithmetic on stored integers, computed exactly in 128 bits:
// the scaling of the result by a power of two (a division rounded as the IR's
// rounding mode says: 0 toward zero, 1 nearest with ties up, 2 ceiling,
// 3 floor, 5 nearest with ties away from zero, 6 nearest with ties to even),
// then the fit into the result's word length (saturated, or wrapped as two's
// complement). A quotient by zero is 0.
const char* const kFixedPointHelpers =
    "__extension__ typedef __int128 zmk_wide_T;\n"
    "__extension__ typedef unsigned __int128 zmk_uwide_T;\n"
    "\n"
    "static inline zmk_wide_T zmk_fx_div(zmk_wide_T x, zmk_wide_T d, int mode)\n"
    "{\n"
    "    zmk_wide_T q = x / d;\n"
    "    zmk_wide_T r = x % d;\n"
    "    zmk_wide_T twice = 2 * (r < 0 ? -r : r);\n"
    "    int tie = twice == d;\n"
    "    int away = 0;\n"
    "    if (r == 0) {\n"
    "        return q;\n"
    "    }\n"
    "    switch (mode) {\n"
    "    case 0:\n"
    "        return q;\n"
    "    case 2:\n"
    "        return x > 0 ? q + 1 : q;\n"
    "    case 3:\n"
    "        return x < 0 ? q - 1 : q;\n"
    "    case 1:\n"
    "        away = twice > d || (tie && x > 0);\n"
    "        break;\n"
    "    case 5:\n"
    "        away = twice >= d;\n"
    "        break;\n"
    "    default:\n"
    "        away = twice > d || (tie && q % 2 != 0);\n"
    "        break;\n"
    "    }\n"
    "    return away ? (x < 0 ? q - 1 : q + 1) : q;\n"
    "}\n"
    "\n"
    "static inline zmk_wide_T zmk_fx_quot(zmk_wide_T n, zmk_wide_T d, int mode)\n"
    "{\n"
    "    if (d == 0) {\n"
    "        return 0;\n"
    "    }\n"
    "    return d < 0 ? zmk_fx_div(-n, -d, mode) : zmk_fx_div(n, d, mode);\n"
    "}\n"
    "\n"
    "static inline zmk_wide_T zmk_fx_scale(zmk_wide_T x, int shift, int mode)\n"
    "{\n"
    "    return shift >= 0 ? x * ((zmk_wide_T)1 << shift)\n"
    "                      : zmk_fx_div(x, (zmk_wide_T)1 << -shift, mode);\n"
    "}\n"
    "\n"
    "static inline zmk_wide_T zmk_fx_fit(zmk_wide_T x, int bits, int isSigned, int saturate)\n"
    "{\n"
    "    zmk_wide_T lo = isSigned ? -((zmk_wide_T)1 << (bits - 1)) : 0;\n"
    "    zmk_wide_T hi = isSigned ? ((zmk_wide_T)1 << (bits - 1)) - 1 : ((zmk_wide_T)1 << bits) - "
    "1;\n"
    "    zmk_uwide_T u = (zmk_uwide_T)x & (((zmk_uwide_T)1 << bits) - 1);\n"
    "    if (saturate) {\n"
    "        return x < lo ? lo : x > hi ? hi : x;\n"
    "    }\n"
    "    return isSigned && u > (zmk_uwide_T)hi ? (zmk_wide_T)u - ((zmk_wide_T)1 << bits)\n"
    "                                            : (zmk_wide_T)u;\n"
    "}\n";

// The widest intermediate the helpers compute exactly.
constexpr int kWidestFixedPointBits = 126;

// The base of a complex number, high or low form; null for other types.
const Type* complexBase(const Type* type) {
    // Both forms get the same structure name from plainName, so the callers need not tell them
    // apart.
    if (const ComplexType* complex = ComplexType::cast(type)) {
        return complex->base();
    }
    if (const ComplexLowType* complex = ComplexLowType::cast(type)) {
        return complex->base();
    }
    return nullptr;
}

// A complex number of floating-point parts, the kind C arithmetic computes.
bool isFloatingComplex(const Type* type) {
    // Complex numbers of integer parts answer false, and complexText and matrixShape turn them
    // away on that account.
    const Type* base = complexBase(type);
    return base != nullptr && base->isFloatingPoint();
}

// True for booleans and for fixed point with a fraction as well, not just for integers.
// requireIntegerOperands is the stricter test.
bool isIntegerLike(const Type* type) {
    fxpDataTypeProp p;
    return storedIntegerProperties(type, p);
}

// Compares slope and bias exactly. Signedness and word length play no part, so equal scaling alone
// does not mean that a value fits.
bool sameScaling(const fxpDataTypeProp& a, const fxpDataTypeProp& b) {
    return a.slope() == b.slope() && a.bias == b.bias;
}

// Nine significant digits bring a single back exactly, seventeen a double. Negative numbers are
// put in parentheses so that a minus written before them does not become a decrement: -2 gives
// (-2.0). The value must be finite, which scalarLiteral sees to for doubles and singles by writing
// infinities and NaN itself.
std::string numberLiteral(double value, bool single) {
    char buffer[64];
    if (single) {
        std::snprintf(buffer, sizeof buffer, "%.9g",
                      static_cast<double>(static_cast<float>(value)));
    } else {
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
    }
    std::string text = buffer;
    // Without a point or an exponent C would read an integer, and 3F would not compile at all: 3
    // becomes 3.0 or 3.0F. A text such as 1e+20 is floating point already and stays as it is.
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    if (single) {
        text += "F";
    }
    return text[0] == '-' ? "(" + text + ")" : text;
}

// The value for an error text, with enough digits to tell neighbouring doubles apart and without
// the .0 of a C literal.
std::string wholeNumberText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// A stored integer in a container of the bits, with the suffix C needs.
std::string integerLiteral(double value, int bits, bool isSigned) {
    // NaN and infinity must stop here too, because converting them to an integer further down
    // would be undefined.
    if (!std::isfinite(value) || value != std::floor(value)) {
        refuse("the integer constant " + wholeNumberText(value) + ", which is no whole number");
    }
    // The bits are the container's width. For 8 bits the range is -128 to 127 when signed and 0 to
    // 255 when unsigned; a value outside is refused instead of being wrapped.
    long double v = value;
    long double low = isSigned ? -std::ldexp(1.0L, bits - 1) : 0.0L;
    long double high = std::ldexp(1.0L, isSigned ? bits - 1 : bits) - 1.0L;
    if (v < low || v > high) {
        refuse("the constant " + wholeNumberText(value) + ", which " +
               integerTypeName(bits, isSigned) + " does not hold");
    }
    if (isSigned) {
        long long n = static_cast<long long>(value);
        const char* suffix = bits > 32 ? "LL" : "";
        // C reads a negative number as a minus applied to a positive constant, and
        // 9223372036854775808 fits no signed long long. The smallest value is therefore written as
        // a difference.
        if (bits == 64 && v == low) {
            return "(-9223372036854775807LL - 1)";
        }
        // The same with 32 bits: 2147483648 does not fit a 32-bit int, so the constant would take
        // a wider type than the one wanted.
        if (bits == 32 && v == low) {
            return "(-2147483647 - 1)";
        }
        std::string text = std::to_string(n) + suffix;
        return n < 0 ? "(" + text + ")" : text;
    }
    unsigned long long n = static_cast<unsigned long long>(value);
    // The suffix goes by the width: ULL for 64 bits and U for 32. Values of 8 and 16 bits get
    // none, since they fit a 32-bit int.
    return std::to_string(n) + (bits > 32 ? "ULL" : bits > 16 ? "U" : "");
}

// A value's type name without its qualifiers (casts and unions want none).
std::string unqualified(std::string name) {
    // const is taken off before volatile because typeName writes them in that order. The other way
    // round, "const volatile real_T" would keep its volatile.
    for (const char* qualifier : {"const ", "volatile "}) {
        std::size_t length = std::strlen(qualifier);
        while (name.compare(0, length, qualifier) == 0) {
            name.erase(0, length);
        }
    }
    return name;
}

// Null and the empty string are no identifiers, so callers need no test of their own before
// asking.
bool isIdentifier(const char* text) {
    if (text == nullptr || *text == '\0' ||
        !(std::isalpha(static_cast<unsigned char>(*text)) || *text == '_')) {
        return false;
    }
    for (const char* c = text; *c != '\0'; ++c) {
        if (!(std::isalnum(static_cast<unsigned char>(*c)) || *c == '_')) {
            return false;
        }
    }
    return true;
}

// What one translation unit collects while its functions are written: the
// system headers, the type definitions of the header, declarations.
class UnitWriter {
public:
    // The options are kept by reference and must outlive the writer, as they do in emit and
    // signature().
    explicit UnitWriter(const CEmitterOptions& options) : m_options(options) {}

    const CEmitterOptions& options() const { return m_options; }
    // Kept in a set, so a header that many calls ask for is included once, and the order of the
    // includes does not depend on the order of use.
    void needHeader(const std::string& header) { m_systemHeaders.insert(header); }
    // The unit defines the fixed-point helpers before its functions.
    void needFixedPointHelpers() { m_fixedPointHelpers = true; }
    // The name of the complex helper for the result's type (and a
    // conversion's operand type); the unit defines it once.
    std::string complexHelper(CComplexHelper::Operation operation, CComplexHelper::Form form,
                              const Type* result, const Type* from = nullptr) {
        // The type names enter without qualifiers, so a const operand shares the helper of a plain
        // one. Asking typeName also has a side effect that is needed here: a complex type outside
        // the two standard ones gets its structure into the header, which the helper's text then
        // uses.
        const std::string complexName = unqualified(typeName(result));
        const std::string baseName = unqualified(typeName(complexBase(result)));
        const std::string fromName = from != nullptr ? unqualified(typeName(from)) : "";
        std::string name = CComplexHelper::name(operation, form, complexName, fromName);
        if (m_complexHelperNames.insert(name).second) {
            m_complexHelpers +=
                "\n" + CComplexHelper::definition(operation, form, complexName, baseName, fromName);
        }
        return name;
    }

    // The C name of a type that is one value (no matrix).
    std::string typeName(const Type* type) {
        if (type == nullptr) {
            refuse("an expression without a type");
        }
        // Pointers go their own way because their qualifiers stand behind the star: a read-only
        // pointer to real_T is real_T* const, while a read-only real_T is const real_T.
        if (PointerType* pointer = PointerType::cast(type)) {
            return pointerName(pointer);
        }
        std::string qualifiers = std::string(type->isReadOnly() ? "const " : "") +
                                 (type->isVolatile() ? "volatile " : "");
        return qualifiers + plainName(type);
    }

    // A declaration of the name with the type; matrices become flat arrays.
    // A parameter may be an array of open size.
    std::string declare(const Type* type, const std::string& name, bool parameter) {
        // A 3x4 matrix of real_T named a gives real_T a[12], and as a parameter of open size
        // real_T a[]. In a prototype the name may be empty, which leaves real_T [12], still a
        // valid parameter.
        if (const MatrixType* matrix = MatrixType::cast(type)) {
            std::string count = arraySize(matrix, parameter);
            return typeName(elementType(matrix)) + " " + name + "[" + count + "]";
        }
        return typeName(type) + (name.empty() ? "" : " " + name);
    }

    Type* elementType(const MatrixType* matrix) {
        // Flat arrays have one level. A matrix as the element would need a second one, which the
        // index computations here do not know.
        if (MatrixType::isa(matrix->base())) {
            refuse("a matrix of matrices (" + matrix->toString() + ")");
        }
        return matrix->base();
    }

    // The element count of a matrix C can hold ("" for an open parameter).
    std::string arraySize(const MatrixType* matrix, bool parameter) {
        // Dynamic and symbolic sizes are refused before the size is asked for, and for parameters
        // too. An open size passes for a parameter alone, since a C array parameter may leave out
        // its length while a variable may not.
        if (DynamicMatrixType::isa(matrix)) {
            refuse("the dynamic matrix type " + matrix->toString() +
                   " (a C array has a size fixed when it is compiled)");
        }
        if (matrix->hasSymbolicDims()) {
            refuse("the matrix type " + matrix->toString() + " of symbolic size");
        }
        if (!matrix->hasKnownSize()) {
            if (parameter) {
                return "";
            }
            refuse("a variable of the open matrix type " + matrix->toString());
        }
        // Standard C has no arrays of length zero.
        if (matrix->numElements() == 0) {
            refuse("the empty matrix type " + matrix->toString());
        }
        return std::to_string(matrix->numElements());
    }

    // Size in bits of the C representation of a single value (0 when it is
    // no number).
    int valueBits(const Type* type) {
        // stripText compares these sizes before it reinterprets bits. The container counts, not
        // the nominal width: a 12-bit integer gives 16. Complex numbers, structures and pointers
        // give 0 and so cannot be reinterpreted there.
        switch (type->kind()) {
        case TypeKind::Double:
            return 64;
        case TypeKind::Single:
            return 32;
        case TypeKind::Boolean:
        case TypeKind::Char:
            return 8;
        case TypeKind::Integer:
            return containerBits(IntegerType::cast(type)->bits());
        case TypeKind::Fixpt:
            return FixptType::cast(type)->isScaledDouble()
                       ? 64
                       : containerBits(FixptType::cast(type)->wordLength());
        default:
            return 0;
        }
    }

    // Called at each use of such a variable and keyed by the variable, so the declaration appears
    // once. A module variable gets its definition in this unit; one of another scope is declared
    // extern, so its definition has to come from elsewhere.
    void declareGlobal(const Var* var) {
        if (m_globalNames.insert(var).second) {
            std::string storage = var->scope()->kind() == ScopeKind::Module ? "" : "extern ";
            m_globals += storage + declare(var->type(), var->name(), false) + ";\n";
        }
    }

    // Keyed by the whole text, so a prototype wanted by several callers is written once. finish()
    // puts the prototypes before the definitions, which lets functions call each other whatever
    // their order.
    void declareFunction(const std::string& prototype) {
        if (m_prototypeSet.insert(prototype).second) {
            m_prototypes += prototype + ";\n";
        }
    }

    void addDefinition(const std::string& definition) { m_definitions.push_back(definition); }

    // The order is the one C needs: the types header first, because what follows uses its names,
    // then the other includes, the helpers, prototypes and globals, and the definitions last. Call
    // it after the last function is added, since writing the functions is what fills the other
    // parts.
    CUnit finish() {
        CUnit unit;
        unit.headerName = m_options.typesHeaderName;
        unit.header = headerText();
        std::string& out = unit.source;
        out += "#include \"" + m_options.typesHeaderName + "\"\n";
        for (const std::string& header : m_systemHeaders) {
            out += "#include " + header + "\n";
        }
        for (const std::string& include : m_options.includes) {
            if (include.empty()) {
                continue;
            }
            // An include that comes with brackets or quotes is kept as given; a bare my.h gets
            // quotes.
            out += "#include " +
                   (include[0] == '<' || include[0] == '"' ? include : "\"" + include + "\"") +
                   "\n";
        }
        // Written only when an expression used them. They are static inline, so several units that
        // carry them can be linked together.
        if (m_fixedPointHelpers) {
            out += "\n" + std::string(kFixedPointHelpers);
        }
        out += m_complexHelpers;
        if (!m_prototypes.empty()) {
            out += "\n" + m_prototypes;
        }
        if (!m_globals.empty()) {
            out += "\n" + m_globals;
        }
        for (const std::string& definition : m_definitions) {
            out += "\n" + definition;
        }
        return unit;
    }

private:
    std::string pointerName(const PointerType* pointer) {
        Type* base = pointer->base();
        // A C function pointer has its name in the middle of the declarator, which the "type, then
        // name" texts of declare cannot express.
        if (FcnType::isa(base)) {
            refuse("the function pointer type " + pointer->toString());
        }
        std::string baseName;
        if (const MatrixType* matrix = MatrixType::cast(base)) {
            // A pointer to a matrix points to its first element.
            baseName = typeName(elementType(matrix));
        } else {
            baseName = typeName(base);
        }
        return baseName + "*" + (pointer->isReadOnly() ? " const" : "") +
               (pointer->isVolatile() ? " volatile" : "");
    }

    // The C name without qualifiers, for types that are one value. Naming a type can add a typedef
    // to m_typeDefinitions, so the header's text must be made after everything has been named.
    std::string plainName(const Type* type) {
        switch (type->kind()) {
        case TypeKind::Void:
            return "void";
        case TypeKind::Boolean:
            return namedScalar(type, "boolean_T");
        case TypeKind::Char:
            return namedScalar(type, "char_T");
        case TypeKind::Double:
            return namedScalar(type, "real_T");
        case TypeKind::Single:
            return namedScalar(type, "real32_T");
        case TypeKind::Integer: {
            const IntegerType* integer = IntegerType::cast(type);
            return namedScalar(type, integerTypeName(integer->bits(), integer->isSigned()));
        }
        case TypeKind::Fixpt: {
            const FixptType* fixpt = FixptType::cast(type);
            // A scaled double is held as floating point in C, so its word length and sign do not
            // matter for the name.
            return fixpt->isScaledDouble()
                       ? "real_T"
                       : integerTypeName(fixpt->wordLength(), fixpt->isSigned());
        }
        case TypeKind::Complex:
            return complexName(ComplexType::cast(type)->base());
        case TypeKind::ComplexLow:
            return complexName(ComplexLowType::cast(type)->base());
        case TypeKind::Struct:
            return structName(StructType::cast(type));
        case TypeKind::StaticMatrix:
        case TypeKind::DynamicMatrix:
            refuse("the matrix " + type->toString() + " where C needs a single value");
        case TypeKind::String:
            refuse("a string value");
        case TypeKind::Function:
            refuse("a function value");
        case TypeKind::Unknown:
        case TypeKind::Pointer:
            break;
        }
        refuse("a value of the unknown type " + type->toString());
    }

    // A scalar under its own name: C's names come from their headers, the
    // others become typedefs of the header.
    std::string namedScalar(const Type* type, const std::string& hostName) {
        const char* own = type->name();
        // A type without a name of its own, or named like the host type, needs no typedef.
        // Otherwise a double type named speed_T adds "typedef real_T speed_T;" and is called
        // speed_T from then on.
        if (own == nullptr || hostName == own) {
            return hostName;
        }
        if (!isIdentifier(own)) {
            refuse("the type name \"" + std::string(own) + "\", which is no C identifier");
        }
        // These two belong to C's own header. Including it gives the definition that fits the
        // target, where a typedef from the host type could contradict it.
        if (std::strcmp(own, "size_t") == 0 || std::strcmp(own, "ptrdiff_t") == 0) {
            needHeader("<stddef.h>");
            return own;
        }
        // The set is shared by scalars, complex numbers and structures, because C keeps all
        // typedef names of a file in one name space.
        if (m_definedTypes.insert(own).second) {
            m_typeDefinitions += "typedef " + hostName + " " + own + ";\n";
        }
        return own;
    }

    std::string complexName(const Type* base) {
        if (base == nullptr || !base->isQuasiNumeric()) {
            refuse("a complex number of " + (base ? base->toString() : std::string("nothing")));
        }
        std::string baseName = plainName(base);
        // The name is a c before the name of the parts: int16_T gives cint16_T with the fields re
        // and im. creal_T and creal32_T are left out of the definitions because headerText always
        // writes them.
        std::string name = "c" + baseName;
        if (name != "creal_T" && name != "creal32_T" && m_definedTypes.insert(name).second) {
            m_typeDefinitions += "typedef struct {\n    " + baseName + " re;\n    " + baseName +
                                 " im;\n} " + name + ";\n";
        }
        return name;
    }

    std::string structName(const StructType* structure) {
        // The tag serves only when the type has no name. One of them is needed, since variables
        // and parameters refer to the structure by it.
        const char* name = structure->name() != nullptr ? structure->name() : structure->tag();
        if (!isIdentifier(name)) {
            refuse("a structure without a C name (" + structure->toString() + ")");
        }
        // An imported structure is defined by the header that declares it
        // (when there are headers).
        if ((structure->isImported() && !m_options.declareExternalFunctions) ||
            !m_definedTypes.insert(name).second) {
            return name;
        }
        std::string fields;
        for (int i = 0; i < structure->numFields(); ++i) {
            const StructField& field = structure->field(i);
            if (!isIdentifier(field.name)) {
                refuse(std::string("a field of ") + name + " without a C name");
            }
            // Naming a field's type comes before this structure's own typedef is appended, so the
            // definition of a nested structure stands above that of the structure that holds it,
            // as C requires.
            fields += "    " + declare(field.type, field.name, false) + ";\n";
        }
        // The tag is optional in the text: the tag node and the name node_T give "typedef struct
        // node { ... } node_T;".
        std::string tag = isIdentifier(structure->tag()) ? std::string(structure->tag()) + " " : "";
        m_typeDefinitions += "typedef struct " + tag + "{\n" + fields + "} " + name + ";\n";
        return name;
    }

    std::string headerText() const {
        std::string guard;
        // The include guard is made from the file name: types.h gives TYPES_H, with an underscore
        // for each character that is no letter or digit.
        for (char c : m_options.typesHeaderName) {
            guard += std::isalnum(static_cast<unsigned char>(c))
                         ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                         : '_';
        }
        std::string out = "/* The host's type names. */\n#ifndef " + guard + "\n#define " + guard +
                          "\n\n#include <stdint.h>\n\n"
                          "typedef double real_T;\n"
                          "typedef float real32_T;\n";
        // The four widths are those containerBits chooses from, so each name that integerTypeName
        // can return is defined here.
        for (int bits : {8, 16, 32, 64}) {
            std::string width = std::to_string(bits);
            out += "typedef int" + width + "_t int" + width + "_T;\n";
            out += "typedef uint" + width + "_t uint" + width + "_T;\n";
        }
        out += "typedef unsigned char boolean_T;\n"
               "typedef char char_T;\n"
               "typedef struct {\n    real_T re;\n    real_T im;\n} creal_T;\n"
               "typedef struct {\n    real32_T re;\n    real32_T im;\n} creal32_T;\n";
        if (!m_typeDefinitions.empty()) {
            out += "\n" + m_typeDefinitions;
        }
        return out + "\n#endif\n";
    }

    const CEmitterOptions& m_options;
    bool m_fixedPointHelpers = false;
    // The members below come mostly in pairs of a set and a text. The set tells what has been
    // written already, and the text keeps it in the order of first use, which the output then
    // follows.
    std::set<std::string> m_complexHelperNames;
    std::string m_complexHelpers;
    std::set<std::string> m_systemHeaders;
    std::set<std::string> m_definedTypes;
    std::string m_typeDefinitions;
    std::set<const Var*> m_globalNames;
    std::string m_globals;
    std::set<std::string> m_prototypeSet;
    std::string m_prototypes;
    std::vector<std::string> m_definitions;
};

std::string parameterName(const Var* var, int index, bool definition) {
    if (var->name() != nullptr && *var->name() != '\0') {
        if (!isIdentifier(var->name())) {
            refuse("the variable name \"" + std::string(var->name()) +
                   "\", which is no C identifier");
        }
        return var->name();
    }
    // A definition must name each parameter, so one without a name gets its position, counted from
    // 0 over inputs and outputs together: the third is arg2. In a prototype it may stay without.
    return definition ? "arg" + std::to_string(index) : "";
}

// A signature with the variables behind its parameters.
struct Signature {
    CSignature c;
    // Null when nothing is returned by value; the C function is then void.
    const Var* returned = nullptr;
    // In step with c.parameters: entry i is the variable behind parameter i. FcnWriter::write
    // relies on that to map variables to names.
    std::vector<const Var*> vars;
};

// Decides how values travel. A single output that is no matrix becomes the return value; otherwise
// the function is void and its outputs follow the inputs as parameters. One real input u and two
// real outputs give void f(real_T u, real_T* y, real_T* z). callText writes calls by the same
// rule, so the two must be changed together.
Signature makeSignature(UnitWriter& unit, const Fcn* fcn, bool definition) {
    Signature made;
    CSignature& signature = made.c;
    if (fcn->numOutputs() == 1 && !MatrixType::isa(fcn->outputType(0))) {
        made.returned = fcn->outputs()[0];
        signature.returnedName = made.returned->name() ? made.returned->name() : "";
    }
    signature.returnType = made.returned != nullptr ? unit.typeName(made.returned->type()) : "void";
    std::string list;
    int index = 0;
    auto add = [&](const Var* var, bool isOutput) {
        CParameter parameter;
        made.vars.push_back(var);
        parameter.isOutput = isOutput;
        std::string name = parameterName(var, index++, definition);
        parameter.name = name;
        std::string declaration;
        if (const MatrixType* matrix = MatrixType::cast(var->type())) {
            parameter.passing = CParameter::Array;
            parameter.elementType = unit.typeName(unit.elementType(matrix));
            std::string count = unit.arraySize(matrix, true);
            // An open size is reported as 0 elements; real sizes cannot be 0, as arraySize refuses
            // empty matrices.
            parameter.numElements = count.empty() ? 0 : matrix->numElements();
            declaration = unit.declare(var->type(), name, true);
        } else if (isOutput) {
            parameter.passing = CParameter::OutputPointer;
            parameter.elementType = unit.typeName(var->type());
            declaration = parameter.elementType + "* " + name;
        } else {
            parameter.passing = CParameter::Value;
            parameter.elementType = unit.typeName(var->type());
            declaration = unit.declare(var->type(), name, true);
        }
        list += (list.empty() ? "" : ", ") + declaration;
        signature.parameters.push_back(parameter);
    };
    for (const Var* input : fcn->inputs()) {
        add(input, false);
    }
    for (const Var* output : fcn->outputs()) {
        // The returned variable has no parameter; the function's body declares it as a local
        // instead.
        if (output != made.returned) {
            add(output, true);
        }
    }
    if (!isIdentifier(fcn->name())) {
        refuse("the function name \"" + std::string(fcn->name() ? fcn->name() : "") +
               "\", which is no C identifier");
    }
    // A function without parameters says void, because in older C standards an empty pair of
    // parentheses leaves the parameters open.
    signature.prototype = signature.returnType + " " + fcn->name() + "(" +
                          (list.empty() ? std::string("void") : list) + ")";
    return made;
}

// Whether evaluating the expression twice is the same as once.
bool isPure(const Expr* e) {
    if (e == nullptr) {
        return true;
    }
    // A call or an assignment anywhere in the tree makes the whole expression impure, whatever the
    // callee does. integerIntrinsic asks before it writes an argument more than once.
    if (OP::isCall(e->op()) || e->op() == OP::ASSIGN) {
        return false;
    }
    for (int i = 0; i < e->numInData(); ++i) {
        if (!isPure(e->inData(i))) {
            return false;
        }
    }
    return true;
}

// Writes one function with a body.
class FcnWriter {
public:
    FcnWriter(UnitWriter& unit, const Fcn* fcn) : m_unit(unit), m_fcn(fcn) {}

    // The signature comes first, because varText must know the parameters. The body comes before
    // the locals, because only writing it fills m_uses, which tells which locals exist and whether
    // they are read. The pieces are then joined in C's order. m_uses is never cleared, so one
    // writer serves one function.
    std::string write() {
        m_signature = makeSignature(m_unit, m_fcn, true);
        for (std::size_t i = 0; i < m_signature.vars.size(); ++i) {
            const Var* var = m_signature.vars[i];
            m_parameterNames[var] = m_signature.c.parameters[i].name;
            if (m_signature.c.parameters[i].passing == CParameter::OutputPointer) {
                m_outputPointers.insert(var);
            }
        }
        std::string body;
        // The IR gives blocks as a flat list with opening and closing statements, so the state
        // between statements is kept here: the nesting depth, and for each open switch whether a
        // label has been written in it.
        int depth = 1;
        std::vector<bool> caseOpen;
        for (const Stmt* stmt : m_fcn->cfg()->stmts()) {
            if (stmt->markedForDeletion()) {
                continue;
            }
            writeStmt(stmt, body, depth, caseOpen);
        }

        std::string locals;
        std::string unread;
        const Var* returned = m_signature.returned;
        if (returned != nullptr) {
            // Starts at zero: a path that writes nothing returns a defined value.
            const char* zero =
                StructType::isa(returned->type()) || ComplexType::isa(returned->type()) ? " = {0}"
                                                                                        : " = 0";
            locals += "    " + m_unit.declare(returned->type(), localName(returned), false) + zero +
                      ";\n";
        }
        for (const CG_Obj* symbol : m_fcn->localScope()->symbols()) {
            const Var* local = Var::cast(symbol);
            auto use = local != nullptr ? m_uses.find(local) : m_uses.end();
            // A local that no written statement mentions is not declared. Parameters and the
            // returned variable do not enter m_uses, so they are not declared a second time here.
            if (use == m_uses.end()) {
                continue;
            }
            locals += "    " + m_unit.declare(local->type(), localName(local), false) + ";\n";
            if (use->second == 0) {
                // Written and never read: C would warn of a value set for nothing.
                unread += "    (void)" + localName(local) + ";\n";
            }
        }
        std::string out = m_signature.c.prototype + "\n{\n" + locals + body + unread;
        if (returned != nullptr) {
            out += "    return " + localName(returned) + ";\n";
        }
        return out + "}\n";
    }

private:
    std::string localName(const Var* var) {
        if (!isIdentifier(var->name())) {
            refuse("a variable without a C name");
        }
        return var->name();
    }

    static std::string indent(int depth) {
        return std::string(static_cast<std::size_t>(4 * (depth < 1 ? 1 : depth)), ' ');
    }

    // Appends one statement and updates the state that write() carries along. Braces match only
    // when the IR's statements are properly nested; a case or an end of switch without its switch
    // is refused, since caseOpen would be empty.
    void writeStmt(const Stmt* stmt, std::string& out, int& depth, std::vector<bool>& caseOpen) {
        switch (stmt->op()) {
        case OP::START:
        case OP::END:
            return;
        case OP::EXPR_STMT: {
            const Expr* e = stmt->inData(0);
            if (e == nullptr || VirtualAssignExpr::isa(e)) {
                // Defines a variable as a whole for the IR's analyses; no code.
                return;
            }
            std::string text = statementExpr(e);
            out += indent(depth) + text + ";\n";
            return;
        }
        case OP::IF:
            out += indent(depth) + "if (" + expr(stmt->inData(0)) + ") {\n";
            ++depth;
            return;
        case OP::ELSE:
            // The else stands at the level of its if, one less than the statements around it. The
            // depth stays as it is, because both branches are indented alike.
            out += indent(depth - 1) + "} else {\n";
            return;
        case OP::END_IF:
            --depth;
            out += indent(depth) + "}\n";
            return;
        case OP::SWITCH:
            // C switches on integers only. The stored integer is what the generated switch
            // compares with its labels.
            if (!isIntegerLike(stmt->inDataType(0))) {
                refuse("a switch on a value that is no integer");
            }
            out += indent(depth) + "switch (" + expr(stmt->inData(0)) + ") {\n";
            // No label yet, so the first case writes no break ahead of itself.
            caseOpen.push_back(false);
            // Labels one level in, their statements two.
            depth += 2;
            return;
        case OP::CASE:
            if (caseOpen.empty()) {
                refuse("a case outside a switch");
            }
            // A case of the IR does not run on into the next one. C's would, so the case before is
            // closed with a break when the next label comes.
            if (caseOpen.back()) {
                out += indent(depth) + "break;\n";
            }
            caseOpen.back() = true;
            // A case without a value is the default. Labels stand one level above the statements
            // they lead to.
            out += indent(depth - 1) +
                   (stmt->inData(0) == nullptr ? std::string("default:")
                                               : "case " + expr(stmt->inData(0)) + ":") +
                   "\n";
            return;
        case OP::END_SWITCH:
            if (caseOpen.empty()) {
                refuse("an end of switch without its switch");
            }
            // The last case gets its break here, as no further label follows. This also puts a
            // statement behind a label at the end of the switch, where older C standards do not
            // allow a label right before the brace.
            if (caseOpen.back()) {
                out += indent(depth) + "break;\n";
            }
            caseOpen.pop_back();
            // Takes back the two levels that SWITCH added, one for the labels and one for their
            // statements.
            depth -= 2;
            out += indent(depth) + "}\n";
            return;
        default:
            refuse(std::string("the statement ") +
                   (OP::name(stmt->op()) ? OP::name(stmt->op()) : "?"));
        }
    }

    // An expression statement: assignments, calls; anything else is
    // evaluated for nothing and says so.
    std::string statementExpr(const Expr* e) {
        if (AssignExpr::isa(e) || AbstractCallExpr::isa(e)) {
            return expr(e);
        }
        // operand, not expr, because the cast binds tighter than the operators: without
        // parentheses it would apply to the first term of a sum alone.
        return "(void)" + operand(e);
    }

    // --- Variables ---------------------------------------------------------------------

    std::string varText(const Var* var, bool read) {
        // The order of the lookups decides the spelling: parameters, the returned variable,
        // locals, then globals, which also get a declaration in the unit. An output passed by
        // pointer is written as (*y), with parentheses so that a subscript or field can follow.
        // read is false when the variable is only a target. A variable of any other scope belongs
        // to another function and is refused.
        auto parameter = m_parameterNames.find(var);
        if (parameter != m_parameterNames.end()) {
            if (m_outputPointers.count(var) != 0) {
                return "(*" + parameter->second + ")";
            }
            return parameter->second;
        }
        if (var == m_signature.returned) {
            return localName(var);
        }
        Scope* scope = var->scope();
        if (scope == m_fcn->localScope()) {
            // The entry is made even for a mere write, so that write() declares the local. The
            // count stays 0 until the first read, which decides about the (void) line at the end
            // of the body.
            int& reads = m_uses[var];
            reads += read ? 1 : 0;
            return localName(var);
        }
        if (scope != nullptr &&
            (scope->kind() == ScopeKind::Global || scope->kind() == ScopeKind::Module)) {
            // Called for its check of the name; declareGlobal uses the name without a test.
            localName(var);
            m_unit.declareGlobal(var);
            return var->name();
        }
        refuse(std::string("the variable ") + (var->name() ? var->name() : "?") +
               " of another function");
    }

    // --- Constants ---------------------------------------------------------------------

    std::string scalarLiteral(double value, const Type* type) {
        // Writes a number as a constant of the type. The value is the real one, so a fixed-point
        // type has to turn it into its stored integer, while the other types write it directly.
        switch (type->kind()) {
        case TypeKind::Double:
        case TypeKind::Single: {
            bool single = SingleType::isa(type);
            // Rounding to single comes before the tests below, so that a double beyond its range,
            // such as 1e300, is seen as infinite on IEEE hardware and not written as a literal
            // that C cannot hold.
            double v = single ? static_cast<double>(static_cast<float>(value)) : value;
            if (std::isnan(v)) {
                m_unit.needHeader("<math.h>");
                // C defines NAN as a float, so the double form needs the cast.
                return single ? "NAN" : "((real_T)NAN)";
            }
            if (std::isinf(v)) {
                m_unit.needHeader("<math.h>");
                std::string text = single ? "HUGE_VALF" : "HUGE_VAL";
                return v < 0 ? "(-" + text + ")" : text;
            }
            return numberLiteral(v, single);
        }
        case TypeKind::Boolean:
            return value != 0.0 ? "1" : "0";
        case TypeKind::Char:
            return integerLiteral(value, 8, true);
        case TypeKind::Integer: {
            const IntegerType* integer = IntegerType::cast(type);
            return integerLiteral(value, containerBits(integer->bits()), integer->isSigned());
        }
        case TypeKind::Fixpt: {
            const FixptType* fixpt = FixptType::cast(type);
            const fxpDataTypeProp& p = fixpt->properties();
            if (fixpt->isScaledDouble()) {
                return numberLiteral(value, false);
            }
            // With slope 0.25 and bias 0 the value 2.5 is stored as 10, while 2.6 would be 10.4
            // and is refused. The small tolerance allows for the rounding of the division itself
            // and grows with the size of the stored number.
            double stored = (value - p.bias) / static_cast<double>(p.slope());
            double whole = std::nearbyint(stored);
            if (std::fabs(stored - whole) > 1e-9 * std::fmax(1.0, std::fabs(stored))) {
                refuse("the constant " + wholeNumberText(value) + ", which " + type->toString() +
                       " does not represent");
            }
            return integerLiteral(whole, containerBits(p.wordLength), p.isSigned);
        }
        case TypeKind::Pointer:
            // Zero, the null pointer, is the one number that a pointer constant may hold.
            if (value == 0.0) {
                return "((" + m_unit.typeName(type) + ")0)";
            }
            break;
        default:
            break;
        }
        refuse("a number constant of the type " + type->toString());
    }

    // Writes a constant in the form its type asks for. The type comes from the expression that
    // uses it, not from the constant; aggregates call this again for their elements, with the type
    // of the field or the matrix element.
    std::string constText(const Const* value, const Type* type) {
        switch (value->constKind()) {
        case ConstKind::Numeric: {
            const Type* base = ComplexType::isa(type)      ? ComplexType::cast(type)->base()
                               : ComplexLowType::isa(type) ? ComplexLowType::cast(type)->base()
                                                           : nullptr;
            if (base != nullptr) {
                // A compound literal can stand wherever an expression can: 1 + 2i gives
                // ((creal_T){1.0, 2.0}). The order follows the structure, re before im.
                return "((" + m_unit.typeName(type) + "){" + scalarLiteral(value->real(), base) +
                       ", " + scalarLiteral(value->imag(), base) + "})";
            }
            // A real type has no place for the imaginary part, so dropping it would change the
            // value.
            if (value->imag() != 0.0) {
                refuse("a complex constant of the real type " + type->toString());
            }
            return scalarLiteral(value->real(), type);
        }
        case ConstKind::Aggregate: {
            std::string elements;
            const StructType* structure = StructType::cast(type);
            const MatrixType* matrix = MatrixType::cast(type);
            if (structure == nullptr && matrix == nullptr) {
                refuse("an aggregate constant of the type " + type->toString());
            }
            // A structure takes the type of field i for value i, a matrix one type for all its
            // values. Fewer values than fields are accepted, and C sets the remaining fields to
            // zero.
            for (std::size_t i = 0; i < value->elements().size(); ++i) {
                const Type* elementType = structure != nullptr
                                              ? (static_cast<int>(i) < structure->numFields()
                                                     ? structure->field(static_cast<int>(i)).type
                                                     : nullptr)
                                              : matrix->base();
                if (elementType == nullptr) {
                    refuse("a structure constant with more values than fields");
                }
                elements += (i ? ", " : "") + constText(value->elements()[i], elementType);
            }
            if (matrix != nullptr) {
                // An array literal with the elements in the order in which the constant stores
                // them, such as ((real_T[3]){1.0, 2.0, 3.0}).
                return "((" + m_unit.typeName(m_unit.elementType(matrix)) + "[" +
                       m_unit.arraySize(matrix, false) + "]){" + elements + "})";
            }
            return "((" + m_unit.typeName(type) + "){" + elements + "})";
        }
        case ConstKind::String:
            refuse("the string constant \"" + value->text() + "\"");
        case ConstKind::Function:
            refuse("a function used as a value");
        }
        refuse("a constant of an unknown kind");
    }

    // --- Expressions -------------------------------------------------------------------

    // Forms that are primary in C (names, calls, subscripts, fields, and what
    // the writer parenthesizes itself) need no parentheses as operands.
    static bool isPrimary(const Expr* e) {
        // This list has to agree with the texts that expr returns. A form may be added only when
        // its text holds together by itself, because operand then adds no parentheses: a sum
        // listed here would turn (a + b) * c into a + b * c.
        switch (e->op()) {
        case OP::VAR:
        case OP::CONST:
        case OP::CALL:
        case OP::OPAQUE_CALL:
        case OP::MEMBER:
        case OP::MEMBER_PTR:
        case OP::MATRIX_SUB:
        case OP::MATRIX_SUB_PTR:
        case OP::STRIP:
            return true;
        // A reshape returns its input's text unchanged, so the input decides.
        case OP::MATRIX_RESHAPE:
        case OP::MATRIX_RESHAPE_VAL:
            return e->inData(0) != nullptr && isPrimary(e->inData(0));
        default:
            return false;
        }
    }

    // The form to use next to an operator. It makes the grouping of the IR's tree explicit instead
    // of leaving it to C's precedence rules; expr alone will do inside brackets, parentheses and
    // argument lists.
    std::string operand(const Expr* e) {
        std::string text = expr(e);
        return isPrimary(e) ? text : "(" + text + ")";
    }

    // The central dispatch, which calls itself through operand and the text methods. Constants,
    // variables, calls and fields are recognized by their class, the rest by the operation. The
    // cases for C's operators first check, through the require methods, the conditions under which
    // the operator may stand for the IR's operation, and refuse when they do not hold.
    std::string expr(const Expr* e) {
        if (e == nullptr) {
            refuse("an expression input that holds nothing");
        }
        if (const ConstExpr* constant = ConstExpr::cast(e)) {
            return constText(constant->value(), e->type());
        }
        if (const VarExpr* read = VarExpr::cast(e)) {
            return varText(read->var(), true);
        }
        if (const AbstractCallExpr* call = AbstractCallExpr::cast(e)) {
            return callText(call);
        }
        if (const MemberExpr* member = MemberExpr::cast(e)) {
            if (!isIdentifier(member->fieldName())) {
                refuse("a field without a C name");
            }
            return operand(member->inData(0)) + (e->op() == OP::MEMBER_PTR ? "->" : ".") +
                   member->fieldName();
        }
        // Must come before the switch: C has no operators for the complex structures, and the
        // cases below would write some.
        if (isComplexArithmetic(e)) {
            return complexText(e);
        }
        switch (e->op()) {
        case OP::ASSIGN:
            return assignText(e);
        case OP::CAST:
        case OP::CAST_FIXPT:
            return castText(e);
        case OP::STRIP:
            return stripText(e);
        case OP::DEREF:
            if (PointerType* pointer = PointerType::cast(e->inDataType(0))) {
                if (MatrixType::isa(pointer->base())) {
                    // The pointer to the first element is the matrix.
                    return expr(e->inData(0));
                }
            }
            return "*" + operand(e->inData(0));
        case OP::ADDRESS_OF:
            return addressText(e->inData(0));
        case OP::UNARY_MINUS:
            requireArithmetic(e, "negation");
            // An empty text means that this is no integer operation of one type, as with floating
            // point, where the plain minus is right.
            if (std::string wrapped = wrappingText(e); !wrapped.empty()) {
                return wrapped;
            }
            return "-" + operand(e->inData(0));
        case OP::LOGICAL_NOT:
            requireScalarOperands(e, "logical not");
            return "!" + operand(e->inData(0));
        case OP::BIT_NOT:
            requireIntegerOperands(e, "bitwise not");
            return "~" + operand(e->inData(0));
        case OP::ADD:
        case OP::ADD_FIXPT:
        case OP::MINUS:
        case OP::MINUS_FIXPT:
            if (needsFixedPointArithmetic(e)) {
                // The helpers do not align the operands of a sum, so equal scaling is required
                // here as well as on the plain path.
                requireSameScaling(e);
                return fixedPointText(e);
            }
            requireArithmetic(e, OP::isAdd(e->op()) ? "addition" : "subtraction");
            requireSameScaling(e);
            return arithmeticText(e);
        case OP::MULTIPLY:
        case OP::MULTIPLY_FIXPT:
            // Asked first, because the helpers can compute what the checks below refuse, such as
            // scaled operands and saturation.
            if (needsFixedPointArithmetic(e)) {
                return fixedPointText(e);
            }
            requireArithmetic(e, "multiplication");
            requireUnscaled(e, "multiplication");
            return arithmeticText(e);
        case OP::DIVIDE:
        case OP::DIVIDE_FIXPT:
            if (needsFixedPointArithmetic(e)) {
                return fixedPointText(e);
            }
            requireArithmetic(e, "division");
            requireUnscaled(e, "division");
            requireTruncatingDivision(e);
            return binaryText(e);
        case OP::EQUAL:
        case OP::NOT_EQUAL:
        case OP::LESS_THAN:
        case OP::LESS_THAN_OR_EQUAL:
        case OP::GREATER_THAN:
        case OP::GREATER_THAN_OR_EQUAL:
            requireScalarOperands(e, "comparison");
            requireSameOperandScaling(e);
            return binaryText(e);
        case OP::LOGICAL_AND:
        case OP::LOGICAL_OR:
            requireScalarOperands(e, "logical operation");
            return binaryText(e);
        case OP::BIT_AND:
        case OP::BIT_OR:
        case OP::BIT_XOR:
            requireIntegerOperands(e, "bitwise operation");
            return binaryText(e);
        case OP::SHIFT_LEFT:
        case OP::SHIFT_RIGHT:
        case OP::SHIFT_RIGHT_LOGICAL:
        case OP::SHIFT_RIGHT_ARITHMETIC:
            requireIntegerOperands(e, "shift");
            return shiftText(e);
        case OP::MATRIX_SUB:
        case OP::MATRIX_SUB_PTR:
            return subscriptText(e);
        case OP::MATRIX_RESHAPE:
        case OP::MATRIX_RESHAPE_VAL:
            return reshapeText(e);
        case OP::NIL:
            refuse("an open input (nil) that was never filled");
        case OP::VIRTUAL_ASSIGN:
            refuse("a virtual assignment inside an expression");
        case OP::COMPLEX_PART:
            refuse("a complex part that does not say which part (use the field re or im)");
        case OP::COMPLEX_CONJUGATE:
            // Complex numbers do not come here, since isComplexArithmetic took them before the
            // switch; the refusal below is for what remains, such as a matrix.
            if (e->inDataType(0) != nullptr && e->inDataType(0)->isQuasiNumeric()) {
                // A real number is its own conjugate.
                return expr(e->inData(0));
            }
            refuse("a complex conjugate of " +
                   (e->inDataType(0) ? e->inDataType(0)->toString() : std::string("nothing")) +
                   " outside a matrix product or assignment");
        case OP::MATRIX_TRANSPOSE:
            refuse("a matrix transpose outside a matrix product or assignment");
        case OP::MATRIX_MULTIPLY:
            // assignText takes the products it can write as loops before they get here. This one
            // stands inside another expression or has operands that the loops do not handle.
            refuse("a matrix multiplication");
        case OP::MATRIX_DIMS:
            refuse("a matrix size query");
        default:
            break;
        }
        refuse(std::string("the operation ") + (OP::name(e->op()) ? OP::name(e->op()) : "?"));
    }

    // --- Complex arithmetic ------------------------------------------------------------
    // Complex numbers of floating-point parts through the unit's helpers; a
    // real operand of the complex type's base is taken as it is.

    static bool isComplexArithmetic(const Expr* e) {
        switch (e->op()) {
        case OP::ADD:
        case OP::ADD_FIXPT:
        case OP::MINUS:
        case OP::MINUS_FIXPT:
        case OP::MULTIPLY:
        case OP::MULTIPLY_FIXPT:
        case OP::DIVIDE:
        case OP::DIVIDE_FIXPT:
        case OP::UNARY_MINUS:
        case OP::COMPLEX_CONJUGATE:
            break;
        default:
            return false;
        }
        // A complex result or one complex operand is enough. Mixed and unsupported cases then
        // reach complexText, which can name the operand types when it refuses.
        if (complexBase(e->type()) != nullptr) {
            return true;
        }
        for (int i = 0; i < e->numInData(); ++i) {
            if (complexBase(e->inDataType(i)) != nullptr) {
                return true;
            }
        }
        return false;
    }

    std::string complexText(const Expr* e) {
        using Helper = CComplexHelper;
        // Addition is the starting value because its two operations take the default branch; the
        // other operations replace it.
        Helper::Operation operation = Helper::Add;
        const char* what = "addition";
        switch (e->op()) {
        case OP::MINUS:
        case OP::MINUS_FIXPT:
            operation = Helper::Minus;
            what = "subtraction";
            break;
        case OP::MULTIPLY:
        case OP::MULTIPLY_FIXPT:
            operation = Helper::Multiply;
            what = "multiplication";
            break;
        case OP::DIVIDE:
        case OP::DIVIDE_FIXPT:
            operation = Helper::Divide;
            what = "division";
            break;
        case OP::UNARY_MINUS:
            operation = Helper::Negate;
            what = "negation";
            break;
        case OP::COMPLEX_CONJUGATE:
            operation = Helper::Conjugate;
            what = "conjugate";
            break;
        default:
            break;
        }
        const Type* result = e->type();
        // refuse() throws, so the code behind a call of this lambda can count on the condition
        // that was tested.
        auto unsupported = [&]() {
            std::string operands;
            for (int i = 0; i < e->numInData(); ++i) {
                const Type* type = e->inDataType(i);
                operands += (i ? " and " : "") + (type ? type->toString() : std::string("nothing"));
            }
            refuse(std::string("the complex ") + what + " of " + operands + " into " +
                   (result ? result->toString() : std::string("nothing")) +
                   " (complex arithmetic is written for floating-point parts of one type)");
        };
        if (!isFloatingComplex(result) || MatrixType::isa(result)) {
            unsupported();
        }
        // Operand types are compared by C name without qualifiers. The high and the low form of a
        // complex type therefore match, and so does a const operand.
        const std::string complexName = unqualified(m_unit.typeName(result));
        const std::string baseName = unqualified(m_unit.typeName(complexBase(result)));
        // Whether operand i is the complex type (else the base).
        auto isComplexOperand = [&](int i) {
            const Type* type = e->inDataType(i);
            const std::string name =
                type != nullptr && !MatrixType::isa(type) ? unqualified(m_unit.typeName(type)) : "";
            // Operands are not converted: with the result creal_T a real_T operand passes, while a
            // real32_T one is refused.
            if (name != complexName && name != baseName) {
                unsupported();
            }
            return name == complexName;
        };
        if (e->numInData() == 1) {
            if (!isComplexOperand(0)) {
                unsupported();
            }
            return m_unit.complexHelper(operation, Helper::ComplexComplex, result) + "(" +
                   expr(e->inData(0)) + ")";
        }
        if (e->numInData() != 2) {
            unsupported();
        }
        const bool first = isComplexOperand(0);
        const bool second = isComplexOperand(1);
        // Two real operands with a complex result have no form among the helpers.
        if (!first && !second) {
            unsupported();
        }
        // The form keeps the order of the operands, which matters for subtraction and division: a
        // creal_T divided by a real_T is ComplexReal, the reverse RealComplex.
        const Helper::Form form = first && second ? Helper::ComplexComplex
                                  : first         ? Helper::ComplexReal
                                                  : Helper::RealComplex;
        return m_unit.complexHelper(operation, form, result) + "(" + expr(e->inData(0)) + ", " +
               expr(e->inData(1)) + ")";
    }

    // A complex cast between floating-point parts, or of a real number into
    // a complex one (imaginary part 0); empty for the others.
    std::string complexCastText(const Expr* e, const Type* from, const Type* to) {
        // An empty text makes castText refuse the cast. That is the outcome for complex numbers of
        // integer parts on either side and for fixed point with a scaling.
        if (!isFloatingComplex(to)) {
            return "";
        }
        if (isFloatingComplex(from)) {
            return m_unit.complexHelper(CComplexHelper::Convert, CComplexHelper::ComplexComplex, to,
                                        from) +
                   "(" + expr(e->inData(0)) + ")";
        }
        fxpDataTypeProp p;
        // A stored integer qualifies only without scaling, because the helper is handed the stored
        // number as it is, with no slope or bias applied.
        if (from->isFloatingPoint() || (storedIntegerProperties(from, p) && p.isInteger())) {
            return m_unit.complexHelper(CComplexHelper::Convert, CComplexHelper::RealComplex, to,
                                        from) +
                   "(" + expr(e->inData(0)) + ")";
        }
        return "";
    }

    // Integer addition, subtraction, multiplication and negation wrap in
    // the IR. C's signed arithmetic may not overflow and its small types
    // promote to int, so they are computed in an unsigned type of at least
    // 32 bits and converted back; empty when the operands are no integers of
    // the result's type.
    std::string wrappingText(const Expr* e) {
        fxpDataTypeProp result;
        // For int8_T 100 + 100, both operands are converted to uint32_T, the sum is 200, and the
        // conversion back gives -56, the wrapped result.
        if (!storedIntegerProperties(e->type(), result)) {
            return "";
        }
        std::string resultName = unqualified(m_unit.typeName(e->type()));
        for (int i = 0; i < e->numInData(); ++i) {
            if (unqualified(m_unit.typeName(e->inDataType(i))) != resultName) {
                return "";
            }
        }
        // 32 bits at least, because narrower unsigned types promote to int again: 65535 * 65535 in
        // uint16_T would overflow a 32-bit int.
        std::string wide = integerTypeName(std::max(32, containerBits(result.wordLength)), false);
        std::string cast = "(" + wide + ")";
        if (e->numInData() == 1) {
            // Negation is a subtraction from zero in the unsigned type. For int8_T, -128 gives 128
            // there, which converts back to -128.
            return "(" + resultName + ")(0U - " + cast + operand(e->inData(0)) + ")";
        }
        return "(" + resultName + ")(" + cast + operand(e->inData(0)) + OP::text(e->op()) + cast +
               operand(e->inData(1)) + ")";
    }

    // Integers of one type go through the unsigned detour. Floating point and operands of
    // differing C types are left to C's operator and its usual conversions.
    std::string arithmeticText(const Expr* e) {
        std::string wrapped = wrappingText(e);
        return wrapped.empty() ? binaryText(e) : wrapped;
    }

    std::string binaryText(const Expr* e) {
        return operand(e->inData(0)) + OP::text(e->op()) + operand(e->inData(1));
    }

    void requireScalarOperands(const Expr* e, const char* what) {
        // Matrices and structures stop here. Pointers and characters pass because comparisons and
        // logical operations use this check as well.
        for (int i = 0; i < e->numInData(); ++i) {
            const Type* type = e->inDataType(i);
            if (type == nullptr ||
                !(type->isQuasiNumeric() || PointerType::isa(type) || CharType::isa(type))) {
                refuse(std::string("the ") + what + " of " + (type ? type->toString() : "nothing") +
                       " (C operators take single numbers)");
            }
        }
    }

    void requireArithmetic(const Expr* e, const char* what) {
        requireScalarOperands(e, what);
        const Type* type = e->type();
        // Binary operations on stored integers that saturate normally went to the helpers before
        // this point. Negation has one operand and does not, so a saturating one is refused here.
        if (isIntegerLike(type) && e->overflowMode() == OVERFLOW_SATURATE) {
            refuse(std::string("the saturating integer ") + what + " of " + type->toString() +
                   " (C integer arithmetic wraps)");
        }
    }

    void requireIntegerOperands(const Expr* e, const char* what) {
        for (int i = 0; i < e->numInData(); ++i) {
            fxpDataTypeProp p;
            // isInteger() keeps out fixed point with a fraction, whose stored bits are not those
            // of the number it stands for.
            if (!storedIntegerProperties(e->inDataType(i), p) || !p.isInteger()) {
                const Type* type = e->inDataType(i);
                refuse(std::string("the ") + what + " of " + (type ? type->toString() : "nothing") +
                       ", which is no integer");
            }
        }
    }

    // Stored integers add up when operands and result share the scaling.
    void requireSameScaling(const Expr* e) {
        fxpDataTypeProp result;
        if (!storedIntegerProperties(e->type(), result)) {
            return;
        }
        for (int i = 0; i < e->numInData(); ++i) {
            fxpDataTypeProp p;
            // With one slope and no bias the stored integers add up like the real values: at slope
            // 0.5, stored 3 + 4 = 7 means 1.5 + 2.0 = 3.5. A bias would enter a sum twice, so it
            // is refused even when all the biases are equal.
            if (!storedIntegerProperties(e->inDataType(i), p) || !sameScaling(p, result) ||
                p.bias != 0.0) {
                refuse("a fixed-point addition or subtraction of " + e->inDataType(i)->toString() +
                       " into " + e->type()->toString() + " that changes the scaling");
            }
        }
    }

    void requireSameOperandScaling(const Expr* e) {
        fxpDataTypeProp a;
        fxpDataTypeProp b;
        bool fixedA = storedIntegerProperties(e->inDataType(0), a);
        bool fixedB = storedIntegerProperties(e->inDataType(1), b);
        // Stored integers compare like real values only on one scale: stored 3 at slope 0.5 is 1.5
        // and less than a plain 2, although 3 > 2. An equal bias does no harm here, as it shifts
        // both sides alike.
        if ((fixedA && !a.isInteger()) || (fixedB && !b.isInteger())) {
            if (!fixedA || !fixedB || !sameScaling(a, b)) {
                refuse("a comparison of " + e->inDataType(0)->toString() + " with " +
                       e->inDataType(1)->toString() + " of different scalings");
            }
        }
    }

    void requireUnscaled(const Expr* e, const char* what) {
        // A product of stored integers carries the product of the slopes: at slope 0.5, 3 * 4 = 12
        // means 12 * 0.25 = 3.0. C's operator would not bring that back to the result's slope. The
        // test looks at the type's class, so a fixed-point type with slope 1 is refused too.
        for (int i = 0; i < e->numInData(); ++i) {
            const FixptType* fixpt = FixptType::cast(e->inDataType(i));
            if (fixpt != nullptr && !fixpt->isScaledDouble()) {
                refuse(std::string("the fixed-point ") + what + " of " + fixpt->toString());
            }
        }
        const FixptType* result = FixptType::cast(e->type());
        if (result != nullptr && !result->isScaledDouble()) {
            refuse(std::string("the fixed-point ") + what + " into " + result->toString());
        }
    }

    void requireTruncatingDivision(const Expr* e) {
        const IntegerType* integer = IntegerType::cast(e->type());
        // C gives -3 for -7 / 2, where rounding down would give -4, so a signed quotient passes
        // only with rounding toward zero.
        if (integer != nullptr && integer->isSigned() && e->rndMode() != ROUND_ZERO) {
            refuse("a signed integer division of " + e->type()->toString() +
                   " that does not round toward zero (C's division truncates)");
        }
    }

    std::string shiftText(const Expr* e) {
        const IntegerType* integer = IntegerType::cast(e->inDataType(0));
        std::string shifted = operand(e->inData(0)) + OP::text(e->op()) + operand(e->inData(1));
        if (integer == nullptr) {
            return shifted;
        }
        // C's right shift takes its kind from the operand's type, not from the operator. A logical
        // shift of a signed value therefore goes through the unsigned type, and an arithmetic
        // shift of an unsigned value through the signed one. int8_T -2 shifted logically by 1 is
        // 254 >> 1 = 127.
        bool toUnsigned = e->op() == OP::SHIFT_RIGHT_LOGICAL && integer->isSigned();
        bool toSigned = e->op() == OP::SHIFT_RIGHT_ARITHMETIC && !integer->isSigned();
        if (!toUnsigned && !toSigned) {
            return shifted;
        }
        std::string own = integerTypeName(integer->bits(), integer->isSigned());
        std::string other = integerTypeName(integer->bits(), !integer->isSigned());
        return "(" + own + ")((" + other + ")" + operand(e->inData(0)) + " >> " +
               operand(e->inData(1)) + ")";
    }

    std::string assignText(const Expr* e) {
        const Expr* target = e->inData(0);
        if (target == nullptr) {
            refuse("an assignment to nothing");
        }
        // C cannot assign arrays, so a matrix target is written element by element in loops, which
        // exist for products and for transposes or conjugates. Any other matrix source, a plain
        // copy included, is refused below.
        if (MatrixType::isa(target->type()) && isMatrixProduct(e->inData(1))) {
            return matrixProductText(target, e->inData(1));
        }
        if (MatrixType::isa(target->type()) && isMatrixTransform(e->inData(1))) {
            return matrixTransformText(target, e->inData(1));
        }
        if (MatrixType::isa(target->type())) {
            refuse("an assignment of the whole matrix " + target->type()->toString() +
                   " (C arrays are not assigned)");
        }
        std::string lhs;
        if (const VarExpr* read = VarExpr::cast(target)) {
            // Passes false for read, so that an assignment alone does not count as a use of the
            // variable's value.
            lhs = varText(read->var(), false);
            // As a whole left side an output pointer needs no parentheses: (*y) becomes *y.
            if (lhs.size() > 2 && lhs[0] == '(' && lhs[1] == '*') {
                lhs = lhs.substr(1, lhs.size() - 2);
            }
        } else {
            lhs = expr(target);
        }
        return lhs + " = " + expr(e->inData(1));
    }

    // --- Matrix products, transposes and conjugates as loops ---------------------------
    // y = a * b (either operand possibly transposed or conjugated), or y = a
    // transposed or conjugated, over column-major matrices of real or complex
    // floating-point elements; what a library routine computes in one call.

    // Rows and columns of a column-major matrix (a vector is one column).
    static bool matrixShape(const Type* type, std::uint64_t& rows, std::uint64_t& cols) {
        const StaticMatrixType* matrix = StaticMatrixType::cast(type);
        // Lets through what the loops can index: column-major, a known size, one or two
        // dimensions, and elements that are single numbers with no complex integers among them.
        // rows and cols are set only when the result is true.
        if (matrix == nullptr || !matrix->isColumnMajor() || !matrix->hasKnownSize() ||
            matrix->numDims() < 1 || matrix->numDims() > 2 || MatrixType::isa(matrix->base()) ||
            (complexBase(matrix->base()) != nullptr && !isFloatingComplex(matrix->base()))) {
            return false;
        }
        rows = matrix->dimensions()[0].value();
        cols = matrix->numDims() == 2 ? matrix->dimensions()[1].value() : 1;
        return true;
    }
    static bool isMatrixOperand(const Expr* e) {
        std::uint64_t rows = 0;
        std::uint64_t cols = 0;
        if (e == nullptr || !matrixShape(e->type(), rows, cols)) {
            return false;
        }
        // Follows a chain of transposes and conjugates down to a variable. Nothing else may stand
        // at its end, because the loops write the operand once per element access and would
        // evaluate a call again in each step.
        if (e->op() == OP::MATRIX_TRANSPOSE || e->op() == OP::COMPLEX_CONJUGATE) {
            return isMatrixOperand(e->inData(0));
        }
        return VarExpr::isa(e);
    }
    static bool isMatrixProduct(const Expr* e) {
        return e != nullptr && e->op() == OP::MATRIX_MULTIPLY && isMatrixOperand(e->inData(0)) &&
               isMatrixOperand(e->inData(1));
    }
    // A transpose or conjugate of a matrix, as a whole.
    static bool isMatrixTransform(const Expr* e) {
        return e != nullptr &&
               (e->op() == OP::MATRIX_TRANSPOSE || e->op() == OP::COMPLEX_CONJUGATE) &&
               isMatrixOperand(e);
    }
    // The C element type of an operand chain's matrix.
    std::string elementName(const Expr* e) {
        return unqualified(m_unit.typeName(MatrixType::cast(e->type())->base()));
    }
    // Element (i, j) of an operand; the conjugate of a real number is itself.
    std::string elementText(const Expr* e, const std::string& i, const std::string& j) {
        // Transposes and conjugates need no temporary matrix: a transpose swaps the subscripts on
        // the way down, a conjugate wraps the element's text. For a variable a of 3 rows, element
        // (i, j) is a[i + j * 3], and that of its transpose is a[j + i * 3].
        if (e->op() == OP::MATRIX_TRANSPOSE) {
            return elementText(e->inData(0), j, i);
        }
        if (e->op() == OP::COMPLEX_CONJUGATE) {
            const Type* element = MatrixType::cast(e->type())->base();
            if (complexBase(element) == nullptr) {
                return elementText(e->inData(0), i, j);
            }
            return m_unit.complexHelper(CComplexHelper::Conjugate, CComplexHelper::ComplexComplex,
                                        element) +
                   "(" + elementText(e->inData(0), i, j) + ")";
        }
        std::uint64_t rows = 0;
        std::uint64_t cols = 0;
        // The shape is taken from the variable, not from the outer expression, because the step
        // between columns is the variable's own row count even when it is read transposed.
        matrixShape(e->type(), rows, cols);
        return varText(VarExpr::cast(e)->var(), true) + "[" + i + " + " + j + " * " +
               std::to_string(rows) + "]";
    }
    // The operands' elements are the target's: no conversion inside a loop.
    void requireElementsOf(const Expr* target, std::initializer_list<const Expr*> operands) {
        for (const Expr* e : operands) {
            // Walks each chain from the outermost operation to the variable and compares the
            // element type at every link, so a change of type inside the chain is noticed too.
            for (const Expr* x = e; x != nullptr; x = VarExpr::isa(x) ? nullptr : x->inData(0)) {
                if (elementName(x) != elementName(target)) {
                    refuse("a matrix operation of " + e->type()->toString() + " into " +
                           target->type()->toString() + " that changes the element type");
                }
            }
        }
    }
    // The text is a statement and not an expression, so it fits only where the assignment is a
    // statement of its own. Loop variables start with zmk_, like the other names this writer
    // brings into the C code.
    static std::string loops(std::uint64_t rows, std::uint64_t cols, const std::string& body) {
        return "for (int zmk_i = 0; zmk_i < " + std::to_string(rows) +
               "; ++zmk_i) for (int zmk_j = 0; zmk_j < " + std::to_string(cols) + "; ++zmk_j) { " +
               body + " }";
    }
    std::string matrixTransformText(const Expr* target, const Expr* source) {
        std::uint64_t rows = 0;
        std::uint64_t cols = 0;
        if (!VarExpr::isa(target) || !matrixShape(target->type(), rows, cols)) {
            refuse("a matrix transpose or conjugate into " + target->type()->toString());
        }
        requireElementsOf(target, {source});
        // The loops run over the target's shape, and elementText finds the matching source
        // element. The source's type must have the same shape.
        return loops(rows, cols,
                     elementText(target, "zmk_i", "zmk_j") + " = " +
                         elementText(source, "zmk_i", "zmk_j") + ";");
    }
    // Each target element is the sum over zmk_k of left (zmk_i, zmk_k) times right (zmk_k, zmk_j),
    // gathered in zmk_s and stored after the inner loop. The inner count is the number of columns
    // of the left operand's type: for 2x3 times 3x4 there are 2 rows, 4 columns and 3 inner steps.
    std::string matrixProductText(const Expr* target, const Expr* product) {
        std::uint64_t rows = 0;
        std::uint64_t cols = 0;
        std::uint64_t inner = 0;
        std::uint64_t unused = 0;
        if (!VarExpr::isa(target) || !matrixShape(target->type(), rows, cols) ||
            !matrixShape(product->inData(0)->type(), unused, inner)) {
            refuse("a matrix product into " + target->type()->toString());
        }
        // Equal element types allow zmk_s and the complex helpers to work in the target's element
        // type alone.
        requireElementsOf(target, {product->inData(0), product->inData(1)});
        const Type* element = MatrixType::cast(target->type())->base();
        const std::string a = elementText(product->inData(0), "zmk_i", "zmk_k");
        const std::string b = elementText(product->inData(1), "zmk_k", "zmk_j");
        std::string start = " zmk_s = 0;";
        std::string step = "zmk_s += " + a + " * " + b + ";";
        // Structures have no += or *, so both steps go through helpers, and the sum starts at {0},
        // which clears the real and the imaginary part.
        if (complexBase(element) != nullptr) {
            start = " zmk_s = {0};";
            step =
                "zmk_s = " +
                m_unit.complexHelper(CComplexHelper::Add, CComplexHelper::ComplexComplex, element) +
                "(zmk_s, " +
                m_unit.complexHelper(CComplexHelper::Multiply, CComplexHelper::ComplexComplex,
                                     element) +
                "(" + a + ", " + b + "));";
        }
        return loops(rows, cols,
                     elementName(target) + start + " for (int zmk_k = 0; zmk_k < " +
                         std::to_string(inner) + "; ++zmk_k) { " + step + " } " +
                         elementText(target, "zmk_i", "zmk_j") + " = zmk_s;");
    }

    std::string addressText(const Expr* target) {
        if (target == nullptr) {
            refuse("the address of nothing");
        }
        if (const VarExpr* read = VarExpr::cast(target)) {
            // An output passed by pointer is an address already, so its name is used without star
            // or ampersand.
            if (m_outputPointers.count(read->var()) != 0) {
                return m_parameterNames[read->var()];
            }
        }
        if (MatrixType::isa(target->type())) {
            // A matrix is its first element's address.
            return expr(target);
        }
        // The address of what a pointer points to is the pointer itself: &*p is p.
        if (DerefExpr::isa(target)) {
            return expr(target->inData(0));
        }
        return "&" + operand(target);
    }

    // --- Fixed-point arithmetic ------------------------------------------------------
    // Operations of stored integers that C's own operators do not compute as
    // the IR does: a scaling other than the integers', saturation, or a
    // division that does not truncate. Binary-point scalings only.
    bool needsFixedPointArithmetic(const Expr* e) const {
        if (e->numInData() != 2) {
            return false;
        }
        fxpDataTypeProp p[3];
        const Type* types[3] = {e->inDataType(0), e->inDataType(1), e->type()};
        bool scaled = false;
        for (int i = 0; i < 3; ++i) {
            // The result must be a stored integer as well as both operands. If one of the three is
            // floating point or boolean, the operation stays with C's operators and their checks.
            if (!storedIntegerProperties(types[i], p[i]) || BooleanType::isa(types[i])) {
                return false;
            }
            scaled = scaled || !p[i].isInteger();
        }
        // A result narrower than its container wraps at its own word length.
        const bool narrow = p[2].wordLength != containerBits(p[2].wordLength);
        const bool truncating = e->rndMode() == ROUND_ZERO || !p[2].isSigned;
        // A scaling alone is no reason to use the helpers for sums, because stored integers of one
        // scaling add like plain ones. Products and quotients change the scale, so there it is.
        if (OP::isAdd(e->op()) || OP::isMinus(e->op())) {
            return narrow || e->overflowMode() == OVERFLOW_SATURATE;
        }
        return scaled || narrow || e->overflowMode() == OVERFLOW_SATURATE ||
               (OP::isDivide(e->op()) && !truncating);
    }

    bool needsFixedPointCast(const Expr* e, const fxpDataTypeProp& from,
                             const fxpDataTypeProp& to) const {
        return !sameScaling(from, to) || e->overflowMode() == OVERFLOW_SATURATE;
    }

    // The binary-point record of a stored integer the helpers can compute with.
    static void requireBinaryPoint(const Type* type, const fxpDataTypeProp& p, const char* what) {
        // With a slope of 2^E and no bias, a change of scaling is a multiplication or division by
        // a power of two, which is all the helpers do. A slope of 0.1 or a bias of 5 has no such
        // form.
        if (p.slopeAdjustmentFactor != 1.0 || p.bias != 0.0) {
            refuse(std::string("the fixed-point ") + what + " of " + type->toString() +
                   ", whose scaling is no power of two");
        }
        if (p.wordLength > 64) {
            refuse(std::string("the fixed-point ") + what + " of " + type->toString() +
                   ", wider than 64 bits");
        }
    }

    // Asked only where bits are dropped: elsewhere every rounding gives the
    // same result, the simplest one included.
    static std::string roundingArgument(const Expr* e, const std::string& subject) {
        if (e->rndMode() == ROUND_SIMPLEST) {
            refuse("the fixed-point " + subject +
                   " with the simplest rounding, which the target chooses where bits are dropped");
        }
        // The number goes into the generated call as it is, so the values of the enumeration and
        // the cases of zmk_fx_div in kFixedPointHelpers must agree.
        return std::to_string(static_cast<int>(e->rndMode()));
    }

    // The stored integer seen 2^shift finer: a left shift keeps every bit, a
    // right shift rounds as the expression says.
    static std::string scaledText(const Expr* e, const std::string& value, long long shift,
                                  const std::string& subject) {
        // Shift 3 multiplies by 8, and nothing is lost. Shift -3 divides by 8 and has to round: 20
        // is 2.5 eighths, which gives 2 toward zero and 3 to nearest with ties up. The
        // multiplication stands for a left shift because C leaves shifting negative values
        // undefined.
        if (shift >= 0) {
            return shift == 0 ? value : value + " * " + powerOfTwo(static_cast<int>(shift));
        }
        return "zmk_fx_scale(" + value + ", " + std::to_string(shift) + ", " +
               roundingArgument(e, subject) + ")";
    }

    // The last step of each fixed-point operation: the 128-bit value is brought into the result's
    // word length and cast to its container. For 8 signed bits 200 becomes 127 when saturated and
    // -56 when wrapped. This is also where the helpers are requested, so a text with zmk_wide_T or
    // zmk_fx_ names must pass through here.
    std::string fitText(const Expr* e, const fxpDataTypeProp& result, const std::string& value) {
        m_unit.needFixedPointHelpers();
        return "(" + unqualified(m_unit.typeName(e->type())) + ")zmk_fx_fit(" + value + ", " +
               std::to_string(result.wordLength) + ", " + (result.isSigned ? "1" : "0") + ", " +
               (e->overflowMode() == OVERFLOW_SATURATE ? "1" : "0") + ")";
    }

    // The cast binds to the operand, not to the finished operation. Widening the result would come
    // too late, after the arithmetic had overflowed in a narrower type.
    static std::string wide(const std::string& operandText) { return "(zmk_wide_T)" + operandText; }

    static std::string powerOfTwo(int exponent) {
        // The 1 is widened before the shift; a plain 1 << 40 would not fit an int.
        return "((zmk_wide_T)1 << " + std::to_string(exponent) + ")";
    }

    // Works on the stored integers in 128 bits and then fits the result. Sums need no scaling,
    // since expr has checked it. Products are formed exactly and then scaled, quotients are scaled
    // first and then divided, so bits are dropped in one place and rounding happens at most once.
    std::string fixedPointText(const Expr* e) {
        const char* what = OP::isMultiply(e->op()) ? "multiplication"
                           : OP::isDivide(e->op()) ? "division"
                           : OP::isAdd(e->op())    ? "addition"
                                                   : "subtraction";
        fxpDataTypeProp a, b, r;
        storedIntegerProperties(e->inDataType(0), a);
        storedIntegerProperties(e->inDataType(1), b);
        storedIntegerProperties(e->type(), r);
        requireBinaryPoint(e->inDataType(0), a, what);
        requireBinaryPoint(e->inDataType(1), b, what);
        requireBinaryPoint(e->type(), r, what);
        const std::string subject = std::string(what) + " of " + e->type()->toString();
        const std::string x = wide(operand(e->inData(0)));
        const std::string y = wide(operand(e->inData(1)));
        if (OP::isAdd(e->op()) || OP::isMinus(e->op())) {
            return fitText(e, r, "(" + x + OP::text(e->op()) + y + ")");
        }
        if (OP::isMultiply(e->op())) {
            // The exact product has the exponent E0 + E1.
            const long long shift =
                static_cast<long long>(a.fixedExponent) + b.fixedExponent - r.fixedExponent;
            // A product needs up to the sum of both word lengths, plus the bits a left shift adds:
            // 32 + 32 + 10 = 74 passes, while 64 + 64 = 128 is refused.
            if (a.wordLength + b.wordLength + std::max(0LL, shift) > kWidestFixedPointBits ||
                shift < -kWidestFixedPointBits) {
                refuse("the fixed-point multiplication into " + e->type()->toString() +
                       ", wider than C's widest integer");
            }
            // With exponents -4 and -4 and a result of -6 the shift is -2. Stored 24 and 40, which
            // are 1.5 and 2.5, give 960, and 960 / 4 = 240 is 3.75 at the exponent -6.
            return fitText(e, r, scaledText(e, x + " * " + y, shift, subject));
        }
        // The quotient a * 2^k / b has the result's exponent for k = E0 - E1 - Eout.
        const long long shift =
            static_cast<long long>(a.fixedExponent) - b.fixedExponent - r.fixedExponent;
        // The shift is capped at 1000 before it is narrowed to int. That is far above the limit,
        // so a capped shift is still refused.
        const int widest = std::max(a.wordLength, b.wordLength) +
                           static_cast<int>(std::min<long long>(std::llabs(shift), 1000));
        if (widest > kWidestFixedPointBits) {
            refuse("the fixed-point division into " + e->type()->toString() +
                   ", wider than C's widest integer");
        }
        // A positive shift widens the dividend and a negative one the divisor, so nothing is
        // rounded before the division. With exponents -4, -4 and a result of -8 the shift is 8:
        // 3.0 / 2.0 is stored as 48 * 256 / 32 = 384, which is 1.5 at the exponent -8.
        const std::string n = shift > 0 ? x + " * " + powerOfTwo(static_cast<int>(shift)) : x;
        const std::string d = shift < 0 ? y + " * " + powerOfTwo(static_cast<int>(-shift)) : y;
        // A quotient can have a remainder whatever the shift is, so the rounding is asked for in
        // each case and the simplest rounding is refused.
        return fitText(e, r,
                       "zmk_fx_quot(" + n + ", " + d + ", " + roundingArgument(e, subject) + ")");
    }

    std::string fixedPointCastText(const Expr* e, const fxpDataTypeProp& from,
                                   const fxpDataTypeProp& to) {
        const Expr* input = e->inData(0);
        requireBinaryPoint(input->type(), from, "cast");
        requireBinaryPoint(e->type(), to, "cast");
        // The stored integer at the exponent Ein, seen at Eout.
        const long long shift = static_cast<long long>(from.fixedExponent) - to.fixedExponent;
        // A left shift adds bits to the input's word length, and the sum has to stay within what
        // the helpers compute exactly. The second test keeps the power of two of a right shift
        // representable.
        if (from.wordLength + std::max(0LL, shift) > kWidestFixedPointBits ||
            shift < -kWidestFixedPointBits) {
            refuse("a fixed-point cast of " + input->type()->toString() + " to " +
                   e->type()->toString() + " wider than C's widest integer");
        }
        // From exponent -8 to -4 the shift is -4: stored 200, which is 0.78125, becomes 12.5, and
        // the rounding mode makes it 12 or 13. fitText then saturates or wraps it into the
        // target's word length.
        return fitText(
            e, to,
            scaledText(e, wide(operand(input)), shift,
                       "cast of " + input->type()->toString() + " to " + e->type()->toString()));
    }

    // The cases run from special to general: matrices, complex numbers, pointers, booleans, stored
    // integers among themselves, floating point into integers, scaled integers into floating
    // point, and plain casts last. Each branch relies on the earlier ones having returned or
    // thrown, so their order matters.
    std::string castText(const Expr* e) {
        const Type* to = e->type();
        const Expr* input = e->inData(0);
        const Type* from = input != nullptr ? input->type() : nullptr;
        if (to == nullptr || from == nullptr) {
            refuse("a cast without its types");
        }
        if (MatrixType::isa(to) || MatrixType::isa(from)) {
            refuse("a cast of the whole matrix " + from->toString() + " to " + to->toString());
        }
        if (ComplexType::isa(to) || ComplexLowType::isa(to) || ComplexType::isa(from) ||
            ComplexLowType::isa(from)) {
            // The high and the low form of one complex type are the same C structure, and C has no
            // casts to structure types, so the input is used as it is.
            if (m_unit.typeName(to) == m_unit.typeName(from)) {
                return expr(input);
            }
            if (std::string converted = complexCastText(e, from, to); !converted.empty()) {
                return converted;
            }
            refuse("a cast of the complex " + from->toString() + " to " + to->toString());
        }
        if (!to->isQuasiNumeric() || !from->isQuasiNumeric()) {
            if (PointerType::isa(to) && PointerType::isa(from)) {
                return "(" + m_unit.typeName(to) + ")" + operand(input);
            }
            refuse("a cast of " + from->toString() + " to " + to->toString());
        }
        std::string toName = unqualified(m_unit.typeName(to));
        if (BooleanType::isa(to)) {
            // A direct cast to boolean_T, an unsigned char, would turn 256 and 0.5 into 0. The
            // comparison gives 1 for both.
            return "(" + toName + ")(" + operand(input) + " != 0)";
        }
        fxpDataTypeProp toProps;
        fxpDataTypeProp fromProps;
        bool toStored = storedIntegerProperties(to, toProps);
        bool fromStored = storedIntegerProperties(from, fromProps);
        if (toStored && fromStored) {
            // A change of scaling or a saturating cast goes through the helpers: 300 from int16_T
            // saturated into int8_T becomes 127.
            if (needsFixedPointCast(e, fromProps, toProps)) {
                return fixedPointCastText(e, fromProps, toProps);
            }
            if (!sameScaling(toProps, fromProps)) {
                refuse("a fixed-point cast of " + from->toString() + " to " + to->toString() +
                       " that changes the scaling");
            }
            bool fits = fromProps.wordLength + (fromProps.isSigned ? 0 : 1) <=
                            toProps.wordLength + (toProps.isSigned ? 0 : 1) &&
                        (toProps.isSigned || !fromProps.isSigned);
            if (!fits && e->overflowMode() == OVERFLOW_SATURATE) {
                refuse("a saturating cast of " + from->toString() + " to " + to->toString() +
                       " (C conversions wrap)");
            }
            return "(" + toName + ")" + operand(input);
        }
        if (toStored) {
            // From floating point: C's conversion truncates.
            if (!toProps.isInteger()) {
                // The conversion below yields the whole part of the number, not a stored integer
                // at some slope.
                refuse("a cast of " + from->toString() + " to the fixed-point " + to->toString());
            }
            if (e->overflowMode() == OVERFLOW_SATURATE) {
                refuse("a saturating cast of " + from->toString() + " to " + to->toString());
            }
            const char* rounding = nullptr;
            // Rounding toward zero needs no call, as C's conversion does it. The other two round
            // in floating point before the conversion: -2.5 gives -2 toward zero, -3 with floor
            // and -2 with ceil.
            switch (e->rndMode()) {
            case ROUND_ZERO:
                break;
            case ROUND_FLOOR:
                rounding = "floor";
                break;
            case ROUND_CEILING:
                rounding = "ceil";
                break;
            default:
                refuse("a cast of " + from->toString() + " to " + to->toString() +
                       " with a rounding C has no conversion for");
            }
            if (rounding == nullptr) {
                return "(" + toName + ")" + operand(input);
            }
            m_unit.needHeader("<math.h>");
            // A single gets floorf or ceilf, other floating-point inputs the double function.
            return "(" + toName + ")" + rounding + (SingleType::isa(from) ? "f(" : "(") +
                   expr(input) + ")";
        }
        if (fromStored && !fromProps.isInteger()) {
            // The real value of a stored integer: stored * slope + bias.
            std::string value = "(" + toName + ")" + operand(input) + " * " +
                                numberLiteral(static_cast<double>(fromProps.slope()), false);
            if (fromProps.bias != 0.0) {
                value += " + " + numberLiteral(fromProps.bias, false);
            }
            // Stored 10 at slope 0.25 gives 10 * 0.25 = 2.5. The slope is written as a double
            // literal, so the product is a double as well, and the outer cast brings it back to a
            // single when that is the target.
            return "(" + toName + ")(" + value + ")";
        }
        // What remains are unscaled integers and booleans into floating point and casts among
        // floating-point types, which C converts by value itself.
        return "(" + toName + ")" + operand(input);
    }

    std::string stripText(const Expr* e) {
        const Type* to = e->type();
        const Type* from = e->inDataType(0);
        int toBits = to != nullptr ? m_unit.valueBits(to) : 0;
        int fromBits = from != nullptr ? m_unit.valueBits(from) : 0;
        // The bits are kept and not converted: 1.0F seen as uint32_T is 1065353216. Both sides
        // must have the same size, since the target would otherwise read bits that were never set
        // or lose some. Types without a size, such as structures, give 0 and are refused as well.
        if (toBits == 0 || toBits != fromBits) {
            refuse("a reinterpretation of " + (from ? from->toString() : std::string("nothing")) +
                   " as " + (to ? to->toString() : std::string("nothing")) +
                   " between values of different sizes");
        }
        std::string fromName = unqualified(m_unit.typeName(from));
        std::string toName = unqualified(m_unit.typeName(to));
        if (fromName == toName) {
            // operand, not expr: isPrimary counts this operation as primary, so a sum returned
            // here without parentheses would bind wrongly in its surroundings.
            return operand(e->inData(0));
        }
        return "(((union { " + fromName + " from; " + toName + " to; }){ " + expr(e->inData(0)) +
               " }).to)";
    }

    std::string reshapeText(const Expr* e) {
        const Type* toType = e->type();
        const Type* fromType = e->inDataType(0);
        // Pointers to matrices are pointers to their first elements.
        if (PointerType::isa(toType) && PointerType::isa(fromType)) {
            toType = PointerType::cast(toType)->base();
            fromType = PointerType::cast(fromType)->base();
        }
        const MatrixType* to = MatrixType::cast(toType);
        const MatrixType* from = MatrixType::cast(fromType);
        // Holds when the reshape leaves the flat array untouched: the same C element type, the
        // same element order or a vector on either side, and the same count unless the target's
        // size is open. A 2x6 matrix seen as 3x4, both column-major, passes with its 12 elements.
        bool sameElements =
            to != nullptr && from != nullptr && from->hasKnownSize() &&
            m_unit.typeName(m_unit.elementType(to)) == m_unit.typeName(m_unit.elementType(from)) &&
            (to->isColumnMajor() == from->isColumnMajor() || to->isVector() || from->isVector()) &&
            !DynamicMatrixType::isa(to) && !to->hasSymbolicDims() &&
            (!to->hasKnownSize() || to->numElements() == from->numElements());
        if (!sameElements) {
            refuse("a reshape of " + (e->inDataType(0) ? e->inDataType(0)->toString() : "?") +
                   " to " + (e->type() ? e->type()->toString() : "?") +
                   " that changes the elements or their order");
        }
        // The same elements in the same order: the same flat array.
        return expr(e->inData(0));
    }

    std::string subscriptText(const Expr* e) {
        const Type* baseType = e->inDataType(0);
        const MatrixType* matrix = MatrixType::cast(baseType);
        // Here the base is a pointer and the matrix is what it points to. The matrix stays null
        // when the pointer leads to something else, which is accepted with a single subscript.
        if (e->op() == OP::MATRIX_SUB_PTR) {
            const PointerType* pointer = PointerType::cast(baseType);
            matrix = pointer != nullptr ? MatrixType::cast(pointer->base()) : nullptr;
        }
        int numSubscripts = e->numInData() - 1;
        for (int i = 1; i < e->numInData(); ++i) {
            const Type* subscript = e->inDataType(i);
            if (subscript == nullptr || MatrixType::isa(subscript) || !isIntegerLike(subscript)) {
                refuse("a subscript that is no single integer");
            }
        }
        std::string index;
        // A single subscript is the position in the flat array already, counted from 0, so the
        // matrix and its shape are not needed.
        if (numSubscripts == 1) {
            index = expr(e->inData(1));
        } else {
            if (matrix == nullptr || matrix->numDims() != numSubscripts ||
                !matrix->hasKnownSize()) {
                refuse("a subscript of " + (baseType ? baseType->toString() : std::string("?")) +
                       " whose subscripts do not match its dimensions");
            }
            // The linear index in the IR's element order.
            std::vector<int> order;
            // Lists the dimensions from the slowest to the fastest: 1, 0 for a column-major matrix
            // of two dimensions and 0, 1 for a row-major one.
            for (int i = 0; i < numSubscripts; ++i) {
                order.push_back(matrix->isColumnMajor() ? numSubscripts - 1 - i : i);
            }
            for (int position = 0; position < numSubscripts; ++position) {
                int dim = order[static_cast<std::size_t>(position)];
                std::string subscript = operand(e->inData(dim + 1));
                if (position == 0) {
                    index = subscript;
                } else {
                    // Each step multiplies the index so far by the size of the next faster
                    // dimension and adds its subscript. For a column-major 3x4 matrix, (i, j)
                    // gives (j) * 3 + i, so (2, 1) is element 5. The size of the slowest dimension
                    // does not enter.
                    index = "(" + index + ") * " +
                            std::to_string(
                                matrix->dimensions()[static_cast<std::size_t>(dim)].value()) +
                            " + " + subscript;
                }
            }
        }
        return operand(e->inData(0)) + "[" + index + "]";
    }

    // --- Calls ---------------------------------------------------------------------

    std::string callText(const AbstractCallExpr* call) {
        // Writes a call by the convention of makeSignature: the inputs first, then the name, and
        // then the outputs, as the value of the expression, as an assigned return value or as
        // addresses behind the inputs. The callee must be known, since its outputs decide which.
        const Fcn* callee = call->calleeFcnOrNull();
        if (callee == nullptr) {
            refuse("a call through a function value");
        }
        if (TagMoxMoveOutToIn::getTag(callee) != nullptr) {
            refuse(std::string("the call of ") + callee->name() +
                   ", whose outputs have not yet moved into its inputs");
        }
        std::vector<std::string> arguments;
        for (int i = 0; i < call->numInputs(); ++i) {
            const Expr* argument = call->input(i);
            if (argument == nullptr) {
                refuse(std::string("an argument of ") + callee->name() + " that holds nothing");
            }
            arguments.push_back(expr(argument));
        }
        // Has to follow the loop over the inputs, because it may replace the written arguments by
        // one finished expression.
        std::string name = calleeName(call, callee, arguments);
        const MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(call);
        if (multi == nullptr) {
            // In C such a callee is void and hands its outputs over through parameters, so there
            // is no value to use in an expression.
            if (callee->numOutputs() > 1 ||
                (callee->numOutputs() == 1 && MatrixType::isa(callee->outputType(0)))) {
                refuse(std::string("a call of ") + callee->name() +
                       " as a value when its outputs are passed as parameters");
            }
            // An empty name says that calleeName has put the whole expression into the first
            // argument.
            return name.empty() ? arguments.front() : name + "(" + join(arguments) + ")";
        }
        // Outputs follow the convention of the callee's signature.
        bool returnsFirst = multi->numOutputs() == 1 && !MatrixType::isa(callee->outputType(0));
        // One output that is no matrix comes back as the return value, and without a target the
        // call simply drops it. In the other case each output needs an address to be written to,
        // so a missing target is refused.
        if (returnsFirst) {
            const Expr* target = multi->output(0);
            std::string lhs = target == nullptr ? std::string() : lvalueText(target);
            std::string callText = name + "(" + join(arguments) + ")";
            return lhs.empty() ? callText : lhs + " = " + callText;
        }
        for (int i = 0; i < multi->numOutputs(); ++i) {
            if (multi->output(i) == nullptr) {
                refuse(std::string("an output of ") + callee->name() + " that goes nowhere");
            }
            arguments.push_back(addressText(multi->output(i)));
        }
        return name + "(" + join(arguments) + ")";
    }

    // The left side for a returned value, treated as in assignText: the variable counts as written
    // and not as read, and (*y) loses its parentheses.
    std::string lvalueText(const Expr* target) {
        if (const VarExpr* read = VarExpr::cast(target)) {
            std::string text = varText(read->var(), false);
            if (text.size() > 2 && text[0] == '(' && text[1] == '*') {
                return text.substr(1, text.size() - 2);
            }
            return text;
        }
        return expr(target);
    }

    static std::string join(const std::vector<std::string>& parts) {
        std::string out;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            out += (i ? ", " : "") + parts[i];
        }
        return out;
    }

    // The C function of the callee. May rewrite the arguments into an
    // expression of their own (integer forms of intrinsics); then the name is
    // empty and the only argument is the whole expression.
    std::string calleeName(const AbstractCallExpr* call, const Fcn* callee,
                           std::vector<std::string>& arguments) {
        // Resolves the callee in stages: intrinsics become a math function or an integer
        // expression, functions of the C library scope are looked up in the two tables, and others
        // keep their own name and may get a prototype. For the first two stages the type of the
        // first argument chooses the form.
        const Type* firstType = call->numInputs() > 0 ? call->input(0)->type() : nullptr;
        bool floating = firstType != nullptr && firstType->isFloatingPoint();
        if (const IntrinsicFcn* intrinsic = IntrinsicFcn::cast(callee)) {
            const char* irName = Intrinsic::name(intrinsic->intrinsic());
            if (floating) {
                if (const MathFunction* math = findMath(irName)) {
                    return mathName(call, *math);
                }
            } else if (std::string form = integerIntrinsic(call, intrinsic->intrinsic());
                       !form.empty()) {
                // The expression takes the place of all arguments; callText recognizes this by the
                // empty name.
                arguments = {form};
                return "";
            }
            refuse(std::string("the intrinsic ") + (irName ? irName : "?") + " on " +
                   (firstType ? firstType->toString() : std::string("nothing")) +
                   ", which has no C function");
        }
        if (LibraryFcn::isa(callee)) {
            refuse(std::string("the library function ") + callee->name() +
                   ", which has no C function");
        }
        if (callee->scope() != nullptr && callee->scope()->kind() == ScopeKind::CLibrary) {
            if (const MathFunction* math = findMath(callee->name())) {
                // For a name in both tables the first argument decides: floating point takes the
                // math function, everything else the library one. A name found only among the math
                // functions is used for integers too, which C converts to double in the call.
                if (floating || findLibrary(callee->name()) == nullptr) {
                    return mathName(call, *math);
                }
            }
            if (const LibraryFunction* library = findLibrary(callee->name())) {
                requireInputs(call, library->numInputs);
                m_unit.needHeader(library->header);
                return callee->name();
            }
            refuse(std::string("the conceptual function ") + callee->name() +
                   ", which has no C function");
        }
        if (!isIdentifier(callee->name())) {
            refuse(std::string("the function name \"") + callee->name() +
                   "\", which is no C identifier");
        }
        // The C library reserves these names, so a call of another function with such a name would
        // clash with the library's or reach it instead.
        if (isCLibraryName(callee->name())) {
            refuse(std::string("the function ") + callee->name() +
                   " outside the C library scope, which has the name of a C library function");
        }
        // A callee of the same scope gets its prototype from addFunction when the whole scope is
        // emitted. An external one is left to the included headers unless declareExternalFunctions
        // asks for a declaration.
        if ((!callee->isExternal() || m_unit.options().declareExternalFunctions) &&
            callee->scope() != m_fcn->scope()) {
            m_unit.declareFunction(makeSignature(m_unit, callee, false).c.prototype);
        }
        return callee->name();
    }

    // The math function of the inputs' type: real numbers only, as many as
    // the C function takes.
    std::string mathName(const AbstractCallExpr* call, const MathFunction& math) {
        requireInputs(call, math.numInputs);
        for (int i = 0; i < call->numInputs(); ++i) {
            const Type* type = call->input(i)->type();
            // C's math functions take real numbers. Every argument is checked, as the type of the
            // first one alone has led here.
            if (type == nullptr || !type->isQuasiNumeric()) {
                refuse(std::string("the C function ") + math.doubleName + " on " +
                       (type ? type->toString() : std::string("nothing")) +
                       " (it takes real numbers)");
            }
        }
        m_unit.needHeader("<math.h>");
        return SingleType::isa(call->input(0)->type()) ? math.singleName : math.doubleName;
    }

    static void requireInputs(const AbstractCallExpr* call, int numInputs) {
        if (call->numInputs() != numInputs) {
            refuse(std::string("the call of ") + call->calleeFcn()->name() + " with " +
                   std::to_string(call->numInputs()) + " arguments, where its C function takes " +
                   std::to_string(numInputs));
        }
    }

    // min, max, abs and the bitwise intrinsics on integers as C expressions;
    // empty for the others.
    std::string integerIntrinsic(const AbstractCallExpr* call, Intrinsic::Id id) {
        for (int i = 0; i < call->numInputs(); ++i) {
            fxpDataTypeProp p;
            // One argument that is no plain integer ends the attempt, and calleeName then refuses
            // the call.
            if (!storedIntegerProperties(call->input(i)->type(), p) || !p.isInteger()) {
                return "";
            }
        }
        auto argument = [&](int i) { return operand(call->input(i)); };
        switch (id) {
        case Intrinsic::BITAND:
            // The outer parentheses are needed because isPrimary counts calls as primary, so
            // operand adds none around this text.
            return "(" + argument(0) + " & " + argument(1) + ")";
        case Intrinsic::BITOR:
            return "(" + argument(0) + " | " + argument(1) + ")";
        case Intrinsic::BITXOR:
            return "(" + argument(0) + " ^ " + argument(1) + ")";
        case Intrinsic::MIN:
        case Intrinsic::MAX:
        case Intrinsic::ABS:
            break;
        default:
            return "";
        }
        for (int i = 0; i < call->numInputs(); ++i) {
            // The forms below write an argument two or three times, as in (a < b ? a : b), so a
            // call or an assignment inside it would run more than once.
            if (!isPure(call->input(i))) {
                refuse(std::string("the intrinsic ") + Intrinsic::name(id) +
                       " of an argument with effects");
            }
        }
        if (id == Intrinsic::ABS) {
            return "(" + argument(0) + " < 0 ? -" + argument(0) + " : " + argument(0) + ")";
        }
        const char* relation = id == Intrinsic::MIN ? " < " : " > ";
        return "(" + argument(0) + relation + argument(1) + " ? " + argument(0) + " : " +
               argument(1) + ")";
    }

    UnitWriter& m_unit;
    // Its local scope tells varText which variables are locals, and its scope tells calleeName
    // which callees lie outside and need a prototype.
    const Fcn* m_fcn;
    Signature m_signature;
    std::map<const Var*, std::string> m_parameterNames;
    // The parameters that C receives as a pointer to one value. They are keys of m_parameterNames
    // too, and varText and addressText treat them apart from the rest.
    std::set<const Var*> m_outputPointers;
    // Locals the body uses, with the number of reads.
    std::map<const Var*, int> m_uses;
};

// Adds one function to the unit: prototype and definition when it has a body, otherwise a
// prototype if it is not external or the options ask for one, and else nothing. Errors from below
// are caught here once, to put the names of the function and the scope in front of the reason.
void addFunction(UnitWriter& unit, const Fcn* fcn, const Scope* scope) {
    // A classic body is written through its core image, which lives until
    // the error text below has read the name.
    std::unique_ptr<ClassicCoreImage> classic;
    try {
        if (fcn->cfg() != nullptr && fcn->cfg()->isClassic()) {
            classic = std::make_unique<ClassicCoreImage>(fcn);
            fcn = classic->fcn();
        }
        // Defining or declaring such a function would clash with the C library's own. An external
        // one without a body is let through, as it may be that very function.
        if (fcn->name() != nullptr && isCLibraryName(fcn->name()) &&
            (fcn->cfg() != nullptr || !fcn->isExternal())) {
            refuse("a function with the name of a C library function");
        }
        if (fcn->cfg() != nullptr) {
            // The prototype is made with definition false, so parameters without a name stay
            // without; FcnWriter makes the signature again with names for the body.
            unit.declareFunction(makeSignature(unit, fcn, false).c.prototype);
            unit.addDefinition(FcnWriter(unit, fcn).write());
        } else if (!fcn->isExternal() || unit.options().declareExternalFunctions) {
            unit.declareFunction(makeSignature(unit, fcn, false).c.prototype);
        }
    } catch (const CEmitterError& error) {
        throw CEmitterError(std::string("cannot write the function ") + fcn->name() +
                            (scope != nullptr && scope->name() != nullptr
                                 ? std::string(" of ") + scope->name()
                                 : std::string()) +
                            " as C: " + error.what());
    }
}

} // namespace

// The functions share one UnitWriter, so typedefs, helpers and prototypes they have in common
// appear once. The first function that cannot be written ends the whole emission with its
// exception.
CUnit CEmitter::emit(const Scope* scope, const CEmitterOptions& options) {
    UnitWriter unit(options);
    for (const Fcn* fcn : scope->functions()) {
        addFunction(unit, fcn, scope);
    }
    return unit.finish();
}

CUnit CEmitter::emit(const Fcn* fcn, const CEmitterOptions& options) {
    UnitWriter unit(options);
    // There is no scope to name, so an error text mentions the function alone.
    addFunction(unit, fcn, nullptr);
    return unit.finish();
}

// Works without looking at a body, so it also serves functions that have none. The signature is
// made as for a definition, so parameters without a name are listed as arg0, arg1 and so on. The
// unit exists only to name the types, and the typedefs it gathers are dropped with it.
CSignature CEmitter::signature(const Fcn* fcn) {
    CEmitterOptions options;
    UnitWriter unit(options);
    try {
        return makeSignature(unit, fcn, true).c;
    } catch (const CEmitterError& error) {
        throw CEmitterError(std::string("cannot write the function ") + fcn->name() +
                            " as C: " + error.what());
    }
}

} // namespace CG
