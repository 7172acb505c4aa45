#include "facade/corevekfacade.h"

#include "base/alignmentspecification.h"
#include "base/dataalignment.h"
#include "base/targetcharacteristics.h"
#include "base/vekargdwork.h"
#include "base/vekcontroltestsupport.h"
#include "c/vekcentrytestsupport.h"
#include "vek_utils/vekcginterface.h"
#include "vek_utils/vektools.h"

#include <kadtools/voidtype.h>
#include <ondo/assert.h>
#include <ondo/expr.h>
#include <ondo/type.h>
#include <ondo/var.h>
#include <ondo/vekcontrolhost.h>
#include <tv_services/hostfunctions.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace control_test;
using centry_test::addConceptual;
using centry_test::addImplArgs;
using centry_test::arg;
using centry_test::cImpl;
using centry_test::Ptr;
using centry_test::setReturn;
using CG::CoreVekFacade;
using ZMK_CORE::Argument;
using ZMK_CORE::VekCEntry;

// The context's control is the test's; implementation functions are declared
// by hand and recorded with their entries, as the replacement records them.
class QueriesTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        host = std::make_unique<CG::SimpleVekControlHost>(control.get());
        sites.ctx->setVekControlHost(host.get());
        sites.ctx->enableImplFcnEntryMap();
    }
    void TearDown() override {
        sites.ctx->setVekControlHost(nullptr);
        ControlTest::TearDown();
    }

    // A C entry of the key whose implementation "impl" returns `ret` (none
    // for empty) from the implementation arguments; in-house, maps built.
    Ptr<VekCEntry> entryOf(const char* key, const std::vector<std::string>& conceptual,
                           const std::string& ret, const std::vector<std::string>& implArgs) {
        Ptr<VekCEntry> entry(new VekCEntry(VekCEntry::FCN_IMPL_FUNCT, 100, key));
        addConceptual(*entry, conceptual);
        cImpl(*entry).setName("impl");
        if (!ret.empty()) {
            setReturn(*entry, ret);
        }
        addImplArgs(*entry, implArgs);
        entry->setInhouse(true);
        entry->populateArgMapsIfNecessary();
        return entry;
    }

    // A function of `inputs` double inputs, recorded as declared from the
    // entry unless that is null.
    CG::Fcn* declare(VekEntry* entry, int inputs) {
        CG::FcnBuilder builder(cg_c_vek_impl(sites.ctx), "impl", nullptr, 1, false, true);
        for (int i = 0; i < inputs; ++i) {
            builder.addInput(sites.real, "");
        }
        CG::Fcn* fcn = builder.addOutput(sites.real, "").create();
        if (entry != nullptr) {
            sites.ctx->implFcnEntryMap()->set(fcn, entry);
        }
        return fcn;
    }
    CG::CallExpr* callOf(CG::Fcn* fcn, int inputs) {
        CG::CallExprBuilder builder(sites.cfg->pool(), sites.nodes.get());
        builder.setCallee(fcn);
        for (int i = 0; i < inputs; ++i) {
            builder.addInput(sites.nodes->varExpr(sites.f->inputs()[0]));
        }
        return builder.create();
    }

    CallSites sites;
    std::unique_ptr<CG::SimpleVekControlHost> host;
};

// --- Headers ------------------------------------------------------------------------------

std::vector<std::string> textsOf(const CoreVekFacade::HeaderSet& headers) {
    return std::vector<std::string>(headers.begin(), headers.end());
}

TEST_F(QueriesTest, HeaderPathsHaveTheirSingleBackslashesDoubled) {
    Ptr<VekCEntry> entry = entryOf("fcn", {"y1:int16:out", "u1"}, "y1:int16:out", {"u1"});
    cImpl(*entry).setDeclarationFile("C:\\inc\\my.h");
    entry->addAdditionalHeaderFile("D:\\\\done\\\\twice.h");
    entry->addAdditionalHeaderFile("E:\\three\\\\\\mixed.h");
    entry->addAdditionalHeaderFile("plain.h");
    entry->setExcludeFromBuild(false);
    CG::Fcn* fcn = declare(entry.get(), 1);
    CoreVekFacade facade(sites.ctx);
    CoreVekFacade::HeaderSet headers;
    ASSERT_TRUE(facade.getHeadersForFcn(fcn, headers, false));
    EXPECT_EQ(textsOf(headers),
              (std::vector<std::string>{"C:\\\\inc\\\\my.h", "D:\\\\done\\\\twice.h",
                                        "E:\\\\three\\\\\\\\mixed.h", "plain.h"}));
    // The texts are the context's strings.
    for (const char* header : headers) {
        EXPECT_EQ(header, sites.ctx->cgString(header));
    }
}

