#include "vek_utils/vektools.h"

#include "base/argkindtestsupport.h"
#include "base/vekargnumeric.h"
#include "base/vekargpointer.h"
#include "base/vekcontrol.h"
#include "c/cimplementation.h"
#include "platform/ondo/brokeninvariant.h"
#include "platform/ondo/irfixture.h"

#include <ondo/assert.h>
#include <ondo/expr.h>
#include <ondo/moxtags.h>
#include <ondo/stmt.h>
#include <ondo/vekcontrolhost.h>
#include <ondo_vek/base/vekentry.h>

#include <string>
#include <vector>

namespace {

using argkind_test::int16;
using argkind_test::kIn;
using argkind_test::kOut;
using argkind_test::make;
using argkind_test::pointerTo;
using argkind_test::Ref;
using CG::Type;
using ondo_test::brokenInvariant;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekArgPointer;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTools;

using Entry = Ref<VekEntry>;

Entry newEntry(const char* key) {
    return Entry::adopt(new VekEntry(100, key, nullptr, nullptr));
}

// y1 = key(u1, u2) over int16, implemented as "y1 = impl(u2, u1)" or, with
// the output through a pointer, as "impl(u2, u1, &y1)"; the
// conceptual-to-implementation map is not the identity.
Entry entryWithImplementation(const char* key, bool outputThroughPointer = false) {
    Entry entry = newEntry(key);
    entry->addConceptualArg(make<VekArgNumeric>("y1", kOut, int16()).get());
    entry->addConceptualArg(make<VekArgNumeric>("u1", kIn, int16()).get());
    entry->addConceptualArg(make<VekArgNumeric>("u2", kIn, int16()).get());
    auto implementation = Ref<CImplementation>::adopt(new CImplementation("impl"));
    if (!outputThroughPointer) {
        implementation->setReturn(make<VekArgNumeric>("y1", kOut, int16()).get());
    }
    implementation->addArgument(make<VekArgNumeric>("u2", kIn, int16()).get());
    implementation->addArgument(make<VekArgNumeric>("u1", kIn, int16()).get());
    if (outputThroughPointer) {
        implementation->addArgument(make<VekArgPointer>("y1", kOut, pointerTo(int16())).get());
    }
    entry->setImplementation(implementation.get());
    return entry;
}

std::vector<int> conceptualToImplMap(VekEntry& entry) {
    entry.populateArgMapsIfNecessary();
    std::vector<int> map;
    entry.getImplArgIndexMap(map);
    return map;
}

class TagsTest : public ondo_test::IrTest {
protected:
    void SetUp() override {
        IrTest::SetUp();
        host.setVekControl(&control);
        ctx->setVekControlHost(&host);
    }
    void TearDown() override {
        ctx->setVekControlHost(nullptr);
        IrTest::TearDown();
    }

    CG::Var* local(Type* type, const char* name) {
        return CG::VarFactory(f->localScope()).createVarWithExactName(type, name);
    }
    // callee(args...) -> type, the callee taking and giving unknown types.
    CG::CallExpr* callOf(Type* type, std::vector<CG::Var*> args) {
        CG::FcnBuilder builder(cg_c_vek(ctx), "g", nullptr, 1, false, true);
        for (CG::Var* a : args) {
            builder.addInput(a->type(), "");
        }
        builder.addOutput(type, "");
        CG::CallExprBuilder call(cfg->pool(), nodes.get());
        call.setCallee(builder.create()).setType(type);
        for (CG::Var* a : args) {
            call.addInput(nodes->varExpr(a));
        }
        return call.create();
    }

