// The interpreter's side of the object system's operations: each asks the
// installed object system and answers "not a class" or "no such member"
// when none is installed, so a script without objects never calls an empty
// operation.
#pragma once

#include <lustrin/script.h>

#include <libqv/qvarray.h>

#include <string>
#include <vector>

namespace lustrin::objects {

bool isClass(const std::string& fullName);
qvArray construct(const std::string& fullName, const std::vector<qvArray>& inputs);
bool hasProperty(const qvArray& object, const std::string& name);
bool hasMethod(const qvArray& object, const std::string& name);
qvArray getProperty(const qvArray& object, const std::string& name);
void setProperty(const qvArray& object, const std::string& name, const qvArray& value);
std::vector<qvArray> callMethod(const std::string& name, const std::vector<qvArray>& inputs,
                                int nargout);
std::vector<qvArray> callStaticMethod(const std::string& className, const std::string& name,
                                      const std::vector<qvArray>& inputs, int nargout);
// The host-written body of a declared-only method for the object's class,
// or null.
const inHostMethod* findHostMethod(const qvArray& object, const std::string& name);

} // namespace lustrin::objects
