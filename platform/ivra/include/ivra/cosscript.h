// What a script does with objects, for the host's code and for tests that play
// a script: create objects by class name, read and write their properties and
// call their methods by name, with host values in and out. Inputs stay the
// caller's; results are new values. Failures raise diagnostics.
#pragma once

#include <libqv/qvarray.h>

#include <vector>

namespace ivra {

class COSInterface;

// A 1x1 object array holding a new instance of the class, made by the
// constructor whose inputs fit.
qvArray createObject(const char* className, const std::vector<qvArray>& inputs = {});

// Properties of the instance that a 1x1 object array holds. A value that the
// getter answers as no array reads as an empty array.
qvArray getProperty(const qvArray& object, const char* name);
void setProperty(const qvArray& object, const char* name, const qvArray& value);
// The same on an instance.
qvArray getProperty(COSInterface* instance, const char* name);
void setProperty(COSInterface* instance, const char* name, const qvArray& value);

// Calls the method of that name chosen by the class of the first input (an
// object array, possibly empty) among the forms whose inputs fit.
std::vector<qvArray> callMethod(const char* name, const std::vector<qvArray>& inputs,
                                int nargout = 1);
// Calls a static method through its class.
std::vector<qvArray> callStaticMethod(const char* className, const char* name,
                                      const std::vector<qvArray>& inputs, int nargout = 1);

} // namespace ivra