    ZMK_CORE::VekControl control;
    CG::SimpleVekControlHost host;
};

TEST_F(TagsTest, ArgumentTypesComeFromTheTypeNameTable) {
    Type* int16IR = types->integerType(16, true);
    Type* matrix = types->staticMatrixType(real, {2, 3});
    CG::Var* a = local(types->unknownType("int16"), "a");
    CG::Var* b = local(types->unknownType("mystery_t"), "b");
    CG::Var* c = local(real, "c");
    CG::Var* d = local(types->pointerType(matrix), "d");
    CG::Var* e = local(types->unknownType("cdouble"), "e");
    CG::Var* p = local(types->unknownType("int32*"), "p");
    CG::CallExpr* call = callOf(types->unknownType("uint8"), {a, b, c, d, e, p});

    struct Case {
        int index;
        Type* expected;
        const char* what;
    } const inputs[] = {
        {0, int16IR, "a name of the table gives the table's type"},
        {1, b->type(), "a name the table does not know keeps the IR type"},
        {2, real, "a type without name is kept"},
        {3, matrix, "a pointer to a matrix loses its pointer"},
        {4, types->complexType(real), "complex names"},
        {5, types->pointerType(types->integerType(32, true)), "a pointer kind stays a pointer"},
        {6, nullptr, "no such input"},
        {-1, nullptr, "no such input"},
    };
    for (const Case& c : inputs) {
        EXPECT_EQ(VekTools::argTypeFromTypeName(ctx, call, false, c.index), c.expected) << c.what;
    }
    EXPECT_EQ(VekTools::argTypeFromTypeName(ctx, call, true, 0), types->integerType(8, false))
        << "a single output is the call's own type";
    EXPECT_EQ(VekTools::argTypeFromTypeName(ctx, nullptr, true, 0), nullptr);
}

TEST_F(TagsTest, AnAssignedCallTakesItsTargetsTypeWithoutAPointer) {
    Type* named = types->unknownType("int32");
    CG::Var* direct = local(named, "direct");
    CG::Var* pointed = local(types->pointerType(named), "pointed");
    CG::ExprStmt* first = appendAssign(direct, callOf(types->unknownType("uint8"), {}));
    CG::ExprStmt* second = appendAssign(pointed, callOf(types->unknownType("uint8"), {}));
    Type* int32IR = types->integerType(32, true);
    for (CG::ExprStmt* stmt : {first, second}) {
        const CG::Expr* call = stmt->inData(0)->inData(1);
        EXPECT_EQ(VekTools::argTypeFromTypeName(ctx, call, true, 0), int32IR);
    }
}

TEST_F(TagsTest, MultiOutputCallsTakeTheirTargetsTypes) {
    CG::Var* a = local(types->unknownType("int16"), "a");
    CG::Var* b = local(types->unknownType("single"), "b");
    CG::MultiOutputCallExprBuilder builder(cfg->pool(), nodes.get());
    builder.setCallee(libraryFcn("h", 0, real))
        .addOutput(nodes->varExpr(a))
        .addOutput(nodes->varExpr(b));
    CG::MultiOutputCallExpr* call = builder.create();
    EXPECT_EQ(VekTools::argTypeFromTypeName(ctx, call, true, 0), types->integerType(16, true));
    EXPECT_EQ(VekTools::argTypeFromTypeName(ctx, call, true, 1), types->singleType());
    EXPECT_EQ(VekTools::argTypeFromTypeName(ctx, call, true, 2), nullptr);
}

TEST_F(TagsTest, ArgumentTypesNeedAControl) {
    CG::CallExpr* call = callOf(real, {});
    host.setVekControl(nullptr);
    EXPECT_EQ(brokenInvariant("vek_utils/vektools",
                              [&] { VekTools::argTypeFromTypeName(ctx, call, true, 0); }),
              "vekc!=0");
    EXPECT_EQ(brokenInvariant("vek_utils/vektools",
                              [&] { VekTools::argTypeFromTypeName(nullptr, call, true, 0); }),
              "aCtx!=0");
}

TEST_F(TagsTest, OpaqueFunctionsRecordTheReplacedOperation) {
    CG::Fcn* fcn = libraryFcn("impl", 2, real);

    Entry bare = newEntry("ZMK_OP_ADD");
    VekTools::tagOpaqueFcnInfo(fcn, bare.get(), nullptr);
    CG::TagOpaqueFcnInfo* tag = CG::TagOpaqueFcnInfo::getTag(fcn);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->operation(), 1027) << "the operation of the entry's key";
    EXPECT_EQ(tag->key(), "ZMK_OP_ADD");
    EXPECT_TRUE(tag->argumentMap().empty()) << "no implementation";
    EXPECT_EQ(tag->numOutputs(), 0);

    Entry entry = entryWithImplementation("ZMK_OP_MINUS");
    const std::vector<int> expected = conceptualToImplMap(*entry);
    ASSERT_EQ(expected, (std::vector<int>{-1, 1, 0})) << "the return feeds no argument";
    CG::CallExpr* site = call(libraryFcn("sin", 1, real), {nodes->varExpr(x)});
    entry->setCGExpr(site);
    VekTools::tagOpaqueFcnInfo(fcn, entry.get(), nullptr);
    EXPECT_EQ(CG::TagOpaqueFcnInfo::getTag(fcn), tag) << "the tag is re-initialized";
    EXPECT_EQ(tag->operation(), site->op()) << "the call site's operation wins";
    EXPECT_EQ(tag->key(), "ZMK_OP_MINUS");
    EXPECT_EQ(tag->argumentMap(), expected);
    EXPECT_EQ(tag->numOutputs(), 1);

    // Tagged again for the next call: a tag that differs in one place only
    // is made to say the entry's again.
    tag->argumentMap()[1] = 7;
    VekTools::tagOpaqueFcnInfo(fcn, entry.get(), nullptr);
    EXPECT_EQ(tag->argumentMap(), expected);
    EXPECT_EQ(tag->key(), "ZMK_OP_MINUS");
}

