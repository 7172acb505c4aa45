// The differential harness: a model function emitted as C before and after
// the passes, both compiled with the system C compiler together with the C
// sources of the table's implementation functions, both run on the same
// inputs (edge values, then a seeded sweep), and their outputs compared
// bit for bit or within a stated tolerance.
//
// A test captures the "before" program, runs the passes, captures the
// "after" program and compares:
//
//   differential::CProgram before = differential::emitProgram(fcn, {});
//   ... passes ...
//   differential::CProgram after = differential::emitProgram(fcn, usedHeaders);
//   differential::Outcome outcome = differential::compare(aCase, before, after);
//   EXPECT_TRUE(outcome.equal()) << outcome.summary();
//
// Inputs: scalars (real_T, real32_T, integers, boolean_T, the complex
// creal_T and creal32_T, whose parts take the values one after the other),
// matrices of them and pointers to them (a buffer of bufferElements
// elements, filled with a pattern and compared after the call as an output). Outputs: the returned
// value, outputs by pointer, matrix outputs and those buffers. The driver
// reads values through their bytes, so it expects a little-endian host.
#pragma once

#include <ondo/cemitter.h>

#include <map>
#include <string>
#include <vector>

namespace CG {
class Fcn;
class Scope;
} // namespace CG

namespace differential {

// How the two sides' values of an output must agree. NaNs agree with NaNs
// whatever their payload and sign; other values bit for bit, or within
// |a - b| <= absolute + relative * max(|a|, |b|) (infinities must agree in sign).
struct Comparison {
    enum Kind { Bitwise, Tolerance };
    Kind kind = Bitwise;
    double relative = 0.0;
    double absolute = 0.0;

    static Comparison bitwise() { return Comparison(); }
    static Comparison within(double relative, double absolute = 0.0);
    std::string describe() const;
};

// The values one input takes: the edge values, then a sweep drawn uniformly
// from [low, high] with the case's seed. Empty edges take the type's own
// (zeros, ones, extremes, infinities, NaN, denormals).
struct InputValues {
    std::vector<double> edges;
    bool typeEdges = true;
    double low = -10.0;
    double high = 10.0;
};

// One side: the emitted unit of the function and its C signature.
struct CProgram {
    std::string fcnName;
    CG::CUnit unit;
    CG::CSignature signature;
};

// Emits the function alone (CG::CEmitterError for what C cannot hold).
CProgram emitProgram(const CG::Fcn* fcn, const std::vector<std::string>& includes);

struct DifferentialCase {
    // Names the temporary directory and the report.
    std::string name = "case";
    // The C sources both programs are built with, and where their headers are.
    std::vector<std::string> sources;
    std::vector<std::string> includeDirs;
    // Libraries both programs link (e.g. -lopenblas).
    std::vector<std::string> linkFlags;
    // How every output compares, unless it is named in `outputs`.
    Comparison comparison;
    std::map<std::string, Comparison> outputs;
    // Inputs by name; the others take their type's defaults.
    std::map<std::string, InputValues> inputs;
    unsigned seed = 18;
    int sweep = 200;
    int bufferElements = 32;
};

struct Outcome {
    // Both programs built and ran.
    bool ran = false;
    // Why they did not (compiler or run output).
    std::string problem;
    int cases = 0;
    int comparedValues = 0;
    int mismatches = 0;
    // The first few mismatches with their inputs.
    std::vector<std::string> firstMismatches;
    // What the programs were built from.
    std::string beforeSource;
    std::string afterSource;

    bool equal() const { return ran && mismatches == 0; }
    std::string summary() const;
};

Outcome compare(const DifferentialCase& differentialCase, const CProgram& before,
                const CProgram& after);

// The check that emitted C of a scope compiles: refused with the emitter's
// message, or compiled (cc -std=c99 -Wall -Werror -c) with its diagnostics.
// Without includes the external functions are declared from the IR.
struct ScopeCheck {
    bool refused = false;
    std::string message;
    bool compiled = false;
    std::string diagnostics;
    std::string source;
};

ScopeCheck compileScope(const CG::Scope* scope, const std::vector<std::string>& includes,
                        const std::vector<std::string>& includeDirs = {});

// For a test's fixture: the scope's emitted C compiles without warnings, or
// the emitter refuses it (the refusal is printed with the test's name).
void expectScopeCompilesOrIsRefused(const CG::Scope* scope);

// The folder of the tests' data files (tests/data).
std::string dataDir();

} // namespace differential