TEST_F(QueriesTest, OnlyFunctionsDeclaredFromCEntriesHaveHeaders) {
    Ptr<VekEntry> plain(new VekEntry(100, "fcn"));
    CG::Fcn* fromPlain = declare(plain.get(), 1);
    CG::Fcn* undeclared = declare(nullptr, 1);
    CoreVekFacade facade(sites.ctx);
    CoreVekFacade::HeaderSet headers{sites.ctx->cgString("kept.h")};
    EXPECT_FALSE(facade.getHeadersForFcn(fromPlain, headers, false));
    EXPECT_FALSE(facade.getHeadersForFcn(undeclared, headers, false));
    EXPECT_FALSE(facade.getHeadersForFcn(nullptr, headers, false));
    EXPECT_EQ(textsOf(headers), std::vector<std::string>{"kept.h"});
}

TEST_F(QueriesTest, TheFlagReachesTheEntry) {
    // With inline utilities the non-finite header of rtNaN is not wanted.
    Ptr<VekCEntry> entry = entryOf("rtNaN", {"y1:double:out"}, "y1:double:out", {});
    cImpl(*entry).setDeclarationFile("rt_nonfinite.h");
    entry->setExcludeFromBuild(false);
    CG::Fcn* fcn = declare(entry.get(), 0);
    CoreVekFacade facade(sites.ctx);
    CoreVekFacade::HeaderSet headers;
    EXPECT_TRUE(facade.getHeadersForFcn(fcn, headers, true));
    EXPECT_TRUE(headers.empty());
    EXPECT_TRUE(facade.getHeadersForFcn(fcn, headers, false));
    EXPECT_EQ(textsOf(headers), std::vector<std::string>{"rt_nonfinite.h"});
}

TEST_F(QueriesTest, AConstantHasTheHeadersOfItsImplementationFunction) {
    Ptr<VekCEntry> entry = entryOf("fcn", {"y1:int16:out", "u1"}, "y1:int16:out", {"u1"});
    cImpl(*entry).setDeclarationFile("consts.h");
    entry->setExcludeFromBuild(false);
    CG::Fcn* fcn = declare(entry.get(), 1);
    // Keyed by the interned name: a copy of the text must find it too.
    sites.ctx->constantNameToImplFcnMap()->set(sites.ctx->cgString("rtPi"), fcn);
    CoreVekFacade facade(sites.ctx);
    CoreVekFacade::HeaderSet headers;
    std::string name = "rtPi";
    EXPECT_TRUE(facade.getHeadersForConst(name.c_str(), headers, false));
    EXPECT_EQ(textsOf(headers), std::vector<std::string>{"consts.h"});
    EXPECT_FALSE(facade.getHeadersForConst("rtE", headers, false));
}

// --- Unsized arguments ------------------------------------------------------------------------

