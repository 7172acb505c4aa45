// Tables written as scripts and run again: a table built in C++, its text,
// and the table that the interpreter builds from that text.
#pragma once

#include "base/vekarg.h"
#include "base/vekcontrolimplhost.h"
#include "base/vektable.h"
#include "base/vektypenamecreators.h"
#include "bindings/heskpackage.h"
#include "c/cimplementation.h"
#include <ondo_vek/base/peerref.h>

#include <ondo_vek/base/vekentry.h>

#include <lustrin/script.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace tablescript_test {

using ZMK_CORE::PeerRef;
using ZMK_CORE::VekTable;

inline PeerRef<ZMK_CORE::VekArg>
argument(const char* name, const char* type,
         ZMK_CORE::Argument::IOType io = ZMK_CORE::Argument::ZMK_IO_INPUT) {
    auto made = PeerRef<ZMK_CORE::VekArg>::adopt(ZMK_CORE::createVekArgFromTypeString(name, type));
    made->setIOType(io);
    return made;
}

inline ZMK_CORE::CImplementation& cImpl(ZMK_CORE::VekEntry& entry) {
    return dynamic_cast<ZMK_CORE::CImplementation&>(*entry.getImplementation());
}

// y1 = key(u1, ..., uN) of one type, implemented as impl(u1, ..., uN).
inline void addSignature(ZMK_CORE::VekEntry& entry, const char* type, int inputs,
                         const char* impl) {
    using ZMK_CORE::Argument;
    entry.addConceptualArg(argument("y1", type, Argument::ZMK_IO_OUTPUT).get());
    cImpl(entry).setName(impl);
    cImpl(entry).setReturn(argument("y1", type, Argument::ZMK_IO_OUTPUT).get());
    for (int i = 1; i <= inputs; ++i) {
        std::string const name = "u" + std::to_string(i);
        entry.addConceptualArg(argument(name.c_str(), type).get());
        cImpl(entry).addArgument(argument(name.c_str(), type).get());
    }
}

// A file of the test's own under the temporary folder, removed at the end.
class TempFile {
public:
    explicit TempFile(const std::string& name)
        : m_path("/tmp/zmk_" + std::to_string(::getpid()) + "_" + name) {}
    ~TempFile() { std::remove(m_path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text that serialize writes for the table.
inline std::string scriptOf(VekTable& table, const std::string& name = "written_table.m") {
    TempFile const file(name);
    table.serialize(file.path().c_str());
    return readFile(file.path());
}

// The table that the function text builds; the result holds its reference.
inline PeerRef<VekTable> runTableScript(const std::string& text) {
    std::vector<qvArray> const out = inRunFunction(text, {}, 1, "written_table.m");
    return PeerRef<VekTable>(ZMK_CORE::controlhost::tableOf(out.at(0)));
}

} // namespace tablescript_test
