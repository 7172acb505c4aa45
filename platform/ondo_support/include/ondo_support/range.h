#pragma once

// A closed interval of values with outward-rounded double bounds, and interval
// arithmetic over it. An end at infinity is unbounded; the integral flag says
// that the values are whole numbers only, and arithmetic keeps it where the
// results are whole too. A range can contain no value at all (an empty
// intersection).

#include <tv_types/fxpdatatypeprop.h>

namespace CG {

class Type;
class Const;

class Range {
public:
    // The range that says nothing: every value, unbounded both ways.
    Range();
    // A single value (integral when it is a whole number); NaN says nothing.
    explicit Range(double value);
    // [lower, upper]; with the integral flag the bounds move inward to whole
    // numbers. lower above upper gives no value; a NaN bound says nothing.
    Range(double lower, double upper, bool integral = false);
    // The full range of an integer or fixed-point type, nothing known for
    // any other type. The IR library defines it: it knows its types and
    // answers ofDataType of their fixed-point properties.
    explicit Range(const Type* type);

    static Range unknown() { return Range(); }
    static Range noValue();
    // The real-world values of a fixed-point type (integral when they are all
    // whole numbers); nothing known for floating-point types.
    static Range ofDataType(const fxpDataTypeProp& prop);

    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    bool is_integral() const { return m_integral; }

    bool contains_no_value() const { return m_noValue; }
    // Both bounds finite (a range with no value is not finite).
    bool is_finite() const;
    // Every value of the other range lies in this one (the empty range lies
    // in every range).
    bool contains(const Range& other) const;
    bool contains(double value) const;
    // The same values and the same integral flag.
    bool equals(const Range& other) const;

    static Range r_plus(const Range& a, const Range& b);
    static Range r_minus(const Range& a, const Range& b);
    static Range r_times(const Range& a, const Range& b);
    // A divisor range that holds zero says nothing about the quotient. Two
    // integral ranges give the integral range that holds every quotient
    // rounded to a whole number, however it is rounded.
    static Range r_divide(const Range& a, const Range& b);
    static Range r_negate(const Range& a);
    static Range r_intersect(const Range& a, const Range& b);
    // The smallest range holding both.
    static Range r_union(const Range& a, const Range& b);
    // The range of a constant expression's value; defined by the IR library.
    static Range r_const(const Const* value);

private:
    double m_lower;
    double m_upper;
    bool m_noValue = false;
    bool m_integral = false;
};

} // namespace CG