TEST_F(QueriesTest, UnsizedArgumentsComeWithTheReturnValueFirst) {
    Ptr<VekCEntry> entry = entryOf("fcn", {"y1:long:out", "u1", "u2:uinteger", "u3:size_t"},
                                   "y1:long:out", {"u1", "u2:uinteger", "u3:size_t"});
    entry->setInhouse(false);
    CG::CallExpr* call = callOf(declare(entry.get(), 3), 3);
    CoreVekFacade facade(sites.ctx);
    CoreVekFacade::ArgInfoVector info = facade.getMoxUnsizedArgs(call);
    EXPECT_FALSE(info.inHouse);
    // u1 is sized (int16) and never recorded.
    ASSERT_EQ(info.args.size(), 3u);
    const CoreVekFacade::ArgInfo& ret = info.args[0];
    EXPECT_EQ(ret.expr, call);
    EXPECT_EQ(ret.index, -1);
    EXPECT_EQ(ret.typeMode, static_cast<std::uint32_t>(Argument::ZMK_TYPEMODE_UNSIZED_LONG));
    EXPECT_TRUE(ret.isSigned);
    EXPECT_EQ(ret.ioType, static_cast<std::uint32_t>(Argument::ZMK_IO_OUTPUT));
    EXPECT_EQ(ret.type, entry->getConceptualArgAtIndex(0)->getType());

    const CoreVekFacade::ArgInfo& u2 = info.args[1];
    EXPECT_EQ(u2.expr, call->input(1));
    EXPECT_EQ(u2.index, 1);
    EXPECT_EQ(u2.typeMode, static_cast<std::uint32_t>(Argument::ZMK_TYPEMODE_UNSIZED_INT));
    EXPECT_FALSE(u2.isSigned);
    EXPECT_EQ(u2.ioType, static_cast<std::uint32_t>(Argument::ZMK_IO_INPUT));
    EXPECT_EQ(u2.type, entry->getConceptualArgAtIndex(2)->getType());

    EXPECT_EQ(info.args[2].expr, call->input(2));
    EXPECT_EQ(info.args[2].index, 2);
    EXPECT_EQ(info.args[2].typeMode,
              static_cast<std::uint32_t>(Argument::ZMK_TYPEMODE_UNSIZED_SIZET));
}

TEST_F(QueriesTest, ACallOfAFunctionNoReplacementMadeHasNoUnsizedArguments) {
    Ptr<VekCEntry> entry =
        entryOf("fcn", {"y1:integer:out", "u1:integer"}, "y1:integer:out", {"u1:integer"});
    CG::CallExpr* undeclared = callOf(declare(nullptr, 1), 1);
    CG::CallExpr* declared = callOf(declare(entry.get(), 1), 1);
    CoreVekFacade facade(sites.ctx);
    for (CG::AbstractCallExpr* call : {undeclared, static_cast<CG::CallExpr*>(nullptr)}) {
        CoreVekFacade::ArgInfoVector info = facade.getMoxUnsizedArgs(call);
        EXPECT_FALSE(info.inHouse);
        EXPECT_TRUE(info.args.empty());
    }
    EXPECT_TRUE(facade.getMoxUnsizedArgs(declared).inHouse);
    EXPECT_EQ(facade.getMoxUnsizedArgs(declared).args.size(), 2u);
}

TEST_F(QueriesTest, AnUnsizedArgumentWithoutNumericBaseEmptiesTheAnswer) {
    Ptr<VekCEntry> entry = entryOf("fcn", {"y1:integer:out"}, "y1:integer:out", {});
    // A state argument marked unsized but of no numeric type: its signedness
    // is unknown.
    auto* state =
        new ZMK_CORE::VekArgDWork("w", Argument::ZMK_IO_INPUT, new EmbeddedTypeSystem::VoidType());
    state->setBaseTypeMode(Argument::ZMK_TYPEMODE_UNSIZED_INT);
    Ptr<ZMK_CORE::VekArg> held(state);
    cImpl(*entry).addArgument(state);
    entry->refreshArgMaps();
    CG::CallExpr* call = callOf(declare(entry.get(), 1), 1);
    CoreVekFacade facade(sites.ctx);
    CoreVekFacade::ArgInfoVector info;
    EXPECT_NO_THROW(info = facade.getMoxUnsizedArgs(call));
    EXPECT_FALSE(info.inHouse);
    EXPECT_TRUE(info.args.empty());
}

struct IoCase {
    const char* name;
    const char* key;
    std::vector<std::string> conceptual;
    std::vector<std::string> implArgs;
    // The in-place partner of the first implementation argument.
    const char* partner;
    std::uint32_t ioType;
    // Whether the record prints the pointed-to type of the argument's type.
    bool pointee;
    // Whether the record prints the implementation argument's own type.
    bool implType;
};

void PrintTo(const IoCase& c, std::ostream* os) {
    *os << c.name;
}

class UnsizedIoTest : public QueriesTest, public ::testing::WithParamInterface<IoCase> {};

