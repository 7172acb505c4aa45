#include "support/differential/differential.h"

#include "support/differential/ccompiler.h"

#include <gtest/gtest.h>
#include <ondo/fcn.h>
#include <ondo/scope.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>

namespace differential {
namespace {

// The scalar kinds the driver knows, by their C names. A complex number is
// two parts of its base (re, then im): the driver fills, prints and
// compares parts.
struct ScalarKind {
    const char* name;
    // Of one part.
    int bytes;
    bool floating;
    bool isSigned;
    int parts;
};

const ScalarKind kScalars[] = {
    {"real_T", 8, true, true, 1},      {"real32_T", 4, true, true, 1},
    {"int8_T", 1, false, true, 1},     {"uint8_T", 1, false, false, 1},
    {"int16_T", 2, false, true, 1},    {"uint16_T", 2, false, false, 1},
    {"int32_T", 4, false, true, 1},    {"uint32_T", 4, false, false, 1},
    {"int64_T", 8, false, true, 1},    {"uint64_T", 8, false, false, 1},
    {"boolean_T", 1, false, false, 1}, {"char_T", 1, false, true, 1},
    {"creal_T", 8, true, true, 2},     {"creal32_T", 4, true, true, 2},
};

const ScalarKind* scalarKind(std::string name) {
    for (const char* qualifier : {"const ", "volatile "}) {
        while (name.compare(0, std::strlen(qualifier), qualifier) == 0) {
            name.erase(0, std::strlen(qualifier));
        }
    }
    for (const ScalarKind& kind : kScalars) {
        if (name == kind.name) {
            return &kind;
        }
    }
    return nullptr;
}

const ScalarKind& requireScalar(const std::string& type, const std::string& what) {
    const ScalarKind* kind = scalarKind(type);
    if (kind == nullptr) {
        throw std::runtime_error("the harness has no values of " + type + " for " + what);
    }
    return *kind;
}

bool isBoolean(const ScalarKind& kind) {
    return std::strcmp(kind.name, "boolean_T") == 0;
}

long double lowest(const ScalarKind& kind) {
    return kind.isSigned ? -std::ldexp(1.0L, 8 * kind.bytes - 1) : 0.0L;
}
long double highest(const ScalarKind& kind) {
    return isBoolean(kind) ? 1.0L
                           : std::ldexp(1.0L, 8 * kind.bytes - (kind.isSigned ? 1 : 0)) - 1.0L;
}

std::vector<double> typeEdges(const ScalarKind& kind) {
    if (isBoolean(kind)) {
        return {0, 1};
    }
    if (kind.floating) {
        const double inf = std::numeric_limits<double>::infinity();
        bool single = kind.bytes == 4;
        return {0.0,
                -0.0,
                1.0,
                -1.0,
                0.5,
                2.0,
                3.141592653589793,
                -2.718281828459045,
                single ? 1e-40 : 5e-324,
                single ? 3e38 : 1e300,
                single ? -3e38 : -1e300,
                inf,
                -inf,
                std::numeric_limits<double>::quiet_NaN()};
    }
    std::vector<double> edges = {0, 1, static_cast<double>(highest(kind)),
                                 static_cast<double>(highest(kind) - 1)};
    if (kind.isSigned) {
        edges.push_back(-1);
        edges.push_back(static_cast<double>(lowest(kind)));
    }
    return edges;
}

// The bits of the value in the scalar kind, as the driver copies them.
std::uint64_t bitsOf(double value, const ScalarKind& kind) {
    std::uint64_t bits = 0;
    if (kind.floating && kind.bytes == 8) {
        std::memcpy(&bits, &value, 8);
    } else if (kind.floating) {
        float single = static_cast<float>(value);
        std::uint32_t word = 0;
        std::memcpy(&word, &single, 4);
        bits = word;
    } else {
        long double clamped =
            std::fmax(lowest(kind), std::fmin(highest(kind), std::nearbyint(value)));
        if (std::isnan(value)) {
            clamped = 0;
        }
        if (kind.isSigned) {
            bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(clamped));
        } else {
            bits = static_cast<std::uint64_t>(clamped);
        }
        if (kind.bytes < 8) {
            bits &= (std::uint64_t(1) << (8 * kind.bytes)) - 1;
        }
    }
    return bits;
}

// A value read back from its bits, for reports and tolerances.
double valueOf(std::uint64_t bits, const ScalarKind& kind) {
    if (kind.floating && kind.bytes == 8) {
        double value;
        std::memcpy(&value, &bits, 8);
        return value;
    }
    if (kind.floating) {
        std::uint32_t word = static_cast<std::uint32_t>(bits);
        float value;
        std::memcpy(&value, &word, 4);
        return value;
    }
    if (kind.isSigned && kind.bytes < 8) {
        std::uint64_t sign = std::uint64_t(1) << (8 * kind.bytes - 1);
        if (bits & sign) {
            return static_cast<double>(static_cast<std::int64_t>(bits | ~((sign << 1) - 1)));
        }
    }
    return kind.isSigned ? static_cast<double>(static_cast<std::int64_t>(bits))
                         : static_cast<double>(bits);
}

std::string valueText(double value) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// One place of the driver: an input or an output of the call.
struct Slot {
    std::string name;
    const ScalarKind* kind = nullptr;
    int elements = 1;
    // The values the driver fills and prints: every part of every element.
    int values() const { return elements * kind->parts; }
    // How the call gets it: by value, as an array, through its address, or
    // as a buffer (a pointer input).
    enum Role { Value, Array, Address, Buffer, Returned } role = Value;
    bool isOutput = false;
};

struct Plan {
    std::vector<Slot> slots;
    // Per case, per input slot, per element: the bits.
    std::vector<std::vector<std::vector<std::uint64_t>>> inputBits;
    std::vector<std::string> caseTexts;
    int cases = 0;
};

std::string stripPointer(const std::string& type) {
    std::string base = type;
    while (!base.empty() && (base.back() == ' ' || base.back() == '*')) {
        base.pop_back();
    }
    return base;
}

std::vector<Slot> slotsOf(const CG::CSignature& signature, int bufferElements) {
    std::vector<Slot> slots;
    for (const CG::CParameter& parameter : signature.parameters) {
        Slot slot;
        slot.name = parameter.name;
        switch (parameter.passing) {
        case CG::CParameter::Value:
            if (parameter.elementType.find('*') != std::string::npos) {
                slot.role = Slot::Buffer;
                slot.isOutput = true;
                slot.elements = bufferElements;
                slot.kind = &requireScalar(stripPointer(parameter.elementType), parameter.name);
            } else {
                slot.kind = &requireScalar(parameter.elementType, parameter.name);
            }
            break;
        case CG::CParameter::Array:
            slot.role = Slot::Array;
            slot.isOutput = parameter.isOutput;
            slot.elements = parameter.numElements == 0 ? bufferElements
                                                       : static_cast<int>(parameter.numElements);
            slot.kind = &requireScalar(parameter.elementType, parameter.name);
            break;
        case CG::CParameter::OutputPointer:
            slot.role = Slot::Address;
            slot.isOutput = true;
            slot.kind = &requireScalar(parameter.elementType, parameter.name);
            break;
        }
        slots.push_back(slot);
    }
    if (signature.returnType != "void") {
        Slot slot;
        slot.name = signature.returnedName.empty() ? "return" : signature.returnedName;
        slot.role = Slot::Returned;
        slot.isOutput = true;
        slot.kind = &requireScalar(signature.returnType, "the returned value");
        slots.push_back(slot);
    }
    return slots;
}

Plan makePlan(const DifferentialCase& c, const CG::CSignature& signature) {
    Plan plan;
    plan.slots = slotsOf(signature, c.bufferElements);
    std::vector<std::vector<double>> edges;
    std::vector<const InputValues*> values;
    static const InputValues defaults;
    std::size_t crossProduct = 1;
    std::size_t longest = 0;
    for (const Slot& slot : plan.slots) {
        if (slot.role == Slot::Returned || slot.role == Slot::Address ||
            slot.role == Slot::Buffer || (slot.role == Slot::Array && slot.isOutput)) {
            edges.emplace_back();
            values.push_back(nullptr);
            continue;
        }
        auto given = c.inputs.find(slot.name);
        const InputValues& input = given != c.inputs.end() ? given->second : defaults;
        std::vector<double> list = input.edges;
        if (input.typeEdges && list.empty()) {
            list = typeEdges(*slot.kind);
        }
        if (list.empty()) {
            list.push_back(input.low);
        }
        crossProduct *= list.size();
        longest = std::max(longest, list.size());
        edges.push_back(list);
        values.push_back(&input);
    }
    // Every pair of edge values when that stays small, else the edges side by side.
    bool cross = crossProduct <= 4096;
    std::size_t edgeCases = cross ? crossProduct : longest;
    plan.cases = static_cast<int>(edgeCases) + c.sweep;
    std::mt19937_64 random(c.seed);
    for (int caseIndex = 0; caseIndex < plan.cases; ++caseIndex) {
        std::vector<std::vector<std::uint64_t>> caseBits;
        std::string text;
        std::size_t stride = 1;
        for (std::size_t s = 0; s < plan.slots.size(); ++s) {
            const Slot& slot = plan.slots[s];
            std::vector<std::uint64_t> bits;
            if (values[s] == nullptr) {
                // Outputs and buffers start from a pattern both sides share.
                for (int k = 0; k < slot.values(); ++k) {
                    double pattern = slot.kind->floating ? 0.25 * ((caseIndex * 37 + k * 11) % 64)
                                                         : (caseIndex * 37 + k * 11) % 100;
                    bits.push_back(bitsOf(pattern, *slot.kind));
                }
                caseBits.push_back(bits);
                continue;
            }
            const std::vector<double>& list = edges[s];
            std::vector<double> chosen;
            for (int k = 0; k < slot.values(); ++k) {
                double value;
                if (static_cast<std::size_t>(caseIndex) < edgeCases) {
                    std::size_t index =
                        cross ? (static_cast<std::size_t>(caseIndex) / stride + k) % list.size()
                              : (static_cast<std::size_t>(caseIndex) + k) % list.size();
                    value = list[index];
                } else {
                    std::uniform_real_distribution<double> draw(values[s]->low, values[s]->high);
                    value = draw(random);
                    if (!slot.kind->floating) {
                        value = std::nearbyint(value);
                    }
                }
                chosen.push_back(valueOf(bitsOf(value, *slot.kind), *slot.kind));
                bits.push_back(bitsOf(value, *slot.kind));
            }
            stride *= list.size();
            text += (text.empty() ? "" : ", ") + slot.name + " = ";
            for (std::size_t k = 0; k < chosen.size(); ++k) {
                text += (k ? " " : "") + valueText(chosen[k]);
            }
            caseBits.push_back(bits);
        }
        plan.inputBits.push_back(caseBits);
        plan.caseTexts.push_back(text);
    }
    return plan;
}

// "[3]", "[3].im", ".re" or "" for value k of the slot.
std::string partText(const Slot& slot, std::size_t k) {
    const std::size_t parts = static_cast<std::size_t>(slot.kind->parts);
    std::string text = slot.elements > 1 ? "[" + std::to_string(k / parts) + "]" : "";
    if (parts == 2) {
        text += k % 2 == 0 ? ".re" : ".im";
    }
    return text;
}

std::string hex(std::uint64_t bits) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llxULL", static_cast<unsigned long long>(bits));
    return buffer;
}