// The rewrite hands over the implementation's own map: the tag must be the
// one the entry's map gives, whatever the function carried before.
TEST_F(TagsTest, TaggingWithTheBuiltMapEqualsTaggingFromTheEntry) {
    Entry entry = entryWithImplementation("ZMK_OP_MINUS");
    const std::vector<int> map = conceptualToImplMap(*entry);
    const int numOutputs = static_cast<int>(entry->getNumOutputs());
    using Spoil = void (*)(CG::TagOpaqueFcnInfo&);
    struct Case {
        const char* what;
        Spoil spoil;
    } const cases[] = {
        {"no tag yet", nullptr},
        {"a tag that says the same", [](CG::TagOpaqueFcnInfo&) {}},
        {"another operation",
         [](CG::TagOpaqueFcnInfo& t) {
             t.init(t.operation() + 1, t.key().c_str(), t.argumentMap(), t.numOutputs());
         }},
        {"another key",
         [](CG::TagOpaqueFcnInfo& t) {
             t.init(t.operation(), "ZMK_OP_ADD", t.argumentMap(), t.numOutputs());
         }},
        {"a longer key",
         [](CG::TagOpaqueFcnInfo& t) {
             t.init(t.operation(), "ZMK_OP_MINUS_", t.argumentMap(), t.numOutputs());
         }},
        {"another map", [](CG::TagOpaqueFcnInfo& t) { t.argumentMap().push_back(0); }},
        {"another output count",
         [](CG::TagOpaqueFcnInfo& t) {
             t.init(t.operation(), t.key().c_str(), t.argumentMap(), t.numOutputs() + 1);
         }},
    };
    const auto said = [](const CG::Fcn* fcn) {
        const CG::TagOpaqueFcnInfo* tag = CG::TagOpaqueFcnInfo::getTag(fcn);
        if (tag == nullptr) {
            return std::string("none");
        }
        std::string out = std::to_string(tag->operation()) + " " + tag->key() + " " +
                          std::to_string(tag->numOutputs()) + " {";
        for (int i : tag->argumentMap()) {
            out += " " + std::to_string(i);
        }
        return out + " }";
    };
    for (const Case& c : cases) {
        CG::Fcn* fromEntry = libraryFcn("impl", 2, real);
        CG::Fcn* fromMap = libraryFcn("impl", 2, real);
        if (c.spoil != nullptr) {
            for (CG::Fcn* fcn : {fromEntry, fromMap}) {
                VekTools::tagOpaqueFcnInfo(fcn, entry.get(), nullptr);
                c.spoil(*CG::TagOpaqueFcnInfo::getTag(fcn));
            }
        }
        VekTools::tagOpaqueFcnInfo(fromEntry, entry.get(), nullptr);
        VekTools::tagOpaqueFcnInfo(fromMap, entry.get(), map, numOutputs);
        EXPECT_EQ(said(fromMap), said(fromEntry)) << c.what;
        EXPECT_EQ(said(fromMap), "1028 ZMK_OP_MINUS 1 { -1 1 0 }") << c.what;
    }
}

TEST_F(TagsTest, OutputVariantsGiveUpTheirOutputsToTheImplementation) {
    CG::Fcn* implFcn = libraryFcn("impl", 2, real);
    CG::Fcn* variant = libraryFcn("impl_out", 3, real);
    Entry entry = entryWithImplementation("ZMK_OP_ADD", true);
    std::vector<int> expected = conceptualToImplMap(*entry);
    CG::TagMoxMoveOutToIn moveOutToIn({{0u, 2u}}, -1, implFcn, false, false);

    VekTools::tagOpaqueFcnInfo(variant, entry.get(), &moveOutToIn);
    const CG::TagOpaqueFcnInfo* implTag = CG::TagOpaqueFcnInfo::getTag(implFcn);
    const CG::TagOpaqueFcnInfo* variantTag = CG::TagOpaqueFcnInfo::getTag(variant);
    ASSERT_NE(implTag, nullptr);
    ASSERT_NE(variantTag, nullptr);
    EXPECT_EQ(implTag->argumentMap(), expected);
    ASSERT_EQ(expected, (std::vector<int>{2, 1, 0}));
    expected[0] = -1;
    EXPECT_EQ(variantTag->argumentMap(), expected) << "the output feeds nothing of its own";
    for (const CG::TagOpaqueFcnInfo* tag : {implTag, variantTag}) {
        EXPECT_EQ(tag->operation(), 1027);
        EXPECT_EQ(tag->key(), "ZMK_OP_ADD");
        EXPECT_EQ(tag->numOutputs(), 1);
    }
}

