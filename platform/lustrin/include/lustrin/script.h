// The interpreter of the scripting language, for the part of it that table
// definition scripts and the library's written table texts use: function
// files ("function hLib = name"), assignments, comments, continuations,
// texts, numbers, logicals, numeric and cell arrays, structure fields, cell
// indexing, and objects: construction of package classes, properties and
// methods in dot and function form. Everything else is a syntax error that
// names its line.
//
// Objects belong to the class object system, which stands above this
// library: it hands the interpreter its operations through
// inSetObjectSystem, so a script reaches exactly the members that the
// classes register. Names that are neither variables nor classes are host
// functions (tv_services' registry), or methods when the first input is an
// object whose class declares a method of that name.
#pragma once

#include <libqv/qvarray.h>
#include <tv_services/hostfunctions.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// What the interpreter asks of the class object system. Every operation
// raises the object system's own diagnostic when it fails.
struct inObjectSystem {
    // Whether the full name ("ZMK.VekTable") names a class.
    std::function<bool(const std::string& fullName)> isClass;
    // A 1x1 object of a new instance made by the constructor that fits.
    std::function<qvArray(const std::string& fullName, const std::vector<qvArray>& inputs)>
        construct;
    // Whether the class of the object (an object array) declares a property
    // or a method of that name.
    std::function<bool(const qvArray& object, const std::string& name)> hasProperty;
    std::function<bool(const qvArray& object, const std::string& name)> hasMethod;
    std::function<qvArray(const qvArray& object, const std::string& name)> getProperty;
    std::function<void(const qvArray& object, const std::string& name, const qvArray& value)>
        setProperty;
    // The method chosen by the class of inputs[0].
    std::function<std::vector<qvArray>(const std::string& name, const std::vector<qvArray>& inputs,
                                       int nargout)>
        callMethod;
    std::function<std::vector<qvArray>(const std::string& className, const std::string& name,
                                       const std::vector<qvArray>& inputs, int nargout)>
        callStaticMethod;
};

// Installs the object system's operations (replacing earlier ones); an
// object system with empty operations leaves objects unknown.
void inSetObjectSystem(inObjectSystem objectSystem);
const inObjectSystem& inGetObjectSystem();

// Installs an object system for the lifetime of the object, then restores
// the one it replaced.
class inScopedObjectSystem {
public:
    explicit inScopedObjectSystem(inObjectSystem objectSystem);
    ~inScopedObjectSystem();
    inScopedObjectSystem(const inScopedObjectSystem&) = delete;
    inScopedObjectSystem& operator=(const inScopedObjectSystem&) = delete;

private:
    inObjectSystem m_previous;
};

// A body, written for the host, of a method that a class declares by name
// only. It is reached when the object's class (or a superclass) is
// `className` and the class declares the method; it gets the object first.
using inHostMethod =
    std::function<std::vector<qvArray>(const std::vector<qvArray>& inputs, int nargout)>;
void inRegisterHostMethod(const std::string& className, const std::string& name, inHostMethod body);

// The variables of one run.
using inWorkspace = std::map<std::string, qvArray>;

// Runs the statements of a script text in the workspace. `fileName` names
// the text in diagnostics. Syntax errors raise "lustrin:script:SyntaxError"
// with the line; errors of a statement are raised with the context
// "lustrin:script:ErrorInStatement" (file and line) and their own
// diagnostic as the cause.
void inRunScript(const std::string& source, inWorkspace& workspace,
                 const std::string& fileName = "script");

// Runs a function file's text with the inputs and answers its first
// `nargout` outputs (at least one when it declares one).
std::vector<qvArray> inRunFunction(const std::string& source, const std::vector<qvArray>& inputs,
                                   int nargout, const std::string& fileName = "function");

// The interpreter serves the host function tvsvRunFunctionTextName
// ("runFunctionText": text, file name, inputs...), through which libraries
// below it run function files; it is registered when the library loads.
inline constexpr const char* inRunFunctionTextName = tvsvRunFunctionTextName;
