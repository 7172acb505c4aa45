// The errors that the older object system raises itself, one table: an
// identifier and a text (printf format where the message takes arguments).
#pragma once

namespace hesk {

// Pairs an error identifier with its text, so that hesk::throwError can take one table entry and
// raise both. The arguments given to throwError must match the printf conversions of the text in
// number, order and type, because they pass through a variadic call that does not check them: %s
// needs a const char*, not a std::string, and %d an int. Texts without arguments are formatted
// too, so a literal percent sign has to be doubled in any of them.
struct Message {
    const char* id;
    const char* text;
};

namespace messages {

// Conversion of host values into typed values.
inline constexpr Message ExpectedString{"hesk:convert:expectedString",
                                        "Expected a character vector."};
inline constexpr Message ExpectedDouble{"hesk:convert:expectedDouble",
                                        "Expected a real numeric scalar."};
// Narrower than ExpectedDouble: by its text, 2.5 is refused as no integer and 2147483648 as one
// past the largest int32.
inline constexpr Message ExpectedInt32{"hesk:convert:expectedInt32",
                                       "Expected an integer scalar in the range of int32."};
inline constexpr Message ExpectedLogical{"hesk:convert:expectedLogical",
                                         "Expected a logical or numeric scalar."};
inline constexpr Message ExpectedObject{"hesk:convert:expectedObject",
                                        "Expected a scalar object of the older object system."};
inline constexpr Message ExpectedStringList{
    "hesk:convert:expectedStringList",
    "Expected a cell array of character vectors; element %d is not a character vector."};
// Shares its identifier with ExpectedStringList, so code that catches by identifier sees one
// error. This text has no element number and suits a value that is not a cell array at all.
inline constexpr Message ExpectedCellOfStrings{"hesk:convert:expectedStringList",
                                               "Expected a cell array of character vectors."};
// Takes the name of the expected class, for example "embedded.numerictype".
inline constexpr Message ExpectedClass{"hesk:convert:expectedClass",
                                       "Expected a scalar object of class '%s'."};
// Kept apart from ExpectedClass: the object is of the right class, but what it wrapped is gone.
inline constexpr Message DeletedObject{"hesk:convert:deletedObject",
                                       "The object has been deleted."};
inline constexpr Message NoHostValue{"hesk:convert:noHostValue",
                                     "An object of class '%s' has no host value."};

// Types, classes, methods and properties.
inline constexpr Message UnknownType{"hesk:types:unknownType", "Unknown data type '%s'."};
inline constexpr Message DuplicateType{"hesk:types:duplicateType",
                                       "A data type named '%s' is already registered."};
inline constexpr Message CannotConstruct{"hesk:class:cannotConstruct",
                                         "Objects of class '%s' cannot be constructed."};
// The class name comes first, then the number of inputs. A count held as size_t must be cast to
// int for %d.
inline constexpr Message NoMatchingConstructor{"hesk:class:noMatchingConstructor",
                                               "No constructor of class '%s' takes %d input(s)."};
// Classes are found by name in their application, so one without a name could never be looked up.
inline constexpr Message UnnamedClass{"hesk:class:unnamed",
                                      "A class needs a name before it joins an application."};
// Takes the application's name first and the class's name second. Both are strings, so swapping
// them would go unnoticed and only give a misleading text.
inline constexpr Message DuplicateClass{"hesk:application:duplicateClass",
                                        "Application '%s' already has a class named '%s'."};
// Concerns registered applications only; one created without registration does not claim its name.
inline constexpr Message DuplicateApplication{"hesk:application:duplicateName",
                                              "An application named '%s' exists already."};
inline constexpr Message WrongKindOfObject{"hesk:class:wrongKindOfObject",
                                           "The object does not belong to class '%s'."};
inline constexpr Message NoSignature{"hesk:method:noSignature", "Method '%s' has no signature."};
inline constexpr Message NotGettable{"hesk:property:notGettable", "Property '%s' cannot be read."};
inline constexpr Message NotSettable{"hesk:property:notSettable", "Property '%s' cannot be set."};

// The host function "numerictype".
inline constexpr Message NumerictypeInputCount{
    "hesk:numerictype:wrongNumberOfInputs",
    "numerictype takes 3, 4 or 5 inputs (signedness, word length and scaling); %d were given."};
// The argument is the position of the offending input, as an int.
inline constexpr Message NumerictypeNotScalar{"hesk:numerictype:notRealScalar",
                                              "Input %d of numerictype must be a real scalar."};
inline constexpr Message NumerictypeSignedness{"hesk:numerictype:invalidSignedness",
                                               "The signedness must be 0 or 1."};
// Takes the lower bound, then the upper one. The limits in hesklimits.h are 1 and 65535.
inline constexpr Message NumerictypeWordLength{"hesk:numerictype:invalidWordLength",
                                               "The word length must be an integer from %d to %d."};
// Takes the lower and the upper bound of the fraction length. The text names the slope as well,
// because the same input may be meant as either.
inline constexpr Message NumerictypeFractionLength{
    "hesk:numerictype:invalidFractionLength",
    "The fraction length must be an integer from %d to %d, or the slope a positive number."};
inline constexpr Message NumerictypeSlope{"hesk:numerictype:invalidSlope",
                                          "The slope must be a finite positive number."};
inline constexpr Message NumerictypeSlopeAdjustment{
    "hesk:numerictype:invalidSlopeAdjustment",
    "The slope adjustment factor must be a finite positive number."};
// Covers both a fixed exponent that is not an integer and a slope out of range. Its one argument
// is the largest power of two, for which hesklimits.h has 65535.
inline constexpr Message NumerictypeFixedExponent{
    "hesk:numerictype:invalidFixedExponent",
    "The fixed exponent must be an integer, and the slope within %d powers of two."};
// Unlike the slope, the bias may be zero or negative; it only has to be finite.
inline constexpr Message NumerictypeBias{"hesk:numerictype:invalidBias",
                                         "The bias must be a finite number."};

} // namespace messages
} // namespace hesk