// The driver: calls the function once per case and prints every output's
// bits, one line per output: "<case> <name> <hex>...".
std::string driverSource(const CProgram& program, const Plan& plan) {
    std::string out = "#include \"" + program.unit.headerName +
                      "\"\n#include <stdio.h>\n#include <string.h>\n#include <stdint.h>\n\n" +
                      program.signature.prototype + ";\n\n";
    out +=
        "static void put(const char* name, int c, const void* data, int size, int n)\n{\n"
        "    int k;\n    printf(\"%d %s\", c, name);\n"
        "    for (k = 0; k < n; ++k) {\n"
        "        uint64_t bits = 0;\n"
        "        memcpy(&bits, (const char*)data + (size_t)k * (size_t)size, (size_t)size);\n"
        "        printf(\" %llx\", (unsigned long long)bits);\n    }\n    printf(\"\\n\");\n}\n\n";
    // The case data: per slot one flat table of bits.
    for (std::size_t s = 0; s < plan.slots.size(); ++s) {
        out += "static const uint64_t slot" + std::to_string(s) + "[] = {";
        int count = 0;
        for (const auto& caseBits : plan.inputBits) {
            for (std::uint64_t bits : caseBits[s]) {
                out += (count++ % 6 == 0 ? "\n    " : " ") + hex(bits) + ",";
            }
        }
        out += "\n};\n";
    }
    out += "\nint main(void)\n{\n    int c;\n    uint16_t probe = 1;\n"
           "    if (*(unsigned char*)&probe != 1) {\n        return 3;\n    }\n"
           "    for (c = 0; c < " +
           std::to_string(plan.cases) + "; ++c) {\n";
    std::string arguments;
    std::string returned;
    for (std::size_t s = 0; s < plan.slots.size(); ++s) {
        const Slot& slot = plan.slots[s];
        std::string var = "v" + std::to_string(s);
        std::string count = std::to_string(slot.elements);
        std::string values = std::to_string(slot.values());
        std::string part = std::to_string(slot.kind->bytes);
        std::string table = "slot" + std::to_string(s);
        out += "        " + std::string(slot.kind->name) + " " + var + "[" + count + "];\n";
        out += "        {\n            int k;\n            for (k = 0; k < " + values +
               "; ++k) {\n                memcpy((char*)" + var + " + (size_t)k * " + part + ", &" +
               table + "[c * " + values + " + k], " + part + ");\n            }\n        }\n";
        switch (slot.role) {
        case Slot::Value:
            arguments += (arguments.empty() ? "" : ", ") + var + "[0]";
            break;
        case Slot::Array:
        case Slot::Buffer:
            arguments += (arguments.empty() ? "" : ", ") + var;
            break;
        case Slot::Address:
            arguments += (arguments.empty() ? "" : ", ") + ("&" + var + "[0]");
            break;
        case Slot::Returned:
            returned = var + "[0] = ";
            break;
        }
    }
    out += "        " + returned + program.fcnName + "(" + arguments + ");\n";
    for (std::size_t s = 0; s < plan.slots.size(); ++s) {
        const Slot& slot = plan.slots[s];
        if (!slot.isOutput) {
            continue;
        }
        std::string var = "v" + std::to_string(s);
        out += "        put(\"" + slot.name + "\", c, " + var + ", " +
               std::to_string(slot.kind->bytes) + ", " + std::to_string(slot.values()) + ");\n";
    }
    out += "    }\n    return 0;\n}\n";
    return out;
}