TEST_F(TagsTest, AddMinusTagsRememberTheReplacedOperation) {
    Entry entry = entryWithImplementation("ZMK_OP_MINUS");
    const std::vector<int> expected = conceptualToImplMap(*entry);
    Type* in0 = types->integerType(16, true);
    Type* in1 = types->integerType(8, true);
    Type* accumulator = types->integerType(32, true);
    Type* out = types->integerType(16, false);
    CG::Fcn* fcn = libraryFcn("impl", 2, in0);
    CG::CallExpr* site = call(fcn, {nodes->varExpr(x), nodes->varExpr(x)});

    for (CG_Obj* node : {static_cast<CG_Obj*>(fcn), static_cast<CG_Obj*>(site)}) {
        VekTools::tagAddMinusOpaqueInfo(node, entry.get(), accumulator, in0, in1, out,
                                        CG::OVERFLOW_SATURATE, CG::ROUND_NEAREST);
        auto* tag = CG::TagMOXAddMinusOpaqueInfoWrapper::getTag(node);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->entry(), entry.get());
        EXPECT_EQ(tag->inputType(0), in0);
        EXPECT_EQ(tag->inputType(1), in1);
        EXPECT_EQ(tag->outputType(), out);
        EXPECT_EQ(tag->accumulatorType(), accumulator);
        EXPECT_EQ(tag->mathModes().overflow, CG::OVERFLOW_SATURATE);
        EXPECT_EQ(tag->mathModes().rounding, CG::ROUND_NEAREST);
        EXPECT_EQ(tag->operation(), 1028);
        EXPECT_EQ(tag->key(), "ZMK_OP_MINUS");
        EXPECT_EQ(tag->argumentMap(), expected);
        EXPECT_EQ(tag->numOutputs(), 1);

        VekTools::tagAddMinusOpaqueInfo(node, entry.get(), accumulator, in1, in0, out,
                                        CG::OVERFLOW_WRAP, CG::ROUND_ZERO);
        EXPECT_EQ(CG::TagMOXAddMinusOpaqueInfoWrapper::getTag(node), tag) << "reused";
        EXPECT_EQ(tag->inputType(0), in1);
        EXPECT_EQ(tag->mathModes().rounding, CG::ROUND_ZERO);
    }
}

TEST_F(TagsTest, ImportedFunctionsFollowTheEntrysEffects) {
    struct Case {
        bool sideEffects;
        bool pointerOutput;
        bool acceptExprInput;
        int effectLevel;
        int effectStatus;
        bool foldingSuppressed;
    } const cases[] = {
        {false, false, true, 2, 1, false}, {true, false, true, 1, 0, false},
        {false, true, true, 1, 0, false}, // an output through a pointer is a side effect
        {false, false, false, 2, 1, true}, {true, false, false, 1, 0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "impl" + std::to_string(n++);
        CG::Fcn* fcn = libraryFcn(name.c_str(), 1, real);
        ASSERT_EQ(fcn->classicEffectLevel(), 2);
        ASSERT_EQ(fcn->effectStatus(), 0);
        Entry entry = newEntry("myfcn");
        entry->setSideEffects(c.sideEffects);
        entry->setAcceptExprInput(c.acceptExprInput);
        if (c.pointerOutput) {
            auto implementation = Ref<CImplementation>::adopt(new CImplementation("impl"));
            implementation->addArgument(make<VekArgPointer>("y1", kOut, pointerTo(int16())).get());
            entry->setImplementation(implementation.get());
        }
        VekTools::markFcnAsImported(fcn, entry.get());
        EXPECT_TRUE(fcn->isImported()) << name;
        EXPECT_EQ(fcn->classicEffectLevel(), c.effectLevel) << name;
        EXPECT_EQ(fcn->effectStatus(), c.effectStatus) << name;
        EXPECT_EQ(fcn->isFoldingSuppressed(), c.foldingSuppressed) << name;
        EXPECT_FALSE(fcn->storesAddress()) << name;
        EXPECT_TRUE(fcn->isGlobalIndependent()) << name;
    }
}

TEST_F(TagsTest, MissingFunctionsOrEntriesAreLeftAlone) {
    CG::Fcn* fcn = libraryFcn("impl", 1, real);
    VekTools::tagOpaqueFcnInfo(fcn, nullptr, nullptr);
    VekTools::tagAddMinusOpaqueInfo(fcn, nullptr, real, real, real, real, CG::OVERFLOW_WRAP,
                                    CG::ROUND_FLOOR);
    VekTools::markFcnAsImported(fcn, nullptr);
    EXPECT_FALSE(CG::TagOpaqueFcnInfo::hasTag(fcn));
    EXPECT_FALSE(CG::TagMOXAddMinusOpaqueInfoWrapper::hasTag(fcn));
    EXPECT_FALSE(fcn->isImported());
    Entry entry = newEntry("ZMK_OP_ADD");
    VekTools::tagOpaqueFcnInfo(nullptr, entry.get(), nullptr);
    VekTools::markFcnAsImported(nullptr, entry.get());
}

} // namespace
