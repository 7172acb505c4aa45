// The smallest world of a control: a control with the target widths of a
// 32-bit-int host, tables of C function entries made the way table scripts
// make them, canonical text-made queries, and a stand-in host library of
// table files reached through the host functions that the loader calls.
#pragma once

#include "base/impltestsupport.h"

#include "base/vekcontrolimpl.h"
#include "base/vektable.h"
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
#include <tv_services/hostfunctions.h>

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

// The host side of table files: a registry that lists each library's files,
// the files with their folders, what "exist" says of them, the tables their
// scripts or data files give, and the paths and dates that "which" and "dir"
// answer. Records every host call by name.
class HostLibrary {
public:
    struct File {
        // "script" files are called by name; "data" files are loaded.
        std::function<qvArray()> produce;
        double existKind = 2;
        std::string path;
        double datenum = 738000;
        bool whichFails = false;
    };

    HostLibrary() {
        add("ZMK.TargetRegistry.getInstance", [this](int, const Args& args) {
            registryArgs = args;
            return Outputs{qvArray::string("registry")};
        });
        add("getVekTableList", [this](int, const Args& args) {
            tableListArgs = args;
            std::string library;
            if (!args.at(1).tryGetText(library)) {
                args.at(1).cellAt(0).tryGetText(library);
            }
            std::vector<qvArray> elements;
            for (const std::string& file : libraries[library]) {
                elements.push_back(qvArray::string(file));
            }
            return Outputs{elements.empty() ? qvArray() : qvArray::cellColumn(elements),
                           qvArray::doubleScalar(clearsStandard ? 1 : 0)};
        });
        add("getTargetCharacteristics", [this](int, const Args& args) {
            characteristicsArgs = args;
            return Outputs{characteristics ? characteristics() : qvArray()};
        });
        add("fileparts", [](int, const Args& args) {
            const std::string text = args.at(0).toString();
            const std::size_t slash = text.rfind('/');
            const std::string folder = slash == std::string::npos ? "" : text.substr(0, slash);
            const std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
            const std::size_t dot = file.rfind('.');
            const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
            const std::string extension = dot == std::string::npos ? "" : file.substr(dot);
            return Outputs{qvArray::string(folder), qvArray::string(name),
                           qvArray::string(extension)};
        });
        add("cd", [this](int, const Args& args) {
            const std::string previous = currentFolder;
            currentFolder = args.at(0).toString();
            folders.push_back(currentFolder);
            return Outputs{qvArray::string(previous)};
        });
        add("exist", [this](int, const Args& args) {
            auto const found = files.find(args.at(0).toString());
            return Outputs{
                qvArray::doubleScalar(found == files.end() ? 0 : found->second.existKind)};
        });
        add("load", [this](int, const Args& args) {
            qvArray loaded = qvArray::structScalar({"hVekTable"});
            loaded.setField(0, "hVekTable", files.at(args.at(0).toString()).produce());
            return Outputs{loaded};
        });
        add("which", [this](int, const Args& args) {
            const std::string name = args.at(0).toString().substr(1);
            const File& file = fileNamed(name);
            if (file.whichFails) {
                throw std::runtime_error("which failed");
            }
            return Outputs{qvArray::string(file.path)};
        });
        add("dir", [this](int, const Args& args) {
            const std::string path = args.at(0).toString();
            for (const auto& [text, file] : files) {
                if (file.path == path) {
                    if (std::isnan(file.datenum)) {
                        return Outputs{qvArray::structArray(0, 1, {"datenum"})};
                    }
                    qvArray listing = qvArray::structScalar({"name", "datenum"});
                    listing.setField(0, "datenum", qvArray::doubleScalar(file.datenum));
                    return Outputs{listing};
                }
            }
            throw std::runtime_error("dir failed");
        });
    }
    ~HostLibrary() {
        // The last registered goes first, so that replaced names come back.
        while (!m_functions.empty()) {
            m_functions.pop_back();
        }
    }
    HostLibrary(const HostLibrary&) = delete;
    HostLibrary& operator=(const HostLibrary&) = delete;

    using Args = std::vector<qvArray>;
    using Outputs = std::vector<qvArray>;

    // A table file of the library: `fileText` as the list gives it (folder,
    // name and extension); scripts are also registered as host functions.
    File& addFile(const std::string& library, const std::string& fileText,
                  std::function<qvArray()> produce) {
        libraries[library].push_back(fileText);
        const std::size_t slash = fileText.rfind('/');
        const std::string file = slash == std::string::npos ? fileText : fileText.substr(slash + 1);
        File& entry = files[file];
        entry.produce = std::move(produce);
        entry.path = "/tables/" + file;
        const std::size_t dot = file.rfind('.');
        const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
        const std::string extension = dot == std::string::npos ? "" : file.substr(dot);
        if (extension != ".mat" && extension != ".MAT") {
            File* produced = &entry;
            add(name, [produced](int, const Args&) { return Outputs{produced->produce()}; });
        }
        return entry;
    }

    // The table object that a script or data file gives: a new table that
    // the host value alone holds.
    static qvArray tableValue(const std::function<void(VekTable&)>& fill) {
        VekTable* table = new VekTable();
        fill(*table);
        qvArray* scalar = ivra::omCreateIVRAScalar(table->getCOSI());
        table->freeReference();
        qvArray value = *scalar;
        qvDestroyArray(scalar);
        return value;
    }

    // Every call by name, in order.
    std::vector<std::string> calls;
    std::map<std::string, std::vector<std::string>> libraries;
    std::map<std::string, File> files;
    std::string currentFolder = "/work";
    std::vector<std::string> folders;
    bool clearsStandard = false;
    std::function<qvArray()> characteristics;
    Args registryArgs;
    Args tableListArgs;
    Args characteristicsArgs;

private:
    const File& fileNamed(const std::string& name) {
        for (const auto& [text, file] : files) {
            if (text == name || text.substr(0, text.rfind('.')) == name) {
                return file;
            }
        }
        throw std::runtime_error("no such table");
    }

    void add(const std::string& name, std::function<Outputs(int, const Args&)> function) {
        m_functions.push_back(std::make_unique<tvsvScopedHostFunction>(
            name, [this, name, function](int nargout, const Args& args) {
                calls.push_back(name);
                return function(nargout, args);
            }));
    }

    std::vector<std::unique_ptr<tvsvScopedHostFunction>> m_functions;
};

} // namespace control_test