struct Side {
    std::string label;
    const CProgram* program;
    std::map<std::string, std::vector<std::uint64_t>> values;
};

// Builds and runs one side; false with the problem set when it fails.
bool buildAndRun(const DifferentialCase& c, const TempDir& dir, const Plan& plan, Side& side,
                 std::string& problem) {
    const CProgram& program = *side.program;
    std::string folder = side.label + "/";
    dir.write(folder + program.unit.headerName, program.unit.header);
    std::string model = dir.write(folder + "model.c", program.unit.source);
    std::string driver = dir.write(folder + "driver.c", driverSource(program, plan));
    std::vector<std::string> sources = {model, driver};
    sources.insert(sources.end(), c.sources.begin(), c.sources.end());
    std::vector<std::string> includeDirs = {dir.path() + "/" + side.label};
    includeDirs.insert(includeDirs.end(), c.includeDirs.begin(), c.includeDirs.end());
    std::string executable = dir.path() + "/" + folder + "run";
    CommandResult built = CCompiler::build(sources, includeDirs, executable, c.linkFlags);
    if (!built.ok()) {
        problem = "the " + side.label + " program does not compile:\n" + built.output +
                  "\n--- model.c\n" + program.unit.source;
        return false;
    }
    CommandResult ran = runCommand(shellQuoted(executable));
    if (!ran.ok()) {
        problem = "the " + side.label + " program stopped with status " +
                  std::to_string(ran.status) + ":\n" + ran.output.substr(0, 2000);
        return false;
    }
    std::istringstream lines(ran.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string caseIndex;
        std::string name;
        words >> caseIndex >> name;
        std::vector<std::uint64_t>& bits = side.values[caseIndex + " " + name];
        std::string word;
        while (words >> word) {
            bits.push_back(std::stoull(word, nullptr, 16));
        }
    }
    return true;
}

