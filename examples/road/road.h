// The road of function calls through the replacement library, as the host
// travels it for one model on an embedded default target: a table defined
// by a table-definition script (example_math_table.m), a library of that
// table loaded into a control through the host's table functions, which run
// the script, a model function in the IR with calls of library functions,
// the lowering passes, and what the host reads back for the build and the
// miss report.
#pragma once

#include <ondo/cemitter.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace road {

struct MissRecord {
    // The model block of the call site.
    std::string location;
    // The entry that was tried: "<key> -> <implementation>".
    std::string entry;
    // One text per reason: "<reason name>: <detail>".
    std::vector<std::string> reasons;
};

struct RoadReport {
    // The table file the control loaded and the number of its entries.
    std::string tableFile;
    std::size_t tableEntries = 0;
    std::string before;
    std::string after;
    // The functions the usage record says the generated code calls, each
    // with the implementation name it was registered under.
    std::vector<std::string> usedFunctions;
    std::vector<std::string> usedHeaders;
    std::vector<std::string> usedSources;
    std::vector<MissRecord> misses;
    // The model function as C before and after the passes (the latter
    // including the used headers), with its C signature; when the emitter
    // refuses, its message.
    CG::CUnit beforeC;
    CG::CUnit afterC;
    CG::CSignature signatureC;
    std::string cRefusal;
};

// Runs the whole road in a context of its own and reports what the host sees.
RoadReport travel();

void print(const RoadReport& report, std::FILE* out);

} // namespace road
