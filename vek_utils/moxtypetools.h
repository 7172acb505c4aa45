// The questions that the fixed-point operator rewrites keep asking of IR
// types: their fixed-point data types, equal scalings, value-set containment
// and widening to the target's containers. Comparisons are exact.
#pragma once

#include <libnumra/fxpdatatype.h>
#include <tv_types/fxpdatatypeprop.h>

#include <boost/optional.hpp>

struct CG_Ctx;

namespace CG {

class Node;
class Type;

class MoxTypeTools {
public:
    using OptionalDataType = boost::optional<FXP::DataType>;

    // The fixed-point data type of the type's scalar base; empty for types
    // that are not fixed point.
    static OptionalDataType optionalFxpDataType(const Type* type);
    // Whether the type is fixed point; `out` takes its data type (or none).
    static bool getFxpDataType(const Type* type, OptionalDataType& out);
    // Whether both are fixed point; b is not looked at when a is not.
    static bool getFxpDataTypes(const Type* a, OptionalDataType& outA, const Type* b,
                                OptionalDataType& outB);

    // Equal slope adjustment, fixed exponent and bias.
    static bool hasSameScaling(const FXP::DataType& a, const FXP::DataType& b);
    static bool hasSameScaling(const fxpDataTypeProp& a, const fxpDataTypeProp& b);
    // The same scaling, and a holds every value of b.
    static bool hasSameScalingAndSupersets(const FXP::DataType& a, const FXP::DataType& b);
    static bool hasSameScalingAndSupersets(const fxpDataTypeProp& a, const fxpDataTypeProp& b);
    // Both fixed point with the same scaling.
    static bool typesHaveSameScaling(const Type* a, const Type* b);
    // Both present and a holds every value of b.
    static bool optionalSupersets(const OptionalDataType& a, const OptionalDataType& b);

    // The properties with the word length of the current target's container
    // for them; every other field kept.
    static fxpDataTypeProp withContainerWordLength(const fxpDataTypeProp& properties,
                                                   const CG_Ctx* aCtx);

    // As VekTools::numericBaseType, numericBaseTypeOfExpr and baseTypeByMode.
    static Type* numericBaseType(const Type* type);
    static Type* numericBaseTypeOfExpr(const Node* node);
    static Type* baseTypeByMode(const Type* type, int mode);
};

} // namespace CG
