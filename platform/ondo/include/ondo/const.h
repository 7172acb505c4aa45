// Constants: numbers (real or complex), aggregates (the elements of a
// structure or matrix value), strings and functions (a function is a constant
// of function type, see Fcn). Value constants belong to the context.
#pragma once

#include <ondo/cgobj.h>

#include <string>
#include <vector>

struct CG_Ctx;

namespace CG {

class Type;
class Fcn;

enum class ConstKind { Numeric, Aggregate, String, Function };

class Const : public CG_Obj {
public:
    static bool isa(const CG_Obj* obj) { return obj != nullptr && obj->id() == CG_CONST; }
    static Const* cast(const CG_Obj* obj) {
        return isa(obj) ? static_cast<Const*>(const_cast<CG_Obj*>(obj)) : nullptr;
    }

    ConstKind constKind() const { return m_constKind; }
    bool isFunction() const { return m_constKind == ConstKind::Function; }
    Type* type() const { return m_type; }

    // Numbers: the real and imaginary parts (0 for a real number).
    double real() const { return m_real; }
    double imag() const { return m_imag; }
    // Aggregates: the elements (structure fields or matrix elements in order).
    const std::vector<Const*>& elements() const { return m_elements; }
    const std::string& text() const { return m_text; }

    // C-like text of the value ("3", "0.5", "{1, 2}").
    std::string toString() const;

    Const(Type* type, double real, double imag);
    Const(Type* type, std::vector<Const*> elements);
    Const(Type* type, std::string text);

protected:
    // For functions.
    explicit Const(Type* type);
    void setType(Type* type) { m_type = type; }

private:
    ConstKind m_constKind;
    Type* m_type;
    double m_real = 0.0;
    double m_imag = 0.0;
    std::vector<Const*> m_elements;
    std::string m_text;
};

// Makes value constants in a context.
class ConstFactory {
public:
    explicit ConstFactory(CG_Ctx* ctx) : m_ctx(ctx) {}
    // A number of a quasi-numeric type.
    Const* numeric(Type* type, double value);
    Const* complex(Type* type, double real, double imag);
    Const* aggregate(Type* type, const std::vector<Const*>& elements);
    Const* string(Type* type, const char* text);

private:
    CG_Ctx* m_ctx;
};

struct ConstTools {
    // A number whose parts are 0, or an aggregate of such numbers.
    static bool isZero(const Const* value);
};

} // namespace CG

bool cg_const_is_function(const CG::Const* value);