TEST_P(UnsizedIoTest, TheRecordTakesItsTypeAndDirectionFromTheMapping) {
    const IoCase& c = GetParam();
    Ptr<VekCEntry> entry = entryOf(c.key, c.conceptual, "", c.implArgs);
    if (c.partner != nullptr) {
        static_cast<ZMK_CORE::VekArg*>(cImpl(*entry).getArgs()[0])->setArgForInPlaceUse(c.partner);
    }
    CG::CallExpr* call = callOf(declare(entry.get(), 1), 1);
    CoreVekFacade facade(sites.ctx);
    CoreVekFacade::ArgInfoVector info = facade.getMoxUnsizedArgs(call);
    ASSERT_EQ(info.args.size(), 1u);
    EXPECT_EQ(info.args[0].index, 0);
    EXPECT_EQ(info.args[0].ioType, c.ioType);
    EXPECT_TRUE(info.args[0].isSigned);
    const Argument* implArg = cImpl(*entry).getArgs()[0];
    EmbeddedTypeSystem::Type* expected =
        c.implType ? implArg->getType() : entry->getConceptualArgAtIndex(2)->getType();
    if (c.pointee) {
        expected = ZMK_CORE::VekTools::elementTypeOfComposite(expected);
    }
    EXPECT_EQ(info.args[0].type, expected);
}

// Conceptual argument 2 of each entry feeds implementation argument 0 unless
// the names differ.
INSTANTIATE_TEST_SUITE_P(Mappings, UnsizedIoTest,
                         ::testing::Values(
                             // frexp's exponent: an input pointer that stands for an output.
                             IoCase{"FrexpExponentIsAnOutput",
                                    "frexp",
                                    {"y1:double:out", "u1:double", "u2:integer*"},
                                    {"u2:integer*"},
                                    nullptr,
                                    1,
                                    true,
                                    false},
                             IoCase{"OtherKeysKeepTheInputPointer",
                                    "ldexp",
                                    {"y1:double:out", "u1:double", "u2:integer*"},
                                    {"u2:integer*"},
                                    nullptr,
                                    0,
                                    false,
                                    false},
                             IoCase{"AnInPlacePartnerMakesItInputOutput",
                                    "fcn",
                                    {"y1:integer:out", "u1", "u2:integer"},
                                    {"u2:integer"},
                                    "y1",
                                    2,
                                    false,
                                    false},
                             IoCase{"AnUnmappedArgumentIsAnInputOfItsOwnType",
                                    "fcn",
                                    {"y1:integer:out", "u1", "u2"},
                                    {"c1:integer"},
                                    nullptr,
                                    0,
                                    false,
                                    true}),
                         [](const ::testing::TestParamInfo<IoCase>& info) {
                             return std::string(info.param.name);
                         });

// --- Work vectors --------------------------------------------------------------------------

Ptr<ZMK_CORE::VekArg> dwork(const char* name, const char* dimSource) {
    ZMK_CORE::VekArgDWork* made = ZMK_CORE::createVekDWorkArgFromTypeString(name, "double");
    EXPECT_NE(made, nullptr);
    made->setArgForDimInfo(dimSource);
    return Ptr<ZMK_CORE::VekArg>(made);
}

TEST_F(QueriesTest, WorkVectorsBecomeIRTypesWithTheirNamesAndDimensionSources) {
    Ptr<VekCEntry> entry = entryOf("fcn", {"y1:int16:out", "u1"}, "y1:int16:out", {"u1"});
    entry->addDWorkArg(dwork("w1", "u1").get());
    entry->addDWorkArg(dwork("w2", nullptr).get());
    CoreVekFacade facade(sites.ctx);
    std::vector<CG::Type*> types{sites.single};
    std::vector<std::string> names;
    std::vector<std::string> dimNames;
    EXPECT_EQ(
        facade.convertDWorkArgstoCGType(entry.get(), nullptr, types, &names, &dimNames, false), 2);
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], sites.single);
    EXPECT_NE(types[1], nullptr);
    EXPECT_NE(types[2], nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"w1", "w2"}));
    EXPECT_EQ(dimNames, (std::vector<std::string>{"u1", ""}));

    // Without name lists only the types are appended.
    EXPECT_EQ(facade.convertDWorkArgstoCGType(entry.get(), nullptr, types, nullptr, nullptr, false),
              2);
    EXPECT_EQ(types.size(), 5u);

    Ptr<VekCEntry> none = entryOf("fcn", {"y1:int16:out", "u1"}, "y1:int16:out", {"u1"});
    EXPECT_EQ(facade.convertDWorkArgstoCGType(none.get(), nullptr, types, &names, &dimNames, false),
              0);
    EXPECT_EQ(types.size(), 5u);
}

