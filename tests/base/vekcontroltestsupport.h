// The smallest world of a control: a control with the target widths of a
// 32-bit-int host, tables of C function entries made the way table scripts
// make them, canonical text-made queries, and a stand-in host library of
// table files reached through the host functions that the loader calls.
#pragma once

#include "base/impltestsupport.h"

#include "base/vekarg.h"
#include "base/vekcontrolimpl.h"
#include "base/vektable.h"
#include "base/vektypenamecreators.h"
#include "c/vekcentry.h"

#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>

#include <hesk/hkinterface.h>
#include <hesk/stringvector.h>
#include <ivra/objectarray.h>
#include <libqv/qvarray.h>
#include <ondo/array.h>
#include <ondo/callexprbuilder.h>
#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/fcn.h>
#include <ondo/nodefactory.h>
#include <ondo/scope.h>
#include <ondo/sourcelocation.h>
#include <ondo/typefactory.h>
#include <ondo/vekcontrolhost.h>
#include <tv_services/hosttablelibrary.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace control_test {

using ZMK_CORE::PeerRef;
using ZMK_CORE::VekControl;
using ZMK_CORE::VekControlImpl;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTable;

inline constexpr CG::MoxLookupMode::Mode kCounted = CG::MoxLookupMode::Normal;
inline constexpr CG::MoxLookupMode::Mode kNoEffect = CG::MoxLookupMode::NoEffect;
inline constexpr CG::MoxLookupMode::Mode kQueryOnly = CG::MoxLookupMode::QueryOnly;

// An argument of the type text ("double", "int16*", ...) with its I/O type.
inline PeerRef<ZMK_CORE::VekArg> typed(const char* name, const char* type,
                                       ZMK_CORE::Argument::IOType io) {
    auto made = PeerRef<ZMK_CORE::VekArg>::adopt(ZMK_CORE::createVekArgFromTypeString(name, type));
    made->setIOType(io);
    return made;
}

inline PeerRef<VekTable> makeTable(const char* name) {
    return PeerRef<VekTable>::adopt(new VekTable(name));
}

// A C function entry "implName" of one input of the type, declared in the
// header; the table holds it.
inline VekEntry* addFunction(VekTable& table, const char* key, const char* type,
                             const char* implName, const char* header, int priority = 100) {
    return table.registerCFunctionEntry(priority, 1, key, type, implName, type, header, nullptr,
                                        nullptr);
}

inline std::vector<std::string> texts(const StringVector& list) {
    return list.elements();
}

// The control's own list getters, as plain texts.
template <class Getter> std::vector<std::string> listOf(const VekControl& control, Getter get) {
    StringVector out;
    (control.*get)(&out);
    return out.elements();
}

// The host's IR of one model function f(x) -> y with calls of library
// functions, each at a block of the model (its TVID).
class CallSites {
public:
    CallSites() {
        ctx = cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
        types = std::make_unique<CG::TypeFactory>(ctx);
        real = types->doubleType();
        single = types->singleType();
        CG::Scope* module = ctx->createModuleScope("model");
        f = CG::FcnBuilder(module, "f", nullptr, 1, false, false)
                .addInput(real, "x")
                .addOutput(real, "y")
                .create();
        cfg = f->createCfg();
        nodes = std::make_unique<CG::NodeFactory>(cfg);
    }
    ~CallSites() {
        nodes.reset();
        types.reset();
        cg_ctx_destroy(ctx);
    }
    CallSites(const CallSites&) = delete;
    CallSites& operator=(const CallSites&) = delete;

