// The benchmark program: runs the families of lookup_bench.cpp,
// table_bench.cpp and pass_bench.cpp and ends with one table of the figures
// and of the ratios that the goals are stated in.
//
//   zmk_bench [--smoke] [--repetitions=N] [Google Benchmark flags]
//
// --smoke runs every benchmark with the fewest iterations (for the test
// command: the benchmarks must build and run, the figures mean nothing).
// The exit status is non-zero when a benchmark failed.

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

namespace {
// Both settings are written by main while it reads the arguments, before the register functions
// ask for them through smoke() and repetitions().
bool g_smoke = false;
int g_repetitions = 5;
} // namespace

bool smoke() {
    return g_smoke;
}

int repetitions() {
    // A smoke run overrides --repetitions whatever the order of the two flags, since the choice is
    // made here and not during parsing.
    return g_smoke ? 1 : g_repetitions;
}

namespace {

struct Figure {
    // NAN marks a figure that was not measured. It passes through the divisions of the summary, so
    // that a ratio with a missing part is itself NAN and verdict can tell it from a real one.
    double nsPerIteration = NAN;
    std::map<std::string, double> counters;
};

// The console output as usual, and the figure of every benchmark kept: the
// median of its repetitions, or its one run.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Prints through the base class first, then files at most one figure per benchmark name for
    // printSummary, which runs after all benchmarks are done.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                // A failed run leaves no figure but is counted, and the count decides the exit
                // status of main.
                ++m_failures;
                std::fprintf(stderr, "FAILED: %s: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
                continue;
            }
            // With one repetition the library reports no aggregates, so the plain run is the
            // figure. With more, the single repetitions and the other aggregates (mean, deviation)
            // are passed over and only the median is kept.
            const bool single = run.repetitions <= 1 && run.run_type == Run::RT_Iteration;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!single && !median) {
                continue;
            }
            // Keyed by the registered name alone. The full run name also carries suffixes for
            // settings such as iterations and repetitions, and the lookups of the summary would
            // not match it.
            Figure& figure = m_figures[run.run_name.function_name];
            // The adjusted time is per iteration and in the benchmark's own unit; 2.5 reported in
            // microseconds is stored as 2500 ns.
            figure.nsPerIteration = run.GetAdjustedRealTime() * toNs(run.time_unit);
            for (const auto& [name, counter] : run.counters) {
                figure.counters[name] = counter.value;
            }
        }
    }

    int failures() const { return m_failures; }
    // Null when the benchmark was filtered out or gave no usable run. The pointer refers into
    // m_figures, so it is good only as long as the reporter lives.
    const Figure* find(const std::string& name) const {
        auto found = m_figures.find(name);
        return found == m_figures.end() ? nullptr : &found->second;
    }

private:
    static double toNs(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1;
        case benchmark::kMicrosecond:
            return 1e3;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kSecond:
            return 1e9;
        }
        return 1;
    }

    std::map<std::string, Figure> m_figures;
    int m_failures = 0;
};

double ns(const SummaryReporter& r, const std::string& name) {
    const Figure* f = r.find(name);
    return f != nullptr ? f->nsPerIteration : NAN;
}

// NAN both for a benchmark without a figure and for a counter it did not set, so callers need no
// checks of their own.
double counter(const SummaryReporter& r, const std::string& name, const std::string& c) {
    const Figure* f = r.find(name);
    if (f == nullptr) {
        return NAN;
    }
    auto found = f->counters.find(c);
    return found == f->counters.end() ? NAN : found->second;
}

std::string verdict(double ratio, double goal) {
    // Tested first, as a comparison with NAN is false and a benchmark that did not run would
    // otherwise read as MISSED.
    if (std::isnan(ratio)) {
        return "n/a";
    }
    if (g_smoke) {
        return "(smoke)";
    }
    // The goal itself still holds: 1.5 against 1.5 passes, 1.51 does not.
    return ratio <= goal ? "holds" : "MISSED";
}

// One row of the table of ratios.
void ratioRow(const char* what, double ratio, const char* goal, const std::string& verdictText) {
    std::printf("   %-52s %9.2f   %-10s %s\n", what, ratio, goal, verdictText.c_str());
}