TEST_F(QueriesTest, ANullEntryIsABrokenInvariant) {
    CG::ScopedThrowingAssertionHandler throwing;
    CoreVekFacade facade(sites.ctx);
    std::vector<CG::Type*> types;
    try {
        facade.convertDWorkArgstoCGType(nullptr, nullptr, types, nullptr, nullptr, false);
        ADD_FAILURE() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "facade/corevekfacade");
        EXPECT_EQ(failure.expression(), "entry != 0");
    }
}

TEST_F(QueriesTest, TheWorkVectorsOfALookedUpEntryAreCountedWithoutAUse) {
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    addFunction(*table, "strcpy", "double", "my_strcpy", "my_strcpy.h");
    sine->addDWorkArg(dwork("w1", nullptr).get());
    control->registerTable(table.get());
    control->resetUsageCounts();
    CoreVekFacade facade(sites.ctx);
    std::vector<CG::Type*> types;
    auto count = [&](const char* name, CG::Type* type) {
        return facade.getNumDWorkFromVekLookup(name, sites.typeList({type}), sites.typeList({type}),
                                               types);
    };
    EXPECT_EQ(count("sin", sites.real), 1);
    EXPECT_EQ(types.size(), 1u);
    EXPECT_EQ(sine->getUsageCount(), 0);
    EXPECT_EQ(count("sin", sites.single), 0);
    EXPECT_EQ(count("cos", sites.real), 0);
    EXPECT_EQ(count("strcpy", sites.real), 0);
    EXPECT_EQ(count(nullptr, sites.real), 0);
    facade.setVekControl(nullptr);
    EXPECT_EQ(count("sin", sites.real), 0);
    EXPECT_EQ(types.size(), 1u);
}

// --- Alignment of a variable ------------------------------------------------------------------

// The host's view of variables: which are locals and which structure fields.
class HostInterface : public ZMKCG::VekCGInterface {
public:
    bool isStructFieldVar(CG::Var* var) override { return fields.count(var) != 0; }
    bool isLocalVar(CG::Var* var) override { return locals.count(var) != 0; }
    CG::Var* getVarForAlignment(CG::Var* var) override { return var; }
    bool canAlignVar(CG::Var*, int, BadAlignmentReason*) override { return true; }
    void resetHostState(CG::Scope*) override {}
    void fillTypeAlignmentTable(CG::Type*) override {}

    std::set<CG::Var*> locals;
    std::set<CG::Var*> fields;
};

qvArray cellOf(const std::vector<const char*>& values) {
    std::vector<qvArray> elements;
    for (const char* value : values) {
        elements.push_back(qvArray::string(value));
    }
    return qvArray::cellColumn(std::move(elements));
}

class VarAlignmentTest : public QueriesTest {
protected:
    void SetUp() override {
        QueriesTest::SetUp();
        // A target that aligns globals and structure fields, not locals.
        characteristics =
            PeerRef<ZMK_CORE::TargetCharacteristics>::adopt(new ZMK_CORE::TargetCharacteristics());
        auto alignment = PeerRef<ZMK_CORE::DataAlignment>::adopt(new ZMK_CORE::DataAlignment());
        auto spec = PeerRef<ZMK_CORE::AlignmentSpecification>::adopt(
            new ZMK_CORE::AlignmentSpecification("gcc"));
        qvArray languages = cellOf({"C"});
        qvArray kinds = cellOf({"DATA_ALIGNMENT_GLOBAL_VAR", "DATA_ALIGNMENT_STRUCT_FIELD"});
        spec->setSupportedLanguages(&languages);
        spec->setAlignmentTypes(&kinds);
        spec->setAlignmentPosition(ZMK_CORE::AlignmentSpecification::DATA_ALIGNMENT_PREDIRECTIVE);
        alignment->addAlignmentSpecification(spec.get());
        characteristics->setDataAlignment(alignment.get());
        control->setTargetCharacteristics(characteristics.get());
        control->setCGInterface(&cgInterface);

        CG::VarFactory vars(sites.ctx->globalScope());
        local = vars.createVar(sites.real, "l");
        field = vars.createVar(sites.real, "s");
        global = vars.createVar(sites.real, "g");
        for (CG::Var* var : {local, field, global}) {
            var->setAlignment(16);
        }
        cgInterface.locals.insert(local);
        cgInterface.fields.insert(field);
    }
    void TearDown() override {
        control->setCGInterface(nullptr);
        control->setTargetCharacteristics(nullptr);
        characteristics.reset();
        QueriesTest::TearDown();
    }

