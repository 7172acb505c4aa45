// Plays a host with a table script: registers package "ZMK", defines a table
// of two sine entries, and looks up the single-precision sine in it.

#include <ivra/cosscript.h>
#include <libqv/qvarray.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

// The library's C exports, which the host finds by name.
extern "C" void ondo_vek_getIVRA_ZMKPackage();
extern "C" const char* const ondo_vek_version;

namespace {

// registerCFunctionEntry(table, priority, inputs, key, type, implementation,
// return type, header, generator callback, generated file).
qvArray registerSine(const qvArray& table, const char* type, const char* implementation) {
    return ivra::callMethod(
               "registerCFunctionEntry",
               {table, qvArray::int32Scalar(100), qvArray::int32Scalar(1), qvArray::string("sin"),
                qvArray::string(type), qvArray::string(implementation), qvArray::string(type),
                qvArray::string("my_math.h"), qvArray::string(""), qvArray::string("")},
               1)
        .at(0);
}

qvArray table(const char* name) {
    qvArray made = ivra::createObject("ZMK.VekTable");
    ivra::setProperty(made, "Name", qvArray::string(name));
    return made;
}

int run() {
    if (std::strcmp(ondo_vek_version, ZMK_PACKAGE_VERSION) != 0) {
        std::printf("library version %s, package version %s\n", ondo_vek_version,
                    ZMK_PACKAGE_VERSION);
        return 1;
    }
    ondo_vek_getIVRA_ZMKPackage();

    qvArray const math = table("math");
    registerSine(math, "double", "my_sin");
    registerSine(math, "single", "my_sinf");

    // The query is an entry of a scratch table: sin on single.
    qvArray const scratch = table("query");
    qvArray const query = registerSine(scratch, "single", "unused");

    std::vector<qvArray> const found = ivra::callMethod(
        "match",
        {math, query, qvArray::doubleScalar(8), qvArray::doubleScalar(16),
         qvArray::doubleScalar(32), qvArray::doubleScalar(32), qvArray::logicalScalar(false)},
        1);
    if (found.empty() || found[0].numel() != 1) {
        std::printf("no entry matched\n");
        return 1;
    }
    std::string const uid = ivra::getProperty(found[0], "UID").toString();
    std::printf("ondo_vek %s: sin(single) -> entry %s\n", ondo_vek_version, uid.c_str());
    return uid == "math:1" ? 0 : 1;
}

} // namespace

int main() {
    try {
        return run();
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
}