bool agree(std::uint64_t a, std::uint64_t b, const ScalarKind& kind, const Comparison& how) {
    if (!kind.floating) {
        return a == b;
    }
    double x = valueOf(a, kind);
    double y = valueOf(b, kind);
    if (std::isnan(x) || std::isnan(y)) {
        return std::isnan(x) && std::isnan(y);
    }
    if (how.kind == Comparison::Bitwise) {
        return a == b;
    }
    if (std::isinf(x) || std::isinf(y)) {
        return x == y;
    }
    return std::fabs(x - y) <= how.absolute + how.relative * std::fmax(std::fabs(x), std::fabs(y));
}

} // namespace

Comparison Comparison::within(double relative, double absolute) {
    Comparison made;
    made.kind = Tolerance;
    made.relative = relative;
    made.absolute = absolute;
    return made;
}

std::string Comparison::describe() const {
    if (kind == Bitwise) {
        return "bit for bit";
    }
    return "within relative " + valueText(relative) + ", absolute " + valueText(absolute);
}

CProgram emitProgram(const CG::Fcn* fcn, const std::vector<std::string>& includes) {
    CG::CEmitterOptions options;
    options.includes = includes;
    CProgram program;
    program.fcnName = fcn->name();
    program.unit = CG::CEmitter::emit(fcn, options);
    program.signature = CG::CEmitter::signature(fcn);
    return program;
}