// Has to build the same text as registerLookupBenchmarks does from kindName and the candidate
// count. A difference would raise no error; the rows would just show nan.
std::string tableSearchName(const char* kind, int candidates) {
    return std::string("table_search/") + kind + "/candidates:" + std::to_string(candidates);
}

// Reads everything by benchmark and counter name, so a filtered run still prints the whole layout,
// with nan where a figure is absent. Only the two pass sections are replaced by a "not run" line.
void printSummary(const SummaryReporter& r) {
    std::printf("\n==== ZMK lookup road and pass: figures%s\n",
                g_smoke ? " (SMOKE RUN: one iteration each, figures meaningless)" : "");
    std::printf("     each figure is the median of %d repetitions\n\n", repetitions());

    // 1. Hit path.
    const double hit = counter(r, "hit_path", "hit_ns");
    const double base = counter(r, "hit_path", "baseline_ns");
    std::printf("1. Hit path (facade doVekLookup, same call site; blocks of 256, interleaved)\n");
    std::printf("   %-44s %12.1f ns/lookup\n", "facade + control (call-site cache, hit index)",
                hit);
    std::printf("   %-44s %12.1f ns/probe\n\n", "baseline: unordered_map<string> probe", base);

    // 2. Table search.
    std::printf("2. Table search (first lookup, caches cold; control getImplementation;\n"
                "   the three table sizes interleaved; 100 keys)\n");
    // The column headings come from this one benchmark, as every table search uses the same sizes.
    // When a filter leaves it out, the headings are nan even if other rows have figures.
    const std::string first = tableSearchName("intrinsic_key", 1);
    std::printf("   %-28s %12.0f %12.0f %12.0f %10s\n",
                "ns per first lookup; entries:", counter(r, first, "entries_0"),
                counter(r, first, "entries_1"), counter(r, first, "entries_2"), "large/10");
    for (const char* kind : {"intrinsic_key", "named_key", "named_key_traced"}) {
        for (int candidates : {1, 8, 64}) {
            const std::string name = tableSearchName(kind, candidates);
            // The time on the smallest table, which the last column divides by: 200 ns here and
            // 260 ns on the largest table give 1.30.
            const double small = counter(r, name, "ns_0");
            char label[64];
            // Of the three counts only 64 exceeds the 10 entries of the smallest table, so only
            // those rows get the star explained below the table. The longest label, with its star,
            // takes 27 characters and fits the column of 28.
            std::snprintf(label, sizeof label, "%s, %d cand.%s", kind, candidates,
                          candidates > 10 ? "*" : "");
            std::printf("   %-28s %12.1f %12.1f %12.1f %10.2f\n", label, small,
                        counter(r, name, "ns_1"), counter(r, name, "ns_2"),
                        counter(r, name, "ns_2") / small);
        }
    }
    std::printf(
        "   intrinsic_key: the query's key is \"exp\", the 99 others are named functions\n"
        "   named_key: all 100 keys are named functions, the options' tracing off (the\n"
        "   search tries the entries filed under the query's key text)\n"
        "   named_key_traced: the same with tracing on (every named entry is tried and\n"
        "   keeps a miss record for the query)\n"
        "   * a table of \"10 entries\" with 64 candidates holds the 64 candidates only\n\n");

    // 3. The pass.
    std::printf("3. The pass (cg_transform_target_fcns, replace, mode 0; one function whose\n"
                "   graph holds all the calls; 10 distinct signatures; sizes interleaved)\n");
    const bool passRan = r.find("pass") != nullptr;
    // The index of the largest size that was measured, as text to append to counter names: the
    // third size if its counter exists, otherwise the second. The ratios further down use it, so
    // that they compare sizes that really ran.
    const char* last = !std::isnan(counter(r, "pass", "calls_2")) ? "2" : "1";
    if (!passRan) {
        std::printf("   not run\n\n");
    } else {
        std::printf("   %-28s %12.0f %12.0f %12.0f\n", "calls:", counter(r, "pass", "calls_0"),
                    counter(r, "pass", "calls_1"), counter(r, "pass", "calls_2"));
        std::printf("   %-28s %12.1f %12.1f %12.1f\n", "ns per call",
                    counter(r, "pass", "ns_per_call_0"), counter(r, "pass", "ns_per_call_1"),
                    counter(r, "pass", "ns_per_call_2"));
        std::printf("   %-28s %12.0f %12.0f %12.0f\n\n", "peak heap bytes per call",
                    counter(r, "pass", "peak_bytes_per_call_0"),
                    counter(r, "pass", "peak_bytes_per_call_1"),
                    counter(r, "pass", "peak_bytes_per_call_2"));
    }

    // 3b. The operator pass, beside the function pass.
    std::printf("3b. The operator pass (MOXOpReplacement::run over the multiplies; one function\n"
                "   whose graph holds all the operators; one entry; sizes interleaved)\n");
    const bool operatorPassRan = r.find("operator_pass") != nullptr;
    // The same choice for the operator pass, made separately because its sizes need not match
    // those of the function pass.
    const char* lastOperators = !std::isnan(counter(r, "operator_pass", "operators_2")) ? "2" : "1";
    if (!operatorPassRan) {
        std::printf("   not run\n\n");
    } else {
        std::printf("   %-28s %12.0f %12.0f %12.0f\n",
                    "operators:", counter(r, "operator_pass", "operators_0"),
                    counter(r, "operator_pass", "operators_1"),
                    counter(r, "operator_pass", "operators_2"));
        std::printf("   %-28s %12.1f %12.1f %12.1f\n\n", "ns per operator",
                    counter(r, "operator_pass", "ns_per_operator_0"),
                    counter(r, "operator_pass", "ns_per_operator_1"),
                    counter(r, "operator_pass", "ns_per_operator_2"));
    }

    // 4. The large table.
    const std::string load = "table_load";
    std::printf("4. A table of %.0f function entries (100 named keys)\n",
                counter(r, load, "entries"));
    std::printf("   %-52s %9.0f bytes\n", "heap per entry (table and entries)",
                counter(r, load, "bytes_per_entry"));
    std::printf("   %-52s %9.0f bytes\n", "  of it the library's own objects",
                counter(r, load, "own_bytes_per_entry"));
    char standIn[96];
    std::snprintf(standIn, sizeof standIn, "  of it the stand-in object systems' (%.0f + %.0f)",
                  counter(r, load, "instances_per_entry"),
                  counter(r, load, "interfaces_per_entry"));
    std::printf("   %-52s %9.0f bytes\n", standIn, counter(r, load, "stand_in_bytes_per_entry"));
    std::printf("   %-52s %9.0f ns\n", "building, per entry",
                counter(r, load, "build_ns_per_entry"));
    // The time of the table_load benchmark itself, not a counter; ns() gives nanoseconds, and 1e6
    // of them make a millisecond.
    std::printf("   %-52s %9.2f ms\n", "loading into a control (registerTable)", ns(r, load) / 1e6);
    std::printf("   %-52s %9.0f bytes\n", "heap per entry held by the loaded control",
                counter(r, load, "load_bytes_per_entry"));
    std::printf("   (stand-in: scripting instances + older-system interfaces per entry, each\n"
                "   at the bytes of one measured apart; own: the rest)\n");
    if (!HeapWatch::available()) {
        std::printf("   (heap counting is not available in this build: byte figures are 0)\n");
    }
    std::printf("\n");

    // Every ratio with its goal.
    std::printf("==== Ratios and goals\n");
    std::printf("   %-52s %9s   %-10s %s\n", "", "ratio", "goal", "");
    // Both parts come from the same benchmark, which times its lookup and probe blocks
    // alternately, so a slow spell of the machine tends to affect both.
    const double hitRatio = hit / base;
    // A middle result between holding and missing: a ratio of 4 fails the goal of 3 but is within
    // 5 and gets the softer text, while 6 stays MISSED. A missing ratio or a smoke run keeps the
    // text that verdict gives.
    ratioRow("1. cached hit / unordered_map probe", hitRatio, "<= 3",
             verdict(hitRatio, 3.0) == "MISSED" && hitRatio <= 5.0 && !g_smoke
                 ? "within 5, goal 3 missed"
                 : verdict(hitRatio, 3.0));
    for (const char* kind : {"intrinsic_key", "named_key"}) {
        for (int candidates : {1, 8, 64}) {
            const std::string name = tableSearchName(kind, candidates);
            // Largest table over smallest, so a value near 1 means that the search time hardly
            // depends on the table size.
            const double ratio = counter(r, name, "ns_2") / counter(r, name, "ns_0");
            char what[96];
            std::snprintf(what, sizeof what, "2. first lookup large/10, %s, %d cand.",
                          std::strcmp(kind, "named_key") == 0 ? "named, tracing off" : "intrinsic",
                          candidates);
            ratioRow(what, ratio, "<= 1.5", verdict(ratio, 1.5));
        }
    }
    for (int candidates : {1, 8, 64}) {
        const std::string name = tableSearchName("named_key_traced", candidates);
        const double ratio = counter(r, name, "ns_2") / counter(r, name, "ns_0");
        char what[96];
        std::snprintf(what, sizeof what, "2. first lookup large/10, named, tracing on, %d cand.",
                      candidates);
        // Bypasses verdict, because under tracing the time is expected to grow with the number of
        // named entries and no goal is set.
        ratioRow(what, ratio, "none", "(walks every named entry)");
    }
    if (passRan) {
        // Growth of the cost per call, not of the whole pass: a pass whose time is proportional to
        // its calls gives about 1.
        const double perCall = counter(r, "pass", std::string("ns_per_call_") + last) /
                               counter(r, "pass", "ns_per_call_0");
        ratioRow("3. pass per call, largest/1k calls", perCall, "<= 1.5", verdict(perCall, 1.5));
        // Relates two benchmarks, so it needs hit_path to have run as well; without it hit is NAN
        // and the row reads n/a.
        const double againstHit = counter(r, "pass", "ns_per_call_0") / hit;
        ratioRow("3. pass per call (1k calls) / cached hit", againstHit, "<= 5",
                 verdict(againstHit, 5.0));
        const double largestAgainstHit =
            counter(r, "pass", std::string("ns_per_call_") + last) / hit;
        ratioRow("3. pass per call (largest) / cached hit", largestAgainstHit, "(info)", "");
        const double bytesRatio = counter(r, "pass", std::string("peak_bytes_per_call_") + last) /
                                  counter(r, "pass", "peak_bytes_per_call_0");
        ratioRow("3. peak heap per call, largest/1k calls", bytesRatio, "(info)", "");
    }
    if (operatorPassRan) {
        const double perOperator =
            counter(r, "operator_pass", std::string("ns_per_operator_") + lastOperators) /
            counter(r, "operator_pass", "ns_per_operator_0");
        ratioRow("3b. operator pass per operator, largest/1k", perOperator, "<= 1.5",
                 verdict(perOperator, 1.5));
    }
    std::printf("\n");
}

} // namespace

} // namespace bench