    // A call of the library function `name` of one input of the type, at the
    // block `tvid` (none for null).
    CG::CallExpr* call(const char* name, CG::Type* type, const char* tvid) {
        CG::Fcn* callee = CG::FcnBuilder(cg_c_vek(ctx), name, nullptr, 1, false, true)
                              .addInput(type, "")
                              .addOutput(type, "")
                              .create();
        CG::CallExprBuilder builder(cfg->pool(), nodes.get());
        builder.setCallee(callee).addInput(nodes->varExpr(f->inputs()[0]));
        CG::CallExpr* site = builder.create();
        if (tvid != nullptr) {
            CG::TagSourceLocation::getOrCreateTag(site)->setText(tvid);
        }
        cfg->appendStmt(nodes->exprStmt(site));
        return site;
    }
    // A type list in the IR's pool.
    CG::Array<CG::Type*>* typeList(std::initializer_list<CG::Type*> list) {
        return cfg->pool()->make<CG::Array<CG::Type*>>(cfg->pool(), list);
    }

    CG_Ctx* ctx = nullptr;
    std::unique_ptr<CG::TypeFactory> types;
    CG::Type* real = nullptr;
    CG::Type* single = nullptr;
    CG::Fcn* f = nullptr;
    CG::Cfg* cfg = nullptr;
    std::unique_ptr<CG::NodeFactory> nodes;
};

// A test that leaves no scripting instance and no interface of the older
// object system alive.
class ControlTest : public impl_test::NoLeakedPeers {
protected:
    void SetUp() override {
        NoLeakedPeers::SetUp();
        control = std::make_unique<VekControl>();
        // Counted with the control's own interface, which goes with it.
        m_interfaces = HKInterface::getLiveCount() - 1;
        setWidths(*control, 8, 16, 32, 64, 64);
    }
    void TearDown() override {
        control.reset();
        EXPECT_EQ(HKInterface::getLiveCount(), m_interfaces) << "an interface outlived its test";
        NoLeakedPeers::TearDown();
    }

    static void setWidths(VekControl& target, int charBits, int shortBits, int intBits,
                          int longBits, int longLongBits, bool longLong = false) {
        VekControl::Options_tag options = target.getOptions();
        options.charBits = static_cast<std::int16_t>(charBits);
        options.shortBits = static_cast<std::int16_t>(shortBits);
        options.intBits = static_cast<std::int16_t>(intBits);
        options.longBits = static_cast<std::int16_t>(longBits);
        options.longLongBits = static_cast<std::int16_t>(longLongBits);
        options.longLongSupported = longLong;
        target.setOptions(options);
    }

    // The canonical query of the text-made signature; the test holds one
    // reference.
    PeerRef<VekEntry> query(const char* key, const char* type) {
        return PeerRef<VekEntry>::adopt(control->createQueryFcnEntry(key, type));
    }
    VekEntry* lookup(const char* key, const char* type, CG::MoxLookupMode::Mode mode = kCounted) {
        PeerRef<VekEntry> q = query(key, type);
        return control->getImplementation(q.get(), mode);
    }
    VekControlImpl& impl() { return *control->impl(); }

    std::unique_ptr<VekControl> control;

private:
    std::size_t m_interfaces = 0;
};

// A control with the table "T" that the context's host object hands out, and
// the IR of y = f(x): fill the table in SetUp, then install().
class HostedControlTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        m_table = makeTable("T");
    }
    void TearDown() override {
        sites.ctx->setVekControlHost(nullptr);
        m_table.reset();
        ControlTest::TearDown();
    }
    // Registers the table with the control and installs the host object.
    void install() {
        control->registerTable(m_table.get());
        control->resetUsageCounts();
        host = std::make_unique<CG::SimpleVekControlHost>(control.get());
        sites.ctx->setVekControlHost(host.get());
    }

    CallSites sites;
    std::unique_ptr<CG::SimpleVekControlHost> host;
    PeerRef<VekTable> m_table;
};

// The host side of table files, with the table value that a script or data
// file gives.
class HostLibrary : public tvsvHostTableLibrary {
public:
    // A new table that the host value alone holds.
    static qvArray tableValue(const std::function<void(VekTable&)>& fill) {
        VekTable* table = new VekTable();
        fill(*table);
        qvArray* scalar = ivra::omCreateIVRAScalar(table->getCOSI());
        table->freeReference();
        qvArray value = *scalar;
        qvDestroyArray(scalar);
        return value;
    }
};

} // namespace control_test