std::string Outcome::summary() const {
    std::string text;
    if (!ran) {
        return "not run: " + problem;
    }
    text = std::to_string(cases) + " cases, " + std::to_string(comparedValues) +
           " values compared, " + std::to_string(mismatches) + " mismatches";
    for (const std::string& mismatch : firstMismatches) {
        text += "\n  " + mismatch;
    }
    if (mismatches != 0) {
        text += "\n--- before\n" + beforeSource + "\n--- after\n" + afterSource;
    }
    return text;
}

Outcome compare(const DifferentialCase& c, const CProgram& before, const CProgram& after) {
    Outcome outcome;
    outcome.beforeSource = before.unit.source;
    outcome.afterSource = after.unit.source;
    CommandResult probe = CCompiler::probe();
    if (!probe.ok()) {
        outcome.problem = probe.output;
        return outcome;
    }
    try {
        if (before.signature.prototype != after.signature.prototype) {
            outcome.problem =
                "the two sides have different signatures: " + before.signature.prototype + " and " +
                after.signature.prototype;
            return outcome;
        }
        Plan plan = makePlan(c, before.signature);
        TempDir dir("zmk-differential-" + c.name);
        Side sides[2] = {{"before", &before, {}}, {"after", &after, {}}};
        for (Side& side : sides) {
            if (!buildAndRun(c, dir, plan, side, outcome.problem)) {
                return outcome;
            }
        }
        outcome.ran = true;
        outcome.cases = plan.cases;
        for (int caseIndex = 0; caseIndex < plan.cases; ++caseIndex) {
            for (const Slot& slot : plan.slots) {
                if (!slot.isOutput) {
                    continue;
                }
                std::string key = std::to_string(caseIndex) + " " + slot.name;
                const std::vector<std::uint64_t>& a = sides[0].values[key];
                const std::vector<std::uint64_t>& b = sides[1].values[key];
                auto named = c.outputs.find(slot.name);
                const Comparison& how = named != c.outputs.end() ? named->second : c.comparison;
                if (a.size() != static_cast<std::size_t>(slot.values()) || a.size() != b.size()) {
                    ++outcome.mismatches;
                    outcome.firstMismatches.push_back("case " + std::to_string(caseIndex) + ": " +
                                                      slot.name + " was not printed by both sides");
                    continue;
                }
                for (std::size_t k = 0; k < a.size(); ++k) {
                    ++outcome.comparedValues;
                    if (agree(a[k], b[k], *slot.kind, how)) {
                        continue;
                    }
                    ++outcome.mismatches;
                    if (outcome.firstMismatches.size() < 8) {
                        outcome.firstMismatches.push_back(
                            "case " + std::to_string(caseIndex) + " (" +
                            plan.caseTexts[static_cast<std::size_t>(caseIndex)] +
                            "): " + slot.name + partText(slot, k) + " before " +
                            valueText(valueOf(a[k], *slot.kind)) + ", after " +
                            valueText(valueOf(b[k], *slot.kind)) + " (" + how.describe() + ")");
                    }
                }
            }
        }
    } catch (const std::exception& error) {
        outcome.ran = false;
        outcome.problem = error.what();
    }
    return outcome;
}