    PeerRef<ZMK_CORE::TargetCharacteristics> characteristics;
    HostInterface cgInterface;
    CG::Var* local = nullptr;
    CG::Var* field = nullptr;
    CG::Var* global = nullptr;
};

TEST_F(VarAlignmentTest, EachKindOfVariableGetsItsOwnSyntax) {
    std::vector<std::vector<qvArray>> received;
    tvsvScopedHostFunction syntax("getAlignmentSyntax", [&](int, const std::vector<qvArray>& args) {
        received.push_back(args);
        return std::vector<qvArray>{qvArray::string("ALIGNED")};
    });
    CoreVekFacade facade(sites.ctx);
    EXPECT_EQ(facade.getAlignmentSyntaxForVar(nullptr), "");
    // The target does not align locals: no syntax is asked for.
    EXPECT_EQ(facade.getAlignmentSyntaxForVar(local), "");
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(facade.getAlignmentSyntaxForVar(field), "ALIGNED");
    EXPECT_EQ(facade.getAlignmentSyntaxForVar(global), "ALIGNED");
    ASSERT_EQ(received.size(), 2u);
    // The host gets the variable's name, its type's class name, its alignment
    // and the kind of syntax.
    EXPECT_EQ(received[0][1].toString(), "s");
    EXPECT_EQ(received[0][2].toString(), sites.real->className());
    EXPECT_EQ(received[0][3].integerAt(0), 16);
    EXPECT_EQ(received[0][5].toString(), "DATA_ALIGNMENT_STRUCT_FIELD");
    EXPECT_EQ(received[1][1].toString(), "g");
    EXPECT_EQ(received[1][5].toString(), "DATA_ALIGNMENT_GLOBAL_VAR");
}

TEST_F(VarAlignmentTest, WithoutAControlThereIsNoSyntax) {
    sites.ctx->setVekControlHost(nullptr);
    CoreVekFacade facade(sites.ctx);
    EXPECT_EQ(facade.getAlignmentSyntaxForVar(global), "");
    EXPECT_EQ(facade.getDefaultMallocAlignment(), -1);
}

TEST_F(VarAlignmentTest, AControlWithoutTargetInterfaceIsABrokenInvariant) {
    control->setCGInterface(nullptr);
    CG::ScopedThrowingAssertionHandler throwing;
    CoreVekFacade facade(sites.ctx);
    try {
        facade.getAlignmentSyntaxForVar(global);
        ADD_FAILURE() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.expression(), "It != 0");
    }
}

// --- Entries and arguments ------------------------------------------------------------------

TEST_F(QueriesTest, TheImplementationArgumentsOfAnEntryAreItsOwnMap) {
    Ptr<VekCEntry> entry = entryOf("fcn", {"y1:int16:out", "u1"}, "y1:int16:out", {"u1"});
    VekEntry* base = entry.get();
    base->addImplArgsInfo(base->getImplementation());
    std::map<std::string, void*>* map = CoreVekFacade::getImplArgsInfo(static_cast<void*>(base));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->count("u1"), 1u);
    EXPECT_EQ(map->at("u1"), base->getImplArgsInfo("u1"));
    EXPECT_EQ(CoreVekFacade::getImplArgsInfo(nullptr), nullptr);
}

TEST_F(QueriesTest, PersistDataIsReadFromTheArgument) {
    Ptr<ZMK_CORE::VekArg> persistent = arg("u1");
    persistent->setPersistData(true);
    EXPECT_TRUE(CoreVekFacade::getArgHasPersistData(persistent.get()));
    EXPECT_FALSE(CoreVekFacade::getArgHasPersistData(arg("u2").get()));
    EXPECT_FALSE(CoreVekFacade::getArgHasPersistData(nullptr));
}

} // namespace
