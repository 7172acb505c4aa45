/*
 * Implements constants, the factory that creates them and a test for zero. A constant has one of
 * four kinds, fixed by the constructor used, and that kind decides which fields mean something.
 * The factory hands new constants to the context, which owns them, so callers keep plain pointers.
 * Aggregates refer to other constants, so printing and the zero test recurse through them.
 */
#include <ondo/const.h>

#include <ondo/assert.h>
#include <ondo/ctx.h>
#include <ondo/fcn.h>
#include <ondo/type.h>

#include <cmath>
#include <cstdio>

namespace CG {
namespace {

std::string numberText(double value) {
    // Whole numbers below 1e15 in magnitude print without point or exponent and fit a long long,
    // so 3.0 gives 3. Others use 17 significant digits, enough to restore the same double: 0.1
    // gives 0.10000000000000001.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

} // namespace

Const::Const(Type* type, double real, double imag)
    : CG_Obj(CG_CONST), m_constKind(ConstKind::Numeric), m_type(type), m_real(real), m_imag(imag) {}

Const::Const(Type* type, std::vector<Const*> elements)
    : CG_Obj(CG_CONST), m_constKind(ConstKind::Aggregate), m_type(type),
      m_elements(std::move(elements)) {}

Const::Const(Type* type, std::string text)
    : CG_Obj(CG_CONST), m_constKind(ConstKind::String), m_type(type), m_text(std::move(text)) {}

Const::Const(Type* type) : CG_Obj(CG_CONST), m_constKind(ConstKind::Function), m_type(type) {}

std::string Const::toString() const {
    switch (m_constKind) {
    case ConstKind::Numeric:
        if (ComplexType::isa(m_type) || m_imag != 0.0) {
            // The sign is written as the operator, so the magnitude follows: 1 and -2 give "1 -
            // 2i".
            return numberText(m_real) + (m_imag < 0 ? " - " : " + ") +
                   numberText(std::fabs(m_imag)) + "i";
        }
        return numberText(m_real);
    case ConstKind::Aggregate: {
        std::string text = "{";
        for (std::size_t i = 0; i < m_elements.size(); ++i) {
            text += (i ? ", " : "") + m_elements[i]->toString();
        }
        return text + "}";
    }
    case ConstKind::String:
        return "\"" + m_text + "\"";
    case ConstKind::Function:
        // The cast relies on constants of kind Function being Fcn objects.
        return static_cast<const Fcn*>(this)->name();
    }
    return "";
}

Const* ConstFactory::numeric(Type* type, double value) {
    return m_ctx->adoptConst(std::make_unique<Const>(type, value, 0.0));
}

Const* ConstFactory::complex(Type* type, double real, double imag) {
    return m_ctx->adoptConst(std::make_unique<Const>(type, real, imag));
}

Const* ConstFactory::aggregate(Type* type, const std::vector<Const*>& elements) {
    return m_ctx->adoptConst(std::make_unique<Const>(type, elements));
}

Const* ConstFactory::string(Type* type, const char* text) {
    return m_ctx->adoptConst(std::make_unique<Const>(type, std::string(text ? text : "")));
}

bool ConstTools::isZero(const Const* value) {
    if (value == nullptr) {
        return false;
    }
    switch (value->constKind()) {
    case ConstKind::Numeric:
        return value->real() == 0.0 && value->imag() == 0.0;
    case ConstKind::Aggregate:
        for (const Const* element : value->elements()) {
            if (!isZero(element)) {
                return false;
            }
        }
        // An aggregate without elements does not count as zero.
        return !value->elements().empty();
    default:
        return false;
    }
}

} // namespace CG

bool cg_const_is_function(const CG::Const* value) {
    return value != nullptr && value->isFunction();
}