ScopeCheck compileScope(const CG::Scope* scope, const std::vector<std::string>& includes,
                        const std::vector<std::string>& includeDirs) {
    ScopeCheck check;
    CG::CEmitterOptions options;
    options.includes = includes;
    options.declareExternalFunctions = includes.empty();
    CG::CUnit unit;
    try {
        unit = CG::CEmitter::emit(scope, options);
    } catch (const CG::CEmitterError& error) {
        check.refused = true;
        check.message = error.what();
        return check;
    }
    check.source = unit.source;
    CommandResult probe = CCompiler::probe();
    if (!probe.ok()) {
        check.diagnostics = probe.output;
        return check;
    }
    TempDir dir("zmk-scope");
    dir.write(unit.headerName, unit.header);
    std::string source = dir.write("scope.c", unit.source);
    std::vector<std::string> dirs = {dir.path()};
    dirs.insert(dirs.end(), includeDirs.begin(), includeDirs.end());
    CommandResult compiled = CCompiler::compile(source, dirs, dir.path() + "/scope.o");
    check.compiled = compiled.ok();
    check.diagnostics = compiled.output;
    return check;
}

void expectScopeCompilesOrIsRefused(const CG::Scope* scope) {
    ScopeCheck check = compileScope(scope, {});
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                       : std::string("?");
    if (check.refused) {
        std::printf("[ C refused ] %s: %s\n", name.c_str(), check.message.c_str());
        return;
    }
    EXPECT_TRUE(check.compiled) << "the emitted C of " << name << " does not compile:\n"
                                << check.diagnostics << "\n--- source\n"
                                << check.source;
}

std::string dataDir() {
    return ZMK_TEST_DATA_DIR;
}

} // namespace differential