// Settles the settings, registers, runs, then prints the summary. Returns 2 for an unknown
// argument and 1 when nothing ran or a run failed; a missed goal is only printed and does not
// change the status.
int main(int argc, char** argv) {
    std::vector<char*> args;
    // Starts at 0 to keep the program name in front, where Initialize expects it. The two flags of
    // this program are taken out here, since the library would report them as unrecognized.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            bench::g_smoke = true;
        } else if (std::strncmp(argv[i], "--repetitions=", 14) == 0) {
            // 14 is the length of "--repetitions=". Text that is not a number reads as 0 and is
            // raised to 1, as is a negative value.
            bench::g_repetitions = std::max(1, std::atoi(argv[i] + 14));
        } else {
            args.push_back(argv[i]);
        }
    }
    // Taken before the null is appended, so that the count leaves out the terminator, as argc does
    // for argv.
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    // Removes the flags it knows and lowers count to match; whatever is left besides the program
    // name is unrecognized.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 2;
    }
    // Registration must follow the parsing above: the iteration and repetition counts are fixed at
    // this point from smoke() and repetitions().
    bench::registerLookupBenchmarks();
    bench::registerTableBenchmarks();
    bench::registerPassBenchmarks();
    bench::registerOperatorPassBenchmarks();

    bench::SummaryReporter reporter;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::printSummary(reporter);
    // A filter that matches nothing would otherwise end with status 0, because no run means no
    // failure.
    if (ran == 0) {
        std::fprintf(stderr, "no benchmark ran\n");
        return 1;
    }
    return reporter.failures() == 0 ? 0 : 1;
}
